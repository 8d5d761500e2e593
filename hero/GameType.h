#pragma once
// The idle cycle's events: travel, fight, return to town, sell, buy. Statics only.
#include <cstdint>
#include <functional>
#include <string>

class GameType {
public:
    GameType() = delete;

    // Runs event 1 travel, 2 fight, 3 return to town, 4 sell, 5 buy; any other id does nothing.
    static void GameTypeOn(int id);
    static void Map();
    static void Monster();
    static void BackCity();
    static void SaleItems();
    static void BuyItems();
    // The unidentified pieces bought by the travel after a buy.
    static void add_RoleEquipmen();

    // Experience of the coming fight.
    static inline int32_t MonsterExp = 1;
    // The current place, and the opponent the bar shows ("" after a travel).
    static inline std::string MapType, MonsterType;
    // Set by the buy; the next travel clears it and does the buying.
    static inline bool BuyItemstrue = false;
    // Counts a fight towards the daily online quest, whose panel lives on the floor above;
    // filled in by the game floor.
    static inline std::function<void()> questTick;
};

// Boost levels: a base that is always 1 plus the bought counter, 1 to 6.
namespace boosts {
double speed();
int32_t drop();
int32_t exp();
int32_t economy();
int32_t shopping();
// The percent a boost shows: (9 + level) × 10.
inline double percent(double level) { return (9 + level) * 10; }
}  // namespace boosts
