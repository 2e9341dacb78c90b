// HttpClient in the browser: requests go through the page's fetch (emscripten_fetch), whose answers
// arrive between frames, on the main thread, and are handed to their callbacks at the next Poll as on
// the desktop. The browser follows redirects and applies its own network rules (a page may only fetch
// addresses that allow it); the total timeout and the body cap are ours.
#include <emscripten/fetch.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/net/http_get.hpp"

namespace fs {

struct HttpClient::Transfer {
    emscripten_fetch_t* fetch = nullptr;
    std::size_t maxBody = 0;
    HttpCallback done;
    bool finished = false;
    HttpResult result;
};

namespace {
// Transfers whose client let go of them before the browser answered: kept until the answer comes,
// since the browser still calls back with them.
std::vector<std::unique_ptr<HttpClient::Transfer>>& Orphans() {
    static std::vector<std::unique_ptr<HttpClient::Transfer>> orphans;
    return orphans;
}

void OnFetchDone(emscripten_fetch_t* fetch) {
    auto* t = static_cast<HttpClient::Transfer*>(fetch->userData);
    HttpResult r;
    r.status = fetch->status;
    if (fetch->status == 0) {
        r.error = "no answer came (the address is unreachable, or does not let this page fetch it)";
    } else if (fetch->numBytes > t->maxBody) {
        r.error = "the answer is larger than " + std::to_string(t->maxBody) + " bytes";
    } else if (fetch->status < 200 || fetch->status >= 300) {
        r.error = "the server answered " + std::to_string(fetch->status);
    } else {
        r.ok = true;
        r.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
    }
    t->result = std::move(r);
    t->finished = true;
    auto& orphans = Orphans();
    for (auto it = orphans.begin(); it != orphans.end(); ++it) {
        if (it->get() != t) continue;
        emscripten_fetch_close(fetch);
        orphans.erase(it);
        return;
    }
}
}  // namespace

HttpClient::HttpClient() = default;

HttpClient::~HttpClient() { CancelAll(); }

void HttpClient::Get(const std::string& url, const HttpOptions& options, HttpCallback done) {
    if (!IsHttpUrl(url)) {
        HttpResult refused;
        refused.error = "not an http or https address";
        ready_.push_back({std::move(refused), std::move(done)});
        return;
    }
    auto t = std::make_unique<Transfer>();
    t->maxBody = options.maxBodyBytes;
    t->done = std::move(done);
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(options.totalTimeoutMs);
    attr.onsuccess = &OnFetchDone;
    attr.onerror = &OnFetchDone;
    attr.userData = t.get();
    t->fetch = emscripten_fetch(&attr, url.c_str());
    transfers_.push_back(std::move(t));
}

void HttpClient::Collect() {
    for (auto& t : transfers_) {
        if (!t->finished) continue;
        emscripten_fetch_close(t->fetch);
        t->fetch = nullptr;
        ready_.push_back({std::move(t->result), std::move(t->done)});
    }
    std::erase_if(transfers_, [](const std::unique_ptr<Transfer>& t) { return t->fetch == nullptr; });
}

// A page cannot wait for the network inside a frame: answers come between frames.
void HttpClient::Settle(long) { Collect(); }

void HttpClient::CancelAll() {
    for (auto& t : transfers_) {
        if (!t->fetch) continue;
        t->done = nullptr;
        if (t->finished) emscripten_fetch_close(t->fetch);
        else Orphans().push_back(std::move(t));
    }
    transfers_.clear();
    ready_.clear();
}

}  // namespace fs
