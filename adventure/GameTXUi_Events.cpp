// What a walk's end brings on the exploration screen: the area's completion, a fight,
// a treasure or nothing; the enemy; the drop slots and their collection.
#include <string>

#include "adventure/GameTXUi.h"
#include "adventure/NpcBattle.h"
#include "hero/Add_RoleNum.h"
#include "hero/GameGGUi.h"
#include "platform/time/Engine.h"
#include "shell/Convert.h"
#include "shell/GameUiList.h"
#include "shell/ListConstant.h"
#include "shell/Pelmor_Json.h"
#include "shell/Random.h"
#include "shell/StoredKeys.h"

using L = ListConstant;
using vantor::numText;
using vantor::randomInt;
using vantor::toInt;
using plat::setShown;
using plat::setText;
using plat::textOf;

namespace {

constexpr int32_t AreaLength = 10000;
constexpr double LastStepMs = 1000;

Add_RoleNum& ledger() { return *Add_RoleNum::getRoleNum; }

// Zero stands for a record that is empty or no array; Npc_TypeList then falls back to base level
// 80.
int32_t areaIndex() {
    const auto& m = L::任务地图进度记录;
    return m.is_array() && !m.empty() ? toInt(m[0]) : 0;
}


// Drawn kinds 1..5: the online gift and four materials.
struct Kind {
    int32_t material;  // 0 for the gift
    const char* name;
};
// Entry 0 is padding, so a drawn kind indexes the table directly: kind 4 is paid as material 7.
constexpr Kind kinds[6] = {{0, ""}, {0, ""}, {5, "矿石"}, {6, "材料"}, {7, "麻"}, {1, "野草"}};

// Slot kinds besides the drawn ones.
constexpr int32_t KindExp = 11, KindSilver = 12, KindBossScroll = 13;

std::string gain(int32_t n, const std::string& what) { return "您获得了 x " + numText(n) + " " + what; }

}  // namespace

// One roll picks the event: up to 15 a fight, 16 to 60 a treasure, above that nothing. Completion
// is tested first, so a finished area brings no further event.
void GameTXUiAs::RandomEvent() {
    MonsterPK = vantor::percentRoll();
    if (proList >= AreaLength) {
        // A record-and-return still asked for would store this visit's progress in the
        // next area, which the hero has not walked.
        GameGGUi_Spr::closeIfShowing(GameGGUiAs::MarkRecordReturn);
        ledger().add_TaskStrip(0, true);
        GameUiList("GameTXUi", false);
        tx::tip(70, "完成当前区域探索", 1);
        return;
    }
    if (MonsterPK <= 15) {
        const bool boss = vantor::percentRoll() <= 50;
        // Must come before startFight, which reads the enemy's numbers back from the bd labels
        // filled here.
        Npc_TypeList(boss);
        buzhou = 1;
        startFight();
        showMaterials(false);
        // Out of sight to the right, in the screen's own units.
        if (npc && root) npc->x = plat::Engine::get().stageWidth() / (root->scaleX > 0 ? root->scaleX : 1);
        MonsterPKOn = true;
        setText(npcIt, "-掉落道具");
    } else if (MonsterPK <= 60) {
        MonsterPKOn = false;
        monsterOnEvent();
        showMaterials(true);
        setText(npcIt, "-探险宝物");
    } else {
        // Nothing is left to collect, so the moves come back at once; after a treasure or a won
        // fight they wait for the closing step of collectStep.
        showMoves(true);
        for (auto* o : {&xdt, &xdk}) setShown(*o, false);
        setShown(xdtn, false);
        log("这段路上很平坦，什么都没有获得！");
    }
}

int32_t GameTXUiAs::Npc_TypeSX(int32_t B) const {
    const double p = proList;
    if (p <= 30) return randomInt(B - 2, B);
    if (p <= 60) return randomInt(B - 2, B + 3);
    if (p == 100) return B;
    return randomInt(B, B + 3);
}

void GameTXUiAs::Npc_TypeList(bool BossOn) {
    const int32_t i = randomInt(1, 118);
    const auto& names = L::怪物信息;
    const std::string name = i >= 0 && size_t(i) < names.size() ? names[size_t(i)] : std::string();
    static constexpr int32_t bases[11] = {80, 5, 10, 15, 20, 30, 40, 50, 60, 70};
    const int32_t A = areaIndex();
    // The area sets the base level: area 4 gives 20, area 9 gives 70, and an index outside 1 to 9
    // gives 80.
    const int32_t B = A >= 1 && A <= 9 ? bases[A] : 80;
    // A boss stands exactly at the base level; others come from Npc_TypeSX, at most 2 below and 3
    // above it.
    const int32_t level = BossOn ? B : Npc_TypeSX(B);
    // Kept for monsterEvent, which scales the drop by this level once the fight is won.
    StoredKeys::TX_怪物等级记录.write(level);

    setText(bd[1], name);
    setText(bd[2], numText(level));
    const auto& t = L::BossPK;
    const char* const fields[9] = {"", "", "", "zs", "hp", "mp", "wg", "ng", "qg"};
    for (size_t k = 3; k <= 8; ++k)
        setText(bd[k], t && level >= 0 ? t->field(size_t(level), fields[k]) : std::string("0"));
}

void GameTXUiAs::openDropPanel() {
    showMoves(false);
    for (auto* o : {&xdt, &xdk}) setShown(*o, false);
    setShown(xdtn, false);
    setShown(an, false);
    // A drop may fill as few as two slots, so all six are hidden first, or slots of an earlier
    // drop could stay in view.
    for (size_t k = 1; k <= 6; ++k) setShown(npcSlot[k], false);
    setShown(an, true);
    showDropTitle(true);
    // Brings the panel back from beyond the right edge, where RandomEvent puts it for a fight.
    if (npc) npc->x = 158;
}

// Fills one slot with a random kind: a gift of 10 to 100 minutes, or 1 to materialCap pieces of a
// material. The arrays passed in are the ones collectStep later pays from.
void GameTXUiAs::drawSlot(int slot, int32_t materialCap, std::array<int32_t, 7>& amount,
                          std::array<int32_t, 7>& kind) {
    const auto s = size_t(slot);
    kind[s] = randomInt(1, 5);
    if (kind[s] == 1) {
        amount[s] = randomInt(10, 100);
        setText(npcSlot[s], numText(amount[s]) + "分钟的礼包");
    } else {
        amount[s] = randomInt(1, materialCap);
        setText(npcSlot[s], std::string(kinds[kind[s]].name) + " x" + numText(amount[s]));
    }
    setShown(npcSlot[s], true);
}

void GameTXUiAs::monsterEvent() {
    const int32_t level = StoredKeys::TX_怪物等级记录.asInt();
    const int32_t b10 = tx::agilityBonus(10);
    // The passage is 1 to 2000 metres long, and the agility bonus raises only the upper bound:
    // agility 300 makes it 2030.
    const int32_t d = randomInt(1, toInt(2000.0 + b10));
    log("在 【" + textOf(bd[1]) + "】的背后，出现了一个暗道，您翻过暗道后，前进了" + numText(d) + "米。轻功加成" +
        numText(b10));
    // With proList 9500 and d 800, progress stops at 10000, the value RandomEvent tests for.
    setProgress(proList + d >= AreaLength ? AreaLength : proList + d);
    openDropPanel();

    drawSlots(true, level);
}

void GameTXUiAs::monsterOnEvent() {
    openDropPanel();
    drawSlots(false, L::等级记录);
}

// Slot 1 holds Exp, slot 2 silver, slot 3 of a fight a scroll, and the rest are random. At level
// 20 a fight offers 20 to 2000 Exp and 20 to 200 silver, a treasure 20 to 100 Exp and exactly 20
// silver. Fights and treasures keep separate counts and arrays, so a drop must be collected with
// the flag it was drawn with.
void GameTXUiAs::drawSlots(bool fight, int32_t level) {
    int32_t& count = fight ? MonsterSJ : MonsterOnSJ;
    auto& amount = fight ? itemMaxNum : itemOnMaxNum;
    auto& kind = fight ? itemAddNum : itemOnAddNum;
    // At least 2, so each drop has both Exp and silver; collectStep counts this same field down to
    // 0.
    count = randomInt(2, 6);
    const int32_t A = areaIndex();
    for (int k = 1; k <= count; ++k) {
        const auto s = size_t(k);
        auto fixed = [&](int32_t what, int32_t n, const char* label) {
            kind[s] = what;
            amount[s] = n;
            setText(npcSlot[s], label + numText(n));
        };
        // Bounds such as 100 × level stop at the 32-bit end, as every amount does: wrapped,
        // the highest levels would be offered negative amounts.
        if (k == 1) fixed(KindExp, randomInt(level, vantor::capTimes(fight ? 100 : 5, level)), "Exp： ");
        else if (k == 2) fixed(KindSilver, fight ? randomInt(level, vantor::capTimes(10, level)) : level, "银币： ");
        else if (k == 3 && fight) fixed(KindBossScroll, randomInt(1, 5), "首领卷： ");
        else drawSlot(k, vantor::capTimes(fight ? 10 : 5, A), amount, kind);
        setShown(npcSlot[s], true);
    }
}

void GameTXUiAs::an_get_Event() { collectStep(true); }
void GameTXUiAs::an_get_OnEvent() { collectStep(false); }

// Pays one slot per call, highest first, and sets a timer for the next call; the count behind k is
// what carries the progress between calls. Three slots are paid at about 0, 500 and 1000 ms, and
// the closing step follows at 2000.
void GameTXUiAs::collectStep(bool fight) {
    int32_t& k = fight ? MonsterSJ : MonsterOnSJ;
    const auto& amount = fight ? itemMaxNum : itemOnMaxNum;
    const auto& kind = fight ? itemAddNum : itemOnAddNum;
    if (k <= 0) {
        showDropTitle(false);
        showMoves(true);
        if (fight) showMaterials(false);
        return;
    }
    const auto s = size_t(k);
    setShown(npcSlot[s], false);
    const int32_t n = amount[s];
    double next = an_getTime;
    // drawSlots puts Exp in slot 1 every time, and add_an_Event has no branch for it, so it is
    // paid here.
    if (k == 1) {
        ledger().add_Exp(n);
        log(gain(n, "Exp"));
        tx::tip(80, gain(n, "Exp"), 8);
        next = LastStepMs;
    } else {
        add_an_Event(kind[s], n);
    }
    --k;
    // A collection goes on after the screen closes: the object stays alive in its timer.
    plat::setTimeout(next, [self = shared_from_this(), fight] { self->collectStep(fight); });
}

// A kind without a branch pays nothing. For a gift, n is its length in minutes and not a number of
// gifts, hence the log line's fixed 1.
void GameTXUiAs::add_an_Event(int kind, int32_t n) {
    if (kind == KindSilver) {
        ledger().add_ingot(n);
        log(gain(n, "银币"));
        tx::tip(80, gain(n, "银币"), 99);
    } else if (kind == KindBossScroll) {
        ledger().add_Equipment_itemWP(8, n);
        log(gain(n, "首领卷"));
        tx::tip(80, gain(n, "首领卷"), 1);
    } else if (kind == 1) {
        log("您获得了1个礼包，可以在任务界面查看礼包信息。");
        ledger().add_LB_item(n);
    } else if (kind >= 2 && kind <= 5) {
        ledger().add_Equipment_itemWP(kinds[kind].material, n);
        log(gain(n, kinds[kind].name));
        tx::tip(80, gain(n, kinds[kind].name), 1);
    }
}

void GameTXUiAs::startFight() {
    const BattleSide hero{heroFightPower(), tx::numberOf(ad[6]), tx::numberOf(ad[7]), L::轻功记录};
    // Taken before bd8 receives its hit suffix below, because numberOf gives 0 for a text that is
    // not a number.
    const int32_t qg = tx::numberOf(bd[8]);
    const BattleSide enemy{tx::numberOf(bd[3]), tx::numberOf(bd[6]), tx::numberOf(bd[7]), qg};
    BattleSetup setup;
    setup.numbers = NpcXmlList(hero, enemy, kBattleHitExplore, kBattleDamageExplore);
    setText(ad[8], hitSuffixText(hero.agility, setup.numbers.MeSDNum, true));
    setText(bd[8], hitSuffixText(qg, setup.numbers.YouSDNum));

    // The routine lives in this object; its callbacks must not keep the object alive.
    std::weak_ptr<GameTXUiAs> weak = weak_from_this();
    auto with = [weak](auto fn) {
        return [weak, fn](auto... args) {
            const std::shared_ptr<GameTXUiAs> self = weak.lock();
            // A call after the object is gone returns the empty value of the callback's own type:
            // false for live, 0 for a health, an empty string for the name.
            if (!self) return decltype(fn(*self, args...))();
            return fn(*self, args...);
        };
    };
    setup.log = with([](GameTXUiAs& s, const std::string& line) { s.prepend(line); });
    setup.opponentName = with([](GameTXUiAs& s) { return textOf(s.bd[1]); });
    setup.heroHp = [] { return StoredKeys::TX_血条记录.asInt(); };
    setup.setHeroHp = with([](GameTXUiAs& s, int32_t hp) { s.storeHealth(hp); });
    // The enemy's health during the fight is the number in label bd4, while the hero's is read
    // from the stored record.
    setup.opponentHp = with([](GameTXUiAs& s) { return tx::numberOf(s.bd[4]); });
    setup.setOpponentHp = with([](GameTXUiAs& s, int32_t hp) { setText(s.bd[4], numText(hp)); });
    setup.onStep = with([](GameTXUiAs& s) {
        s.showMoves(false);
        setShown(s.an, false);
        for (auto* o : {&s.xdt, &s.xdk}) setShown(*o, false);
        setShown(s.xdtn, false);
    });
    setup.pauseHeal = with([](GameTXUiAs& s, int32_t hp) { return s.pauseHeal(hp); });
    setup.pauseHealed = with([](GameTXUiAs& s) { s.pauseHealed(); });
    setup.live = with([](GameTXUiAs& s) { return s.live(); });
    setup.decided = with([](GameTXUiAs& s, bool heroWins) {
        if (!heroWins) s.beaten = true;
    });
    setup.won = with([](GameTXUiAs& s) {
        s.monsterEvent();
        s.buzhou = 0;
    });
    setup.lostSecond = with([](GameTXUiAs& s) {
        setText(s.bt1, defeatAdvice(textOf(s.bd[1])));
        s.HpMax = -100;
        s.storeHealth(0);
        s.OffTX();
    });
    // Without this, an earlier routine could go on writing to the same labels and health.
    if (battle) battle->stop();
    battle = BattleRoutine::create(std::move(setup));
    battle->start();
}
