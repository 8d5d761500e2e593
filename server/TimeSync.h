#pragma once
// "/game/gameTime.php": the game's only source of time. Stateless: everything follows
// from the request and the clock.
#include <cstdint>
#include <string>

namespace vantor::server {

struct TimeRules {
  std::int32_t maxAwayMinutes = 1440;   // offline reward is paid for one day at most
  static constexpr std::int32_t kMaxAwayLimit = 10080;  // a week: the most --max-away may say
  std::int32_t utcOffsetMinutes = 480;  // the server's day starts at midnight UTC+8
};

struct TimeRequest {
  std::int32_t select = 1;        // 1 start-up sync, 2 periodic sync
  std::int64_t settime = 0;       // our serverTime of the game's last answer, 0 for a new save
  std::int64_t setQuestTime = 0;  // start of the online gift's clock, 0 when none runs
};

struct TimeAnswer {
  int resultCode = 0;
  std::string serverMessage;
  std::int64_t awayMinutes = 0;
  std::int64_t serverTime = 0;
  std::int32_t dayStamp = 0;
  std::int64_t giftMinutes = 0;
};

TimeAnswer answerTimeSync(const TimeRequest& request, std::int64_t now, const TimeRules& rules);

// YYYYMMDD of the civil date at unixSeconds shifted by the offset.
std::int32_t dayStampAt(std::int64_t unixSeconds, std::int32_t utcOffsetMinutes);

// {"server":[resultCode, serverMessage, awayMinutes, "serverTime", dayStamp, giftMinutes]}
std::string toJson(const TimeAnswer& answer);

}  // namespace vantor::server
