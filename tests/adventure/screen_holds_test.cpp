// The pause flag and the touch locks that several screens share: a screen that lets go
// leaves held what another open screen still needs; the secret-realm entry stays hidden
// while exploration or a duel covers the main screen.
#include <string>

#include "adventure/GameTXUi.h"
#include "adventure/GameYXUi.h"
#include "adventure/mj_zy.h"
#include "hero/GameBBUi.h"
#include "hero/GameZYUi.h"
#include "shell/FirstBlood.h"
#include "shell/GameUiList.h"
#include "shell/ScreenHolds.h"
#include "shell/Servers.h"
#include "shell/tefaUi.h"
#include "support/GameWorld.h"

using namespace vantor::testing;
using L = ListConstant;

namespace {

struct ScreenHoldsTest : NewGameTest {
    std::shared_ptr<plat::Sprite> mainScreen;

    void SetUp() override {
        NewGameTest::SetUp();
        onStage();
        L::BossPK = shippedTable("battle/BossPK.json");
        L::角色姓信息 = shippedTable("rolescript/nameA.json");
        L::角色名信息 = shippedTable("rolescript/nameB.json");
        L::气血记录 = 10000;
        L::姓名记录 = "侠客";
        vantor::Servers::notice = "http://127.0.0.1:9";  // no board unless a test hands one in
        nativeLayer();
        mainScreen = standInMainScreen();
        mj_zy::install();
        tefaUi::create();
    }
    static tefaUi& ui() { return *tefaUi::spr; }
    // The realm opened from its label, as the player does on the main screen.
    std::shared_ptr<mj_zy> openRealm() {
        tefaUi::showEntry(true);
        click(ui().game_mj);
        return std::dynamic_pointer_cast<mj_zy>(ui().game_mj_ai);
    }
    static bool screensLocked() { return !McConstant::GameMaxSUi->touchable; }
};

TEST_F(ScreenHoldsTest, TheBoardAndTheSecretRealmEachKeepTheTouchLockUntilBothHaveGone) {
    for (bool boardFirst : {true, false}) {
        SCOPED_TRACE(boardFirst);
        auto realm = openRealm();
        ASSERT_TRUE(realm);
        ui().onAnnouncement(R"(["公告"])");
        auto board = ui().ggSpr;
        ms(1100);
        // The board lies above the panel: the realm closes by its own close action.
        if (boardFirst) {
            click(board->ggx);
            EXPECT_TRUE(screensLocked()) << "the realm is still open";
            EXPECT_EQ(GameZYUiAs::speedEvent, 1);
            ms(600);
            realm->mj_offMouse();
        } else {
            realm->mj_offMouse();
            EXPECT_TRUE(screensLocked()) << "the board is still up";
            EXPECT_EQ(GameZYUiAs::speedEvent, 0);
            click(board->ggx);
        }
        EXPECT_FALSE(screensLocked());
        EXPECT_EQ(GameZYUiAs::speedEvent, 0);
        ms(600);
    }
}

TEST_F(ScreenHoldsTest, TheStartUpSyncAndTheSecretRealmEachKeepTheIdleCyclePaused) {
    auto sync = std::make_shared<FirstBlood>();
    FirstBlood::syncWaiting = sync;
    GameZYUiAs::speedEvent = 1;
    auto realm = openRealm();
    click(realm->mj.an_x);
    EXPECT_EQ(GameZYUiAs::speedEvent, 1) << "the sync has not answered";
    realm = openRealm();
    FirstBlood::syncWaiting.reset();  // as its answer does
    ScreenHolds::release();
    EXPECT_EQ(GameZYUiAs::speedEvent, 1) << "the realm is still open";
    click(realm->mj.an_x);
    EXPECT_EQ(GameZYUiAs::speedEvent, 0);
}

TEST_F(ScreenHoldsTest, ExplorationOpenedFromTheBagKeepsTheMainScreenLockedUntilItHasGone) {
    GameUiList("GameBBUi");
    ms(600);
    tap(GameUiHolder::child<plat::TextField>(GameBBUi_Spr::spr_GameBBUi, "tx"));
    ms(1000);  // the bag has gone
    EXPECT_TRUE(GameBBUi_Spr::spr_GameBBUi->disposed());
    EXPECT_FALSE(mainScreen->touchable);
    EXPECT_EQ(GameZYUiAs::speedEvent, 1);
    GameUiList("GameTXUi", false);
    EXPECT_EQ(GameZYUiAs::speedEvent, 0);
    EXPECT_FALSE(mainScreen->touchable);
    ms(300);
    EXPECT_TRUE(mainScreen->touchable);
}

TEST_F(ScreenHoldsTest, ClosingExplorationOrADuelUnderTheSecretRealmKeepsTheIdleCyclePaused) {
    for (const char* screen : {"GameTXUi", "GameYXRWUi", "GameYXUi", "GameYXPVPUi"}) {
        SCOPED_TRACE(screen);
        GameUiList{screen};
        ms(900);
        ui().mj_an();  // no label to click: it is hidden over these screens
        auto realm = std::dynamic_pointer_cast<mj_zy>(ui().game_mj_ai);
        ASSERT_TRUE(realm);
        GameUiList(screen, false);
        ms(700);
        EXPECT_EQ(GameZYUiAs::speedEvent, 1);
        EXPECT_TRUE(mainScreen->touchable);
        click(realm->mj.an_x);
        EXPECT_EQ(GameZYUiAs::speedEvent, 0);
        EXPECT_FALSE(screensLocked());
    }
}

TEST_F(ScreenHoldsTest, TheSecretRealmEntryIsHiddenWhileExplorationOrADuelCoversTheMainScreen) {
    // Slide-out until the screen has gone: exploration 300 ms, the duels 600 ms.
    const struct {
        const char* screen;
        double goneMs;
    } cases[] = {{"GameTXUi", 300}, {"GameYXRWUi", 600}, {"GameYXUi", 600}, {"GameYXPVPUi", 600}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        tefaUi::showEntry(true);
        GameUiList(c.screen);
        EXPECT_FALSE(ui().game_mj->visible);
        ms(900);
        tefaUi::showEntry(true);  // as the bag's close does after opening exploration
        EXPECT_FALSE(ui().game_mj->visible);
        click(ui().game_mj);
        EXPECT_EQ(ui().game_mj_ai, nullptr);
        GameUiList(c.screen, false);
        ms(c.goneMs - 50);
        EXPECT_FALSE(ui().game_mj->visible);
        ms(50);
        EXPECT_TRUE(ui().game_mj->visible);
        EXPECT_EQ(GameZYUiAs::speedEvent, 0);
        // Hidden by the main screen's menu meanwhile, it stays hidden.
        GameUiList(c.screen);
        ms(900);
        tefaUi::showEntry(false);
        GameUiList(c.screen, false);
        ms(700);
        EXPECT_FALSE(ui().game_mj->visible);
    }
}

}  // namespace
