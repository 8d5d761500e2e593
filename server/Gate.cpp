#include "server/Gate.h"

#include <sys/socket.h>

namespace vantor::server {

class Gate::Entry {
public:
  enum class State { head, body, busy, shed };

  explicit Entry(int socket) : fd(socket) {}

  const int fd;
  State state = State::busy;
  Clock::time_point since;  // when it began waiting in its queue
  Queue::iterator place;    // in heads_ or bodies_ while waiting
};

Gate::Gate(unsigned limit, Clock::duration headDeadline)
    : limit_(limit), headDeadline_(headDeadline), watch_([this] { watchDeadlines(); }) {}

Gate::~Gate() { stop(); }

void Gate::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (watch_.joinable()) watch_.join();
}

bool Gate::admit() {
  std::lock_guard lock(mutex_);
  if (open_ - shedding_ < limit_) return true;
  // A head still coming may be anything; a body follows a request the server has read,
  // so the longest wait for a head goes first, then the longest wait for a body.
  Queue& queue = heads_.empty() ? bodies_ : heads_;
  if (queue.empty()) return false;
  shed(queue.front());
  return true;
}

Gate::Entry* Gate::opened(int fd) {
  auto* entry = new Entry(fd);
  std::lock_guard lock(mutex_);
  ++open_;
  await(entry, heads_);
  return entry;
}

void Gate::headIn(Entry* entry) {
  std::lock_guard lock(mutex_);
  if (entry->state != Entry::State::head) return;
  leave(entry);
  await(entry, bodies_);
}

void Gate::requestIn(Entry* entry) {
  std::lock_guard lock(mutex_);
  if (entry->state == Entry::State::head || entry->state == Entry::State::body) leave(entry);
}

void Gate::answered(Entry* entry) {
  std::lock_guard lock(mutex_);
  if (entry->state == Entry::State::shed) return;
  leave(entry);
  await(entry, heads_);
}

void Gate::closed(Entry* entry) {
  {
    std::lock_guard lock(mutex_);
    if (entry->state == Entry::State::shed)
      --shedding_;
    else
      leave(entry);
    --open_;
  }
  delete entry;
}

void Gate::await(Entry* entry, Queue& queue) {
  bool first = queue.empty();
  entry->state = &queue == &heads_ ? Entry::State::head : Entry::State::body;
  entry->since = Clock::now();
  entry->place = queue.insert(queue.end(), entry);
  if (first && &queue == &heads_) wake_.notify_one();
}

void Gate::leave(Entry* entry) {
  if (entry->state == Entry::State::head) heads_.erase(entry->place);
  if (entry->state == Entry::State::body) bodies_.erase(entry->place);
  entry->state = Entry::State::busy;
}

void Gate::shed(Entry* entry) {
  leave(entry);
  entry->state = Entry::State::shed;
  ++shedding_;
  // Safe while the lock is held: the socket is closed only after closed() has run.
  ::shutdown(entry->fd, SHUT_RDWR);
}

void Gate::watchDeadlines() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (heads_.empty()) {
      wake_.wait(lock);
      continue;
    }
    Clock::time_point due = heads_.front()->since + headDeadline_;
    if (Clock::now() >= due)
      shed(heads_.front());
    else
      wake_.wait_until(lock, due);
  }
}

}  // namespace vantor::server
