#pragma once
// The device's local persistent store: one dictionary of values that a write puts on
// disk whole. A write may finish at once or later; a later finish arrives as a status
// report on the game thread.

#include <functional>
#include <utility>

#include <nlohmann/json.hpp>

namespace plat {

enum class WriteOutcome { Done, Pending, Failed };
enum class WriteStatus { Success, Failure };

class LocalStore {
public:
    using StatusHandler = std::function<void(WriteStatus)>;

    virtual ~LocalStore() = default;

    // The dictionary (a JSON object); changes reach the disk with the next write().
    virtual nlohmann::json& data() = 0;
    virtual WriteOutcome write() = 0;
    // Makes every finished write durable now.
    virtual void flush() {}

    // Receives the status report of a write that returned Pending; empty to stop listening.
    void setStatusHandler(StatusHandler handler) { handler_ = std::move(handler); }

protected:
    void reportStatus(WriteStatus status) {
        // A copy: the handler may replace itself while it runs.
        if (StatusHandler handler = handler_) handler(status);
    }

private:
    StatusHandler handler_;
};

}  // namespace plat
