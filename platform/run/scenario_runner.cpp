/*
 * Plays a scripted session of the game from a JSON text and prints one JSON line per step. The
 * whole text, steps included, is checked before anything starts, so a malformed one ends with code
 * 2 and no game run. A run then starts a headless session and hands each step to the table entry
 * named by its key; the first failing step ends it with code 1. Steps that take time go through
 * one frame loop, which also waits for the run's own HTTP answers and switches to a replay and
 * back, so the session can be replaced in the middle of a step. The date, the connectivity address
 * and the injected axes are process-wide and are put back when the run ends.
 */
#include "platform/run/scenario_runner.hpp"

#ifndef __EMSCRIPTEN__
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <atomic>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <ostream>
#include <thread>

#include "platform/core/data_file.hpp"
#include "platform/core/device_time.hpp"
#include "platform/core/inspector.hpp"
#include "platform/core/log.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/tags.hpp"
#include "platform/core/text_file.hpp"
#include "platform/net/http_get.hpp"
#include "platform/run/replay.hpp"
#include "platform/run/scenario_io.hpp"
#include "platform/services/presentation.hpp"
#include "platform/store/preferences.hpp"

namespace fs {

namespace {
using nlohmann::json;
namespace stdfs = std::filesystem;

// ---- the file -----------------------------------------------------------------------------------

struct Malformed {
    // The place in the file, such as "steps[2].drag.to"; empty when the document as a whole is at
    // fault, and the message then leaves it out.
    std::string where;
    std::string what;
};

// The parsed file. The defaults are what a run gets when a field is absent. Run keeps a reference
// to it, so it has to outlive the run.
struct Scenario {
    // Copied over the launch options on every run, so a seed given on the command line has no
    // effect here.
    std::uint64_t seed = 1;
    int fps = 60;
    std::optional<std::int64_t> date;
    json prefs = json::object();
    bool bot = false;
    std::string store;  // empty: the command line's
    std::string ads = "off";  // scripted runs see no ads unless they ask for the simulated layer
    std::string scene;  // the first scene, as --scene gives it; empty: build index 0
    int width = 0, height = 0;  // the screen, as --window gives it; 0: the command line's
    std::optional<std::string> remote;  // the remote configuration document the run serves
    int remoteStatus = 200;             // the status it is served with
    // Kept apart from `remote` because "remoteStatus" alone also starts the server, with an empty
    // document. The "remote" step is accepted only when this is set.
    bool servesRemote = false;          // "remote" or "remoteStatus" was given
    std::string replay;                 // a recorded fight the run starts by playing back
    json steps = json::array();
};

// Both ends count, so [0, 1] is a corner of the screen. Callers pass null for a missing field,
// which fails the first test and gets the same message as a wrong one.
bool IsPoint(const json& v) {
    return v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number() && v[0].get<double>() >= 0 &&
           v[0].get<double>() <= 1 && v[1].get<double>() >= 0 && v[1].get<double>() <= 1;
}

// A missing field arrives as null from "drag" and is refused here too, so callers need no separate
// test for presence.
void CheckPath(const json& v, const std::string& where) {
    if (!v.is_string() || v.get<std::string>().empty()) throw Malformed{where, "should be an object path such as \"//btnPause\""};
}

// The JSON type decides the stored type, so a bare 0.5 is refused: 1 is stored as an int, "1" as a
// string, and a float has to be spelled {"float": 1}.
void CheckPrefValue(const json& v, const std::string& where) {
    if (v.is_number_integer() || v.is_string()) return;
    if (v.is_object() && v.size() == 1 && v.contains("float") && v["float"].is_number()) return;
    throw Malformed{where, "should be a whole number, a text or {\"float\": x}"};
}

// The longest a step may run, in frames or seconds: far past any script, and small enough that the frame
// count at the highest frame rate stays an int.
constexpr long long kMaxStepFrames = 100000000;
// A day at the highest accepted rate is 86400 x 1000 = 86400000 frames, below kMaxStepFrames and
// far below the 2147483647 an int holds.
constexpr double kMaxStepSeconds = 86400.0;

// A JSON whole number within lo..hi, read without wrapping (4294967297 is not 1).
bool IsWholeIn(const json& v, long long lo, long long hi) {
    // The parser stores numbers of 0 or more as unsigned. They are compared as unsigned first,
    // because 18446744073709551615 read as a long long would turn into -1. A negative `hi` is
    // ruled out before its cast, which would make it huge.
    if (v.is_number_unsigned()) {
        const std::uint64_t n = v.get<std::uint64_t>();
        return hi >= 0 && n <= static_cast<std::uint64_t>(hi) && static_cast<long long>(n) >= lo;
    }
    // Negative whole numbers get this far. A number written with a fraction is a float to the
    // parser, so 3.0 is refused as well as 3.5.
    if (!v.is_number_integer()) return false;
    const long long n = v.get<long long>();
    return n >= lo && n <= hi;
}

// Whole and fractional numbers both pass, and 0 is allowed: a wait of 0 runs no frame.
bool IsSeconds(const json& v) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    return d >= 0 && d <= kMaxStepSeconds;  // false for NaN too
}

// The unused Scenario gives this the signature of StepKind::check, so that the table can name the
// function directly.
void CheckText(const json& v, const std::string& at, const Scenario&) {
    if (!v.is_string() || v.get<std::string>().empty()) throw Malformed{at, "should be a non-empty text"};
}

// Both values pass. A step such as "restart_app": false is valid and does nothing.
void CheckFlag(const json& v, const std::string& at, const Scenario&) {
    if (!v.is_boolean()) throw Malformed{at, "should be true or false"};
}

// Checks the shape only: the key's prefix decides which type of value may follow. Whether the
// object, field or tag is there can be known only when the step runs. An empty object is refused,
// since it would pass without checking anything.
void CheckExpect(const json& v, const std::string& at, const Scenario&) {
    if (!v.is_object() || v.empty()) throw Malformed{at, "should be an object of checks"};
    for (auto it = v.begin(); it != v.end(); ++it) {
        const std::string& key = it.key();
        const std::string w = at + "." + key;
        if (key == "scene") {
            if (!it->is_string() && !it->is_number_integer()) throw Malformed{w, "should be a scene name or index"};
        } else if (key == "timescale") {
            if (!it->is_number()) throw Malformed{w, "should be a number"};
        } else if (key.rfind("pref:", 0) == 0) {
            // Looser than the starting preferences: a bare decimal is allowed, because the
            // comparison then reads the key as a float. Null expects the key not to be stored at
            // all.
            if (!it->is_number() && !it->is_string() && !(it->is_object() && it->contains("float")) && !it->is_null())
                throw Malformed{w, "should be a number, a text, {\"float\": x} or null"};
        } else if (key.rfind("active:", 0) == 0 || key.rfind("exists:", 0) == 0) {
            if (!it->is_boolean()) throw Malformed{w, "should be true or false"};
        } else if (key.rfind("text:", 0) == 0) {
            if (!it->is_string()) throw Malformed{w, "should be a text"};
        } else if (key.rfind("field:", 0) == 0) {
            // Null is allowed and matches a field that has no value to read at that moment.
            if (it->is_object() || it->is_array()) throw Malformed{w, "should be a number, a text, true, false or null"};
        } else if (key.rfind("count:tag:", 0) == 0) {
            if (!it->is_number_integer()) throw Malformed{w, "should be a whole number"};
        } else {
            throw Malformed{w, "is not a known check (scene, timescale, pref:, active:, exists:, text:, field:, count:tag:)"};
        }
    }
}

// Named ahead of its definition because the step functions take a Run, while Parse, which looks
// steps up, comes before the class.
class Run;

// One kind of step: `check` refuses a malformed value when the file is read (throwing Malformed
// naming `at`), `perform` runs it, adding to the step's output line; false fails the run with
// `failure` as the reason.
struct StepKind {
    const char* name;
    void (*check)(const json& v, const std::string& at, const Scenario& s);
    // Call it only with a value that `check` accepted: it reads the JSON with get<> and does not
    // test the types again. `failure` may stay empty when the function has put its own "failed"
    // entry into the line, as "expect" does.
    bool (*perform)(Run& run, const json& v, json& line, std::string& failure);
};
// The kind of that name, or null.
const StepKind* FindStepKind(const std::string& name);

// Exactly one key per step is what lets Go take step.begin() as the action without looking
// further.
void CheckStep(const json& step, const std::string& where, const Scenario& s) {
    if (!step.is_object() || step.size() != 1) throw Malformed{where, "should be an object with exactly one action"};
    const std::string kind = step.begin().key();
    const StepKind* k = FindStepKind(kind);
    if (!k) throw Malformed{where, "has the unknown action \"" + kind + "\""};
    k->check(step.begin().value(), where + "." + kind, s);
}

// Turns the text into a Scenario or throws Malformed at the first problem. It starts nothing and
// changes no global state, so the check-only entry point can use it too. An unknown field is
// refused, so a misspelt name cannot be passed over silently.
Scenario Parse(const std::string& text) {
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        throw Malformed{"", data::SyntaxError(text, e)};
    } catch (const json::out_of_range& e) {
        // The JSON library reports a number too large for a double, such as 1e999, as out_of_range
        // and not as a parse_error, so it needs a handler of its own.
        throw Malformed{"", data::NumberOverflow(text, e.what())};
    }
    if (!doc.is_object()) throw Malformed{"", "not a JSON object"};
    Scenario s;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& key = it.key();
        const json& v = it.value();
        if (key == "seed") {
            // The parser marks only numbers of 0 or more as unsigned, so this one test refuses -1,
            // 1.5 and "1" alike, while the full 64-bit range stays usable.
            if (!v.is_number_unsigned()) throw Malformed{"seed", "should be a whole number (0 or more)"};
            s.seed = v.get<std::uint64_t>();
        } else if (key == "fps") {
            if (!IsWholeIn(v, 1, 1000)) throw Malformed{"fps", "should be a whole number 1..1000"};
            s.fps = v.get<int>();
        } else if (key == "date") {
            if (!v.is_string()) throw Malformed{"date", "should be a date like \"2027-01-15T10:00:00\""};
            s.date = DeviceTime::ParseIso(v.get<std::string>());
            if (!s.date) throw Malformed{"date", "should be a date like \"2027-01-15T10:00:00\""};
        } else if (key == "prefs") {
            if (!v.is_object()) throw Malformed{"prefs", "should be an object of key: value"};
            for (auto p = v.begin(); p != v.end(); ++p) CheckPrefValue(p.value(), "prefs." + p.key());
            s.prefs = v;
        } else if (key == "bot") {
            if (!v.is_boolean()) throw Malformed{"bot", "should be true or false"};
            s.bot = v.get<bool>();
        } else if (key == "store") {
            // An empty text is refused as well, because an empty `store` means that the file gave
            // none.
            if (!v.is_string() || (v != "off" && v != "simulated")) throw Malformed{"store", "should be \"off\" or \"simulated\""};
            s.store = v.get<std::string>();
        } else if (key == "ads") {
            if (!v.is_string() || (v != "off" && v != "simulated")) throw Malformed{"ads", "should be \"off\" or \"simulated\""};
            s.ads = v.get<std::string>();
        } else if (key == "window") {
            const auto bad = Malformed{"window", "should be a size like \"1280x720\" (160x120 to 16384x16384)"};
            if (!v.is_string()) throw bad;
            const std::string t = v.get<std::string>();
            const size_t x = t.find('x');
            // For "1280x720" the x is at 4, with four digits before it and three after. "x720" and
            // "1280x" lack a side, "1x2x3" has a second x, and a sign or a space is outside the
            // allowed characters. At most five digits a side keeps std::stoi from overflowing:
            // 99999 is the largest it can meet.
            if (x == std::string::npos || x == 0 || x + 1 >= t.size() || t.find_first_not_of("0123456789x") != std::string::npos ||
                t.find('x', x + 1) != std::string::npos || x > 5 || t.size() - x - 1 > 5)
                throw bad;
            s.width = std::stoi(t.substr(0, x));
            s.height = std::stoi(t.substr(x + 1));
            // The range is tested after conversion: 99999x99999 has the right shape and is stopped
            // here. An accepted width is therefore at least 160, and Go can read 0 as "not given".
            if (s.width < 160 || s.height < 120 || s.width > 16384 || s.height > 16384) throw bad;
        } else if (key == "scene") {
            if (!v.is_string() || v.get<std::string>().empty()) throw Malformed{"scene", "should be a scene name"};
            s.scene = v.get<std::string>();
        } else if (key == "remote") {
            if (!v.is_string()) throw Malformed{"remote", "should be a text: the configuration document the run serves"};
            s.remote = v.get<std::string>();
            s.servesRemote = true;
        } else if (key == "remoteStatus") {
            // Statuses below 200 are refused: in HTTP they are interim, and a client goes on
            // waiting for the final one.
            if (!v.is_number_integer() || v.get<long long>() < 200 || v.get<long long>() > 599)
                throw Malformed{"remoteStatus", "should be an HTTP status, a whole number 200..599"};
            s.remoteStatus = v.get<int>();
            s.servesRemote = true;
        } else if (key == "replay") {
            if (!v.is_string() || v.get<std::string>().empty()) throw Malformed{"replay", "should be the path of a replay file"};
            s.replay = v.get<std::string>();
        } else if (key == "steps") {
            if (!v.is_array()) throw Malformed{"steps", "should be a list"};
            s.steps = v;
        } else if (key == "comment" || key == "description") {
            // free text for the reader
        } else {
            throw Malformed{key, "is not a known field (seed, fps, date, prefs, bot, store, ads, scene, window, remote, remoteStatus, replay, steps)"};
        }
    }
    // Steps are checked once the whole file is known (a "remote" step needs the top-level field).
    for (size_t i = 0; i < s.steps.size(); ++i) CheckStep(s.steps[i], "steps[" + std::to_string(i) + "]", s);
    return s;
}

// ---- finding objects ----------------------------------------------------------------------------

// "//A/B": B under the first A anywhere; "A/B": from the root object A. Active objects win; an
// inactive match is returned only when there is no active one (so checks can see it is inactive).
GameObject* Resolve(const std::string& path) {
    // "//Panel/btnPause" gives first = "Panel" and below = "btnPause", searched anywhere.
    // "/Panel/btnPause" loses its slash and means the same as "Panel/btnPause", from a root
    // object.
    bool anywhere = path.rfind("//", 0) == 0;
    std::string rest = anywhere ? path.substr(2) : (path[0] == '/' ? path.substr(1) : path);
    size_t slash = rest.find('/');
    std::string first = rest.substr(0, slash);
    std::string below = slash == std::string::npos ? "" : rest.substr(slash + 1);
    GameObject* active = nullptr;
    GameObject* inactive = nullptr;
    auto consider = [&](GameObject& go) {
        if (go.name() != first) return;
        GameObject* target = &go;
        // With nothing below, the named object is itself the target. Otherwise an object of the
        // right name that lacks the path below it is passed over, so a second "Panel" that does
        // hold "btnPause" can still be found.
        if (!below.empty()) {
            Transform* t = go.transform().Find(below);
            target = t ? &t->gameObject() : nullptr;
        }
        if (!target) return;
        if (target->activeInHierarchy()) {
            if (!active) active = target;
        } else if (!inactive) {
            inactive = target;
        }
    };
    if (anywhere) {
        // An inactive match does not end the search, because an active one may still come; only an
        // active match makes the callback return false.
        GameObject::ForEachObject(true, [&](GameObject& go) {
            consider(go);
            return active == nullptr;
        });
    } else {
        Runtime& rt = Runtime::Current();
        // The active scene comes first, and the first active match is kept, so it wins over a
        // persistent object of the same name.
        for (Scene* scene : {&rt.activeScene(), &rt.persistentScene()})
            for (GameObject* root : scene->roots()) consider(*root);
    }
    return active ? active : inactive;
}

// ---- values -------------------------------------------------------------------------------------

json ToJson(const std::optional<InspectValue>& v) {
    // No value becomes JSON null, which is what a dump shows and what an "expect" of null matches.
    if (!v) return nullptr;
    return std::visit([](const auto& x) -> json { return x; }, *v);
}

// Decides whether a check holds. Two whole numbers have to be equal; if either is a float, a
// tolerance applies, so 1 matches 1.0. Anything else has to be equal in type and value, so the
// number 1 does not match the text "1".
bool Same(const json& expected, const json& actual) {
    if (expected.is_number() && actual.is_number()) {
        if (expected.is_number_integer() && actual.is_number_integer()) return expected.get<long long>() == actual.get<long long>();
        double e = expected.get<double>(), a = actual.get<double>();
        // The tolerance grows with the expected value but never drops below 0.0001: expecting 0.5
        // allows 0.0001 either way, expecting 2000 allows 0.2.
        return std::fabs(e - a) <= 1e-4 * std::max(1.0, std::fabs(e));
    }
    return expected == actual;
}

// The expected value chooses how the key is read, so that both sides of the comparison have the
// same type.
json PrefValue(const std::string& key, const json& expected) {
    // Tested first, because a missing key has to give null and not a default value; a check for
    // null passes by this line.
    if (!Preferences::HasKey(key)) return nullptr;
    if (expected.is_object() || expected.is_number_float()) return Preferences::GetFloat(key);
    if (expected.is_string()) return Preferences::GetString(key);
    if (expected.is_number_integer()) return Preferences::GetInt(key);
    // Reached when the check expects null but the key exists. The value is read by its stored
    // type, so that the failed step's line shows what was there.
    switch (Preferences::TypeOf(key)) {
        case Preferences::Type::Int: return Preferences::GetInt(key);
        case Preferences::Type::Float: return Preferences::GetFloat(key);
        case Preferences::Type::String: return Preferences::GetString(key);
        case Preferences::Type::None: break;
    }
    return nullptr;
}

json DumpPrefs() {
    json out = json::object();
    for (const std::string& key : Preferences::Keys()) {
        switch (Preferences::TypeOf(key)) {
            case Preferences::Type::Int: out[key] = Preferences::GetInt(key); break;
            // Floats take the same form that "prefs" accepts, so dumped values can be put back
            // into a scenario, and a stored float 1 stays distinct from the int 1.
            case Preferences::Type::Float: out[key] = {{"float", Preferences::GetFloat(key)}}; break;
            case Preferences::Type::String: out[key] = Preferences::GetString(key); break;
            case Preferences::Type::None: break;
        }
    }
    return out;
}

// ---- the run's own server -----------------------------------------------------------------------

#ifdef __EMSCRIPTEN__
// A page cannot listen on a port: in the browser a run that would serve its configuration is refused.
class RemoteServer {
public:
    RemoteServer(const std::string&, int) {}
    bool running() const { return false; }
    void Replace(const std::string&) {}
    std::string Url(const char*) const { return {}; }
};
#else
// Serves a run's remote configuration on 127.0.0.1 from a free port while the run lasts: the document
// at /config, and an empty 204 answer for the sign-in's connectivity check; any other address is not
// found. Nothing else is fetched. One connection at a time, one request each (the answer closes it),
// on a thread of its own.
class RemoteServer {
public:
    // Failure is not thrown: the port stays at -1, and the caller has to ask running() before it
    // uses Url().
    RemoteServer(const std::string& document, int status) : document_(document), status_(status) {
        // Close-on-exec keeps the socket from being inherited by a program this process starts.
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listener_ < 0) return;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;  // any free port
        socklen_t size = sizeof address;
        // Port 0 lets the system choose, so the address is read back after the bind to learn which
        // port it gave.
        if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener_, 16) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            close(listener_);
            listener_ = -1;
            return;
        }
        port_ = ntohs(address.sin_port);
        // The socket listens from here on: a request made before the thread is up waits in its queue.
        try {
            thread_ = std::thread([this] { Serve(); });
        } catch (const std::system_error&) {
            // Without a thread nobody would answer, so the port is withdrawn and running() says
            // false. The destructor still closes the socket.
            port_ = -1;
        }
    }
    // The thread uses the listener until it has been joined, so the socket is closed last. An idle
    // server stops within about 20 ms; a client that has connected but sends nothing can hold this
    // up for as long as kRequestWaitMs.
    ~RemoteServer() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (listener_ >= 0) close(listener_);
    }
    RemoteServer(const RemoteServer&) = delete;
    RemoteServer& operator=(const RemoteServer&) = delete;

    bool running() const { return port_ > 0; }
    // What the next fetch gets (a fetch already answered keeps what it got).
    void Replace(const std::string& document) {
        std::lock_guard<std::mutex> lock(mutex_);
        document_ = document;
    }
    std::string Url(const char* path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    // How long a connection may take to send its request, and the longest request head read.
    static constexpr int kRequestWaitMs = 5000;
    // Tested before each read, so the text can pass the limit by at most one buffer: 65536 bytes
    // still allow a last read of 4096.
    static constexpr std::size_t kMaxRequestBytes = 64 * 1024;

    void Serve() {
        while (!stop_) {
            pollfd waiting{listener_, POLLIN, 0};
            // The short timeout is what lets the loop notice stop_. A timeout and an error both
            // lead to another round.
            if (poll(&waiting, 1, 20) <= 0) continue;
            const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0) continue;
            Answer(connection);
            close(connection);
        }
    }

    // Reads the request's head and sends the answer to it.
    void Answer(int connection) {
        std::string request;
        char buffer[4096];
        // The head may arrive in pieces, so the whole text is searched again after each read until
        // the blank line that ends it. A client that closes, stalls or sends too much gets no
        // answer.
        while (request.find("\r\n\r\n") == std::string::npos) {
            pollfd readable{connection, POLLIN, 0};
            if (stop_ || request.size() > kMaxRequestBytes || poll(&readable, 1, kRequestWaitMs) <= 0) return;
            const ssize_t n = recv(connection, buffer, sizeof buffer, 0);
            if (n <= 0) return;
            request.append(buffer, static_cast<std::size_t>(n));
        }
        // "GET /path HTTP/1.1": the path without its query.
        const std::size_t space = request.find(' ');
        // For "GET /config?v=1 HTTP/1.1", space is 3 and end is 11, at the question mark, so the
        // path is the 7 characters from 4: "/config". Without a space the path stays empty and the
        // answer is 404.
        const std::size_t end = space == std::string::npos ? space : request.find_first_of(" ?\r", space + 1);
        const std::string method = request.substr(0, space);
        const std::string path = end == std::string::npos ? std::string() : request.substr(space + 1, end - space - 1);
        int status = 404;
        std::string body;
        if (method == "GET" && path == "/config") {
            // The lock covers only the copy. Sending happens after it is released, so a slow
            // client cannot hold up Replace on the game's thread.
            std::lock_guard<std::mutex> lock(mutex_);
            status = status_;
            body = document_;
        } else if (method == "GET" && path == "/generate_204") {
            status = 204;
        }
        std::string answer = "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) + "\r\nConnection: close\r\n";
        if (status != 204) answer += "Content-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
        answer += "\r\n" + body;
        // A send may take only part of the bytes, so the rest is offered again. MSG_NOSIGNAL turns
        // a client that has gone away into an error return; otherwise SIGPIPE could end the whole
        // process.
        for (std::size_t sent = 0; sent < answer.size();) {
            const ssize_t n = send(connection, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return;
            sent += static_cast<std::size_t>(n);
        }
        // The answer is all there is: reading stops, and the client sees the end of it.
        shutdown(connection, SHUT_WR);
    }

    static const char* Reason(int status) {
        switch (status) {
            case 200: return "OK";
            case 204: return "No Content";
            case 404: return "Not Found";
            default: return status < 400 ? "OK" : status < 500 ? "Client Error" : "Server Error";
        }
    }

    std::mutex mutex_;  // the document is read on the server's thread
    std::string document_;
    int status_;
    int listener_ = -1;
    // Stays -1 until the socket is listening; running() rests on it.
    int port_ = -1;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};
#endif

// ---- running ------------------------------------------------------------------------------------

class Run {
    // The table's functions use Run's private members, so the table lives inside the class. This
    // function is the one way in for the file check, which runs before any Run exists.
    friend const StepKind* FindStepKind(const std::string& name);

public:
    Run(const Scenario& s, const LaunchOptions& options, const ContentHooks& content, std::ostream& out, std::ostream& err)
        : s_(s), options_(options), content_(content), out_(out), err_(err) {}

    // Returns 0 when every step passed or the game quit by itself, 1 when a step failed, and 2
    // when the run could not start.
    int Go() {
        options_.headless = true;
        options_.seed = s_.seed;
        // Either side can switch the bot on; the file cannot switch off one asked for on the
        // command line.
        options_.bot = options_.bot || s_.bot;
        if (!s_.store.empty()) options_.store = s_.store;
        // Unlike the store, this is taken from the file even when the file says nothing, so the
        // command line's choice is not used.
        options_.ads = s_.ads;
        if (!s_.scene.empty()) options_.scene = s_.scene;
        if (s_.width > 0) {
            options_.width = s_.width;
            options_.height = s_.height;
        }
        if (s_.servesRemote) {
            // Started before the session, because its port is part of the address placed in the
            // launch options.
            remote_ = std::make_unique<RemoteServer>(s_.remote.value_or(""), s_.remoteStatus);
            if (!remote_->running()) {
#ifdef __EMSCRIPTEN__
                err_ << "scenario: remote cannot be served in the web build (a page opens no port); run it natively\n";
#else
                err_ << "scenario: remote could not be served: no port on 127.0.0.1 could be opened\n";
#endif
                remote_.reset();
                return 2;
            }
            options_.configUrl = remote_->Url("/config");
            RunFlags::connectivityUrl = remote_->Url("/generate_204");
        }
        // The date may already be overridden and the connectivity address set when a start fails,
        // so this path cleans up as well.
        if (!StartSession(true)) {
            Finish();
            return 2;
        }
        for (size_t i = 0; i < s_.steps.size(); ++i) {
            const json& step = s_.steps[i];
            json line = json::object();
            std::string failure;
            // The line opens with the step as written; `perform` then adds its results beside it.
            line[step.begin().key()] = step.begin().value();
            if (!FindStepKind(step.begin().key())->perform(*this, step.begin().value(), line, failure)) {
                line["ok"] = false;
                // "expect" has already named the check that failed, and that entry is kept.
                if (!line.contains("failed")) line["failed"] = failure;
                Print(i, line);
                Finish();
                return 1;
            }
            Print(i, line);
            // A game that quits ends the run as a success: the steps left over are not run, and a
            // second line with the same step number says why.
            if (session_->quitRequested()) {
                Print(i, {{"note", "the game quit"}});
                break;
            }
        }
        Finish();
        return 0;
    }

private:
    // `first` marks the scenario's own start, which sets the date and preferences and may begin
    // with a replay. Later starts leave the stored preferences alone, so the game finds what it
    // saved itself, and bring back only the date.
    bool StartSession(bool first, bool afterReplay = false) {
        std::string error;
        int code = 0;
        // Any override is dropped here and set again in setUp. For a later start, KeepDate
        // therefore has to run before this function.
        DeviceTime::ClearOverride();
        // The date and the starting preferences are in place before the game reads anything.
        auto setUp = [&] {
            if (first) {
                // Without a date the run still sees a fixed one, so that its output never depends on the day.
                DeviceTime::Override(s_.date ? *s_.date : *DeviceTime::ParseIso("2027-01-01T12:00:00"));
                for (auto it = s_.prefs.begin(); it != s_.prefs.end(); ++it) {
                    const json& v = it.value();
                    if (v.is_object()) Preferences::SetFloat(it.key(), v["float"].get<float>());
                    else if (v.is_string()) Preferences::SetString(it.key(), v.get<std::string>());
                    else Preferences::SetInt(it.key(), v.get<int>());
                }
                if (!s_.prefs.empty()) Preferences::Save();
            } else if (carriedDate_) {
                DeviceTime::Override(*carriedDate_);
            }
            if (afterReplay && content_.afterReplay) content_.afterReplay();
        };
        // The file's replay is used for the first start only; after a restart the game opens
        // normally.
        session_ = GameSession::Start(first && !s_.replay.empty() ? ReplayOptions(options_, s_.replay) : options_, content_, error, code,
                                      setUp);
        if (!session_) {
            err_ << "scenario: " << error << "\n";
            return false;
        }
        session_->SetFps(s_.fps);
        // Loads the first scene now, so that the first step already finds its objects.
        session_->runtime().ApplyPendingSceneLoad();
        return true;
    }

    // Ends whatever is still there, and works with no session or server. The session quits before
    // the server goes, since it may still be using it. The rest is process-wide and would
    // otherwise carry over into the next run.
    void Finish() {
        if (session_) session_->Quit();
        session_.reset();
        remote_.reset();
        RunFlags::connectivityUrl.clear();
        DeviceTime::ClearOverride();
        scenario_io::ClearAxes();
    }

    // The step number first, then the step's fields in a fixed (sorted) order.
    void Print(size_t step, const json& line) {
        // {"frames":2} becomes {"step":0,"frames":2}: the opening brace is dropped and the number
        // put in front. An empty line is the two characters {} and needs only a closing brace.
        // Each line is flushed, so the output so far survives a crash in a later step.
        std::string body = line.dump();
        out_ << "{\"step\":" << step << (body.size() > 2 ? "," + body.substr(1) : std::string("}")) << "\n" << std::flush;
    }

    // Game time passes for the steps here. It stops early when the game quits. session_ is read
    // afresh on every round because following a replay can replace it, and the frames still to
    // come then run in the new session.
    void Frames(int n) {
        for (int i = 0; i < n && !session_->quitRequested(); ++i) {
            // The run's own server answers before the next frame, however busy the machine is, so a
            // request made on one frame always has its answer on the next: the run stays reproducible.
            if (remote_)
                if (HttpClient* client = HttpSystem::Current()) client->Settle(10000);
            session_->Frame();
            FollowReplays();
        }
    }

    // The end screen's replay button: the game steps aside for the playback, and comes back at the
    // level list when the playback has shown its last frame.
    void FollowReplays() {
        if (!session_->playingBack()) {
            const std::string watch = session_->TakeWatchRequest();
            if (watch.empty()) return;
            // Noted before the session ends, because the start that follows the playback clears
            // the override and needs the value to put back.
            KeepDate();
            session_->Quit();
            session_.reset();
            std::string error;
            int code = 0;
            session_ = GameSession::Start(ReplayOptions(options_, watch), content_, error, code);
            if (session_) {
                watching_ = true;
                session_->runtime().ApplyPendingSceneLoad();
                return;
            }
            // A replay that cannot be started does not fail the run: the reason is written out and
            // the game comes back as it would after a playback.
            err_ << "scenario: " << error << "\n";
            StartSession(false, true);
            return;
        }
        ReplaySystem* replay = session_->runtime().GetSystem<ReplaySystem>();
        // Only a playback asked for from inside the game is left when it finishes. One begun by
        // the file's "replay" field stays, so that later steps can check its end.
        if (!watching_ || !replay || !replay->finished()) return;
        watching_ = false;
        session_->Quit();
        session_.reset();
        // The scene named by the file was for the first start; kept, it would send the game back
        // there.
        options_.scene.clear();
        StartSession(false, true);
    }

    // An earlier note is cleared first. With no override in force nothing is kept, and the next
    // session then gets no override either.
    void KeepDate() {
        carriedDate_.reset();
        if (DeviceTime::overridden()) carriedDate_ = DeviceTime::NowSeconds();
    }

    // Every kind of step, with the check of its value next to what it does.
    static const StepKind* Kind(const std::string& name) {
        // The functions capture nothing, which is what lets them be stored as plain function
        // pointers; the run they act on is passed in. A new kind of step needs only an entry here,
        // since both the file check and Go look it up by name.
        static const StepKind kKinds[] = {
            {"load",
             [](const json& v, const std::string& at, const Scenario&) {
                 if (!(v.is_string() && !v.get<std::string>().empty()) && !IsWholeIn(v, 0, INT_MAX))
                     throw Malformed{at, "should be a scene name or a build index"};
             },
             [](Run& run, const json& v, json& line, std::string& failure) {
                 // A scene loaded by name is entered as from the command line (a level gets its selection).
                 if (v.is_string() && SceneManager::GetBuildIndexByName(v.get<std::string>()) >= 0 && run.content_.beforeStartScene)
                     run.content_.beforeStartScene(v.get<std::string>());
                 // An index skips the hook above, which takes a scene name.
                 bool ok = v.is_string() ? SceneManager::LoadScene(v.get<std::string>()) : SceneManager::LoadScene(v.get<int>());
                 if (!ok) {
                     failure = "there is no such scene";
                     return false;
                 }
                 // LoadScene only asks for the change. Applying it here lets the line name the new
                 // scene, and the next step finds its objects without a frame in between.
                 run.session_->runtime().ApplyPendingSceneLoad();
                 line["scene"] = SceneManager::GetActiveScene().name();
                 return true;
             }},
            {"wait",
             [](const json& v, const std::string& at, const Scenario&) {
                 if (!IsSeconds(v)) throw Malformed{at, "should be seconds within 0..86400"};
             },
             [](Run& run, const json& v, json& line, std::string&) {
                 double seconds = v.get<double>();
                 // Rounds up to whole frames: 0.02 s at 60 fps is 1.2, so 2 frames. The small
                 // subtraction absorbs floating-point excess: 0.07 x 100 comes out as
                 // 7.000000000000001 and has to give 7, not 8. Any wait above zero runs at least
                 // one frame.
                 int n = seconds <= 0 ? 0 : std::max(1, static_cast<int>(std::ceil(seconds * run.s_.fps - 1e-6)));
                 run.Frames(n);
                 line["frames"] = n;
                 return true;
             }},
            {"frames",
             [](const json& v, const std::string& at, const Scenario&) {
                 if (!IsWholeIn(v, 0, kMaxStepFrames)) throw Malformed{at, "should be a whole number of frames within 0..100000000"};
             },
             [](Run& run, const json& v, json&, std::string&) {
                 run.Frames(v.get<int>());
                 return true;
             }},
            {"click", [](const json& v, const std::string& at, const Scenario&) { CheckPath(v, at); },
             [](Run& run, const json& v, json&, std::string& failure) { return run.Click(v.get<std::string>(), failure); }},
            {"drag",
             [](const json& v, const std::string& at, const Scenario&) {
                 if (!v.is_object()) throw Malformed{at, "should be {\"path\", \"to\", \"seconds\"}"};
                 // A missing field is read as null, so the usual check refuses it and names it.
                 CheckPath(v.value("path", json()), at + ".path");
                 if (!IsPoint(v.value("to", json()))) throw Malformed{at + ".to", "should be [x, y] with each in 0..1"};
                 if (v.contains("seconds") && !IsSeconds(v["seconds"]))
                     throw Malformed{at + ".seconds", "should be seconds within 0..86400"};
             },
             [](Run& run, const json& v, json&, std::string& failure) { return run.Drag(v, failure); }},
            {"touch",
             [](const json& v, const std::string& at, const Scenario&) {
                 if (!v.is_object()) throw Malformed{at, "should be {\"id\", \"at\"}"};
                 // Numbers start at 1 because pointer 0 is the mouse, which "click" and "drag"
                 // use.
                 if (!v.contains("id") || !IsWholeIn(v["id"], 1, INT_MAX))
                     throw Malformed{at + ".id", "should be a touch number, 1 or more"};
                 if (!IsPoint(v.value("at", json()))) throw Malformed{at + ".at", "should be [x, y] with each in 0..1"};
             },
             [](Run& run, const json& v, json&, std::string&) {
                 int id = v["id"].get<int>();
                 Vector2 at{v["at"][0].get<float>(), v["at"][1].get<float>()};
                 // The first step with a number presses and later ones move, so a script needs one
                 // kind of step for both. No frame is run here, so several touches can be placed
                 // before the game sees them.
                 if (scenario_io::IsPointerDown(id)) scenario_io::PointerMove(id, at);
                 else scenario_io::PointerDown(id, at);
                 // The last point is kept because a release has no point of its own and lifts the
                 // touch where it was.
                 run.touches_[id] = at;
                 return true;
             }},
            {"release",
             [](const json& v, const std::string& at, const Scenario&) {
                 if (!IsWholeIn(v, 1, INT_MAX)) throw Malformed{at, "should be a touch number, 1 or more"};
             },
             [](Run& run, const json& v, json&, std::string& failure) {
                 int id = v.get<int>();
                 auto it = run.touches_.find(id);
                 // Fails for a number never pressed, already released, or forgotten by a restart.
                 if (it == run.touches_.end()) {
                     failure = "touch " + std::to_string(id) + " is not down";
                     return false;
                 }
                 scenario_io::PointerUp(id, it->second);
                 run.touches_.erase(it);
                 return true;
             }},
            {"axis",
             [](const json& v, const std::string& at, const Scenario&) {
                 if (!v.is_object() || v.empty()) throw Malformed{at, "should be {\"AxisName\": value, ...}"};
                 for (auto it = v.begin(); it != v.end(); ++it)
                     if (!it->is_number() || std::fabs(it->get<double>()) > 1.0) throw Malformed{at + "." + it.key(), "should be a number in -1..1"};
             },
             [](Run&, const json& v, json&, std::string&) {
                 // No frame is run. The overrides are cleared at a restart and at the end of the
                 // run, so a script that wants an axis back at rest sets it to 0.
                 for (auto it = v.begin(); it != v.end(); ++it) scenario_io::SetAxis(it.key(), it->get<float>());
                 return true;
             }},
            {"key", CheckText,
             [](Run& run, const json& v, json& line, std::string& failure) {
                 // Press and release get a frame each, so that the game can see the key both held
                 // and let go. An unknown name shows up here and not in the file check, so it ends
                 // the run with code 1.
                 if (!scenario_io::Key(v.get<std::string>(), true)) {
                     failure = "the input layer knows no key named \"" + v.get<std::string>() + "\"";
                     return false;
                 }
                 run.Frames(1);
                 scenario_io::Key(v.get<std::string>(), false);
                 run.Frames(1);
                 line["frames"] = 2;
                 return true;
             }},
            {"pad", CheckText,
             [](Run& run, const json& v, json& line, std::string& failure) {
                 // Works like "key": one frame held, one frame after the release.
                 if (!scenario_io::PadButton(v.get<std::string>(), true)) {
                     failure = "SDL knows no gamepad button named \"" + v.get<std::string>() + "\"";
                     return false;
                 }
                 run.Frames(1);
                 scenario_io::PadButton(v.get<std::string>(), false);
                 run.Frames(1);
                 line["frames"] = 2;
                 return true;
             }},
            {"window_event",
             [](const json& v, const std::string& at, const Scenario&) {
                 WindowChange change{};
                 // The translated value is thrown away here; the call only tells whether the name
                 // is known.
                 if (!v.is_string() || !AppLifecycle::ChangeNamed(v.get<std::string>(), change))
                     throw Malformed{at, "should be one of focus_lost, focus_gained, minimized, restored, background, foreground"};
             },
             [](Run& run, const json& v, json& line, std::string&) {
                 WindowChange change{};
                 AppLifecycle::ChangeNamed(v.get<std::string>(), change);
                 if (AppLifecycle* life = run.session_->runtime().GetSystem<AppLifecycle>()) life->Apply(change);
                 run.Frames(1);
                 line["frames"] = 1;
                 return true;
             }},
            {"call",
             [](const json& v, const std::string& at, const Scenario& s) {
                 CheckText(v, at, s);
                 if (v.get<std::string>().find('.') == std::string::npos) throw Malformed{at, "should be Class.handler"};
             },
             [](Run&, const json& v, json&, std::string& failure) {
                 // The handler runs at once and no frame follows, so an effect that needs the game
                 // loop calls for a "frames" or "wait" step before it is checked.
                 switch (Inspector::Invoke(v.get<std::string>())) {
                     case Inspector::CallResult::Done: return true;
                     case Inspector::CallResult::Unknown: failure = "no handler is registered under this name"; return false;
                     case Inspector::CallResult::OwnerAbsent: failure = "its owner does not exist now"; return false;
                 }
                 return true;
             }},
            {"date",
             [](const json& v, const std::string& at, const Scenario&) {
                 if (!v.is_string() || !DeviceTime::ParseIso(v.get<std::string>())) throw Malformed{at, "should be a date like \"2027-01-15T10:00:00\""};
             },
             [](Run&, const json& v, json&, std::string&) {
                 // Takes effect without a frame. It lasts through restarts, because KeepDate hands
                 // it to the next session.
                 DeviceTime::Override(*DeviceTime::ParseIso(v.get<std::string>()));
                 return true;
             }},
            {"restart_app", CheckFlag,
             [](Run& run, const json& v, json& line, std::string& failure) {
                 if (!v.get<bool>()) return true;
                 run.KeepDate();
                 // A restart may come during a playback. The new session is an ordinary one, and a
                 // flag left set would say that a replay is still being watched.
                 run.watching_ = false;
                 // The touches belonged to the session that ends, so a later "release" has to fail
                 // unless the touch is pressed again.
                 run.touches_.clear();
                 scenario_io::ClearAxes();
                 run.session_->Quit();
                 run.session_.reset();
                 run.options_.scene.clear();  // an app started again opens at its first scene
                 if (!run.StartSession(false)) {
                     failure = "the game did not start again";
                     return false;
                 }
                 line["scene"] = SceneManager::GetActiveScene().name();
                 return true;
             }},
            {"expect", CheckExpect, [](Run& run, const json& v, json& line, std::string& failure) { return run.Expect(v, line, failure); }},
            {"dump",
             [](const json& v, const std::string& at, const Scenario&) {
                 if (!v.is_array()) throw Malformed{at, "should be a list of \"prefs\", \"fields\", \"scene\""};
                 for (size_t i = 0; i < v.size(); ++i)
                     if (!v[i].is_string() || (v[i] != "prefs" && v[i] != "fields" && v[i] != "scene"))
                         throw Malformed{at + "[" + std::to_string(i) + "]", "should be \"prefs\", \"fields\" or \"scene\""};
             },
             [](Run&, const json& v, json& line, std::string&) {
                 json d = json::object();
                 for (const auto& what : v) {
                     if (what == "prefs") d["prefs"] = DumpPrefs();
                     if (what == "scene") d["scene"] = {{"name", SceneManager::GetActiveScene().name()}, {"index", SceneManager::GetActiveScene().buildIndex()}};
                     if (what == "fields") {
                         json f = json::object();
                         // Every registered field is listed, with null for one that has no value
                         // now.
                         for (const std::string& field : Inspector::FieldNames()) f[field] = ToJson(Inspector::Read(field));
                         d["fields"] = f;
                     }
                 }
                 line["values"] = d;
                 return true;
             }},
            {"screenshot", CheckText,
             [](Run&, const json& v, json&, std::string& failure) {
                 std::string error;
                 if (!scenario_io::Screenshot(v.get<std::string>(), error)) {
                     failure = error;
                     return false;
                 }
                 return true;
             }},
            {"bot", CheckFlag,
             [](Run& run, const json& v, json&, std::string&) {
                 run.session_->SetBot(v.get<bool>());
                 return true;
             }},
            {"remote",
             [](const json& v, const std::string& at, const Scenario& s) {
                 if (!v.is_string()) throw Malformed{at, "should be a text: the configuration document served from now on"};
                 if (!s.servesRemote) throw Malformed{at, "needs a top-level \"remote\" (the run serves no configuration to replace)"};
             },
             [](Run& run, const json& v, json&, std::string&) {
                 // The server exists here: the check refuses this step unless the file serves a
                 // configuration, and Go ends the run if the server could not start.
                 run.remote_->Replace(v.get<std::string>());
                 return true;
             }},
        };
        for (const StepKind& k : kKinds)
            if (name == k.name) return &k;
        return nullptr;
    }

    // Finds an object and makes sure that a press at its centre would really reach it, so a script
    // cannot click what a player could not. `out` and `point` are to be used only when this
    // returns true; otherwise `failure` gives the first obstacle.
    bool Target(const std::string& path, GameObject*& out, Vector2& point, std::string& failure) {
        out = Resolve(path);
        if (!out) {
            failure = "no object at " + path;
            return false;
        }
        if (!out->activeInHierarchy()) {
            failure = path + " is inactive";
            return false;
        }
        // No value means there is no button or slider on the object or above it. That is let
        // through, since other objects can take a press too.
        if (auto interactable = scenario_io::Interactable(*out); interactable && !*interactable) {
            failure = path + " is not interactable";
            return false;
        }
        auto p = scenario_io::ScreenPointOf(*out);
        // There may be no point at all, for instance for a world object when there is no main
        // camera.
        if (!p || p->x < 0 || p->x > 1 || p->y < 0 || p->y > 1) {
            failure = path + " is not on the screen";
            return false;
        }
        point = *p;
        GameObject* hit = scenario_io::HitTest(point);
        // The hit may be the object itself, something inside it (a button's label), or something
        // around it (the button, when the path names the label). Anything else, such as a popup in
        // front, counts as covering it.
        bool reaches = hit && (hit == out || hit->transform().IsChildOf(out->transform()) || out->transform().IsChildOf(hit->transform()));
        if (!reaches) {
            failure = path + " is covered by " + (hit ? "\"" + hit->name() + "\"" : std::string("nothing that takes the pointer"));
            return false;
        }
        return true;
    }

    bool Click(const std::string& path, std::string& failure) {
        GameObject* target;
        Vector2 point;
        if (!Target(path, target, point, failure)) return false;
        // Press and release fall on separate frames at the same point, even if the object moves in
        // between.
        scenario_io::PointerDown(0, point);
        Frames(1);
        scenario_io::PointerUp(0, point);
        Frames(1);
        return true;
    }

    bool Drag(const json& v, std::string& failure) {
        GameObject* target;
        Vector2 from;
        if (!Target(v["path"].get<std::string>(), target, from, failure)) return false;
        Vector2 to{v["to"][0].get<float>(), v["to"][1].get<float>()};
        double seconds = v.value("seconds", 0.2);
        // 0.2 s at 60 fps gives 12 moves; with the press and the release the drag takes 14 frames.
        // Even 0 seconds gives two moves, so the pointer is seen on its way and not just at its
        // ends.
        int steps = std::max(2, static_cast<int>(std::lround(seconds * s_.fps)));
        scenario_io::PointerDown(0, from);
        Frames(1);
        for (int k = 1; k <= steps; ++k) {
            // Runs from 1/steps to 1, so the last move is already at the target before the pointer
            // lifts there.
            float t = static_cast<float>(k) / static_cast<float>(steps);
            scenario_io::PointerMove(0, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
            Frames(1);
        }
        scenario_io::PointerUp(0, to);
        Frames(1);
        return true;
    }

    // Runs the checks in key order, which is how the JSON object keeps them, and stops at the
    // first mismatch, writing the expected and actual values into the line. No frame passes
    // between checks, so all of them see the same moment.
    bool Expect(const json& checks, json& line, std::string& failure) {
        for (auto it = checks.begin(); it != checks.end(); ++it) {
            const std::string& key = it.key();
            const json& expected = it.value();
            json actual;
            if (key == "scene") {
                const Scene& scene = SceneManager::GetActiveScene();
                // The type of the expected value chooses between name and build index.
                actual = expected.is_string() ? json(scene.name()) : json(scene.buildIndex());
            } else if (key == "timescale") {
                actual = Time::timeScale;
            } else if (key.rfind("pref:", 0) == 0) {
                actual = PrefValue(key.substr(5), expected);
                // Wrapped like the expected value, so that both print in the same form. A missing
                // key stays null and so does not match.
                if (expected.is_object() && actual.is_number()) actual = {{"float", actual}};
            } else if (key.rfind("active:", 0) == 0) {
                GameObject* go = Resolve(key.substr(7));
                // A missing object counts as not active, so "active:X": false also passes when X
                // is not there; "exists:" tells the two apart.
                actual = go && go->activeInHierarchy();
            } else if (key.rfind("exists:", 0) == 0) {
                // An inactive object exists too, since Resolve falls back to one.
                actual = Resolve(key.substr(7)) != nullptr;
            } else if (key.rfind("text:", 0) == 0) {
                GameObject* go = Resolve(key.substr(5));
                auto text = go ? scenario_io::TextOf(*go) : std::nullopt;
                // A missing object and one without text both give null, which cannot equal the
                // text that the check requires.
                actual = text ? json(*text) : json(nullptr);
            } else if (key.rfind("field:", 0) == 0) {
                std::string name = key.substr(6);
                // Without this test a misspelt name would read as null and pass a check that
                // expects null.
                if (!Inspector::HasField(name)) {
                    line["failed"] = key;
                    failure = "no field is registered under this name";
                    line["expected"] = expected;
                    line["actual"] = nullptr;
                    return false;
                }
                actual = ToJson(Inspector::Read(name));
            } else if (key.rfind("count:tag:", 0) == 0) {
                std::string tag = key.substr(10);
                // A tag that does not exist counts as 0 without being searched for.
                actual = Tags::Exists(tag) ? static_cast<int>(GameObject::FindGameObjectsWithTag(tag).size()) : 0;
            }
            // Both sides are objects only in the {"float": x} form. The numbers are taken out so
            // that the tolerance applies; comparing the objects would demand exact equality.
            bool same = expected.is_object() && actual.is_object() ? Same(expected["float"], actual["float"]) : Same(expected, actual);
            if (!same) {
                line["failed"] = key;
                line["expected"] = expected;
                line["actual"] = actual;
                return false;
            }
        }
        line["ok"] = true;
        return true;
    }

    // The scenario, the hooks and both streams are held by reference and have to outlive the run.
    const Scenario& s_;
    // A copy, because the run changes it: Go fills in the file's settings, and a restart or a
    // watched replay clears the scene.
    LaunchOptions options_;
    const ContentHooks& content_;
    std::ostream& out_;
    std::ostream& err_;
    std::unique_ptr<GameSession> session_;
    std::unique_ptr<RemoteServer> remote_;
    std::optional<std::int64_t> carriedDate_;
    // Touches now down, by number, each with its last point.
    std::map<int, Vector2> touches_;
    // True while a playback asked for from inside the game is on.
    bool watching_ = false;
};

// Defined after the class because it needs Run complete.
const StepKind* FindStepKind(const std::string& name) { return Run::Kind(name); }

// A fresh data folder for a run that was not given one; removed afterwards.
struct TempFolder {
    // Empty when the folder could not be made; the caller has to test it.
    std::string path;
    TempFolder() {
        // Held in a string of its own because mkdtemp writes the chosen name over the six X's.
        std::string pattern = (stdfs::temp_directory_path() / "flailstick-scenario-XXXXXX").string();
        if (char* made = mkdtemp(pattern.data())) path = made;
    }
    ~TempFolder() {
        // With an error code given, remove_all reports a failure there and does not throw out of
        // the destructor.
        std::error_code ec;
        if (!path.empty()) stdfs::remove_all(path, ec);
    }
};
}  // namespace

namespace {
// Turns Malformed into a line on `err`, such as "demo.json: steps[2].wait: should be seconds
// within 0..86400". On failure `s` is left as it was, and the caller must not run it.
bool ParseOrSay(const std::string& text, const std::string& name, Scenario& s, std::ostream& err) {
    try {
        s = Parse(text);
    } catch (const Malformed& m) {
        // As a data file's refusal: "FILE: <step or field>: <what is wrong>". A field's name comes from
        // the file and may hold line breaks: the refusal stays one line.
        err << OneLine(name + ": " + (m.where.empty() ? "" : m.where + ": ") + m.what) << "\n";
        return false;
    }
    return true;
}
}  // namespace

// Checks a text without starting the game: 0 when it is well formed, 2 when not. Object paths,
// scene names and key names are not looked up, so a text that passes can still fail when run.
int CheckScenarioText(const std::string& text, const std::string& name, std::ostream& err) {
    Scenario s;
    return ParseOrSay(text, name, s, err) ? 0 : 2;
}

int RunScenarioText(const std::string& text, const std::string& name, const LaunchOptions& options,
                    const ContentHooks& content, std::ostream& out, std::ostream& err) {
    Scenario s;
    if (!ParseOrSay(text, name, s, err)) return 2;
    // Declared before the run, so it is destroyed after it and the folder is removed only once the
    // session is gone. A data folder given by the caller is not removed.
    TempFolder temp;
    LaunchOptions o = options;
    if (o.dataDir.empty()) {
        if (temp.path.empty()) {
            err << name << ": no temporary data folder could be made\n";
            return 2;
        }
        o.dataDir = temp.path;
    }
    Run run(s, o, content, out, err);
    return run.Go();
}

int RunScenarioFile(const std::string& path, const LaunchOptions& options, const ContentHooks& content, std::ostream& out,
                    std::ostream& err) {
    std::string text, error;
    if (!ReadTextFile(path, text, error)) {
        err << error << "\n";
        return 2;
    }
    // Messages name the file without its directories. A file that cannot be read gives 2, as a
    // malformed one does.
    return RunScenarioText(text, stdfs::path(path).filename().string(), options, content, out, err);
}

}  // namespace fs
