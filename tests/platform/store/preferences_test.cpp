/*
 * Exercises the static Preferences store: typed values held in memory by key, which Save writes to
 * one SQLite file. Because the store is shared by the whole process, a fixture gives each test its
 * own temp folder and closes the store afterwards. Helpers read and damage the file through raw
 * bytes or through SQLite connections of their own, so what reached the disk is judged apart from
 * the code that wrote it. Crash and permission tests fork a child and learn its outcome from its
 * exit status, a pipe or a file. Many tests also count captured log lines, since one problem must
 * be reported once and a normal recovery not at all.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/log.hpp"
#include "platform/core/runtime.hpp"
#include "platform/store/preferences.hpp"

using namespace fs;
namespace stdfs = std::filesystem;

namespace {

// Binary mode keeps each byte as it is. A file that cannot be opened reads as an empty string, so
// callers that need real content have to check for that themselves.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Rewrites the whole file with one byte replaced, leaving its length alone. The offset must lie
// inside the file, and a failed ASSERT returns from this helper alone, not from the calling test.
void PatchByte(const std::string& path, std::size_t offset, char value) {
    std::string bytes = ReadBytes(path);
    ASSERT_GT(bytes.size(), offset);
    bytes[offset] = value;
    WriteBytes(path, bytes);
}

// Inverts all eight bits, so the byte is certain to change whatever it held (0x00 becomes 0xFF).
// PatchByte cannot promise that, because the new value may equal the old one.
void FlipByte(const std::string& path, std::size_t offset) {
    std::string bytes = ReadBytes(path);
    ASSERT_GT(bytes.size(), offset);
    bytes[offset] = static_cast<char>(~bytes[offset]);
    WriteBytes(path, bytes);
}

// Another connection to the file, as another copy of the game would hold.
struct OtherCopy {
    sqlite3* db = nullptr;
    explicit OtherCopy(const std::string& file) { sqlite3_open(file.c_str(), &db); }
    // Closing the connection rolls back its open transaction and drops its locks, so the scope of
    // an OtherCopy object decides how long the file stays held.
    ~OtherCopy() { sqlite3_close(db); }
    int Exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
};

void Sql(const std::string& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    // The message is allocated by SQLite and has to go back through its own free function, which
    // accepts null when there was no error.
    sqlite3_free(error);
    sqlite3_close(db);
}

// What the file holds, read with a connection of our own: key -> "type:value".
std::map<std::string, std::string> OnDisk(const std::string& file) {
    std::map<std::string, std::string> rows;
    sqlite3* db = nullptr;
    // A read-only open does not create a missing file. A missing file and a file without the prefs
    // table both give an empty map, so an empty result means that nothing was saved, not that a
    // store exists.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, typeof(value), quote(value) FROM prefs", -1, &stmt, nullptr) ==
            SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                // quote() writes the value as an SQL literal, so the integer 5 becomes integer:5
                // and the text Stick becomes text:'Stick' with its quotes. The expected maps in
                // the tests are spelled that way.
                auto text = [stmt](int col) { return std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, col))); };
                rows[text(0)] = text(1) + ":" + text(2);
            }
        }
        sqlite3_finalize(stmt);
    }
    // This stands outside the if because SQLite usually hands back a connection even when opening
    // fails, and that one has to be closed as well.
    sqlite3_close(db);
    return rows;
}

// What the main file holds on its own, without the log beside it: what the disk would give after a
// power cut had lost everything not yet checkpointed into it.
std::map<std::string, std::string> InMainFileAlone(const std::string& file) {
    // SQLite finds a log by adding a suffix to the database name. Under a different name the copy
    // has no log beside it, so commits that live only in the original's log are invisible here.
    const std::string copy = file + ".alone";
    std::error_code ec;
    stdfs::copy_file(file, copy, stdfs::copy_options::overwrite_existing, ec);
    if (ec) return {};
    std::map<std::string, std::string> rows = OnDisk(copy);
    // Opening the copy can create a log and an index for it too. All three names are removed so
    // the next call starts fresh; the error code keeps a missing one from throwing.
    for (const char* suffix : {"", "-wal", "-shm"}) stdfs::remove(copy + suffix, ec);
    return rows;
}

// Runs `body` in a child process, which must end by being killed (kill -9). Exit codes from the
// child name the step that went wrong.
void InKilledChild(const std::function<void()>& body) {
    // Used when a test needs the files as a dead process leaves them. The body reports its own
    // failures with _exit, since a failed assertion in the child would not reach the parent's
    // results.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        body();
        // SIGKILL cannot be caught, so no destructor or exit handler runs and no connection is
        // closed. The exit below is reached only if the signal could not be sent.
        kill(getpid(), SIGKILL);
        _exit(99);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // An exit instead of a kill means that a step in the body failed, and the printed code says
    // which one.
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    ASSERT_EQ(WTERMSIG(status), SIGKILL);
}

std::unique_ptr<Runtime> MakeRuntime() { return std::make_unique<Runtime>(std::make_unique<ManualClock>()); }

class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/flailstick-prefs-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        // Only the root exists at this point. The data folder is left uncreated so that Open has
        // to make it.
        folder = root + "/data";
        file = folder + "/prefs.sqlite";
    }
    void TearDown() override {
        // The store is static and would otherwise stay open into the next test. It is closed
        // before its files are deleted beneath it.
        Preferences::Close();
        std::error_code ec;
        // The overload with an error code does not throw, so a failed cleanup cannot abort the
        // remaining tests.
        stdfs::remove_all(root, ec);
    }

    std::string root;    // the temp folder, removed after the test
    std::string folder;  // where the store goes; created by Open
    // The database inside the folder. Tests build the names of the log, its index and the
    // moved-aside files by adding suffixes to this path.
    std::string file;
};

// ---- in memory ----------------------------------------------------------------------------------

TEST_F(PreferencesTest, ReadsSeeASetAtOnceAndNothingIsWrittenBeforeSave) {
    ASSERT_TRUE(Preferences::Open(folder));
    EXPECT_EQ(Preferences::path(), file);

    Preferences::SetInt("coins", 5);
    Preferences::SetFloat("volume", 0.25f);
    Preferences::SetString("name", "Stick");
    EXPECT_EQ(Preferences::GetInt("coins"), 5);
    EXPECT_EQ(Preferences::GetFloat("volume"), 0.25f);
    EXPECT_EQ(Preferences::GetString("name"), "Stick");

    Preferences::SetInt("coins", 6);
    EXPECT_EQ(Preferences::GetInt("coins"), 6);
    Preferences::SetString("coins", "many");  // a Set replaces the type too
    EXPECT_EQ(Preferences::GetString("coins"), "many");
    // The key still exists but now holds a string, so an integer read falls back to the caller's
    // default of -1 instead of the earlier 6.
    EXPECT_EQ(Preferences::GetInt("coins", -1), -1);

    Preferences::DeleteKey("name");
    EXPECT_FALSE(Preferences::HasKey("name"));
    EXPECT_EQ(Preferences::GetString("name", "none"), "none");
    EXPECT_TRUE(Preferences::HasKey("volume"));

    EXPECT_TRUE(Preferences::hasUnsavedChanges());
    // Read through a separate connection while changes are pending: an empty result shows that the
    // Sets and the delete have touched memory and not the file.
    EXPECT_TRUE(OnDisk(file).empty());

    Preferences::DeleteAll();
    EXPECT_FALSE(Preferences::HasKey("volume"));
    EXPECT_FALSE(Preferences::HasKey("coins"));
}

TEST_F(PreferencesTest, AValueReadAsAnotherTypeReadsAsThatTypesDefault) {
    enum Kind { Int, Float, String };
    const auto set = [](Kind kind) {
        if (kind == Int) Preferences::SetInt("k", 3);
        if (kind == Float) Preferences::SetFloat("k", 3.0f);  // integral on purpose: it must stay a float
        if (kind == String) Preferences::SetString("k", "3");
    };
    // What GetInt / GetFloat / GetString read, with defaults 0 / -7 and 0 / 0.5 and "" / "dflt".
    struct Case {
        Kind stored;
        int asInt, asIntDefault;
        float asFloat, asFloatDefault;
        std::string asString, asStringDefault;
    };
    // Each row gives one stored kind and its six expected reads. In the Float row GetInt yields 0,
    // or -7 when that default is passed: 3.0 is never converted to 3. The two Float columns both
    // hold 3.0 there because a stored value wins over any default.
    const Case cases[] = {
        {Int, 3, 3, 0.0f, 0.5f, "", "dflt"},
        {Float, 0, -7, 3.0f, 3.0f, "", "dflt"},
        {String, 0, -7, 0.0f, 0.5f, "3", "3"},
    };
    // The second pass saves, closes and opens again before reading, so the kinds have to survive
    // the file as well as memory. A whole number such as 3.0f is the risky one, since it could
    // come back as an integer.
    for (bool reopened : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "stored kind " << c.stored << (reopened ? ", after reopen" : ""));
            ASSERT_TRUE(Preferences::Open(folder));
            set(c.stored);
            if (reopened) {
                ASSERT_TRUE(Preferences::Save());
                Preferences::Close();
                ASSERT_TRUE(Preferences::Open(folder));
            }
            EXPECT_TRUE(Preferences::HasKey("k"));
            EXPECT_EQ(Preferences::GetInt("k"), c.asInt);
            EXPECT_EQ(Preferences::GetInt("k", -7), c.asIntDefault);
            EXPECT_EQ(Preferences::GetFloat("k"), c.asFloat);
            EXPECT_EQ(Preferences::GetFloat("k", 0.5f), c.asFloatDefault);
            EXPECT_EQ(Preferences::GetString("k"), c.asString);
            EXPECT_EQ(Preferences::GetString("k", "dflt"), c.asStringDefault);
            // The emptied store is saved and closed, so the next row begins with no value left
            // behind by this one.
            Preferences::DeleteAll();
            ASSERT_TRUE(Preferences::Save());
            Preferences::Close();
        }
    }
}

TEST_F(PreferencesTest, WithoutAStoreSetsLiveInMemoryAndOneWarningSaysSo) {
    LogCapture log;
    // There has been no Open in this test, so these calls reach a store without a file behind it.
    // They still take effect in memory.
    Preferences::SetInt("coins", 4);
    Preferences::SetString("name", "x");
    EXPECT_EQ(Preferences::GetInt("coins"), 4);
    EXPECT_FALSE(Preferences::isOpen());
    EXPECT_FALSE(Preferences::Save());
    EXPECT_FALSE(Preferences::Save());
    // Two Sets and two failed Saves together produce a single warning. A line for each call would
    // flood the log of a game that saves often.
    EXPECT_EQ(log.count(LogLevel::Warning), 1) << log.text();
    EXPECT_EQ(log.count(LogLevel::Error), 0) << log.text();

    // Opening loads the file; what was only in memory before is not carried in.
    ASSERT_TRUE(Preferences::Open(folder));
    EXPECT_FALSE(Preferences::HasKey("coins"));
}

TEST_F(PreferencesTest, NaNIsRefusedAndTheOldValueKept) {
    ASSERT_TRUE(Preferences::Open(folder));
    Preferences::SetFloat("speed", 2.0f);
    LogCapture log;
    // SQLite turns a NaN into NULL, so it could not be read back as a number. It is refused at the
    // Set, with the key named in the warning, and the earlier 2.0 stays.
    Preferences::SetFloat("speed", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(log.count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.contains("speed"));
    EXPECT_EQ(Preferences::GetFloat("speed"), 2.0f);
    // The refused value must not leave anything pending that would make a later Save fail.
    EXPECT_TRUE(Preferences::Save());
}

// ---- on disk ------------------------------------------------------------------------------------

TEST_F(PreferencesTest, SavedValuesSurviveIntoASecondRuntimeExactly) {
    // If keys were pasted into the SQL text, this one would end the literal and drop the table. It
    // must behave as plain data both when written and when read.
    const std::string trickyKey = "k'); DROP TABLE prefs; --";
    // The length is given because construction from a plain C string would stop at the NUL. There
    // are 23 bytes before it (ü takes two and the emoji four), then the NUL itself, then five
    // more: 29.
    const std::string text = std::string("quote ' \" \\ ü 🥊 nul\0after", 29);
    {
        auto rt = MakeRuntime();
        rt->AddSystem<PreferencesSystem>(folder);
        ASSERT_TRUE(Preferences::isOpen());
        Preferences::SetInt("min", INT_MIN);
        Preferences::SetInt("max", INT_MAX);
        Preferences::SetFloat("tenth", 0.1f);
        // The negative float closest to zero. Any rounding on the way through the file would turn
        // it into zero.
        Preferences::SetFloat("tiny", -std::numeric_limits<float>::denorm_min());
        Preferences::SetFloat("inf", std::numeric_limits<float>::infinity());
        Preferences::SetString("empty", "");
        Preferences::SetString(trickyKey, text);
        Preferences::SetString("gone", "soon");
        ASSERT_TRUE(Preferences::Save());
        // The second Save has to remove a row that is already on disk and overwrite another, where
        // the first Save only added rows.
        Preferences::DeleteKey("gone");
        Preferences::SetInt("max", 1);
        ASSERT_TRUE(Preferences::Save());
        Preferences::SetInt("unsaved", 1);  // the runtime ends without a quit: dropped
    }
    EXPECT_FALSE(Preferences::isOpen());
    EXPECT_FALSE(Preferences::HasKey("max"));  // nothing lingers in memory between runs

    auto rt = MakeRuntime();
    rt->AddSystem<PreferencesSystem>(folder);
    EXPECT_EQ(Preferences::GetInt("min"), INT_MIN);
    EXPECT_EQ(Preferences::GetInt("max"), 1);
    EXPECT_EQ(Preferences::GetFloat("tenth"), 0.1f);
    EXPECT_EQ(Preferences::GetFloat("tiny"), -std::numeric_limits<float>::denorm_min());
    EXPECT_TRUE(std::signbit(Preferences::GetFloat("tiny")));
    EXPECT_EQ(Preferences::GetFloat("inf"), std::numeric_limits<float>::infinity());
    EXPECT_TRUE(Preferences::HasKey("empty"));
    // A stored empty string is a value in its own right. Returning the default x would mean it had
    // been mistaken for a missing key.
    EXPECT_EQ(Preferences::GetString("empty", "x"), "");
    EXPECT_EQ(Preferences::GetString(trickyKey), text);
    EXPECT_FALSE(Preferences::HasKey("gone"));
    EXPECT_FALSE(Preferences::HasKey("unsaved"));
    // Seven rows: min, max, tenth, tiny, inf, empty and the tricky key. The deleted key and the
    // unsaved one are not among them.
    EXPECT_EQ(OnDisk(file).size(), 7u);
}

TEST_F(PreferencesTest, DeleteAllIsSavedWithTheSetsThatFollowIt) {
    ASSERT_TRUE(Preferences::Open(folder));
    Preferences::SetInt("a", 1);
    Preferences::SetInt("b", 2);
    ASSERT_TRUE(Preferences::Save());
    // The order matters within one Save: the clearing has to be applied before the new value.
    // Applied last it would wipe c as well, and left out it would let a and b survive.
    Preferences::DeleteAll();
    Preferences::SetInt("c", 3);
    ASSERT_TRUE(Preferences::Save());
    EXPECT_EQ(OnDisk(file), (std::map<std::string, std::string>{{"c", "integer:3"}}));
}

TEST_F(PreferencesTest, AProcessKilledBetweenSetAndSaveKeepsTheLastSavedState) {
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // Exit codes tell the parent which step went wrong; the kill is the expected end.
        if (!Preferences::Open(folder)) _exit(10);
        Preferences::SetInt("coins", 10);
        Preferences::SetString("name", "first");
        Preferences::SetFloat("volume", 0.5f);
        if (!Preferences::Save()) _exit(11);
        Preferences::SetInt("coins", 20);
        Preferences::DeleteKey("name");
        Preferences::SetInt("level", 2);
        if (!Preferences::Save()) _exit(12);
        // From here on nothing is saved: an overwrite, a change of type, a new key and a delete.
        // Each kind of change must vanish with the process.
        Preferences::SetInt("coins", 99);
        Preferences::SetString("level", "unsaved");
        Preferences::SetInt("extra", 1);
        Preferences::DeleteKey("volume");
        kill(getpid(), SIGKILL);
        _exit(13);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    ASSERT_EQ(WTERMSIG(status), SIGKILL);

    // The state of the second Save: coins went from 10 to 20, level was added, name was deleted,
    // and volume came through from the first Save untouched.
    const std::map<std::string, std::string> saved = {
        {"coins", "integer:20"}, {"level", "integer:2"}, {"volume", "real:0.5"}};
    EXPECT_EQ(OnDisk(file), saved);
    LogCapture log;
    ASSERT_TRUE(Preferences::Open(folder));
    // An unclean end is ordinary for the store, so recovering from it must not produce any log
    // line.
    EXPECT_EQ(log.text(), "");
    EXPECT_EQ(Preferences::GetInt("coins"), 20);
    EXPECT_EQ(Preferences::GetInt("level"), 2);
    EXPECT_EQ(Preferences::GetFloat("volume"), 0.5f);
    EXPECT_FALSE(Preferences::HasKey("name"));
    EXPECT_FALSE(Preferences::HasKey("extra"));
}

// A child saves a batch of keys again and again, each Save writing one generation number into all of
// them, and tells the parent each generation whose Save returned. The parent kills it at some moment
// while it saves and its syncs run behind it. The store must then open clean, with every key of one
// generation (never a mix), and that generation must be the last one reported or the one after it
// (committed, but killed before it could say so).
TEST_F(PreferencesTest, AProcessKilledWhileSavingAndSyncingKeepsEveryReturnedSaveWhole) {
    constexpr int kKeys = 120;  // a batch of many pages, so each sync has real work
    const std::string padding(60, 'p');
    // Different counts land the kill at different stages of saving and syncing. The folder is
    // removed for each round, so generations start again from 1.
    for (int killAfter : {1, 4, 9, 17, 30}) {
        SCOPED_TRACE("killed after " + std::to_string(killAfter) + " reported saves");
        stdfs::remove_all(folder);
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            close(pipeFds[0]);
            if (!Preferences::Open(folder)) _exit(10);
            for (int generation = 1;; ++generation) {
                for (int k = 0; k < kKeys; ++k)
                    Preferences::SetString("key" + std::to_string(k), std::to_string(generation) + padding);
                // Saved in the same batch as the keys, this number tells the parent which
                // generation all of them must belong to.
                Preferences::SetInt("generation", generation);
                if (!Preferences::Save()) _exit(11);
                // The report goes out only after Save has returned, so each number the parent
                // reads is a promise the file has to keep. A write this small enters the pipe
                // whole, so the parent never sees half a number.
                if (write(pipeFds[1], &generation, sizeof generation) != sizeof generation) _exit(12);
            }
        }
        // The parent has to give up its own write end, or the read loops below would wait forever
        // after the child's death instead of meeting the end of the pipe.
        close(pipeFds[1]);
        int reported = 0;
        int generation = 0;
        while (reported < killAfter && read(pipeFds[0], &generation, sizeof generation) == sizeof generation) reported = generation;
        // Reports sent before the child died remain in the pipe. The loop after the kill drains
        // them, so reported ends as the last generation the child announced and not merely the one
        // that triggered the kill.
        kill(child, SIGKILL);
        while (read(pipeFds[0], &generation, sizeof generation) == sizeof generation) reported = generation;
        close(pipeFds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
        ASSERT_GE(reported, killAfter);

        LogCapture log;
        ASSERT_TRUE(Preferences::Open(folder));
        EXPECT_EQ(log.text(), "");
        const int saved = Preferences::GetInt("generation");
        // With 9 as the last report, the file may hold 9, or 10 if that commit finished before its
        // report went out. An 8 would be a lost save, and 11 cannot occur because 10 has to be
        // reported first.
        EXPECT_TRUE(saved == reported || saved == reported + 1) << "saved " << saved << ", reported " << reported;
        for (int k = 0; k < kKeys; ++k)
            ASSERT_EQ(Preferences::GetString("key" + std::to_string(k)), std::to_string(saved) + padding) << "key" << k;
        // A killed writer must not make the store look corrupt and have it set aside.
        EXPECT_FALSE(stdfs::exists(file + ".corrupt-1"));
        Preferences::Close();
    }
}

// A process killed with two commits in the log and none of them checkpointed, then the log (or its
// index) damaged as a power cut might leave it: the store opens on a whole state every time, the
// commits the log still holds intact and nothing after a cut.
TEST_F(PreferencesTest, ADamagedLogGivesTheLastWholeCommitBeforeTheDamage) {
    constexpr int kKeys = 60;
    // Puts all 60 keys and the generation into one transaction, so a state with mixed generations
    // can never be correct. It uses UPDATE, so the rows must already exist, and the generation is
    // unquoted so that it stays an integer.
    const auto writeGeneration = [](sqlite3* db, int generation) {
        std::string sql = "BEGIN;";
        for (int k = 0; k < kKeys; ++k)
            sql += "UPDATE prefs SET value = '" + std::to_string(generation) + std::string(50, 'g') + "' WHERE key = 'key" +
                   std::to_string(k) + "';";
        sql += "UPDATE prefs SET value = " + std::to_string(generation) + " WHERE key = 'generation'; COMMIT;";
        return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    };
    const std::string pristine = root + "/pristine";
    std::size_t firstCommitEnd = 0;
    {
        ASSERT_TRUE(Preferences::Open(folder));
        // Generation 0 goes through the store itself and is closed, which leaves it in the main
        // file. It is what remains when the log yields nothing usable.
        for (int k = 0; k < kKeys; ++k) Preferences::SetString("key" + std::to_string(k), "0" + std::string(50, 'g'));
        Preferences::SetInt("generation", 0);
        ASSERT_TRUE(Preferences::Save());
        Preferences::Close();
        // A fatal failure inside the helper would only leave the helper. This wrapper stops the
        // test as well, before it goes on to use files the child never made.
        ASSERT_NO_FATAL_FAILURE(InKilledChild([&] {
            // A connection of the store's own settings that never checkpoints: both commits stay in the log.
            sqlite3* db = nullptr;
            if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) _exit(10);
            sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
            sqlite3_wal_autocheckpoint(db, 0);
            if (!writeGeneration(db, 1)) _exit(11);
            // The log grows by appending, so its size right now marks where the first commit ends
            // and the second will begin.
            const auto logSize = static_cast<std::size_t>(stdfs::file_size(file + "-wal"));
            // The child's memory dies with it, so the size travels to the parent through a file.
            // The parent removes that file before copying, to keep it out of the pristine set.
            WriteBytes(folder + "/first-commit-end", std::to_string(logSize));
            if (!writeGeneration(db, 2)) _exit(13);
        }));
        firstCommitEnd = std::stoul(ReadBytes(folder + "/first-commit-end"));
        stdfs::remove(folder + "/first-commit-end");
        // Taken while the log and its index still lie beside the main file. A normal close of the
        // last connection would have checkpointed the log and deleted it.
        stdfs::copy(folder, pristine);
    }
    const std::size_t logSize = stdfs::file_size(pristine + "/prefs.sqlite-wal");
    ASSERT_GT(logSize, firstCommitEnd);
    ASSERT_GT(firstCommitEnd, 32u);

    struct Case {
        const char* name;
        std::function<void()> damage;
        int expected;  // the generation the store must open on
    };
    const std::string log = file + "-wal";
    // SQLite replays the log up to the last commit whose frames are complete and match their
    // checksums. Cutting a single byte off the end (logSize - 1) breaks the frame that completes
    // the second commit, so generation 1 is expected. A cut within the first commit or a bad log
    // header leaves no usable commit, which gives the main file's generation 0.
    const Case cases[] = {
        {"nothing damaged", [] {}, 2},
        {"the log cut in the middle of the second commit",
         [&] { stdfs::resize_file(log, firstCommitEnd + (logSize - firstCommitEnd) / 2); }, 1},
        {"the log cut just before the second commit's last page", [&] { stdfs::resize_file(log, logSize - 1); }, 1},
        {"the log cut right after the first commit", [&] { stdfs::resize_file(log, firstCommitEnd); }, 1},
        {"the log cut inside the first commit", [&] { stdfs::resize_file(log, firstCommitEnd / 2); }, 0},
        {"the second commit's last page scribbled over", [&] { FlipByte(log, logSize - 100); }, 1},
        {"the log's header scribbled over", [&] { FlipByte(log, 20); }, 0},
        {"the log's index scribbled over",
         [&] {
             // The index only speeds up lookups in the log and can be rebuilt from it, so filling
             // it with garbage loses nothing and generation 2 is still expected. The largest
             // product, 32767 * 7919, is about 259 million and fits an int.
             std::string garbage;
             for (int i = 0; i < 32768; ++i) garbage += static_cast<char>((i * 7919) % 251);
             WriteBytes(file + "-shm", garbage);
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Opening a store changes its files, so each case starts from a new copy of the pristine
        // folder.
        stdfs::remove_all(folder);
        stdfs::copy(pristine, folder);
        c.damage();
        LogCapture capture;
        ASSERT_TRUE(Preferences::Open(folder));
        EXPECT_EQ(capture.text(), "");
        // The default of -1 matters because 0 is a valid expected generation: a missing key would
        // otherwise pass for it.
        EXPECT_EQ(Preferences::GetInt("generation", -1), c.expected);
        for (int k = 0; k < kKeys; ++k)
            ASSERT_EQ(Preferences::GetString("key" + std::to_string(k)), std::to_string(c.expected) + std::string(50, 'g'))
                << "key" << k;
        Preferences::Close();
    }
}

TEST_F(PreferencesTest, AFlushedSaveIsInTheMainFileItself) {
    ASSERT_TRUE(Preferences::Open(folder));
    Preferences::SetInt("coins", 12);
    Preferences::SetString("name", "Stick");
    ASSERT_TRUE(Preferences::Save());
    // Save alone may leave the commit in the log. Flush has to move it into the main file, which
    // is why the check looks at that file without its log.
    Preferences::Flush();
    const std::map<std::string, std::string> saved = {{"coins", "integer:12"}, {"name", "text:'Stick'"}};
    EXPECT_EQ(InMainFileAlone(file), saved);
    Preferences::DeleteKey("name");
    ASSERT_TRUE(Preferences::Save());
    Preferences::Flush();
    // A deletion has to be checkpointed like a Set, or the name would return once the log was
    // lost.
    EXPECT_EQ(InMainFileAlone(file), (std::map<std::string, std::string>{{"coins", "integer:12"}}));
}

TEST_F(PreferencesTest, TheSystemSavesOnPauseAndOnQuitOnly) {
    struct Case {
        const char* name;
        std::function<void(Runtime&)> event;
        bool saves;
    };
    const Case cases[] = {
        {"going to the background", [](Runtime& rt) { rt.SendApplicationPause(true); }, true},
        {"quitting", [](Runtime& rt) { rt.SendApplicationQuit(); }, true},
        {"coming back", [](Runtime& rt) { rt.SendApplicationPause(false); }, false},
        {"frames passing", [](Runtime& rt) { rt.Frame(); rt.Frame(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stdfs::remove_all(folder);
        auto rt = MakeRuntime();
        rt->AddSystem<PreferencesSystem>(folder);
        Preferences::SetInt("coins", 7);
        // The checks below run while the runtime is still alive, so a saved value is the work of
        // this event and not of shutting down.
        c.event(*rt);
        const auto expected = c.saves ? std::map<std::string, std::string>{{"coins", "integer:7"}}
                                      : std::map<std::string, std::string>{};
        EXPECT_EQ(OnDisk(file), expected);
        // Saved and flushed: already in the main file, the log no longer needed.
        EXPECT_EQ(InMainFileAlone(file), expected);
        // The rows that do not save must still report their change as pending.
        EXPECT_EQ(Preferences::hasUnsavedChanges(), !c.saves);
        rt.reset();
        EXPECT_FALSE(Preferences::isOpen());
    }
}

// ---- bad files and folders ----------------------------------------------------------------------

TEST_F(PreferencesTest, AFileThatIsNotAValidStoreIsMovedAsideWithItsBytesAndDefaultsServed) {
    // A valid store with enough values to span several pages, for the damaged variants.
    const auto saveStore = [this] {
        ASSERT_TRUE(Preferences::Open(folder));
        // 400 values of 100 characters come to at least 40,000 bytes, so cutting the file in half
        // removes pages that are in use.
        for (int i = 0; i < 400; ++i) Preferences::SetString("key" + std::to_string(i), std::string(100, 'v'));
        Preferences::SetInt("coins", 5);
        ASSERT_TRUE(Preferences::Save());
        // The cases go on to edit the file directly, so the store must have let go of it first.
        Preferences::Close();
    };
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* reason;  // a word the log line must carry
    };
    const Case cases[] = {
        {"garbage bytes",
         [this] {
             // A fixed formula gives the same bytes on every run (0, 138, 25 and so on), so a
             // failure can be repeated.
             std::string bytes;
             for (int i = 0; i < 5000; ++i) bytes += static_cast<char>((i * 7919) % 251);
             WriteBytes(file, bytes);
         },
         "not a database"},
        {"a text file", [this] { WriteBytes(file, "coins=5\n"); }, "not a database"},
        {"a truncated store",
         [&] {
             saveStore();
             stdfs::resize_file(file, stdfs::file_size(file) / 2);
         },
         "malformed"},
        {"another program's database", [this] { Sql(file, "CREATE TABLE coins(x); INSERT INTO coins VALUES(5);"); },
         "not a Flailstick"},
        {"a store from a newer version",
         [&] {
             saveStore();
             Sql(file, "PRAGMA user_version = 9");
         },
         "newer"},
        // Header damage SQLite reports as something other than corruption.
        {"a header giving an unknown schema format",
         [&] {
             saveStore();
             PatchByte(file, 47, 9);
         },
         "unsupported file format"},
        {"a header asking for a newer writer",
         [&] {
             saveStore();
             PatchByte(file, 18, 3);
         },
         "not writable"},
        {"a value of no known type",
         [&] {
             saveStore();
             // The table's own check would reject this blob, so checks are switched off first, on
             // the same connection. The store has to find the bad value when it opens.
             Sql(file, "PRAGMA ignore_check_constraints = ON; UPDATE prefs SET value = x'00' WHERE key = 'coins';");
         },
         "CHECK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This also clears the file set aside by the previous case, so the number expected below
        // is 1 each time.
        stdfs::remove_all(folder);
        stdfs::create_directories(folder);
        c.make();
        // Captured before Open, so the copy set aside can be compared byte for byte. A repair
        // attempt that altered the file before moving it would show up here.
        const std::string original = ReadBytes(file);
        ASSERT_FALSE(original.empty());

        LogCapture log;
        ASSERT_TRUE(Preferences::Open(folder));
        const std::string aside = file + ".corrupt-1";
        EXPECT_EQ(log.count(LogLevel::Error), 1) << log.text();
        EXPECT_EQ(log.count(LogLevel::Warning) + log.count(LogLevel::Info), 0) << log.text();
        // The line must give both paths in quotes, so that someone reading the log can find the
        // old file as well as the new one.
        EXPECT_TRUE(log.contains("\"" + file + "\"")) << log.text();
        EXPECT_TRUE(log.contains("\"" + aside + "\"")) << log.text();
        EXPECT_TRUE(log.contains(c.reason)) << log.text();
        EXPECT_EQ(ReadBytes(aside), original);

        EXPECT_TRUE(Preferences::isOpen());
        EXPECT_FALSE(Preferences::HasKey("coins"));
        EXPECT_EQ(Preferences::GetInt("coins", 1), 1);
        Preferences::SetInt("fresh", 1);
        ASSERT_TRUE(Preferences::Save());
        Preferences::Close();
        ASSERT_TRUE(Preferences::Open(folder));
        EXPECT_EQ(Preferences::GetInt("fresh"), 1);
        // The capture spans both opens. A count that is still 1 shows that the replacement store
        // opened without complaint.
        EXPECT_EQ(log.count(LogLevel::Error), 1) << log.text();
        Preferences::Close();
    }
}

TEST_F(PreferencesTest, MovingAsideNeverOverwritesAnEarlierBadFile) {
    stdfs::create_directories(folder);
    WriteBytes(file + ".corrupt-1", "an earlier one");
    WriteBytes(file, "second bad file");

    LogCapture log;
    ASSERT_TRUE(Preferences::Open(folder));
    // The first number is already taken, so the search has to move on to 2 and leave the older
    // file's bytes alone.
    EXPECT_TRUE(log.contains(file + ".corrupt-2")) << log.text();
    EXPECT_EQ(ReadBytes(file + ".corrupt-1"), "an earlier one");
    EXPECT_EQ(ReadBytes(file + ".corrupt-2"), "second bad file");
    EXPECT_TRUE(OnDisk(file).empty());
}

TEST_F(PreferencesTest, AnUnusablePlaceGivesOneErrorLineAndTouchesNothing) {
    struct Case {
        const char* name;
        std::function<std::string()> make;  // returns the folder to open
        std::string named;                  // what the line must name
    };
    // In the first row the trouble is the folder path itself, in the second the store's path
    // inside it, so the quoted path expected in the log differs between them.
    const Case cases[] = {
        {"the folder is a file",
         [this] {
             WriteBytes(folder, "not a folder");
             return folder;
         },
         folder},
        {"the store is a folder",
         [this] {
             stdfs::create_directories(file);
             return folder;
         },
         file},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stdfs::remove_all(folder);
        const std::string open = c.make();
        LogCapture log;
        EXPECT_FALSE(Preferences::Open(open));
        EXPECT_FALSE(Preferences::isOpen());
        Preferences::SetInt("coins", 3);
        EXPECT_EQ(Preferences::GetInt("coins"), 3);
        EXPECT_FALSE(Preferences::Save());
        // One line covers both the failed Open and the failed Save. There is no added warning
        // either, unlike the case where no store was ever opened.
        EXPECT_EQ(log.count(LogLevel::Error), 1) << log.text();
        EXPECT_EQ(log.count(LogLevel::Warning), 0) << log.text();
        EXPECT_TRUE(log.contains("\"" + c.named + "\"")) << log.text();
        EXPECT_FALSE(stdfs::exists(file + ".corrupt-1"));
        Preferences::Close();
    }
    EXPECT_TRUE(stdfs::is_directory(file));
}

TEST_F(PreferencesTest, AStoreHeldByAnotherCopyIsLeftInPlaceAndSaidOnce) {
    ASSERT_TRUE(Preferences::Open(folder));
    Preferences::SetInt("coins", 5);
    ASSERT_TRUE(Preferences::Save());
    Preferences::Close();
    // Readers and one writer share a store in write-ahead-log mode; what keeps the game out is a
    // copy holding the whole file: one on the rollback journal in a transaction, or one that locks
    // the file for itself.
    struct Case {
        const char* name;
        const char* journalMode;
        // Run in order on one connection, which then keeps the resulting locks until it is closed.
        std::vector<const char*> hold;
    };
    const Case cases[] = {
        {"a copy on the rollback journal", "DELETE", {"BEGIN EXCLUSIVE"}},
        {"a copy locking the file for itself", "WAL", {"PRAGMA locking_mode = EXCLUSIVE", "BEGIN EXCLUSIVE", "SELECT * FROM prefs"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sql(file, std::string("PRAGMA journal_mode = ") + c.journalMode);
        // Read after the journal mode is switched, because the switch itself changes bytes in the
        // file.
        const std::string original = ReadBytes(file);
        {
            OtherCopy other(file);
            for (const char* sql : c.hold) ASSERT_EQ(other.Exec(sql), SQLITE_OK) << sql;
            LogCapture log;
            EXPECT_FALSE(Preferences::Open(folder));
            EXPECT_EQ(log.count(LogLevel::Error), 1) << log.text();
            EXPECT_TRUE(log.contains("another copy")) << log.text();
            EXPECT_FALSE(Preferences::Save());
            // Open has already explained the problem, so the Save that follows fails silently and
            // the total stays at one line.
            EXPECT_EQ(log.count(LogLevel::Error) + log.count(LogLevel::Warning), 1) << log.text();
        }
        // A locked store is healthy, just busy. Moving it aside would take the file away from the
        // copy that is using it.
        EXPECT_FALSE(stdfs::exists(file + ".corrupt-1"));
        EXPECT_EQ(ReadBytes(file), original);
    }

    ASSERT_TRUE(Preferences::Open(folder));
    EXPECT_EQ(Preferences::GetInt("coins"), 5);
    Preferences::SetInt("coins", 6);
    {
        OtherCopy other(file);
        // This takes the write lock while readers may carry on, so the store that is already open
        // fails at Save and not before.
        ASSERT_EQ(other.Exec("BEGIN IMMEDIATE"), SQLITE_OK);
        LogCapture log;
        EXPECT_FALSE(Preferences::Save());
        EXPECT_FALSE(Preferences::Save());
        EXPECT_EQ(log.count(LogLevel::Error), 1) << log.text();
        EXPECT_TRUE(log.contains("another copy")) << log.text();
    }
    EXPECT_TRUE(Preferences::hasUnsavedChanges());
    // The lock went with the other connection. Save succeeds with no new Set, which shows that the
    // failed attempts kept the pending value of 6.
    EXPECT_TRUE(Preferences::Save());
    EXPECT_EQ(OnDisk(file), (std::map<std::string, std::string>{{"coins", "integer:6"}}));
}

// What a player's copy of the game saw, run in a child process as an ordinary user: as root the
// permission bits would not stop a write, so root drops to nobody (who then owns the temp folder).
struct PlayerRun {
    bool opened = false;
    int coinsRead = 0;
    // The starting values of opened, saved, savedAgain and pending are the opposite of what the
    // test expects, so a run that sent back no result cannot pass by accident.
    bool saved = true;
    bool savedAgain = true;
    bool pending = false;
    int coinsAfter = 0;
    int errors = 0;
    int warnings = 0;
    std::string log;
};

constexpr uid_t kNobody = 65534;

// The child sends its result through a pipe as one line of eight numbers followed by the log
// exactly as captured. The parent turns that back into a PlayerRun.
PlayerRun RunAsPlayer(const std::string& folder) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        // The group has to go first: once the user is no longer root, the process may not change
        // its group. Without root at the start, the current user already is an ordinary one.
        if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(3);
        PlayerRun r;
        {
            LogCapture log;
            r.opened = Preferences::Open(folder);
            r.coinsRead = Preferences::GetInt("coins", -1);
            Preferences::SetInt("coins", 6);
            r.saved = Preferences::Save();
            r.savedAgain = Preferences::Save();
            r.pending = Preferences::hasUnsavedChanges();
            r.coinsAfter = Preferences::GetInt("coins", -1);
            r.errors = log.count(LogLevel::Error);
            r.warnings = log.count(LogLevel::Warning);
            r.log = log.text();
        }
        // Called after the capture has ended, so the counts cover the open, the reads and the
        // saves but nothing from closing.
        Preferences::Close();
        // Booleans print as 0 or 1. The run the test below expects gives 1 5 0 0 1 6 1 0, then a
        // newline and the log.
        const std::string out = std::to_string(r.opened) + " " + std::to_string(r.coinsRead) + " " +
                                std::to_string(r.saved) + " " + std::to_string(r.savedAgain) + " " +
                                std::to_string(r.pending) + " " + std::to_string(r.coinsAfter) + " " +
                                std::to_string(r.errors) + " " + std::to_string(r.warnings) + "\n" + r.log;
        const bool written = write(fds[1], out.data(), out.size()) == static_cast<ssize_t>(out.size());
        _exit(written ? 0 : 4);
    }
    // As long as the parent held a write end of its own, the read loop below would never see the
    // end of the data.
    close(fds[1]);
    std::string text;
    char buffer[4096];
    // The pipe is emptied before waiting for the child. In the other order, a log too large for
    // the pipe would block the child in its write while the parent waited for it to exit.
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the player's run ended with " << status;
    PlayerRun r;
    std::istringstream in(text);
    in >> r.opened >> r.coinsRead >> r.saved >> r.savedAgain >> r.pending >> r.coinsAfter >> r.errors >> r.warnings;
    // Skips the newline after the numbers. The rest is then taken character by character, which
    // preserves the spaces and line breaks in the log.
    in.ignore(1);
    r.log.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return r;
}

void OwnAsPlayer(const std::string& path) {
    // Without root, the files already belong to the user who will run the child.
    if (geteuid() != 0) return;
    for (const auto& entry : stdfs::recursive_directory_iterator(path)) ASSERT_EQ(lchown(entry.path().c_str(), kNobody, kNobody), 0);
    // The iterator visits what lies beneath the path but not the path itself, so that needs its
    // own call.
    ASSERT_EQ(lchown(path.c_str(), kNobody, kNobody), 0);
}

TEST_F(PreferencesTest, AStoreThatCannotBeWrittenIsNeverMovedAsideAndItsProgressIsPlayed) {
    struct Case {
        const char* name;
        stdfs::perms file;
        stdfs::perms folder;
        const char* reason;
    };
    using P = stdfs::perms;
    const P readWrite = P::owner_read | P::owner_write;
    const P folderOpen = P::owner_all;
    // When both are read-only the file is the reason given, so the third row expects the same
    // words as the first.
    const Case cases[] = {
        {"a read-only file", P::owner_read, folderOpen, "the file is read-only"},
        {"a read-only folder", readWrite, P::owner_read | P::owner_exec, "its folder is read-only"},
        {"both", P::owner_read, P::owner_read | P::owner_exec, "the file is read-only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code absent;  // no folder before the first case
        stdfs::permissions(folder, folderOpen, absent);
        stdfs::remove_all(folder);
        ASSERT_TRUE(Preferences::Open(folder));
        Preferences::SetInt("coins", 5);
        ASSERT_TRUE(Preferences::Save());
        Preferences::Close();
        const std::string original = ReadBytes(file);
        // The whole temp root changes owner, not just the store: mkdtemp makes it accessible to
        // its owner alone, so the child could not even reach the folder otherwise.
        OwnAsPlayer(root);
        stdfs::permissions(file, c.file);
        stdfs::permissions(folder, c.folder);

        const PlayerRun run = RunAsPlayer(folder);
        // Permissions are restored before the checks, so the files can be read here and removed
        // later whatever the checks say.
        stdfs::permissions(folder, folderOpen);
        stdfs::permissions(file, readWrite);
        EXPECT_TRUE(run.opened);
        EXPECT_EQ(run.coinsRead, 5);  // the saved progress, not the defaults
        EXPECT_FALSE(run.saved);
        EXPECT_FALSE(run.savedAgain);
        EXPECT_TRUE(run.pending);
        EXPECT_EQ(run.coinsAfter, 6);  // this run's changes live on in memory
        // One line for the open and both failed saves together.
        EXPECT_EQ(run.errors, 1) << run.log;
        EXPECT_EQ(run.warnings, 0) << run.log;
        EXPECT_NE(run.log.find("\"" + file + "\""), std::string::npos) << run.log;
        EXPECT_NE(run.log.find(c.reason), std::string::npos) << run.log;
        EXPECT_NE(run.log.find("nothing from this run will be saved"), std::string::npos) << run.log;
        EXPECT_FALSE(stdfs::exists(file + ".corrupt-1"));
        // No journal may be left behind by an attempt to write.
        EXPECT_FALSE(stdfs::exists(file + "-journal"));
        EXPECT_EQ(ReadBytes(file), original);
    }
    // Writable again, the store takes saves as before.
    ASSERT_TRUE(Preferences::Open(folder));
    EXPECT_EQ(Preferences::GetInt("coins"), 5);
    Preferences::SetInt("coins", 7);
    EXPECT_TRUE(Preferences::Save());
    EXPECT_EQ(OnDisk(file), (std::map<std::string, std::string>{{"coins", "integer:7"}}));
}

TEST_F(PreferencesTest, AFailedSaveSaysSoAndKeepsTheChanges) {
    ASSERT_TRUE(Preferences::Open(folder));
    Preferences::SetInt("coins", 3);
    // An open connection can keep writing to a file that no longer has a name, and such data would
    // be lost. Save has to report failure here and not a success that nobody could load.
    stdfs::remove_all(folder);  // the disk goes away under the game
    LogCapture log;
    EXPECT_FALSE(Preferences::Save());
    EXPECT_EQ(log.count(LogLevel::Error), 1) << log.text();
    EXPECT_TRUE(log.contains(file)) << log.text();
    EXPECT_TRUE(Preferences::hasUnsavedChanges());
    EXPECT_EQ(Preferences::GetInt("coins"), 3);
}

// ---- where the store lives ----------------------------------------------------------------------

class ScopedEnv {
public:
    // Three states are possible: a value sets the variable, an empty string sets it to empty, and
    // no value at all removes it.
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        // The old value is copied because the setenv or unsetenv that follows may invalidate the
        // pointer getenv returned.
        if (const char* old = getenv(name)) old_ = old;
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    ~ScopedEnv() {
        // A variable that did not exist before is removed again, not left behind as an empty one.
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the pointer is kept, so the name has to outlive the object. The uses here pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST_F(PreferencesTest, TheFolderIsTheOptionThenTheEnvironmentThenTheUsersDataFolder) {
    // SDL's per-user folder follows XDG_DATA_HOME: point it into the temp folder.
    ScopedEnv xdg("XDG_DATA_HOME", root + "/xdg");
    // SDL returns its folder with a trailing separator, so the expected path ends in a slash,
    // while an option or environment value comes back exactly as given.
    const std::string sdlFolder = root + "/xdg/Flailstick/Flailstick/";
    struct Case {
        std::string option;
        std::optional<std::string> env;
        std::string expected;
    };
    // The first row shows the option winning over the environment. An environment variable set to
    // an empty string counts as unset, so the third row falls through to the user's folder just as
    // the fourth does.
    const Case cases[] = {
        {"/opt/option", std::string("/opt/env"), "/opt/option"},
        {"", std::string("/opt/env"), "/opt/env"},
        {"", std::string(""), sdlFolder},
        {"", std::nullopt, sdlFolder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("option \"" + c.option + "\", env " + (c.env ? "\"" + *c.env + "\"" : "unset"));
        ScopedEnv env("FLAILSTICK_DATA_DIR", c.env);
        // This only works out a path and opens no store, so the /opt folders need not exist.
        EXPECT_EQ(Preferences::ResolveFolder(c.option), c.expected);
    }
}

}  // namespace
