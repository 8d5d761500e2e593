// The dialog box's pop-in and the native-layer panel's pop-in and pop-out.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/time/Engine.h"
#include "platform/tween/Tween.h"
#include "shell/Pelmor_Sprite.h"
#include "shell/Pelmor_Tween.h"
#include "ui_fixture.h"

using plat::Engine;

namespace {
// Vis_Null is a static that outlives a case, so SetUp puts it back to true, the closed state, and
// hides box and backdrop to match.
struct PopInTest : UiTest {
    std::shared_ptr<plat::Sprite> tree = plat::Sprite::create();
    std::shared_ptr<plat::Image> box = plat::Image::create(100, 80);
    std::shared_ptr<plat::Image> backdrop = plat::Image::create(615, 1024);

    void SetUp() override {
        UiTest::SetUp();
        tree->addChild(box);
        McConstant::GameMaxSUi->addChild(tree);
        Pelmor_Sprite::Vis_Null = true;
        box->visible = backdrop->visible = false;
    }
};
}  // namespace

// The scale set beforehand is thrown away: growth starts at 0 and is linear, 0.5 after 100 ms and
// 1 after 200 ms. The zero counts at the end show that the resting box costs no further work per
// frame.
TEST_F(PopInTest, PopupGrowsToFullSizeThenRestsAtNineTenths) {
    box->setScale(0.5);
    Pelmor_Tween::tweenPopupOn(tree, box);
    EXPECT_DOUBLE_EQ(box->scaleX, 0);
    ms(100);
    EXPECT_NEAR(box->scaleX, 0.5, 1e-9);
    ms(100);
    EXPECT_DOUBLE_EQ(box->scaleX, 1);
    ms(1000);
    EXPECT_DOUBLE_EQ(box->scaleX, 0.9);
    EXPECT_DOUBLE_EQ(box->scaleY, 0.9);
    EXPECT_EQ(Engine::get().frameHandlerCount(), 0u);
    EXPECT_EQ(Engine::get().tweens().active(), 0u);
}

// The fixture still holds box after the tree is disposed, so the animation has to stop because of
// the disposal, not because its target was freed.
TEST_F(PopInTest, PopupOfAScreenClosedMidwayStopsWithIt) {
    Pelmor_Tween::tweenPopupOn(tree, box);
    ms(50);
    tree->dispose();
    ms(500);
    EXPECT_EQ(Engine::get().frameHandlerCount(), 0u);
    EXPECT_EQ(Engine::get().tweens().active(), 0u);
}

TEST_F(PopInTest, PanelPopsInOverHalfASecondAndIgnoresOffVisMeanwhile) {
    Pelmor_Sprite::OnVis(box, backdrop);
    EXPECT_TRUE(box->visible);
    EXPECT_TRUE(backdrop->visible);
    EXPECT_DOUBLE_EQ(box->scaleX, 0.1);
    // Overshoot to 1.2, back to 1, a small bounce to 1.04, rest at 1.
    struct Span { double from, to, extreme; bool max; };
    const Span spans[] = {{0, 300, 1.2, true}, {300, 400, 1, false}, {400, 500, 1.04, true}};
    // The windows follow one another on the engine's clock, which is what nowMs is compared with.
    for (const auto& s : spans) {
        // 0 and 9 lie outside the scales expected here, so the first frame sampled replaces them.
        double extreme = s.max ? 0 : 9;
        // Frame times add up with rounding errors. Without the 1e-6 a clock at 299.9999999 would
        // run one more frame and count it in the wrong window.
        while (Engine::get().nowMs() + 1e-6 < s.to) {
            Pelmor_Sprite::OffVis(box, backdrop);  // still popping in: nothing
            ASSERT_TRUE(box->visible);
            ASSERT_TRUE(Pelmor_Sprite::Vis_Null);
            frames(1);
            extreme = s.max ? std::max(extreme, box->scaleX) : std::min(extreme, box->scaleX);
        }
        EXPECT_NEAR(extreme, s.extreme, 0.01) << s.to;
    }
    EXPECT_FALSE(Pelmor_Sprite::Vis_Null);  // open from 500 ms
    ms(100);
    EXPECT_DOUBLE_EQ(box->scaleX, 1);

    // Open: a second OnVis does nothing.
    Pelmor_Sprite::OnVis(box, backdrop);
    EXPECT_DOUBLE_EQ(box->scaleX, 1);
}

TEST_F(PopInTest, PanelPopsOutAndHidesAfterThreeTenths) {
    Pelmor_Sprite::OffVis(box, backdrop);  // not open: nothing
    EXPECT_FALSE(box->visible);
    Pelmor_Sprite::OnVis(box, backdrop);
    // 600 ms is past the 500 ms pop-in; an OffVis before that would be ignored.
    ms(600);
    Pelmor_Sprite::OffVis(box, backdrop);
    double peak = 0;
    for (int i = 0; i < 12; ++i) {  // 200 ms
        frames(1);
        peak = std::max(peak, box->scaleX);
    }
    // The panel swells a little before it shrinks.
    EXPECT_NEAR(peak, 1.08, 0.01);
    // 200 + 83 ms is frame 17, just short of the end. The next 17 ms reach 300 ms, where hiding,
    // the flag and scale 0 come together.
    ms(83);
    EXPECT_TRUE(box->visible);
    EXPECT_TRUE(backdrop->visible);
    EXPECT_FALSE(Pelmor_Sprite::Vis_Null);
    ms(17);
    EXPECT_FALSE(box->visible);
    EXPECT_FALSE(backdrop->visible);
    EXPECT_TRUE(Pelmor_Sprite::Vis_Null);
    EXPECT_DOUBLE_EQ(box->scaleX, 0);
}
