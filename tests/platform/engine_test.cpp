// The game thread's clock, timers, per-frame handlers, touches and tweens,
// including handlers that change what is being dispatched.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/Display.h"
#include "platform/time/Engine.h"
#include "platform/tween/Tween.h"
#include "support/Stage.h"

using namespace plat;

namespace {
// Drives the one shared Engine by hand: a test sets timers, handlers, tweens or queued touches,
// calls frame() to move the clock on by 1000/60 ms, then checks what ran and in which order.
// Callbacks run from inside frame(), so they can capture locals by reference that are filled in
// after registration. Several tests change the dispatched lists from within a handler, to pin down
// who still runs in that frame. A few plain tests check easing, display sizes, name lookup and
// content scale without the fixture.
Engine& E() { return Engine::get(); }

// The engine outlives a single test, so state left by the previous one is dropped before the
// window is launched again. Pollers survive reset(), which is why a test that adds one removes it
// itself.
struct EngineTest : ::testing::Test, vantor::testing::Stage {
    void SetUp() override {
        E().reset();
        launchWindow();
    }
};

// The image is returned without a parent: it is neither drawn nor touched until the test adds it
// to a stage. Its position counts in the units of that parent.
std::shared_ptr<Image> box(double x, double y, double w, double h, const char* name) {
    auto b = Image::create(w, h);
    b->x = x;
    b->y = y;
    b->name = name;
    return b;
}
}  // namespace

// The timers are set out of order on purpose. Frames end at about 16.7, 33.3, 50 and 66.7 ms, so
// the 10 ms timer fires in the first, and the cancelled one would have shown up as 99 in the
// second, between the two others.
TEST_F(EngineTest, TimersFireInDueOrderAndCanBeCancelled) {
    std::vector<int> fired;
    setTimeout(50, [&] { fired.push_back(2); });
    setTimeout(10, [&] { fired.push_back(1); });
    TimerId gone = setTimeout(20, [&] { fired.push_back(99); });
    clearTimeout(gone);
    for (int i = 0; i < 4; ++i) E().frame();
    EXPECT_EQ(fired, (std::vector<int>{1, 2}));
    EXPECT_EQ(E().pendingTimers(), 0u);
}

TEST_F(EngineTest, TimerSetOrCancelledInsideATimer) {
    std::vector<std::string> log;
    TimerId later = 0;
    // Both this timer and the 12 ms one are due when the first frame reaches 16.7 ms, so the
    // cancellation has to take effect in the middle of a dispatch. The callback reads the id by
    // reference, since it is assigned only below.
    setTimeout(10, [&] {
        log.push_back("a");
        clearTimeout(later);                           // due in the same frame: must not run
        setTimeout(0, [&] { log.push_back("c"); });    // waits for the next frame
    });
    later = setTimeout(12, [&] { log.push_back("b"); });
    E().frame();
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
    E().frame();
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c"}));
}

TEST_F(EngineTest, FrameHandlersMayRemoveThemselvesAndAddOthers) {
    auto owner = Sprite::create();
    E().stage().addChild(owner);
    int a = 0, b = 0, added = 0;
    int idA = 0;
    // The id is known only once addEnterFrame returns, so the handler reads it through the
    // reference when it runs. Removing itself must not make the dispatch skip the next handler,
    // which b checks.
    idA = owner->addEnterFrame([&] {
        ++a;
        owner->removeEnterFrame(idA);
        owner->addEnterFrame([&] { ++added; });
    });
    owner->addEnterFrame([&] { ++b; });
    E().frame();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(added, 0);  // new handlers start next frame
    E().frame();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(added, 1);
}

TEST_F(EngineTest, DisposingAnObjectInAHandlerStopsItsOtherHandlers) {
    auto first = Sprite::create(), second = Sprite::create();
    E().stage().addChild(first);
    E().stage().addChild(second);
    int secondRuns = 0;
    // This handler was added first and so runs before the second object's handler in the same
    // frame. It stays registered, so the next frame disposes the same object again, which must do
    // no harm; it is also the one handler counted at the end.
    first->addEnterFrame([&] { second->dispose(); });
    second->addEnterFrame([&] { ++secondRuns; });
    E().frame();
    E().frame();
    EXPECT_EQ(secondRuns, 0);
    EXPECT_EQ(E().frameHandlerCount(), 1u);
}

TEST_F(EngineTest, TouchHitsTopmostVisibleTouchableAndBubbles) {
    auto screen = Sprite::create();
    screen->name = "screen";
    auto under = box(0, 0, 100, 100, "under");
    auto over = box(0, 0, 100, 100, "over");
    auto hidden = box(0, 0, 100, 100, "hidden");
    hidden->visible = false;
    screen->addChild(under);
    screen->addChild(over);
    screen->addChild(hidden);
    E().stage().addChild(screen);
    std::vector<std::string> seen;
    // The container hears a press on its child after the child's own handler, and beganOn tells it
    // which child was hit. "under" lies at the same place but is covered, so it must not be
    // reported.
    screen->addTouchHandler([&](TouchEvent& e) {
        if (e.beganOn(over)) seen.push_back("screen:over");
        if (e.beganOn(under)) seen.push_back("screen:under");
    });
    over->addTouchHandler([&](TouchEvent& e) { if (e.began()) seen.push_back("over"); });
    // Window pixels: content scale 2, so (20, 20) is stage (10, 10).
    E().queueTouch(TouchPhase::Began, 20, 20);
    E().queueTouch(TouchPhase::Ended, 20, 20);
    E().frame();
    EXPECT_EQ(seen, (std::vector<std::string>{"over", "screen:over"}));

    seen.clear();
    screen->touchable = false;  // an untouchable container takes nothing for its children
    E().queueTouch(TouchPhase::Began, 20, 20);
    E().frame();
    EXPECT_TRUE(seen.empty());
}

TEST_F(EngineTest, TouchHandlerMayDisposeItsOwnScreen) {
    auto screen = Sprite::create();
    auto button = box(0, 0, 50, 50, "close");
    screen->addChild(button);
    E().stage().addChild(screen);
    int ancestorCalls = 0;
    E().stage().addTouchHandler([&](TouchEvent&) { ++ancestorCalls; });
    // The disposal happens halfway along the bubbling path. The screen's remaining handler is
    // dropped, yet the stage above it still gets the event once.
    screen->addTouchHandler([&](TouchEvent& e) {
        if (e.beganOn(button)) screen->dispose();
    });
    screen->addTouchHandler([&](TouchEvent&) { ADD_FAILURE() << "handler of a disposed screen ran"; });
    E().queueTouch(TouchPhase::Began, 10, 10);
    E().frame();
    EXPECT_TRUE(screen->disposed());
    EXPECT_TRUE(E().stage().children().empty());
    EXPECT_EQ(ancestorCalls, 1);
}

TEST_F(EngineTest, NativeControlsClickOnPressAndReleaseOnTheSameControl) {
    // The native layer takes window pixels without the content scale, so b covers x from 100 to
    // 150 and the release at 110 lands on it. Since the press was on a, neither of them counts a
    // click.
    auto a = box(0, 0, 50, 50, "a"), b = box(100, 0, 50, 50, "b");
    E().nativeStage().addChild(a);
    E().nativeStage().addChild(b);
    int clicksA = 0, clicksB = 0;
    a->addClickHandler([&] { ++clicksA; });
    b->addClickHandler([&] { ++clicksB; });
    E().queueTouch(TouchPhase::Began, 10, 10);
    E().queueTouch(TouchPhase::Ended, 10, 10);
    E().queueTouch(TouchPhase::Began, 10, 10);
    E().queueTouch(TouchPhase::Ended, 110, 10);  // released elsewhere: no click
    E().frame();
    EXPECT_EQ(clicksA, 1);
    EXPECT_EQ(clicksB, 0);
}

TEST_F(EngineTest, NativeLayerLetsTouchesThroughWhereItHasNoControl) {
    auto deco = box(0, 0, 540, 900, "deco");  // a picture without handlers
    // The picture lies above the touched point in a higher layer. Having no handlers, it must not
    // swallow the press, which goes on to the stage below as (10, 10).
    E().nativeStage().addChild(deco);
    auto target = box(0, 0, 100, 100, "t");
    E().stage().addChild(target);
    int touches = 0;
    target->addTouchHandler([&](TouchEvent& e) { if (e.began()) ++touches; });
    E().queueTouch(TouchPhase::Began, 20, 20);
    E().frame();
    EXPECT_EQ(touches, 1);
}

TEST_F(EngineTest, FrameRunsInputTimersHandlersTweensPollersThenDraw) {
    std::vector<std::string> order;
    auto obj = box(0, 0, 10, 10, "o");
    E().stage().addChild(obj);
    obj->addTouchHandler([&](TouchEvent& e) { if (e.began()) order.push_back("input"); });
    setTimeout(0, [&] { order.push_back("timer"); });
    obj->addEnterFrame([&] { order.push_back("frame"); });
    // At 1 ms the tween is shorter than a frame, so it completes in the one frame this test runs
    // and its callback shows where tweens stand in the order.
    E().tweens().to(obj, 0.001, TweenProps().toAlpha(0.5), Easing::Linear, [&] { order.push_back("tween"); });
    int poller = E().addPoller([&] { order.push_back("poll"); });
    E().drawHook = [&] { order.push_back("draw"); };
    E().queueTouch(TouchPhase::Began, 2, 2);
    E().frame();
    // A poller would outlive this test and keep a reference to the local vector, so it has to go
    // before the function returns.
    E().removePoller(poller);
    EXPECT_EQ(order, (std::vector<std::string>{"input", "timer", "frame", "tween", "poll", "draw"}));
}

TEST_F(EngineTest, TweenEndsExactlyAndCallbackMayStartAnother) {
    auto obj = box(0, 0, 10, 10, "o");
    obj->setScale(0.01);
    E().stage().addChild(obj);
    bool second = false;
    E().tweens().to(obj, 0.2, TweenProps().toScale(1), Easing::Linear, [&] {
        // The follow-up tween needs two frames, as 20 ms is more than 16.7 ms. It must not move
        // the object in the frame that starts it, or the scale would no longer read 1 there.
        E().tweens().to(obj, 0.02, TweenProps().toScale(0.9), Easing::Linear, [&] { second = true; });
    });
    // After 11 frames, 183.3 of 200 ms have passed and the scale is about 0.01 + 0.99 × 11 / 12 =
    // 0.92.
    for (int i = 0; i < 11; ++i) E().frame();
    EXPECT_LT(obj->scaleX, 1.0);
    E().frame();  // 12 frames of 1000/60 ms make 0.2 s
    EXPECT_EQ(obj->scaleX, 1.0);
    EXPECT_FALSE(second);
    E().frame();
    E().frame();
    EXPECT_TRUE(second);
    EXPECT_DOUBLE_EQ(obj->scaleX, 0.9);
}

TEST_F(EngineTest, DisposeKillsTweensAndHandlers) {
    auto obj = box(0, 0, 10, 10, "o");
    E().stage().addChild(obj);
    bool completed = false;
    E().tweens().to(obj, 0.05, TweenProps().toX(100), Easing::EaseInOut, [&] { completed = true; });
    obj->addEnterFrame([] {});
    obj->dispose();
    // Ten frames are 167 ms, well past the tween's 50 ms, so a tween that survived the disposal
    // would have completed.
    for (int i = 0; i < 10; ++i) E().frame();
    EXPECT_FALSE(completed);
    EXPECT_EQ(E().tweens().active(), 0u);
    EXPECT_EQ(E().frameHandlerCount(), 0u);
}

TEST(Easing, EveryEasingStartsAtZeroAndEndsAtOne) {
    for (Easing e : {Easing::Linear, Easing::EaseInOut, Easing::EaseOutBounce, Easing::EaseOut}) {
        EXPECT_DOUBLE_EQ(applyEasing(e, 0), 0);
        // The end is compared with a tolerance because a curve's arithmetic may round, while the
        // start has to be zero.
        EXPECT_NEAR(applyEasing(e, 1), 1, 1e-12);
    }
    EXPECT_EQ(easingByName("easeOutBounce"), Easing::EaseOutBounce);
    EXPECT_EQ(easingByName("easeInOut"), Easing::EaseInOut);
}

TEST(Display, SettingASizeScalesAndBoundsUniteChildren) {
    auto s = Sprite::create();
    s->addChild(box(0, 0, 270, 450, "bg"));
    s->addChild(box(200, 400, 100, 100, "overhang"));
    // The children span 0 to 300 across and 0 to 500 down, because the second one sticks out of
    // the first by 30 and 50. Setting the width to 150 then gives a scale of 150 / 300 = 0.5.
    EXPECT_DOUBLE_EQ(s->width(), 300);
    EXPECT_DOUBLE_EQ(s->height(), 500);
    s->setWidth(150);
    EXPECT_DOUBLE_EQ(s->scaleX, 0.5);
    EXPECT_DOUBLE_EQ(s->width(), 150);
    auto empty = Sprite::create();
    // With a width of zero there is no ratio to compute, so the scale must stay as it was.
    empty->setWidth(100);  // nothing to scale
    EXPECT_DOUBLE_EQ(empty->scaleX, 1);
}

TEST(Display, PathsFindChildrenByInstanceName) {
    auto root = Sprite::create();
    auto group = Sprite::create();
    group->name = "gamelog";
    auto wz = TextField::create(100, 20, "x");
    wz->name = "wz";
    group->addChild(wz);
    root->addChild(group);
    EXPECT_EQ(root->findPath("gamelog/wz"), wz);
    EXPECT_EQ(root->findPath("wz"), wz);  // found below, depth first
    EXPECT_EQ(root->findPath("gamelog/nope"), nullptr);
}

TEST(Engine, ContentScaleIsTwoAboveTheHdWidth) {
    EXPECT_EQ(Engine::contentScaleFor(480, 480), 1);
    // The limit itself still counts as scale 1; one pixel more switches to 2.
    EXPECT_EQ(Engine::contentScaleFor(481, 480), 2);
    EXPECT_EQ(Engine::contentScaleFor(320, 480), 1);
}

TEST_F(EngineTest, ResetDropsTimersHandlersAndTreesButKeepsPollers) {
    int polled = 0, fired = 0, framed = 0;
    const int poller = E().addPoller([&] { ++polled; });
    const TimerId old = setTimeout(10, [&] { ++fired; });
    auto obj = box(0, 0, 10, 10, "o");
    E().stage().addChild(obj);
    obj->addEnterFrame([&] { ++framed; });
    E().reset();
    EXPECT_TRUE(obj->disposed());
    // An id kept from before the reset never matches a timer set after it.
    setTimeout(10, [&] { ++fired; });
    // The old id must be a harmless miss here. If ids started over after a reset, this would
    // cancel the new timer and fired would stay 0; if the old timer had survived, fired would be
    // 2.
    clearTimeout(old);
    E().frame();
    E().removePoller(poller);
    E().frame();
    EXPECT_EQ(polled, 1);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(framed, 0);
    // The clock starts again from zero at the reset, and two frames have run since.
    EXPECT_EQ(E().nowMs(), 2000.0 / 60);
}
