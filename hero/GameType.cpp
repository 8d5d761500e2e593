/*
 * Plays the events of the idle cycle, one per call of GameTypeOn. Each event writes its title and
 * plot line and leaves in Checkpoint the number that says where the cycle goes next. Static state
 * links the events: Map stores the place that Monster names, Monster stores its opponent for the
 * next loot line and the experience for the next fight, and BuyItems only raises a flag that makes
 * the following Map do the buying.
 */
#include "hero/GameType.h"

#include <cmath>
#include <cstdint>
#include <memory>

#include "hero/Add_RoleNum.h"
#include "hero/GameZYUi.h"
#include "platform/Transcript.h"
#include "platform/time/Engine.h"
#include "shell/Convert.h"
#include "shell/ListConstant.h"
#include "shell/Pelmor_GameTips.h"
#include "shell/Random.h"
#include "shell/TimeList.h"

using vantor::randomInt;
using vantor::toInt;

namespace boosts {
// Each level is the 附加值 counter plus the 道具 counter, and the dialog's purchases raise the second.
double speed() { return ListConstant::附加值速度加速 + ListConstant::道具速度加速; }
int32_t drop() { return ListConstant::附加值掉落设置 + ListConstant::道具掉落设置; }
int32_t exp() { return ListConstant::附加值经验设置 + ListConstant::道具经验设置; }
int32_t economy() { return ListConstant::附加值银币设置 + ListConstant::道具银币设置; }
int32_t shopping() { return ListConstant::附加值购物设置 + ListConstant::道具购物设置; }
}  // namespace boosts

namespace {
Add_RoleNum& ledger() { return *Add_RoleNum::getRoleNum; }

void tip(double height, const std::string& text, int colour) { Pelmor_GameTips(height, text, {colour}); }

// The name at a 1-based index; the lists may not have loaded yet when the first
// events come, and an unnamed opponent would never be settled, so a stand-in is used.
const std::string& nameAt(const std::vector<std::string>& list, int32_t i, const std::string& standIn) {
    // Element 0 is never used as a name, since the draws start at 1.
    return i > 0 && size_t(i) < list.size() && !list[size_t(i)].empty() ? list[size_t(i)] : standIn;
}

// randomInt with a real lower bound: the sale price's (L + 1) / 2 may end in .5. A price
// stops at the 32-bit end rather than turning negative at the highest levels.
int32_t randomBetween(double a, double b) { return vantor::capReal(std::floor(vantor::u() * (b - a) + a + 0.5)); }

int32_t loot(size_t i) { return toInt(ListConstant::道具记录.is_array() && ListConstant::道具记录.size() > i
                                          ? ListConstant::道具记录[i]
                                          : nlohmann::json()); }
}  // namespace

// An id outside 1 to 5 changes nothing and writes no transcript line.
void GameType::GameTypeOn(int id) {
    switch (id) {
        case 1: Map(); break;
        case 2: Monster(); break;
        case 3: BackCity(); break;
        case 4: SaleItems(); break;
        case 5: BuyItems(); break;
        default: return;
    }
    // Tools follow the cycle through the transcript.
    plat::transcript("idle " + GameZYUiAs::plotTitle + GameZYUiAs::plot);
}

void GameType::Map() {
    // Monster puts this name at the front of its loot line, so clearing it keeps the last opponent
    // of the old place out of the first line at the new one.
    MonsterType.clear();
    GameZYUiAs::plotTitle = "移动事件：";
    const std::string& place = nameAt(ListConstant::地图信息, randomInt(1, 108), "江湖");
    GameZYUiAs::plot = "前往  【" + place + "】  移动中...";
    MapType = place;
    GameZYUiAs::Checkpoint = 2;
    if (!BuyItemstrue) return;
    // Lowered before the purchase, so that one BuyItems pays for one round only.
    BuyItemstrue = false;
    const int32_t r = randomInt(1, 100), n = randomInt(1, 3);
    // Each drop level adds 5 percent: level 2 succeeds for r up to 10, level 20 always, level 0
    // never.
    if (r <= 5 * boosts::drop()) {
        ledger().add_gold(n);
        tip(80, "您从尸体中发现了" + std::to_string(n) + "元宝", 7);
    }
    add_RoleEquipmen();
}

void GameType::Monster() {
    // Must come before MonsterType is set below: the parcel belongs to the opponent of the
    // previous fight.
    GameZYList::item = "获得：" + MonsterType + nameAt(ListConstant::道具信息, randomInt(1, 40), "的包裹");
    const int32_t F = ListConstant::经验获得公式;
    // Drawn for the next fight; this one pays the MonsterExp left by the last. A formula value of
    // 100 gives 95 to 105.
    const int32_t nextExp = randomInt(vantor::capInt(int64_t(F) - 5), vantor::capInt(int64_t(F) + 5));
    const std::string& monster = nameAt(ListConstant::怪物信息, randomInt(1, 118), "山贼");
    const std::string& boss = nameAt(ListConstant::Boss信息, randomInt(1, 402), "无名高手");
    const int32_t r = randomInt(1, 100);
    GameZYUiAs::plotTitle = "地图事件：";
    int32_t G;
    // 10 to 100 is an ordinary fight, 91 in 100; 1 to 9 is a boss, which pays ten times the
    // experience.
    if (r >= 10) {
        G = MonsterExp;
        ledger().add_Exp(G);
        GameZYUiAs::plot = "您与 【" + MapType + "】 附近的  “" + monster + "” 发生激烈的战斗...";
        MonsterType = monster;
    } else {
        G = vantor::capInt(int64_t(10) * MonsterExp);
        ledger().add_Exp(G);
        GameZYUiAs::plot = "“" + boss + "” 路过  【" + MapType + "】 与你进行比武...";
        MonsterType = boss;
        GameZYUiAs::BossName = boss + " ";
    }
    tip(87, "经验 +" + std::to_string(G), 8);
    // Whole division: 57 experience gives 5 points, and anything below 10 gives 0.
    const int32_t points = G / 10;
    plat::setTimeout(300, [points] {
        ledger().add_skills(points);
        tip(87, "被动技能点 +" + std::to_string(points), 7);
    });
    if (questTick) questTick();
    MonsterExp = nextExp;
    GameZYUiAs::Checkpoint = 2;
}

void GameType::BackCity() {
    GameZYUiAs::plotTitle = "移动事件：";
    GameZYUiAs::plot = "回城中...";
    GameZYUiAs::Checkpoint = 4;
    TimeList::set_lognEvent();
}

void GameType::add_RoleEquipmen() {
    const int32_t S = boosts::shopping();
    // Comes to loot × S / 10: a loot value of 25 at shopping level 4 gives 10 pieces. At level 0
    // the inner division is infinite and the result 0, which the next line raises to one piece.
    int32_t n = toInt(loot(1) / (10.0 / S));
    if (n <= 0) n = 1;
    // In 64 bits: at a high level the price passes 2^31 - 1, and a wrapped price would pay
    // the hero for each piece. A price that no balance can hold buys nothing.
    const int64_t price = int64_t(16) * ListConstant::等级记录;
    if (price < 0 || price > INT32_MAX) return;
    for (int32_t i = 0; i < n; ++i) {
        // Read anew for each piece, as every purchase can fill the store. Silver is taken first
        // and the piece added only if that succeeds, so a full store or an empty purse makes the
        // remaining rounds do nothing.
        const auto& store = ListConstant::未鉴定记录;
        const bool room = store.is_array() && store.size() >= 2 && toInt(store[0]) < toInt(store[1]);
        if (room && ledger().add_ingot(int32_t(price), false)) ledger().add_RoleNullEquipmen(1);
    }
}

void GameType::SaleItems() {
    GameZYUiAs::plotTitle = "出售事件：";
    GameZYUiAs::plot = "与商人讨价还价，道具出售中，请稍等...";
    ListConstant::系统加速 = 50;
    ledger().add_item(1, false);
    const int32_t L = ListConstant::等级记录;
    // Level 10 gives a price from 6 to 11. Economy level 3 then multiplies it by 1.3, so a price
    // of 10 pays 13.
    const int32_t p = randomBetween((L + 1.0) / 2, L + 1.0);
    const int32_t silver = vantor::capReal(p * (1 + boosts::economy() / 10.0));
    ledger().add_ingot(silver);
    // Tested after the item was taken above, so the sale of the last one already moves on to 5.
    if (loot(0) > 0) {
        GameZYUiAs::Checkpoint = 4;
    } else {
        GameZYUiAs::Checkpoint3Bj = true;
        GameZYUiAs::Checkpoint = 5;
    }
    tip(83, "银币 +" + std::to_string(silver), 99);
}

void GameType::BuyItems() {
    BuyItemstrue = true;
    GameZYUiAs::plotTitle = "购买事件：";
    GameZYUiAs::plot = "与商人讨价还价，购买装备中，请稍等...";
    GameZYUiAs::Checkpoint = 1;
    // Takes back the 50 that SaleItems sets.
    ListConstant::系统加速 = 0;
}
