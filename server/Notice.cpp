#include "server/Notice.h"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "server/Form.h"

namespace vantor::server {
namespace {

constexpr std::size_t kMaxNoticeBytes = 64 * 1024;

}  // namespace

const std::string& defaultNotice() {
  // Long enough to scroll: the board shows about twenty lines of sixteen characters.
  static const std::string text =
      "<font color='#FFD700'><b>欢迎来到江湖！</b></font><br><br>"
      "少侠初入江湖，挂机修炼便能积累经验、银币与装备。离开游戏的时间也不会白费，"
      "回来时按离线分钟数发放经验奖励（最多一日）。<br><br>"
      "<font color='#00FF00'>【论剑排行】</font><br>"
      "十五个名次由天下豪杰共享。挑战任一名次，获胜即可取而代之；"
      "占有名次者每日可领取一次排名奖励。<br><br>"
      "<font color='#00FF00'>【每日活动】</font><br>"
      "每日零点刷新活动与排名奖励，别忘了回来看看。<br><br>"
      "<font color='#00FF00'>【在线礼包】</font><br>"
      "探索中偶得的礼包需在线计时，时辰一到即可领取。<br><br>"
      "<font color='#00FF00'>【秘境】</font><br>"
      "公告送达后，右下角会出现“秘境【活动】”入口，奇遇与凶险并存。<br><br>"
      "<font color='#FF6666'>温馨提示：</font>适度游戏益脑，沉迷游戏伤身。"
      "合理安排时间，享受健康生活。<br><br>"
      "祝少侠早日名扬天下！";
  return text;
}

std::optional<std::string> readNotice(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read the notice file " + path;
    return std::nullopt;
  }
  std::string text;
  std::istreambuf_iterator<char> it(in), end;
  for (; it != end && text.size() <= kMaxNoticeBytes; ++it) text += *it;
  if (text.size() > kMaxNoticeBytes) {
    error = "the notice file " + path + " is larger than 64 KB";
    return std::nullopt;
  }
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  if (!isValidUtf8(text)) {
    error = "the notice file " + path + " is not UTF-8 text";
    return std::nullopt;
  }
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  // The game reads answers of at most 64 KB: quotes, line breaks and the brackets make
  // the answer longer than the text, and a longer answer would show no board at all.
  if (noticeJson(text).size() > kMaxNoticeBytes) {
    error = "the notice file " + path + " is larger than 64 KB once sent as JSON";
    return std::nullopt;
  }
  return text;
}

std::string noticeJson(const std::string& text) {
  return nlohmann::json::array({text}).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace vantor::server
