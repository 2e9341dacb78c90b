#pragma once
// Fight replays. The simulation is deterministic on a given clock, so a fight is what it starts from
// (the random generator, the frame timing, the input held, the saved preferences, the scene) plus each
// frame's clock reading and every input that reached the game. Every fight is recorded into a
// preallocated buffer and written to the data folder's replays/ when it ends (the newest 20 are kept);
// a playback starts a run from the recorded state and feeds it the recorded frames and inputs.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/runtime.hpp"
#include "platform/core/time.hpp"
#include "platform/input/input.hpp"

namespace fs {

class GameObject;
class Text;

struct ReplayPref {
    std::string key;
    int type = 0;  // 1 int, 2 float, 3 string
    std::int32_t i = 0;
    float f = 0.0f;
    std::string s;
};

struct ReplayData {
    std::string gameVersion;
    std::uint64_t contentId = 0;
    std::string scene;
    std::int32_t width = 0, height = 0;
    bool bot = false;
    std::uint64_t randomState = 0, randomSeed = 0;
    TimeState time{};
    InputSnapshot input;
    std::vector<ReplayPref> prefs;
    std::int64_t recordedAt = 0;
    std::vector<std::uint8_t> stream;  // the frames and their inputs, as recorded
    std::uint32_t frameCount = 0;
    std::string outcome;               // "win", "lose", or "left" when the fight was abandoned
    std::uint64_t digest = 0;          // the simulation's state after the last frame
};

// The stream decoded: each frame's clock reading and its inputs.
struct ReplayTape {
    struct Frame {
        double now = 0.0;
        std::uint32_t first = 0, last = 0;  // its events
    };
    std::vector<Frame> frames;
    std::vector<InputEvent> events;
    std::vector<std::string> names;  // axis names the events point into: moved, never copied
    ReplayTape() = default;
    ReplayTape(ReplayTape&&) = default;
    ReplayTape& operator=(ReplayTape&&) = default;
    ReplayTape(const ReplayTape&) = delete;
    ReplayTape& operator=(const ReplayTape&) = delete;
    bool Decode(const std::vector<std::uint8_t>& stream, std::uint32_t frameCount, std::string& error);
};

inline constexpr std::uint32_t kReplayFormat = 1;
inline constexpr int kReplaysKept = 20;
const char* GameVersion();

std::vector<std::uint8_t> EncodeReplay(const ReplayData& data);
// The same bytes into a buffer the caller keeps: with room enough, nothing is allocated.
void EncodeReplay(const ReplayData& data, std::vector<std::uint8_t>& out);
// One line naming what is wrong when the bytes are not a whole replay of this format.
// `tape`, when given, receives the decoded frames and inputs (checked on the way).
bool DecodeReplay(const std::vector<std::uint8_t>& bytes, ReplayData& data, std::string& error, ReplayTape* tape = nullptr);
bool WriteReplayFile(const std::string& path, const ReplayData& data, std::string& error);
bool ReadReplayFile(const std::string& path, ReplayData& data, std::string& error, ReplayTape* tape = nullptr);
// Whether the replay can be shown with this game and content; the reason when not.
bool ReplayFits(const ReplayData& data, std::uint64_t contentId, std::string& why);

// The content's identity: a hash of every data file it is made of.
std::uint64_t ContentIdentity(const std::string& contentDir);
// The simulated world as of now (bodies, frame count, random state), to tell two runs apart.
std::uint64_t SimulationDigest();

// A clock that reads what the playback sets.
class ReplayClock final : public Clock {
public:
    double Now() override { return now_; }
    void Set(double now) { now_ = now; }

private:
    double now_ = 0.0;
};

class ReplayPlayback;

// What the last playback of this process came to (read-outs for scripted runs).
struct ReplayResults {
    static inline int watched = 0;        // playbacks that reached their last frame
    static inline bool lastMatched = false;
    static inline std::string lastOutcome;
};
// "Replay.*" read-outs: recording, playingBack, frame, frames, finished, matched, outcome, saved, and
// the results of the last playback.
void RegisterReplayReadouts();

// Records every fight of a run (folder: where the replays go), or plays one back.
class ReplaySystem final : public Subsystem {
public:
    ReplaySystem(std::string folder, std::string contentDir, int width, int height);
    ReplaySystem(std::shared_ptr<const ReplayData> data, ReplayTape tape, ReplayClock& clock);
    ~ReplaySystem() override;

    static ReplaySystem* Current() { return current_; }
    // Off: fights are not recorded (a benchmark's baseline).
    static inline bool recordFights = true;

    void OnSceneBuilding(Scene& scene) override;
    void OnSceneLoaded(Scene& scene) override;
    void OnSceneUnloading(Scene& scene) override;
    void OnFrameBegin() override;
    void OnFrameEnd() override;
    void OnApplicationQuit() override;

    // Recording.
    bool recording() const { return recording_; }
    const std::string& lastFile() const { return lastFile_; }
    // The end screen asked to watch the last fight; taken once by the app.
    std::string TakeWatchRequest();
    int framesRecorded() const { return static_cast<int>(data_.frameCount); }
    std::size_t bufferCapacity() const { return data_.stream.capacity(); }
    int savedCount() const;

    // Playback.
    bool playingBack() const { return playback_ != nullptr; }
    bool finished() const;
    bool matched() const { return matched_; }
    int frame() const;
    int frames() const;
    // The clock step of the frame to come, in recorded seconds.
    double nextStep() const;
    const std::string& outcome() const;
    // The viewer's controls: pause, double speed, slow motion, and leaving.
    bool paused = false;
    bool fast = false;
    bool slow = false;
    bool leaveRequested = false;
    float speed() const { return paused ? 0.0f : fast ? 2.0f : slow ? 0.25f : 1.0f; }
    void Control(const InputEvent& device);
    // The overlay that says a replay is playing, with the controls (built before the fight scene).
    void BuildOverlay();
    void RefreshOverlay();

private:
    void Begin(Scene& scene);
    void Finish(std::string_view outcome);
    void Heard(const InputEvent& e);
    void MarkFrame(double now);
    // Reads what the fight's end needs and makes room for what it writes, as the fight begins.
    void PrepareToWrite();
    // The names of the replay files in the folder, into listed_; how many.
    int ListReplays();
    void ComposePath(std::string& into, std::string_view name) const;
    void Prune();

    // recording
    std::string folder_;
    std::string contentDir_;
    std::optional<std::uint64_t> contentId_;
    int width_ = 0, height_ = 0;
    ReplayData data_;
    bool pending_ = false;    // state taken at the start of a scene build
    bool recording_ = false;
    bool ending_ = false;
    bool botOn_ = false;
    std::string endOutcome_;
    std::vector<std::string> names_;
    double prevNow_ = 0.0, prevDelta_ = 0.0;
    bool havePrev_ = false;
    std::size_t streamEnd_ = 0;
    std::string lastFile_;
    // Kept between fights: the file's bytes, the paths it is written by, the names of the replays kept.
    std::vector<std::uint8_t> encoded_;
    std::string path_, temp_;
    std::vector<std::string> listed_;
    bool lastEnded_ = false;
    std::string watchRequest_;
    bool watchWhenWritten_ = false;

    // playback
    std::unique_ptr<ReplayPlayback> playback_;
    bool matched_ = false;
    GameObject* overlay_ = nullptr;
    Text* overlayText_ = nullptr;

    static inline ReplaySystem* current_ = nullptr;
};

}  // namespace fs
