// The role ledger: limits, pay mode, store writes with their mirrors, toasts and the
// offline reward.
#include <algorithm>
#include <functional>

#include "hero/Bd_SKill.h"
#include "support/GameWorld.h"

using namespace vantor::testing;

namespace {

struct LedgerTest : NewGameTest {};

// ---------------------------------------------------------------- experience

struct ExpCase {
    int level, exp, amount;
    int wantLevel;
    json wantRecord;
    std::vector<std::string> wantWrites;
};

// The need is taken off once and the rest is kept: 99990 + 11 = 100001 leaves 1, and 350000 leaves
// 250000, although that is again more than the new need of 200000.
TEST_F(LedgerTest, ExperienceAtAndAroundTheLevelBoundary) {
    // The lists are compared in order, so experience is written before the level. An empty name
    // stands for a write that left the stored value as it was.
    const std::vector<std::string> expOnly{"Vantor_经验记录"}, levelUp{"Vantor_经验记录", "Vantor_等级记录"};
    const ExpCase cases[] = {
        {1, 99990, 10, 1, {100000, 100000}, expOnly},  // reaching the need exactly is not enough
        {1, 99990, 11, 2, {1, 200000}, levelUp},
        {1, 100000, 0, 1, {100000, 100000}, {""}},  // rewritten unchanged
        {1, 100000, 1, 2, {1, 200000}, levelUp},
        {5, 0, 499999, 5, {499999, 500000}, expOnly},
        {1, 0, 350000, 2, {250000, 200000}, levelUp},  // three and a half levels' worth: one level
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " exp " << c.exp << " + " << c.amount);
        seed("Vantor_等级记录", c.level);
        seed("Vantor_经验记录", {c.exp, c.level * 100000});
        ledger().add_Exp(c.amount);
        EXPECT_EQ(saved("Vantor_等级记录"), c.wantLevel);
        EXPECT_EQ(saved("Vantor_经验记录"), c.wantRecord);
        EXPECT_EQ(ListConstant::等级记录, c.wantLevel);
        EXPECT_EQ(ListConstant::经验记录, c.wantRecord);
        EXPECT_EQ(writes(), c.wantWrites);
    }
}

TEST_F(LedgerTest, ExcessBeyondTheNewLevelRaisesAgainOnTheNextCall) {
    ledger().add_Exp(350000);
    // The first call gave level 2 with 250000 of 200000. Adding 0 takes off those 200000 and gives
    // level 3 with 50000 of 300000, so a third call has nothing to raise.
    ledger().add_Exp(0);
    EXPECT_EQ(saved("Vantor_等级记录"), 3);
    EXPECT_EQ(saved("Vantor_经验记录"), json({50000, 300000}));
    ledger().add_Exp(0);
    EXPECT_EQ(saved("Vantor_等级记录"), 3);
    ledger().add_Exp(10.9);  // a real amount is cut on entry
    EXPECT_EQ(saved("Vantor_经验记录"), json({50010, 300000}));
}

// ---------------------------------------------------------------- limits and pay mode

struct LimitCase {
    const char* what;
    const char* key;
    json before;
    // Held as a function so that it runs in the loop, after the row's record has been seeded, and
    // not while the table is built.
    std::function<bool()> call;
    // Not a plain success flag: a gain of ingots or silver gives false although the amount is
    // booked, so the record is checked as well.
    bool wantResult;
    json wantAfter;
};

// Spending down to exactly 0 is accepted, and one more is refused. The bag's stored capacity is
// not relied on: {3, 99} becomes {2, 30} when one item is sold. For skill points, 1999999000 +
// 5000 passes the cap of 2000000000, so no part of it is added.
TEST_F(LedgerTest, PayModeRefusalsCapacitiesAndCaps) {
    auto& L = ledger();
    const LimitCase cases[] = {
        {"pay 5 of 4 ingots", "Vantor_元宝记录", 4, [&] { return L.add_gold(5, false); }, false, 4},
        {"pay 4 of 4 ingots", "Vantor_元宝记录", 4, [&] { return L.add_gold(4, false); }, true, 0},
        {"adding ingots returns false", "Vantor_元宝记录", 4, [&] { return L.add_gold(5); }, false, 9},
        {"pay 11 of 10 silver", "Vantor_银币记录", 10, [&] { return L.add_ingot(11, false); }, false, 10},
        {"pay 10 of 10 silver", "Vantor_银币记录", 10, [&] { return L.add_ingot(10, false); }, true, 0},
        {"adding silver returns false", "Vantor_银币记录", 10, [&] { return L.add_ingot(2.7); }, false, 12},
        {"loot into a full bag", "Vantor_道具记录", {30, 30}, [&] { return L.add_item(1); }, false, {30, 30}},
        {"last loot place", "Vantor_道具记录", {29, 30}, [&] { return L.add_item(1); }, true, {30, 30}},
        {"sell from an empty bag", "Vantor_道具记录", {0, 30}, [&] { return L.add_item(1, false); }, false, {0, 30}},
        {"bag capacity rewritten", "Vantor_道具记录", {3, 99}, [&] { return L.add_item(1, false); }, true, {2, 30}},
        {"unidentified store full", "Vantor_未鉴定记录", {3, 3}, [&] { return L.add_RoleNullEquipmen(1); }, false,
         {3, 3}},
        {"last unidentified place", "Vantor_未鉴定记录", {2, 3}, [&] { return L.add_RoleNullEquipmen(1); }, true,
         {3, 3}},
        {"identify with none held", "Vantor_未鉴定记录", {0, 3},
         [&] { return L.add_RoleNullEquipmen(1, false); }, false, {0, 3}},
        {"skill points up to the cap", "Vantor_技能点记录", 1999999999, [&] { return L.add_skills(1); }, true,
         2000000000},
        {"skill points past the cap", "Vantor_技能点记录", 2000000000, [&] { return L.add_skills(1); }, false,
         2000000000},
        {"a grant past the cap is refused whole", "Vantor_技能点记录", 1999999000,
         [&] { return L.add_skills(5000); }, false, 1999999000},
        {"pay 6 of 5 skill points", "Vantor_技能点记录", 5, [&] { return L.add_skills(6, false); }, false, 5},
        {"a real grant is cut", "Vantor_技能点记录", 5, [&] { return L.add_skills(20.9); }, true, 25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        seed(c.key, c.before);
        EXPECT_EQ(c.call(), c.wantResult);
        EXPECT_EQ(saved(c.key), c.wantAfter);
        // A refused call must not touch the store: even a rewrite of the same value would add an
        // entry and differ from the empty list.
        const bool changed = c.wantAfter != c.before;
        EXPECT_EQ(writes(), changed ? std::vector<std::string>{c.key} : std::vector<std::string>{});
    }
    // Mirrors were read back from the store.
    EXPECT_EQ(ListConstant::元宝记录, 9);
    // Rows share one store, so the mirrors hold the result of the last row for each record: 10
    // silver plus 2.7 cut to 2 gives 12, and 5 skill points plus 20.9 cut to 20 gives 25.
    EXPECT_EQ(ListConstant::银币记录, 12);
    EXPECT_EQ(ListConstant::道具记录, json({2, 30}));
    EXPECT_EQ(ListConstant::未鉴定记录, json({0, 3}));
    EXPECT_EQ(ListConstant::技能点记录, 25);
}

TEST_F(LedgerTest, AmountsStopAtTheTopAndNegativeGainsChangeNothing) {
    auto& L = ledger();
    // The largest 32-bit signed int. top - 7 plus 10 would exceed it by 3, and signed overflow is
    // undefined in C++, so the sum has to be limited and not left to wrap.
    constexpr int top = 2147483647;
    const LimitCase cases[] = {
        {"ingots stop at the top", "Vantor_元宝记录", top - 7, [&] { return L.add_gold(10); }, false, top},
        {"ingots at the top stay", "Vantor_元宝记录", top, [&] { return L.add_gold(3); }, false, top},
        {"negative ingots", "Vantor_元宝记录", 5, [&] { return L.add_gold(-3); }, false, 5},
        {"silver stops at the top", "Vantor_银币记录", top - 100, [&] { return L.add_ingot(1000); }, false, top},
        {"negative silver", "Vantor_银币记录", 10, [&] { return L.add_ingot(-5); }, false, 10},
        {"negative experience", "Vantor_经验记录", {500, 100000},
         [&] {
             // The fixed false only fits the call to the table's signature; the row rests on the
             // saved record. The other rows with a block body work the same way.
             L.add_Exp(-100);
             return false;
         },
         false, {500, 100000}},
        {"negative loot", "Vantor_道具记录", {3, 30}, [&] { return L.add_item(-1); }, false, {3, 30}},
        {"negative unidentified", "Vantor_未鉴定记录", {2, 3}, [&] { return L.add_RoleNullEquipmen(-1); }, false,
         {2, 3}},
        {"negative capacity is not bought", "Vantor_元宝记录", 10, [&] { return L.add_itemMax(-5, 10); }, false, 10},
        {"negative skill points", "Vantor_技能点记录", 5, [&] { return L.add_skills(-5); }, false, 5},
        {"stones stop at the top", "Vantor_游戏道具记录", {top - 2, 0}, [&] { return L.add_stoneEquipmen(10, 0); },
         true, {top, 0}},
        {"negative stones", "Vantor_游戏道具记录", {5, 0}, [&] { return L.add_stoneEquipmen(-3, 0); }, false, {5, 0}},
        {"materials stop at the top", "Vantor_游戏材料记录", {0, 0, 0, 0, 0, top, 0, 0, 0},
         [&] {
             L.add_Equipment_itemWP(5, 1);
             return false;
         },
         false, {0, 0, 0, 0, 0, top, 0, 0, 0}},
        {"negative materials", "Vantor_游戏材料记录", {0, 0, 0, 0, 0, 4, 0, 0, 0},
         [&] {
             L.add_Equipment_itemWP(5, -2);
             return false;
         },
         false, {0, 0, 0, 0, 0, 4, 0, 0, 0}},
        {"negative healing pool", "Vantor_游戏物品记录", {200000, 0, 0, 0, 0, 0, 0, 0, 0},
         [&] {
             L.add_BB_item(0, -100);
             return false;
         },
         false, {200000, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"negative area progress", "Vantor_任务地图进度记录", {2, 400},
         [&] {
             L.add_TaskStrip(-50);
             return false;
         },
         false, {2, 400}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        seed(c.key, c.before);
        EXPECT_EQ(c.call(), c.wantResult);
        EXPECT_EQ(saved(c.key), c.wantAfter);
    }
    // A refused negative amount must also stay silent. Both spellings are counted because a gain's
    // toast puts a plus sign before its number, which would turn -100 into +-100.
    EXPECT_EQ(toasts("-100灵芝露") + toasts("+-100灵芝露"), 0);
}

// A server allowed to send 40 000 000 minutes: the reward stops at the top instead of
// wrapping negative, and the notice shows what was granted.
TEST_F(LedgerTest, AHugeOfflineRewardStopsAtTheTop) {
    // At 100 a minute the reward would be 4000000000 experience, beyond an int, so 2147483647 is
    // granted. One level takes 100000 of it, and the rest stays although it exceeds the new need.
    ListConstant::附加值离线设置 = 100;
    ledger().add_OffReward(40000000);
    EXPECT_EQ(saved("Vantor_等级记录"), 2);
    EXPECT_EQ(saved("Vantor_经验记录"), json({2147483647 - 100000, 200000}));
    EXPECT_EQ(saved("Vantor_银币记录"), 80000000);
    EXPECT_NE(ListConstant::公告内容.find("角色经验：2147483647"), std::string::npos);
    advance(300);
    EXPECT_EQ(saved("Vantor_技能点记录"), 400000000);
}

struct CapacityCase {
    const char* what;
    int ingots;
    std::function<bool()> call;
    bool wantResult;
    // Ingots are charged first, then the capacity is raised. A bag place writes two more records,
    // since the limit is stored by itself and again as the second number of the bag record.
    std::vector<std::string> wantWrites;
};

TEST_F(LedgerTest, CapacitiesAreBoughtWithIngots) {
    auto& L = ledger();
    const CapacityCase cases[] = {
        {"bag place", 10, [&] { return L.add_itemMax(1, 10); }, true,
         {"Vantor_元宝记录", "Vantor_道具上限记录", "Vantor_道具记录"}},
        {"bag place without the ingots", 9, [&] { return L.add_itemMax(1, 10); }, false, {}},
        {"unidentified place", 10, [&] { return L.add_RoleNullMaxEquipmen(1, 10); }, true,
         {"Vantor_元宝记录", "Vantor_未鉴定记录"}},
        {"unidentified place without the ingots", 9, [&] { return L.add_RoleNullMaxEquipmen(1, 10); }, false, {}},
    };
    for (const auto& c : cases) {
        // A bought place raises the stored limit, so without a new game one row's purchase would
        // change the next row's start.
        newGame();
        SCOPED_TRACE(c.what);
        seed("Vantor_道具记录", {7, 30});
        seed("Vantor_元宝记录", c.ingots);
        EXPECT_EQ(c.call(), c.wantResult);
        EXPECT_EQ(writes(), c.wantWrites);
        EXPECT_EQ(saved("Vantor_元宝记录"), c.wantResult ? 0 : c.ingots);
    }
    newGame();
    seed("Vantor_元宝记录", 20);
    seed("Vantor_道具记录", {7, 30});
    ASSERT_TRUE(L.add_itemMax(1, 10));
    ASSERT_TRUE(L.add_RoleNullMaxEquipmen(1, 10));
    EXPECT_EQ(saved("Vantor_道具上限记录"), 31);
    EXPECT_EQ(saved("Vantor_道具记录"), json({7, 31}));
    EXPECT_EQ(saved("Vantor_未鉴定记录"), json({0, 4}));
    EXPECT_EQ(ListConstant::道具上限记录, 31);
    EXPECT_EQ(ListConstant::未鉴定记录, json({0, 4}));
}

TEST_F(LedgerTest, UpgradeStonesChargeSilverOnlyAndHaveNoFloor) {
    seed("Vantor_游戏道具记录", {2, 7});
    seed("Vantor_银币记录", 99);
    EXPECT_FALSE(ledger().add_stoneEquipmen(1, 100));
    EXPECT_TRUE(writes().empty());
    EXPECT_TRUE(ledger().add_stoneEquipmen(5, 0, false));  // the forge checks the stones itself
    // 2 - 5 is stored as -3, so the later gain of 4 starts from there and gives 1. The second
    // element is a separate count and keeps its 7.
    EXPECT_EQ(saved("Vantor_游戏道具记录"), json({-3, 7}));
    EXPECT_TRUE(ledger().add_stoneEquipmen(4, 99));
    EXPECT_EQ(saved("Vantor_游戏道具记录"), json({1, 7}));
    EXPECT_EQ(saved("Vantor_银币记录"), 0);
    EXPECT_EQ(ListConstant::游戏道具记录, json({1, 7}));
}

TEST_F(LedgerTest, MaterialsAndConsumablesChangeOneElement) {
    // The first argument is an index into nine elements, 0 to 8, so 9 lies just past the end and
    // must change nothing. Index 6 goes from 0 to -2: spending is not stopped at zero here either.
    ledger().add_Equipment_itemWP(1, 3);
    ledger().add_Equipment_itemWP(6, 2, false);
    ledger().add_Equipment_itemWP(9, 5);  // no such material
    EXPECT_EQ(saved("Vantor_游戏材料记录"), json({0, 3, 0, 0, 0, 0, -2, 0, 0}));
    EXPECT_EQ(ListConstant::游戏材料记录, saved("Vantor_游戏材料记录"));

    ledger().add_BB_item(0, 500, false);
    ledger().add_BB_item(1, 2);
    EXPECT_EQ(saved("Vantor_游戏物品记录"), json({199500, 2, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(ListConstant::游戏物品记录, saved("Vantor_游戏物品记录"));
    EXPECT_EQ(toasts(70, 4, "-500灵芝露"), 1);
    EXPECT_EQ(toasts(70, 1, "+2续命露"), 1);
}

// ---------------------------------------------------------------- area progress

struct StripCase {
    json before;
    std::function<void()> call;
    json want;
};

// The record is the area number and the progress in it. 9990 + 20 would be 10010 and is held at
// 10000 without moving to the next area; the move takes the second argument true, which turns {3,
// 5000} into {4, 0}. add_TaskStrip_Del clears the progress and keeps the area.
TEST_F(LedgerTest, AreaProgressCapsAtTheAreaEnd) {
    auto& L = ledger();
    const StripCase cases[] = {
        {{1, 9990}, [&] { L.add_TaskStrip(20); }, {1, 10000}},
        {{1, 9980}, [&] { L.add_TaskStrip(20); }, {1, 10000}},
        {{1, 100}, [&] { L.add_TaskStrip(50); }, {1, 150}},
        {{3, 5000}, [&] { L.add_TaskStrip(0, true); }, {4, 0}},
        {{2, 700}, [&] { L.add_TaskStrip_Del(); }, {2, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before.dump());
        seed("Vantor_任务地图进度记录", c.before);
        c.call();
        EXPECT_EQ(saved("Vantor_任务地图进度记录"), c.want);
        EXPECT_EQ(ListConstant::任务地图进度记录, c.want);
    }
}

// ---------------------------------------------------------------- online gift

struct GiftCase {
    const char* what;
    // The first element is 0 until the gift's clock starts, and the second is its minutes. That is
    // why {0, 30} gives way to {0, 60} while a record with a start value is kept.
    json before;
    int minutes;
    bool claim;
    json want;
    const char* toast;
    int colour;
};

TEST_F(LedgerTest, OnlineGiftGrantRefusalAndClaim) {
    const GiftCase cases[] = {
        {"no gift", {0, 0}, 60, false, {0, 60}, "您获得了1个礼包", 8},
        {"a found gift whose clock has not started is replaced", {0, 30}, 60, false, {0, 60}, "您获得了1个礼包", 8},
        {"a running gift is kept", {"1766851200", 30}, 60, false, {"1766851200", 30}, "您有一个及时礼包，无法再次获得", 4},
        {"the claim clears it", {"1766851200", 30}, 0, true, {0, 0}, nullptr, 0},
    };
    for (const auto& c : cases) {
        newGame();
        SCOPED_TRACE(c.what);
        seed("Vantor_每日活动礼包", c.before);
        // A value other than 0 makes the reset visible: the claim sets it to 0, while a grant or a
        // refusal leaves the 12.
        ListConstant::礼包在线时间 = 12;
        ledger().add_LB_item(c.minutes, c.claim);
        EXPECT_EQ(saved("Vantor_每日活动礼包"), c.want);
        EXPECT_EQ(ListConstant::每日活动礼包, c.want);
        EXPECT_EQ(writes().size(), c.want == c.before ? 0u : 1u);
        if (c.toast) {
            EXPECT_EQ(toasts(80, c.colour, c.toast), 1);
        }
        EXPECT_EQ(ListConstant::礼包在线时间, c.claim ? 0 : 12);
        // Every case, the refusal included, runs the time sync.
        EXPECT_EQ(std::count_if(transcript.begin(), transcript.end(),
                                [](const std::string& l) {
                                    return l.rfind("post ", 0) == 0 && l.find("/game/gameTime.php") != std::string::npos;
                                }),
                  1);
    }
}

// ---------------------------------------------------------------- passive skills

TEST_F(LedgerTest, SkillTables) {
    // Entry n is the price of reaching level n. The checked edges fit 10000 per level up to 10,
    // then 1000000 for each level past 10 and 100000000 for each past 20, so level 20 costs 10 x
    // 1000000. Entry 31 is a text, as level 30 is the last.
    const std::pair<int, json> costs[] = {{0, 0},           {1, 10000},         {10, 100000},
                                          {11, 1000000},    {20, 10000000},     {21, 100000000},
                                          {30, 1000000000}, {31, "满级"}};
    for (const auto& [level, cost] : costs) EXPECT_EQ(Bd_SKill::SkillArr[size_t(level)], cost) << level;
    // The edges fit 1 per level up to 10, 20 for each level past 10 and 400 for each past 20.
    // Bands do not add up: level 11 gives 20, not 10 + 20.
    const std::pair<int, int> bonus[] = {{0, 0}, {1, 1}, {10, 10}, {11, 20}, {20, 200}, {21, 400}, {30, 4000}};
    for (const auto& [level, b] : bonus) EXPECT_EQ(Bd_SKill::SkillNum[size_t(level)], b) << level;
}

struct SkillCase {
    int skill, level, points;
    bool want;
    int wantLevel, wantPoints;
};

TEST_F(LedgerTest, RaisingAPassiveSkillPaysItsCost) {
    const SkillCase cases[] = {
        {1, 0, 10000, true, 1, 0},
        {1, 0, 5, false, 0, 5},  // enough for the first check, not for the cost
        {3, 10, 1000001, true, 11, 1},
        {5, 20, 100000000, true, 21, 0},
        {6, 29, 1000000000, true, 30, 0},
        {2, 30, 2000000000, false, 30, 2000000000},  // the top level takes no points
        {7, 0, 10000, false, 0, 10000},
        {0, 0, 10000, false, 0, 10000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "skill " << c.skill << " at " << c.level);
        json levels = json::array({0, 0, 0, 0, 0, 0});
        // Skills count from 1 and the array from 0. For the invalid numbers 0 and 7 the index
        // falls back to 0, which stays inside the six elements and lets the checks see that the
        // first skill is unchanged.
        const size_t i = c.skill >= 1 && c.skill <= 6 ? size_t(c.skill - 1) : 0;
        levels[i] = c.level;
        seed("Vantor_被动技能记录", levels);
        seed("Vantor_技能点记录", c.points);
        EXPECT_EQ(ledger().add_skills_L(c.skill), c.want);
        EXPECT_EQ(saved("Vantor_被动技能记录")[i], c.wantLevel);
        EXPECT_EQ(saved("Vantor_技能点记录"), c.wantPoints);
        EXPECT_EQ(ListConstant::被动技能记录, saved("Vantor_被动技能记录"));
        EXPECT_EQ(ListConstant::技能点记录, c.wantPoints);
        // A raise writes both the levels and the points; a refusal writes neither.
        EXPECT_EQ(writes().size(), c.want ? 2u : 0u);
    }
}

// ---------------------------------------------------------------- offline reward

struct OfflineCase {
    int minutes;
    json unidentifiedBefore;
    std::vector<Draw> draws;  // the pieces' draw, if any
    // Pieces are what the store could take, while stones do not depend on its room: 150 minutes
    // with a draw of 6 and {1, 3} held gives 2 pieces but still 6 stones.
    int wantPieces, wantStones;
    json wantUnidentified;
};

TEST_F(LedgerTest, OfflineRewardBands) {
    // The notice names a boss from this list. The blank at index 0 lets a draw from 1 to 402 serve
    // as the index directly, so 17 gives B17.
    ListConstant::Boss信息 = {""};
    for (int i = 1; i <= 402; ++i) ListConstant::Boss信息.push_back("B" + std::to_string(i));
    // A draw is value, low, high, and its high end marks the band: 3 at 7 and 10 minutes, 4 from
    // 11 to 100, 6 from 101 to 200 and 8 from 201. Five minutes gives one piece without a draw,
    // four gives none.
    const OfflineCase cases[] = {
        {4, {0, 3}, {}, 0, 0, {0, 3}},
        {5, {0, 3}, {}, 1, 0, {1, 3}},
        {7, {3, 3}, {{2, 1, 3}}, 0, 0, {3, 3}},  // a full store: the notice counts what was granted
        // The band edges: each top draw would give another count in the next band.
        {10, {0, 9}, {{3, 1, 3}}, 3, 0, {3, 9}},
        {11, {0, 9}, {{4, 1, 4}}, 4, 0, {4, 9}},
        {60, {0, 9}, {{4, 1, 4}}, 4, 0, {4, 9}},
        {100, {0, 9}, {{4, 1, 4}}, 4, 0, {4, 9}},
        {101, {0, 9}, {{6, 1, 6}}, 6, 6, {6, 9}},
        {200, {0, 9}, {{6, 1, 6}}, 6, 6, {6, 9}},
        {201, {0, 9}, {{8, 1, 8}}, 8, 10, {8, 9}},
        {150, {0, 9}, {{5, 1, 6}}, 5, 5, {5, 9}},
        {150, {1, 3}, {{6, 1, 6}}, 2, 6, {3, 3}},
        {300, {0, 9}, {{8, 1, 8}}, 8, 10, {8, 9}},
    };
    for (const auto& c : cases) {
        newGame();
        SCOPED_TRACE(testing::Message() << c.minutes << " minutes");
        ListConstant::附加值离线设置 = 100;  // level 1
        seed("Vantor_未鉴定记录", c.unidentifiedBefore);
        // The boss name is drawn after the pieces, so its draw goes last; the script has to follow
        // the order in which the reward draws.
        std::vector<Draw> draws = c.draws;
        draws.push_back({17, 1, 402});
        script(draws);

        const int m = c.minutes;
        ledger().add_OffReward(m);
        EXPECT_EQ(saved("Vantor_经验记录")[0], m * 100 > 100000 ? m * 100 - 100000 : m * 100);
        EXPECT_EQ(saved("Vantor_银币记录"), m * 2);
        EXPECT_EQ(saved("Vantor_未鉴定记录"), c.wantUnidentified);
        // Still 0 here: unlike experience, silver and pieces, the skill points are held back until
        // the first advance(300) below.
        EXPECT_EQ(saved("Vantor_技能点记录"), 0);

        const std::string& text = ListConstant::公告内容;
        EXPECT_EQ(ListConstant::公告标题, "奇遇奖励发放");
        EXPECT_EQ(ListConstant::公告标记, 0);
        EXPECT_EQ(ListConstant::公告模式, 2);
        EXPECT_NE(text.find("（" + std::to_string(m) + "分钟）"), std::string::npos);
        EXPECT_NE(text.find("【B17】"), std::string::npos);
        EXPECT_NE(text.find("\n 被动技能：" + std::to_string(m * 10)), std::string::npos);
        EXPECT_NE(text.find("\n 角色银币：" + std::to_string(m * 2)), std::string::npos);
        // The notice leaves out the line for stones or pieces when the count is 0, hence the
        // comparison of two truth values.
        EXPECT_EQ(text.find("升级石") != std::string::npos, c.wantStones > 0);
        EXPECT_EQ(text.find("未鉴定装备") != std::string::npos, c.wantPieces > 0);
        if (c.wantStones) {
            EXPECT_NE(text.find("\n 升级石：" + std::to_string(c.wantStones)), std::string::npos);
        }
        if (c.wantPieces) {
            EXPECT_NE(text.find("\n 未鉴定装备：" + std::to_string(c.wantPieces)), std::string::npos);
        }

        advance(300);
        EXPECT_EQ(saved("Vantor_技能点记录"), m * 10);
        EXPECT_EQ(toasts(87, 7, "离线获得被动技能点 " + std::to_string(m * 10)), 1);
        EXPECT_EQ(toasts(80, 99, "奇遇奖励：银币 +" + std::to_string(m * 2)), 1);
        EXPECT_EQ(saved("Vantor_游戏道具记录"), json({0, 0}));
        // Stones come one step later than the skill points: still {0, 0} after the first wait,
        // granted after this one.
        advance(300);
        EXPECT_EQ(saved("Vantor_游戏道具记录"), json({c.wantStones, 0}));
        EXPECT_EQ(toasts(80, 5, "奇遇奖励：升级石 +" + std::to_string(c.wantStones)), c.wantStones > 0 ? 1 : 0);
    }
}

TEST_F(LedgerTest, OfflineSkillPointsFollowALevelGainedByTheReward) {
    ListConstant::附加值离线设置 = 100;
    ledger().add_OffReward(1001);  // 100100 experience: level 2
    EXPECT_EQ(saved("Vantor_等级记录"), 2);
    // Changed between the reward and the delayed grant. The points come to 20 a minute, against 10
    // while the setting stays at 100.
    ListConstant::附加值离线设置 = 200;  // the main screen's next frame
    advance(300);
    EXPECT_EQ(saved("Vantor_技能点记录"), 1001 * 20);
    // The notice gives the whole 100100, not the 100 left after the new level took its 100000.
    EXPECT_NE(ListConstant::公告内容.find("角色经验：100100"), std::string::npos);
}

}  // namespace
