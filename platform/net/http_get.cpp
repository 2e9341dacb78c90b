#include "platform/net/http_get.hpp"

#ifndef __EMSCRIPTEN__
#include <curl/curl.h>
#endif

#include <algorithm>
#include <cctype>
#include <chrono>
#include <mutex>

#include "platform/core/log.hpp"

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
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}
}  // namespace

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
    if (t->body.size() + n > t->maxBody) {
        t->tooBig = true;
        return 0;  // aborts the transfer
    }
    t->body.append(data, n);
    return n;
}
}  // namespace

HttpClient::HttpClient() {
    GlobalInit();
    multi_ = curl_multi_init();
}

HttpClient::~HttpClient() {
    CancelAll();
    if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void HttpClient::Get(const std::string& url, const HttpOptions& options, HttpCallback done) {
    HttpResult refused;
    if (!IsHttpUrl(url)) refused.error = "not an http or https address";
    CURL* easy = refused.error.empty() ? curl_easy_init() : nullptr;
    if (refused.error.empty() && (!easy || !multi_)) refused.error = "the HTTP layer could not start a request";
    if (!refused.error.empty()) {
        if (easy) curl_easy_cleanup(easy);
        ready_.push_back({std::move(refused), std::move(done)});
        return;
    }
    auto t = std::make_unique<Transfer>();
    t->easy = easy;
    t->url = url;
    t->maxBody = options.maxBodyBytes;
    t->done = std::move(done);
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, options.maxRedirects);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, options.totalTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBodyBytes));
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Flailstick");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorText);
    curl_easy_setopt(easy, CURLOPT_PRIVATE, t.get());
    curl_multi_add_handle(static_cast<CURLM*>(multi_), easy);
    transfers_.push_back(std::move(t));
}

void HttpClient::Finish(Transfer& t, HttpResult result) {
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), t.easy);
    curl_easy_cleanup(t.easy);
    t.easy = nullptr;
    ready_.push_back({std::move(result), std::move(t.done)});
}

void HttpClient::Collect() {
    if (!multi_ || transfers_.empty()) return;
    int running = 0;
    curl_multi_perform(static_cast<CURLM*>(multi_), &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(static_cast<CURLM*>(multi_), &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
        if (!t) continue;
        HttpResult r;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_RESPONSE_CODE, &r.status);
        const CURLcode code = msg->data.result;
        if (t->tooBig || code == CURLE_FILESIZE_EXCEEDED) {
            r.error = "the answer is larger than " + std::to_string(t->maxBody) + " bytes";
        } else if (code != CURLE_OK) {
            r.error = t->errorText[0] ? t->errorText : curl_easy_strerror(code);
        } else if (r.status < 200 || r.status >= 300) {
            r.error = "the server answered " + std::to_string(r.status);
        } else {
            r.ok = true;
            r.body = std::move(t->body);
        }
        Finish(*t, std::move(r));
    }
    std::erase_if(transfers_, [](const std::unique_ptr<Transfer>& t) { return t->easy == nullptr; });
}

void HttpClient::Settle(long timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (Collect(); !transfers_.empty() && std::chrono::steady_clock::now() < deadline; Collect())
        curl_multi_poll(static_cast<CURLM*>(multi_), nullptr, 0, 10, nullptr);
}

void HttpClient::CancelAll() {
    for (auto& t : transfers_) {
        if (!t->easy) continue;
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
        curl_easy_cleanup(t->easy);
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
    HttpResult r;
    r.error = "there is no network layer in this run";
    if (done) done(r);
}

HttpRequest HttpRequest::Get(const std::string& url, const HttpOptions& options) {
    HttpRequest request;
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
