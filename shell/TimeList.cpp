/*
 * Syncs with the server and applies its answer to the save. request() builds the fields to send,
 * readAnswer() accepts or rejects the reply as a whole, and handleAnswer() then works through the
 * result, the day change and the online gift. The server time stored here goes out again as
 * settime with the next request.
 */
#include "shell/TimeList.h"

#include "shell/AnswerReader.h"
#include "shell/Convert.h"
#include "shell/GameUiList.h"
#include "shell/ListConstant.h"
#include "shell/Pelmor_GameTips.h"
#include "shell/Pelmor_SaveALoad.h"
#include "shell/StoredKeys.h"
#include "shell/qdr_HttpClient.h"

using nlohmann::json;

void TimeList::set_TimeListSX(const std::string& MinuteAll) {
    StoredKeys::时间记录.write(MinuteAll);
}

json TimeList::request(int select) {
    StoredKeys::时间记录.reload();
    const json& gift = ListConstant::每日活动礼包;
    // Without a gift entry the start is 0, the same value handleAnswer() reads as not started.
    json start = gift.is_array() && !gift.empty() ? gift[0] : json(0);
    return json{{"select", select}, {"settime", ListConstant::时间记录}, {"setQuestTime", start}};
}

std::optional<TimeList::Answer> TimeList::readAnswer(const std::string& text) {
    namespace read = vantor::answer;
    const auto doc = read::parse(text);
    if (!doc || !doc->is_object()) return std::nullopt;
    const auto it = doc->find("server");
    if (it == doc->end() || !it->is_array() || it->size() != 6) return std::nullopt;
    const json& a = *it;
    const auto code = read::whole(a[0]);
    const auto message = read::text(a[1]);
    // Minutes count up from the last sync: a negative or broken count would take
    // experience and silver away.
    const auto away = read::whole(a[2], 0);
    // Stored and sent back as settime, and as the gift's start stamp as setQuestTime: a
    // time the server would refuse there would hold every later start-up sync.
    const auto time = read::serverTime(a[3]);
    const auto day = read::whole(a[4], INT32_MIN, INT32_MAX, true);
    const auto gift = read::whole(a[5], 0);
    // One unreadable field rejects the whole answer, so handleAnswer() never applies half of one.
    if (!code || !message || !away || !time || !day || !gift) return std::nullopt;
    return Answer{*code, *message, *away, *time, *day, *gift};
}

void TimeList::handleAnswer(const Answer& server, const std::function<void()>& afterResult) {
    const int32_t resultCode = server.resultCode;
    const std::string& message = server.serverMessage;
    const int32_t awayMinutes = server.awayMinutes;
    const std::string& serverTime = server.serverTime;
    const int32_t dayStamp = server.dayStamp;
    const int32_t giftMinutes = server.giftMinutes;

    if (resultCode == 0) {
        set_TimeListSX(serverTime);
        Pelmor_GameTips(80, message, {.YanSe = 1});
    } else if (resultCode == 1) {
        set_TimeListSX(serverTime);
        if (offlineReward) offlineReward(awayMinutes);
        // The 64-bit factor keeps the product from wrapping: 1,000,000 minutes at 5,000 each make
        // 5,000,000,000, beyond int32_t. The figure serves the message only; offlineReward gets
        // the minutes.
        const int32_t xp = vantor::capInt(int64_t(awayMinutes) * ListConstant::附加值离线设置);
        Pelmor_GameTips(80, message + "获得：" + std::to_string(xp) + " 的经验奖励", {.YanSe = 1});
    } else {
        // Other codes leave the stored time as it was, but the day and gift steps below still run.
        Pelmor_GameTips(80, message, {.YanSe = 1});
    }
    if (afterResult) afterResult();

    if (dayStamp != ListConstant::每日奖励记录) {
        // Kept aside because write() reloads the mirror, after which the old stamp is gone.
        const int32_t before = ListConstant::每日奖励记录;
        StoredKeys::每日奖励记录.write(dayStamp);
        json arena = StoredKeys::竞技场记录.value();
        json slot = arena.is_array() && !arena.empty() ? arena[0] : json(0);
        // Keeps the slot and clears the reward mark: [7, 1] becomes [7, 0].
        StoredKeys::竞技场记录.write(json::array({slot, 0}));
        // A new save takes its first stamp without a reset: its daily records are fresh.
        if (before != 0 && newDay) newDay();
    }

    // Read again here, after the callbacks, so that a gift they stored is the one that counts.
    StoredKeys::每日活动礼包.reload();
    const json& gift = ListConstant::每日活动礼包;
    const json startV = gift.is_array() && gift.size() > 0 ? gift[0] : json(0);
    const int32_t length = gift.is_array() && gift.size() > 1 ? vantor::toInt(gift[1]) : 0;
    // With a length of 30, a start of 0 is replaced by the server time and the countdown becomes
    // 30 less giftMinutes. Once started, 12 minutes leave 18, and 30 or more open the gift screen.
    // Start and length both 0 mean no gift is running.
    const bool notStarted = vantor::toReal(startV) == 0;
    if (notStarted && length == 0) {
        ListConstant::礼包在线时间 = 0;
    } else if (notStarted) {
        StoredKeys::每日活动礼包.write(json::array({serverTime, length}));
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
            // An unreadable answer ends like a failed request: a tip is shown and nothing is
            // stored.
            if (auto server = readAnswer(text)) handleAnswer(*server);
            else Pelmor_GameTips(80, "网络异常，数据未被保存！", {.YanSe = 4});
        },
        [](const std::string&) { Pelmor_GameTips(80, "网络异常，数据未被保存！", {.YanSe = 4}); }, "post");
}
