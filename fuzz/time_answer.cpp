// The time sync's answer, as any server may send it: the reader takes only an
// answer whose six fields have the types and ranges below, and the game handles
// what it took without fault, storing the server time as it came.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/Check.h"
#include "game/GameReset.h"
#include "shell/Pelmor_SaveALoad.h"
#include "shell/TimeList.h"

using nlohmann::json;

namespace {

// The server time: a decimal integer from 0 to 2147483647, as a number or a text.
std::optional<std::int64_t> serverTime(const json& v) {
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        const auto n = fuzz::isDigits(s) ? fuzz::int32Text(s) : std::nullopt;
        return n && *n >= 0 ? n : std::nullopt;
    }
    return fuzz::wholeValue(v, 0, INT32_MAX, false);
}

// What the answer must hold for the game to take it; nothing when it holds no answer.
struct Expected {
    std::int64_t code, away, time, day, gift;
    std::string message;
    // In the forms every reader must take: whole JSON numbers, and the time also as
    // digits without a leading zero.
    bool plain;
};

std::optional<Expected> expected(const std::string& text) {
    const auto doc = fuzz::answerDocument(text);
    if (!doc || !doc->is_object() || !doc->contains("server")) return std::nullopt;
    const json& a = (*doc)["server"];
    if (!a.is_array() || a.size() != 6 || !a[1].is_string()) return std::nullopt;
    const auto code = fuzz::wholeValue(a[0], INT32_MIN, INT32_MAX, false);
    const auto away = fuzz::wholeValue(a[2], 0, INT32_MAX, false);
    const auto time = serverTime(a[3]);
    const auto day = fuzz::wholeValue(a[4], INT32_MIN, INT32_MAX, true);
    const auto gift = fuzz::wholeValue(a[5], 0, INT32_MAX, false);
    if (!code || !away || !time || !day || !gift) return std::nullopt;
    const bool plain = a[0].is_number_integer() && a[2].is_number_integer() && a[4].is_number_integer() &&
                       a[5].is_number_integer() &&
                       (a[3].is_number_integer() ||
                        (a[3].is_string() && (a[3] == "0" || a[3].get_ref<const std::string&>()[0] != '0')));
    return Expected{*code, *away, *time, *day, *gift, a[1].get<std::string>(), plain};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto answer = TimeList::readAnswer(text);
    const auto want = expected(text);
    if (!answer) {
        FUZZ_CHECK(!want || !want->plain);  // a stricter reader may refuse more of the rest
        return 0;
    }
    FUZZ_CHECK(want.has_value());
    FUZZ_CHECK(answer->resultCode == want->code && answer->serverMessage == want->message);
    FUZZ_CHECK(answer->awayMinutes == want->away && answer->dayStamp == want->day);
    FUZZ_CHECK(answer->giftMinutes == want->gift);
    FUZZ_CHECK(fuzz::isDigits(answer->serverTime) && fuzz::int32Text(answer->serverTime) == want->time);

    vantor::resetGame();
    Pelmor_SaveALoad::set("Vantor_时间记录", "100");
    TimeList::handleAnswer(*answer);
    const auto stored = Pelmor_SaveALoad::get("Vantor_时间记录");
    const bool taken = answer->resultCode == 0 || answer->resultCode == 1;
    FUZZ_CHECK(stored && *stored == json(taken ? answer->serverTime : "100"));
    vantor::resetGame();
    return 0;
}
