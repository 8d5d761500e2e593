// The forge: its build and pop-in, the rows it writes every frame from the mirrors,
// upgrades with their price and toast, refusals, and the close.
#include <string>
#include <vector>

#include "hero/GameDZUi.h"
#include "hero/GameZYUi.h"
#include "shell/GameUiList.h"
#include "shell/McConstant.h"
#include "support/GameWorld.h"

using namespace vantor::testing;
using L = ListConstant;

namespace {

struct ForgeTest : NewGameTest {
    void SetUp() override {
        NewGameTest::SetUp();
        onStage();
        // A bare stand-in for the main screen, the host of the forge's refresh.
        GameZYUi_Spr::spr_GameZYUi = plat::Sprite::create();
        McConstant::GameMaxSUi->addChild(GameZYUi_Spr::spr_GameZYUi);
    }

    // A new-game save on a fresh stage, for table rows; the earlier row's forge goes.
    void fresh() {
        if (const auto old = GameDZUi_Spr::spr_GameDZUi) old->dispose();
        SetUp();
    }

    // Slot `slot` wears `name` with `code` at upgrade level `level`; the hero holds
    // `stones` and `silver`. Store and mirrors agree, as the idle loop keeps them.
    void hero(int slot, const std::string& name, const std::string& code, int level, int stones, double silver) {
        json levels = json::array({0, 0, 0, 0, 0, 0, 0, 0, 0});
        levels[size_t(slot)] = level;
        seed("Vantor_装备等级记录", levels);
        seed(Add_RoleNum::slotKey(slot), json::array({name, 0, 0, 0, 0, 0, code}));
        seed("Vantor_游戏道具记录", json::array({stones, 0}));
        seed("Vantor_银币记录", silver);
        L::银币记录 = silver;
    }

    // Opens the forge and runs the pop-in to its end.
    static GameDZUi open() {
        GameUiList("GameDZUi");
        frames(30);
        return GameDZUi();
    }
    static bool shown(const plat::DisplayPtr& o) { return o && o->visible; }
    static bool endsWith(const std::string& s, const std::string& tail) {
        return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
    }
};

TEST_F(ForgeTest, OpeningBuildsTheForgeOverTheMainScreenAndPopsTheBoxIn) {
    GameZYUiAs::speedEvent = 0;
    GameUiList("GameDZUi");
    const auto& root = GameDZUi_Spr::spr_GameDZUi;
    ASSERT_TRUE(root);
    EXPECT_EQ(McConstant::GameMaxSUi->children().back(), root);
    EXPECT_DOUBLE_EQ(root->width(), plat::Engine::get().stageWidth());
    EXPECT_DOUBLE_EQ(root->height(), plat::Engine::get().stageHeight());
    ASSERT_TRUE(GameDZUi_Spr::id1);
    EXPECT_EQ(GameDZUi_Spr::id1->parent(), root.get());
    EXPECT_EQ(GameDZUi_Spr::id1->scaleX, 0);
    frames(30);
    EXPECT_DOUBLE_EQ(GameDZUi_Spr::id1->scaleX, 0.9);
    EXPECT_DOUBLE_EQ(GameDZUi_Spr::id1->scaleY, 0.9);

    const GameDZUi v;
    EXPECT_TRUE(v.off && v.itmn1 && v.itsn1);
    ASSERT_TRUE(v.id1);
    EXPECT_NE(v.id1, GameDZUi_Spr::id1);
    EXPECT_TRUE(GameDZUi_Spr::id1->isAncestorOf(v.id1.get()));
    for (size_t k = 1; k <= 8; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(v.it[k] && v.itn[k] && v.xqa[k] && v.xqb[k] && v.an[k]);
        EXPECT_TRUE(GameDZUi_Spr::id1->isAncestorOf(v.an[k].get()));
    }
    // The idle cycle goes on underneath, and nothing changes who takes touches.
    EXPECT_EQ(GameZYUiAs::speedEvent, 0);
    EXPECT_TRUE(GameZYUi_Spr::spr_GameZYUi->touchable);
    EXPECT_TRUE(McConstant::GameMaxSUi->touchable);
}

struct RowCase {
    std::string name, code;
    int level, stones;
    double silver;
    bool button;
    std::string line, number, silverShort, stoneShort;  // "" for a hidden line
    uint32_t colour;
};

TEST_F(ForgeTest, EveryFrameWritesTheRowFromTheMirrors) {
    const std::vector<RowCase> cases = {
        // Level 0 upgrades for free.
        {"Lv7 N1", "73", 0, 0, 0, true, "高级 Lv7 N1 + 0", "73", "", "", 0x00CCFF},
        {"Lv65 N2", "659", 2, 5, 1000, true, "史诗 Lv65 N2 + 2", "661", "", "", 0xFF00FF},
        {"Lv6 N3", "61", 3, 1, 250, false, "普通 Lv6 N3 + 3", "64", "银   币： -50", "升级石： -2", 0xFFFFFF},
        // No cap: level 50 asks 50 stones and 5000 银币, exactly enough here.
        {"B7 Lv40 N4", "408", 50, 50, 5000, true, "极品 B7 Lv40 N4 + 50", "458", "", "", 0xFF9933},
        {"Lv40 N4", "405", 50, 49, 4999.5, false, "极品 Lv40 N4 + 50", "455", "银   币： -0.5", "升级石： -1", 0xFF9933},
        // An empty slot shows neither name nor number nor button, only what it lacks.
        {"无", "0", 4, 0, 0, false, "", "", "银   币： -400", "升级石： -4", 0},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.line.empty() ? "empty" : c.line);
        fresh();
        hero(3, c.name, c.code, c.level, c.stones, c.silver);
        const GameDZUi v = open();
        EXPECT_EQ(shown(v.an[3]), c.button);
        EXPECT_EQ(shown(v.it[3]), !c.line.empty());
        EXPECT_EQ(shown(v.itn[3]), !c.number.empty());
        if (!c.line.empty()) {
            EXPECT_EQ(v.it[3]->text(), c.line);
            EXPECT_EQ(v.itn[3]->text(), c.number);
            EXPECT_EQ(v.it[3]->color(), c.colour);
            EXPECT_EQ(v.itn[3]->color(), c.colour);
        }
        EXPECT_EQ(shown(v.xqa[3]), !c.silverShort.empty());
        EXPECT_EQ(shown(v.xqb[3]), !c.stoneShort.empty());
        if (!c.silverShort.empty()) {
            EXPECT_EQ(v.xqa[3]->text(), c.silverShort);
        }
        if (!c.stoneShort.empty()) {
            EXPECT_EQ(v.xqb[3]->text(), c.stoneShort);
        }
        EXPECT_EQ(v.itsn1->text(), std::to_string(c.stones));
        EXPECT_EQ(v.itmn1->text(), vantor::realText(c.silver));
        // The other, empty slots at level 0: no button, no line.
        EXPECT_FALSE(shown(v.an[1]) || shown(v.it[1]) || shown(v.xqa[1]) || shown(v.xqb[1]));
    }
}

TEST_F(ForgeTest, TheNextFrameShowsABetterPieceWithTheSlotsUpgradeLevel) {
    hero(1, "Lv7 N1", "73", 2, 0, 0);
    const GameDZUi v = open();
    EXPECT_EQ(v.it[1]->text(), "高级 Lv7 N1 + 2");
    loadTables();
    ledger().add_Equipmen(Add_RoleNum::makeEquipmen(1, 9, 9, 65), {});
    frames(1);
    EXPECT_EQ(v.it[1]->text(), "史诗 Lv65 N9 + 2");
    EXPECT_EQ(v.itn[1]->text(), "661");
}

struct UpgradeCase {
    std::string code;
    int level, stones;
    double silver;
    int stonesLeft;
    double silverLeft;
    int toastColour;
};

TEST_F(ForgeTest, AnUpgradePaysLStonesAnd100LSilverRerollsAndToasts) {
    const std::vector<UpgradeCase> cases = {
        {"73", 0, 0, 0, 0, 0, 2},           // free first upgrade
        {"659", 50, 60, 6000, 10, 1000, 5},  // no cap
        {"12", 1, 1, 100, 0, 0, 100},
        {"48", 3, 3, 300.5, 0, 0.5, 3},
    };
    for (const UpgradeCase& c : cases) {
        SCOPED_TRACE(c.code + " at " + std::to_string(c.level));
        fresh();
        hero(5, "Lv9 N5", c.code, c.level, c.stones, c.silver);
        const GameDZUi v = open();
        tap(v.an[5]);
        EXPECT_EQ(saved("Vantor_装备等级记录")[5], c.level + 1);
        EXPECT_EQ(saved("Vantor_游戏道具记录")[0], c.stonesLeft);
        EXPECT_DOUBLE_EQ(vantor::toReal(saved("Vantor_银币记录")), c.silverLeft);
        // The free reroll: the total is 100 plus the worn code.
        EXPECT_EQ(saved("Vantor_总属性记录"), 100 + vantor::toInt(std::string_view(c.code)));
        EXPECT_EQ(toasts(80, c.toastColour, "升级成功：Lv9 N5 + " + std::to_string(c.level + 1)), 1);
        frames(1);
        EXPECT_TRUE(endsWith(v.it[5]->text(), " + " + std::to_string(c.level + 1))) << v.it[5]->text();
    }
}

TEST_F(ForgeTest, RefusedOrHiddenUpgradesChangeNothingAndSayNothing) {
    // The button stands from the last refresh, but the 银币 went before the touch.
    hero(2, "Lv7 N1", "73", 2, 5, 200);
    GameDZUi v = open();
    ASSERT_TRUE(shown(v.an[2]));
    Pelmor_SaveALoad::set("Vantor_银币记录", 100);
    L::银币记录 = 100;
    mark();
    tap(v.an[2]);
    EXPECT_TRUE(writes().empty());
    EXPECT_EQ(toasts("升级成功：Lv7 N1 + 3"), 0);

    // A button hidden by the refresh takes no touch.
    fresh();
    hero(2, "Lv7 N1", "73", 3, 1, 250);
    v = open();
    ASSERT_FALSE(shown(v.an[2]));
    mark();
    const size_t lines = transcript.size();
    tap(v.an[2]);
    EXPECT_TRUE(writes().empty());
    EXPECT_EQ(transcript.size(), lines);
}

// The price is checked at the touch: a second touch in the frame of the free upgrade
// meets level 1 with no stones, and a price past the 32-bit range is never paid.
TEST_F(ForgeTest, TouchTimeCheckRefusesWhatCannotBePaidOrHeld) {
    hero(3, "Lv7 N1", "73", 0, 0, 1000);
    GameDZUi v = open();
    ASSERT_TRUE(shown(v.an[3]));
    tap(v.an[3], 2);  // two touches in one frame
    EXPECT_EQ(saved("Vantor_装备等级记录")[3], 1);
    EXPECT_EQ(saved("Vantor_游戏道具记录")[0], 0);
    EXPECT_DOUBLE_EQ(vantor::toReal(saved("Vantor_银币记录")), 1000);
    EXPECT_EQ(toasts("升级成功：Lv7 N1 + 1"), 1);
    EXPECT_EQ(toasts("升级成功：Lv7 N1 + 2"), 0);

    // 100 × 21474837 passes 2^31 - 1: a save holding more silver than that still pays nothing.
    fresh();
    hero(3, "Lv7 N1", "73", 21474837, 21474837, 3e9);
    v = open();
    ASSERT_TRUE(shown(v.an[3]));
    mark();
    tap(v.an[3]);
    EXPECT_TRUE(writes().empty());
    EXPECT_DOUBLE_EQ(vantor::toReal(saved("Vantor_银币记录")), 3e9);
    EXPECT_EQ(toasts("升级成功：Lv7 N1 + 21474838"), 0);
}

TEST_F(ForgeTest, BothCloseControlsDropTheTreeAndTheRefresh) {
    for (const char* control : {"off", "id1"}) {
        SCOPED_TRACE(control);
        fresh();
        const size_t handlers = plat::Engine::get().frameHandlerCount();
        const GameDZUi v = open();
        ASSERT_GT(plat::Engine::get().frameHandlerCount(), handlers);
        const auto tree = GameDZUi_Spr::spr_GameDZUi;
        tap(std::string(control) == "off" ? v.off : v.id1);
        EXPECT_TRUE(tree->disposed());
        EXPECT_EQ(tree->parent(), nullptr);
        EXPECT_FALSE(GameUiList::isOpen("GameDZUi"));
        EXPECT_EQ(transcript.back(), "close GameDZUi");
        EXPECT_EQ(plat::Engine::get().frameHandlerCount(), handlers);
    }
}

TEST_F(ForgeTest, TheRefreshRidesOnTheMainScreenAndEndsWithTheForge) {
    hero(4, "Lv7 N1", "73", 1, 0, 0);
    GameDZUi v = open();
    EXPECT_FALSE(shown(v.an[4]));
    // The main screen's sprite carries the refresh: without it nothing is rewritten.
    GameZYUi_Spr::spr_GameZYUi->dispose();
    hero(4, "Lv7 N1", "73", 1, 1, 100);
    frames(1);
    EXPECT_FALSE(shown(v.an[4]));

    // Closed by the router from elsewhere, the forge's refresh leaves the main screen.
    fresh();
    const size_t handlers = plat::Engine::get().frameHandlerCount();
    v = open();
    GameUiList("GameDZUi", false);
    frames(1);
    EXPECT_EQ(plat::Engine::get().frameHandlerCount(), handlers);
}

TEST_F(ForgeTest, WithoutAMainScreenTheForgeRefreshesItself) {
    GameZYUi_Spr::spr_GameZYUi.reset();
    hero(6, "Lv7 N1", "73", 0, 0, 0);
    const GameDZUi v = open();
    EXPECT_TRUE(shown(v.an[6]));
    EXPECT_EQ(v.it[6]->text(), "高级 Lv7 N1 + 0");
}

}  // namespace
