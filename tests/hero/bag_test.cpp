// The bag: its tabs and recipe panel, dew and equipment crafting through its buttons,
// the slide in and out with the main-screen lock, and the dew crafting of the ledger.
#include <string>
#include <vector>

#include "hero/GameBBUi.h"
#include "hero/GameZYUi.h"
#include "shell/GameUiList.h"
#include "shell/McConstant.h"
#include "shell/tefaUi.h"
#include "support/GameWorld.h"

using namespace vantor::testing;
using L = ListConstant;

namespace {

struct BagTest : NewGameTest {
    std::shared_ptr<plat::Sprite> mainScreen;
    std::vector<std::string> routed;  // opens of the stand-in exploration screen

    void SetUp() override {
        NewGameTest::SetUp();
        stage();
    }
    // A fresh save and stage for a table row; the previous row's bag is gone.
    void restart() {
        // The tree pointer is static, so the last row's bag would otherwise live on into the next
        // row. It is null when no bag has been opened yet.
        if (tree()) tree()->dispose();
        newGame();
        stage();
    }
    void stage() {
        onStage();
        // loadTables builds a new recipe table with rows 0 to 8 on every call, so the row pushed
        // next always lands at index 9, also after a restart.
        loadTables();
        // The shipped dew recipe, row 9.
        ListConstant::合成公式->jsonObj->at("info").push_back(
            {{"id", "9"}, {"item1", "10"}, {"item2", "0"}, {"item3", "0"}, {"item4", "0"}, {"pro", "100"}});
        // The equipment names on the recipe rows begin with this name, as in "侠客 Lv7 帽子".
        L::姓名记录 = "侠客";
        L::银币记录 = 0;
        // A stand-in main screen: only its touchable flag matters here.
        mainScreen = standInMainScreen();
        GameUiScreen tx;
        tx.open = [this] { routed.push_back("open GameTXUi"); };
        tx.isOpen = [] { return false; };
        GameUiList::registerScreen("GameTXUi", tx);
    }

    // Opens the bag and lets the slide-in finish.
    GameBBUiAs& open() {
        GameUiList("GameBBUi");
        // The slide test finds the bag at x 0 once 500 ms have passed, so 600 ms leaves the
        // controls at rest for the touches that follow.
        ms(600);
        return *Add_RoleNum::openBB;
    }
    // Returned as a shared pointer, so a test can keep the tree and still ask whether it was
    // disposed after the bag has closed.
    static std::shared_ptr<plat::Sprite> tree() { return GameBBUi_Spr::spr_GameBBUi; }

    static std::string text(const GameBBUi::Text& t) { return t->text(); }
    // Takes the eight stocks in order, the four herbs and then the four equipment materials, and
    // puts the unused entry 0 in front. The first value given is therefore read back as
    // saved(...)[1].
    void materials(std::vector<int> m) {
        json a = json::array({0});
        for (int v : m) a.push_back(v);
        seed("Vantor_游戏材料记录", a);
    }
};

TEST_F(BagTest, OpeningShowsTheHerbTabWithNothingSelected) {
    L::银币记录 = 123;
    L::元宝记录 = 45;
    // Only the first four numbers belong to the herb tab. The other four differ from them, so a
    // tab reading the wrong half would show up in the stock texts.
    materials({9, 3, 4, 5, 100, 20, 10, 1});
    seed("Vantor_游戏物品记录", json::array({0, 2, 0, 0, 0, 0, 0, 0, 0}));
    GameBBUiAs& b = open();
    EXPECT_EQ(b.BBType, 1);
    EXPECT_EQ(b.LvType, 7);
    EXPECT_EQ(text(b.it), "选择左边一个配方");
    EXPECT_EQ(text(b.ybn), "123");
    EXPECT_EQ(text(b.yb1n), "45");
    const std::vector<std::string> names{"野草", "山草", "水草", "仙草"}, stock{"9", "3", "4", "5"};
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(text(b.name(k)), names[size_t(k - 1)]);
        EXPECT_EQ(text(b.stock(k)), stock[size_t(k - 1)]);
        EXPECT_FALSE(b.need(k)->visible);
    }
    EXPECT_EQ(text(b.it1), "续命露");
    EXPECT_EQ(text(b.itn1), "2");
    EXPECT_TRUE(b.it1->visible && b.itn1->visible);
    for (int i = 2; i <= 10; ++i) EXPECT_FALSE(b.row(i)->visible || b.count(i)->visible);
    EXPECT_FALSE(b.an1->visible || b.an2->visible || b.lv->visible || b.lvw->visible);
    // Bright green is the colour of a row that is not selected; a selected row turns to 0x009900.
    EXPECT_EQ(b.it1->color(), 0x00FF00u);
    // The active tab sits at y 2 and the other one at y 7.
    EXPECT_EQ(b.id1->y, 2);
    EXPECT_EQ(b.id2->y, 7);
    EXPECT_EQ(Add_RoleNum::openBB_nr, b.nr);
    EXPECT_EQ(b.nr->valign, plat::VAlign::Top);
}

TEST_F(BagTest, DewRequirementAgainstTheHerbsShown) {
    struct Case {
        int wild;
        uint32_t colour;
        bool craftable;
    };
    // The dew needs 10 wild herbs, so 9 and 10 lie on either side of the limit.
    for (const Case c : {Case{9, 0xFF0000, false}, Case{10, 0xFFFFFF, true}}) {
        SCOPED_TRACE(c.wild);
        restart();
        materials({c.wild, 0, 0, 0, 0, 0, 0, 0});
        GameBBUiAs& b = open();
        tap(b.it1);
        // The dew is the first row of the herb tab but carries recipe number 9, because 1 to 8 are
        // the equipment recipes.
        EXPECT_EQ(b.DQType, 9);
        EXPECT_EQ(text(b.it), "续命露");
        EXPECT_EQ(text(b.itc1), "野草 x10");
        EXPECT_EQ(b.itc1->color(), c.colour);
        EXPECT_TRUE(b.itc1->visible);
        // The dew recipe has zero for the other three herbs, and a zero amount shows no
        // requirement line.
        for (int k = 2; k <= 4; ++k) EXPECT_FALSE(b.need(k)->visible);
        EXPECT_EQ(text(b.lv), "100%");
        EXPECT_TRUE(b.lv->visible && b.lvw->visible);
        EXPECT_EQ(b.an1->visible, c.craftable);
        EXPECT_FALSE(b.an2->visible);
        EXPECT_EQ(b.it1->color(), 0x009900u);
        EXPECT_EQ(b.itn1->color(), 0x009900u);
    }
}

TEST_F(BagTest, TwoDewsFromTwentyFiveWildHerbs) {
    materials({25, 0, 0, 0, 0, 0, 0, 0});
    seed("Vantor_游戏物品记录", json::array({0, 0, 0, 0, 0, 0, 0, 0, 0}));
    GameBBUiAs& b = open();
    // Text already in the message field shows that a new message goes in front of the old ones
    // instead of replacing them.
    b.nr->setText("旧行\n");
    tap(b.it1);
    tap(b.an1);
    // 25 - 10 leaves 15, still enough for another dew, so the craft button stays. The second craft
    // leaves 5, which hides the button and turns the requirement red.
    EXPECT_EQ(text(b.btn1), "15");
    EXPECT_EQ(text(b.itn1), "1");
    EXPECT_EQ(toasts(70, 1, "成功制造 +1续命露"), 1);
    EXPECT_EQ(text(b.nr), "成功制造 +1续命露 \n旧行\n");
    EXPECT_TRUE(b.an1->visible);

    tap(b.an1);
    EXPECT_EQ(text(b.btn1), "5");
    EXPECT_EQ(text(b.itn1), "2");
    EXPECT_FALSE(b.an1->visible);
    EXPECT_EQ(b.itc1->color(), 0xFF0000u);
    EXPECT_EQ(saved("Vantor_游戏材料记录")[1], 5);
    EXPECT_EQ(saved("Vantor_游戏物品记录")[1], 2);
    tap(b.an1);  // hidden: nothing more
    EXPECT_EQ(saved("Vantor_游戏物品记录")[1], 2);
}

TEST_F(BagTest, EquipmentRecipesFollowTheLevelBand) {
    struct Case {
        int level, lv;
        std::string percent;
    };
    const std::vector<std::string> words{"武器", "帽子", "衣服", "裤子", "鞋子", "护腕", "首饰", "项链"};
    // The band depends on the hero's level: 1 gives Lv7, 40 gives Lv42, and both 56 and 80 give
    // Lv65, the highest here. The chance shown is the recipe's 100 less the band, so Lv42 gives
    // 58%.
    for (const Case& c : {Case{1, 7, "93%"}, Case{40, 42, "58%"}, Case{56, 65, "35%"}, Case{80, 65, "35%"}}) {
        SCOPED_TRACE(c.level);
        restart();
        seed("Vantor_等级记录", c.level);
        GameBBUiAs& b = open();
        tap(b.id2);
        EXPECT_EQ(b.BBType, 2);
        for (int i = 1; i <= 8; ++i) {
            EXPECT_EQ(text(b.row(i)), "侠客 Lv" + std::to_string(c.lv) + " " + words[size_t(i - 1)]);
            EXPECT_TRUE(b.row(i)->visible);
            EXPECT_FALSE(b.count(i)->visible);
        }
        EXPECT_FALSE(b.it9->visible || b.it10->visible);
        for (int r = 1; r <= 8; ++r) {
            tap(b.row(r));
            EXPECT_EQ(b.DQType, r);
            EXPECT_EQ(text(b.lv), c.percent);
        }
        // The loop above ended on recipe 8, so row 1 is selected again before its amounts are
        // compared.
        tap(b.it1);
        const std::vector<std::string> need{"矿石 x", "材料 x", "麻 x", "首领卷 x"};
        const int amounts[4] = {20, 5, 5, 1};
        for (int k = 1; k <= 4; ++k) {
            // Each amount is the recipe's base times the band: 20 ore at Lv7 makes 140. The save
            // holds no materials here, so all four lines are red.
            EXPECT_EQ(text(b.need(k)), need[size_t(k - 1)] + std::to_string(amounts[k - 1] * c.lv));
            EXPECT_EQ(b.need(k)->color(), 0xFF0000u);
        }
        EXPECT_FALSE(b.an2->visible);
    }
}

TEST_F(BagTest, EquipmentCraftShowsTheStockAfterIt) {
    // Twice what a Lv7 weapon takes would be 280, 70, 70 and 14, so this stock lasts for exactly
    // two crafts.
    materials({0, 0, 0, 0, 300, 80, 70, 14});
    GameBBUiAs& b = open();
    tap(b.id2);
    tap(b.it1);
    EXPECT_TRUE(b.an2->visible);
    // The first draw picks the base name N0. The last one is held against the 93% chance: 1
    // succeeds here, and 100 fails in the second craft.
    script({{0, 0, 55}, {5, 1, 9}, {1, 1, 100}});
    tap(b.an2);
    // 300 - 140, 80 - 35, 70 - 35 and 14 - 7.
    const std::vector<std::string> left{"160", "45", "35", "7"};
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(text(b.stock(k)), left[size_t(k - 1)]);
    EXPECT_EQ(saved("Vantor_游戏材料记录"), json::array({0, 0, 0, 0, 0, 160, 45, 35, 7}));
    EXPECT_EQ(saved("Vantor_武器记录")[6], "75");
    EXPECT_EQ(text(b.nr), "您获得了一件  【侠客 Lv7 N0】  装备，并且装备在身上。\n");
    EXPECT_TRUE(b.an2->visible);  // exactly one more weapon's worth left

    script({{0, 0, 55}, {5, 1, 9}, {100, 1, 100}});
    tap(b.an2);
    // A failed craft takes the materials as well: 160 - 140 leaves 20.
    EXPECT_EQ(text(b.stock(1)), "20");
    EXPECT_EQ(text(b.nr).rfind("合成失败，材料消失\n", 0), 0u);
    EXPECT_FALSE(b.an2->visible);
    EXPECT_EQ(b.itc1->color(), 0xFF0000u);
}

TEST_F(BagTest, TabsSwitchAndHiddenControlsTakeNoTouches) {
    materials({10, 0, 0, 0, 0, 0, 0, 0});
    GameBBUiAs& b = open();
    tap(b.it1);
    tap(b.id2);
    ms(250);
    EXPECT_EQ(b.id2->y, 2);
    EXPECT_EQ(b.id1->y, 7);
    // Switching tabs drops the selection on show, so the heading, chance, button and requirement
    // lines go back to their unselected state.
    EXPECT_EQ(text(b.it), "选择左边一个配方");
    EXPECT_FALSE(b.an1->visible || b.lv->visible || b.itc1->visible);
    EXPECT_EQ(text(b.stock(1)), "0");
    EXPECT_EQ(text(b.name(1)), "矿石");

    tap(b.id1);
    ms(250);
    EXPECT_EQ(b.id1->y, 2);
    EXPECT_EQ(b.id2->y, 7);
    EXPECT_EQ(text(b.name(1)), "野草");
    EXPECT_EQ(text(b.stock(1)), "10");
    // Row 2 is hidden on the herb tab: touching where it lies selects nothing.
    tap(b.it2);
    // DQType still holds the 9 from the first touch, since switching tabs does not clear it. A
    // touch that reached row 2 would have changed it and shown a chance.
    EXPECT_EQ(b.DQType, 9);
    EXPECT_FALSE(b.lv->visible || b.an1->visible);
}

TEST_F(BagTest, TheEquipmentTabFollowsTheCurrentLevelAndShowsWhatACraftTakes) {
    // Enough for the weapon of Lv7 (140, 35, 35, 7) but not of Lv12 (240, 60, 60, 12). The
    // level rises under the open bag a frame before a touch, or in the touch's own frame.
    for (bool sameFrame : {false, true}) {
        SCOPED_TRACE(sameFrame);
        restart();
        materials({0, 0, 0, 0, 200, 50, 50, 10});
        GameBBUiAs& b = open();
        tap(b.id2);
        tap(b.it1);
        EXPECT_EQ(text(b.it2), "侠客 Lv7 帽子");
        EXPECT_EQ(text(b.itc1), "矿石 x140");
        EXPECT_EQ(text(b.lv), "93%");
        EXPECT_TRUE(b.an2->visible);

        // Level 6 moves the hero to the Lv12 band, where the weapon needs 20 x 12 = 240 ore and
        // only 200 are there.
        seed("Vantor_等级记录", 6);
        // 20 ms is a little more than one frame at 60 frames a second, so the open bag gets to run
        // once before the touch.
        if (!sameFrame) ms(20);
        // The button was shown for the Lv7 price. The touch must refresh the panel to Lv12 and
        // craft nothing, or the player would pay for something other than what was on screen.
        tap(b.an2);
        EXPECT_EQ(text(b.it1), "侠客 Lv12 武器");
        EXPECT_EQ(text(b.it2), "侠客 Lv12 帽子");
        EXPECT_EQ(text(b.it), "侠客 Lv12 武器");
        EXPECT_EQ(text(b.itc1), "矿石 x240");
        EXPECT_EQ(text(b.lv), "88%");
        EXPECT_EQ(b.itc1->color(), 0xFF0000u);
        EXPECT_FALSE(b.an2->visible);
        // Nothing was crafted and no shown number changed.
        EXPECT_EQ(text(b.stock(1)), "200");
        EXPECT_EQ(saved("Vantor_游戏材料记录"), json::array({0, 0, 0, 0, 0, 200, 50, 50, 10}));
        EXPECT_EQ(text(b.nr), "");
        tap(b.an2);
        EXPECT_EQ(text(b.stock(1)), "200");

        // With enough for the new band the craft takes and makes what is shown.
        materials({0, 0, 0, 0, 300, 60, 60, 12});
        // Selecting the row again checks it against the new stock and brings back the craft button
        // that the refused touch had hidden.
        tap(b.it1);
        script({{0, 0, 55}, {5, 1, 9}, {1, 1, 100}});
        tap(b.an2);
        // 300 - 240 leaves 60 ore, and the other three materials are used up exactly.
        EXPECT_EQ(saved("Vantor_游戏材料记录"), json::array({0, 0, 0, 0, 0, 60, 0, 0, 0}));
        EXPECT_EQ(text(b.stock(1)), "60");
        EXPECT_EQ(text(b.nr).rfind("您获得了一件  【侠客 Lv12 N0】", 0), 0u);
    }
}

TEST_F(BagTest, SlidesInAndOutAndLocksTheMainScreenMeanwhile) {
    // Close at these times after the opening; the main screen is touchable again 700 ms
    // after the close began, also when the close comes during the repeated lock.
    for (const double closeAt : {300.0, 1500.0}) {
        SCOPED_TRACE(closeAt);
        mainScreen->touchable = true;
        GameUiList("GameBBUi");
        // Kept here because the checks after closing still read the tree's state.
        const auto bag = tree();
        const double W = plat::Engine::get().stageWidth();
        // The bag starts two stage widths to the right and slides to 0.
        EXPECT_EQ(bag->x, 2 * W);
        EXPECT_EQ(bag->width(), W);
        EXPECT_EQ(McConstant::GameMaxSUi->children().back(), bag);
        EXPECT_FALSE(mainScreen->touchable);
        mainScreen->touchable = true;  // someone else unlocks: the lock comes back
        ms(100);
        EXPECT_FALSE(mainScreen->touchable);
        ms(closeAt - 100);
        // At 300 ms the slide may still be running, so the resting place is checked only in the
        // later row.
        if (closeAt >= 500) {
            EXPECT_EQ(bag->x, 0);
        }

        tap(Add_RoleNum::openBB->off);
        EXPECT_FALSE(bag->touchable);
        // 660 ms stays just short of the 700 ms at which the bag is disposed and the main screen
        // unlocked; the next 60 ms go past it.
        ms(660);
        EXPECT_FALSE(mainScreen->touchable);
        EXPECT_FALSE(bag->disposed());
        ms(60);
        EXPECT_TRUE(bag->disposed());
        EXPECT_EQ(bag->parent(), nullptr);
        EXPECT_TRUE(mainScreen->touchable);
        // A repeated lock left over from the opening would strike in this time and block the main
        // screen for good.
        ms(1200);
        EXPECT_TRUE(mainScreen->touchable);
        EXPECT_FALSE(GameUiList::isOpen("GameBBUi"));
    }
}

TEST_F(BagTest, TheExplorationEntryOpensExplorationThenClosesTheBag) {
    // The exploration entry makes game_mj visible again, so the main-screen object has to exist
    // before the touch.
    tefaUi::spr = std::make_shared<tefaUi>();
    tefaUi::spr->game_mj = plat::Sprite::create();
    tefaUi::spr->game_mj->visible = false;  // the main screen hid it for the bag
    GameBBUiAs& b = open();
    // Drops the lines of the opening, so the comparison below sees only what the touch caused, in
    // order.
    transcript.clear();
    tap(b.tx);
    EXPECT_TRUE(tefaUi::spr->game_mj->visible);
    ASSERT_EQ(routed, std::vector<std::string>{"open GameTXUi"});
    EXPECT_EQ(transcript, (std::vector<std::string>{"open GameTXUi", "close GameBBUi"}));
    EXPECT_FALSE(tree()->touchable);
    ms(800);
    EXPECT_TRUE(tree()->disposed());
    EXPECT_TRUE(mainScreen->touchable);
    // The ledger keeps the last bag after it has closed.
    EXPECT_EQ(Add_RoleNum::openBB.get(), &b);
}

TEST_F(BagTest, LedgerDewCraftingWritesMaterialsThenTheDews) {
    struct Case {
        int recipe, wild;
        bool made;
    };
    // Exactly enough herbs, one too few, then two equipment recipes that this method refuses even
    // with 100 wild herbs.
    for (const Case c : {Case{9, 10, true}, Case{9, 9, false}, Case{1, 100, false}, Case{8, 100, false}}) {
        SCOPED_TRACE(std::to_string(c.recipe) + "/" + std::to_string(c.wild));
        restart();
        Add_RoleNum::openBB.reset();  // no bag built
        Add_RoleNum::openBB_nr.reset();
        materials({c.wild, 1, 1, 1, 99, 99, 99, 99});
        seed("Vantor_游戏物品记录", json::array({7, 3, 0, 0, 0, 0, 0, 0, 0}));
        L::游戏物品记录 = json::array({0, 0});  // a stale mirror is reloaded in every case
        EXPECT_EQ(ledger().add_Equipment_WZ(c.recipe), c.made);
        EXPECT_EQ(L::游戏物品记录, saved("Vantor_游戏物品记录"));
        if (!c.made) {
            EXPECT_TRUE(writes().empty());
            continue;
        }
        // The zero amounts write too, changing nothing.
        EXPECT_EQ(writes(), (std::vector<std::string>{"Vantor_游戏材料记录", "", "", "", "Vantor_游戏物品记录"}));
        // Only the wild herbs change, 10 - 10 = 0. The other materials, each 1 or 99, show that no
        // neighbouring entry was touched.
        EXPECT_EQ(saved("Vantor_游戏材料记录"), json::array({0, 0, 1, 1, 1, 99, 99, 99, 99}));
        EXPECT_EQ(saved("Vantor_游戏物品记录"), json::array({7, 4, 0, 0, 0, 0, 0, 0, 0}));
        EXPECT_EQ(toasts(70, 1, "成功制造 +1"), 1);  // the name comes from the bag
    }
}

}  // namespace
