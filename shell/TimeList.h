#pragma once
// The server time sync: the periodic variant, and the answer handling that the
// start-up variant (FirstBlood::lognEvent) shares.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

class TimeList {
public:
    // Periodic sync: on every return to town and whenever the online gift changes.
    static void set_lognEvent();
    // Stores the server time and reloads its mirror.
    static void set_TimeListSX(const std::string& MinuteAll);

    // The request's three fields (select 1: start-up, 2: periodic).
    static nlohmann::json request(int select);
    // The six elements of an answer's "server" array.
    struct Answer {
        int32_t resultCode = 0;
        std::string serverMessage;
        int32_t awayMinutes = 0;
        std::string serverTime;
        int32_t dayStamp = 0;
        int32_t giftMinutes = 0;
    };
    // The answer, or nothing when it cannot be read: not JSON, too large, nested too
    // deep, no "server" array of six, or a field of the wrong type or out of range
    // (minutes away negative or not whole, for one).
    static std::optional<Answer> readAnswer(const std::string& text);
    // Result code, message, offline reward, new day and the online gift, in that order.
    // `afterResult` runs between the result's handling and the new-day check.
    static void handleAnswer(const Answer& server, const std::function<void()>& afterResult = {});

    // What an answer hands on to the floors above, filled in by the game floor: the
    // offline reward for the minutes away (the role ledger's), and the daily reset when
    // a saved game meets a new server day.
    static inline std::function<void(int32_t awayMinutes)> offlineReward;
    static inline std::function<void()> newDay;
};
