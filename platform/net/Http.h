#pragma once
// Asynchronous HTTP client on libcurl's multi interface, polled once a frame on the
// game thread: no threads, callbacks run on the game thread, at most once each.

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace plat {

struct HttpResult {
    bool ok = false;          // an answer with a 2xx status arrived
    long status = 0;          // HTTP status, 0 when none
    std::string body;
    std::string error;        // why it failed in transport
};

class HttpClient {
public:
    static HttpClient& get();
    ~HttpClient();

    using Form = std::vector<std::pair<std::string, std::string>>;
    // POST with a form body (UTF-8, form-encoded).
    void post(const std::string& url, const Form& form, std::function<void(HttpResult)> done);
    // Plain GET.
    void getUrl(const std::string& url, std::function<void(HttpResult)> done);

    // Drives the transfers and delivers finished ones (the engine calls it once a frame).
    void poll();
    // Tools: every request completes within the poll of the frame that sent it.
    void setBlocking(bool b) { blocking_ = b; }
    size_t inFlight() const { return transfers_.size(); }

    double timeoutSeconds = kTimeoutSeconds;  // then it counts as a transport error
    size_t maxBodyBytes = kMaxBodyBytes;      // a longer answer is a transport error

    // Tests: drops every request in flight without calling back and restores the
    // settings, so that nothing sent before lands after.
    void reset();

    static std::string formEncode(const Form& form);

    struct Transfer;

private:
    static constexpr double kTimeoutSeconds = 15;
    static constexpr size_t kMaxBodyBytes = 1 << 20;

    HttpClient();
    void drop();
    void start(std::unique_ptr<Transfer> t);
    void* multi_ = nullptr;
    std::map<void*, std::unique_ptr<Transfer>> transfers_;
    int poller_ = 0;
    bool blocking_ = false;
};

}  // namespace plat
