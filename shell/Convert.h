#pragma once
// The game's number rules: integers are signed 32-bit; storing a real truncates
// toward zero; a non-finite value or text that is not a number becomes 0.
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace vantor {

int32_t toInt(double v);
// A count that stops at the ends of the 32-bit range instead of wrapping: amounts the
// hero earns never turn negative however large they grow.
constexpr int32_t capInt(int64_t v) {
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int32_t(v);
}
// A product of two 32-bit amounts (a reward per level, per stage), stopping at the ends.
constexpr int32_t capTimes(int32_t a, int32_t b) { return capInt(int64_t(a) * b); }
// The same for a real, cut toward zero; a non-finite value gives 0.
int32_t capReal(double v);
int32_t toInt(std::string_view text);
int32_t toInt(const nlohmann::json& v);
double toReal(const nlohmann::json& v);  // non-numeric gives 0
std::string toText(const nlohmann::json& v);  // strings as they are, numbers in their shortest form
// Shortest decimal text that reads back as the same double, no trailing zeros.
std::string realText(double v);
// Integers print as integers; reals in their shortest form.
inline std::string numText(int32_t v) { return std::to_string(v); }

}  // namespace vantor
