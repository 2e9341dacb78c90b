/*
 * Checks the HTTP client against a real server on the local machine, covering a good answer, many
 * kinds of failure and the addresses it accepts. A request is started with Get and its result is
 * delivered by a callback from Poll, so nothing arrives unless the caller keeps polling. Each test
 * makes its own client, and the one with many failures makes one per case.
 */
#include "platform/net/http_get.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string_view>
#include <thread>

#include "tests/platform/net/local_server.hpp"

namespace fs {
namespace {

using Clock = std::chrono::steady_clock;

// Polls until the request has answered or `limit` has passed; returns the answer and how long it took.
std::optional<HttpResult> Fetch(HttpClient& client, const std::string& url, const HttpOptions& o, double& seconds,
                                double limit = 5.0) {
    // Stays empty when the limit passes without an answer, which lets a caller tell a request that
    // never ended from one that ended with an error.
    std::optional<HttpResult> got;
    client.Get(url, o, [&](const HttpResult& r) { got = r; });
    const auto t0 = Clock::now();
    while (!got && std::chrono::duration<double>(Clock::now() - t0).count() < limit) {
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    return got;
}

constexpr HttpOptions kShort{1000, 1500, 64 * 1024, 3};

TEST(HttpGet, FetchesTheBodyOfAGoodAnswer) {
    testing::LocalServer server;
    HttpClient client;
    double s = 0;
    auto r = Fetch(client, server.Url("/good"), kShort, s);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->ok) << r->error;
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->body, testing::kGoodDocument);
}

TEST(HttpGet, EveryBadAnswerFailsWithinItsTimeoutAndAnEmptyBody) {
    testing::LocalServer server;
    // Addresses that are refused outright go through the same path as network failures: they too
    // must end in a callback with an error text and no body.
    const struct {
        const char* name;
        std::string url;
    } cases[] = {
        {"never answers", server.Url("/slow")},   {"refused", testing::RefusedUrl()},
        {"404", server.Url("/missing")},          {"50 MB", server.Url("/huge")},
        {"50 MB, no length", server.Url("/huge-chunked")},
        {"redirect loop", server.Url("/loop")},   {"partial", server.Url("/partial")},
        {"not http", "ftp://127.0.0.1/x"},        {"file", "file:///etc/passwd"},
        {"no host", "http:///x"},                 {"space", "http://127.0.0.1/a b"},
    };
    for (const auto& c : cases) {
        HttpClient client;
        double s = 0;
        auto r = Fetch(client, c.url, kShort, s);
        ASSERT_TRUE(r) << c.name << " did not end";
        EXPECT_FALSE(r->ok) << c.name;
        EXPECT_TRUE(r->body.empty()) << c.name;
        EXPECT_FALSE(r->error.empty()) << c.name;
        // A big body is stopped by the cap, not by the clock.
        if (std::string_view(c.name).starts_with("50 MB")) {
            EXPECT_NE(r->error.find("larger than"), std::string::npos) << r->error;
        }
        // The allowance is 1.5 s plus one second of slack. Fetch itself would wait up to 5 s, so a
        // request that ends late is still caught here.
        EXPECT_LT(s, 1.5 + 1.0) << c.name;
    }
}

TEST(HttpGet, TheCallbackNeverRunsInsideGet) {
    HttpClient client;
    bool called = false;
    // This address can be refused without any network traffic, yet the result must still wait for
    // the next Poll, so a caller can finish its own setup after Get returns.
    client.Get("gopher://x", kShort, [&](const HttpResult&) { called = true; });
    EXPECT_FALSE(called);
    client.Poll();
    EXPECT_TRUE(called);
}

TEST(HttpGet, AllowsOnlyHttpAddresses) {
    // The scheme is matched without regard to case, a host has to follow it, and a line break
    // anywhere in the address rules it out.
    const struct {
        const char* url;
        bool ok;
    } cases[] = {{"http://a", true}, {"HTTPS://a/b", true}, {"https://", false}, {"javascript:alert(1)", false},
                 {"file:///x", false}, {"http://a\nb", false}, {"", false}};
    for (const auto& c : cases) EXPECT_EQ(IsHttpUrl(c.url), c.ok) << c.url;
}

}  // namespace
}  // namespace fs
