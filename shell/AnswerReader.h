#pragma once
// The one reader of what the servers answer (time sync, arena, announcement). An
// answer is outside input: it is refused whole when it is larger than 64 KB, nested
// deeper than 32 levels or not JSON, and each field is taken only with the type and
// range its user expects. The caller treats a refusal like a transport error.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace vantor::answer {

constexpr std::size_t kMaxBytes = 64 * 1024;
constexpr int kMaxDepth = 32;

// The parsed answer, or nothing. The depth is counted while parsing, so a hostile
// nesting stops at level 33 and never reaches the stack.
std::optional<nlohmann::json> parse(std::string_view text);

// A JSON number without a fraction, within [lo, hi]; with textToo also a decimal text
// of such a number.
std::optional<int32_t> whole(const nlohmann::json& v, int64_t lo = INT32_MIN, int64_t hi = INT32_MAX,
                             bool textToo = false);
// A JSON number, or a text holding a decimal number; the fraction is cut and the
// whole part must fit 32 bits.
std::optional<int32_t> integer(const nlohmann::json& v);
// A JSON string.
std::optional<std::string> text(const nlohmann::json& v);
// A JSON string or number, as the text the game stores.
std::optional<std::string> textOrNumber(const nlohmann::json& v);
// A server time as the game stores it and sends it back (settime, setQuestTime), which
// the game server takes only as a decimal integer from 0 to 2147483647: a JSON number
// without a fraction in that range, or a text of one to ten digits within it. The text
// the game keeps: the digits as given, a number in decimal.
std::optional<std::string> serverTime(const nlohmann::json& v);

}  // namespace vantor::answer
