// The HTTP client against a small local server: the form body, statuses, the time-out,
// the size cap and at most one callback per request, also after an engine reset.
#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/Http.h"
#include "platform/time/Engine.h"

using namespace plat;

namespace {

// A real server runs on its own thread while the client delivers results from the engine's frames.
// A test therefore sends a request, runs frames and reads what the callback collected. The
// handlers fill received and contentType on the server thread, so they are read only after the
// answer has come back.
struct HttpClientTest : ::testing::Test {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    httplib::Params received;  // the last form the server read
    std::string contentType;

    void SetUp() override {
        Engine::get().reset();
        HttpClient::get().reset();
        HttpClient::get().setBlocking(true);  // each request completes within the frame's poll
        server.Post("/form", [this](const httplib::Request& q, httplib::Response& r) {
            received = q.params;
            contentType = q.get_header_value("Content-Type");
            r.set_content("ok", "text/plain");
        });
        server.Get("/status", [](const httplib::Request& q, httplib::Response& r) {
            r.status = std::stoi(q.get_param_value("code"));
            r.set_content("body " + q.get_param_value("code"), "text/plain");
        });
        server.Get("/bytes", [](const httplib::Request& q, httplib::Response& r) {
            r.set_content(std::string(std::stoul(q.get_param_value("n")), 'x'), "text/plain");
        });
        server.Get("/slow", [](const httplib::Request&, httplib::Response& r) {
            // Far longer than the 0.2 s time-out used below, so the client gives up first.
            std::this_thread::sleep_for(std::chrono::milliseconds(800));
            r.set_content("late", "text/plain");
        });
        // The system picks a free port, so test runs side by side do not collide. url() needs the
        // number, so it is known before any request is made.
        port = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        // listen_after_bind() blocks until the server is stopped, hence the thread.
        thread = std::thread([this] { server.listen_after_bind(); });
        // A stop before the loop runs would be lost and the join would wait for ever.
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void TearDown() override {
        // The order matters: drop the client's requests, end the listening loop, then join.
        // Joining before the stop would wait for ever.
        HttpClient::get().reset();
        server.stop();
        thread.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    // Sends one GET and runs frames; every result it was called back with.
    std::vector<HttpResult> get(const std::string& path, int frames = 5) {
        std::vector<HttpResult> results;
        HttpClient::get().getUrl(url(path), [&](HttpResult r) { results.push_back(std::move(r)); });
        // More frames than one answer needs, so that a second callback would show up in the
        // results. The callback writes to this local vector, so the helper relies on blocking
        // mode, where the request is over before the return.
        for (int i = 0; i < frames; ++i) Engine::get().frame();
        return results;
    }
};

TEST_F(HttpClientTest, FormFieldsArriveAsSentWhateverTheirCharacters) {
    // Holds what would break a form body if sent raw: a space, the separators & and =, the escape
    // signs + and %, UTF-8 text, an empty value and a line break.
    const HttpClient::Form form = {{"name", "令狐冲"}, {"a b", "x&y=z+%"}, {"empty", ""}, {"line", "1\n2"}};
    std::vector<HttpResult> results;
    HttpClient::get().post(url("/form"), form, [&](HttpResult r) { results.push_back(std::move(r)); });
    Engine::get().frame();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].ok);
    EXPECT_EQ(results[0].body, "ok");
    EXPECT_EQ(contentType, "application/x-www-form-urlencoded");
    // An unescaped & would split a value into further fields and change the count.
    ASSERT_EQ(received.size(), form.size());
    for (const auto& [k, v] : form) {
        ASSERT_EQ(received.count(k), 1u) << k;
        EXPECT_EQ(received.find(k)->second, v) << k;
    }
    // A space becomes %20, not +, and the Chinese character becomes its three UTF-8 bytes, each
    // escaped.
    EXPECT_EQ(HttpClient::formEncode({{"a b", "令&="}}), "a%20b=%E4%BB%A4%26%3D");
}

TEST_F(HttpClientTest, OnlyA2xxStatusIsAnAnswer) {
    struct Case {
        int code;
        bool ok;
    };
    for (const Case c : {Case{200, true}, Case{204, true}, Case{299, true}, Case{302, false}, Case{404, false},
                         Case{500, false}}) {
        SCOPED_TRACE(c.code);
        const auto results = get("/status?code=" + std::to_string(c.code));
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].ok, c.ok);
        // A refused status is still passed on, so a caller can tell a 404 from a transport
        // failure, which has status 0.
        EXPECT_EQ(results[0].status, c.code);
        // The error text is set exactly when the result is not ok.
        EXPECT_EQ(results[0].error.empty(), c.ok);
    }
}

TEST_F(HttpClientTest, AnAnswerLongerThanTheCapIsATransportError) {
    HttpClient::get().maxBodyBytes = 1000;
    // The cap is inclusive: 1000 bytes pass and 1001 fail.
    for (const auto& [n, ok] : {std::pair{1000, true}, std::pair{1001, false}, std::pair{200000, false}}) {
        SCOPED_TRACE(n);
        const auto results = get("/bytes?n=" + std::to_string(n));
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(results[0].ok, ok);
        if (ok) EXPECT_EQ(results[0].body.size(), size_t(n));
        else EXPECT_EQ(results[0].error, "answer too large");
    }
}

TEST_F(HttpClientTest, ARequestPastTheTimeOutFailsOnce) {
    HttpClient::get().timeoutSeconds = 0.2;
    const auto results = get("/slow", 20);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].ok);
    // No answer was received, so there is no status to report.
    EXPECT_EQ(results[0].status, 0);
    EXPECT_FALSE(results[0].error.empty());
}

TEST_F(HttpClientTest, EveryRequestCallsBackExactlyOnce) {
    // Several at once, answered and failed, and then many frames more.
    HttpClient::get().setBlocking(false);
    int answered = 0, failed = 0;
    // One callback shared by all nine requests. The 500s and the refused connections both count as
    // failed, which makes 3 answered and 6 failed.
    auto count = [&](HttpResult r) { ++(r.ok ? answered : failed); };
    for (int i = 0; i < 3; ++i) {
        HttpClient::get().getUrl(url("/status?code=200"), count);
        HttpClient::get().getUrl(url("/status?code=500"), count);
        HttpClient::get().getUrl("http://127.0.0.1:9/", count);  // refused
    }
    // The engine's clock does not wait for the network, so each frame is paired with a real pause
    // of 1 ms. The bound of 2000 ends the loop even if a request never completes.
    for (int i = 0; i < 2000 && HttpClient::get().inFlight() > 0; ++i) {
        Engine::get().frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Run after the last request is done, to catch a callback delivered twice.
    for (int i = 0; i < 50; ++i) Engine::get().frame();
    EXPECT_EQ(answered, 3);
    EXPECT_EQ(failed, 6);
}

TEST_F(HttpClientTest, AnswersStillArriveAfterAnEngineReset) {
    // Puts the client to use before the reset, so the second request shows that its link to the
    // engine's frames outlasts it.
    ASSERT_EQ(get("/status?code=200").size(), 1u);
    Engine::get().reset();
    const auto results = get("/status?code=200");
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].ok);
}

TEST_F(HttpClientTest, AResetDropsWhatIsInFlightWithoutACallback) {
    HttpClient::get().setBlocking(false);
    int calls = 0;
    HttpClient::get().getUrl(url("/slow"), [&](HttpResult) { ++calls; });
    // Called before any frame has run, while the server is still asleep on the request.
    HttpClient::get().reset();
    EXPECT_EQ(HttpClient::get().inFlight(), 0u);
    for (int i = 0; i < 5; ++i) Engine::get().frame();
    EXPECT_EQ(calls, 0);
}

}  // namespace
