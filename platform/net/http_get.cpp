/*
 * Fetches http and https addresses without holding up the caller and hands each answer to a
 * callback. In the libcurl client, Get adds a transfer to one shared multi handle, Collect moves
 * the transfers on and puts finished answers into ready_, and Poll runs the callbacks. A request
 * refused at once goes through ready_ too, so the client reports success and failure the same way.
 * Nothing progresses unless Poll or Settle is called. HttpGet reaches the running system's client,
 * and HttpRequest wraps that in a result its holder can look at later.
 */
#include "platform/net/http_get.hpp"

#ifndef __EMSCRIPTEN__
#include <curl/curl.h>
#endif

#include <algorithm>
#include <cctype>
#include <chrono>
#include <mutex>

#include "platform/core/log.hpp"
#ifdef FLAILSTICK_CURL_LIBRARY
#include "platform/core/late_library.hpp"
#endif

namespace fs {

namespace {
bool StartsWithNoCase(const std::string& s, const char* prefix) {
    std::size_t i = 0;
    for (; prefix[i]; ++i)
        if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}
}  // namespace

bool IsHttpUrl(const std::string& url) {
    std::size_t host = 0;
    if (StartsWithNoCase(url, "http://")) host = 7;
    else if (StartsWithNoCase(url, "https://")) host = 8;
    else return false;
    if (url.size() <= host || url[host] == '/') return false;
    // Control characters and spaces never belong in an address; refusing them keeps odd input out of
    // the request line and the log.
    return std::none_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f; });
}

// The browser build's client goes through the page's fetch (http_client_web.cpp).
#ifndef __EMSCRIPTEN__
namespace {
// libcurl's functions the client calls, by their names without the `curl_` in front.
#define FS_CURL_FUNCTIONS(X)                                                                                          \
    X(global_init) X(easy_init) X(easy_cleanup) X(easy_setopt) X(easy_getinfo) X(easy_strerror) X(multi_init)          \
    X(multi_cleanup) X(multi_add_handle) X(multi_remove_handle) X(multi_perform) X(multi_info_read) X(multi_poll)

struct Curl {
// decltype only names the function's type, so declaring the pointer does not by itself require
// linking libcurl.
#define FS_CURL_POINTER(name) decltype(&::curl_##name) name = nullptr;
    FS_CURL_FUNCTIONS(FS_CURL_POINTER)
#undef FS_CURL_POINTER
};

// libcurl, started, or null with the reason in `error` when it cannot be had. Where it is a library
// of its own (FLAILSTICK_CURL_LIBRARY names it) it is opened by the first request: a run that sends
// none never loads it, nor the TLS, name and directory libraries it pulls in.
const Curl* TheCurl(std::string* error) {
    static std::string why;
    // Runs once per process, so a failed start is not tried again: later requests get null and the
    // same reason from `why`.
    static const Curl* const started = [] {
        static Curl c;
#ifdef FLAILSTICK_CURL_LIBRARY
        static LateLibrary library(FLAILSTICK_CURL_LIBRARY);
        bool all = library.Open(&why);
// The && stops binding at the first failure, so no later call can replace the reason in `why`.
#define FS_CURL_BIND(name) all = all && library.Bind(c.name, "curl_" #name, &why);
        FS_CURL_FUNCTIONS(FS_CURL_BIND)
#undef FS_CURL_BIND
        if (!all) return static_cast<const Curl*>(nullptr);
#else
#define FS_CURL_LINK(name) c.name = &::curl_##name;
        FS_CURL_FUNCTIONS(FS_CURL_LINK)
#undef FS_CURL_LINK
#endif
        c.global_init(CURL_GLOBAL_DEFAULT);
        return static_cast<const Curl*>(&c);
    }();
    if (!started && error) *error = why;
    return started;
}

// libcurl, once a request has been sent.
const Curl& Api() { return *TheCurl(nullptr); }
}  // namespace

// One request in flight. libcurl holds its address for the body, the error text and the private
// pointer, so it lives behind a unique_ptr and stays put when the vector grows. A null `easy`
// marks it as finished.
struct HttpClient::Transfer {
    CURL* easy = nullptr;
    std::string url;
    std::string body;
    std::size_t maxBody = 0;
    bool tooBig = false;
    HttpCallback done;
    char errorText[CURL_ERROR_SIZE] = {};
};

namespace {
std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<HttpClient::Transfer*>(user);
    const std::size_t n = size * count;
    // With a cap of 1000 and 900 bytes held, a chunk of 100 is taken and one of 101 aborts.
    if (t->body.size() + n > t->maxBody) {
        t->tooBig = true;
        return 0;  // aborts the transfer
    }
    t->body.append(data, n);
    return n;
}
}  // namespace

// libcurl is started by the first request, so that a run that sends none never loads it.
HttpClient::HttpClient() = default;

// Easy handles must leave the multi handle before it is cleaned up, hence CancelAll first.
HttpClient::~HttpClient() {
    CancelAll();
    if (multi_) Api().multi_cleanup(static_cast<CURLM*>(multi_));
}

// `refused.error` doubles as the go-ahead: each step runs only while it is empty. TheCurl must
// succeed before the first Api() call, which dereferences its result.
void HttpClient::Get(const std::string& url, const HttpOptions& options, HttpCallback done) {
    HttpResult refused;
    if (!IsHttpUrl(url)) refused.error = "not an http or https address";
    std::string why;
    if (refused.error.empty() && !TheCurl(&why)) refused.error = "the HTTP layer could not start (" + why + ")";
    if (refused.error.empty() && !multi_) multi_ = Api().multi_init();
    CURL* easy = refused.error.empty() ? Api().easy_init() : nullptr;
    if (refused.error.empty() && (!easy || !multi_)) refused.error = "the HTTP layer could not start a request";
    if (!refused.error.empty()) {
        if (easy) Api().easy_cleanup(easy);
        ready_.push_back({std::move(refused), std::move(done)});
        return;
    }
    auto t = std::make_unique<Transfer>();
    t->easy = easy;
    t->url = url;
    t->maxBody = options.maxBodyBytes;
    t->done = std::move(done);
    Api().easy_setopt(easy, CURLOPT_URL, url.c_str());
    Api().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed, so the protocol limit has to be set for them separately.
    Api().easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    Api().easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    Api().easy_setopt(easy, CURLOPT_MAXREDIRS, options.maxRedirects);
    Api().easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
    Api().easy_setopt(easy, CURLOPT_TIMEOUT_MS, options.totalTimeoutMs);
    // This stops an answer whose size is known to be over the cap; OnBody counts the bytes when
    // the size isn't announced.
    Api().easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBodyBytes));
    Api().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    Api().easy_setopt(easy, CURLOPT_USERAGENT, "Flailstick");
    Api().easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
    Api().easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
    Api().easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorText);
    // Lets Collect get from a finished easy handle back to its Transfer.
    Api().easy_setopt(easy, CURLOPT_PRIVATE, t.get());
    Api().multi_add_handle(static_cast<CURLM*>(multi_), easy);
    transfers_.push_back(std::move(t));
}

// Leaves the emptied Transfer in transfers_; Collect erases it after its message loop.
void HttpClient::Finish(Transfer& t, HttpResult result) {
    Api().multi_remove_handle(static_cast<CURLM*>(multi_), t.easy);
    Api().easy_cleanup(t.easy);
    t.easy = nullptr;
    ready_.push_back({std::move(result), std::move(t.done)});
}

void HttpClient::Collect() {
    if (!multi_ || transfers_.empty()) return;
    int running = 0;
    Api().multi_perform(static_cast<CURLM*>(multi_), &running);
    int left = 0;
    while (CURLMsg* msg = Api().multi_info_read(static_cast<CURLM*>(multi_), &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        Api().easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
        if (!t) continue;
        HttpResult r;
        Api().easy_getinfo(msg->easy_handle, CURLINFO_RESPONSE_CODE, &r.status);
        // Copied before Finish, because the message does not survive removing its handle.
        const CURLcode code = msg->data.result;
        // Tested first, since OnBody's abort reaches us as a plain write error.
        if (t->tooBig || code == CURLE_FILESIZE_EXCEEDED) {
            r.error = "the answer is larger than " + std::to_string(t->maxBody) + " bytes";
        } else if (code != CURLE_OK) {
            r.error = t->errorText[0] ? t->errorText : Api().easy_strerror(code);
        } else if (r.status < 200 || r.status >= 300) {
            // A 404 ends here: the status is kept, the body is not passed on.
            r.error = "the server answered " + std::to_string(r.status);
        } else {
            r.ok = true;
            r.body = std::move(t->body);
        }
        Finish(*t, std::move(r));
    }
    std::erase_if(transfers_, [](const std::unique_ptr<Transfer>& t) { return t->easy == nullptr; });
}

// Collects at least once, even with a timeout of 0. Each wait is at most 10 ms, so the deadline is
// overrun only slightly. Callbacks still wait for Poll.
void HttpClient::Settle(long timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (Collect(); !transfers_.empty() && std::chrono::steady_clock::now() < deadline; Collect())
        Api().multi_poll(static_cast<CURLM*>(multi_), nullptr, 0, 10, nullptr);
}

// Drops the callbacks uncalled, including those of answers already waiting in ready_.
void HttpClient::CancelAll() {
    for (auto& t : transfers_) {
        if (!t->easy) continue;
        Api().multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
        Api().easy_cleanup(t->easy);
    }
    transfers_.clear();
    ready_.clear();
}
#endif

// Both clients (libcurl's and the page's) hand over their finished answers here.
int HttpClient::pending() const { return static_cast<int>(transfers_.size() + ready_.size()); }

void HttpClient::Poll() {
    Collect();
    if (ready_.empty()) return;
    // A callback may send the next request; its answer waits for a later poll.
    std::vector<std::pair<HttpResult, HttpCallback>> due;
    // The batch is now local, so a callback may add to ready_ without disturbing the loop; calling
    // CancelAll from one does not stop the rest of the batch.
    due.swap(ready_);
    for (auto& [result, done] : due)
        if (done) done(result);
}

HttpClient* HttpSystem::Current() {
    HttpSystem* system = Runtime::System<HttpSystem>();
    return system ? &system->client() : nullptr;
}

void HttpGet(const std::string& url, const HttpOptions& options, HttpCallback done) {
    if (HttpClient* client = HttpSystem::Current()) {
        client->Get(url, options, std::move(done));
        return;
    }
    // Without a client, `done` runs before HttpGet returns, not from a later Poll.
    HttpResult r;
    r.error = "there is no network layer in this run";
    if (done) done(r);
}

HttpRequest HttpRequest::Get(const std::string& url, const HttpOptions& options) {
    HttpRequest request;
    // A weak pointer, so an answer that comes after the state is gone is ignored.
    std::weak_ptr<State> state = request.state_;
    HttpGet(url, options, [state](const HttpResult& r) {
        if (auto s = state.lock()) {
            s->result = r;
            s->done = true;
        }
    });
    return request;
}

}  // namespace fs
