/*
 * Converts between window pixels and an object's own space, with a scale chosen by the root of the
 * object's tree.
 */
#include "platform/native/Pointer.h"

#include "platform/time/Engine.h"

namespace plat {
namespace {
// Under the engine's stage a content scale of 2 makes pixel 100 unit 50; under other roots pixels
// and units are equal.
double unitsPerPixel(const DisplayObject& o) {
    const DisplayObject* root = &o;
    while (root->parent()) root = root->parent();
    Engine& e = Engine::get();
    return root == &e.stage() ? 1.0 / e.contentScale() : 1.0;
}
}  // namespace

bool takesInput(const DisplayObject& o) { return !o.disposed() && o.onStage() && o.globallyVisible(); }

void windowToLocal(const DisplayObject& o, double wx, double wy, double& lx, double& ly) {
    const double k = unitsPerPixel(o);
    o.globalToLocal(wx * k, wy * k, lx, ly);
}

// Only two opposite corners are converted, which suits objects that are not rotated.
Rect localToWindow(const DisplayObject& o, const Rect& r) {
    const double k = unitsPerPixel(o);
    double x0, y0, x1, y1;
    o.localToGlobal(r.x, r.y, x0, y0);
    o.localToGlobal(r.x + r.w, r.y + r.h, x1, y1);
    return {x0 / k, y0 / k, (x1 - x0) / k, (y1 - y0) / k};
}

}  // namespace plat
