// Clients that break the rules: bodies past the cap in any framing, connections held open
// idle or trickling, heads that never end or do not fit, one address opening too many, more
// connections than the server holds, bodies that are not forms.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>
#include <vector>

#include "ServerFixture.h"

namespace vantor::server {
namespace {

using Limits = testing::ServerTest;

// A raw TCP connection to the server from a chosen loopback address (127.0.0.0/8 is all
// loopback), so that the tests can play many clients and write what no HTTP client would.
class Raw {
public:
  Raw(int port, const char* from = "127.0.0.1") {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, from, &local.sin_addr);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(static_cast<std::uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
    connected_ = fd_ >= 0 && bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
                 connect(fd_, reinterpret_cast<sockaddr*>(&server), sizeof server) == 0;
  }
  ~Raw() {
    if (fd_ >= 0) close(fd_);
  }
  Raw(const Raw&) = delete;
  Raw& operator=(const Raw&) = delete;
  Raw(Raw&& other) noexcept : fd_(std::exchange(other.fd_, -1)), connected_(other.connected_) {}

  bool connected() const { return connected_; }

  bool send(std::string_view data) {
    while (!data.empty()) {
      ssize_t n = ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL);
      if (n <= 0) return false;
      data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }

  // Everything the server sends until it closes, or until it says nothing for `waitMs`.
  std::string receive(int waitMs = 5000) {
    std::string text;
    char buffer[4096];
    pollfd p{fd_, POLLIN, 0};
    while (poll(&p, 1, waitMs) == 1) {
      ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
  }

  // What the server sends until `end` has come, it closes, or it says nothing for `waitMs`.
  std::string receiveUntil(std::string_view end, int waitMs = 5000) {
    std::string text;
    char byte;
    pollfd p{fd_, POLLIN, 0};
    while (text.find(end) == std::string::npos && poll(&p, 1, waitMs) == 1 && recv(fd_, &byte, 1, 0) == 1)
      text += byte;
    return text;
  }

  // True once the server has closed its side (recv sees the end or a reset).
  bool closedByServer(int waitMs = 5000) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, waitMs) != 1) return false;
    char byte;
    return recv(fd_, &byte, 1, MSG_PEEK) <= 0;
  }

private:
  int fd_ = -1;
  bool connected_ = false;
};

std::string chunk(std::string_view data) {
  char size[20];
  std::snprintf(size, sizeof size, "%zx\r\n", data.size());
  return size + std::string(data) + "\r\n";
}

constexpr const char* kChunkedTimeSync =
    "POST /game/gameTime.php HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
    "Content-Type: application/x-www-form-urlencoded\r\nTransfer-Encoding: chunked\r\n\r\n";

int statusOf(const std::string& answer) {
  return answer.starts_with("HTTP/1.") && answer.size() > 12 ? std::stoi(answer.substr(9, 3)) : 0;
}

constexpr const char* kNoticeRequest = "GET /games/listGG/vantor.json HTTP/1.1\r\nHost: x\r\n";
constexpr const char* kTimeSyncBody = "select=1&settime=0&setQuestTime=0";

// The head of a time sync (its form to follow) or of the announcement, with `headers` added.
std::string headOf(bool post, const std::string& headers) {
  std::string head = post ? "POST /game/gameTime.php HTTP/1.1\r\nHost: x\r\n"
                            "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                                std::to_string(std::strlen(kTimeSyncBody)) + "\r\n"
                          : std::string(kNoticeRequest);
  return head + headers + "\r\n";
}

// A request whose line and headers take exactly `headBytes`, padded by one long header.
std::string requestWithHead(bool post, std::size_t headBytes) {
  std::size_t bare = headOf(post, "Connection: close\r\nX-Pad: \r\n").size();
  std::string head = headOf(post, "Connection: close\r\nX-Pad: " + std::string(headBytes - bare, 'p') + "\r\n");
  return post ? head + kTimeSyncBody : head;
}

TEST_F(Limits, TakesAChunkedFormWithinTheCap) {
  start();
  Raw client(server->port());
  ASSERT_TRUE(client.connected());
  std::string padding = "&pad=" + std::string(15000, 'x');
  ASSERT_TRUE(client.send(std::string(kChunkedTimeSync) + chunk("select=1&settime=0") + chunk("&setQuestTime=0") +
                          chunk(padding) + "0\r\n\r\n"));
  std::string answer = client.receive(1000);
  EXPECT_EQ(statusOf(answer), 200) << answer.substr(0, 200);
  EXPECT_NE(answer.find("\"server\":[0,"), std::string::npos) << answer.substr(0, 400);
}

TEST_F(Limits, RefusesAChunkedBodyPastTheCapWhileReadingIt) {
  start();
  Raw client(server->port());
  ASSERT_TRUE(client.connected());
  ASSERT_TRUE(client.send(std::string(kChunkedTimeSync) + chunk("select=1&settime=0&setQuestTime=0&pad=")));
  // Keep sending, as the 400 MB upload did; the server must close long before the end.
  const std::string piece = chunk(std::string(64 * 1024, 'x'));
  std::size_t sent = 0;
  while (sent < 400u * 1024 * 1024 && client.send(piece)) sent += piece.size();
  EXPECT_LT(sent, 64u * 1024 * 1024) << "only socket buffers' worth may pass before the close";
  EXPECT_NE(statusOf(client.receive(1000)), 200);

  // Just past the cap, sent whole, is refused as well.
  Raw just(server->port());
  ASSERT_TRUE(just.send(std::string(kChunkedTimeSync) + chunk("select=1&settime=0&setQuestTime=0&pad=") +
                        chunk(std::string(16 * 1024, 'x')) + "0\r\n\r\n"));
  EXPECT_NE(statusOf(just.receive(1000)), 200);
  EXPECT_TRUE(postJson("/game/gameTime.php", "select=1&settime=0&setQuestTime=0").contains("server"));
}

TEST_F(Limits, RefusesADeclaredLengthPastTheCapBeforeReadingIt) {
  start();
  Raw client(server->port());
  ASSERT_TRUE(client.send("POST /game/gamePvP.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                          "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 400000000\r\n\r\n"));
  std::string answer = client.receive(1000);
  EXPECT_EQ(statusOf(answer), 413) << answer.substr(0, 200);
  EXPECT_NE(answer.find(R"x({"error":"request body too large (at most 16 KB)"})x"), std::string::npos) << answer;
}

TEST_F(Limits, AnswersWhileManyConnectionsAreHeldIdleOrTrickling) {
  start();
  // Far more than there were request threads, from 40 addresses (the per-address limit
  // is 64): half silent, half sending a request a byte at a time. Both ends live in this
  // process, so 400 stay well inside the usual limit of 1024 open files.
  std::vector<Raw> held;
  for (int i = 0; i < 400; ++i) {
    std::string from = "127.1.0." + std::to_string(1 + i / 10);
    held.emplace_back(server->port(), from.c_str());
    ASSERT_TRUE(held.back().connected()) << i;
  }
  const std::string slow = "POST /game/gameTime.php HTTP/1.1\r\nHost: x\r\n";
  for (std::size_t byte = 0; byte < 3; ++byte)
    for (std::size_t i = 1; i < held.size(); i += 2) ASSERT_TRUE(held[i].send(slow.substr(byte, 1)));

  for (int round = 0; round < 3; ++round) {
    EXPECT_TRUE(postJson("/game/gameTime.php", "select=2&settime=0&setQuestTime=0").contains("server"));
    EXPECT_TRUE(readSlot(1 + round).contains("id1"));
  }
  for (auto& connection : held) EXPECT_FALSE(connection.closedByServer(0));
}

TEST_F(Limits, LimitsConnectionsFromOneAddress) {
  start();
  // 65 connections from one address. The server's event loops accept them in no fixed
  // order, so whichever comes 65th is the one closed: exactly one of them.
  std::vector<Raw> greedy;
  for (int i = 0; i < 65; ++i) {
    greedy.emplace_back(server->port(), "127.1.1.1");
    ASSERT_TRUE(greedy.back().connected());
  }
  auto closed = [&] {
    return std::count_if(greedy.begin(), greedy.end(), [](Raw& c) { return c.closedByServer(0); });
  };
  for (int waited = 0; closed() == 0 && waited < 5000; waited += 10) usleep(10 * 1000);
  EXPECT_EQ(closed(), 1);
  // Other addresses are not held back by it.
  Raw neighbour(server->port(), "127.1.1.2");
  ASSERT_TRUE(neighbour.send("GET /games/listGG/vantor.json HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"));
  EXPECT_EQ(statusOf(neighbour.receive()), 200);
  EXPECT_TRUE(readSlot(1).contains("id1"));
}

TEST_F(Limits, AnswersEveryHeadNearTheBufferSize) {
  start();
  // From under the 32 KB limit to past the connection's buffers: every head gets an answer, 200
  // up to the limit and 431 beyond (heads that left the buffers no room were closed without one).
  for (bool post : {false, true}) {
    std::size_t lastServed = 0, firstRefused = 0;
    for (std::size_t size = 31 * 1024; size <= 37 * 1024; size += 16) {
      Raw client(server->port());
      ASSERT_TRUE(client.send(requestWithHead(post, size)));
      int status = statusOf(client.receive());
      ASSERT_TRUE(status == 200 || status == 431) << (post ? "POST " : "GET ") << size << ": " << status;
      if (status == 200) {
        EXPECT_EQ(firstRefused, 0u) << size << " served after " << firstRefused << " was refused";
        lastServed = size;
      } else if (firstRefused == 0) {
        firstRefused = size;
      }
    }
    EXPECT_GT(lastServed, 32u * 1000) << post;
    EXPECT_GT(firstRefused, lastServed) << post;
  }
  // 128 bytes short of 32 KB, as first reported: the server's own refusal. Past the buffers,
  // the HTTP layer's own (with an HTML body).
  for (auto [size, ours] : {std::pair{32 * 1024 - 128, true}, std::pair{40 * 1024, false}}) {
    Raw edge(server->port());
    ASSERT_TRUE(edge.send(requestWithHead(false, size)));
    std::string answer = edge.receive();
    EXPECT_EQ(statusOf(answer), 431) << size << ": " << answer.substr(0, 200);
    EXPECT_EQ(answer.find(R"({"error":"request head too large"})") != std::string::npos, ours) << answer.substr(0, 400);
  }
}

TEST_F(Limits, GivesAHeadUntilItsDeadlineAndABodyItsOwnTime) {
  settings.headDeadline = std::chrono::seconds(2);
  start();
  // Three clients in step, a tick every 100 ms for twice the deadline: one trickles a head
  // that would take an hour, one sends its head whole and trickles the body, one asks again
  // and again on a kept-alive connection. Only the first runs out of time.
  Raw trickling(server->port());
  const std::string endless = "POST /game/gameTime.php HTTP/1.1\r\nHost: x\r\nX-Slow: " + std::string(36000, 's');
  const std::string timeSync = headOf(true, "") + kTimeSyncBody;
  Raw uploading(server->port());
  ASSERT_TRUE(uploading.send(headOf(true, "Connection: close\r\n")));
  Raw kept(server->port());
  bool cutOff = false;  // while it still trickled, so not for being idle
  std::vector<int> keptAnswers;
  for (std::size_t tick = 0; tick < 40; ++tick) {
    cutOff = cutOff || trickling.closedByServer(0) || !trickling.send(endless.substr(tick, 1));
    if (tick < std::strlen(kTimeSyncBody)) {
      ASSERT_TRUE(uploading.send(std::string(1, kTimeSyncBody[tick])));
    }
    if (tick % 3 == 0) {
      ASSERT_TRUE(kept.send(timeSync));
      keptAnswers.push_back(statusOf(kept.receiveUntil("]}")));
    }
    usleep(100 * 1000);
  }
  EXPECT_TRUE(cutOff) << "a head still coming after twice its deadline";
  std::string answer = uploading.receive();
  EXPECT_EQ(statusOf(answer), 200) << answer.substr(0, 200);
  EXPECT_EQ(keptAnswers, std::vector<int>(14, 200));
}

TEST_F(Limits, MakesRoomAtTheLimitFromTheLongestWaitingHead) {
  settings.maxConnections = 3;
  settings.threads = 1;  // one event loop takes the connections in the order they come
  start();
  Raw oldest(server->port(), "127.2.0.1");
  ASSERT_TRUE(oldest.send("GET /games/listGG/vant"));
  // Older than the next head, but its request is being read: it keeps its place.
  Raw uploading(server->port(), "127.2.0.2");
  ASSERT_TRUE(uploading.send(headOf(true, "Connection: close\r\nExpect: 100-continue\r\n")));
  ASSERT_EQ(statusOf(uploading.receiveUntil("\r\n\r\n")), 100);
  ASSERT_TRUE(uploading.send(std::string(kTimeSyncBody).substr(0, 9)));
  Raw younger(server->port(), "127.2.0.3");
  ASSERT_TRUE(younger.send("GET /games/li"));

  // A fourth client, its request whole, is answered; the oldest head made room.
  Raw newcomer(server->port());
  ASSERT_TRUE(newcomer.send(headOf(false, "Connection: close\r\n")));
  EXPECT_EQ(statusOf(newcomer.receive()), 200);
  EXPECT_TRUE(oldest.closedByServer());
  EXPECT_FALSE(younger.closedByServer(0));

  ASSERT_TRUE(uploading.send(std::string(kTimeSyncBody).substr(9)));
  EXPECT_EQ(statusOf(uploading.receive()), 200);
  ASSERT_TRUE(younger.send("stGG/vantor.json HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"));
  EXPECT_EQ(statusOf(younger.receive()), 200);
}

TEST_F(Limits, RefusesBodiesThatAreNotFormsAndNamesADuplicatedField) {
  start();
  struct Case {
    const char* type;
    std::string body;
    int status;
    const char* error;  // nullptr: any reason
  };
  const std::string multipart =
      "--b\r\nContent-Disposition: form-data; name=\"select\"\r\n\r\n1\r\n--b\r\n"
      "Content-Disposition: form-data; name=\"VerName\"\r\n\r\n1\r\n--b--\r\n";
  const Case cases[] = {
      {"multipart/form-data; boundary=b", multipart, 400,
       "expected a form body (application/x-www-form-urlencoded)"},
      {"application/json", R"({"select":1})", 400, "expected a form body (application/x-www-form-urlencoded)"},
      {"text/plain", "select=1", 400, "expected a form body (application/x-www-form-urlencoded)"},
      {"application/x-www-form-urlencodedX", "select=1", 400, nullptr},
      {"", "select=1", 400, nullptr},
      {"application/x-www-form-urlencoded", "select=1&VerName=1&select=2", 400, "select is given twice"},
      {"application/x-www-form-urlencoded", "select=1&VerName=1&VerName=1", 400, "VerName is given twice"},
      {"application/x-www-form-urlencoded; charset=UTF-8", "select=1&VerName=1", 200, nullptr},
      {"Application/X-WWW-Form-Urlencoded", "select=1&VerName=1", 200, nullptr},
  };
  for (const auto& c : cases) {
    Raw client(server->port());
    std::string request = "POST /game/namePK.php HTTP/1.1\r\nHost: x\r\nConnection: close\r\n";
    if (*c.type) request += std::string("Content-Type: ") + c.type + "\r\n";
    request += "Content-Length: " + std::to_string(c.body.size()) + "\r\n\r\n" + c.body;
    ASSERT_TRUE(client.send(request));
    std::string answer = client.receive();
    EXPECT_EQ(statusOf(answer), c.status) << c.type << " " << c.body;
    if (c.error) {
      EXPECT_NE(answer.find(nlohmann::json{{"error", c.error}}.dump()), std::string::npos) << c.type << answer;
    }
  }
}

}  // namespace
}  // namespace vantor::server
