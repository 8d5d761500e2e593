#include "shell/TimeList.h"

#include "adventure/GameDaily.h"
#include "hero/Add_RoleNum.h"
#include "shell/Convert.h"
#include "shell/GameUiList.h"
#include "shell/ListConstant.h"
#include "shell/Pelmor_GameTips.h"
#include "shell/Pelmor_SaveALoad.h"
#include "shell/StoreMirror.h"
#include "shell/qdr_HttpClient.h"

using nlohmann::json;

namespace {
// Nesting depth of a JSON text, strings skipped; stops counting past the limit.
bool depthWithin(const std::string& text, int limit) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > limit) return false;
        } else if (c == ']' || c == '}') --depth;
    }
    return true;
}
}  // namespace

void TimeList::set_TimeListSX(const std::string& MinuteAll) {
    Pelmor_SaveALoad::set("Vantor_时间记录", MinuteAll);
    ListConstant::时间记录 = vantor::storedText("Vantor_时间记录");
}

json TimeList::request(int select) {
    ListConstant::时间记录 = vantor::storedText("Vantor_时间记录");
    const json& gift = ListConstant::每日活动礼包;
    json start = gift.is_array() && !gift.empty() ? gift[0] : json(0);
    return json{{"select", select}, {"settime", ListConstant::时间记录}, {"setQuestTime", start}};
}

std::optional<json> TimeList::readAnswer(const std::string& text) {
    if (text.size() > kMaxAnswerBytes || !depthWithin(text, kMaxAnswerDepth)) return std::nullopt;
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
    auto it = doc.find("server");
    if (it == doc.end() || !it->is_array() || it->size() != 6) return std::nullopt;
    return *it;
}

void TimeList::handleAnswer(const json& server, void (*afterResult)(void*), void* ctx) {
    const int32_t resultCode = vantor::toInt(server[0]);
    const std::string message = vantor::toText(server[1]);
    const int32_t awayMinutes = vantor::toInt(server[2]);
    const std::string serverTime = vantor::toText(server[3]);
    const int32_t dayStamp = vantor::toInt(server[4]);
    const int32_t giftMinutes = vantor::toInt(server[5]);

    if (resultCode == 0) {
        set_TimeListSX(serverTime);
        Pelmor_GameTips(80, message, {.YanSe = 1});
    } else if (resultCode == 1) {
        set_TimeListSX(serverTime);
        Add_RoleNum::getRoleNum->add_OffReward(awayMinutes);
        const int64_t xp = int64_t(awayMinutes) * ListConstant::附加值离线设置;
        Pelmor_GameTips(80, message + "获得：" + std::to_string(xp) + " 的经验奖励", {.YanSe = 1});
    } else {
        Pelmor_GameTips(80, message, {.YanSe = 1});
    }
    if (afterResult) afterResult(ctx);

    if (dayStamp != ListConstant::每日奖励记录) {
        const int32_t before = ListConstant::每日奖励记录;
        Pelmor_SaveALoad::set("Vantor_每日奖励记录", dayStamp);
        ListConstant::每日奖励记录 = vantor::storedInt("Vantor_每日奖励记录");
        json arena = vantor::stored("Vantor_竞技场记录");
        json slot = arena.is_array() && !arena.empty() ? arena[0] : json(0);
        Pelmor_SaveALoad::set("Vantor_竞技场记录", json::array({slot, 0}));
        ListConstant::竞技场记录 = vantor::stored("Vantor_竞技场记录");
        // A new save takes its first stamp without a reset: its daily records are fresh.
        if (before != 0) GameDaily();
    }

    ListConstant::每日活动礼包 = vantor::stored("Vantor_每日活动礼包");
    const json& gift = ListConstant::每日活动礼包;
    const json startV = gift.is_array() && gift.size() > 0 ? gift[0] : json(0);
    const int32_t length = gift.is_array() && gift.size() > 1 ? vantor::toInt(gift[1]) : 0;
    const bool notStarted = vantor::toReal(startV) == 0;
    if (notStarted && length == 0) {
        ListConstant::礼包在线时间 = 0;
    } else if (notStarted) {
        Pelmor_SaveALoad::set("Vantor_每日活动礼包", json::array({serverTime, length}));
        ListConstant::每日活动礼包 = vantor::stored("Vantor_每日活动礼包");
        ListConstant::礼包在线时间 = length - giftMinutes;
    } else if (length - giftMinutes <= 0) {
        ListConstant::公告标题 = "在线礼包奖励";
        ListConstant::公告标记 = 8;
        ListConstant::公告模式 = 2;
        GameUiList("GameGGUi");
    } else {
        ListConstant::礼包在线时间 = length - giftMinutes;
    }
}

void TimeList::set_lognEvent() {
    qdr_HttpClient::send(
        ListConstant::Ip地址, request(2),
        [](const std::string& text) {
            if (auto server = readAnswer(text)) handleAnswer(*server);
            else Pelmor_GameTips(80, "网络异常，数据未被保存！", {.YanSe = 4});
        },
        [](const std::string&) { Pelmor_GameTips(80, "网络异常，数据未被保存！", {.YanSe = 4}); }, "post");
}
