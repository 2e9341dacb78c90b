#pragma once
// HTTP GET on libcurl's multi interface. A request runs in the background (libcurl's own sockets and
// resolver thread) and is polled once a frame; its callback runs on the main thread between frames,
// never inside Send. Only http and https addresses are fetched, with a connect and a total timeout, a
// cap on the body and a limited number of redirects; anything outside those limits is a failure with
// a one-line reason and an empty body.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/runtime.hpp"

namespace fs {

struct HttpOptions {
    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 10000;
    std::size_t maxBodyBytes = 256 * 1024;
    long maxRedirects = 3;
};

struct HttpResult {
    bool ok = false;        // a 2xx answer whose whole body arrived within the limits
    long status = 0;        // the HTTP status, 0 when no answer came
    std::string body;       // empty unless ok
    std::string error;      // one line when not ok
};

using HttpCallback = std::function<void(const HttpResult&)>;

// Whether the address is one this client fetches: http:// or https:// followed by a host.
bool IsHttpUrl(const std::string& url);

// A set of requests in flight. Poll() moves them on without waiting and hands finished ones to their
// callbacks; the frame loop's HttpSystem polls one of these, tests may poll their own.
class HttpClient {
public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    void Get(const std::string& url, const HttpOptions& options, HttpCallback done);
    void Poll();
    // Waits, up to timeoutMs of real time, until every request in flight has its answer (or has
    // failed); the callbacks still wait for the next Poll. Scripted runs that serve the network
    // themselves call it between frames, so an answer always arrives on the frame after its request.
    void Settle(long timeoutMs);
    int pending() const;
    // Drops every request without calling back (the run is ending).
    void CancelAll();

    struct Transfer;  // one request in flight (internal)

private:
    void Finish(Transfer& t, HttpResult result);
    void Collect();  // moves libcurl on and sets aside the finished transfers
    void* multi_ = nullptr;
    std::vector<std::unique_ptr<Transfer>> transfers_;
    std::vector<std::pair<HttpResult, HttpCallback>> ready_;
};

// A request as a routine waits on it:
//   HttpRequest request = HttpRequest::Get(url);
//   co_await WaitUntil([&] { return request.done(); });
class HttpRequest {
public:
    static HttpRequest Get(const std::string& url, const HttpOptions& options = {});
    bool done() const { return state_->done; }
    const HttpResult& result() const { return state_->result; }

private:
    struct State {
        bool done = false;
        HttpResult result;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// The run's HTTP client, polled at the start of every frame's input step.
class HttpSystem final : public Subsystem {
public:
    // The client of the current run; null without a runtime or without an HTTP system.
    static HttpClient* Current();
    HttpClient& client() { return client_; }
    void OnInput() override { client_.Poll(); }
    void OnApplicationQuit() override { client_.CancelAll(); }

private:
    HttpClient client_;
};

// Sends through the current run's client. Without one the request fails on the spot (the callback
// still runs, at once), so a scene tested without networking sees an ordinary failed download.
void HttpGet(const std::string& url, const HttpOptions& options, HttpCallback done);

}  // namespace fs
