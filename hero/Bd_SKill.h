#pragma once
// Passive-skill tables, indexed by skill level.
#include <array>
#include <cstdint>

#include <nlohmann/json.hpp>

class Bd_SKill {
public:
    Bd_SKill() = delete;
    static constexpr int MaxLevel = 30;

    // SkillArr[i]: the points that raising a skill to level i costs; element 31 is the
    // text "满级" that the skill screen shows once a skill is at the top.
    static const nlohmann::json SkillArr;
    // SkillNum[i]: the bonus of a skill at level i.
    static const std::array<int32_t, MaxLevel + 1> SkillNum;
};
