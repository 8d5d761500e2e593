// The renderer's life and its window: creating the output (a window or an offscreen
// surface), presenting and saving pictures, the event pump, the IME rectangle, and
// the folders SDL knows.

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "platform/display/Display.h"
#include "platform/display/Letterbox.h"
#include "platform/native/TextInput.h"
#include "platform/render/RendererImpl.h"
#include "platform/time/Engine.h"

namespace plat {

// Builds a Renderer over one of two targets, an SDL window or an in-memory surface, with the SDL
// handles held in Impl. Both factories fill an Impl step by step and finish with initCommon; a
// failure returns null, and this destructor releases whatever had been made so far. Drawing and
// saving branch on whether the window pointer is null. Input runs one way, from SDL's queue
// through pumpEvents into the Engine, while text input requests come back through the hooks set in
// connectTextInput.
Renderer::Impl::~Impl() {
    // The order matters: textures go before the renderer that owns them, the renderer before the
    // window or surface it draws to, and fonts before TTF_Quit.
    memos.clear();
    texts.clear();
    for (auto& [name, p] : pictures)
        if (p.tex) SDL_DestroyTexture(p.tex);
    pictures.clear();
    fonts.clear();
    if (sdl) SDL_DestroyRenderer(sdl);
    if (window) SDL_DestroyWindow(window);
    if (surface) SDL_FreeSurface(surface);
    if (ttfUp) TTF_Quit();
    if (videoUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Needs sdl already set, so both factories call it last. ttfUp is raised only after TTF_Init
// succeeds, which keeps TTF_Quit paired with it in the destructor.
bool Renderer::Impl::initCommon() {
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "render: TTF_Init failed: %s\n", TTF_GetError());
        return false;
    }
    ttfUp = true;
    IMG_Init(IMG_INIT_PNG);
    // SDL's default draw mode overwrites the target; blending makes the alpha of filled shapes
    // count.
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
    return true;
}

// insert().second is true only the first time a line is seen, so a problem met again on each frame
// prints once.
void Renderer::Impl::reportOnce(const std::string& line) {
    if (reported.insert(line).second) std::fprintf(stderr, "render: %s\n", line.c_str());
}

// Offscreen the window is null, which SDL accepts as a box without a parent.
void Renderer::showError(const std::string& title, const std::string& message) {
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), impl_->window) != 0)
        std::fprintf(stderr, "render: cannot show a message box: %s\n", SDL_GetError());
}

void Renderer::connectTextInput() {
    // The box is placed in layout pixels; the IME wants the window's units.
    plat::textInputHooks().start = [](const Rect& layout) {
        // The letterbox is asked on each call, so the box follows the current window size. The
        // casts below drop fractions: 10.9 becomes 10.
        const Rect r = Engine::get().letterbox().toWindow(layout);
        startTextInput(int(r.x), int(r.y), int(r.w), int(r.h));
    };
    plat::textInputHooks().stop = [] { stopTextInput(); };
}

Renderer::Renderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Renderer::~Renderer() = default;

std::unique_ptr<Renderer> Renderer::createWindow(const std::string& title, int w, int h) {
    auto impl = std::make_unique<Impl>();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "render: cannot start video: %s\n", SDL_GetError());
        return nullptr;
    }
    impl->videoUp = true;
    // SDL reads this hint when a texture is created, so it has to be set before any texture
    // exists.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    impl->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                    SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (!impl->window) {
        std::fprintf(stderr, "render: cannot create a window: %s\n", SDL_GetError());
        return nullptr;
    }
    // No vsync: the game paces its own frames (offscreen drivers ignore it anyway).
    impl->sdl = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_ACCELERATED);
    if (!impl->sdl) impl->sdl = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
    if (!impl->sdl) {
        std::fprintf(stderr, "render: cannot create a renderer: %s\n", SDL_GetError());
        return nullptr;
    }
    if (!impl->initCommon()) return nullptr;
    return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

// Does not start the video subsystem and leaves videoUp alone, so the destructor has none to stop
// on its account.
std::unique_ptr<Renderer> Renderer::createOffscreen(int w, int h) {
    auto impl = std::make_unique<Impl>();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // A zero or negative size becomes 1, since a renderer needs at least one pixel to draw on.
    impl->surface = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, w), std::max(1, h), 32, SDL_PIXELFORMAT_RGB888);
    if (!impl->surface) {
        std::fprintf(stderr, "render: cannot create a %dx%d surface: %s\n", w, h, SDL_GetError());
        return nullptr;
    }
    // This renderer draws straight into the surface's pixels, which is why savePng can write the
    // surface out without reading anything back.
    impl->sdl = SDL_CreateSoftwareRenderer(impl->surface);
    if (!impl->sdl) {
        std::fprintf(stderr, "render: cannot create a software renderer: %s\n", SDL_GetError());
        return nullptr;
    }
    if (!impl->initCommon()) return nullptr;
    return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

// SDL batches draw commands. Presenting runs them for a window; offscreen there is nothing to
// present, so the flush is what puts them into the surface.
void Renderer::draw() {
    impl_->render();
    if (impl_->window) SDL_RenderPresent(impl_->sdl);
    else SDL_RenderFlush(impl_->sdl);
}

// Offscreen this saves what the last draw left in the surface; with a window it renders a new
// frame, saves it and then shows it.
bool Renderer::savePng(const std::string& path) {
    if (!impl_->window) {
        SDL_RenderFlush(impl_->sdl);
        return IMG_SavePNG(impl_->surface, path.c_str()) == 0;
    }
    // A presented back buffer is undefined: draw again and read before showing.
    impl_->render();
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, impl_->outW, impl_->outH, 32, SDL_PIXELFORMAT_RGB888);
    if (!shot) return false;
    bool ok = SDL_RenderReadPixels(impl_->sdl, nullptr, SDL_PIXELFORMAT_RGB888, shot->pixels, shot->pitch) == 0 &&
              IMG_SavePNG(shot, path.c_str()) == 0;
    SDL_FreeSurface(shot);
    SDL_RenderPresent(impl_->sdl);
    return ok;
}

namespace {
// Null means the key is not passed on; pumpEvents then queues nothing for it. Both Enter keys
// share one name.
const char* keyName(SDL_Keycode k) {
    switch (k) {
    case SDLK_BACKSPACE: return "Backspace";
    case SDLK_LEFT: return "Left";
    case SDLK_RIGHT: return "Right";
    case SDLK_HOME: return "Home";
    case SDLK_END: return "End";
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return "Return";
    case SDLK_DELETE: return "Delete";
    default: return nullptr;
    }
}
}  // namespace

// Returns false once a quit event was seen, but still drains the rest of the queue first.
// Offscreen it leaves the queue alone and returns true.
bool Renderer::pumpEvents() {
    if (!impl_->window) return true;
    Impl& s = *impl_;
    Engine& e = Engine::get();
    bool keepRunning = true;
    // Input arrives in the window's units; the engine maps it into the layout.
    int ww = 0, wh = 0;
    SDL_GetWindowSize(s.window, &ww, &wh);
    e.setViewSize(ww, wh);
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
        case SDL_QUIT:
            keepRunning = false;
            break;
        // Mouse events synthesised from touches are skipped: the finger events carry them.
        case SDL_MOUSEBUTTONDOWN:
            if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
            s.mouseDown = true;
            e.queueTouch(TouchPhase::Began, ev.button.x, ev.button.y);
            break;
        case SDL_MOUSEMOTION:
            // Motion counts only while a press is held, so Moved cannot come before Began.
            if (ev.motion.which == SDL_TOUCH_MOUSEID || !s.mouseDown) break;
            e.queueTouch(TouchPhase::Moved, ev.motion.x, ev.motion.y);
            break;
        case SDL_MOUSEBUTTONUP:
            if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT || !s.mouseDown) break;
            s.mouseDown = false;
            e.queueTouch(TouchPhase::Ended, ev.button.x, ev.button.y);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // One touch at a time: the first finger down owns it until it lifts.
            if (ev.type == SDL_FINGERDOWN) {
                if (s.fingerDown) break;
                s.fingerDown = true;
                s.finger = ev.tfinger.fingerId;
            } else if (!s.fingerDown || ev.tfinger.fingerId != s.finger) {
                break;
            }
            const TouchPhase phase = ev.type == SDL_FINGERDOWN   ? TouchPhase::Began
                                     : ev.type == SDL_FINGERUP ? TouchPhase::Ended
                                                               : TouchPhase::Moved;
            // Another finger still resting on the glass does not take over: its motion is ignored
            // until a new finger goes down.
            if (phase == TouchPhase::Ended) s.fingerDown = false;
            // Finger positions are fractions of the window: 0.25 across an 800-unit width is 200.
            // ww and wh follow size changes met earlier in this loop.
            e.queueTouch(phase, double(ev.tfinger.x) * ww, double(ev.tfinger.y) * wh);
            break;
        }
        case SDL_MOUSEWHEEL: {
            InputEvent in;
            in.type = InputEvent::Type::Wheel;
            in.wheel = ev.wheel.preciseY;
            // A flipped wheel reports opposite signs; negating makes the same turn give the same
            // value under either setting.
            if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) in.wheel = -in.wheel;
            int mx = 0, my = 0;
            SDL_GetMouseState(&mx, &my);
            in.x = mx;
            in.y = my;
            e.queueInput(in);
            break;
        }
        case SDL_TEXTINPUT:
        case SDL_TEXTEDITING: {
            InputEvent in;
            in.type = InputEvent::Type::Text;
            // Editing events carry the IME's unfinished text, input events the committed text.
            in.composing = ev.type == SDL_TEXTEDITING;
            in.text = in.composing ? ev.edit.text : ev.text.text;
            e.queueInput(in);
            break;
        }
        case SDL_KEYDOWN:
            // Repeats are not filtered, so holding Backspace queues one Key event per repeat.
            if (const char* name = keyName(ev.key.keysym.sym)) {
                InputEvent in;
                in.type = InputEvent::Type::Key;
                in.text = name;
                e.queueInput(in);
            }
            break;
        case SDL_WINDOWEVENT:
            if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                ww = ev.window.data1;
                wh = ev.window.data2;
                e.setViewSize(ww, wh);
            }
            break;
        default:
            break;
        }
    }
    return keepRunning;
}

bool Renderer::isWindow() const { return impl_->window != nullptr; }

int Renderer::width() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(impl_->sdl, &w, &h);
    return w;
}

int Renderer::height() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(impl_->sdl, &w, &h);
    return h;
}

namespace {
// Takes ownership of a string SDL allocated: copies it, then frees it with SDL_free. Null gives an
// empty string.
std::string takeSdlString(char* s) {
    if (!s) return {};
    std::string out = s;
    SDL_free(s);
    return out;
}
}  // namespace

// SDL creates the folder if needed and ends the path with a separator. A lone "/" is kept; a
// failure gives "".
std::string Renderer::prefPath() {
    std::string dir = takeSdlString(SDL_GetPrefPath("Vantor", "vantor"));
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();  // callers join with their own '/'
    return dir;
}

// Stops all SDL subsystems whatever their counts, so renderers must be destroyed before this call.
void Renderer::shutdown() { SDL_Quit(); }

std::string Renderer::basePath() { return takeSdlString(SDL_GetBasePath()); }

// Finds the largest 9:16 size within maxH and the first display's usable area. With maxH 1000 on
// 1920x1080 it gives 562x1000; on an area 400 wide, the width limits it to 400x711. If the area is
// unknown, w and h stay untouched.
bool Renderer::fitPortrait(int maxH, int& w, int& h) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    SDL_Rect area{};
    const bool known = SDL_GetDisplayUsableBounds(0, &area) == 0 && area.w > 0 && area.h > 0;
    // Subsystem starts are counted, so this undoes only the start above and leaves an open
    // window's video running.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (!known) return false;
    // Leave room for the title bar of a decorated window.
    h = std::min(maxH, area.h - 48);
    w = h * 9 / 16;
    if (w > area.w) {
        w = area.w;
        h = w * 16 / 9;
    }
    // A usable height of 48 or less leaves h at zero or below, which is reported as no fit.
    return w > 0 && h > 0;
}

void Renderer::startTextInput(int x, int y, int w, int h) {
    SDL_Rect r{x, y, w, h};
    // The rectangle is set first so that the IME already knows where to appear when input starts.
    SDL_SetTextInputRect(&r);
    SDL_StartTextInput();
}

void Renderer::stopTextInput() { SDL_StopTextInput(); }

}  // namespace plat
