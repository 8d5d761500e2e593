/*
 * Test helpers that drive the shared engine singleton: they open the window, run frames and queue
 * touches. Queued touches are followed by a frame here, so a case sees their effect on return.
 */
#include "support/Stage.h"

#include <gtest/gtest.h>

#include "platform/native/Pointer.h"
#include "platform/time/Engine.h"

namespace vantor::testing {

namespace {
plat::Engine& E() { return plat::Engine::get(); }
}  // namespace

void Stage::launchWindow() {
    E().setFrameRate(60);
    E().setWindowSize(540, 900);
    E().startAccelerated(480);
}

void Stage::frames(int n) {
    for (int i = 0; i < n; ++i) E().frame();
}

void Stage::advance(double ms) { E().frame(ms); }

void Stage::ms(double t) {
    // The small tolerance absorbs rounding in the summed frame times, which could otherwise cost
    // an extra frame.
    const double end = E().nowMs() + t;
    while (E().nowMs() + 1e-6 < end) E().frame();
}

void Stage::frameUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames && !done(); ++i) E().frame();
    ASSERT_TRUE(done());
}

void Stage::tap(double wx, double wy) {
    E().queueTouch(plat::TouchPhase::Began, wx, wy);
    E().queueTouch(plat::TouchPhase::Ended, wx, wy);
    E().frame();
}

void Stage::tap(const plat::DisplayPtr& o, int times) {
    ASSERT_TRUE(o);
    const plat::Rect b = o->localBounds();
    double gx, gy;
    o->localToGlobal(b.x + b.w / 2, b.y + b.h / 2, gx, gy);
    // localToGlobal gives logical stage units, while touches are queued in window pixels: at scale
    // 2, stage point (135, 225) becomes (270, 450).
    const int s = E().contentScale();
    for (int i = 0; i < times; ++i) {
        E().queueTouch(plat::TouchPhase::Began, gx * s, gy * s);
        E().queueTouch(plat::TouchPhase::Ended, gx * s, gy * s);
    }
    E().frame();
}

void Stage::click(const plat::DisplayPtr& o) {
    ASSERT_TRUE(o);
    const plat::Rect r = plat::localToWindow(*o, o->localBounds());
    tap(r.x + r.w / 2, r.y + r.h / 2);
}

}  // namespace vantor::testing
