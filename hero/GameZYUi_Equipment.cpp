// The main screen's equipment generator: idle kill drops, identified pieces and the
// secret realm's loot.
#include "hero/Add_RoleNum.h"
#include "hero/GameZYUi.h"
#include "shell/ListConstant.h"
#include "shell/Random.h"

using vantor::percentRoll;
using vantor::randomInt;

namespace {
// The normal quality roll: mostly the two lowest digits, rarely up to 6.
int32_t add_EquipmenSJ(int32_t p) {
    if (p <= 80) return randomInt(1, 2);
    if (p <= 95) return randomInt(1, 4);
    return randomInt(1, 6);
}
}  // namespace

void GameZYUiAs::EquipmenEvent(bool DiaoLuo) {
    if (!Add_RoleNum::equipmentNamesLoaded()) return;
    const int32_t slot = randomInt(1, 8), name = randomInt(0, 55);
    const int32_t q = percentRoll(), p = percentRoll();
    // 5.5 with the base drop setting alone, half a point more per bought drop boost.
    const double bound = 5 * (1 + (ListConstant::附加值掉落设置 + ListConstant::道具掉落设置) / 10.0);
    const bool bossGrade = !BossName.empty() && DiaoLuo && q <= bound;
    const int32_t quality = bossGrade ? randomInt(7, 9) : add_EquipmenSJ(p);
    const auto band = Add_RoleNum::levelBand(ListConstant::等级记录);
    auto piece = Add_RoleNum::makeEquipmen(slot, name, quality, randomInt(band.eventLo, band.eventHi));
    // The prefix already ends in a blank.
    if (bossGrade) piece.display = BossName + piece.plain;
    // A dropped boss-grade piece keeps the prefix for the next identified one.
    if (Add_RoleNum::getRoleNum->add_Equipmen(piece, {80, Add_RoleNum::Discard::Trash}) && bossGrade)
        BossName.clear();
}
