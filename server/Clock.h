#pragma once
// The server's clock: the system clock, or for tests a clock that stands still until a
// loopback request sets or advances it.
#include <cstdint>
#include <mutex>

namespace vantor::server {

class Clock {
public:
  explicit Clock(bool adjustable);

  std::int64_t now() const;  // Unix seconds
  bool adjustable() const { return adjustable_; }

  // Both refuse on the system clock or when the result leaves 0..INT32_MAX, the range
  // the game can send back as settime.
  bool set(std::int64_t unixSeconds);
  bool advance(std::int64_t seconds);

private:
  const bool adjustable_;
  mutable std::mutex mutex_;
  std::int64_t fixed_;
};

}  // namespace vantor::server
