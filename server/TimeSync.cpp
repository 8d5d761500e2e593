#include "server/TimeSync.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace vantor::server {
namespace {

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

std::int32_t dayStampAt(std::int64_t unixSeconds, std::int32_t utcOffsetMinutes) {
  // Days to civil date (Howard Hinnant's algorithm), so no time-zone database is needed.
  std::int64_t z = floorDiv(unixSeconds + std::int64_t{utcOffsetMinutes} * 60, 86400) + 719468;
  std::int64_t era = floorDiv(z, 146097);
  std::int64_t doe = z - era * 146097;
  std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  std::int64_t mp = (5 * doy + 2) / 153;
  std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
  std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
  std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  return static_cast<std::int32_t>(year * 10000 + month * 100 + day);
}

TimeAnswer answerTimeSync(const TimeRequest& request, std::int64_t now, const TimeRules& rules) {
  TimeAnswer answer;
  answer.serverTime = now;
  answer.dayStamp = dayStampAt(now, rules.utcOffsetMinutes);
  // Offline minutes are the minutes the game was not running, so only the start-up sync
  // pays them: the periodic one comes while the game plays. A settime from the future
  // (a clock set back, a save copied between servers) pays nothing.
  bool startUp = request.select == 1;
  std::int64_t away = startUp && request.settime > 0 && request.settime <= now ? (now - request.settime) / 60 : 0;
  away = std::min<std::int64_t>(away, std::max<std::int32_t>(rules.maxAwayMinutes, 0));
  if (away >= 1) {
    answer.resultCode = 1;
    answer.awayMinutes = away;
    // The game appends "获得：<experience> 的经验奖励" to this text.
    answer.serverMessage = "欢迎回来，大侠离开了" + std::to_string(away) + "分钟，";
  } else {
    answer.resultCode = 0;
    answer.serverMessage = request.settime == 0 ? "欢迎踏入江湖，少侠！" : "江湖时辰已同步";
  }
  if (request.setQuestTime > 0 && request.setQuestTime <= now) answer.giftMinutes = (now - request.setQuestTime) / 60;
  return answer;
}

std::string toJson(const TimeAnswer& answer) {
  nlohmann::json server = nlohmann::json::array({answer.resultCode, answer.serverMessage, answer.awayMinutes,
                                                 std::to_string(answer.serverTime), answer.dayStamp,
                                                 answer.giftMinutes});
  return nlohmann::json{{"server", std::move(server)}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace vantor::server
