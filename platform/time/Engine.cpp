/*
 * Runs the game one frame at a time: queued input, then the clock, due timers, frame handlers,
 * tweens, pollers and the draw hook. Callbacks may add or remove timers, handlers, pollers and
 * interceptors during a pass, so the passes work on copies, a fixed count or an id limit. A touch
 * is bound to a layer and a target when it begins, and its later phases follow that target. Timers
 * live in two maps, by id and by due time, that must change together.
 */
#include "platform/time/Engine.h"

#include <algorithm>

#include "platform/tween/Tween.h"

namespace plat {

Engine& Engine::get() {
    // Never destroyed: display objects held in other statics may still reach it while
    // the program exits.
    static Engine* engine = new Engine;
    return *engine;
}

// The isRoot marks matter to touches: interactiveOwner stops climbing at them, so a handler on a
// root does not make the native layer claim a touch.
Engine::Engine() : tweens_(std::make_unique<TweenEngine>()) {
    stage_ = Sprite::create();
    stage_->isRoot = true;
    stage_->name = "stage";
    nativeStage_ = Sprite::create();
    nativeStage_->isRoot = true;
    nativeStage_->name = "native";
    topStage_ = Sprite::create();
    topStage_->isRoot = true;
    topStage_->name = "top";
}

void Engine::reset() {
    timers_.clear();
    order_.clear();
    handlers_.clear();
    sweepHandlers_ = false;
    input_.clear();
    interceptors_.clear();
    tweens_->clear();
    // Walks a copy of the child list, so a dispose that changes the list cannot upset the loop.
    for (auto& c : std::vector<DisplayPtr>(stage_->children())) c->dispose();
    for (auto& c : std::vector<DisplayPtr>(nativeStage_->children())) c->dispose();
    for (auto& c : std::vector<DisplayPtr>(topStage_->children())) c->dispose();
    for (auto* root : {stage_.get(), nativeStage_.get(), topStage_.get()}) {
        root->removeAllHandlers();
        root->touchable = true;
    }
    captured_.reset();
    nativePressed_.reset();
    capture_ = Capture::None;
    drawHook = nullptr;
    now_ = 0;
    frames_ = 0;
    accelStarted_ = false;
    scale_ = 1;
}

void Engine::resetSettings() {
    frameRate_ = kFrameRate;
    setWindowSize(kWindowW, kWindowH);
    backgroundColor = kBackground;
}

// A negative delay counts as 0. The id also breaks ties, so timers with equal due times run in the
// order they were set.
TimerId Engine::setTimeout(double ms, std::function<void()> fn) {
    TimerId id = nextTimer_++;
    double due = now_ + std::max(0.0, ms);
    timers_[id] = Timer{due, id, std::move(fn)};
    order_[{due, id}] = id;
    return id;
}

void Engine::clearTimeout(TimerId id) {
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    // The key needs the stored due time, the very double used at insertion; one recomputed from
    // the clock would not match.
    order_.erase({it->second.due, it->second.seq});
    timers_.erase(it);
}

void Engine::runTimers() {
    // Timers set during this pass wait for the next frame, even with 0 ms.
    const TimerId lastBefore = nextTimer_ - 1;
    // Frame lengths such as 1000/60 ms are inexact in binary, so the summed clock can end a hair
    // short of a due time; without the tolerance that timer would slip a frame.
    const double eps = 1e-6;
    while (!order_.empty()) {
        auto first = order_.begin();
        if (first->first.first > now_ + eps) break;
        // Steps over new timers instead of stopping: one set with 0 ms in this pass is due exactly
        // at now_ and can sort before an older timer due within eps after it.
        auto cand = first;
        while (cand != order_.end() && cand->first.first <= now_ + eps && cand->second > lastBefore) ++cand;
        if (cand == order_.end() || cand->first.first > now_ + eps) break;
        TimerId id = cand->second;
        order_.erase(cand);
        // Out of both maps before the call, so a callback that clears its own id finds nothing to
        // erase.
        auto node = timers_.extract(id);
        if (node.empty()) continue;
        auto fn = std::move(node.mapped().fn);
        if (fn) fn();
    }
}

int Engine::addFrameHandler(std::function<void()> fn) {
    int id = nextHandler_++;
    handlers_.push_back({id, std::move(fn), true});
    return id;
}

// Only marks the entry, since erasing it here would shift the list under the index
// runFrameHandlers is using.
void Engine::removeFrameHandler(int id) {
    for (auto& h : handlers_)
        if (h.id == id && h.alive) {
            h.alive = false;
            sweepHandlers_ = true;
        }
}

size_t Engine::frameHandlerCount() const {
    return size_t(std::count_if(handlers_.begin(), handlers_.end(), [](const Handler& h) { return h.alive; }));
}

void Engine::runFrameHandlers() {
    // Handlers added during the pass start next frame; removed ones are marked and swept after.
    const size_t n = handlers_.size();
    for (size_t i = 0; i < n; ++i) {
        if (!handlers_[i].alive) continue;
        // The handler may push to handlers_ (reallocating), so call a copy of the function.
        auto fn = handlers_[i].fn;
        fn();
    }
    if (sweepHandlers_) {
        std::erase_if(handlers_, [](const Handler& h) { return !h.alive; });
        sweepHandlers_ = false;
    }
}

int Engine::addPoller(std::function<void()> fn) {
    int id = nextPoller_++;
    pollers_.emplace_back(id, std::move(fn));
    return id;
}

void Engine::removePoller(int id) {
    std::erase_if(pollers_, [&](auto& p) { return p.first == id; });
}

int Engine::addInterceptor(InputInterceptor fn) {
    int id = nextInterceptor_++;
    interceptors_.emplace_back(id, std::move(fn));
    return id;
}

void Engine::removeInterceptor(int id) {
    std::erase_if(interceptors_, [&](auto& p) { return p.first == id; });
}

void Engine::queueTouch(TouchPhase phase, double wx, double wy) {
    InputEvent e;
    e.type = InputEvent::Type::Touch;
    e.phase = phase;
    e.x = wx;
    e.y = wy;
    input_.push_back(e);
}

// The layout size must be stored first, because setViewSize fits that size into the view.
void Engine::setWindowSize(int w, int h) {
    windowW_ = w;
    windowH_ = h;
    setViewSize(w, h);
}

void Engine::setViewSize(int w, int h) { letterbox_ = Letterbox::fit(windowW_, windowH_, w, h); }

void Engine::startAccelerated(int hdWidth) {
    scale_ = contentScaleFor(windowW_, hdWidth);
    accelStarted_ = true;
}

namespace {
// Topmost object under the point that has, or sits inside, something with handlers.
DisplayObject* interactiveOwner(DisplayObject* hit, bool wantClick) {
    for (DisplayObject* o = hit; o && !o->isRoot; o = o->parent()) {
        if (o->hasClickHandlers() || (!wantClick && o->hasTouchHandlers())) return o;
    }
    return nullptr;
}
}  // namespace

void Engine::deliverTouch(TouchPhase phase, double wx, double wy) {
    if (phase == TouchPhase::Began) {
        capture_ = Capture::None;
        captured_.reset();
        nativePressed_.reset();
        // The native layer lies above the accelerated one and takes what hits its controls.
        if (nativeStage_->touchable) {
            DisplayObject* hit = nativeStage_->hitTest(wx, wy, true);
            // A native hit with no handlers on it or its ancestors below the root claims nothing,
            // and the touch can go to the accelerated layer.
            if (DisplayObject* owner = interactiveOwner(hit, false)) {
                capture_ = Capture::Native;
                captured_ = hit->weak_from_this();
                nativePressed_ = owner->weak_from_this();
            }
        }
        if (capture_ == Capture::None && accelStarted_) {
            capture_ = Capture::Accelerated;
            double sx = wx / scale_, sy = wy / scale_;
            DisplayObject* hit = stage_->touchable ? stage_->hitTest(sx, sy, true) : nullptr;
            if (hit) captured_ = hit->weak_from_this();
        }
    }
    DisplayPtr target = captured_.lock();
    // Nothing was hit, or the object has been freed since the press, as it is held only weakly.
    if (!target) {
        if (phase == TouchPhase::Ended) capture_ = Capture::None;
        return;
    }
    const bool native = capture_ == Capture::Native;
    TouchEvent ev;
    ev.phase = phase;
    // Accelerated handlers get logical stage units: at scale 2, a touch at x 300 arrives as 150.
    ev.stageX = native ? wx : wx / scale_;
    ev.stageY = native ? wy : wy / scale_;
    ev.target = target.get();
    // Bubble from the target to the root; keep the chain alive while handlers run.
    std::vector<DisplayPtr> chain;
    for (DisplayObject* o = target.get(); o; o = o->parent()) chain.push_back(o->self());
    for (auto& o : chain) {
        if (o->disposed()) continue;
        o->dispatchTouch(ev);
    }
    if (native && phase == TouchPhase::Ended) {
        // A click: press and release on the same control.
        DisplayPtr pressed = nativePressed_.lock();
        if (pressed && !pressed->disposed() && nativeStage_->touchable) {
            // Tested again at the release point, so sliding off the control cancels the click.
            // This runs after the Ended handlers, which may have disposed the control.
            DisplayObject* hit = nativeStage_->hitTest(wx, wy, true);
            DisplayObject* owner = interactiveOwner(hit, true);
            if (owner == pressed.get()) pressed->dispatchClick();
        }
    }
    if (phase == TouchPhase::Ended) {
        capture_ = Capture::None;
        captured_.reset();
        nativePressed_.reset();
    }
}

void Engine::deliverInput() {
    // Emptying the queue first makes events queued by a handler wait for the next frame.
    auto events = std::move(input_);
    input_.clear();
    for (auto& e : events) {
        if (e.type == InputEvent::Type::Touch || e.type == InputEvent::Type::Wheel) {
            e.x = letterbox_.toLayoutX(e.x);
            e.y = letterbox_.toLayoutY(e.y);
        }
        bool taken = false;
        auto list = interceptors_;
        for (auto& [id, fn] : list) {
            if (fn && fn(e)) { taken = true; break; }
        }
        if (taken) continue;
        if (e.type == InputEvent::Type::Touch) deliverTouch(e.phase, e.x, e.y);
    }
}

// Input runs before the clock moves, so its timers count from the previous frame's time: at 1000
// ms with a 16 ms frame, a 10 ms timer is due at 1010 and runs in this same frame, at 1016.
void Engine::frame(double dtMs) {
    ++frames_;
    deliverInput();
    now_ += dtMs;
    runTimers();
    runFrameHandlers();
    tweens_->advance(dtMs);
    auto polls = pollers_;
    for (auto& [id, fn] : polls) fn();
    if (drawHook) drawHook();
}

}  // namespace plat
