#pragma once
// A game server stand-in on a free loopback port that answers every POST and GET with
// the body it is given, for answers a hostile or broken server might send.
#include <httplib.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace vantor::testing {

class ScriptedServer {
public:
    ScriptedServer() {
        auto answer = [this](const httplib::Request&, httplib::Response& r) {
            ++requests;
            std::lock_guard lock(m_);
            r.set_content(body_, "application/json");
        };
        http_.Post(R"(/.*)", answer);
        http_.Get(R"(/.*)", answer);
        port_ = http_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { http_.listen_after_bind(); });
    }
    ~ScriptedServer() {
        http_.stop();
        thread_.join();
    }
    void answer(std::string body) {
        std::lock_guard lock(m_);
        body_ = std::move(body);
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    std::atomic<int> requests{0};

private:
    httplib::Server http_;
    std::thread thread_;
    int port_ = 0;
    std::mutex m_;
    std::string body_;
};

// `depth` copies of open, then core, then `depth` copies of close.
inline std::string nested(int depth, const std::string& open, const std::string& close, const std::string& core = "") {
    std::string t;
    t.reserve(size_t(depth) * (open.size() + close.size()) + core.size());
    for (int i = 0; i < depth; ++i) t += open;
    t += core;
    for (int i = 0; i < depth; ++i) t += close;
    return t;
}

}  // namespace vantor::testing
