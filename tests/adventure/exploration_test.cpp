// Exploration: opening and closing, the moves and the walk, healing from the 灵芝露 pool
// and revival dews, the labels, the returns, and the walk-end events with their enemy,
// drop slots and collection.
#include <algorithm>
#include <string>
#include <vector>

#include "adventure/GameTXUi.h"
#include "adventure/NpcBattle.h"
#include "hero/GameGGUi.h"
#include "hero/GameZYUi.h"
#include "shell/GameUiList.h"
#include "shell/McConstant.h"
#include "shell/StoreMirror.h"
#include "support/GameWorld.h"

using namespace vantor::testing;
using L = ListConstant;

namespace {

// Plays visits to the exploration screen on a virtual clock: a test stores a progress, opens the
// screen, scripts the random draws with the ranges they are asked for, and steps frames until the
// walk's event arrives. A visit keeps its running values in the Vantor_TX_ records, apart from the
// stored area record, which the tests check once a visit has ended. The fight tests add enemies
// whose statistics are the same at every level they can meet. Tests with several rounds call
// restart, which drops the old screen before a new game is set up.
struct ExplorationTest : NewGameTest {
    std::shared_ptr<plat::Sprite> mainScreen;

    void SetUp() override {
        NewGameTest::SetUp();
        stage();
        timeSyncFailsAtOnce();  // a found online gift asks for it
    }
    void restart() {
        // The old tree is disposed and the open flag cleared by hand, without the slide-out, so
        // the next round begins with the screen closed.
        if (auto t = GameTXUi_Spr::spr_GameTXUi) t->dispose();
        GameTXUi_Spr::PKOn = false;
        newGame();
        stage();
    }
    void stage() {
        onStage();
        L::姓名记录 = "侠客";
        L::气血记录 = 10000;
        L::真气记录 = 250;
        L::外功记录 = 30;
        L::内功记录 = 20;
        L::轻功记录 = 40;  // b20 = 2, b10 = 4
        L::善恶记录 = 7;
        L::续命露 = 1000;
        L::经验获得公式 = 100;
        GameZYUiAs::speedEvent = 0;
        mainScreen = standInMainScreen();
    }

    // Opens the screen at this stored area progress and lets the slide-in finish.
    GameTXUiAs& open(int progress = 0, int area = 1) {
        // This comes before the opening because the visit copies its progress from the record at
        // that moment.
        seed("Vantor_任务地图进度记录", json::array({area, progress}));
        GameUiList("GameTXUi");
        frames(30);
        // Kept here so that a test can still look at a screen it has closed.
        opened = GameTXUiAs::current.lock();
        return *opened;
    }
    std::shared_ptr<GameTXUiAs> opened;
    // The temporary lock ends with this call, so the reference is valid only while something else
    // owns the screen, such as `opened`.
    static GameTXUiAs& screen() { return *GameTXUiAs::current.lock(); }
    static bool isOpen() {
        const auto& t = GameTXUi_Spr::spr_GameTXUi;
        // Closing clears PKOn at once but disposes the tree only after the slide, so a screen that
        // is sliding out counts as closed.
        return GameTXUi_Spr::PKOn && t && !t->disposed();
    }
    static std::string text(const GameTXUi::Text& t) { return t ? t->text() : "<none>"; }
    static std::string firstLogLine() {
        // The log puts its newest message on top. With no line break in it, find gives npos and
        // the whole text is returned.
        const std::string s = text(screen().bt1);
        return s.substr(0, s.find('\n'));
    }
    static int32_t progress() { return vantor::storedInt("Vantor_TX_进度记录"); }
    static int32_t health() { return vantor::storedInt("Vantor_TX_血条记录"); }
    // Element 0 is the 灵芝露 pool and element 1 the number of revival dews.
    void items(int pool, int dews) { seed("Vantor_游戏物品记录", json::array({pool, dews, 0, 0, 0, 0, 0, 0, 0})); }
    // Sets the stored health the next frame starts from.
    static void hurt(int hp) { Pelmor_SaveALoad::set("Vantor_TX_血条记录", hp); }
};

TEST_F(ExplorationTest, OpeningPausesTheMainScreenAndStartsTheVisit) {
    L::气血记录 = 12300;
    // A level left over from an earlier fight, which the opening has to clear to 0.
    Pelmor_SaveALoad::set("Vantor_TX_怪物等级记录", 9);
    seed("Vantor_任务地图进度记录", json::array({2, 1234}));
    GameUiList("GameTXUi");
    auto root = GameTXUi_Spr::spr_GameTXUi;
    ASSERT_TRUE(root);
    EXPECT_TRUE(GameTXUi_Spr::PKOn);
    EXPECT_EQ(GameZYUiAs::speedEvent, 1);
    EXPECT_FALSE(mainScreen->touchable);
    // No frame has run yet, so the screen is still one stage width to the left; it slides in over
    // the next 500 ms.
    EXPECT_DOUBLE_EQ(root->x, -plat::Engine::get().stageWidth());
    EXPECT_DOUBLE_EQ(root->scaleX, plat::Engine::get().stageWidth() / 360);
    EXPECT_EQ(GameTXUi_Spr::me->name, "me");
    EXPECT_EQ(GameTXUi_Spr::npc->name, "npc");
    EXPECT_EQ(progress(), 1234);
    EXPECT_EQ(health(), 12300);
    EXPECT_EQ(vantor::storedInt("Vantor_TX_怪物等级记录"), 0);
    ms(500);
    EXPECT_DOUBLE_EQ(root->x, 0);

    GameTXUiAs& s = screen();
    EXPECT_EQ(s.HPMaxNum, 10);
    EXPECT_FALSE(s.djwzOn || s.xSpeedList);
    EXPECT_GT(s.ZtW, 0);
    EXPECT_GT(s.xZtW, 0);
    // Progress counts to 10000, so 1234 fills 12.34% of the bar's full width.
    EXPECT_NEAR(s.dt->w, s.ZtW * 0.1234, 1e-9);
    EXPECT_DOUBLE_EQ(s.xdt->w, 0);
    EXPECT_EQ(text(s.dtn), "12.34%");
    EXPECT_EQ(GameTXUiAs::get_TaskStrip, 1234);
    EXPECT_FALSE(s.xdt->visible || s.xdk->visible || s.xdtn->visible || s.an->visible || s.npcIt->visible ||
                 s.npcBg->visible);
    for (int i = 1; i <= 6; ++i) EXPECT_FALSE(s.npcSlot[size_t(i)]->visible);
    // The materials panel waits just outside the left edge; switching it on brings it to x = 2.
    EXPECT_DOUBLE_EQ(s.me->x, -s.me->width());
    EXPECT_EQ(s.bt1->valign, plat::VAlign::Top);
    EXPECT_TRUE(s.an1->visible && s.an2->visible && s.an3->visible && s.an4->visible);
    // Hero labels.
    EXPECT_EQ(text(s.ad[1]), "侠客");
    // Health and 真气 count at a hundredth of their value and the other three in full; 善恶 is not
    // part of the sum.
    EXPECT_EQ(text(s.ad[3]), "215.5");  // 123 + 2.5 + 30 + 20 + 40
    EXPECT_EQ(text(s.ad[4]), "12300/12300");
    EXPECT_EQ(text(s.ad[8]), "40");
    EXPECT_EQ(text(s.ad[9]), "7");
    EXPECT_EQ(text(s.meIt[8]), "首领卷 x 0");
    EXPECT_EQ(GameGGUiAs::exploreProgress(), 1234);
}

TEST_F(ExplorationTest, ClosingResumesTheIdleLoopAndDisposesAfterTheSlide) {
    open();
    auto root = GameTXUi_Spr::spr_GameTXUi;
    GameUiList("GameTXUi", false);
    EXPECT_FALSE(GameTXUi_Spr::PKOn);
    // The idle loop resumes at once, but the main screen gets its touches back only when the
    // slide-out has ended.
    EXPECT_EQ(GameZYUiAs::speedEvent, 0);
    EXPECT_FALSE(root->touchable);
    EXPECT_FALSE(mainScreen->touchable);
    ms(300);
    EXPECT_TRUE(root->disposed());
    EXPECT_TRUE(mainScreen->touchable);

    // A close of the closed screen changes nothing.
    GameZYUiAs::speedEvent = 1;
    // Both values are the opposite of what a close leaves behind, so any effect of the second
    // close would show.
    mainScreen->touchable = false;
    GameTXUi_Spr(false);
    ms(400);
    EXPECT_EQ(GameZYUiAs::speedEvent, 1);
    EXPECT_FALSE(mainScreen->touchable);
}

TEST_F(ExplorationTest, MovesDrawADistanceAndStartAWalk) {
    struct Case {
        int button, start, d;  // d as drawn
        int progress;          // -1: the hero leaves the map
        std::string line;      // "" for none
        bool exp;
    };
    // Going forward stops at 10000: 9995 + 12 gives 10000. Walking back from 5 by 8 stops at 0,
    // and only a further step back from 0 leaves the map. Scouting has no such stop: 50 − 60
    // leaves the map at once. Only scouting moves that go forward mark the walk for experience.
    const Case cases[] = {
        {1, 100, 7, 107, "往前走了7米。轻功加成2", false},
        {1, 9995, 12, 10000, "往前走了12米。轻功加成2", false},
        {2, 5, 8, 0, "往回走了8米。轻功加成2", false},
        {2, 0, 3, -1, "", false},
        {3, 500, 0, 500, "往左边探路,遇到阻挡返回0米。", false},
        {3, 500, -30, 470, "往左边探路,遇到阻挡返回30米。", false},
        {3, 500, 104, 604, "往左边探路,展示高级轻功前进104米。轻功加成4", true},
        {3, 50, -60, -1, "往左边探路,遇到阻挡返回60米。", false},
        {4, 9990, 54, 10000, "往左边探路,展示高级轻功前进54米。轻功加成4", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.button) + " from " + std::to_string(c.start) + " by " + std::to_string(c.d));
        restart();
        GameTXUiAs& s = open(c.start);
        // The upper ends carry the agility bonus, 40 / 20 = 2 for walks and 40 / 10 = 4 for
        // scouting: 10 + 2 = 12, 100 + 4 = 104 and 50 + 4 = 54.
        const int lo = c.button <= 2 ? 1 : c.button == 3 ? -100 : -50;
        const int hi = c.button <= 2 ? 12 : c.button == 3 ? 104 : 54;
        script({{c.d, lo, hi}});
        // The null entry at index 0 lets the button numbers 1 to 4 be used as they are.
        const GameTXUi::Button buttons[] = {nullptr, s.an1, s.an2, s.an3, s.an4};
        tap(buttons[c.button]);
        EXPECT_TRUE(s.xSpeedList);
        EXPECT_EQ(s.ExpON, c.exp);
        EXPECT_FALSE(s.an1->visible || s.an2->visible || s.an3->visible || s.an4->visible || s.an->visible);
        EXPECT_TRUE(s.xdt->visible && s.xdk->visible && s.xdtn->visible);
        EXPECT_EQ(firstLogLine(), c.line);
        if (c.progress < 0) {
            EXPECT_FALSE(GameTXUi_Spr::PKOn);
            EXPECT_EQ(toasts(70, 1, "您离开了探险地图！"), 1);
            // Walking off the map stores nothing, so the area record keeps the progress the visit
            // began with.
            EXPECT_EQ(saved("Vantor_任务地图进度记录"), json::array({1, c.start}));
        } else {
            EXPECT_TRUE(isOpen());
            EXPECT_EQ(progress(), c.progress);
        }
    }
}

TEST_F(ExplorationTest, AWalkEndsAfterItsBarFillsWithTheScoutingExperience) {
    GameTXUiAs& s = open(500);
    script({{104, -100, 104}});
    tap(s.an3);
    // The tap runs a frame of its own, so 98 more bring the counter to 99, one short of the end.
    frames(98);
    EXPECT_TRUE(s.xSpeedList);
    EXPECT_EQ(s.xproList, 99);
    EXPECT_EQ(text(s.xdtn), "99%");
    // Scouting experience from 95..110, then an empty stretch of road.
    script({{107, 95, 110}, {61, 1, 100}});
    frames(2);
    EXPECT_FALSE(s.xSpeedList);
    EXPECT_EQ(toasts(70, 8, "经验 +107"), 1);
    EXPECT_EQ(saved("Vantor_经验记录")[0], 107);
    EXPECT_NE(text(s.bt1).find("探到到新的区域获得 +107经验！"), std::string::npos);
    EXPECT_EQ(firstLogLine(), "这段路上很平坦，什么都没有获得！");
    EXPECT_TRUE(s.an1->visible && s.an4->visible);
    EXPECT_FALSE(s.xdt->visible || s.xdk->visible || s.xdtn->visible);
    // The counter goes back to 0 only in the frame after the walk's end.
    frames(1);
    EXPECT_EQ(s.xproList, 0);
}

TEST_F(ExplorationTest, ScoutingAtTheTopOfTheRangeGrantsTheMostNotANegativeAmount) {
    L::经验获得公式 = INT32_MAX;
    GameTXUiAs& s = open(500);
    script({{104, -100, 104}});
    tap(s.an3);
    frames(98);
    // The lower end is still INT32_MAX − 5, but adding 10 for the upper end would wrap, so it is
    // held at INT32_MAX.
    script({{INT32_MAX, INT32_MAX - 5, INT32_MAX}, {61, 1, 100}});
    frames(2);
    EXPECT_EQ(toasts(70, 8, "经验 +2147483647"), 1);
    // A level's worth is spent on the next level; the rest is kept.
    EXPECT_EQ(saved("Vantor_等级记录"), 2);
    // Going from level 1 to level 2 costs 100000 of the granted experience.
    EXPECT_EQ(saved("Vantor_经验记录")[0], INT32_MAX - 100000);
}

TEST_F(ExplorationTest, ClosingEndsTheWalk) {
    GameTXUiAs& s = open(500);
    script({{5, 1, 12}});
    tap(s.an1);
    GameUiList("GameTXUi", false);
    // A walk takes about 100 frames, so 120 would have brought its event if the close had not
    // ended it.
    frames(120);
    EXPECT_EQ(s.MonsterPK, 0);
    EXPECT_EQ(toasts("完成当前区域探索"), 0);
}

TEST_F(ExplorationTest, PoolAndPendingHealTheHeroEveryFrame) {
    struct Case {
        int pool, hp, pending;
        std::vector<int> perFrame;  // health after each frame
        int poolAfter;
        std::string line;  // newest log line, "" for none
    };
    // Full health is 10000. The pool fills the gap in a single frame as far as it reaches: 1000 of
    // 5000, or all of 300. Health above the maximum is cut back to it, and a pool of −5 heals
    // nothing and is stored as 0. A pending heal is released in steps of HPMaxNum: 8800 goes to
    // 9300, 9800 and then 10000, where the rest of it is dropped.
    const Case cases[] = {
        {5000, 9000, 0, {10000}, 4000, "使用灵之露+1000点气血"},
        {1000, 9000, 0, {10000}, 0, "使用灵之露+1000点气血"},
        {300, 9000, 0, {9300}, 0, "使用灵之露+300点气血"},
        {0, 12000, 0, {10000}, 0, ""},
        {-5, 9000, 0, {9000}, 0, ""},
        {0, 8800, 2000, {9300, 9800, 10000, 10000}, 0, ""},
        {0, 1000, 5, {1010, 1010}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pool) + " " + std::to_string(c.hp) + " " + std::to_string(c.pending));
        restart();
        items(c.pool, 0);
        GameTXUiAs& s = open();
        s.HPMaxNum = 500;
        // With a step of 10 and only 5 pending, the whole step is still given: 1000 becomes 1010
        // and the pending amount ends at 0.
        if (c.pending == 5) s.HPMaxNum = 10;
        s.HpMax = c.pending;
        // This has to follow the opening, which sets the visit's health to the hero's full value.
        hurt(c.hp);
        for (int want : c.perFrame) {
            frames(1);
            EXPECT_EQ(health(), want);
        }
        EXPECT_EQ(s.HpMax, 0);
        EXPECT_EQ(saved("Vantor_游戏物品记录")[0], c.poolAfter);
        EXPECT_EQ(firstLogLine(), c.line);
    }
}

TEST_F(ExplorationTest, ADewAtTheTopOfTheLevelRangeHealsInsteadOfHurting) {
    items(0, 2);
    seed("Vantor_等级记录", INT32_MAX);
    L::等级记录 = INT32_MAX;
    L::续命露 = INT32_MAX;
    GameTXUiAs& s = open(4321);
    EXPECT_EQ(s.HPMaxNum, INT32_MAX);
    hurt(5000);
    tap(s.it2);
    // 5000 plus a heal of INT32_MAX would not fit in 32 bits. Health stops at its maximum and the
    // unused heal is dropped.
    EXPECT_EQ(health(), 10000);
    EXPECT_EQ(s.HpMax, 0);
    // Here the sum of two heals would wrap as well, INT32_MAX − 5 plus INT32_MAX; a negative
    // result would take health away.
    s.HpMax = INT32_MAX - 5;  // a heal still pending when the next dew is used
    hurt(5000);
    tap(s.it2);
    EXPECT_EQ(health(), 10000);
    EXPECT_EQ(s.HpMax, 0);
}

TEST_F(ExplorationTest, PoolBiggerThanTheDeficitTakesItThroughTheLedger) {
    items(5000, 0);
    open();
    hurt(9000);
    frames(1);
    // Only the gap is taken, 10000 − 9000 = 1000, and the spending is announced.
    EXPECT_EQ(toasts(70, 4, "-1000灵芝露"), 1);
    frames(1);  // the label shows the pool as the frame began
    EXPECT_EQ(text(screen().itn1), " 4000");
    EXPECT_EQ(screen().itn1->color(), 0xFF0000u);
    EXPECT_EQ(text(screen().it1), "灵之露（自动）");
}

TEST_F(ExplorationTest, ConsumableTouchesNeedMoreThan100Health) {
    items(0, 2);
    L::元宝记录 = 25;
    GameTXUiAs& s = open(4321);
    // With an empty pool the label offers a purchase, and touching it opens the dialog below; a
    // filled pool shows the automatic label instead.
    EXPECT_EQ(text(s.it1), "灵之露（购买）");
    EXPECT_EQ(text(s.itn1), "");
    EXPECT_EQ(text(s.itn2), "  x 2");

    hurt(5000);
    tap(s.it2);
    EXPECT_EQ(s.HpMax, 990);  // the same frame releases the first 10
    EXPECT_EQ(health(), 5010);
    EXPECT_EQ(saved("Vantor_游戏物品记录")[1], 1);
    EXPECT_EQ(toasts(70, 4, "-1续命露"), 1);
    EXPECT_EQ(firstLogLine(), "使用了一个续命露，可增加当前1000点气血。");

    tap(s.it1);
    EXPECT_EQ(L::公告标题, "灵之露（购买）");
    EXPECT_EQ(L::公告内容,
              "    支付10元宝，购买1个自动恢复为5w血的灵芝露\n    请确认是否要购买!\n\n当前元宝： 25\n使用剩余： "
              "15\n当前灵之露： 0");
    // Marker 6 stands for the purchase dialog and 7 for record and return; later tests tell the
    // two apart by it.
    EXPECT_EQ(L::公告标记, 6);
    EXPECT_EQ(L::公告模式, 1);
    EXPECT_TRUE(GameGGUi_Spr::GGOn);
    // The dialog must be gone before the next taps, which are meant for the exploration screen.
    GameUiList("GameGGUi", false);
    ms(400);

    L::公告标记 = 0;
    // The heal still pending is cleared, or the next frame would lift the health above 100 and
    // allow the touches. Exactly 100 is still refused.
    s.HpMax = 0;
    hurt(100);
    frames(1);
    tap(s.it1);
    tap(s.it2);
    EXPECT_EQ(L::公告标记, 0);
    EXPECT_EQ(s.HpMax, 0);
    EXPECT_EQ(saved("Vantor_游戏物品记录")[1], 1);
}

TEST_F(ExplorationTest, RevivalDewWithNoneLeftOnlyLogs) {
    items(0, 0);
    GameTXUiAs& s = open();
    tap(s.it2);
    EXPECT_EQ(s.HpMax, 0);
    EXPECT_EQ(firstLogLine(), "您当前没有续命露，可以通过“打造”获得。");
}

TEST_F(ExplorationTest, MaterialsToggleAndReturns) {
    // Each element equals its index, so a label that read the wrong material would show a wrong
    // count.
    seed("Vantor_游戏材料记录", json::array({0, 1, 2, 3, 4, 5, 6, 7, 8}));
    L::元宝记录 = 5;
    GameTXUiAs& s = open(2500, 3);
    EXPECT_EQ(text(s.meIt[1]), "野草 x 1");
    EXPECT_EQ(text(s.meIt[7]), "麻 x 7");
    tap(s.djwz);
    EXPECT_TRUE(s.djwzOn);
    EXPECT_DOUBLE_EQ(s.me->x, 2);
    tap(s.djwz);
    EXPECT_DOUBLE_EQ(s.me->x, -s.me->width());

    tap(s.jlhc);
    EXPECT_EQ(L::公告标题, "回城");
    // The remainder is shown as 5 − 10 = −5: the dialog opens even when the gold does not cover
    // the price, and the visit goes on behind it.
    EXPECT_EQ(L::公告内容,
              "    选择确认支付10元宝，可以记录当前探险进度然后回城，如果取消将返回城市不记录\n    "
              "请确认是否要记录后回城？\n\n当前元宝： 5\n使用剩余： -5\n当前进度： 25%");
    EXPECT_EQ(L::公告标记, 7);
    EXPECT_TRUE(isOpen());
    GameUiList("GameGGUi", false);
    ms(400);

    tap(s.hc);
    EXPECT_FALSE(GameTXUi_Spr::PKOn);
    // The plain return stays in area 3 but sets its progress to 0, so the 2500 of this visit are
    // given up.
    EXPECT_EQ(saved("Vantor_任务地图进度记录"), json::array({3, 0}));
    EXPECT_DOUBLE_EQ(s.npc->x, 158);
}

TEST_F(ExplorationTest, WalkEndingAtTheAreaEndCompletesTheArea) {
    // A low and a high event roll: at 10000 the area is completed whichever comes up.
    for (int roll : {10, 99}) {
        SCOPED_TRACE(roll);
        restart();
        GameTXUiAs& s = open(10000, 4);
        script({{3, 1, 12}});
        tap(s.an1);
        EXPECT_EQ(progress(), 10000);
        script({{roll, 1, 100}});
        frames(100);
        EXPECT_FALSE(GameTXUi_Spr::PKOn);
        EXPECT_EQ(toasts(70, 1, "完成当前区域探索"), 1);
        EXPECT_EQ(saved("Vantor_任务地图进度记录"), json::array({5, 0}));
    }
}

TEST_F(ExplorationTest, CompletingTheAreaClosesAPendingRecordAndReturn) {
    // Confirmed afterwards, the record would store 100% in the next area: it goes with the
    // screen. Other dialogs are left alone.
    for (bool record : {true, false}) {
        SCOPED_TRACE(record);
        restart();
        seed("Vantor_元宝记录", 20);
        L::元宝记录 = 20;
        GameTXUiAs& s = open(10000, 4);
        script({{3, 1, 12}});
        tap(s.an1);
        // The dialog is opened during the walk, which goes on behind it to the area's end.
        tap(record ? s.jlhc : s.it1);
        EXPECT_TRUE(GameGGUi_Spr::GGOn);
        script({{99, 1, 100}});
        frames(100);
        EXPECT_FALSE(GameTXUi_Spr::PKOn);
        EXPECT_EQ(GameGGUi_Spr::GGOn, !record);
        // The marker remains in both cases; what differs is whether the dialog is still open.
        // Nothing was confirmed, so the gold stays at 20.
        EXPECT_EQ(L::公告标记, record ? 7 : 6);
        EXPECT_EQ(saved("Vantor_任务地图进度记录"), json::array({5, 0}));
        EXPECT_EQ(saved("Vantor_元宝记录"), 20);
        // The purchase dialog survived the completion, so it is closed here by hand.
        if (!record) GameGGUi_Spr::GameGGUi_Off();
    }
}

TEST_F(ExplorationTest, EnemyLevelFollowsTheAreaAndTheProgress) {
    struct Case {
        int area, p;
        bool boss;
        int lo, hi;  // the draw's range; lo == hi: no draw
    };
    // Progress 30 and 31, and 60 and 61, lie on either side of a change of range. At 100 in area 1
    // the two ends meet at 5 and no draw is made, as for a boss, whose level is fixed: 5 in area 1
    // and 80 in area 12.
    const Case cases[] = {
        {1, 30, false, 3, 5}, {1, 31, false, 3, 8}, {1, 60, false, 3, 8},   {1, 100, false, 5, 5},
        {1, 61, false, 5, 8}, {1, 500, true, 5, 5}, {5, 9000, false, 30, 33}, {12, 0, true, 80, 80},
    };
    // Both ends of each range.
    for (const Case& c : cases) {
        for (const int level : {c.lo, c.hi}) {
            SCOPED_TRACE(std::to_string(c.area) + " at " + std::to_string(c.p) + ", level " + std::to_string(level));
            restart();
            // The name's index is drawn from 1 to 118, hence 119 entries. Only entry 7 differs, so
            // the label proves that the drawn index was used.
            L::怪物信息 = std::vector<std::string>(119, "妖");
            L::怪物信息[7] = "山贼";
            GameTXUiAs& s = open(c.p, c.area);
            if (c.lo == c.hi) script({{7, 1, 118}});
            else script({{7, 1, 118}, {level, c.lo, c.hi}});
            s.Npc_TypeList(c.boss);
            EXPECT_EQ(text(s.bd[1]), "山贼");
            EXPECT_EQ(text(s.bd[2]), std::to_string(level));
            EXPECT_EQ(vantor::storedInt("Vantor_TX_怪物等级记录"), level);
        }
    }
}

TEST_F(ExplorationTest, EnemyLabelsComeFromTheOpponentRowOfItsLevel) {
    json rows = json::array();
    // The row number is part of the power and the health, so the labels tell which row was read: a
    // boss of area 1 has level 5 and shows 105 and 2005.
    for (int i = 0; i <= 8; ++i)
        rows.push_back({{"id", std::to_string(i)}, {"zs", std::to_string(100 + i)}, {"hp", std::to_string(2000 + i)},
                        {"mp", "50"}, {"wg", "40"}, {"ng", "10"}, {"qg", "20"}});
    L::BossPK = std::make_shared<Pelmor_Json>();
    L::BossPK->jsonObj = json{{"info", rows}};
    GameTXUiAs& s = open(500, 1);
    script({{1, 1, 118}});
    s.Npc_TypeList(true);
    const std::vector<std::string> want{"105", "2005", "50", "40", "10", "20"};
    for (size_t k = 3; k <= 8; ++k) EXPECT_EQ(text(s.bd[k]), want[k - 3]);
}

TEST_F(ExplorationTest, AFightRollHidesTheMaterialsAndTheDropPanel) {
    GameTXUiAs& s = open(500);
    tap(s.djwz);
    script({{5, 1, 12}});
    tap(s.an1);
    // 15 brings a fight, and 51 makes the enemy an ordinary one, so a level draw follows the name.
    // At progress 505 in area 1 its range is 5 to 8.
    script({{15, 1, 100}, {51, 1, 100}, {1, 1, 118}, {6, 5, 8}});
    frames(100);
    EXPECT_TRUE(s.MonsterPKOn);
    EXPECT_EQ(s.buzhou, 1);
    EXPECT_EQ(text(s.npcIt), "-掉落道具");
    EXPECT_FALSE(s.djwzOn);
    EXPECT_DOUBLE_EQ(s.me->x, -s.me->width());
    // The enemy's x is in design units, so it is scaled before being compared with the stage
    // width; it waits beyond the right edge, and 1e-9 allows for rounding.
    EXPECT_GE(s.npc->x * s.root->scaleX + 1e-9, plat::Engine::get().stageWidth());
    EXPECT_EQ(text(s.bd[2]), "6");
    EXPECT_FALSE(s.an1->visible);
}

TEST_F(ExplorationTest, TreasureOffersSlotsCollectedFromTheHighestDown) {
    seed("Vantor_任务地图进度记录", json::array({2, 0}));
    seed("Vantor_等级记录", 3);
    L::等级记录 = 3;
    GameTXUiAs& s = open(500, 2);
    script({{5, 1, 12}});
    tap(s.an1);
    // Treasure; six slots: exp 3..15, then kinds for slots 3..6 (material up to 5 × 2).
    script({{16, 1, 100}, {6, 2, 6}, {12, 3, 15}, {1, 1, 5}, {45, 10, 100}, {2, 1, 5}, {7, 1, 10},
            {4, 1, 5}, {3, 1, 10}, {5, 1, 5}, {10, 1, 10}});
    frames(100);
    EXPECT_FALSE(s.MonsterPKOn);
    EXPECT_EQ(s.MonsterOnSJ, 6);
    EXPECT_EQ(text(s.npcIt), "-探险宝物");
    EXPECT_TRUE(s.npcIt->visible && s.an->visible);
    EXPECT_DOUBLE_EQ(s.npc->x, 158);
    EXPECT_DOUBLE_EQ(s.me->x, 2);
    // Slot 2 is silver equal to the level, 3, and takes no draw. Each slot from 3 up uses two
    // draws, the kind and then the amount: 1 and 45 give a 45-minute pack, 2 and 7 give seven 矿石.
    const std::vector<std::string> labels{"Exp： 12", "银币： 3", "45分钟的礼包", "矿石 x7", "麻 x3", "野草 x10"};
    for (size_t k = 1; k <= 6; ++k) {
        EXPECT_EQ(text(s.npcSlot[k]), labels[k - 1]);
        EXPECT_TRUE(s.npcSlot[k]->visible);
    }
    EXPECT_FALSE(s.an1->visible);

    tap(s.an);
    // The button goes with the first tap, so a collection cannot be started twice.
    EXPECT_FALSE(s.an->visible);
    EXPECT_FALSE(s.npcSlot[6]->visible);
    EXPECT_EQ(toasts(80, 1, "您获得了 x 10 野草"), 1);
    // Slot 6 was paid by the tap itself; the other five follow 500 ms apart, with 100 ms to spare.
    ms(500 * 5 + 100);
    EXPECT_EQ(toasts(80, 1, "您获得了 x 3 麻"), 1);
    EXPECT_EQ(toasts(80, 1, "您获得了 x 7 矿石"), 1);
    EXPECT_EQ(saved("Vantor_每日活动礼包"), json::array({0, 45}));
    EXPECT_EQ(toasts(80, 99, "您获得了 x 3 银币"), 1);
    EXPECT_EQ(toasts(80, 8, "您获得了 x 12 Exp"), 1);
    EXPECT_EQ(saved("Vantor_游戏材料记录"), json::array({0, 10, 0, 0, 0, 7, 0, 3, 0}));
    // The moves come back only about a second after the last slot has been paid.
    EXPECT_FALSE(s.an1->visible);
    ms(1000);
    EXPECT_FALSE(s.npcIt->visible);
    EXPECT_FALSE(s.npcSlot[1]->visible);
    EXPECT_TRUE(s.an1->visible && s.an4->visible);
    EXPECT_DOUBLE_EQ(s.me->x, 2);  // a treasure leaves the materials where they are
}

// From level 429496730 on, a treasure's 5 × level passes 2^31 - 1: the experience offered
// stops there, where a wrapped bound drew a negative amount.
TEST_F(ExplorationTest, TreasureExperienceAtTheTopOfTheLevelRangeStopsAtTheEnd) {
    seed("Vantor_等级记录", 500000000);
    L::等级记录 = 500000000;
    GameTXUiAs& s = open(500, 2);
    script({{5, 1, 12}});
    tap(s.an1);
    // 5 × 500000000 = 2500000000 exceeds INT32_MAX, so the draw's upper end is INT32_MAX; the
    // silver is the level itself.
    script({{16, 1, 100}, {2, 2, 6}, {INT32_MAX, 500000000, INT32_MAX}});
    frames(100);
    EXPECT_EQ(s.MonsterOnSJ, 2);
    EXPECT_EQ(text(s.npcSlot[1]), "Exp： 2147483647");
    EXPECT_EQ(text(s.npcSlot[2]), "银币： 500000000");
}

TEST_F(ExplorationTest, WonFightMovesOnThroughAPassageAndOffersItsSlots) {
    struct Case {
        int slots;
        int start, d, progress;
    };
    // The first passage ends inside the area, 500 + 1700 = 2200; the second is cut at its end,
    // since 9000 + 1500 would pass 10000.
    for (const Case c : {Case{2, 500, 1700, 2200}, Case{6, 9000, 1500, 10000}}) {
        SCOPED_TRACE(c.slots);
        restart();
        GameTXUiAs& s = open(c.start, 3);
        // The stored enemy level sets the loot: experience from 15 to 100 × 15 and silver from 15
        // to 10 × 15. The fight is skipped by setting the fight flag and calling the event
        // directly.
        Pelmor_SaveALoad::set("Vantor_TX_怪物等级记录", 15);
        s.MonsterPKOn = true;
        plat::setText(s.bd[1], "山贼");
        // The passage is up to 2000 plus the agility bonus of 4. The number of slots is drawn
        // next, then the experience and the silver.
        std::vector<Draw> draws{{c.d, 1, 2004}, {c.slots, 2, 6}, {900, 15, 1500}, {77, 15, 150}};
        // Slot 3 of a won fight is 首领卷 and draws only an amount; slots 4 to 6 draw a kind first
        // and then an amount.
        if (c.slots == 6) draws.insert(draws.end(), {{4, 1, 5}, {1, 1, 5}, {30, 10, 100}, {3, 1, 5}, {25, 1, 30},
                                                      {5, 1, 5}, {30, 1, 30}});
        script(draws);
        s.monsterEvent();
        EXPECT_EQ(firstLogLine(), "在 【山贼】的背后，出现了一个暗道，您翻过暗道后，前进了" + std::to_string(c.d) +
                                      "米。轻功加成4");
        EXPECT_EQ(progress(), c.progress);
        EXPECT_EQ(s.MonsterSJ, c.slots);
        EXPECT_EQ(text(s.npcSlot[1]), "Exp： 900");
        EXPECT_EQ(text(s.npcSlot[2]), "银币： 77");
        for (size_t k = 3; k <= 6; ++k) EXPECT_EQ(s.npcSlot[k]->visible, int(k) <= c.slots);
        if (c.slots == 6) {
            EXPECT_EQ(text(s.npcSlot[3]), "首领卷： 4");
            EXPECT_EQ(text(s.npcSlot[4]), "30分钟的礼包");
            EXPECT_EQ(text(s.npcSlot[5]), "材料 x25");
            EXPECT_EQ(text(s.npcSlot[6]), "野草 x30");
        }
        tap(s.an);
        // One step of 500 ms for each slot after the first, then the closing pause of a second and
        // 100 ms to spare: 1600 ms for two slots, 3600 ms for six.
        ms(500 * (c.slots - 1) + 1100);
        EXPECT_EQ(toasts(80, 8, "您获得了 x 900 Exp"), 1);
        EXPECT_EQ(toasts(80, 99, "您获得了 x 77 银币"), 1);
        if (c.slots == 6) {
            EXPECT_EQ(toasts(80, 1, "您获得了 x 4 首领卷"), 1);
            EXPECT_EQ(saved("Vantor_游戏材料记录"), json::array({0, 30, 0, 0, 0, 0, 25, 0, 4}));
            EXPECT_EQ(saved("Vantor_每日活动礼包"), json::array({0, 30}));
        }
        EXPECT_TRUE(s.an1->visible);
        EXPECT_FALSE(s.npcIt->visible);
    }
}

TEST_F(ExplorationTest, ACollectionUnderWayGoesOnAfterTheClose) {
    GameTXUiAs& s = open(500, 1);
    Pelmor_SaveALoad::set("Vantor_TX_怪物等级记录", 2);
    s.MonsterPKOn = true;
    script({{1, 1, 2004}, {3, 2, 6}, {150, 2, 200}, {20, 2, 20}, {5, 1, 5}});
    s.monsterEvent();
    tap(s.an);
    EXPECT_EQ(toasts(80, 1, "您获得了 x 5 首领卷"), 1);
    GameUiList("GameTXUi", false);
    // Slots 2 and 1 are still to be paid when the screen closes, and their two steps of 500 ms
    // fall within this wait. What was offered is not lost.
    ms(2000);
    EXPECT_EQ(toasts(80, 99, "您获得了 x 20 银币"), 1);
    EXPECT_EQ(toasts(80, 8, "您获得了 x 150 Exp"), 1);
}

}  // namespace

namespace {

// Fights whose end does not hang on the draws: every enemy row has these statistics.
struct FightTest : ExplorationTest {
    void enemy(const std::string& zs, const std::string& hp, const std::string& wg, const std::string& qg) {
        json rows = json::array();
        // Rows 0 to 8 are alike, so the level met makes no difference; 真气 and inner force are 0
        // throughout.
        for (int i = 0; i <= 8; ++i)
            rows.push_back({{"id", std::to_string(i)}, {"zs", zs}, {"hp", hp}, {"mp", "0"}, {"wg", wg}, {"ng", "0"},
                            {"qg", qg}});
        L::BossPK = std::make_shared<Pelmor_Json>();
        L::BossPK->jsonObj = json{{"info", rows}};
        L::怪物信息 = std::vector<std::string>(119, "山贼");
    }
    // Walks forward and meets a boss of level 5 at the walk's end.
    GameTXUiAs& meet() {
        GameTXUiAs& s = open(500, 1);
        script({{5, 1, 12}});
        tap(s.an1);
        // The two rolls of 1 bring a fight and make it a boss. A boss's level is fixed, so the
        // name is the last draw scripted.
        script({{1, 1, 100}, {1, 1, 100}, {3, 1, 118}});
        frames(100);
        return s;
    }
};

TEST_F(FightTest, AWonFightOpensTheDropSlots) {
    enemy("1", "1", "0", "0");  // one hit of the hero ends it; the hero always strikes
    GameTXUiAs& s = meet();
    EXPECT_EQ(text(s.ad[8]), "40(100%命中)");
    EXPECT_EQ(text(s.bd[8]), "0(0%命中)");
    ms(5000);
    EXPECT_NE(text(s.bt1).find("您战胜了【山贼】"), std::string::npos);
    EXPECT_EQ(text(s.bd[4]), "0");
    EXPECT_EQ(s.buzhou, 0);
    // The draws after the fight are not scripted, so only the smallest possible number of slots
    // can be expected.
    EXPECT_GE(s.MonsterSJ, 2);
    EXPECT_TRUE(s.an->visible && s.npcIt->visible);
    EXPECT_DOUBLE_EQ(s.npc->x, 158);
    EXPECT_EQ(text(s.npcIt), "-掉落道具");
}

TEST_F(FightTest, ADefeatOpensTheRecordAndReturnDialogAndNothingHealsTheBeatenHero) {
    L::轻功记录 = 0;  // the enemy strikes every exchange
    // The enemy has health enough to outlast the hero's blows, and an outer force of 1000 against
    // the hero's inner force of 20.
    enemy("1", "50000", "1000", "200");
    items(50000, 3);
    GameTXUiAs& s = meet();
    // Scene and openings take 2500 ms; the first strike is the final blow.
    ms(2600);
    // Step 4 means that the fight is decided, though its result has not been shown yet.
    EXPECT_EQ(s.battle->buzhou, 4);
    // Wounded and with a revival dew's heal pending at the final blow: neither the pool
    // nor the dew heals any more.
    hurt(4000);
    s.HpMax = 5000;
    frames(2);
    EXPECT_EQ(health(), 4000);
    tap(s.it2);
    ms(3000);
    EXPECT_EQ(text(s.bt1).find("您可以通过以下内容提升自己："), 0u);
    EXPECT_EQ(L::公告标记, 7);
    EXPECT_TRUE(GameGGUi_Spr::GGOn);
    EXPECT_TRUE(isOpen());
    EXPECT_LE(s.HpMax, 0);
    EXPECT_EQ(s.MonsterSJ, 0);
    // A second more with no health and 50000 still in the pool: healing that had come back on
    // would raise the 0.
    frames(60);
    EXPECT_EQ(health(), 0);
    EXPECT_EQ(text(s.ad[4]), "0/10000");
    EXPECT_EQ(saved("Vantor_游戏物品记录")[0], 50000);
    EXPECT_EQ(saved("Vantor_游戏物品记录")[1], 3);
    EXPECT_EQ(text(s.bt1).find("使用"), std::string::npos);
}

TEST_F(FightTest, APartFoughtAtOnceHealsAsTheFramesOfItsPausesWould) {
    // Long fights (hundreds of exchanges) that the pool's healing decides: fought slowly
    // frame by frame, and fought out at once after 200 exchanges, they end alike.
    struct Case {
        const char* what;
        int pool;
        int32_t pending;  // a revival dew's heal still to release
        const char* outer;  // the enemy's 外功 against the hero's 内功 20
    } cases[] = {
        {"the pool lasts: the hero wins", 60000, 0, "30"},
        {"the pool runs dry: the hero falls", 20000, 0, "30"},
        // Wounds a little faster than the dew releases: its heal lasts the whole fight.
        {"a dew's heal released frame by frame", 0, 1000000, "58"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        struct Result {
            bool won;
            int32_t exchanges, health, pool, pending;
        };
        auto fight = [&](int32_t slowExchanges) {
            // The fight itself is unscripted, so both runs are brought to the same point first and
            // differ only in how many exchanges are fought frame by frame; INT32_MAX means all of
            // them.
            restart();
            enemy("100000", "100000", c.outer, "40");
            items(c.pool, 0);
            GameTXUiAs& s = meet();
            s.battle->setup.slowExchanges = slowExchanges;
            if (c.pending > 0) {
                hurt(5000);  // a heal reaching full health drops what is left of it
                s.HpMax = c.pending;
            }
            // Seeding after the meeting gives both runs the same sequence of draws from the first
            // exchange on.
            vantor::seedRandom(7);
            // The bound is 1000 seconds of virtual time; a fight that never ends then fails the
            // comparisons instead of hanging the test.
            for (int i = 0; i < 2000 && s.battle->buzhou != 4; ++i) ms(500);
            ms(2000);
            const std::string log = text(s.bt1);
            return Result{log.find("您战胜了【山贼】") != std::string::npos, s.battle->exchanges, health(),
                          saved("Vantor_游戏物品记录")[0].get<int32_t>(), s.HpMax};
        };
        const Result slow = fight(INT32_MAX), quick = fight(200);
        // The fight must go beyond the 200 slow exchanges, or the quick run would never reach its
        // fast part and the comparison would prove nothing.
        ASSERT_GT(slow.exchanges, 200);
        EXPECT_EQ(quick.won, slow.won);
        EXPECT_EQ(quick.exchanges, slow.exchanges);
        EXPECT_EQ(quick.health, slow.health);
        EXPECT_EQ(quick.pool, slow.pool);
        EXPECT_EQ(quick.pending, slow.pending);
    }
}

TEST_F(FightTest, ClosingEndsTheFightAlsoWhenTheScreenOpensAgain) {
    for (bool reopen : {false, true}) {
        SCOPED_TRACE(reopen);
        restart();
        enemy("1", "1", "0", "0");
        GameTXUiAs& s = meet();
        GameUiList("GameTXUi", false);
        if (reopen) {
            // 100 ms falls within the slide-out, so the screen opens again before the old tree's
            // disposal is due.
            ms(100);
            GameUiList("GameTXUi");
        }
        ms(6000);
        // `s` is still the first screen, kept alive by `opened`, because the second opening does
        // not go through open.
        EXPECT_EQ(s.MonsterSJ, 0);
        // The enemy's health is still the 1 it started with, so no blow landed after the close.
        EXPECT_EQ(text(s.bd[4]), "1");
        // Opening again reloads the stored 500; without it the visit's record keeps 500 + 5 from
        // the walk.
        EXPECT_EQ(progress(), reopen ? 500 : 505);
        EXPECT_EQ(mainScreen->touchable, !reopen);
        if (reopen) {
            EXPECT_EQ(screen().MonsterSJ, 0);
        }
    }
}

TEST_F(ExplorationTest, RecordedReturnStoresTheVisitsProgress) {
    L::元宝记录 = 20;
    seed("Vantor_元宝记录", 20);
    GameTXUiAs& s = open(2500, 2);
    script({{7, 1, 12}});
    tap(s.an1);
    tap(s.jlhc);
    ms(300);
    tap(GameUiHolder::child<plat::Button>(GameGGUi_Spr::spr_GameGGUi, "an1"));
    EXPECT_FALSE(GameTXUi_Spr::PKOn);
    // Unlike the plain return, this one keeps the area and the walked progress, 2500 + 7, and
    // takes 10 gold for it.
    EXPECT_EQ(saved("Vantor_任务地图进度记录"), json::array({2, 2507}));
    EXPECT_EQ(saved("Vantor_元宝记录"), 10);
}

}  // namespace
