#pragma once
// The one game thread: the clock, one-shot timers, per-frame handlers, the input
// queue, the two layer roots and the frame loop. Everything runs inside frame().

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/Display.h"
#include "platform/display/Letterbox.h"

namespace plat {

class TweenEngine;

using TimerId = uint64_t;

struct InputEvent {
    enum class Type { Touch, Text, Key, Wheel } type = Type::Touch;
    TouchPhase phase = TouchPhase::Began;
    double x = 0, y = 0;          // queued: window units; delivered: layout pixels
    std::string text;             // Text: committed UTF-8 text; Key: key name ("Backspace", "Left", ...)
    double wheel = 0;             // Wheel: lines, positive scrolls up
    bool composing = false;       // Text: an IME composition, not yet committed
};

// A component that sees input before the layers (the text-input box).
// Returns true when it consumed the event.
using InputInterceptor = std::function<bool(const InputEvent&)>;

class Engine {
public:
    static Engine& get();

    // --- clock and timers (milliseconds of the game clock) ---
    double nowMs() const { return now_; }
    TimerId setTimeout(double ms, std::function<void()> fn);
    void clearTimeout(TimerId id);
    size_t pendingTimers() const { return timers_.size(); }

    // --- per-frame handlers (prefer DisplayObject::addEnterFrame) ---
    int addFrameHandler(std::function<void()> fn);
    void removeFrameHandler(int id);
    size_t frameHandlerCount() const;

    // --- pollers run once a frame after the tweens (network) ---
    int addPoller(std::function<void()> fn);
    void removePoller(int id);

    // --- frame loop ---
    void setFrameRate(double fps) { frameRate_ = fps; }
    double frameRate() const { return frameRate_; }
    double frameMs() const { return 1000.0 / frameRate_; }
    // One frame: input, due timers, per-frame handlers, tweens, pollers, draw.
    void frame(double dtMs);
    void frame() { frame(frameMs()); }
    uint64_t frameCount() const { return frames_; }
    std::function<void()> drawHook;   // set by a renderer; called last in a frame

    // --- input ---
    // Points are in window units; the frame maps them through the letterbox into the
    // layout's pixels before anything sees them.
    void queueInput(const InputEvent& e) { input_.push_back(e); }
    void queueTouch(TouchPhase phase, double wx, double wy);
    int addInterceptor(InputInterceptor fn);
    void removeInterceptor(int id);

    // --- window, layers and content scale ---
    // The size the game lays out at, in pixels: the window's size at launch. Also sets
    // the view to the same size.
    void setWindowSize(int w, int h);
    int windowWidth() const { return windowW_; }
    int windowHeight() const { return windowH_; }
    // The window's size now, in the units of its input events. The layout keeps its
    // size and shows scaled to fit (letterbox()); input is mapped back through it.
    void setViewSize(int w, int h);
    const Letterbox& letterbox() const { return letterbox_; }
    // Starts the accelerated layer: content scale 2 above hdWidth pixels, else 1.
    void startAccelerated(int hdWidth);
    bool acceleratedStarted() const { return accelStarted_; }
    static int contentScaleFor(int windowWidth, int hdWidth) { return windowWidth > hdWidth ? 2 : 1; }
    int contentScale() const { return scale_; }
    double stageWidth() const { return double(windowW_) / scale_; }
    double stageHeight() const { return double(windowH_) / scale_; }
    Sprite& stage() { return *stage_; }              // accelerated root, logical stage units
    Sprite& nativeStage() { return *nativeStage_; }  // native root, window pixels
    // Above both layers, in window pixels: the text-input box.
    Sprite& topStage() { return *topStage_; }
    std::shared_ptr<Sprite> stagePtr() { return stage_; }
    std::shared_ptr<Sprite> topStagePtr() { return topStage_; }
    std::shared_ptr<Sprite> nativeStagePtr() { return nativeStage_; }
    uint32_t backgroundColor = kBackground;

    TweenEngine& tweens() { return *tweens_; }

    // Drops every timer, handler, tween, input and display object (tests, shutdown).
    // Pollers stay: they belong to services that live as long as the program (the
    // HTTP client registers its one poller once). Ids keep counting, so an id kept
    // from before never matches a new timer or handler.
    void reset();
    // Back to a fresh engine's window settings: frame rate, window size, background.
    void resetSettings();

    // Delivers one touch, in layout pixels, to the layers as the frame would.
    void deliverTouch(TouchPhase phase, double wx, double wy);

private:
    static constexpr double kFrameRate = 60;
    static constexpr int kWindowW = 540, kWindowH = 900;
    static constexpr uint32_t kBackground = 0x000000;

    Engine();
    void runTimers();
    void runFrameHandlers();
    void deliverInput();

    double now_ = 0;
    double frameRate_ = kFrameRate;
    uint64_t frames_ = 0;

    struct Timer { double due; uint64_t seq; std::function<void()> fn; };
    std::map<std::pair<double, uint64_t>, TimerId> order_;
    std::map<TimerId, Timer> timers_;
    uint64_t nextTimer_ = 1;

    struct Handler { int id; std::function<void()> fn; bool alive; };
    std::vector<Handler> handlers_;
    int nextHandler_ = 1;
    bool sweepHandlers_ = false;

    std::vector<std::pair<int, std::function<void()>>> pollers_;
    int nextPoller_ = 1;

    std::vector<InputEvent> input_;
    std::vector<std::pair<int, InputInterceptor>> interceptors_;
    int nextInterceptor_ = 1;

    // The touch in progress: which layer took it and what it hit.
    enum class Capture { None, Native, Accelerated, Interceptor } capture_ = Capture::None;
    std::weak_ptr<DisplayObject> captured_;
    std::weak_ptr<DisplayObject> nativePressed_;

    int windowW_ = kWindowW, windowH_ = kWindowH;
    Letterbox letterbox_;
    int scale_ = 1;
    bool accelStarted_ = false;
    std::shared_ptr<Sprite> stage_;
    std::shared_ptr<Sprite> nativeStage_;
    std::shared_ptr<Sprite> topStage_;
    std::unique_ptr<TweenEngine> tweens_;
};

// Short forms used all over the game.
inline TimerId setTimeout(double ms, std::function<void()> fn) { return Engine::get().setTimeout(ms, std::move(fn)); }
inline void clearTimeout(TimerId id) { Engine::get().clearTimeout(id); }

}  // namespace plat
