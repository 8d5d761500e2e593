#pragma once
// Pop-in and pop-out of the native layer's panels (the announcement board).
#include "platform/display/Display.h"

class Pelmor_Sprite {
public:
    // True while no panel shown with OnVis is open.
    static inline bool Vis_Null = true;
    // Shows backdrop and panel and pops the panel in; the panel counts as open 500 ms later.
    static void OnVis(const plat::DisplayPtr& AnNiuObj, const plat::DisplayPtr& bj);
    // Pops the panel out and hides both; closed again 300 ms later.
    static void OffVis(const plat::DisplayPtr& AnNiuObj, const plat::DisplayPtr& bj);
};
