// Which connection the gate closes to make room at the limit, on socket pairs: the gate
// holds one end of each, the test watches the other for the close.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <vector>

#include "server/Gate.h"

namespace vantor::server {
namespace {

class Connections {
public:
  ~Connections() {
    for (auto [ours, theirs] : pairs_) {
      close(ours);
      close(theirs);
    }
  }

  // A new connection's end for the gate; `index` names it from now on.
  int open() {
    int ends[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    pairs_.push_back({ends[0], ends[1]});
    return ends[0];
  }

  // Which of them the gate has shut down so far.
  std::vector<bool> closed() const {
    std::vector<bool> result;
    for (auto [ours, theirs] : pairs_) {
      pollfd p{theirs, POLLIN, 0};
      char byte;
      result.push_back(poll(&p, 1, 0) == 1 && recv(theirs, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0);
    }
    return result;
  }

private:
  std::vector<std::pair<int, int>> pairs_;
};

TEST(Gate, MakesRoomFromTheLongestWaitForAHeadThenForABody) {
  Gate gate(3, std::chrono::hours(1));
  Connections c;
  std::vector<Gate::Entry*> e;
  auto open = [&] { e.push_back(gate.opened(c.open())); };
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(gate.admit());
    open();
  }
  gate.headIn(e[0]);  // 0 waits for its body, 1 and 2 for their heads

  EXPECT_TRUE(gate.admit());  // the longest wait for a head
  EXPECT_EQ(c.closed(), (std::vector<bool>{false, true, false}));
  EXPECT_TRUE(gate.admit()) << "one being closed leaves a place";
  EXPECT_EQ(c.closed(), (std::vector<bool>{false, true, false}));
  gate.closed(e[1]);
  open();  // 3

  gate.requestIn(e[2]);       // being answered
  EXPECT_TRUE(gate.admit());  // 3, the only head, goes before the older body
  EXPECT_EQ(c.closed(), (std::vector<bool>{false, true, false, true}));
  gate.closed(e[3]);
  open();  // 4
  gate.headIn(e[4]);
  gate.requestIn(e[4]);

  EXPECT_TRUE(gate.admit());  // no head waits: the body
  EXPECT_EQ(c.closed(), (std::vector<bool>{true, true, false, true, false}));
  gate.closed(e[0]);
  open();  // 5
  gate.headIn(e[5]);
  gate.requestIn(e[5]);

  EXPECT_FALSE(gate.admit()) << "every connection holds a whole request";
  EXPECT_EQ(c.closed(), (std::vector<bool>{true, true, false, true, false, false}));
  gate.answered(e[5]);  // kept alive: waits for its next head
  gate.answered(e[2]);
  EXPECT_TRUE(gate.admit());
  EXPECT_EQ(c.closed(), (std::vector<bool>{true, true, false, true, false, true}));
  for (int i : {2, 4, 5}) gate.closed(e[i]);
}

}  // namespace
}  // namespace vantor::server
