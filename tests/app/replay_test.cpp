// Recorded fights played back: the same fight to the same end, bit for bit, whatever the frame rate
// and whatever the run played before it; damaged or foreign replay files refused with one reason.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "content/content.hpp"
#include "platform/run/replay.hpp"
#include "platform/run/scenario_runner.hpp"

namespace fs {
namespace {

namespace stdfs = std::filesystem;

// A data folder for one run, removed with the object. The test name, role and process id keep the
// record and play folders of a test apart, and those of test processes running side by side.
struct Folder {
    std::string path;
    explicit Folder(const char* role) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("flailstick-replay-test-") + info->name() + "-" + role + "-" + std::to_string(::getpid());
        // Names of parameterized tests contain a slash, which would otherwise split the folder
        // name into nested folders.
        std::replace(name.begin(), name.end(), '/', '_');
        path = (stdfs::temp_directory_path() / name).string();
        // Clears what a killed run with the same process id may have left, so that old replays are
        // not counted.
        stdfs::remove_all(path);
        stdfs::create_directories(path);
    }
    ~Folder() { stdfs::remove_all(path); }
};

int RunScenario(const std::string& text, const std::string& dataDir, std::string* output = nullptr) {
    LaunchOptions o;
    o.headless = true;
    o.dataDir = dataDir;
    o.contentDir = FLAILSTICK_CONTENT_DIR;
    std::ostringstream out, err;
    const int status = RunScenarioText(text, "replay_test", o, GameContent(), out, err);
    if (output) *output = out.str() + err.str();
    // ADD_FAILURE records the scenario's own output but does not stop the test; callers stop by
    // asserting on the returned status.
    if (status != 0) ADD_FAILURE() << out.str() << err.str();
    return status;
}

// Directory order is unspecified, so the paths are sorted. File names start with a zero-padded
// number, which makes this oldest first. The folder must exist, because directory_iterator throws
// otherwise.
std::vector<std::string> Replays(const std::string& dataDir) {
    std::vector<std::string> files;
    for (const auto& e : stdfs::directory_iterator(stdfs::path(dataDir) / "replays"))
        if (e.path().extension() == ".replay") files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

// A piece of a scenario's JSON object without outer braces or a trailing comma; the text around it
// supplies both.
constexpr const char* kPrefs = R"("prefs": {"FirstPlayDone": 1, "StreetUnlocked": 1, "Day 1": 1, "NeverShowTips": 1})";

// One fight abandoned by restarting the app, then a whole one in the restarted run; both are played
// back in runs of their own and must end exactly where their recordings did.
class RecordedFight : public ::testing::TestWithParam<int> {};

TEST_P(RecordedFight, PlaysBackBitForBitAtItsFrameRate) {
    const int fps = GetParam();
    Folder data("record");
    // The first fight is cut off by restart_app six seconds after the click and must still be
    // saved. The second gets 55 seconds to be won, which makes two saved replays.
    const std::string record = std::string(R"({"fps": )") + std::to_string(fps) + R"(, "bot": true, "scene": "Street_1", )" + kPrefs +
                               R"(, "steps": [
        {"wait": 1.5}, {"click": "//clickStart"}, {"wait": 6},
        {"restart_app": true},
        {"load": "Street_1"}, {"wait": 1.5}, {"click": "//clickStart"}, {"wait": 55},
        {"expect": {"field:GameState.win": true, "field:Replay.recording": false, "field:Replay.saved": 2}}]})";
    ASSERT_EQ(RunScenario(record, data.path), 0);
    const std::vector<std::string> files = Replays(data.path);
    ASSERT_EQ(files.size(), 2u);
    // In the order of the sorted files: the abandoned fight was recorded first.
    const char* outcomes[2] = {"left", "win"};
    for (size_t i = 0; i < files.size(); ++i) {
        ReplayData d;
        std::string error;
        ASSERT_TRUE(ReadReplayFile(files[i], d, error)) << error;
        EXPECT_EQ(d.outcome, outcomes[i]);
        EXPECT_EQ(d.scene, "Street_1");
        // A playback takes one recorded frame per frame: its waits count at the recording's rate.
        const std::string play = R"({"fps": )" + std::to_string(fps) + R"(, "replay": ")" + files[i] + R"(", "steps": [{"wait": 70},
            {"expect": {"field:Replay.playingBack": true, "field:Replay.finished": true, "field:Replay.matched": true,
                        "field:Replay.outcome": ")" + outcomes[i] + R"("}}]})";
        // The folder of the previous round was removed at the end of the loop body, so this
        // playback too starts with no data. What it needs must come from the replay file.
        Folder other("play");
        EXPECT_EQ(RunScenario(play, other.path), 0) << files[i];
        // The playback saved nothing of its own anywhere the player's runs look.
        EXPECT_FALSE(stdfs::exists(stdfs::path(other.path) / "replays"));
    }
}

// The playback's 70 second wait is 2100 frames at 30 fps and 10080 at 144, in each case longer
// than the waits of the recorded fight.
INSTANTIATE_TEST_SUITE_P(FrameRates, RecordedFight, ::testing::Values(30, 60, 144));

// Everything a player does in a fight: the pause screen and a booster on it, a finger on the stick,
// keys, an axis set between frames, the bot handing the stick over and taking it back.
TEST(RecordedFightWithEverything, PlaysBackExactly) {
    Folder data("record");
    // The booster count starts at 2 and one is used on the pause screen, hence the 1 expected at
    // the end. The touch steps share id 3 until its release, so they are one finger that moves.
    // The bot is off while the finger and the axis steer.
    const std::string record = R"({"bot": true, "scene": "Street_2",
      "prefs": {"FirstPlayDone": 1, "StreetUnlocked": 1, "Day 1": 1, "NeverShowTips": 1, "BoosterStrength": 2},
      "steps": [
        {"wait": 1.5}, {"click": "//clickStart"}, {"wait": 6},
        {"click": "//btnPause"}, {"wait": 0.5}, {"click": "//boosterStrength"}, {"wait": 1.5},
        {"bot": false}, {"touch": {"id": 3, "at": [0.8, 0.5]}}, {"wait": 1}, {"touch": {"id": 3, "at": [0.9, 0.3]}}, {"wait": 1},
        {"release": 3}, {"axis": {"MoveX": 1}}, {"wait": 2}, {"bot": true}, {"key": "Escape"}, {"wait": 1}, {"key": "Escape"},
        {"wait": 50}, {"expect": {"field:Replay.recording": false, "field:Replay.saved": 1, "pref:BoosterStrength": 1}}]})";
    ASSERT_EQ(RunScenario(record, data.path), 0);
    const std::vector<std::string> files = Replays(data.path);
    ASSERT_EQ(files.size(), 1u);
    Folder other("play");
    // This scenario sets no prefs and its folder is empty. The booster count of 1 can only come
    // from the recorded prefs with the recorded click played on top.
    const std::string play = R"({"replay": ")" + files[0] + R"(", "steps": [{"wait": 70},
        {"expect": {"field:Replay.finished": true, "field:Replay.matched": true, "pref:BoosterStrength": 1}}]})";
    EXPECT_EQ(RunScenario(play, other.path), 0);
}

// The folder keeps the newest fights only: one more recorded past the limit takes the oldest away,
// and files that are not replays are left alone.
TEST(RecordedFights, OnlyTheNewestAreKept) {
    Folder data("record");
    const stdfs::path folder = stdfs::path(data.path) / "replays";
    stdfs::create_directories(folder);
    // More files than the limit already before the new fight, so that several have to go at once.
    constexpr int kOlder = kReplaysKept + 5;
    for (int i = 0; i < kOlder; ++i) {
        char name[64];
        // The padding makes the order of names the order of numbers, and such small numbers sort
        // before the fight recorded below.
        std::snprintf(name, sizeof name, "%012d-0000.replay", 100 + i);
        // The text is no valid replay, so the trimming cannot depend on being able to read the old
        // files.
        std::ofstream(folder / name) << "an older fight";
    }
    std::ofstream(folder / "notes.txt") << "not a replay";
    // Loading the menu leaves the fight and so ends its recording. Only one fight is recorded
    // here, yet Replay.saved must equal the limit: it counts the files kept in the folder, not the
    // fights of this run.
    const std::string record = std::string(R"({"scene": "Street_1", )") + kPrefs + R"(, "steps": [
        {"wait": 1.5}, {"click": "//clickStart"}, {"wait": 3}, {"load": "Menu"}, {"wait": 0.5},
        {"expect": {"field:Replay.saved": )" + std::to_string(kReplaysKept) + R"(}}]})";
    ASSERT_EQ(RunScenario(record, data.path), 0);
    const std::vector<std::string> files = Replays(data.path);
    ASSERT_EQ(files.size(), static_cast<size_t>(kReplaysKept));
    // Sorted oldest first: the oldest are gone, the fight just played is the newest.
    char oldestKept[64];
    // There were kReplaysKept + 5 old files and one new one, so six are over the limit. Numbers
    // 100 to 105 go, and 106 is the oldest left.
    std::snprintf(oldestKept, sizeof oldestKept, "%012d-0000.replay", 100 + kOlder + 1 - kReplaysKept);
    EXPECT_EQ(stdfs::path(files.front()).filename().string(), oldestKept);
    ReplayData newest;
    std::string error;
    ASSERT_TRUE(ReadReplayFile(files.back(), newest, error)) << error;
    EXPECT_EQ(newest.outcome, "left");
    EXPECT_TRUE(stdfs::exists(folder / "notes.txt"));
}

// A small replay that passes all the decoder's checks. The tests below damage copies of it, so a
// refusal comes from their change alone.
ReplayData Sample() {
    ReplayData d;
    d.gameVersion = GameVersion();
    d.contentId = 42;
    d.scene = "Street_1";
    d.width = 1280;
    d.height = 720;
    d.time.fixedDeltaTime = 0.02f;
    // One number and one text, so both sorts of saved value go through the encoding.
    d.prefs.push_back({"Coins", 1, 10, 0.0f, ""});
    d.prefs.push_back({"LastModeKey", 3, 0, 0.0f, "Street"});
    // Two frames: an explicit clock reading with a pointer press, then an explicit one.
    d.stream = {0x10, 0, 0, 0, 0, 0, 0, 0, 0x20, 0x41, 0, 0, 0xA0, 0x41, 0x02};
    const double t0 = 1.0, t1 = 1.0 + 1.0 / 60.0;
    // Appends the eight bytes of a double as they lie in memory.
    const auto put = [&](double v) {
        const auto* b = reinterpret_cast<const std::uint8_t*>(&v);
        d.stream.insert(d.stream.end(), b, b + 8);
    };
    put(t0);
    d.stream.push_back(0x02);
    put(t1);
    // Must match the frames held in the stream, because the decoder compares the two.
    d.frameCount = 2;
    d.outcome = "win";
    return d;
}

TEST(ReplayFile, RoundTripsEverything) {
    const ReplayData d = Sample();
    ReplayData back;
    std::string error;
    ASSERT_TRUE(DecodeReplay(EncodeReplay(d), back, error)) << error;
    EXPECT_EQ(back.scene, "Street_1");
    EXPECT_EQ(back.prefs.size(), 2u);
    EXPECT_EQ(back.prefs[1].s, "Street");
    EXPECT_EQ(back.stream, d.stream);
    ReplayTape tape;
    // The file decoder hands the stream back as bytes; the tape then splits it into frames and
    // events.
    ASSERT_TRUE(tape.Decode(back.stream, back.frameCount, error)) << error;
    ASSERT_EQ(tape.frames.size(), 2u);
    // Events lie in one shared list and a frame holds the range from first up to, not including,
    // last. A difference of 1 is one event.
    EXPECT_EQ(tape.frames[0].last - tape.frames[0].first, 1u);
    EXPECT_EQ(tape.events[0].kind, InputEvent::Pointer);
    EXPECT_EQ(tape.events[0].position.x, 10.0f);
}

TEST(ReplayFile, DamagedFilesAreRefusedWithTheirReason) {
    const std::vector<std::uint8_t> good = EncodeReplay(Sample());
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, "is not a replay"});
    cases.push_back({"cut short", {good.begin(), good.end() - 1}, "truncated"});
    cases.push_back({"cut in half", {good.begin(), good.begin() + static_cast<long>(good.size() / 2)}, "truncated"});
    auto longer = good;
    longer.push_back(0);
    cases.push_back({"bytes added", longer, "length does not match"});
    auto edited = good;
    // Flipping a bit leaves the length right, so only the checksum can notice.
    edited[good.size() / 2] ^= 0x40;
    cases.push_back({"a byte edited", edited, "checksum"});
    auto foreign = good;
    // This breaks the checksum as well, yet the reason must be the wrong kind of file: that check
    // has to come first.
    foreign[0] = 'X';
    cases.push_back({"another kind of file", foreign, "is not a replay"});
    auto newer = good;
    // The format number starts at byte 8. The checksum is not renewed here, so the version too
    // must be judged before it; otherwise a newer file would be reported as damaged.
    newer[8] = static_cast<std::uint8_t>(kReplayFormat + 1);
    cases.push_back({"a newer format", newer, "newer version"});
    ReplayData inconsistent = Sample();
    // Encoded after the change, so length and checksum are right and only a look into the stream
    // itself can find the fault. The unknown input below works the same way.
    inconsistent.frameCount = 3;
    cases.push_back({"frames miscounted", EncodeReplay(inconsistent), "frame count"});
    ReplayData junk = Sample();
    junk.stream.push_back(0x7f);
    cases.push_back({"an unknown input", EncodeReplay(junk), "unknown kind"});
    for (const Case& c : cases) {
        ReplayData out;
        std::string error;
        EXPECT_FALSE(DecodeReplay(c.bytes, out, error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.name;
    }
}

TEST(ReplayFile, OnlyPlaysWithTheContentAndVersionItWasMadeWith) {
    ReplayData d = Sample();
    std::string why;
    EXPECT_TRUE(ReplayFits(d, 42, why));
    EXPECT_FALSE(ReplayFits(d, 43, why));
    EXPECT_NE(why.find("other game content"), std::string::npos);
    // The content id matches again here, so the version is the only thing left to refuse.
    d.gameVersion = "0.0.0-elsewhere";
    EXPECT_FALSE(ReplayFits(d, 42, why));
    EXPECT_NE(why.find("version"), std::string::npos);
}

}  // namespace
}  // namespace fs
