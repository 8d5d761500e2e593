// The passive-skill screen: its build and pop-in, the texts it writes every frame,
// the upgrade controls and their toasts, and the close.
#include <algorithm>
#include <string>
#include <vector>

#include "hero/GameNGUi.h"
#include "shell/GameUiList.h"
#include "shell/tefaUi.h"
#include "support/GameWorld.h"

using namespace vantor::testing;
using L = ListConstant;

namespace {

// Puts every test on a stage, which the screen needs as its parent and for its size. The helpers
// open the screen in its settled state and build level records.
struct SkillScreenTest : NewGameTest {
    void SetUp() override {
        NewGameTest::SetUp();
        onStage();
    }
    // A new-game save on a fresh stage, for table rows.
    void fresh() {
        newGame();
        onStage();
    }
    // Opens the screen over this save and runs the pop-in to its end.
    GameNGUi view() {
        // The handle is made after the opening, when the controls exist to be bound. Its pointers
        // keep those controls readable even after the screen is closed, which the closing test
        // uses.
        GameUiList("GameNGUi");
        frames(30);
        return GameNGUi();
    }
    // Skills count from 1 and the stored array from 0, so skill k goes to index k - 1; the others
    // stay at level 0.
    static json levels(int k, int level) {
        json a = json::array({0, 0, 0, 0, 0, 0});
        a[size_t(k - 1)] = level;
        return a;
    }
};

TEST_F(SkillScreenTest, OpeningBuildsTheScreenOverTheStageAndPopsTheBoxIn) {
    GameUiList("GameNGUi");
    const auto& root = GameNGUi_Spr::spr_GameNGUi;
    ASSERT_TRUE(root);
    EXPECT_EQ(root->parent(), McConstant::GameMaxSUi.get());
    EXPECT_DOUBLE_EQ(root->width(), plat::Engine::get().stageWidth());
    EXPECT_DOUBLE_EQ(root->height(), plat::Engine::get().stageHeight());
    ASSERT_TRUE(GameNGUi_Spr::onui);
    EXPECT_EQ(GameNGUi_Spr::onui->name, "onui");
    // Read before any frame has run: the box starts at scale 0 and must settle at 0.9, not at full
    // size.
    EXPECT_EQ(GameNGUi_Spr::onui->scaleX, 0);
    frames(30);
    EXPECT_DOUBLE_EQ(GameNGUi_Spr::onui->scaleX, 0.9);
    EXPECT_DOUBLE_EQ(GameNGUi_Spr::onui->scaleY, 0.9);

    const GameNGUi v;
    EXPECT_TRUE(v.off && v.wx);
    for (size_t k = 1; k <= 6; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(v.idn[k] && v.idm[k] && v.id[k]);
        EXPECT_TRUE(GameNGUi_Spr::onui->isAncestorOf(v.id[k].get()));
    }
}

// The levels sit on both sides of the steps in the tables. The bonuses fit 1 point a level up to
// 10, then 20 for each level above 10, then 400 for each above 20: level 29 gives 9 × 400 = 3600.
// 气血 and 真气 show a hundredfold. The prices change one level earlier: 10000 steps below level 10,
// 1000000 from 10 and 100000000 from 20, so level 21 asks for 200000000.
TEST_F(SkillScreenTest, EveryFrameShowsPointsBonusesAndCostsFromTheStore) {
    seed("Vantor_被动技能记录", {10, 11, 20, 21, 29, 30});
    seed("Vantor_技能点记录", 123456);
    GameNGUi v = view();
    EXPECT_EQ(v.wx->text(), "123456");
    const std::vector<std::string> bonus = {"", "气血 +1000", "真气 +2000", "外功 +200",
                                            "内功 +400", "轻功 +3600", "全属性 +4000"};
    const std::vector<std::string> cost = {"",
                                           "升级点：1000000",
                                           "升级点：2000000",
                                           "升级点：100000000",
                                           "升级点：200000000",
                                           "升级点：1000000000",
                                           "升级点：满级"};
    for (size_t k = 1; k <= 6; ++k) {
        EXPECT_EQ(v.idn[k]->text(), bonus[k]);
        EXPECT_EQ(v.idm[k]->text(), cost[k]);
    }
    // The store is read again each frame, whoever wrote it.
    Pelmor_SaveALoad::set("Vantor_技能点记录", 7);
    Pelmor_SaveALoad::set("Vantor_被动技能记录", json::array({0, 0, 0, 0, 0, 0}));
    frames(1);
    EXPECT_EQ(v.wx->text(), "7");
    // The frame also refreshes the copy in memory, not just the text on the screen.
    EXPECT_EQ(L::技能点记录, 7);
    EXPECT_EQ(v.idn[1]->text(), "气血 +0");
    EXPECT_EQ(v.idm[6]->text(), "升级点：10000");
}

// One tap on an upgrade control: the skill, its level and the points before, then the toast, the
// record and the texts expected after it.
struct UpgradeCase {
    int skill, level, points;
    std::string toast;
    int colour, wantLevel, wantPoints;
    std::string wantBonus, wantCost;
};

// There are two refusals for lack of points: one for a balance of 0, another for a balance below
// the price, such as 5 against 10000. At level 30 the tap is refused whatever the balance, and the
// 2000000000 points stay. The row with 100000001 points pays 100000000 and keeps 1.
TEST_F(SkillScreenTest, UpgradeControls) {
    const std::string ok = "该被动技能提升成功", none = "对不起，您的技能点不足。",
                      short_ = "技能点不足，该被动技能提升失败", top = "该被动技能已经满级";
    const UpgradeCase cases[] = {
        {1, 0, 0, none, 4, 0, 0, "气血 +0", "升级点：10000"},
        {2, 0, 5, short_, 4, 0, 5, "真气 +0", "升级点：10000"},  // passes the first check only
        {3, 0, 10000, ok, 1, 1, 0, "外功 +1", "升级点：20000"},
        {4, 10, 1000000, ok, 1, 11, 0, "内功 +20", "升级点：2000000"},
        {5, 20, 100000001, ok, 1, 21, 1, "轻功 +400", "升级点：200000000"},
        {6, 29, 1000000000, ok, 1, 30, 0, "全属性 +4000", "升级点：满级"},
        {1, 30, 2000000000, top, 4, 30, 2000000000, "气血 +400000", "升级点：满级"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "skill " << c.skill << " at " << c.level);
        fresh();
        seed("Vantor_被动技能记录", levels(c.skill, c.level));
        seed("Vantor_技能点记录", c.points);
        GameNGUi v = view();
        tap(v.id[size_t(c.skill)]);
        EXPECT_EQ(toasts(80, c.colour, c.toast), 1);
        // Counts toasts of every kind, so a tap that showed a second message beside the expected
        // one would fail.
        EXPECT_EQ(count([](const Toast&) { return true; }), 1);
        EXPECT_EQ(saved("Vantor_被动技能记录"), levels(c.skill, c.wantLevel));
        EXPECT_EQ(saved("Vantor_技能点记录"), c.wantPoints);
        // A refusal must leave the store untouched, not write the old values back.
        if (c.toast != ok) {
            EXPECT_TRUE(writes().empty());
        }
        frames(1);
        EXPECT_EQ(v.wx->text(), std::to_string(c.wantPoints));
        EXPECT_EQ(v.idn[size_t(c.skill)]->text(), c.wantBonus);
        EXPECT_EQ(v.idm[size_t(c.skill)]->text(), c.wantCost);
        // Closes the screen before the next row replaces the save and the stage.
        GameUiList("GameNGUi", false);
    }
}

// The prices rise with the level: 10000 + 20000 + 30000 uses up the 60000 exactly. The fourth tap
// therefore meets a balance of 0 and gets the message for no points.
TEST_F(SkillScreenTest, RepeatedTouchesClimbOneLevelEach) {
    seed("Vantor_技能点记录", 60000);
    GameNGUi v = view();
    for (int i = 0; i < 4; ++i) tap(v.id[2]);
    EXPECT_EQ(saved("Vantor_被动技能记录"), levels(2, 3));
    EXPECT_EQ(saved("Vantor_技能点记录"), 0);
    EXPECT_EQ(toasts(80, 1, "该被动技能提升成功"), 3);
    EXPECT_EQ(toasts(80, 4, "对不起，您的技能点不足。"), 1);
}

TEST_F(SkillScreenTest, TheCloseControlShowsTheSecretRealmEntryAndDisposesTheScreen) {
    seed("Vantor_技能点记录", 10000);
    tefaUi::spr = std::make_shared<tefaUi>();
    tefaUi::spr->game_mj = plat::Sprite::create();
    // Hidden beforehand, and checked again after the opening, so that its appearance is due to the
    // close control.
    tefaUi::spr->game_mj->visible = false;
    GameNGUi v = view();
    EXPECT_FALSE(tefaUi::spr->game_mj->visible);
    // A weak pointer watches the tree without keeping it alive, so the later check on expired()
    // shows that something else still owns it.
    const std::weak_ptr<plat::Sprite> root = GameNGUi_Spr::spr_GameNGUi;
    tap(v.off);
    EXPECT_TRUE(tefaUi::spr->game_mj->visible);
    EXPECT_EQ(std::count(transcript.begin(), transcript.end(), "close GameNGUi"), 1);
    EXPECT_FALSE(GameUiList::isOpen("GameNGUi"));
    ASSERT_FALSE(root.expired());  // the holder keeps the disposed tree
    EXPECT_TRUE(root.lock()->disposed());
    EXPECT_EQ(root.lock()->parent(), nullptr);
    EXPECT_TRUE(McConstant::GameMaxSUi->children().empty());
    // Nothing of the screen runs on: no more reloads, no touch reaches an upgrade.
    Pelmor_SaveALoad::set("Vantor_技能点记录", 20000);
    frames(2);
    EXPECT_EQ(L::技能点记录, 10000);
    EXPECT_EQ(v.wx->text(), "10000");
    // The 20000 points would pay for a first level at 10000, so an unchanged balance means the
    // touch did not reach the upgrade.
    tap(v.id[1]);
    EXPECT_EQ(saved("Vantor_技能点记录"), 20000);

    // A new opening starts over with a fresh tree.
    GameNGUi again = view();
    // Holds whether the old tree is still alive or already released, as lock() then gives null,
    // which differs from the new root too.
    EXPECT_NE(GameNGUi_Spr::spr_GameNGUi, root.lock());
    EXPECT_EQ(again.wx->text(), "20000");
}

}  // namespace
