// The main screen: its build, the texts, bars and colours written every frame, and
// its controls.
#include <map>

#include "shell/tefaUi.h"
#include "support/MainScreenWorld.h"

using namespace vantor::testing;
using L = ListConstant;

namespace {

// Adds a log of screen openings and closings to the main screen fixture. Tests that call
// fakeScreens() compare this log, in order, with the calls a tap should cause. The registered
// callbacks hold this, so they may run only while the test that registered them is alive.
struct MainScreenViewTest : MainScreenTest {
    // Routed stand-ins for screens that are not built yet: their opens and closes.
    std::vector<std::string> routed;
    bool arenaOpen = false;
    // Starts from an empty log, a closed arena and a new tefaUi whose game_mj sprite the menu test
    // can show and hide. Names are copied into the lambdas, so each log line keeps the name of its
    // own screen.
    void fakeScreens() {
        tefaUi::spr = std::make_shared<tefaUi>();
        tefaUi::spr->game_mj = plat::Sprite::create();
        routed.clear();
        arenaOpen = false;
        for (const char* name : {"GameBBUi", "GameNGUi", "GameDZUi", "GameGGUi"}) {
            GameUiScreen s;
            s.open = [this, name] { routed.push_back(std::string("open ") + name); };
            s.close = [this, name] { routed.push_back(std::string("close ") + name); };
            // These four report closed even after an open, so a test can open the same one several
            // times and see an "open" entry for each. The arena below differs: it reports its real
            // state, which the expected "close GamePMUi" entries depend on.
            s.isOpen = [] { return false; };
            GameUiList::registerScreen(name, s);
        }
        GameUiScreen arena;
        // The comma joins two effects in one statement: the call is logged, then the flag that
        // isOpen reads is flipped. Without the flag the arena would look closed after its open,
        // and later taps would have nothing to close.
        arena.open = [this] { routed.push_back("open GamePMUi"), arenaOpen = true; };
        arena.close = [this] { routed.push_back("close GamePMUi"), arenaOpen = false; };
        arena.isOpen = [this] { return arenaOpen; };
        GameUiList::registerScreen("GamePMUi", arena);
    }
    static uint32_t colour(const GameZYUi::Text& t) { return t->color(); }
};

TEST_F(MainScreenViewTest, AFreshScreenShowsTheQuestPanelAndAClosedShopRow) {
    L::当前版本号 = "v0.1.22";
    open();
    frames(1);
    GameZYUiAs& s = screen();
    EXPECT_TRUE(GameZYUiAs::renwu->visible);
    EXPECT_FALSE(GameZYUiAs::huodong->visible);
    for (int i = 2; i <= 5; ++i) EXPECT_FALSE(s.it[i]->visible);
    EXPECT_EQ(s.xx->text(), "开启");
    EXPECT_EQ(colour(s.xx), 0x00FF00u);
    // In a closed row the label and the toggle sit beside the hidden controls: it[6] is 25 left of
    // it[2], and xx a further 30 left, 55 in all. xxXY keeps the toggle's place for the open row,
    // hence the inequality below.
    EXPECT_EQ(s.it[6]->x, s.it[2]->x - 25);
    EXPECT_EQ(s.xx->x, s.it[6]->x - 30);
    EXPECT_NE(s.xx->x, s.xxXY);
    EXPECT_FALSE(s.buff[5]->visible);
    EXPECT_FALSE(s.bfn[5]->visible);
    EXPECT_EQ(s.buff[4]->text(), "经济");
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(s.bfn[i]->text(), "100%");
    EXPECT_EQ(s.id2->text(), "v0.1.22");
    // State 4 goes with a visible renwu and a hidden huodong; state 11 is the reverse, as the menu
    // test shows.
    EXPECT_EQ(GameZYUiAs::StateName, 4);
    EXPECT_EQ(GameZYUiAs::plot, "前往  【P1】  移动中...");
    EXPECT_EQ(GameType::MonsterType, "");
    EXPECT_EQ(GameZYUiAs::Checkpoint, 2);
    // exptW is the full width of the bar, kept apart from the bar's current width. It must be
    // positive while the bar itself is at 0, since later widths are worked out as a share of it.
    EXPECT_GT(s.exptW, 0);
    EXPECT_EQ(s.expt->width(), 0);
    EXPECT_EQ(s.itemt->width(), 0);
}

// The first scripted draw, from 1 to 100, picks the boss: 1 and 3 give the first name, 4 and 6 the
// second, 7 and 100 none. The trailing space is part of each name. BossName is static and the map
// runs in ascending order, so the row for 7 follows a named boss and would fail if an open left
// the old name in place.
TEST_F(MainScreenViewTest, TheStartBossNameRoll) {
    const std::map<int, std::string> table = {
        {1, "狂躁石墩 "}, {3, "狂躁石墩 "}, {4, "凶悍铁牛 "}, {6, "凶悍铁牛 "}, {7, ""}, {100, ""}};
    for (const auto& [r, want] : table) {
        SCOPED_TRACE(r);
        open({{r, 1, 100}, {1, 1, 108}});
        EXPECT_EQ(GameZYUiAs::BossName, want);
    }
}

TEST_F(MainScreenViewTest, EveryNamedChildIsBound) {
    open();
    GameZYUiAs& s = screen();
    // The control arrays count from 1, so element 0 is skipped. The array it is checked from 2,
    // because the shop controls start there.
    auto all = [](const auto& a, size_t from = 1) {
        for (size_t i = from; i < a.size(); ++i)
            if (!a[i]) return false;
        return true;
    };
    EXPECT_TRUE(all(s.name) && all(s.num) && all(s.its) && all(s.itw) && all(s.dj) && all(s.djn) &&
                all(s.buff) && all(s.bfn) && all(s.it, 2) && all(s.mcan));
    for (const auto& t : {s.vip, s.gold, s.ingot, s.id2, s.sj1, s.sj2, s.maxjdb, s.exp, s.item, s.zb, s.zbw, s.dzzb,
                          s.dzzbw, s.dzdz, s.xx})
        EXPECT_TRUE(t);
    EXPECT_TRUE(s.maxjdt && s.expt && s.itemt && GameZYUiAs::renwu && GameZYUiAs::huodong);
    for (size_t i = 1; i < s.mcan.size(); ++i) EXPECT_FALSE(s.mcan[i]->text().empty());
}

TEST_F(MainScreenViewTest, TextsAndBarsFollowTheStoreEveryFrame) {
    seed("Vantor_姓名记录", "李逍遥");
    seed("Vantor_仇敌记录", "拜月");
    seed("Vantor_VIP记录", 3);
    seed("Vantor_元宝记录", 12);
    seed("Vantor_银币记录", 345);
    // Progress and goal: 25000 of 100000 leaves 75000 in the text and fills a quarter of the bar.
    // The bag record below works the same way, 6 of 30 filling a fifth.
    seed("Vantor_经验记录", {25000, 100000});
    seed("Vantor_道具记录", {6, 30});
    seed("Vantor_游戏道具记录", {4, 0});
    open();
    // Set after the screen is open, so the 120% below must come from the frame's refresh: 100 plus
    // 10 for each of the 2 steps.
    L::道具掉落设置 = 2;
    frames(1);
    GameZYUiAs& s = screen();
    EXPECT_EQ(s.name[1]->text(), "李逍遥");
    EXPECT_EQ(s.name[6]->text(), "拜月");
    EXPECT_EQ(s.vip->text(), "VIP: 3");
    EXPECT_EQ(s.num[1]->text(), "1");
    EXPECT_EQ(s.gold->text(), "12");
    EXPECT_EQ(s.ingot->text(), "345");
    EXPECT_EQ(s.dzzbw->text(), "4");
    EXPECT_EQ(s.bfn[2]->text(), "120%");
    EXPECT_EQ(s.exp->text(), "剩余经验: 75000");
    EXPECT_EQ(colour(s.exp), 0x00FFFFu);
    EXPECT_EQ(s.item->text(), "6/30");
    EXPECT_DOUBLE_EQ(s.expt->width(), s.exptW / 4);
    EXPECT_DOUBLE_EQ(s.itemt->width(), s.itemtW / 5);
    EXPECT_EQ(s.sj1->text(), "移动事件：");
    // The percent shows the progress before the frame's advance, the bar after it.
    L::进度百分比记录 = 49.5;
    frames(1);
    EXPECT_EQ(s.maxjdb->text(), "49%");
    EXPECT_DOUBLE_EQ(s.maxjdt->width(), s.maxjdtW * (49.5 + 1.1) / 100);
}

TEST_F(MainScreenViewTest, TheIdentifyControlIsGreyWithoutPieces) {
    open();
    frames(1);
    EXPECT_EQ(screen().zbw->text(), "(0/3) ");
    EXPECT_EQ(colour(screen().zb), 0x999999u);
    EXPECT_EQ(colour(screen().zbw), 0x999999u);
    // Seeded while the screen is up: the control has to turn green from the next frame's read of
    // the store, without a new opening.
    seed("Vantor_未鉴定记录", {1, 3});
    frames(1);
    EXPECT_EQ(screen().zbw->text(), "(1/3) ");
    EXPECT_EQ(colour(screen().zb), 0x00FF00u);
}

// One attribute value and the text and colour expected for it; numIndex is the place of that
// attribute in the screen's num array.
struct Threshold {
    const char* key;
    int value, numIndex;
    uint32_t colour;
};

// Orange starts at half of the attribute total, blue at a fifth, and below that the text is white.
// 气血 and 真气 are stored a hundredfold, so with a total of 100 their limits are 5000 and 2000. Both
// limits are inclusive: 5000 is orange and 4999 blue, 2000 is blue and 1999 white.
TEST_F(MainScreenViewTest, AttributeColoursAgainstTheAttributeTotal) {
    const Threshold table[] = {  // total 100: 气血 and 真气 against 5000 and 2000, the rest 50 and 20
        {"Vantor_气血记录", 5000, 3, 0xFF9933}, {"Vantor_气血记录", 4999, 3, 0x00CCFF},
        {"Vantor_气血记录", 2000, 3, 0x00CCFF}, {"Vantor_气血记录", 1999, 3, 0xFFFFFF},
        {"Vantor_真气记录", 5000, 4, 0xFF9933}, {"Vantor_外功记录", 50, 5, 0xFF9933},
        {"Vantor_外功记录", 49, 5, 0x00CCFF},   {"Vantor_内功记录", 20, 6, 0x00CCFF},
        {"Vantor_轻功记录", 19, 7, 0xFFFFFF},
    };
    open();
    for (const Threshold& t : table) {
        SCOPED_TRACE(std::string(t.key) + " " + std::to_string(t.value));
        // Writes the one attribute and leaves the stored total alone, so the limits stay put from
        // row to row.
        seed(t.key, t.value);
        frames(1);
        EXPECT_EQ(screen().num[t.numIndex]->text(), std::to_string(t.value));
        EXPECT_EQ(colour(screen().num[t.numIndex]), t.colour);
    }
}

// record is a worn piece as stored: its name, five parts and its code at index 6, which may be a
// string or a number. The texts and the colour of a row with shown false are not compared.
struct Row {
    json record;
    int upgrade;
    bool shown;
    const char* name;
    const char* number;
    uint32_t colour;
};

// The tier comes from the last digit of the stored code, before the upgrade is added to the
// displayed number. Code 659 with upgrade 3 shows 662 and stays 史诗 because of the 9, though 662
// ends in the 2 of a 普通 piece. A code ending in 0, such as 30, hides the row even when the piece
// has a name.
TEST_F(MainScreenViewTest, EquipmentRowsShowTierUpgradeAndCode) {
    const Row table[] = {
        {{"无", 0, 0, 0, 0, 0, 0}, 0, false, "", "", 0},
        {{"Lv7 N1", 0, 0, 0, 0, 0, "72"}, 0, true, "普通 Lv7 N1 + 0", "72", 0xFFFFFF},  // the last digit decides
        {{"Lv7 N1", 0, 0, 0, 0, 0, 77}, 0, true, "高级 Lv7 N1 + 0", "77", 0x00CCFF},
        {{"Lv65 承影", 0, 0, 0, 0, 0, "659"}, 3, true, "史诗 Lv65 承影 + 3", "662", 0xFF00FF},
        {{"Lv1 N2", 0, 0, 0, 0, 0, "12"}, 1, true, "普通 Lv1 N2 + 1", "13", 0xFFFFFF},
        {{"Lv3 N4", 0, 0, 0, 0, 0, "38"}, 0, true, "极品 Lv3 N4 + 0", "38", 0xFF9933},
        {{"Lv3 N4", 0, 0, 0, 0, 0, "30"}, 0, false, "", "", 0},
    };
    open();
    for (const Row& r : table) {
        SCOPED_TRACE(r.record.dump());
        seed("Vantor_帽子记录", r.record);
        // Levels are stored by slot number, with element 0 belonging to no slot, so the level for
        // dj[2] goes to index 2.
        seed("Vantor_装备等级记录", {0, 0, r.upgrade, 0, 0, 0, 0, 0, 0});
        frames(1);
        const auto &name = screen().dj[2], &number = screen().djn[2];
        EXPECT_EQ(name->visible, r.shown);
        EXPECT_EQ(number->visible, r.shown);
        if (!r.shown) continue;
        EXPECT_EQ(name->text(), r.name);
        EXPECT_EQ(number->text(), r.number);
        EXPECT_EQ(colour(name), r.colour);
        EXPECT_EQ(colour(number), r.colour);
    }
    EXPECT_FALSE(screen().dj[1]->visible);  // the weapon slot stays empty
}

TEST_F(MainScreenViewTest, LootLinesKeepTheirFightsTextAndStopAtSeven) {
    open();
    GameZYUiAs& s = screen();
    frames(1);
    for (int i = 1; i <= 7; ++i) EXPECT_FALSE(s.its[i]->visible);
    // Each pass plays one fight: a new loot text, a bag count one higher, then a frame. Line c
    // takes the text current at that moment, and the later passes must not rewrite it.
    for (int c = 1; c <= 6; ++c) {
        GameZYList::item = "获得：M" + std::to_string(c) + "的物1";
        seed("Vantor_道具记录", {c, 30});
        frames(1);
    }
    for (int i = 1; i <= 6; ++i) {
        EXPECT_TRUE(s.its[i]->visible);
        EXPECT_EQ(s.its[i]->text(), "获得：M" + std::to_string(i) + "的物1X1");
    }
    EXPECT_FALSE(s.its[7]->visible);
    const std::string fixed = s.its[7]->text();
    GameZYList::item = "获得：M7的物1";
    seed("Vantor_道具记录", {7, 30});
    frames(1);
    for (int i = 1; i <= 7; ++i) EXPECT_TRUE(s.its[i]->visible);
    EXPECT_EQ(s.its[6]->text(), "获得：M6的物1X1");
    EXPECT_EQ(s.its[7]->text(), fixed);
    for (int i = 1; i <= 6; ++i) EXPECT_FALSE(s.itw[i]->visible);
}

TEST_F(MainScreenViewTest, TheShopRowTogglesAndOnlyAnOpenRowTakesTouches) {
    // Enough for several purchases at 10 each. When the last tap leaves the limit at 31, the cause
    // is therefore the hidden control and not a lack of ingots.
    seed("Vantor_元宝记录", 100);
    open();
    frames(1);
    GameZYUiAs& s = screen();
    // The position is compared again after closing, to show that the final tap aims at the same
    // spot that bought an expansion while the row was open.
    const double it2x = s.it[2]->x, it2y = s.it[2]->y;
    tap(s.xx);
    for (int i = 2; i <= 5; ++i) EXPECT_TRUE(s.it[i]->visible);
    EXPECT_EQ(s.xx->x, s.xxXY);
    EXPECT_EQ(s.it[6]->x, s.it6XY);
    EXPECT_EQ(s.xx->text(), "关闭");
    EXPECT_EQ(colour(s.xx), 0xFF0000u);
    EXPECT_EQ(toasts(80, 2, "商城开启"), 1);
    tap(s.it[2]);
    EXPECT_EQ(saved("Vantor_道具上限记录"), 31);
    tap(s.xx);
    EXPECT_FALSE(s.it[2]->visible);
    EXPECT_EQ(s.xx->text(), "开启");
    EXPECT_EQ(toasts(80, 4, "商城关闭"), 1);
    EXPECT_EQ(s.it[2]->x, it2x);
    EXPECT_EQ(s.it[2]->y, it2y);
    tap(s.it[2]);  // hidden: the touch lands on what lies beneath
    EXPECT_EQ(saved("Vantor_道具上限记录"), 31);
}

// One purchase attempt: the control, the ingots held beforehand, the record to read afterwards
// with its full expected value, and the toast with its height and colour.
struct Paid {
    int control;  // 2, 3, 5: it2, it3, it5; 0: mcan5
    int gold;
    const char* key;
    json after;
    double height;
    const char* toast;
    int colour;
};

// Rows come in pairs, one with exactly the price and one with an ingot less: 10 and 9 for the
// expansions, 1 and 0 for the two rerolls. For the rerolls the balance ends at 0 either way, so
// the toast tells success from refusal.
TEST_F(MainScreenViewTest, PaidControlsChargeOrRefuse) {
    const Paid table[] = {
        {2, 10, "Vantor_道具记录", {0, 31}, 80, "元宝-10 背包扩充+1", 1},
        {2, 9, "Vantor_道具记录", {0, 30}, 80, "您所需要的元宝不足", 4},
        {3, 10, "Vantor_未鉴定记录", {0, 4}, 80, "元宝-10 未鉴定栏扩充+1", 1},
        {3, 9, "Vantor_未鉴定记录", {0, 3}, 80, "您所需要的元宝不足", 4},
        {5, 1, "Vantor_元宝记录", 0, 80, "元宝-1 洗髓成功", 1},
        {5, 0, "Vantor_元宝记录", 0, 80, "您所需要的元宝不足", 4},
        {0, 1, "Vantor_元宝记录", 0, 20, "元宝-1 洗髓成功", 1},
        {0, 0, "Vantor_元宝记录", 0, 20, "您所需要的元宝不足", 4},
    };
    for (const Paid& p : table) {
        SCOPED_TRACE(std::to_string(p.control) + " " + std::to_string(p.gold));
        // Repeats the setup for each row, so that an expansion bought in one row does not raise
        // the starting limits of 30 and 3 for the next.
        MainScreenTest::SetUp();
        seed("Vantor_元宝记录", p.gold);
        open();
        frames(1);
        // The it controls take touches only in an open row, so the toggle is tapped first; mcan[5]
        // can be reached directly.
        if (p.control) {
            tap(screen().xx);
            tap(screen().it[p.control]);
        } else {
            tap(screen().mcan[5]);
        }
        EXPECT_EQ(saved(p.key), p.after);
        EXPECT_EQ(toasts(p.height, p.colour, p.toast), 1);
    }
}

TEST_F(MainScreenViewTest, TheClosedEntryOnlySaysSo) {
    open();
    frames(1);
    tap(screen().xx);
    // Placed after the toggle tap, so the check on writes() is about the closed entry's own tap.
    mark();
    tap(screen().it[4]);
    EXPECT_EQ(toasts(80, 4, "对不起，该功能未开放"), 1);
    // The quest panel rewrites a level-1 hero's area record every frame, unchanged.
    for (const std::string& changed : writes()) EXPECT_EQ(changed, "");
}

TEST_F(MainScreenViewTest, IdentificationWithoutAPieceChangesNothing) {
    open();
    frames(1);
    mark();
    tap(screen().zb);
    EXPECT_EQ(toasts(80, 4, "您当前没有未鉴定装备"), 1);
    // The quest panel rewrites a level-1 hero's area record every frame, unchanged.
    for (const std::string& changed : writes()) EXPECT_EQ(changed, "");
}

// a, r and n are the scripted draws in the order they are used: two from 1 to 100, then one from 1
// to 3 that gives the number of ingots found.
struct Identify {
    int a, r, n, dropBought;
    int gold, scrolls;
    const char* toast;
};

// The limit for r grows with the bought drop steps: with none, 5 finds ingots and 6 does not; with
// 5 steps D is 6 and 30 still finds them, which fits 5 × D. On the rows where r is 6, a decides
// about the scroll: 80 brings one, 79 does not.
TEST_F(MainScreenViewTest, IdentificationMayFindIngotsOrAScrollAndAlwaysMakesAPiece) {
    const Identify table[] = {
        {90, 5, 3, 0, 3, 0, "在鉴定的时候，从装备中招到3元宝"},
        {80, 6, 1, 0, 0, 1, "在鉴定的时候，获得了1张首领卷"},
        {79, 6, 1, 0, 0, 0, nullptr},
        {79, 30, 2, 5, 2, 0, "在鉴定的时候，从装备中招到2元宝"},  // D = 6
    };
    for (const Identify& c : table) {
        SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.r));
        MainScreenTest::SetUp();
        seed("Vantor_未鉴定记录", {1, 3});
        L::道具掉落设置 = c.dropBought;
        open();
        frames(1);
        // Scripted after the opening and its first frame, so these draws are left for the tap on
        // zb.
        script({{c.a, 1, 100}, {c.r, 1, 100}, {c.n, 1, 3}});
        tap(screen().zb);
        EXPECT_EQ(saved("Vantor_未鉴定记录"), json({0, 3}));
        EXPECT_EQ(saved("Vantor_元宝记录"), c.gold);
        EXPECT_EQ(saved("Vantor_游戏材料记录")[8], c.scrolls);
        if (c.toast) EXPECT_EQ(toasts(70, 1, c.toast), 1);
        else EXPECT_EQ(count([](const Toast& t) { return t.text.rfind("在鉴定的时候", 0) == 0; }), 0);
        int worn = 0;
        // The slot of the new piece is not fixed by the row, so all eight are searched for a name
        // other than 无 and the filled ones are counted.
        for (int k = 1; k <= 8; ++k) worn += saved(Add_RoleNum::slotKey(k))[0] != "无";
        EXPECT_EQ(worn, 1);
    }
}

// The state expected after tapping one menu button while the arena is open; routed holds the calls
// in the order they must come.
struct Menu {
    int mcan;
    int stateName;
    bool label;  // the secret-realm entry label afterwards
    std::vector<std::string> routed;
};

TEST_F(MainScreenViewTest, MenuButtonsSwitchThePanelOpenScreensAndCloseTheArena) {
    const Menu table[] = {
        {1, 11, false, {"close GamePMUi"}},
        {2, 4, false, {}},  // already open: nothing more
        {3, 4, false, {"open GameBBUi", "close GamePMUi"}},
        {4, 4, true, {"close GamePMUi"}},
        {6, 4, false, {"open GameNGUi", "close GamePMUi"}},
    };
    for (const Menu& m : table) {
        SCOPED_TRACE(m.mcan);
        MainScreenTest::SetUp();
        fakeScreens();
        open();
        frames(1);
        // Opens the arena first, so that each button under test has something to close. The log is
        // then cleared to leave the calls of the second tap.
        tap(screen().mcan[2]);
        EXPECT_EQ(routed, std::vector<std::string>{"open GamePMUi"});
        routed.clear();
        // Starts from the opposite of the expected value, so the tap itself has to change the
        // label. This covers the row for mcan[2] too, where no screen call follows but the label
        // must still be hidden.
        tefaUi::spr->game_mj->visible = !m.label;
        tap(screen().mcan[m.mcan]);
        EXPECT_EQ(routed, m.routed);
        EXPECT_EQ(tefaUi::spr->game_mj->visible, m.label);
        EXPECT_EQ(GameZYUiAs::StateName, m.stateName);
        EXPECT_EQ(GameZYUiAs::huodong->visible, m.stateName == 11);
        EXPECT_EQ(GameZYUiAs::renwu->visible, m.stateName == 4);
        routed.clear();
    }
}

TEST_F(MainScreenViewTest, TheMonthCardLabelOpensTheActivitiesAndTheForgeAndBagOpen) {
    fakeScreens();
    open();
    frames(1);
    tap(screen().it[6]);
    EXPECT_EQ(GameZYUiAs::StateName, 11);
    tap(screen().dzzb);
    tap(screen().dzdz);
    tap(screen().mcan[4]);
    EXPECT_EQ(GameZYUiAs::StateName, 4);
    // No "close GamePMUi" appears here, unlike in the menu test: the arena was not opened, so
    // mcan[4] has nothing to close.
    EXPECT_EQ(routed, (std::vector<std::string>{"open GameDZUi", "open GameBBUi"}));
}

TEST_F(MainScreenViewTest, TheMonthCardLabelCyclesItsColourEveryThreeHundredMs) {
    const uint32_t cycle[] = {0x00FFFF, 0x33CCFF, 0x99FF00, 0xFF6633, 0xFFFF00, 0x00FFFF, 0xFF00FF, 0x00FFFF};
    open();
    // The colour is read before the clock moves, so the first entry is the colour at opening and
    // the eighth the one after 2100 ms. 0x00FFFF occurs three times in the cycle, which is why the
    // order matters and not just the set of colours.
    for (uint32_t want : cycle) {
        EXPECT_EQ(colour(screen().it[6]), want);
        advance(300);
    }
}

struct Offer {
    int buff;
    const char* title;
    const char* first;
    const char* second;
    const char* last;
};

// Each percentage is 100 plus 10 for each step bought: speed at 1 step reads 110%, the fourth
// offer at 5 steps 150%. The remainder is 3 - 5 = -2, so an offer opens even when the ingots do
// not cover it. The balance still reads 3 in all four rows, as a tap on an offer charges nothing.
TEST_F(MainScreenViewTest, BoostOffersFillTheDialogAndOpenIt) {
    const Offer table[] = {
        {1, "在线挂机加速", "支付5元宝，可以增加10%的加速效果，这个效果直到你退出游戏后取消。", "请确认是否要加速!",
         "当前加速： 110%"},
        {2, "在线掉落增加", "支付5元宝，可以增加10%的掉落效果，这个效果直到你退出游戏后取消。", "请确认是否要加速!",
         "当前掉落： 100%"},
        {3, "在线经验增加", "支付5元宝，可以增加10%的经验加成，这个效果直到你退出游戏后取消。",
         "请确认是否要增加效果!", "当前经验： 100%"},
        {4, "在线经济增加", "支付5元宝，可以增加10%的银币和购买未鉴定的装备数量，这个效果直到你退出游戏后取消。",
         "请确认是否要增加效果!", "当前掉落： 150%"},
    };
    fakeScreens();
    seed("Vantor_元宝记录", 3);
    L::道具速度加速 = 1;
    L::道具银币设置 = 5;
    open();
    frames(1);
    for (const Offer& o : table) {
        SCOPED_TRACE(o.buff);
        routed.clear();
        tap(screen().buff[o.buff]);
        EXPECT_EQ(routed, std::vector<std::string>{"open GameGGUi"});
        EXPECT_EQ(L::公告标题, o.title);
        // The number of the offer is left in 公告标记, so the shared dialog state tells which boost it
        // was filled for.
        EXPECT_EQ(L::公告标记, o.buff);
        EXPECT_EQ(L::公告模式, 1);
        EXPECT_EQ(L::公告内容, std::string("    ") + o.first + "\n    " + o.second +
                                   "\n\n当前元宝： 3\n使用剩余： -2\n" + o.last);
    }
}

}  // namespace
