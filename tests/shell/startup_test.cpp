// Launch to hand-over on the virtual clock: the loading screen's texts and bar,
// the content scale and the timings between the steps.
#include <gtest/gtest.h>

#include "platform/assets/Assets.h"
#include "platform/time/Engine.h"
#include "shell/FirstBlood.h"
#include "shell/ListConstant.h"
#include "shell/McConstant.h"
#include "shell/Vantor.h"
#include "shell/tefaUi.h"
#include "support/FreshGame.h"

using plat::Engine;

namespace {
// Each case chooses the window width because the content scale depends on it: 540 ends at scale 2,
// 480 at scale 1.
struct StartupTest : vantor::testing::FreshGame {
    void launch(int width, int height = 900) {
        shippedAssets();
        Engine::get().setWindowSize(width, height);
        vantor_ = Vantor::launch();
    }
    static void runUntil(const std::function<bool()>& done) { frameUntil(done, 2000); }
    // The placeholder keeps a comparison failing with a readable message when there is no loading
    // text yet, where a plain call would go through a null pointer.
    std::string text() { return loading::text() ? loading::text()->text() : "<none>"; }
    std::shared_ptr<Vantor> vantor_;
};
}  // namespace

TEST_F(StartupTest, LoadingScreenThenAcceleratedLayerAfter500ms) {
    launch(540);
    EXPECT_EQ(Engine::get().frameRate(), 50);  // the kit's rate until the loading screen shows
    runUntil([] { return !McConstant::maxStagea->children().empty() && McConstant::maxStagea->onStage(); });
    EXPECT_EQ(text(), "系统逻辑加载  0");
    EXPECT_EQ(Engine::get().frameRate(), 60);
    EXPECT_EQ(Engine::get().backgroundColor, 0x333333u);
    EXPECT_EQ(ListConstant::当前版本号, "v0.1.22");
    EXPECT_GT(ListConstant::ProgressBar, 0);
    EXPECT_EQ(loading::bar()->width(), 0);
    EXPECT_EQ(loading::barEnd()->x, loading::bar()->x);
    EXPECT_FALSE(McConstant::maxStagea->findPath("gslog")->visible);
    // Stretched to the window.
    EXPECT_DOUBLE_EQ(McConstant::maxStagea->width(), 540);
    EXPECT_DOUBLE_EQ(McConstant::maxStagea->height(), 900);

    // The 500 ms are counted from the frame that first shows the loading screen, not from the
    // launch.
    const double shown = Engine::get().nowMs();
    runUntil([] { return Engine::get().acceleratedStarted(); });
    // The condition is looked at between frames, so the measured time can be off by up to one
    // frame, 16.7 ms at 60 frames a second.
    EXPECT_NEAR(Engine::get().nowMs() - shown, 500, 1000.0 / 60);
    EXPECT_EQ(Engine::get().contentScale(), 2);
    // 540 window pixels at content scale 2 leave a stage 270 wide.
    EXPECT_DOUBLE_EQ(Engine::get().stageWidth(), 270);
}

TEST_F(StartupTest, AssetsReachOneHundredThenGameOnAfter1000ms) {
    launch(480);
    runUntil([] { return Game::loaded; });
    EXPECT_EQ(Engine::get().contentScale(), 1);
    EXPECT_EQ(text(), "系统资源加载  100");
    EXPECT_EQ(int(loading::bar()->width()), ListConstant::ProgressBar);
    EXPECT_EQ(loading::barEnd()->x, loading::bar()->x + ListConstant::ProgressBar);
    EXPECT_TRUE(Game::symbols().has("spr_GameJZUi"));
    EXPECT_EQ(McConstant::GameMaxSUi->parent(), Game::root.get());

    const double loadedAt = Engine::get().nowMs();
    runUntil([] { return Game::firstBlood != nullptr; });
    EXPECT_NEAR(Engine::get().nowMs() - loadedAt, 1000, 1000.0 / 60);
    EXPECT_NE(tefaUi::spr, nullptr);  // in the same frame, after FirstBlood
}

TEST_F(StartupTest, ProgressBelowOneShowsTruncatedPercentAndBar) {
    launch(540);
    runUntil([] { return Game::root != nullptr; });
    // A full width of 399 makes truncation visible: 3.99 × 99.9 is 398.6, which truncates to 398
    // but would round to 399.
    ListConstant::ProgressBar = 399;
    Game::root->onProgress(0.999);
    EXPECT_EQ(text(), "系统资源加载  99");
    EXPECT_EQ(loading::bar()->width(), 398);  // 399 / 100 × 99.9, truncated
    // A lower report after a higher one is shown as it comes; the percentage is not held at its
    // maximum.
    Game::root->onProgress(0.5);
    EXPECT_EQ(text(), "系统资源加载  50");
}

TEST_F(StartupTest, TheLastReportBuildsTheLibraryOnce) {
    launch(540);
    // Stops in the frame that sets loaded, about 1000 ms before FirstBlood appears, so the
    // hand-over is still to come when the reports are repeated.
    runUntil([] { return Game::loaded; });
    const size_t children = Game::root->children().size();
    Game::root->onProgress(1.0);  // a repeated report changes nothing
    EXPECT_EQ(Game::root->children().size(), children);
    // Taken after the first repeat, so this count is compared across the second one.
    int timersBefore = int(Engine::get().pendingTimers());
    Game::root->onProgress(1.0);
    EXPECT_EQ(int(Engine::get().pendingTimers()), timersBefore);
}
