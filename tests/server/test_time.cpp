// The time sync's arithmetic, alone and through the test clock.
#include <gtest/gtest.h>

#include "ServerFixture.h"
#include "server/TimeSync.h"

namespace vantor::server {
namespace {

// The last second of a local day: one second more changes the day stamp at offset 480, but not at
// offset 0.
constexpr std::int64_t kNow = 1704124799;  // 2024-01-01 23:59:59 at UTC+8

TEST(DayStamp, FollowsTheConfiguredTimeZone) {
  struct Case {
    std::int64_t time;
    std::int32_t offset;
    std::int32_t expected;
  };
  // The stamp is the date of time + offset * 60, written as yyyymmdd. For 1704067200 (midnight UTC
  // on 2024-01-01) and -300, the local time is 19:00 the evening before, hence 20231231. Two cases
  // land on 29 February, one of them in the century leap year 2000.
  const Case cases[] = {
      {0, 0, 19700101},          {0, 480, 19700101},        {kNow, 480, 20240101},
      {kNow + 1, 480, 20240102}, {kNow + 1, 0, 20240101},   {1704067200, -300, 20231231},
      {1709164800, 0, 20240229}, {951868800 - 1, 0, 20000229}, {INT32_MAX, 0, 20380119},
      {1704067199, 330, 20240101},
  };
  for (const auto& c : cases) EXPECT_EQ(dayStampAt(c.time, c.offset), c.expected) << c.time << " " << c.offset;
}

TEST(AnswerTimeSync, CountsWholeMinutesAwayAndSinceTheGiftStarted) {
  struct Case {
    const char* what;
    TimeRequest request;
    TimeRules rules;
    int code;
    std::int64_t away, gift;
  };
  // A request holds select, settime and the gift's start; rules hold the away cap and the UTC
  // offset. Away minutes count only for select 1 with a non-zero settime, round down and stop at
  // the cap: 30 * 60 + 59 seconds give 30, three days give 1440. The code is 1 only when minutes
  // remain to be paid, so a cap of zero gives 0. Gift minutes count for both selects and have no
  // cap, and a start in the future gives 0.
  const Case cases[] = {
      {"first sync", {1, 0, 0}, {}, 0, 0, 0},
      {"30 minutes away", {1, kNow - 30 * 60 - 59, 0}, {}, 1, 30, 0},
      {"59 seconds away", {1, kNow - 59, 0}, {}, 0, 0, 0},
      {"exactly one minute", {1, kNow - 60, 0}, {}, 1, 1, 0},
      {"periodic sync: the game was running", {2, kNow - 30 * 60, 0}, {}, 0, 0, 0},
      {"periodic sync a day later", {2, kNow - 86400, 0}, {}, 0, 0, 0},
      {"settime from the future", {1, kNow + 600, 0}, {}, 0, 0, 0},
      {"three days capped", {1, kNow - 3 * 86400, 0}, {}, 1, 1440, 0},
      {"own cap", {1, kNow - 3 * 86400, 0}, {90, 480}, 1, 90, 0},
      {"cap of zero pays nothing", {1, kNow - 3 * 86400, 0}, {0, 480}, 0, 0, 0},
      {"gift running 45 minutes", {2, kNow, kNow - 45 * 60 - 30}, {}, 0, 0, 45},
      {"gift started in the future", {2, kNow, kNow + 120}, {}, 0, 0, 0},
      {"gift not over cap", {1, kNow - 30 * 60, kNow - 3 * 86400}, {}, 1, 30, 3 * 1440},
      {"periodic sync counts the gift", {2, kNow - 30 * 60, kNow - 45 * 60}, {}, 0, 0, 45},
  };
  for (const auto& c : cases) {
    TimeAnswer answer = answerTimeSync(c.request, kNow, c.rules);
    EXPECT_EQ(answer.resultCode, c.code) << c.what;
    EXPECT_EQ(answer.awayMinutes, c.away) << c.what;
    EXPECT_EQ(answer.giftMinutes, c.gift) << c.what;
    // Time, day stamp and a non-empty message come with each answer, even when nothing is paid.
    EXPECT_EQ(answer.serverTime, kNow) << c.what;
    EXPECT_EQ(answer.dayStamp, 20240101) << c.what;
    EXPECT_FALSE(answer.serverMessage.empty()) << c.what;
  }
}

using TimeEndpoint = testing::ServerTest;

TEST_F(TimeEndpoint, WalksThroughOfflineMinutesNewDayAndGiftOnTheTestClock) {
  start();
  // Sends one clock command and returns the time the server then reports.
  auto clock = [&](const std::string& form) { return postJson("/test/clock", form)["now"].get<std::int64_t>(); };
  // select 1 is the start-up sync, 2 the periodic one.
  auto sync = [&](int select, const std::string& settime, const std::string& quest) {
    // The reply's "server" array holds, in order: result code, message, away minutes, server time
    // as text, day stamp and gift minutes. The steps below feed element 3 back as the next
    // settime, as a client would.
    return postJson("/game/gameTime.php", "select=" + std::to_string(select) + "&settime=" + settime +
                                              "&setQuestTime=" + quest)["server"];
  };

  // Start 30 minutes before kNow, so that the steps of 20 and 10 minutes end exactly on it.
  EXPECT_EQ(clock("set=" + std::to_string(kNow - 1800)), kNow - 1800);
  auto first = sync(1, "0", "0");
  ASSERT_EQ(first.size(), 6u);
  // A settime of 0 means no earlier sync, so nothing is paid.
  EXPECT_EQ(first[0], 0);
  EXPECT_TRUE(first[1].is_string());
  EXPECT_EQ(first[2], 0);
  EXPECT_EQ(first[3], std::to_string(kNow - 1800));  // serverTime is text
  EXPECT_EQ(first[4], 20240101);
  EXPECT_EQ(first[5], 0);

  // 20 minutes of play: the periodic sync pays no offline minutes but counts the gift.
  EXPECT_EQ(clock("advance=1200"), kNow - 600);
  // The first sync's time serves as both settime and gift start: 1200 / 60 = 20 gift minutes.
  auto playing = sync(2, first[3], first[3]);
  EXPECT_EQ(playing[0], 0);
  EXPECT_EQ(playing[1], "江湖时辰已同步");
  EXPECT_EQ(playing[2], 0);
  EXPECT_EQ(playing[5], 20);

  // The game closed then and started again 10 minutes later, one second before midnight at UTC+8.
  EXPECT_EQ(clock("advance=600"), kNow);
  // Away time runs from the last sync at kNow - 600, which gives 10 minutes. The gift still runs
  // from kNow - 1800, which gives 30.
  auto back = sync(1, playing[3], first[3]);
  EXPECT_EQ(back[0], 1);
  EXPECT_EQ(back[1], "欢迎回来，大侠离开了10分钟，");
  EXPECT_EQ(back[2], 10);
  EXPECT_EQ(back[3], std::to_string(kNow));
  EXPECT_EQ(back[4], 20240101);
  EXPECT_EQ(back[5], 30);

  EXPECT_EQ(clock("advance=1"), kNow + 1);
  // One second later it is midnight at UTC+8, so the stamp moves on although no whole minute has
  // passed.
  auto newDay = sync(2, back[3], first[3]);
  EXPECT_EQ(newDay[0], 0);
  EXPECT_EQ(newDay[4], 20240102);

  EXPECT_EQ(clock("advance=" + std::to_string(5 * 86400)), kNow + 1 + 5 * 86400);
  // Five days are 7200 minutes, cut to the default cap of 1440. The stamp is not capped: 2 January
  // plus five days is the 7th.
  auto longAway = sync(1, newDay[3], "0");
  EXPECT_EQ(longAway[0], 1);
  EXPECT_EQ(longAway[2], 1440);
  EXPECT_EQ(longAway[4], 20240107);
  EXPECT_EQ(longAway[5], 0);
}

TEST_F(TimeEndpoint, RefusesBadFields) {
  start();
  // One fault per body: a field left out, a select other than 1 or 2, or a time that is not a
  // whole number in range. 4294967296 is 2^32, one more than 32 bits can hold.
  const char* bodies[] = {
      "settime=0&setQuestTime=0",           "select=1&setQuestTime=0",
      "select=1&settime=0",                 "select=3&settime=0&setQuestTime=0",
      "select=0&settime=0&setQuestTime=0",  "select=1&settime=abc&setQuestTime=0",
      "select=1&settime=-5&setQuestTime=0", "select=1&settime=0&setQuestTime=1.5",
      "select=1&settime=4294967296&setQuestTime=0",
  };
  for (const char* body : bodies) {
    auto res = post("/game/gameTime.php", body);
    ASSERT_TRUE(res) << body;
    EXPECT_EQ(res->status, 400) << body;
    // Parsing without exceptions turns a body that is no JSON into a failed check rather than an
    // aborted test.
    auto error = nlohmann::json::parse(res->body, nullptr, false);
    EXPECT_TRUE(error.contains("error")) << body << ": " << res->body;
  }
}

TEST_F(TimeEndpoint, TestClockMovesOnlyWhenAllowedAndWithinRange) {
  start();
  // The third sets and advances at once. The last would carry a clock at 100 past 2147483647 and
  // also has a stray field.
  const char* bad[] = {"set=-1", "set=abc", "set=1&advance=1", "advance=2147483647&x=1"};
  // A known reading to start from: the empty request after the loop only reads the clock, and 100
  // shows that none of the refused ones moved it.
  postJson("/test/clock", "set=100");
  for (const char* body : bad) {
    auto res = post("/test/clock", body);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400) << body;
  }
  EXPECT_EQ(postJson("/test/clock", "")["now"], 100);

  settings.testClock = false;
  // The changed setting takes effect with a new start of the server. The 403 then tells a
  // forbidden clock from a bad field, which gets 400.
  restart();
  auto res = post("/test/clock", "set=100");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 403);
}

}  // namespace
}  // namespace vantor::server
