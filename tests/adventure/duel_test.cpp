// The three duel screens: drop-in and slide-out with their locks, both sides and the
// rewards, the accept-challenge opponent, fights won and lost, and the claims.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "adventure/GamePMUi.h"
#include "adventure/GameYXUi.h"
#include "hero/GameZYUi.h"
#include "shell/GameUiList.h"
#include "shell/StoreMirror.h"
#include "support/GameWorld.h"

namespace {

using namespace vantor::testing;
using L = ListConstant;

// Opens the three duel screens by name through GameUiList, with the shipped tables loaded and a
// virtual clock, then checks labels, buttons, saved records and toasts. The tests set the hero
// and, for the arena, the challenged record before opening, because a duel is built from the
// values found then. After that openDropped waits out the drop-in, and fightOut starts the fight
// and steps time until a result button shows. The accept-challenge opponent is also tested without
// a screen, by scripting the draws it is made from. Tests that claim rewards in a loop begin each
// round with a new game.
std::shared_ptr<Pelmor_Json> table(const std::string& file) { return NewGameTest::shippedTable(file); }

// Gives the name GameUiList knows the screen by; a kind other than Stage and Accept falls through
// to the arena. The tests also use it to label their traces.
const char* screenOf(DuelKind k) {
    return k == DuelKind::Stage ? "GameYXRWUi" : k == DuelKind::Accept ? "GameYXUi" : "GameYXPVPUi";
}

struct DuelTest : NewGameTest {
    void SetUp() override {
        NewGameTest::SetUp();
        onStage();
        loadTables();
        L::BossPK = table("battle/BossPK.json");
        L::战场描述 = table("battle/MapPresent.json");
        L::我方描述 = table("battle/NpcAPresent.json");
        L::对方描述 = table("battle/NpcBPresent.json");
        L::角色姓信息 = table("rolescript/nameA.json");
        L::角色名信息 = table("rolescript/nameB.json");
        // An empty sprite takes the main screen's place, which is enough for its touchable flag to
        // be locked and given back.
        GameZYUi_Spr::spr_GameZYUi = plat::Sprite::create();
        // The stage is set both as the saved record and, below, as its mirror; a claim has to move
        // the two together, and the tests read both.
        seed("Vantor_关卡记录", 7);
        seed("Vantor_每日活动应战", true);
        L::关卡记录 = 7;
        L::姓名记录 = "英雄";
    }
    // A hero no opponent can touch, or one who falls to the first blow.
    static void hero(bool strong) {
        // The weak hero still has 100 health, so a duel can open and a rematch can visibly refill
        // him, but his other four values are 0.
        const int32_t v = strong ? 1000000 : 0;
        L::气血记录 = strong ? v : 100;
        L::真气记录 = L::外功记录 = L::内功记录 = L::轻功记录 = v;
    }
    // The record the arena fetched for the challenged slot.
    static void challenged(int32_t level, int32_t power, int32_t hp, int32_t outer, int32_t agility) {
        GamePMUiAs::PMid1 = "擂主";
        GamePMUiAs::PMid2 = level;
        GamePMUiAs::PMid3 = power;
        GamePMUiAs::PMid4 = hp;
        GamePMUiAs::PMid6 = outer;
        GamePMUiAs::PMid8 = agility;
    }
    static std::shared_ptr<plat::Sprite> tree(DuelKind k) { return duelTree(k); }
    template <class T = plat::TextField>
    static std::shared_ptr<T> child(DuelKind k, const std::string& name) {
        return GameUiHolder::child<T>(tree(k), name);
    }
    static std::string text(DuelKind k, const std::string& name) {
        auto t = child(k, name);
        // A child that is absent yields a marker text, so a failed comparison shows the cause
        // instead of crashing on a null pointer.
        return t ? t->text() : "<missing>";
    }
    static bool shown(DuelKind k, const std::string& name) {
        auto o = GameUiHolder::child(tree(k), name);
        // Also false for a child that does not exist, so a false result alone does not prove that
        // a button is there and hidden.
        return o && o->visible;
    }
    void openDropped(DuelKind k) {
        // The tree starts a stage height above its place; 900 ms outlasts the drop, as the opening
        // test finds it at 0 after the same wait.
        GameUiList(screenOf(k));
        advance(900);
    }
    // Frames of the virtual clock for `ms`.
    static void run(double ms) {
        // Steps whole frames, so a wait that is not a multiple of 1000 / 60 ms is rounded up to
        // the next frame.
        for (double t = 0; t < ms; t += 1000.0 / 60) advance(1000.0 / 60);
    }
    // Starts the fight and lets it run to its end and past its last pause.
    void fightOut(DuelKind k) {
        tap(child<plat::Button>(k, "an6"));
        // A win shows an4 and a loss shows an6 again, so either one ends the wait; this relies on
        // an6 being hidden once the fight has started. The bound of 200 × 60 frames is 200 seconds
        // of virtual time, after which the caller's checks fail instead of the test hanging.
        for (int i = 0; i < 200 * 60 && !shown(k, "an4") && !shown(k, "an6"); ++i) advance(1000.0 / 60);
        run(2000);
    }
};

TEST_F(DuelTest, OpeningDropsInAndClosingGivesTheMainScreenBack) {
    struct Case {
        DuelKind kind;
        // Whether opening takes touches away from the main screen. The accept-challenge screen is
        // the one that leaves it touchable.
        bool locks;
    };
    for (const Case c : {Case{DuelKind::Stage, true}, Case{DuelKind::Accept, false}, Case{DuelKind::Arena, true}}) {
        SCOPED_TRACE(screenOf(c.kind));
        // Cleared in each round so that the 1 expected below comes from this opening.
        GameZYUiAs::speedEvent = 0;
        GameUiList(screenOf(c.kind));
        auto t = tree(c.kind);
        ASSERT_TRUE(t);
        // No frame has run yet, so the tree is still parked one stage height above its final
        // place.
        EXPECT_EQ(t->y, -plat::Engine::get().stageHeight());
        EXPECT_EQ(GameZYUiAs::speedEvent, 1);
        EXPECT_EQ(GameZYUi_Spr::spr_GameZYUi->touchable, !c.locks);
        advance(900);
        EXPECT_EQ(t->y, 0);
        EXPECT_TRUE(shown(c.kind, "an5") && shown(c.kind, "an6") && shown(c.kind, "it1"));
        EXPECT_FALSE(shown(c.kind, "an4"));

        tap(child<plat::Button>(c.kind, "an5"));
        EXPECT_FALSE(t->touchable);
        // At 500 ms the tree is still sliding and the idle loop still held; by 650 ms the tree is
        // gone and the main screen has its touches and its loop back.
        advance(500);
        EXPECT_FALSE(t->disposed());
        EXPECT_EQ(GameZYUiAs::speedEvent, 1);
        advance(150);
        EXPECT_TRUE(t->disposed());
        EXPECT_TRUE(GameZYUi_Spr::spr_GameZYUi->touchable);
        EXPECT_EQ(GameZYUiAs::speedEvent, 0);
    }
    // Looking at the duels without fighting uses up neither the stage nor the day's challenge.
    EXPECT_EQ(saved("Vantor_关卡记录"), 7);
    EXPECT_EQ(saved("Vantor_每日活动应战"), true);
}

TEST_F(DuelTest, SecondOpenWhileOpenIsIgnored) {
    GameUiList("GameYXUi");
    auto first = tree(DuelKind::Accept);
    // An equal pointer would not reveal a second tree that was built and left on the stage; the
    // child count would.
    const size_t screens = McConstant::GameMaxSUi->children().size();
    GameUiList("GameYXUi");
    EXPECT_EQ(tree(DuelKind::Accept), first);
    EXPECT_EQ(McConstant::GameMaxSUi->children().size(), screens);
}

TEST_F(DuelTest, EachScreenShowsBothSidesAndItsRewards) {
    hero(false);
    challenged(9, 523, 4000, 0, 30);
    struct Case {
        DuelKind kind;
        int32_t stage;
        std::string name, level, power, hp, it1, it2, bd9;
    };
    const auto& t = *L::BossPK;
    const size_t last = t.records() - 1;
    const std::string boss = t.field(7, "name"), lastBoss = t.field(last, "name");
    // The stage number goes on past the table, five beyond its last row.
    const std::string beyond = std::to_string(last + 5);
    for (const Case& c :
         {// Past the table's last row its last opponent stays on offer.
          // The level label and the silver follow the stage, last + 5 and (last + 5) × 1000, while
          // name, power and health are read from row `last`.
          Case{DuelKind::Stage, int32_t(last + 5), lastBoss, beyond, t.field(last, "zs"), t.field(last, "hp"),
               "银币" + std::to_string((last + 5) * 1000), "一件 【" + lastBoss + "】 装备", "--"},
          Case{DuelKind::Stage, 7, boss, "7", t.field(7, "zs"), t.field(7, "hp"), "银币7000", "一件 【" + boss + "】 装备", "--"},
          Case{DuelKind::Arena, 7, "擂主", "9", "523", "4000", "替换当前大侠名次", "", "--"}}) {
        SCOPED_TRACE(screenOf(c.kind) + std::to_string(c.stage));
        L::关卡记录 = c.stage;
        openDropped(c.kind);
        EXPECT_EQ(text(c.kind, "ad1"), "英雄");
        EXPECT_EQ(text(c.kind, "ad3"), "1");
        EXPECT_EQ(text(c.kind, "bd1"), c.name);
        EXPECT_EQ(text(c.kind, "bd2"), c.level);
        EXPECT_EQ(text(c.kind, "bd3"), c.power);
        EXPECT_EQ(text(c.kind, "bd4"), c.hp);
        EXPECT_EQ(text(c.kind, "bd9"), c.bd9);
        EXPECT_EQ(text(c.kind, "it1"), c.it1);
        EXPECT_EQ(text(c.kind, "it2"), c.it2);
        EXPECT_EQ(text(c.kind, "bt1"), c.name + "向你发起比武挑战请求，您是否愿意比武！");
        EXPECT_NE(text(c.kind, "bd8").find("%命中)"), std::string::npos);
        EXPECT_NE(text(c.kind, "ad8").find("%命中)"), std::string::npos);
        // The first duel must be closed and gone before the next case, which uses the same screen:
        // opening a screen that is already open is ignored. The two duels at stage 7 stay open for
        // the check after the loop.
        if (c.stage != 7) {
            GameUiList(screenOf(c.kind), false);
            run(700);
        }
    }
    // Each duel is its own tree; closing one leaves the other.
    run(700);
    GameUiList("GameYXRWUi", false);
    advance(700);
    EXPECT_TRUE(tree(DuelKind::Stage)->disposed());
    EXPECT_FALSE(tree(DuelKind::Arena)->disposed());
}

TEST_F(DuelTest, AcceptChallengeOpponentFollowsTheHerosLevel) {
    struct Case {
        int32_t level, inner;
        std::vector<Draw> draws;  // name rows, then level, band and shares as drawn
        DuelOpponent want;
    };
    // Power is 88 × band + 148, which gives 412 for band 3 and 5428 for band 60.
    const int32_t po3 = 88 * 3 + 148, po60 = 88 * 60 + 148;
    // The points to share out are R = Po − 14 − the hero's inner force. Shares are drawn in the
    // order outer, agility, health, inner, and each one lowers the upper end of the next draw:
    // 398, 298, 248, 208. In the first case agility is 50 + 1, health (40 + 1) × 100, inner force
    // 8 + 1, and 真气 takes the remainder, (200 + 1) × 100. At level 60 the drawn level is 62, yet
    // the power keeps to band 60.
    const std::vector<Case> cases = {
        // Level 2: no level draw, band 3; R = 412 − 14 = 398 split 100, 50, 40, 8, leaving 200.
        {2, 0, {{5, 0, 1023}, {7, 0, 2440}, {3, 3, 5}, {100, 1, 398}, {50, 1, 298}, {40, 1, 248}, {8, 1, 208}, {-3, -10, 10}},
         {"", 2, po3, 41 * 100, 201 * 100, 110, 9, 51, -3}},
        // Level 60: band 60 without a draw; level drawn from 59 to 62.
        {60, 5, {{0, 0, 1023}, {0, 0, 2440}, {62, 59, 62}, {1, 1, po60 - 19}, {1, 1, po60 - 20}, {1, 1, po60 - 21},
                 {1, 1, po60 - 22}, {10, -10, 10}},
         {"", 62, po60, 200, (po60 - 23 + 1) * 100, 16, 2, 2, 10}},
        // Inner force at least Po − 14: every share 0 and 真气 (R + 1) × 100.
        {2, 500, {{0, 0, 1023}, {0, 0, 2440}, {3, 3, 5}, {0, -10, 10}},
         {"", 2, po3, 100, (po3 - 514 + 1) * 100, 510, 1, 1, 0}},
        // A huge inner force: 真气 and the outer force stop at the 32-bit ends.
        {2, 30000000, {{0, 0, 1023}, {0, 0, 2440}, {3, 3, 5}, {0, -10, 10}},
         {"", 2, po3, 100, INT32_MIN, 30000010, 1, 1, 0}},
        {2, INT32_MAX, {{0, 0, 1023}, {0, 0, 2440}, {3, 3, 5}, {0, -10, 10}},
         {"", 2, po3, 100, INT32_MIN, INT32_MAX, 1, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        script(c.draws);
        const DuelOpponent o = acceptOpponent(c.level, c.inner);
        // The name is looked up from the first two draws, which is why `want` leaves it empty.
        EXPECT_EQ(o.name, L::角色姓信息->field(size_t(c.draws[0].r), "name") +
                              L::角色名信息->field(size_t(c.draws[1].r), "name"));
        EXPECT_EQ(o.level, c.want.level);
        EXPECT_EQ(o.power, c.want.power);
        EXPECT_EQ(o.hp, c.want.hp);
        // In the third case R = 412 − 14 − 500 = −102, so no share is drawn and 真气 becomes (−102 +
        // 1) × 100 = −10100. With an inner force of 30000000 the same product would pass INT32_MIN
        // and is held there.
        EXPECT_EQ(o.mp, c.want.mp);
        // The outer force is its share plus the hero's inner force plus 10: 100 + 0 + 10 = 110, 1
        // + 5 + 10 = 16, 0 + 500 + 10 = 510. For INT32_MAX the sum stays at INT32_MAX.
        EXPECT_EQ(o.outer, c.want.outer);
        EXPECT_EQ(o.inner, c.want.inner);
        EXPECT_EQ(o.agility, c.want.agility);
        EXPECT_EQ(o.goodEvil, c.want.goodEvil);
    }
}

TEST_F(DuelTest, WonDuelPaysOnceOnTheClaim) {
    struct Case {
        DuelKind kind;
        int32_t level;
        int32_t exp, silver;
    };
    // Stage 7: 7 × 50000 experience, 7 × 1000 silver; accept-challenge at level 2: 2000 and 200.
    for (const Case c : {Case{DuelKind::Stage, 1, 350000, 7000}, Case{DuelKind::Accept, 2, 2000, 200}}) {
        SCOPED_TRACE(screenOf(c.kind));
        // Each round starts from a new game, so the totals and the toast counts below belong to
        // one duel; what SetUp prepared is then set again.
        newGame();
        onStage();
        GameZYUi_Spr::spr_GameZYUi = plat::Sprite::create();
        seed("Vantor_等级记录", c.level);
        seed("Vantor_关卡记录", 7);
        seed("Vantor_每日活动应战", true);
        L::关卡记录 = 7;
        hero(true);
        openDropped(c.kind);
        if (c.kind == DuelKind::Accept) {
            EXPECT_EQ(text(c.kind, "it1"), "银币200");
        }
        fightOut(c.kind);
        ASSERT_TRUE(shown(c.kind, "an4"));
        EXPECT_FALSE(shown(c.kind, "an5") || shown(c.kind, "an6"));
        EXPECT_EQ(text(c.kind, "bd4"), "0");
        EXPECT_EQ(toasts(30, 8, "+" + std::to_string(c.exp) + "经验"), 1);
        EXPECT_EQ(text(c.kind, "bt1").rfind("您获得了" + std::to_string(c.exp) + "经验", 0), 0u);

        auto claim = child<plat::Button>(c.kind, "an4");
        L::获得掉落奖励记录 = 1;  // already taken: the claim does nothing
        tap(claim);
        // A claim that goes through locks the tree for its slide-out; still touchable means that
        // the tap was refused.
        EXPECT_TRUE(tree(c.kind)->touchable);
        L::获得掉落奖励记录 = 0;
        tap(claim);
        // The second tap comes before the screen has gone. The single silver toast and the exact
        // total below show that it pays nothing.
        tap(claim);
        advance(400);
        EXPECT_EQ(toasts(30, 99, "+" + std::to_string(c.silver) + "银币"), 1);
        EXPECT_EQ(L::银币记录, c.silver);
        // The test does not fix which of the eight slots receives the item. Eight times 无 would
        // mean that no slot was filled.
        EXPECT_NE(vantor::toText(saved("Vantor_武器记录")[0]) + vantor::toText(saved("Vantor_项链记录")[0]) +
                      vantor::toText(saved("Vantor_衣服记录")[0]) + vantor::toText(saved("Vantor_帽子记录")[0]) +
                      vantor::toText(saved("Vantor_裤子记录")[0]) + vantor::toText(saved("Vantor_鞋子记录")[0]) +
                      vantor::toText(saved("Vantor_护腕记录")[0]) + vantor::toText(saved("Vantor_首饰记录")[0]),
                  "无无无无无无无无");
        // Only the stage duel moves the stage on, from 7 to 8, and only the accept-challenge duel
        // uses up the day's flag.
        EXPECT_EQ(saved("Vantor_关卡记录"), c.kind == DuelKind::Stage ? 8 : 7);
        EXPECT_EQ(L::关卡记录, c.kind == DuelKind::Stage ? 8 : 7);
        EXPECT_EQ(saved("Vantor_每日活动应战"), c.kind != DuelKind::Accept);
        advance(300);
        EXPECT_TRUE(tree(c.kind)->disposed());
    }
}

TEST_F(DuelTest, StageRewardsAndTheNextStageStopAtTheTop) {
    struct Case {
        // Experience is stage × 50000: 42949 gives 2147450000, which still fits, while 42950 would
        // give 2147500000 and is held at INT32_MAX. Silver is stage × 1000, so it is still exact
        // at 42950 and is capped only in the second case.
        int32_t stage, exp, silver, next;
    };
    // Past 42949 the stage's experience would wrap into a negative grant; at the last
    // stage the claim's next stage would overflow.
    for (const Case c : {Case{42950, INT32_MAX, 42950000, 42951}, Case{INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX}}) {
        SCOPED_TRACE(c.stage);
        newGame();
        onStage();
        GameZYUi_Spr::spr_GameZYUi = plat::Sprite::create();
        seed("Vantor_关卡记录", c.stage);
        L::关卡记录 = c.stage;
        hero(true);
        openDropped(DuelKind::Stage);
        EXPECT_EQ(text(DuelKind::Stage, "it1"), "银币" + std::to_string(c.silver));
        fightOut(DuelKind::Stage);
        ASSERT_TRUE(shown(DuelKind::Stage, "an4"));
        EXPECT_EQ(toasts(30, 8, "+" + std::to_string(c.exp) + "经验"), 1);
        tap(child<plat::Button>(DuelKind::Stage, "an4"));
        advance(400);
        EXPECT_EQ(toasts(30, 99, "+" + std::to_string(c.silver) + "银币"), 1);
        EXPECT_EQ(saved("Vantor_关卡记录"), c.next);
        EXPECT_EQ(L::关卡记录, c.next);
    }
}

TEST_F(DuelTest, LostDuelOffersAnotherFightAndChangesNoRecord) {
    struct Case {
        DuelKind kind;
        // Whether a loss replaces the log with advice; the accept-challenge duel goes back to its
        // request text.
        bool advice;
    };
    for (const Case c : {Case{DuelKind::Stage, true}, Case{DuelKind::Accept, false}}) {
        SCOPED_TRACE(screenOf(c.kind));
        hero(false);
        openDropped(c.kind);
        // Kept to compare with the rematch: the accept-challenge opponent is made from draws, and
        // a new fight must not draw another one.
        const std::string rival = text(c.kind, "bd1");
        fightOut(c.kind);
        EXPECT_TRUE(shown(c.kind, "an5") && shown(c.kind, "an6"));
        EXPECT_FALSE(shown(c.kind, "an4"));
        EXPECT_EQ(text(c.kind, "ad4"), "0");
        const std::string log = text(c.kind, "bt1");
        EXPECT_EQ(log.rfind("您可以通过以下内容提升自己：", 0) == 0, c.advice);
        if (!c.advice) {
            EXPECT_NE(log.find("向你发起比武挑战请求"), std::string::npos);
        }
        // A rematch refills both sides.
        tap(child<plat::Button>(c.kind, "an6"));
        EXPECT_EQ(text(c.kind, "ad4"), "100");
        EXPECT_EQ(text(c.kind, "bd1"), rival);
        // The rematch is already running from the tap above, so this call serves to wait for its
        // end.
        fightOut(c.kind);
        tap(child<plat::Button>(c.kind, "an5"));
        run(700);
        EXPECT_TRUE(tree(c.kind)->disposed());
    }
    EXPECT_EQ(saved("Vantor_关卡记录"), 7);
    EXPECT_EQ(saved("Vantor_每日活动应战"), true);
    EXPECT_EQ(vantor::storedInt("Vantor_银币记录"), 0);
}

TEST_F(DuelTest, ArenaDuelClosesInsteadOfFightingWhenTheHeroChanged) {
    hero(true);
    L::获得掉落奖励记录 = 1;
    openDropped(DuelKind::Arena);
    // Opening clears the reward-taken flag of an earlier duel; left at 1, it would make this
    // duel's claim do nothing.
    EXPECT_EQ(L::获得掉落奖励记录, 0);
    L::外功记录 += 1;  // not the hero the duel was built for
    tap(child<plat::Button>(DuelKind::Arena, "an6"));
    EXPECT_FALSE(tree(DuelKind::Arena)->touchable);
    // The request is still in the log, so no blow was struck. It starts without a name because
    // this test sets no challenged record.
    EXPECT_EQ(text(DuelKind::Arena, "bt1"), "向你发起比武挑战请求，您是否愿意比武！");
    advance(700);
    EXPECT_TRUE(tree(DuelKind::Arena)->disposed());
}

TEST_F(DuelTest, ArenaWinShowsTheClaimWithTheFinalBlow) {
    hero(true);
    challenged(1, 100, 100, 1, 1);
    openDropped(DuelKind::Arena);
    const std::string expBefore = saved("Vantor_经验记录").dump();
    fightOut(DuelKind::Arena);
    EXPECT_TRUE(shown(DuelKind::Arena, "an4"));
    EXPECT_EQ(text(DuelKind::Arena, "bt1").rfind("您战胜了【擂主】", 0), 0u);
    // An arena win grants no experience, and it must not announce a grant of 0 either.
    EXPECT_EQ(saved("Vantor_经验记录").dump(), expBefore);
    EXPECT_EQ(toasts("+0经验"), 0);
}

}  // namespace

namespace {

TEST_F(DuelTest, LogScrollsByDraggingWithinItsBox) {
    openDropped(DuelKind::Stage);
    auto log = child(DuelKind::Stage, "bt1");
    ASSERT_TRUE(log);
    EXPECT_EQ(log->valign, plat::VAlign::Top);
    plat::Engine& e = plat::Engine::get();
    double gx, gy;
    // The finger goes down at a point 20 units inside the log. This is worked out while the log is
    // at 0, so each case must start from there.
    log->localToGlobal(20, 20, gx, gy);
    const int s = e.contentScale();
    struct Case {
        double dragBy, y;  // design units of the drag, resulting log position
    };
    // The log may rise until its lower edge meets the lower edge of the 210-unit box; a log 500
    // units high would stop at −290.
    const double lowest = 210 - log->h;
    for (const Case c : {Case{-50, -50}, Case{-5000, lowest}, Case{5000, 0}}) {
        // Drags are given in the tree's own units, so they are multiplied by its scale and then,
        // like the start point, by the content scale that queued touches carry.
        const double scale = tree(DuelKind::Stage)->scaleY;
        e.queueTouch(plat::TouchPhase::Began, gx * s, gy * s);
        e.queueTouch(plat::TouchPhase::Moved, gx * s, (gy + c.dragBy * scale) * s);
        e.queueTouch(plat::TouchPhase::Ended, gx * s, (gy + c.dragBy * scale) * s);
        e.frame();
        EXPECT_NEAR(log->y, c.y, 1e-6) << c.dragBy;
        // Puts the log back under the start point worked out above, so the next drag is measured
        // from 0 again.
        log->y = 0;
    }
}

}  // namespace
