/*
 * Gives Unix seconds from the system clock or, when adjustable, from a stored value that starts at
 * the system time and changes only through set() and advance().
 */
#include "server/Clock.h"

#include <chrono>

namespace vantor::server {
namespace {

std::int64_t systemNow() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

constexpr bool inRange(std::int64_t t) { return t >= 0 && t <= INT32_MAX; }

}  // namespace

Clock::Clock(bool adjustable) : adjustable_(adjustable), fixed_(systemNow()) {}

std::int64_t Clock::now() const {
  // adjustable_ is const, so it can be read without the lock.
  if (!adjustable_) return systemNow();
  std::lock_guard lock(mutex_);
  return fixed_;
}

bool Clock::set(std::int64_t unixSeconds) {
  if (!adjustable_ || !inRange(unixSeconds)) return false;
  std::lock_guard lock(mutex_);
  fixed_ = unixSeconds;
  return true;
}

bool Clock::advance(std::int64_t seconds) {
  if (!adjustable_) return false;
  std::lock_guard lock(mutex_);
  // Checked under the same lock as the change, so a refused step leaves the time untouched.
  if (!inRange(fixed_ + seconds)) return false;
  fixed_ += seconds;
  return true;
}

}  // namespace vantor::server
