#pragma once
// Keeps the server open to new clients however slowly others send. A request head must be
// complete by a deadline, and at the connection limit the connection that has waited longest
// for its request head (or, when none is, for its body) is closed to make room, so that a
// client whose request arrives whole is always taken and answered.
#include <chrono>
#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>

namespace vantor::server {

class Gate {
public:
  using Clock = std::chrono::steady_clock;

  // One open connection, from accept to close.
  class Entry;

  // Closes connections by shutting their sockets down, which the event loop that owns each
  // one sees as the client going away; its own close and cleanup then run as usual.
  Gate(unsigned limit, Clock::duration headDeadline);
  ~Gate();
  Gate(const Gate&) = delete;
  Gate& operator=(const Gate&) = delete;

  // Before a new connection is taken: at the limit, makes room by closing the connection
  // that has waited longest for its head or else its body. False when every connection
  // holds a whole request being answered.
  bool admit();

  Entry* opened(int fd);         // accepted; its first head is awaited from now
  void headIn(Entry* entry);     // request line and headers complete; the body may follow
  void requestIn(Entry* entry);  // the whole request is in: it is not closed while answered
  void answered(Entry* entry);   // kept alive: the next head is awaited from now
  void closed(Entry* entry);     // the socket is about to be closed; entry is freed

  // Stops the deadline watch; connections are left to their event loops.
  void stop();

private:
  using Queue = std::list<Entry*>;

  void await(Entry* entry, Queue& queue);  // lock held
  void leave(Entry* entry);                // lock held
  void shed(Entry* entry);                 // lock held
  void watchDeadlines();

  const unsigned limit_;
  const Clock::duration headDeadline_;
  std::mutex mutex_;
  std::condition_variable wake_;
  // Oldest first: entries join at the back with the time they join.
  Queue heads_;   // waiting for a request head
  Queue bodies_;  // head in, waiting for the rest of the body
  unsigned open_ = 0;
  unsigned shedding_ = 0;  // shut down, not yet closed by their event loops
  bool stopping_ = false;
  std::thread watch_;
};

}  // namespace vantor::server
