#pragma once
// The window a launch opens, and the ways a case moves the virtual clock and touches
// what is drawn. Platform only, so that the platform tests share it too.
#include <functional>

#include "platform/display/Display.h"

namespace vantor::testing {

// Mixed into a fixture, so that its cases call these unqualified.
struct Stage {
    // 540 × 900 at 60 frames a second with the accelerated layer started: content scale
    // 2, a logical stage of 270 × 450.
    static void launchWindow();

    static void frames(int n);
    // One frame that lasts `ms`.
    static void advance(double ms);
    // Frames until `t` more milliseconds of the virtual clock have passed.
    static void ms(double t);
    // Frames until `done`, at most `maxFrames`; fails the case when it never comes.
    static void frameUntil(const std::function<bool()>& done, int maxFrames = 3000);

    // A touch that begins and ends at window point (wx, wy), then one frame.
    static void tap(double wx, double wy);
    // A touch that begins and ends at the centre of `o`, through hit testing, then one frame.
    static void tap(const plat::DisplayPtr& o, int times = 1);
    // A click on a native-layer control: a press and a release at its middle, then one frame.
    static void click(const plat::DisplayPtr& o);
};

}  // namespace vantor::testing
