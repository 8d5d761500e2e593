// The idle loop on the virtual clock: the pace, the settling, the full-bag check and
// the five events of the cycle.
#include "support/MainScreenWorld.h"

using namespace vantor::testing;
using L = ListConstant;

namespace {

// Adds nothing to the screen fixture. Some tests call open() and run frames; others call newGame()
// and the GameType functions directly.
struct IdleCycleTest : MainScreenTest {};

// normal and afterSell count the frames needed to fill the bar once at the given number of speed
// boosts.
struct Pace {
    int bought, normal, afterSell;
};

// Without boosts each frame adds 1.1, so 90 frames reach 99 and the 91st passes 100. A sale sets
// the extra acceleration to 50, which shortens the next fill to 17 frames or fewer.
TEST_F(IdleCycleTest, FramesPerEventFollowTheSpeedBoostsAndTheSale) {
    const Pace table[] = {{0, 91, 17}, {1, 84, 17}, {2, 77, 16}, {3, 72, 16}, {4, 67, 16}, {5, 63, 16}};
    open();
    for (const Pace& p : table) {
        SCOPED_TRACE(p.bought);
        L::道具速度加速 = p.bought;
        framesToFill();  // the bar under way ran partly at the old pace
        EXPECT_EQ(framesToFill(), p.normal);
    }
    for (const Pace& p : table) {
        SCOPED_TRACE(p.bought);
        L::道具速度加速 = p.bought;
        // Five items outlast the two sales of a round. If the bag ran empty, the loop would move
        // on to the buy, which sets the acceleration back to 0.
        seed("Vantor_道具记录", {5, 30});
        GameZYUiAs::Checkpoint = 4;
        framesToFill();  // this fill sells
        EXPECT_EQ(framesToFill(), p.afterSell);
        EXPECT_EQ(L::系统加速, 50);
    }
}

// A frame adds the pace left by the frame before and then works out the new one. The first adds
// the initial 0.1 and sets 1.1, and the second brings the bar to 1.2.
TEST_F(IdleCycleTest, FirstFrameAddsATenthAndLaterFramesThePaceBefore) {
    open();
    frames(1);
    EXPECT_DOUBLE_EQ(L::进度百分比记录, 0.1);
    EXPECT_DOUBLE_EQ(GameZYUiAs::TimerNum, 1.1);
    frames(1);
    EXPECT_DOUBLE_EQ(L::进度百分比记录, 1.2);
}

TEST_F(IdleCycleTest, AReturningHeroPausedAtTheBuildAddsNothing) {
    open();
    GameZYUiAs::speedEvent = 1;
    frames(5);
    // Not even the initial 0.1 may be added while speedEvent is 1.
    EXPECT_EQ(L::进度百分比记录, 0);
}

TEST_F(IdleCycleTest, APauseHoldsTheBarAtNinetyNinePointNine) {
    open();
    // Runs one unpaused frame so that the pace is already 1.1 and the bar would surely fill if the
    // pause failed.
    frames(1);
    L::进度百分比记录 = 99.9;
    GameZYUiAs::speedEvent = 1;
    frames(30);
    EXPECT_DOUBLE_EQ(L::进度百分比记录, 99.9);
    EXPECT_EQ(GameZYUiAs::plotTitle, "移动事件：");  // still the first travel
    GameZYUiAs::speedEvent = 0;
    frames(1);
    // The bar restarts at 0 and drops the excess: 99.9 + 1.1 is not carried over as 1.
    EXPECT_EQ(L::进度百分比记录, 0);
    EXPECT_EQ(GameZYUiAs::plotTitle, "地图事件：");
}

// A fight is settled by the event after it. The second fill therefore adds the loot of the first
// fight, finds the bag at 30 of 30 and heads for town instead of starting another fight.
TEST_F(IdleCycleTest, TheFightThatFillsTheBagGoesStraightToTown) {
    seed("Vantor_道具记录", {29, 30});
    open();
    nearlyFull();
    frames(1);  // the first fight: nothing to settle yet
    EXPECT_EQ(saved("Vantor_道具记录"), json({29, 30}));
    ASSERT_FALSE(GameType::MonsterType.empty());
    nearlyFull();
    // The highest value of each range misses all the drop bounds.
    script({{300, 1, 300}, {1000, 1, 1000}, {1000, 1, 1000}});  // no drop
    frames(1);
    EXPECT_EQ(saved("Vantor_道具记录"), json({30, 30}));
    EXPECT_EQ(GameZYUiAs::plot, "回城中...");
    EXPECT_EQ(GameZYUiAs::Checkpoint, 4);
    // The latch goes down on the way to town and is raised again by the last sale.
    EXPECT_FALSE(GameZYUiAs::Checkpoint3Bj);
    EXPECT_TRUE(saw("post http://127.0.0.1:9/game/gameTime.php"));
}

// Follows the town phase through its states: checkpoint 4 sells one item per event, 5 buys, and 1
// is the next travel, where the purchase is really made.
TEST_F(IdleCycleTest, AFullBagSellsInThirtyEventsThenBuysAndTheNextTravelShops) {
    seed("Vantor_道具记录", {30, 30});
    seed("Vantor_银币记录", 1000);
    open();
    GameZYUiAs::Checkpoint = 4;
    GameZYUiAs::Checkpoint3Bj = false;
    int sells = 0;
    // The limit of 40 ends the loop if the checkpoint never leaves 4; the count below then fails
    // instead of the test hanging.
    while (GameZYUiAs::Checkpoint == 4 && sells < 40) {
        ASSERT_GT(framesToFill(), 0);
        ++sells;
    }
    EXPECT_EQ(sells, 30);
    EXPECT_EQ(count([](const Toast& t) { return t.text.rfind("银币 +", 0) == 0; }), 30);
    EXPECT_EQ(saved("Vantor_道具记录"), json({0, 30}));
    EXPECT_EQ(GameZYUiAs::Checkpoint, 5);
    EXPECT_TRUE(GameZYUiAs::Checkpoint3Bj);

    framesToFill();  // the buy
    EXPECT_EQ(GameZYUiAs::plotTitle, "购买事件：");
    // The buy event only raises this flag. The next travel does the shopping and lowers it, so
    // silver and store are checked after that.
    EXPECT_TRUE(GameType::BuyItemstrue);
    EXPECT_EQ(L::系统加速, 0);
    EXPECT_EQ(GameZYUiAs::Checkpoint, 1);

    // Sale prices are drawn at random, so the silver is read here and only the later difference is
    // tested.
    const int silver = saved("Vantor_银币记录").get<int>();
    nearlyFull();
    script({{4, 1, 108}, {5, 1, 100}, {2, 1, 3}});  // place, a 元宝 find at r = 5, N = 2
    frames(1);
    EXPECT_FALSE(GameType::BuyItemstrue);
    EXPECT_EQ(GameZYUiAs::plot, "前往  【P4】  移动中...");
    EXPECT_EQ(saved("Vantor_元宝记录"), 2);
    EXPECT_EQ(toasts(80, 7, "您从尸体中发现了2元宝"), 1);
    EXPECT_EQ(saved("Vantor_未鉴定记录"), json({3, 3}));
    // Three pieces at 16 × level 1 cost 48.
    EXPECT_EQ(saved("Vantor_银币记录"), silver - 3 * 16);
}

// store holds the count and the limit of the unidentified pieces, while capacity is the size of
// the item bag, which decides how many are bought at a time.
struct Purchase {
    json store;
    int silver, shoppingBought, capacity;
    json storeAfter;
    int silverAfter;
    int level = 1;
};

// A visit buys int(capacity / 10) pieces, at least one, times S, which is 2 after one shopping
// boost: capacity 30 gives 3, or 6 with the boost. It stops early when the store is full or the
// silver no longer covers a piece, so 20 silver buys one and leaves 4.
TEST_F(IdleCycleTest, TheUnidentifiedPurchaseTestsRoomFirstAndPaysPerPiece) {
    const Purchase table[] = {
        {{0, 3}, 1000, 0, 30, {3, 3}, 1000 - 48},
        {{3, 3}, 1000, 0, 30, {3, 3}, 1000},        // full: nothing paid
        {{0, 3}, 20, 0, 30, {1, 3}, 4},             // silver for one piece only
        {{0, 50}, 1000, 1, 30, {6, 50}, 1000 - 96}, // S = 2: 6 pieces
        {{0, 50}, 1000, 0, 5, {1, 50}, 1000 - 16},  // int(5 / 10) = 0 buys one
        // 16 × level at the top of the 32-bit range, and one level past it, which would wrap
        {{0, 3}, INT32_MAX, 0, 5, {1, 3}, INT32_MAX - 2147483632, 134217727},
        {{0, 3}, 2000000000, 0, 5, {0, 3}, 2000000000, 134217728},
    };
    for (const Purchase& p : table) {
        SCOPED_TRACE(p.store.dump() + " " + std::to_string(p.silver));
        newGame();
        seed("Vantor_未鉴定记录", p.store);
        seed("Vantor_银币记录", p.silver);
        seed("Vantor_道具记录", {0, p.capacity});
        seed("Vantor_等级记录", p.level);
        // The bag's mirror is filled by hand from the seeded record, so both hold the capacity of
        // the row.
        L::道具记录 = saved("Vantor_道具记录");
        L::道具购物设置 = p.shoppingBought;
        GameType::add_RoleEquipmen();
        EXPECT_EQ(saved("Vantor_未鉴定记录"), p.storeAfter);
        EXPECT_EQ(saved("Vantor_银币记录"), p.silverAfter);
        EXPECT_EQ(count([](const Toast&) { return true; }), 0);
    }
}

// r is the roll that decides on a boss, monsterExp the experience set before the fight, and points
// the skill points that arrive later.
struct Fight {
    int r, monsterExp;
    bool boss;
    int exp, points;
};

// A roll of 9 brings a boss, 10 does not. A boss multiplies the experience by ten, and the skill
// points are a tenth of the result, rounded down: 20 × 10 gives 200 and 20 points, while 1 gives
// 0.
TEST_F(IdleCycleTest, AFightGrantsItsExperienceAtOnceAndSkillPointsLater) {
    const Fight table[] = {
        {10, 1, false, 1, 0},   // the first fight after a launch
        {9, 1, true, 10, 1},
        {9, 20, true, 200, 20},
        {100, 20, false, 20, 2},
    };
    for (const Fight& f : table) {
        SCOPED_TRACE(f.r);
        newGame();
        seed("Vantor_技能点记录", 0);
        GameType::MonsterExp = f.monsterExp;
        GameType::MapType = "P9";
        GameType::MonsterType = "M2";
        GameZYUiAs::BossName.clear();
        L::经验获得公式 = 12;
        // Item number, next monster's experience, monster name, boss name, boss roll. Both names
        // are drawn before the roll chooses between them.
        script({{3, 1, 40}, {15, 7, 17}, {7, 1, 118}, {11, 1, 402}, {f.r, 1, 100}});
        GameType::Monster();
        // The item still names M2, the monster set before this call, because the fight pays out
        // for the previous monster before it installs the new one.
        EXPECT_EQ(GameZYList::item, "获得：M2的物3");
        EXPECT_EQ(GameZYUiAs::plotTitle, "地图事件：");
        EXPECT_EQ(saved("Vantor_经验记录"), json({f.exp, 100000}));
        EXPECT_EQ(toasts(87, 8, "经验 +" + std::to_string(f.exp)), 1);
        if (f.boss) {
            EXPECT_EQ(GameZYUiAs::plot, "“B11” 路过  【P9】 与你进行比武...");
            EXPECT_EQ(GameType::MonsterType, "B11");
            // The trailing space is part of the value: the equipment generator puts this name
            // directly in front of a boss-grade piece's name.
            EXPECT_EQ(GameZYUiAs::BossName, "B11 ");
        } else {
            EXPECT_EQ(GameZYUiAs::plot, "您与 【P9】 附近的  “M7” 发生激烈的战斗...");
            EXPECT_EQ(GameType::MonsterType, "M7");
            EXPECT_EQ(GameZYUiAs::BossName, "");
        }
        // The 15 drawn here is kept for the next fight; this one paid out the old value.
        EXPECT_EQ(GameType::MonsterExp, 15);
        EXPECT_EQ(GameZYUiAs::Checkpoint, 2);
        EXPECT_EQ(saved("Vantor_技能点记录"), 0);
        GameType::MonsterExp = 999;  // the grant was fixed at the fight
        advance(300);
        EXPECT_EQ(saved("Vantor_技能点记录"), f.points);
        // The toast appears even when the amount is 0.
        EXPECT_EQ(toasts(87, 7, "被动技能点 +" + std::to_string(f.points)), 1);
    }
}

// e, g and s are the rolls for weed, gold and stone, in the order in which they are tested.
struct Drop {
    int e, g, s, dropBought;
    const char* toast;  // "" for no drop
    int weeds, gold, stones;
};

// The first hit wins: in the first row all three rolls are within their bounds, yet only the weed
// arrives. Without boosts the bounds are 10, 1 and 10. With five, a weed roll of 60 still hits and
// 61 falls through to the gold, which then accepts a 6.
TEST_F(IdleCycleTest, ASettledFightBringsItsLootAndAtMostOneDrop) {
    const Drop table[] = {
        {10, 1, 1, 0, "获得一颗草", 1, 0, 0},
        {11, 1, 1, 0, "您从尸体中发现了1元宝", 0, 1, 0},
        {11, 2, 10, 0, "您从破烂的装备中发现了1颗升级石", 0, 0, 1},
        {11, 2, 11, 0, "", 0, 0, 0},
        {60, 6, 60, 5, "获得一颗草", 1, 0, 0},
        {61, 6, 60, 5, "您从尸体中发现了1元宝", 0, 1, 0},
    };
    for (const Drop& d : table) {
        SCOPED_TRACE(std::to_string(d.e) + " " + std::to_string(d.dropBought));
        MainScreenTest::SetUp();  // a fresh save and screen
        L::道具掉落设置 = d.dropBought;
        open();
        // A monster name that is not empty marks a fight waiting to be settled.
        GameType::MonsterType = "M1";
        nearlyFull();
        script({{d.e, 1, 300}, {d.g, 1, 1000}, {d.s, 1, 1000}});
        frames(1);
        advance(300);
        // The bag gains its one item whether or not a drop comes with it.
        EXPECT_EQ(saved("Vantor_道具记录"), json({1, 30}));
        EXPECT_EQ(saved("Vantor_游戏材料记录")[1], d.weeds);
        EXPECT_EQ(saved("Vantor_元宝记录"), d.gold);
        EXPECT_EQ(saved("Vantor_游戏道具记录")[0], d.stones);
        for (const char* t : {"获得一颗草", "您从尸体中发现了1元宝", "您从破烂的装备中发现了1颗升级石"})
            EXPECT_EQ(toasts(t), std::string(t) == d.toast ? 1 : 0) << t;
    }
}

struct Sale {
    int level, economyBought;
    double u;
    int silver;
};

// The drawn price is multiplied by 1.1 without boosts and by 1.4 with three, and the fraction is
// cut off. At level 2000000000, u 0.5 draws 1500000001, which becomes 1650000001; u 0.99 draws
// about 1990000000, which would pass the 32-bit end and is held there.
TEST_F(IdleCycleTest, TheSalePriceScalesWithTheLevelAndTheEconomyBoost) {
    const Sale table[] = {
        {1, 0, 0.49, 1},   // level 1: 1 or 2 with equal weight
        {1, 0, 0.5, 2},
        {2, 0, 0.66, 2},   // the lower bound 1.5: 2 twice as often as 3
        {2, 0, 0.67, 3},
        {45, 3, vantor::uFor(45, 23, 46), 62},  // 45 × 1.4 lies just below 63
        {2000000000, 0, 0.5, 1650000001},
        {2000000000, 0, 0.99, INT32_MAX},  // the price stops at the 32-bit end
        {INT32_MAX, 0, 0.99, INT32_MAX},
    };
    for (const Sale& s : table) {
        SCOPED_TRACE(std::to_string(s.level) + " " + std::to_string(s.u));
        newGame();
        seed("Vantor_等级记录", s.level);
        seed("Vantor_道具记录", {2, 30});
        L::道具银币设置 = s.economyBought;
        vantor::scriptRandom({s.u});
        GameType::SaleItems();
        EXPECT_EQ(saved("Vantor_银币记录"), s.silver);
        EXPECT_EQ(saved("Vantor_道具记录"), json({1, 30}));
        EXPECT_EQ(toasts(83, 99, "银币 +" + std::to_string(s.silver)), 1);
        EXPECT_EQ(GameZYUiAs::plotTitle, "出售事件：");
        // One item is left, so the loop stays in the selling state.
        EXPECT_EQ(GameZYUiAs::Checkpoint, 4);
    }
}

// Selling the last item moves to checkpoint 5 and raises the latch; the buy event then returns the
// loop to travelling at checkpoint 1.
TEST_F(IdleCycleTest, TheLastSaleSetsTheLatchAndLeadsToTheBuy) {
    seed("Vantor_道具记录", {1, 30});
    GameZYUiAs::Checkpoint3Bj = false;
    GameType::SaleItems();
    EXPECT_EQ(GameZYUiAs::Checkpoint, 5);
    EXPECT_TRUE(GameZYUiAs::Checkpoint3Bj);
    GameType::GameTypeOn(5);
    EXPECT_EQ(GameZYUiAs::plot, "与商人讨价还价，购买装备中，请稍等...");
    EXPECT_EQ(GameZYUiAs::Checkpoint, 1);
    GameType::GameTypeOn(0);  // unknown ids do nothing
    GameType::GameTypeOn(6);
    EXPECT_EQ(GameZYUiAs::Checkpoint, 1);
}

struct Formula {
    int32_t level, expBought, want, dew, offline;
};

// The experience formula is (level + 10) × 1.1, with 0.1 more per boost, cut to an integer: level
// 1 gives 12.1 and so 12, and 45 × 1.4 lies just below 63, so level 35 with three boosts gives 62.
// The other two values are 1000 and 100 times the level.
TEST_F(IdleCycleTest, TheFrameRecomputesTheDerivedValuesFromTheLevel) {
    // Levels only an edited save reaches stop at the 32-bit end instead of wrapping negative.
    const Formula table[] = {{1, 0, 12, 1000, 100},
                             {35, 3, 62, 35000, 3500},
                             {10, 5, 32, 10000, 1000},
                             {20000000, 0, 22000011, INT32_MAX, 2000000000},
                             {2000000000, 0, INT32_MAX, INT32_MAX, INT32_MAX},
                             {INT32_MAX, 0, INT32_MAX, INT32_MAX, INT32_MAX}};
    open();
    for (const Formula& f : table) {
        SCOPED_TRACE(f.level);
        seed("Vantor_等级记录", f.level);
        L::道具经验设置 = f.expBought;
        frames(1);
        EXPECT_EQ(L::经验获得公式, f.want);
        EXPECT_EQ(L::续命露, f.dew);
        EXPECT_EQ(L::附加值离线设置, f.offline);
    }
}

// The tenfold amount has to be limited before it is stored as 32 bits. The upper end of the next
// monster's range, normally five above the formula, also stops at the 32-bit end.
TEST_F(IdleCycleTest, AFightAtTheTopOfTheRangeGrantsTheMostNotANegativeAmount) {
    newGame();
    GameType::MonsterExp = INT32_MAX / 2;  // ten times it passes 32 bits
    GameType::MapType = "P9";
    GameType::MonsterType = "M2";
    L::经验获得公式 = INT32_MAX;
    // A boss fight; the next fight's experience lies within five below the formula.
    script({{3, 1, 40}, {INT32_MAX - 2, INT32_MAX - 5, INT32_MAX}, {7, 1, 118}, {11, 1, 402}, {9, 1, 100}});
    GameType::Monster();
    EXPECT_EQ(toasts(87, 8, "经验 +2147483647"), 1);
    // A level's worth is spent on the next level; the rest is kept.
    EXPECT_EQ(saved("Vantor_等级记录"), 2);
    // Going from level 1 to 2 costs 100000, taken from the limited grant.
    EXPECT_EQ(saved("Vantor_经验记录")[0], INT32_MAX - 100000);
    EXPECT_EQ(GameType::MonsterExp, INT32_MAX - 2);
}

// Each stored skill value is an index into SkillNum, so the 2 brings B[2] and the ones B[1].
// Frames rebuild the mirrors from the store plus these bonuses.
TEST_F(IdleCycleTest, PassiveBonusesReachTheMirrorsButNeverTheStore) {
    seed("Vantor_气血记录", 500);
    seed("Vantor_外功记录", 7);
    seed("Vantor_被动技能记录", {2, 0, 1, 0, 0, 1});
    open();
    frames(1);
    const auto& B = Bd_SKill::SkillNum;
    EXPECT_EQ(L::气血记录, 500 + 100 * B[2] + 100 * B[1]);
    EXPECT_EQ(L::真气记录, 100 * B[1]);
    EXPECT_EQ(L::外功记录, 7 + B[1] + B[1]);
    EXPECT_EQ(L::轻功记录, B[1]);
    // If a bonus were written back to the store, the next frame would add it again and the value
    // would keep growing.
    EXPECT_EQ(saved("Vantor_气血记录"), 500);
    EXPECT_EQ(saved("Vantor_外功记录"), 7);
}

}  // namespace
