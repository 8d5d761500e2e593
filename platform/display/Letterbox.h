#pragma once
// How the game's layout shows in a window of another size: scaled by one factor so
// that all of it fits with its shape kept, centred, with bars on the two sides it
// leaves free. The layout is fixed at launch; a resized window only changes this.
#include <algorithm>
#include <cmath>

#include "platform/display/Display.h"

namespace plat {

struct Letterbox {
    double x = 0, y = 0;  // where the layout's top-left corner lands in the window
    double scale = 1;     // window units per layout pixel

    // The fit of a layout of lw × lh into a window of ww × wh. The offsets are whole
    // window units, so that an unscaled layout stays on the pixel grid; a window of
    // the layout's own size (or an unknown size) gives the identity.
    static Letterbox fit(double lw, double lh, double ww, double wh) {
        Letterbox b;
        if (lw <= 0 || lh <= 0 || ww <= 0 || wh <= 0) return b;
        b.scale = std::min(ww / lw, wh / lh);
        b.x = std::round((ww - lw * b.scale) / 2);
        b.y = std::round((wh - lh * b.scale) / 2);
        return b;
    }

    // A point of the window in layout pixels (outside the layout in the bars).
    double toLayoutX(double wx) const { return (wx - x) / scale; }
    double toLayoutY(double wy) const { return (wy - y) / scale; }
    // A rectangle of the layout in window units.
    Rect toWindow(const Rect& r) const { return Rect{x + r.x * scale, y + r.y * scale, r.w * scale, r.h * scale}; }
    bool identity() const { return x == 0 && y == 0 && scale == 1; }
};

}  // namespace plat
