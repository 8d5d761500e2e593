// A window resized after launch: the layout keeps its size and shows scaled to fit
// with bars, and a touch lands on what is drawn under it, in each layer.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/display/Display.h"
#include "platform/display/Letterbox.h"
#include "platform/native/TextInput.h"
#include "platform/native/TextMeasure.h"
#include "platform/time/Engine.h"
#include "support/Stage.h"

using namespace plat;

namespace {
Engine& E() { return Engine::get(); }

// Windows of a 540 × 900 layout, with where the layout lands and at what scale.
struct View {
    int w, h;
    double x, y, scale;
};
const View kViews[] = {
    {540, 900, 0, 0, 1},                // the launch size
    {900, 700, 240, 0, 700.0 / 900},    // wider: bars left and right
    {400, 700, 0, 17, 400.0 / 540},     // narrower: bars above and below
    {1366, 741, 461, 0, 741.0 / 900},   // maximised on a 1366 × 768 screen
    {1080, 1800, 0, 0, 2},              // twice the size: no bars
};

struct LetterboxTest : ::testing::Test, vantor::testing::Stage {
    void SetUp() override {
        E().reset();
        E().resetSettings();
        launchWindow();
        textMeasure = nullptr;
        textInputHooks() = {};
    }
    void TearDown() override {
        E().reset();
        E().resetSettings();
    }
};

std::shared_ptr<Image> box(double x, double y, double w, double h) {
    auto b = Image::create(w, h);
    b->x = x;
    b->y = y;
    return b;
}
}  // namespace

TEST_F(LetterboxTest, FitKeepsTheShapeAndCentres) {
    for (const View& v : kViews) {
        const Letterbox b = Letterbox::fit(540, 900, v.w, v.h);
        EXPECT_DOUBLE_EQ(b.scale, v.scale) << v.w << "x" << v.h;
        EXPECT_DOUBLE_EQ(b.x, v.x) << v.w << "x" << v.h;
        EXPECT_DOUBLE_EQ(b.y, v.y) << v.w << "x" << v.h;
        // The whole layout inside the window, touching two opposite edges.
        EXPECT_LE(b.x + 540 * b.scale, v.w + 0.5);
        EXPECT_LE(b.y + 900 * b.scale, v.h + 0.5);
        EXPECT_TRUE(b.x == 0 || b.y == 0);
    }
    EXPECT_TRUE(Letterbox::fit(540, 900, 540, 900).identity());
    EXPECT_TRUE(Letterbox::fit(540, 900, 0, 0).identity());  // a window of no size yet
}

TEST_F(LetterboxTest, TouchesLandOnWhatIsDrawnInEveryLayer) {
    // Stage units are half layout pixels (content scale 2).
    auto screen = box(0, 0, 270, 450);  // a full-stage screen
    auto button = box(200, 400, 40, 30);  // near the bottom right, like the bottom menu
    screen->addChild(button);
    E().stage().addChild(screen);
    auto control = box(20, 820, 60, 40);  // native layer, layout pixels
    E().nativeStage().addChild(control);
    auto input = TextInput::create(200, 40, 20, 0x00FF00);
    input->x = 300;
    input->y = 20;
    E().topStage().addChild(input);

    std::vector<std::string> seen;
    screen->addTouchHandler([&](TouchEvent& e) {
        if (!e.began()) return;
        seen.push_back(e.beganOn(button) ? "button" : "screen");
        seen.back() += " " + std::to_string(std::lround(e.stageX)) + "," + std::to_string(std::lround(e.stageY));
    });
    control->addClickHandler([&] { seen.push_back("control"); });

    for (const View& v : kViews) {
        SCOPED_TRACE(std::to_string(v.w) + "x" + std::to_string(v.h));
        E().setViewSize(v.w, v.h);
        auto at = [&](double lx, double ly) { return std::pair{v.x + lx * v.scale, v.y + ly * v.scale}; };
        seen.clear();
        auto [bx, by] = at(440, 830);  // the button's centre in layout pixels
        tap(bx, by);
        auto [cx, cy] = at(50, 840);
        tap(cx, cy);
        auto [sx, sy] = at(100, 100);
        tap(sx, sy);
        EXPECT_EQ(seen, (std::vector<std::string>{"button 220,415", "control", "screen 50,50"}));

        auto [ix, iy] = at(400, 40);
        tap(ix, iy);
        EXPECT_TRUE(input->focused());
        tap(sx, sy);  // a press elsewhere ends the focus
        EXPECT_FALSE(input->focused());

        // The bars hold nothing: a touch there reaches no screen.
        seen.clear();
        if (v.x > 0) tap(v.x / 2, v.h / 2.0);
        if (v.y > 0) tap(v.w / 2.0, v.h - v.y / 2);
        EXPECT_TRUE(seen.empty());
    }
}
