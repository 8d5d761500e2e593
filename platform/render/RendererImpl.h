#pragma once
// What the renderer's three sources share: the state behind Renderer (Window.cpp
// makes it and pumps its events, Scene.cpp draws the trees into it, Text.cpp
// rasterises and measures text for it). Private to platform/render; it includes SDL.

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/display/Display.h"
#include "platform/display/Letterbox.h"
#include "platform/render/LruCache.h"
#include "platform/render/Renderer.h"

namespace plat {

class Engine;

namespace rendering {

// The bytes of the game's font, read once at start-up. Every size is opened from
// them, so drawing never depends on the system's font folders, and glyphs load from
// memory rather than by reads of a file.
std::shared_ptr<const std::string>& fontBytes();

// One size of the font, open while this lives; it keeps the bytes it reads alive.
struct OpenFont {
    TTF_Font* font = nullptr;
    std::shared_ptr<const std::string> bytes;
    uint64_t lastUsed = 0;

    OpenFont() = default;
    OpenFont(int px, bool bold);
    OpenFont(OpenFont&& o) noexcept : font(std::exchange(o.font, nullptr)), bytes(std::move(o.bytes)), lastUsed(o.lastUsed) {}
    OpenFont& operator=(OpenFont&& o) noexcept {
        std::swap(font, o.font);
        std::swap(bytes, o.bytes);
        lastUsed = o.lastUsed;
        return *this;
    }
    ~OpenFont() {
        if (font) TTF_CloseFont(font);
    }
};

inline Uint8 byteOf(double unit) { return Uint8(std::clamp(unit, 0.0, 1.0) * 255.0 + 0.5); }

inline SDL_Color rgba(uint32_t rgb, double alpha) {
    return SDL_Color{Uint8(rgb >> 16), Uint8(rgb >> 8), Uint8(rgb), byteOf(alpha)};
}

// Where local coordinates land in output pixels: p ↦ o + p × s.
struct Xform {
    double ox = 0, oy = 0, sx = 1, sy = 1, alpha = 1;
};

// A local rectangle in whole output pixels (edges rounded so neighbours meet).
inline SDL_FRect toPixels(const Xform& t, double x, double y, double w, double h) {
    double x0 = std::round(t.ox + x * t.sx), x1 = std::round(t.ox + (x + w) * t.sx);
    double y0 = std::round(t.oy + y * t.sy), y1 = std::round(t.oy + (y + h) * t.sy);
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    return SDL_FRect{float(x0), float(y0), float(x1 - x0), float(y1 - y0)};
}

inline bool overlaps(const SDL_FRect& a, const SDL_Rect& b) {
    return a.x < float(b.x + b.w) && a.x + a.w > float(b.x) && a.y < float(b.y + b.h) && a.y + a.h > float(b.y);
}

struct TextKey {
    std::string text;
    int px = 0;
    uint32_t color = 0;
    bool bold = false;
    int wrap = 0;   // 0: one line
    int align = 0;  // lines of a wrapped text
    bool operator==(const TextKey&) const = default;
};

struct TextKeyHash {
    size_t operator()(const TextKey& k) const {
        size_t h = std::hash<std::string>{}(k.text);
        auto mix = [&h](uint64_t v) { h ^= std::hash<uint64_t>{}(v) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
        mix(uint64_t(k.px) << 32 | k.color);
        mix(uint64_t(k.wrap) << 8 | uint64_t(k.align) << 1 | (k.bold ? 1 : 0));
        return h;
    }
};

struct TextTexture {
    SDL_Texture* tex = nullptr;  // null: nothing to show (rasterising failed)
    int w = 0, h = 0;
    uint64_t lastUsed = 0;
    size_t bytes() const { return size_t(w) * size_t(h) * 4; }
    TextTexture() = default;
    TextTexture(const TextTexture&) = delete;
    TextTexture& operator=(const TextTexture&) = delete;
    ~TextTexture() {
        if (tex) SDL_DestroyTexture(tex);
    }
};

using TextCache = LruCache<TextKey, std::shared_ptr<TextTexture>, TextKeyHash>;

// What one display object drew last time; while its revision and look are the
// same, the texture is reused without even building a cache key. The cache owns
// the texture: once it has forgotten it, the text is looked up (and drawn) again.
struct TextMemo {
    std::weak_ptr<const DisplayObject> owner;
    uint64_t revision = 0;
    int px = 0;
    uint32_t color = 0;
    bool bold = false;
    int wrap = 0, align = 0;
    std::weak_ptr<TextTexture> tex;
    TextCache::Handle entry{};  // valid while `tex` is alive
    uint64_t lastUsed = 0;
};

struct Picture {
    SDL_Texture* tex = nullptr;  // null: the file could not be loaded
    int w = 0, h = 0;
    std::string path;
};

struct TextStyle {
    double size = 12;
    uint32_t color = 0xFFFFFF;
    bool bold = false;
    bool multiline = false;
    Align align = Align::Left;
    VAlign valign = VAlign::Middle;
};

struct BoxStyle {
    const std::string* texture = nullptr;
    uint32_t color = 0xFFFFFF;
    uint32_t borderColor = 0;
    double borderWidth = 0;
    double radius = 0;
};

}  // namespace rendering

struct Renderer::Impl {
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;  // offscreen target
    SDL_Renderer* sdl = nullptr;
    bool videoUp = false;
    bool ttfUp = false;

    uint64_t frame = 0;
    uint64_t textRenders = 0;
    int outW = 0, outH = 0;
    // Where the layout lands in the output this frame, and what of it shows: all of
    // the output when the window has the layout's size, else the part between the bars.
    Letterbox box;
    SDL_Rect shown{};
    double textureScale = 1;  // pixels per local unit of a texture's natural size

    bool clipping = false;
    SDL_Rect clip{};

    LruCache<int, rendering::OpenFont> fonts{kMaxFonts, kMaxFontBytes};
    rendering::TextCache texts{kMaxTexts, kMaxTextBytes};
    std::unordered_map<const DisplayObject*, rendering::TextMemo> memos;
    std::unordered_map<std::string, rendering::Picture> pictures;
    std::unordered_set<std::string> reported;

    struct Partial {
        float x, y, coverage;
    };
    std::vector<SDL_FRect> fillRows, edgeLeft, edgeRight;
    std::vector<Partial> partial;

    // Input state of window mode.
    bool mouseDown = false;
    bool fingerDown = false;
    SDL_FingerID finger = 0;

    ~Impl();
    bool initCommon();
    void render();
    void clearFrame(const Engine& e);
    void drawRoot(const Sprite& root, double scale, double texScale);
    void drawNode(const DisplayObject& o, const rendering::Xform& parent);
    void drawBox(const rendering::Xform& t, double w, double h, const rendering::BoxStyle& s);
    void drawText(const DisplayObject& owner, const rendering::Xform& t, const std::string& text, double w, double h,
                  const rendering::TextStyle& s);
    void fillRoundedRect(const SDL_FRect& r, float radius, float border, SDL_Color fill, SDL_Color edge);
    void fillRects(const std::vector<SDL_FRect>& rects, SDL_Color c);
    bool pushClip(const SDL_FRect& want, std::pair<bool, SDL_Rect>& saved);
    void popClip(const std::pair<bool, SDL_Rect>& saved);
    bool fillsOutput() const { return shown.x == 0 && shown.y == 0 && shown.w == outW && shown.h == outH; }
    SDL_Rect visibleArea() const { return clipping ? clip : shown; }
    TTF_Font* font(int px, bool bold);
    std::shared_ptr<rendering::TextTexture> rasterise(const rendering::TextKey& k);
    const rendering::Picture* picture(const std::string& name);
    void sweep();
    void reportOnce(const std::string& line);
};

}  // namespace plat
