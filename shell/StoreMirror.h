#pragma once
// Reading stored values with the game's number rules, for refreshing mirrors.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "shell/Convert.h"
#include "shell/Pelmor_SaveALoad.h"

namespace vantor {
// Absent reads as null.
inline nlohmann::json stored(const std::string& key) {
    auto v = Pelmor_SaveALoad::get(key);
    return v ? *v : nlohmann::json();
}
inline int32_t storedInt(const std::string& key) { return toInt(stored(key)); }
inline double storedReal(const std::string& key) { return toReal(stored(key)); }
inline std::string storedText(const std::string& key) {
    auto v = Pelmor_SaveALoad::get(key);
    return v ? toText(*v) : std::string();
}
}  // namespace vantor
