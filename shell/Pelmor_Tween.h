#pragma once
// The pop-in of a screen's dialog box.
#include "platform/display/Display.h"

class Pelmor_Tween {
public:
    // From nothing to full size in 0.2 s, then straight down to 0.9, where the box rests.
    static void tweenPopupOn(const plat::DisplayPtr& tree, const plat::DisplayPtr& box);
};
