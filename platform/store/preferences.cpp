#include "platform/store/preferences.hpp"

#include <SDL.h>
#include <sqlite3.h>
#include <unistd.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/log.hpp"

namespace fs {
namespace {

namespace stdfs = std::filesystem;

using Value = std::variant<int, float, std::string>;

// Bumped, with a migration, whenever the table changes. application_id marks the file as ours so a
// stray database of some other program is never mistaken for an empty store.
constexpr int kSchemaVersion = 1;
constexpr int kApplicationId = 0x464C5354;  // "FLST"

// The value column has no declared type, so SQLite keeps each value exactly as bound (INTEGER, REAL
// or TEXT) and its storage class is its type. The CHECK makes a file with any other value fail the
// integrity check at open instead of surprising a reader later.
constexpr const char* kCreateTable =
    "CREATE TABLE prefs("
    "key TEXT NOT NULL PRIMARY KEY, "
    "value NOT NULL CHECK (typeof(value) = 'real' OR typeof(value) = 'text' OR "
    "(typeof(value) = 'integer' AND value BETWEEN -2147483648 AND 2147483647))"
    ") WITHOUT ROWID";

// SQLite clears its journal files when the connection closes; one it could not clear belongs to the
// bad file and travels with it, as a journal left next to a fresh store would be played back into it.
constexpr const char* kSidecars[] = {"-journal", "-wal", "-shm"};

// Makes committed saves durable off the frame thread. The store runs SQLite's write-ahead log with
// synchronous = NORMAL: a commit appends the changed pages to prefs.sqlite-wal (the log) and marks the
// commit there, without waiting for the disk. Once the commit returns, the bytes belong to the
// operating system, so a process killed at that very moment loses nothing; the log's checksums make
// a commit that was cut short (killed or powered off mid-write) count as never made, so nothing is
// ever half saved. What the log does not survive is a power cut before the disk has it: here, on a
// thread of its own, every commit handed over is synced as soon as it comes (a checkpoint, which
// syncs the log, copies it into the main file and syncs that), so a power cut loses at most the saves
// of the last moment, well under a second on any working disk.
class Syncer {
public:
    // Opens the syncer's own connection to the file (already in WAL mode) and starts its thread.
    bool Start(const std::string& file, std::string* error) {
        int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_extended_result_codes(db_, 1);
            // This thread may wait for the file; the frame thread never does.
            sqlite3_busy_timeout(db_, 2000);
            rc = Exec("PRAGMA synchronous = NORMAL");
        }
        // A first read opens the connection's own handle on the log.
        if (rc == SQLITE_OK) rc = Exec("SELECT count(*) FROM prefs");
        if (rc != SQLITE_OK) {
            *error = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
            Close();
            return false;
        }
        try {
            thread_ = std::thread([this] { Run(); });
        } catch (const std::system_error& e) {
            *error = e.what();
            Close();
            return false;
        }
        return true;
    }

    // Syncs what is still waiting, then ends the thread and closes the connection.
    void Stop() {
        if (!thread_.joinable()) return;
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
        Close();
        committed_ = synced_ = 0;
        stop_ = false;
    }

    bool running() const { return thread_.joinable(); }

    // Frame thread, after a commit: hands it over and returns at once.
    void Committed() {
        {
            std::lock_guard lock(mutex_);
            ++committed_;
        }
        wake_.notify_one();
    }

    // Waits until every commit handed over so far is on the disk (or its sync failed).
    void Flush() {
        std::unique_lock lock(mutex_);
        const std::uint64_t target = committed_;
        done_.wait(lock, [&] { return synced_ >= target || !thread_.joinable(); });
    }

    // Why the last sync failed, once; empty when it did not.
    std::string TakeError() {
        std::lock_guard lock(mutex_);
        return std::exchange(error_, {});
    }

private:
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stop_ || synced_ < committed_; });
            if (synced_ == committed_) return;  // stopping, and nothing is waiting
            const std::uint64_t target = committed_;
            lock.unlock();
            std::string failed = Sync();
            lock.lock();
            if (!failed.empty()) error_ = std::move(failed);
            synced_ = target;
            done_.notify_all();
        }
    }

    // One pass: checkpoint the log into the main file. A checkpoint that copied the whole log has
    // synced it and the main file; one that could not (another copy of the game reading an older
    // state, or checkpointing itself) leaves the log as the only copy, so the log is synced directly.
    std::string Sync() {
        int logFrames = -1;
        int copied = -1;
        int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copied);
        if (rc == SQLITE_OK && copied == logFrames) return {};
        sqlite3_file* log = nullptr;
        rc = sqlite3_file_control(db_, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log);
        if (rc == SQLITE_OK && log && log->pMethods) rc = log->pMethods->xSync(log, SQLITE_SYNC_NORMAL);
        if (rc == SQLITE_OK) return {};
        return std::string("syncing it to the disk: ") + sqlite3_errstr(rc);
    }

    int Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

    void Close() {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }

    sqlite3* db_ = nullptr;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;  // a commit to sync, or the stop
    std::condition_variable done_;  // a sync finished
    std::uint64_t committed_ = 0;   // commits handed over
    std::uint64_t synced_ = 0;      // of those, the ones the last finished sync covered
    bool stop_ = false;
    std::string error_;
};

struct Store {
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* erase = nullptr;
    sqlite3_stmt* eraseAll = nullptr;
    std::string path;
    std::map<std::string, Value, std::less<>> values;
    using KeySet = std::set<std::string, std::less<>>;
    KeySet dirty;                          // keys set or deleted since the last Save
    std::vector<KeySet::node_type> spare;  // the nodes of keys saved, kept for the next keys marked
    bool clearAll = false;                      // DeleteAll since the last Save
    bool warned = false;                        // the "nothing will be saved" line was written
    std::string readOnly;                       // why the open store cannot be written (said once, at open)
    std::string saveError;                      // why the last Save failed, said once until one succeeds
    Syncer syncer;                              // running when commits are synced off the frame thread
    std::string syncError;                      // why the last sync failed, said once for each new reason

    ~Store() { CloseDb(); }

    // A key set again after a save (the coins on every kill) takes back a node of a key saved
    // rather than the heap.
    void MarkKey(std::string_view key) {
        if (dirty.find(key) != dirty.end()) return;
        if (spare.empty()) {
            dirty.emplace(key);
            return;
        }
        KeySet::node_type node = std::move(spare.back());
        spare.pop_back();
        node.value().assign(key);
        dirty.insert(std::move(node));
    }
    void ClearDirty() {
        while (!dirty.empty()) spare.push_back(dirty.extract(dirty.begin()));
    }

    int Exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

    void CloseDb() {
        // The syncer's connection goes first: closing the last one checkpoints the log into the main
        // file and removes it, with the syncs a checkpoint needs.
        syncer.Stop();
        if (db) Exec("PRAGMA synchronous = NORMAL");
        for (sqlite3_stmt** s : {&upsert, &erase, &eraseAll}) {
            sqlite3_finalize(*s);
            *s = nullptr;
        }
        sqlite3_close_v2(db);
        db = nullptr;
    }
};

Store& TheStore() {
    static Store store;
    return store;
}

void WarnNotSaved() {
    Store& s = TheStore();
    if (s.db || s.warned) return;
    s.warned = true;
    Log::Warning("preferences: no store is open; changes are kept in memory only and will not be saved");
}

void MarkDirty(std::string_view key) {
    Store& s = TheStore();
    s.MarkKey(key);
    WarnNotSaved();
}

template <typename T>
T GetTyped(std::string_view key, T defaultValue) {
    const Store& s = TheStore();
    auto it = s.values.find(key);
    if (it == s.values.end()) return defaultValue;
    if (const T* v = std::get_if<T>(&it->second)) return *v;
    return defaultValue;
}

void SetValue(std::string_view key, Value value) {
    Store& s = TheStore();
    auto it = s.values.find(key);
    if (it == s.values.end())
        s.values.emplace(std::string(key), std::move(value));
    else
        it->second = std::move(value);
    MarkDirty(key);
}

// ---- opening ------------------------------------------------------------------------------------

enum class Outcome { Ok, Invalid, Failed };

struct Attempt {
    Outcome outcome = Outcome::Ok;
    std::string reason;
};

// What SQLite reports when the file may be fine but cannot be used right now: another connection
// holds it, the disk is full or failing, the folder or the file cannot be written, memory ran out.
// Such a file is left alone. Anything else it says while reading the file (not a database, corrupt,
// an unsupported format, a schema it cannot parse) is about the bytes, and moves the file aside.
bool IsUnusableNow(int rc) {
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_NOMEM:
    case SQLITE_AUTH:
    case SQLITE_INTERRUPT:
    case SQLITE_ABORT:
    case SQLITE_NOLFS:
        return true;
    default:
        return false;
    }
}

bool IsInvalidFile(int rc) { return rc != SQLITE_OK && !IsUnusableNow(rc); }

// `doing` only helps with a file that could not be used; for a bad file SQLite's message says it all.
Attempt Problem(sqlite3* db, int rc, const std::string& doing) {
    const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (IsInvalidFile(rc)) return {Outcome::Invalid, message};
    const int primary = rc & 0xff;
    const char* hint = primary == SQLITE_BUSY || primary == SQLITE_LOCKED ? " (another copy of the game may be using it)" : "";
    return {Outcome::Failed, doing + ": " + message + hint};
}

int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Runs a query returning one integer (a pragma).
int QueryInt(sqlite3* db, const char* sql, int* out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            *out = sqlite3_column_int(stmt, 0);
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(stmt);
    return rc;
}

std::string ColumnText(sqlite3_stmt* stmt, int col) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, col))) : std::string();
}

Attempt CheckIntegrity(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr);
    std::string first;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            first = ColumnText(stmt, 0);
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_OK) return Problem(db, rc, "reading it");
    if (first != "ok") return {Outcome::Invalid, "integrity check failed: " + first};
    return {};
}

// Accepts our table, or a database with nothing in it yet (*empty: the caller creates the table).
Attempt CheckSchema(sqlite3* db, bool* empty) {
    int appId = 0;
    int version = 0;
    int rc = QueryInt(db, "PRAGMA application_id", &appId);
    if (rc == SQLITE_OK) rc = QueryInt(db, "PRAGMA user_version", &version);
    if (rc != SQLITE_OK) return Problem(db, rc, "reading its header");

    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT type, name, sql FROM sqlite_schema", -1, &stmt, nullptr);
    int objects = 0;
    bool ours = false;
    while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        ++objects;
        ours = ColumnText(stmt, 0) == "table" && ColumnText(stmt, 1) == "prefs" && ColumnText(stmt, 2) == kCreateTable;
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return Problem(db, rc, "reading its schema");

    *empty = objects == 0 && appId == 0 && version == 0;
    if (*empty) return {};
    if (appId != kApplicationId) return {Outcome::Invalid, "not a Flailstick preferences file"};
    if (version > kSchemaVersion)
        return {Outcome::Invalid, "written by a newer version of the game (format " + std::to_string(version) +
                                      ", this one knows up to " + std::to_string(kSchemaVersion) + ")"};
    if (version != kSchemaVersion || objects != 1 || !ours)
        return {Outcome::Invalid, "unexpected schema (version " + std::to_string(version) + ")"};
    return {};
}

Attempt CreateSchema(sqlite3* db) {
    const std::string sql = std::string("BEGIN IMMEDIATE; ") + kCreateTable + "; PRAGMA application_id = " +
                            std::to_string(kApplicationId) + "; PRAGMA user_version = " +
                            std::to_string(kSchemaVersion) + "; COMMIT;";
    const int rc = Exec(db, sql.c_str());
    if (rc != SQLITE_OK) {
        Attempt failed = Problem(db, rc, "creating it");
        if (!sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK");
        return failed;
    }
    return {};
}

Attempt LoadValues(sqlite3* db, std::map<std::string, Value, std::less<>>* values) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &stmt, nullptr);
    Attempt result;
    while (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        rc = SQLITE_OK;
        std::string key = ColumnText(stmt, 0);
        switch (sqlite3_column_type(stmt, 1)) {
        case SQLITE_INTEGER: {
            const sqlite3_int64 v = sqlite3_column_int64(stmt, 1);
            if (v < INT32_MIN || v > INT32_MAX) result = {Outcome::Invalid, "integer out of range for \"" + key + "\""};
            else values->insert_or_assign(std::move(key), static_cast<int>(v));
            break;
        }
        case SQLITE_FLOAT:
            values->insert_or_assign(std::move(key), static_cast<float>(sqlite3_column_double(stmt, 1)));
            break;
        case SQLITE_TEXT:
            values->insert_or_assign(std::move(key), ColumnText(stmt, 1));
            break;
        default:
            result = {Outcome::Invalid, "value of unknown type for \"" + key + "\""};
        }
        if (result.outcome != Outcome::Ok) break;
    }
    sqlite3_finalize(stmt);
    if (result.outcome != Outcome::Ok) return result;
    if (rc != SQLITE_DONE) return Problem(db, rc, "reading its values");
    return {};
}

bool Exists(const std::string& p) {
    std::error_code ec;
    return stdfs::exists(stdfs::symlink_status(p, ec));
}

// Whether SQLite can commit to file: besides the file itself, the folder must take the journal it
// creates next to the file for every save.
std::string WhyNotWritable(const std::string& file) {
    if (access(file.c_str(), W_OK) != 0) return "the file is read-only";
    const stdfs::path folder = stdfs::path(file).parent_path();
    if (access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) != 0) return "its folder is read-only";
    return {};
}

// The write-ahead log, whose commits cost the frame no wait for the disk (see Syncer), with
// checkpoints left to the syncer. Where the file system cannot give the log its shared memory the
// file keeps the rollback journal, and EXTRA makes each commit (the journal's deletion) synced.
Attempt SetJournalMode(sqlite3* db, bool empty, bool* logged) {
    // A new file has nothing to protect yet: it changes mode without the syncs of a rollback commit
    // (an interrupted start leaves an empty or unreadable file, which the next start replaces).
    if (empty) Exec(db, "PRAGMA synchronous = OFF");
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode = WAL", -1, &stmt, nullptr);
    std::string mode;
    if (rc == SQLITE_OK && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        mode = ColumnText(stmt, 0);
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_OK) return Problem(db, rc, "setting its journal mode");
    *logged = mode == "wal";
    if (!*logged && (rc = Exec(db, "PRAGMA journal_mode = DELETE")) != SQLITE_OK) return Problem(db, rc, "setting its journal mode");
    // This connection syncs nothing (OFF): its commits never wait for the disk anyway (NORMAL would
    // only add a sync of the log's header each time the log starts over), and it never checkpoints.
    // The syncer's checkpoints sync the whole log, header and all, before any of it reaches the main
    // file, which is the order the header's sync exists to keep.
    rc = Exec(db, *logged ? "PRAGMA synchronous = OFF" : "PRAGMA synchronous = EXTRA");
    if (rc != SQLITE_OK) return Problem(db, rc, "setting its sync mode");
    if (*logged) sqlite3_wal_autocheckpoint(db, 0);
    return {};
}

// Opens file into s (db and values) or explains why not. On failure s holds no connection. A store
// that reads well but cannot be written now is opened all the same, with s.readOnly saying why.
// *logged tells whether the file runs the write-ahead log.
Attempt TryOpen(Store& s, const std::string& file, bool* logged) {
    s.values.clear();
    s.readOnly.clear();
    int rc;
    if (Exists(file) && !WhyNotWritable(file).empty()) {
        // Nothing can be written next to it, not even the log's shared memory: read it as it stands
        // (its last clean close left everything in the file itself).
        std::string uri = "file:";
        for (char c : file) {
            if (c == '%' || c == '?' || c == '#') {
                char hex[4];
                std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
                uri += hex;
            } else {
                uri += c;
            }
        }
        uri += "?immutable=1";
        rc = sqlite3_open_v2(uri.c_str(), &s.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    } else {
        rc = sqlite3_open_v2(file.c_str(), &s.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    }
    Attempt a;
    if (rc != SQLITE_OK) {
        a = Problem(s.db, rc, "opening it");
    } else {
        sqlite3_extended_result_codes(s.db, 1);
        // Another copy of the game may hold the file for a moment while it saves.
        sqlite3_busy_timeout(s.db, 2000);
    }
    if (a.outcome == Outcome::Ok) a = CheckIntegrity(s.db);
    // Known only once the first page is read: SQLite opens a file read-only when the file cannot be
    // written, and also when the header asks for a newer writer than this SQLite. A read-only file or
    // folder holds the player's progress all the same: it is read and served, never moved aside.
    if (a.outcome == Outcome::Ok) {
        s.readOnly = WhyNotWritable(file);
        if (s.readOnly.empty() && sqlite3_db_readonly(s.db, "main") == 1)
            a = {Outcome::Invalid, "its header marks it as not writable by this version"};
    }
    bool empty = false;
    if (a.outcome == Outcome::Ok) a = CheckSchema(s.db, &empty);
    // Only a file known to be ours has its journal mode changed: a file moved aside keeps its bytes.
    // A store that cannot be written now keeps the journal it has (changing it would be a write).
    if (a.outcome == Outcome::Ok && s.readOnly.empty()) a = SetJournalMode(s.db, empty, logged);
    if (a.outcome == Outcome::Ok && empty) a = CreateSchema(s.db);
    if (a.outcome == Outcome::Ok) a = LoadValues(s.db, &s.values);
    if (a.outcome == Outcome::Ok) {
        // Prepared once per open: Save binds every key and value as a parameter.
        const std::pair<sqlite3_stmt**, const char*> statements[] = {
            {&s.upsert, "INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
            {&s.erase, "DELETE FROM prefs WHERE key = ?1"},
            {&s.eraseAll, "DELETE FROM prefs"},
        };
        for (const auto& [target, sql] : statements) {
            if (a.outcome != Outcome::Ok) break;
            rc = sqlite3_prepare_v3(s.db, sql, -1, SQLITE_PREPARE_PERSISTENT, target, nullptr);
            if (rc != SQLITE_OK) a = Problem(s.db, rc, "preparing its statements");
        }
    }
    if (a.outcome != Outcome::Ok) {
        s.CloseDb();
        s.values.clear();
        s.readOnly.clear();
    }
    return a;
}


// Moves file (and its journals) to the first free file.corrupt-<n>. Never overwrites anything.
bool MoveAside(const std::string& file, std::string* movedTo, std::string* error) {
    std::string target;
    for (int n = 1;; ++n) {
        target = file + ".corrupt-" + std::to_string(n);
        bool taken = Exists(target);
        for (const char* suffix : kSidecars) taken = taken || Exists(target + suffix);
        if (!taken) break;
    }
    std::error_code ec;
    stdfs::rename(file, target, ec);
    for (const char* suffix : kSidecars)
        if (!ec && Exists(file + suffix)) stdfs::rename(file + suffix, target + suffix, ec);
    if (ec) {
        *error = ec.message();
        return false;
    }
    *movedTo = target;
    return true;
}

bool Step(sqlite3_stmt* stmt) {
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE;
}

bool BindValue(sqlite3_stmt* stmt, int index, const Value& value) {
    if (const int* i = std::get_if<int>(&value)) return sqlite3_bind_int(stmt, index, *i) == SQLITE_OK;
    if (const float* f = std::get_if<float>(&value)) return sqlite3_bind_double(stmt, index, *f) == SQLITE_OK;
    const std::string& text = std::get<std::string>(value);
    return sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC) == SQLITE_OK;
}

bool BindKey(sqlite3_stmt* stmt, const std::string& key) {
    return sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC) == SQLITE_OK;
}

// Saves come at every pause and quit: a store that stays unwritable is reported once.
bool SaveFailed(Store& s, std::string reason) {
    if (reason != s.saveError)
        Log::Error("preferences: cannot save \"", s.path, "\": ", reason,
                   "; the saved progress is untouched and the changes are kept for the next save");
    s.saveError = std::move(reason);
    return false;
}

// Hands the disk syncs of the open store to the syncer. Without one (no log, or no second
// connection or thread to be had) each commit syncs the log itself, on the frame thread, as the
// rollback journal's commits always do: slower, never less safe.
void StartSyncing(Store& s, bool logged) {
    if (!logged) return;
    std::string error;
    if (!s.syncer.Start(s.path, &error)) {
        Log::Info("preferences: saving \"", s.path, "\" with a disk sync in every save (", error, ")");
        Exec(s.db, "PRAGMA synchronous = FULL");
    }
    // The frame hardly waits for the file: a save gives the syncer's checkpoint a few milliseconds
    // to let go of the log, and one that still finds the file held (another copy of the game
    // writing it) fails then and keeps its changes for the next one.
    sqlite3_busy_timeout(s.db, 5);
}

// A failed background sync is said on the frame thread, once for each new reason.
void ReportSyncError(Store& s) {
    std::string error = s.syncer.TakeError();
    if (error.empty() || error == s.syncError) return;
    Log::Error("preferences: cannot save \"", s.path, "\": ", error,
               "; the last saves may not survive a power cut and the next save tries again");
    s.syncError = std::move(error);
}

}  // namespace

// ---- Preferences --------------------------------------------------------------------------------

bool Preferences::Open(const std::string& folder) {
    Close();
    Store& s = TheStore();
    // Every failure below is one line, and after it the in-memory store still works for this run.
    s.warned = true;
    const char* fallback = "; running on defaults, nothing will be saved";
    if (folder.empty()) {
        Log::Error("preferences: no data folder", fallback);
        return false;
    }
    std::error_code ec;
    stdfs::create_directories(folder, ec);
    if (ec) {
        Log::Error("preferences: cannot create folder \"", folder, "\": ", ec.message(), fallback);
        return false;
    }
    const std::string file = (stdfs::path(folder) / kFileName).string();

    bool logged = false;
    Attempt a = TryOpen(s, file, &logged);
    if (a.outcome == Outcome::Invalid) {
        std::string movedTo;
        std::string error;
        if (!MoveAside(file, &movedTo, &error)) {
            Log::Error("preferences: \"", file, "\" is not a valid store (", a.reason, ") and cannot be moved aside: ",
                       error, fallback);
            return false;
        }
        const Attempt fresh = TryOpen(s, file, &logged);
        if (fresh.outcome != Outcome::Ok) {
            Log::Error("preferences: \"", file, "\" is not a valid store (", a.reason, "), moved it to \"", movedTo,
                       "\", but cannot start a new one: ", fresh.reason, fallback);
            return false;
        }
        Log::Error("preferences: \"", file, "\" is not a valid store (", a.reason, "); moved it to \"", movedTo,
                   "\" and starting on defaults");
    } else if (a.outcome == Outcome::Failed) {
        Log::Error("preferences: cannot use \"", file, "\": ", a.reason, fallback);
        return false;
    } else if (!s.readOnly.empty()) {
        Log::Error("preferences: cannot save to \"", file, "\": ", s.readOnly,
                   "; playing on with the progress it holds, but nothing from this run will be saved");
    }
    s.path = file;
    s.warned = false;
    StartSyncing(s, logged);
    return true;
}

void Preferences::Close() {
    Store& s = TheStore();
    s.CloseDb();
    s.path.clear();
    s.values.clear();
    s.dirty.clear();
    s.spare.clear();
    s.clearAll = false;
    s.warned = false;
    s.readOnly.clear();
    s.saveError.clear();
    s.syncError.clear();
}

bool Preferences::isOpen() { return TheStore().db != nullptr; }

const std::string& Preferences::path() { return TheStore().path; }

std::string Preferences::ResolveFolder(const std::string& dataDirOption) {
    if (!dataDirOption.empty()) return dataDirOption;
    if (const char* env = std::getenv("FLAILSTICK_DATA_DIR"); env && *env) return env;
    char* pref = SDL_GetPrefPath("Flailstick", "Flailstick");
    if (!pref) {
        Log::Error("preferences: no per-user data folder (", SDL_GetError(), "); use --data-dir DIR");
        return {};
    }
    std::string folder = pref;
    SDL_free(pref);
    return folder;
}

int Preferences::GetInt(std::string_view key, int defaultValue) { return GetTyped<int>(key, defaultValue); }

float Preferences::GetFloat(std::string_view key, float defaultValue) { return GetTyped<float>(key, defaultValue); }

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) {
    const Store& s = TheStore();
    auto it = s.values.find(key);
    if (it != s.values.end())
        if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
    return std::string(defaultValue);
}

void Preferences::SetInt(std::string_view key, int value) { SetValue(key, value); }

void Preferences::SetFloat(std::string_view key, float value) {
    if (std::isnan(value)) {
        Log::Warning("preferences: \"", key, "\" not set: NaN cannot be saved");
        return;
    }
    SetValue(key, value);
}

void Preferences::SetString(std::string_view key, std::string_view value) { SetValue(key, std::string(value)); }

bool Preferences::HasKey(std::string_view key) { return TheStore().values.count(key) > 0; }

std::vector<std::string> Preferences::Keys() {
    std::vector<std::string> keys;
    for (const auto& [key, value] : TheStore().values) keys.push_back(key);
    return keys;
}

Preferences::Type Preferences::TypeOf(std::string_view key) {
    const Store& s = TheStore();
    auto it = s.values.find(key);
    if (it == s.values.end()) return Type::None;
    if (std::holds_alternative<int>(it->second)) return Type::Int;
    if (std::holds_alternative<float>(it->second)) return Type::Float;
    return Type::String;
}

void Preferences::DeleteKey(std::string_view key) {
    Store& s = TheStore();
    auto it = s.values.find(key);
    if (it == s.values.end()) return;
    s.values.erase(it);
    MarkDirty(key);
}

void Preferences::DeleteAll() {
    Store& s = TheStore();
    s.values.clear();
    s.ClearDirty();
    s.clearAll = true;
    WarnNotSaved();
}

bool Preferences::hasUnsavedChanges() {
    const Store& s = TheStore();
    return s.clearAll || !s.dirty.empty();
}

bool Preferences::Save() {
    Store& s = TheStore();
    if (!s.db) {
        WarnNotSaved();
        return false;
    }
    if (!hasUnsavedChanges()) return true;
    // Said at open; the changes stay pending and the file is not touched.
    if (!s.readOnly.empty()) return false;

    // A file deleted or replaced under the game would still take commits through the handles held
    // open on it, into nowhere.
    int moved = 0;
    if (sqlite3_file_control(s.db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved)
        return SaveFailed(s, "the file was moved or deleted while the game ran");

    int rc = Exec(s.db, "BEGIN IMMEDIATE");
    bool ok = rc == SQLITE_OK;
    if (ok && s.clearAll) ok = Step(s.eraseAll);
    for (auto key = s.dirty.begin(); ok && key != s.dirty.end(); ++key) {
        auto value = s.values.find(*key);
        if (value != s.values.end())
            ok = BindKey(s.upsert, *key) && BindValue(s.upsert, 2, value->second) && Step(s.upsert);
        else
            ok = BindKey(s.erase, *key) && Step(s.erase);
    }
    if (ok) ok = (rc = Exec(s.db, "COMMIT")) == SQLITE_OK;
    if (!ok) {
        // The message belongs to the statement that failed; read it before the rollback replaces it.
        std::string reason = sqlite3_errmsg(s.db);
        const int primary = sqlite3_extended_errcode(s.db) & 0xff;
        if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) reason += " (another copy of the game may be using it)";
        if (!sqlite3_get_autocommit(s.db)) Exec(s.db, "ROLLBACK");
        return SaveFailed(s, std::move(reason));
    }
    s.saveError.clear();
    s.ClearDirty();
    s.clearAll = false;
    if (s.syncer.running()) s.syncer.Committed();
    ReportSyncError(s);
#ifdef __EMSCRIPTEN__
    // In the browser the file lives in memory over IndexedDB: copy what was committed out to it.
    EM_ASM(if (Module.flailstickSyncSaves) Module.flailstickSyncSaves(););
#endif
    return true;
}

void Preferences::Flush() {
    Store& s = TheStore();
    if (!s.db || !s.syncer.running()) return;
    s.syncer.Flush();
    ReportSyncError(s);
}

// ---- PreferencesSystem --------------------------------------------------------------------------

PreferencesSystem::PreferencesSystem(const std::string& folder) { Preferences::Open(folder); }

PreferencesSystem::~PreferencesSystem() { Preferences::Close(); }

void PreferencesSystem::OnApplicationPause(bool paused) {
    if (!paused) return;
    // A phone may end an app in the background without a word: everything goes to the disk now.
    Preferences::Save();
    Preferences::Flush();
}

void PreferencesSystem::OnApplicationQuit() {
    Preferences::Save();
    Preferences::Flush();
}

}  // namespace fs
