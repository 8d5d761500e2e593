#pragma once
// Tweens of scale, position and alpha over time, advanced once a frame.

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/display/Display.h"

namespace plat {

enum class Easing { Linear, EaseInOut, EaseOutBounce, EaseOut };
// The native layer's tweens use this when no easing is named.
constexpr Easing kDefaultEasing = Easing::EaseOut;
Easing easingByName(std::string_view name);  // "linear", "easeInOut", "easeOutBounce", "easeOut"
double applyEasing(Easing e, double t);

struct TweenProps {
    std::optional<double> x, y, scaleX, scaleY, alpha;
    TweenProps& toX(double v) { x = v; return *this; }
    TweenProps& toY(double v) { y = v; return *this; }
    TweenProps& toScale(double v) { scaleX = scaleY = v; return *this; }
    TweenProps& toScaleX(double v) { scaleX = v; return *this; }
    TweenProps& toScaleY(double v) { scaleY = v; return *this; }
    TweenProps& toAlpha(double v) { alpha = v; return *this; }
};

using TweenId = int;

class TweenEngine {
public:
    // Tweens `target` from its current values to `to` in `seconds`. The start values
    // are taken when the tween starts (at once unless delaySeconds > 0).
    TweenId to(const DisplayPtr& target, double seconds, TweenProps to, Easing easing = Easing::Linear,
               std::function<void()> onComplete = {}, double delaySeconds = 0);
    void kill(TweenId id);
    void killTweensOf(const DisplayObject* target);
    size_t active() const;
    // Advances every tween; completions run their callbacks during the pass.
    void advance(double dtMs);
    void clear() { tweens_.clear(); }

private:
    struct Tween {
        TweenId id;
        std::weak_ptr<DisplayObject> target;
        const DisplayObject* raw;
        double duration, delay, elapsed = 0;
        bool started = false, alive = true;
        Easing easing;
        TweenProps to, from;
        std::function<void()> onComplete;
    };
    std::vector<Tween> tweens_;
    TweenId next_ = 1;
};

}  // namespace plat
