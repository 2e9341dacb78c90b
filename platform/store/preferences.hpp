#pragma once
// The player's saved preferences: a small typed key-value store kept in prefs.sqlite.
//
// The whole table lives in memory while the store is open, so Get and Set never touch the disk and a
// read sees a Set at once. Save writes every change since the last Save (sets and deletes) in one
// SQLite transaction: after a crash the file holds either all of them or none. Nothing is written
// implicitly; the app saves when it quits or goes to the background (PreferencesSystem), and closing
// without saving drops the changes, as a killed process would.
//
// What a returned Save promises: its transaction is committed to SQLite's write-ahead log, so the
// process may be killed (kill -9, a crash) the moment Save returns and the next start reads every
// value it saved. Save does not wait for the disk: a thread of the store's own syncs each commit to
// the disk as soon as it is made, so a power cut or an operating system crash loses at most the
// saves of the last moment (under a second), and never leaves half of one. Flush waits for those
// syncs; the app flushes when it quits or goes to the background.
//
// A value is an int, a float or a string. Reading a key with another type than it was stored with
// gives the default passed in, as if the key were missing.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/runtime.hpp"

namespace fs {

class Preferences {
public:
    static constexpr const char* kFileName = "prefs.sqlite";

    // Opens (or creates) folder/prefs.sqlite, creating the folder if needed, and loads it. A file that
    // is not a valid store is renamed aside and a fresh one started. A valid store that cannot be
    // written (the file or its folder is read-only) is never moved: it is opened, its values served,
    // one error line says that nothing will be saved, and Save leaves the file alone. Returns false,
    // with one error line, when no store could be opened; the game then runs on defaults and nothing
    // is saved.
    static bool Open(const std::string& folder);
    // Drops unsaved changes and everything held in memory.
    static void Close();
    static bool isOpen();
    // The file of the open store; empty when none is open.
    static const std::string& path();

    // Where the store lives: the --data-dir option if given, else FLAILSTICK_DATA_DIR if set, else SDL's
    // per-user data folder. Empty (with an error line) only when none of them gives a folder.
    static std::string ResolveFolder(const std::string& dataDirOption);

    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetInt(std::string_view key, int value);
    // NaN cannot be stored (SQLite reads it as NULL); it is refused with a warning.
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    // Every key, in sorted order, and the type its value is stored with (for scripted runs and tools).
    static std::vector<std::string> Keys();
    enum class Type { None, Int, Float, String };
    static Type TypeOf(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Commits the pending changes. On failure logs one line, keeps the changes pending for the next
    // Save and returns false. With no store open it returns false.
    static bool Save();
    // Waits until every Save so far is on the disk itself, not only with the operating system. A
    // failed sync is logged in one line. Nothing to do with no store open.
    static void Flush();
    static bool hasUnsavedChanges();
};

// Saves and flushes the preferences when the app goes to the background or quits, and closes the
// store when the runtime shuts down.
class PreferencesSystem final : public Subsystem {
public:
    explicit PreferencesSystem(const std::string& folder);
    ~PreferencesSystem() override;
    PreferencesSystem(const PreferencesSystem&) = delete;
    PreferencesSystem& operator=(const PreferencesSystem&) = delete;

    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
};

}  // namespace fs
