#pragma once
// A real HTTP server on 127.0.0.1 and a free port, for the tests of the network layer and of the
// remote configuration. Started by the test that needs it and stopped by its destructor.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace fs::testing {

inline const char* kGoodDocument =
    "welcome text [Body]Hello fighters[/Body] [AppKey]key-123[/AppKey]\n"
    "[MoreGame]https://example.com/more[/MoreGame][RateUs]https://example.com/rate[/RateUs]"
    "[Feedback]https://example.com/feedback[/Feedback][Suspend]https://example.com/new[/Suspend]"
    "[FeedbackSwitch]on[/FeedbackSwitch][SuspendSwitch]off[/SuspendSwitch][MoreGameSwitch]on[/MoreGameSwitch] trailer";

class LocalServer {
public:
    LocalServer() {
        server_.Get("/good", [](const httplib::Request&, httplib::Response& res) { res.set_content(kGoodDocument, "text/plain"); });
        server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        server_.Get("/malformed", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string("[AppKey]\x01\xff[/Body][AppKey[/AppKey]\0zz", 36), "text/plain");
        });
        // Promises more than it sends, then drops the connection.
        server_.Get("/partial", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(100000, "text/plain", [](size_t offset, size_t, httplib::DataSink& sink) {
                if (offset > 0) return false;
                std::string part = "[AppKey]half";
                sink.write(part.data(), part.size());
                return true;
            });
        });
        // 50 MB, made on the fly.
        server_.Get("/huge", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(50u * 1024 * 1024, "text/plain", [](size_t offset, size_t length, httplib::DataSink& sink) {
                static const std::string block(64 * 1024, 'x');
                (void)offset;
                sink.write(block.data(), std::min(length, block.size()));
                return true;
            });
        });
        // 50 MB again, in chunks and without a length, so only the running count of the body can stop it.
        server_.Get("/huge-chunked", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [sent = std::size_t{0}](size_t, httplib::DataSink& sink) mutable {
                static const std::string block(64 * 1024, 'x');
                if (sent >= 50u * 1024 * 1024) {
                    sink.done();
                    return true;
                }
                sent += block.size();
                return sink.write(block.data(), block.size());
            });
        });
        // Never answers while the test runs.
        server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            while (!stopping_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            res.set_content("late", "text/plain");
        });
        server_.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LocalServer() {
        stopping_ = true;
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }
    int port() const { return port_; }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    httplib::Server server_;
    std::atomic<bool> stopping_{false};
    int port_ = 0;
    std::thread thread_;
};

// An address on which nothing listens: a port bound and released again.
inline std::string RefusedUrl() {
    httplib::Server probe;
    int port = probe.bind_to_any_port("127.0.0.1");
    probe.stop();
    return "http://127.0.0.1:" + std::to_string(port) + "/";
}

}  // namespace fs::testing
