#pragma once
// Window pixels to an object's own space, for the native controls that take input
// events straight from the engine (wheel, text box clicks).
#include "platform/display/Display.h"

namespace plat {

// True while the object is in a layer's tree, visible and not disposed.
bool takesInput(const DisplayObject& o);
// The accelerated root works in logical units, the native and top roots in window pixels.
void windowToLocal(const DisplayObject& o, double wx, double wy, double& lx, double& ly);
Rect localToWindow(const DisplayObject& o, const Rect& local);

}  // namespace plat
