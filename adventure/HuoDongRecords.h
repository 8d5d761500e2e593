#pragma once
// The activities' stored records, read with the game's number rules. Shared by the
// panel, its page builders and the daily reset.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "shell/Convert.h"
#include "shell/StoredKeys.h"

namespace huodong {

// A flag as stored: a Boolean, or a number other than 0.
inline bool truth(const nlohmann::json& v) { return v.is_boolean() ? v.get<bool>() : vantor::toInt(v) != 0; }
inline const nlohmann::json& element(const nlohmann::json& a, size_t i) {
    static const nlohmann::json none;
    return a.is_array() && i < a.size() ? a[i] : none;
}
inline bool flag(const nlohmann::json& a, size_t i) { return truth(element(a, i)); }
inline int32_t num(const nlohmann::json& a, size_t i) { return vantor::toInt(element(a, i)); }
// The cost of the next use of a paid page, in 64 bits: the costs double with each use
// and must not wrap into a negative price that would pay the hero.
inline int64_t cost(const StoredKeys::Plain& key) {
    const nlohmann::json pair = key.value();
    return (int64_t(num(pair, 0)) + num(pair, 1)) * 2;
}
// Whether a cost can be paid from a 32-bit balance at all.
inline bool payable(int64_t cost) { return cost >= 0 && cost <= INT32_MAX; }

}  // namespace huodong
