// The announcement board against a real vantor-server: the server's text on the
// board, and the board's touch lock holding the busy overlay's retry button.
#include <gtest/gtest.h>

#include "platform/native/HtmlTextArea.h"
#include "platform/native/Pointer.h"
#include "platform/time/Engine.h"
#include "server/Notice.h"
#include "shell/FirstBlood.h"
#include "shell/GameJZUi_Spr.h"
#include "shell/ListConstant.h"
#include "shell/McConstant.h"
#include "shell/Servers.h"
#include "shell/tefaUi.h"
#include "support/GameServerFixture.h"

using plat::Engine;

namespace {
struct AnnouncementE2eTest : vantor::testing::GameServerTest {
    void SetUp() override {
        GameServerTest::SetUp();
        vantor::Servers::notice = "http://127.0.0.1:" + std::to_string(server->port());
        McConstant::maxStagea->scaleX = 540.0 / 615;
        McConstant::maxStagea->scaleY = 900.0 / 1024;
        Engine::get().nativeStage().addChild(McConstant::maxStagea);
    }
    // A touch that begins and ends at the middle of `o`, as a finger would.
    void press(const plat::DisplayPtr& o) {
        const plat::Rect r = plat::localToWindow(*o, o->localBounds());
        Engine::get().queueTouch(plat::TouchPhase::Began, r.x + r.w / 2, r.y + r.h / 2);
        Engine::get().queueTouch(plat::TouchPhase::Ended, r.x + r.w / 2, r.y + r.h / 2);
        frames(1);
    }
    std::shared_ptr<gg_Ai> board() const { return tefaUi::spr ? tefaUi::spr->ggSpr : nullptr; }
};
}  // namespace

TEST_F(AnnouncementE2eTest, TheServersAnnouncementShowsOnTheBoardUntilClosed) {
    tefaUi::create();
    frames(1);
    const std::string url = tefaUi::announcementUrl();
    EXPECT_TRUE(saw("get " + url));
    EXPECT_TRUE(saw("answer " + url));
    auto gg = board();
    ASSERT_TRUE(gg);
    EXPECT_EQ(gg->wz->source(), vantor::server::defaultNotice());
    EXPECT_GT(gg->wz->maxScroll(), 0);  // the welcome is longer than the area
    EXPECT_TRUE(gg->wz->scrollBarShown());
    EXPECT_TRUE(tefaUi::spr->game_mj->visible);
    EXPECT_FALSE(McConstant::GameMaxSUi->touchable);

    frames(70);
    press(gg->ggx);
    EXPECT_TRUE(McConstant::GameMaxSUi->touchable);
    frames(35);
    EXPECT_EQ(board(), nullptr);
    EXPECT_FALSE(gg->onStage());
    EXPECT_EQ(count("get " + url), 1);
}

TEST_F(AnnouncementE2eTest, TheRetryButtonTakesNoTouchWhileTheBoardIsUp) {
    ListConstant::Ip地址 = deadUrl();
    auto fb = FirstBlood::create();
    frameUntil([&] { return count("neterror") == 6; });
    ASSERT_TRUE(fb->GameJZUi->an->visible);
    // A late announcement: for half a second only its backdrop is up, the lock alone holds the button.
    tefaUi::create();
    frames(1);
    ASSERT_TRUE(board());
    press(fb->GameJZUi->an);
    EXPECT_EQ(count("neterror"), 6);
    EXPECT_TRUE(fb->GameJZUi->an->visible);

    frames(70);
    press(board()->ggx);
    frames(35);
    press(fb->GameJZUi->an);
    EXPECT_EQ(count("neterror"), 7);
}
