#pragma once
// The server time sync: the periodic variant, and the answer handling that the
// start-up variant (FirstBlood::lognEvent) shares.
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
    // The six-element "server" array of an answer, or nothing when the answer cannot be
    // read (not JSON, too large, nested too deep, no such array).
    static std::optional<nlohmann::json> readAnswer(const std::string& text);
    // Result code, message, offline reward, new day and the online gift, in that order.
    // `afterResult` runs between the result's handling and the new-day check.
    static void handleAnswer(const nlohmann::json& server, void (*afterResult)(void*) = nullptr, void* ctx = nullptr);

    static constexpr size_t kMaxAnswerBytes = 64 * 1024;
    static constexpr int kMaxAnswerDepth = 32;
};
