/*
 * Moves display objects' position, scale and alpha towards set values as frames pass. to() only
 * queues a tween; advance() waits out its delay, records the start values, writes the eased values
 * into the object and finally calls the completion callback. Killed and finished tweens are only
 * marked dead, and are erased at the end of advance(), so that indexes stay valid while callbacks
 * run.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>

namespace plat {

Easing easingByName(std::string_view n) {
    if (n == "easeInOut") return Easing::EaseInOut;
    if (n == "easeOutBounce") return Easing::EaseOutBounce;
    if (n == "easeOut") return Easing::EaseOut;
    // An unknown name gives Linear, not an error.
    return Easing::Linear;
}

double applyEasing(Easing e, double t) {
    switch (e) {
        case Easing::Linear: return t;
        case Easing::EaseOut: return 1 - (1 - t) * (1 - t);
        case Easing::EaseInOut: return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
        case Easing::EaseOutBounce: {
            // Four parabolas that meet at their ends, each later one with a smaller dip below 1.
            // For t = 0.5 the second applies: t becomes about -0.045 and the result is 0.765625.
            const double n1 = 7.5625, d1 = 2.75;
            if (t < 1 / d1) return n1 * t * t;
            if (t < 2 / d1) { t -= 1.5 / d1; return n1 * t * t + 0.75; }
            if (t < 2.5 / d1) { t -= 2.25 / d1; return n1 * t * t + 0.9375; }
            t -= 2.625 / d1;
            return n1 * t * t + 0.984375;
        }
    }
    return t;
}

TweenId TweenEngine::to(const DisplayPtr& target, double seconds, TweenProps to, Easing easing,
                        std::function<void()> onComplete, double delaySeconds) {
    Tween t;
    t.id = next_++;
    t.target = target;
    // Kept only to compare in killTweensOf and never dereferenced, since the object may be gone.
    t.raw = target.get();
    t.duration = std::max(0.0, seconds) * 1000.0;
    t.delay = std::max(0.0, delaySeconds) * 1000.0;
    t.easing = easing;
    t.to = to;
    t.onComplete = std::move(onComplete);
    tweens_.push_back(std::move(t));
    return tweens_.back().id;
}

void TweenEngine::kill(TweenId id) {
    // A killed tween leaves the object at its current values and does not call onComplete.
    for (auto& t : tweens_)
        if (t.id == id) t.alive = false;
}

void TweenEngine::killTweensOf(const DisplayObject* target) {
    for (auto& t : tweens_)
        if (t.raw == target) t.alive = false;
}

size_t TweenEngine::active() const {
    return size_t(std::count_if(tweens_.begin(), tweens_.end(), [](const Tween& t) { return t.alive; }));
}

namespace {
void capture(const DisplayObject& o, const TweenProps& to, TweenProps& from) {
    // Fills exactly the fields set in `to`, which is why advance() may dereference `from` wherever
    // `to` has a value.
    if (to.x) from.x = o.x;
    if (to.y) from.y = o.y;
    if (to.scaleX) from.scaleX = o.scaleX;
    if (to.scaleY) from.scaleY = o.scaleY;
    if (to.alpha) from.alpha = o.alpha;
}
double lerp(double a, double b, double k) { return a + (b - a) * k; }
}  // namespace

void TweenEngine::advance(double dtMs) {
    const size_t n = tweens_.size();  // tweens started by callbacks begin next frame
    for (size_t i = 0; i < n; ++i) {
        if (!tweens_[i].alive) continue;
        auto target = tweens_[i].target.lock();
        if (!target || target->disposed()) { tweens_[i].alive = false; continue; }
        Tween& t = tweens_[i];
        double dt = dtMs;
        if (t.delay > 0) {
            double used = std::min(t.delay, dt);
            t.delay -= used;
            // The rest of the frame goes to the movement: a 10 ms delay in a 16 ms frame leaves 6
            // ms.
            dt -= used;
            if (t.delay > 1e-9) continue;
        }
        if (!t.started) {
            capture(*target, t.to, t.from);
            t.started = true;
        }
        t.elapsed += dt;
        // A zero duration always ends here, which avoids dividing by it. The last step writes the
        // target value itself, so no rounding error remains.
        bool done = t.elapsed >= t.duration - 1e-6;
        double k = done ? 1.0 : applyEasing(t.easing, t.elapsed / t.duration);
        // Tweens run in the order they were added, so when two drive the same property the later
        // one wins.
        if (t.to.x) target->x = done ? *t.to.x : lerp(*t.from.x, *t.to.x, k);
        if (t.to.y) target->y = done ? *t.to.y : lerp(*t.from.y, *t.to.y, k);
        if (t.to.scaleX) target->scaleX = done ? *t.to.scaleX : lerp(*t.from.scaleX, *t.to.scaleX, k);
        if (t.to.scaleY) target->scaleY = done ? *t.to.scaleY : lerp(*t.from.scaleY, *t.to.scaleY, k);
        if (t.to.alpha) target->alpha = done ? *t.to.alpha : lerp(*t.from.alpha, *t.to.alpha, k);
        if (done) {
            t.alive = false;
            // The callback may grow tweens_ and invalidate t, so the function is moved out first
            // and t is not used after the call.
            auto cb = std::move(t.onComplete);
            if (cb) cb();  // may start tweens, which lands them past n
        }
    }
    std::erase_if(tweens_, [](const Tween& t) { return !t.alive; });
}

}  // namespace plat
