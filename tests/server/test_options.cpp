// The command line of vantor-server.
#include <gtest/gtest.h>

#include <vector>

#include "server/Options.h"

namespace vantor::server {
namespace {

// Puts the program name in front, since parseArguments takes the arguments in the shape main gets
// them. `args` is taken by value, so the insertion leaves the caller's list alone and a test can
// still name args[0] as the flag it tried. A test that passes no `error` drops the message.
std::optional<Settings> parse(std::vector<const char*> args, std::string* error = nullptr) {
  args.insert(args.begin(), "vantor-server");
  std::string ignored;
  bool help = false;
  return parseArguments(static_cast<int>(args.size()), args.data(), error ? *error : ignored, help);
}

TEST(Options, DefaultsListenOnLoopbackWhereTheGameLooks) {
  auto settings = parse({});
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->host, "127.0.0.1");
  EXPECT_EQ(settings->port, 18765);
  EXPECT_FALSE(settings->testClock);
  EXPECT_EQ(settings->time.maxAwayMinutes, 1440);
  EXPECT_EQ(settings->time.utcOffsetMinutes, 480);
  EXPECT_EQ(settings->maxConnections, 4096u);
  EXPECT_EQ(settings->headDeadline, std::chrono::seconds(10));
}

TEST(Options, ReadsEveryFlag) {
  // Mixes the two spellings, "--flag value" and "--flag=value", so that both stay accepted.
  auto settings = parse({"--listen", "[::1]:0", "--db=/tmp/a.db", "--notice", "n.html", "--assets", "assets",
                         "--test-clock", "--max-away", "60", "--utc-offset", "-3:30", "--threads", "4",
                         "--max-connections", "100", "--head-deadline=3"});
  ASSERT_TRUE(settings);
  // The brackets only part the IPv6 address from the port, so they are gone from the host.
  EXPECT_EQ(settings->host, "::1");
  EXPECT_EQ(settings->port, 0);
  EXPECT_EQ(settings->dbPath, "/tmp/a.db");
  EXPECT_EQ(settings->noticeFile, "n.html");
  EXPECT_EQ(settings->assetsDir, "assets");
  EXPECT_TRUE(settings->testClock);
  EXPECT_EQ(settings->time.maxAwayMinutes, 60);
  // The sign covers the minutes too: -(3 * 60 + 30) = -210, not -180 + 30 = -150.
  EXPECT_EQ(settings->time.utcOffsetMinutes, -210);
  EXPECT_EQ(settings->threads, 4);
  EXPECT_EQ(settings->maxConnections, 100u);
  EXPECT_EQ(settings->headDeadline, std::chrono::seconds(3));
}

TEST(Options, RefusesBadCommandLines) {
  // Several cases sit one step outside a range: port 65536, 10081 minutes, 100001 connections,
  // 3601 seconds. Others break the form: a flag without its value, a value for a flag that takes
  // none, a bare word. Each must give both no settings and a message.
  const std::vector<std::vector<const char*>> cases = {
      {"--listen", "127.0.0.1"}, {"--listen", ":80"}, {"--listen", "host:65536"}, {"--listen", "host:x"},
      {"--listen"}, {"--db", ""}, {"--bogus"}, {"--test-clock=1"}, {"--max-away", "-1"}, {"--max-away", "10081"},
      {"--utc-offset", "15"}, {"--utc-offset", "+8:5"}, {"--utc-offset", "14:30"}, {"--utc-offset", "--1"},
      {"--threads", "0"}, {"--max-connections", "0"}, {"--max-connections", "100001"}, {"--head-deadline", "0"},
      {"--head-deadline", "1.5"}, {"--head-deadline", "3601"}, {"18765"},
  };
  for (const auto& args : cases) {
    std::string error;
    EXPECT_FALSE(parse(args, &error)) << args[0];
    EXPECT_FALSE(error.empty()) << args[0];
  }
}

TEST(Options, CapsAwayMinutesAtOneWeek) {
  auto week = parse({"--max-away", "10080"});
  ASSERT_TRUE(week);
  EXPECT_EQ(week->time.maxAwayMinutes, 10080);
  std::string error;
  EXPECT_FALSE(parse({"--max-away=40000000"}, &error));
  // The whole text is compared, so a change to the range or the wording must be made here as well.
  // 10080 is 7 * 24 * 60.
  EXPECT_EQ(error, "--max-away: expected whole minutes from 0 to 10080 (one week)");
}

TEST(Options, ParsesUtcOffsets) {
  // An empty optional marks a refused text. Both ends, 840 and -840, are taken, and 14:01 is one
  // minute past. "8:60" is refused for its minutes alone, as 540 would be in range.
  const std::pair<const char*, std::optional<std::int32_t>> cases[] = {
      {"8", 480}, {"+8", 480}, {"-5", -300}, {"+5:30", 330}, {"0", 0}, {"+14", 840}, {"-14:00", -840},
      {"14:01", {}}, {"8:60", {}}, {"", {}}, {"+", {}}, {"8:", {}}, {"a", {}},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(parseUtcOffset(text), expected) << text;
}

}  // namespace
}  // namespace vantor::server
