#include "hero/Bd_SKill.h"

// Three tiers of ten levels; each tier costs a hundred times the one before.
const nlohmann::json Bd_SKill::SkillArr = [] {
    nlohmann::json a = nlohmann::json::array();
    a.push_back(0);
    for (int i = 1; i <= 10; ++i) a.push_back(10000 * i);
    for (int i = 11; i <= 20; ++i) a.push_back(1000000 * (i - 10));
    for (int i = 21; i <= 30; ++i) a.push_back(100000000 * (i - 20));
    a.push_back("满级");
    return a;
}();

const std::array<int32_t, Bd_SKill::MaxLevel + 1> Bd_SKill::SkillNum = [] {
    std::array<int32_t, MaxLevel + 1> n{};
    for (int i = 1; i <= 10; ++i) n[i] = i;
    for (int i = 11; i <= 20; ++i) n[i] = 20 * (i - 10);
    for (int i = 21; i <= 30; ++i) n[i] = 400 * (i - 20);
    return n;
}();
