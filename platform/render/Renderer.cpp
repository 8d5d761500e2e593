#include "platform/render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <climits>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/assets/Assets.h"
#include "platform/assets/Textures.h"
#include "platform/display/Display.h"
#include "platform/display/Letterbox.h"
#include "platform/native/TextInput.h"
#include "platform/native/TextMeasure.h"
#include "platform/native/Utf8.h"
#include "platform/render/LruCache.h"
#include "platform/time/Engine.h"

namespace plat {
namespace {

// The bytes of the game's font, read once at start-up. Every size is opened from
// them, so drawing never depends on the system's font folders, and glyphs load from
// memory rather than by reads of a file.
std::shared_ptr<const std::string>& fontBytes() {
    static std::shared_ptr<const std::string> bytes;
    return bytes;
}

// One size of the font, open while this lives; it keeps the bytes it reads alive.
struct OpenFont {
    TTF_Font* font = nullptr;
    std::shared_ptr<const std::string> bytes;
    uint64_t lastUsed = 0;

    OpenFont() = default;
    OpenFont(int px, bool bold) : bytes(fontBytes()) {
        if (!bytes) return;
        SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), int(bytes->size()));
        font = rw ? TTF_OpenFontIndexRW(rw, 1, px, 0) : nullptr;
        // The face has no bold cut; SDL_ttf emboldens the outlines.
        if (font && bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    }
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

// What an open size may hold: the face, and SDL_ttf's cache of up to 256 glyph
// pictures of about px × px bytes each (an upper estimate, so the bound holds).
size_t fontCost(int px) { return (size_t(128) << 10) + size_t(256) * size_t(px) * size_t(px); }

int fontKey(int px, bool bold) { return px * 2 + (bold ? 1 : 0); }

// SDL_ttf's wrapping drops the blanks that open a line; no-break spaces survive, so
// an indented paragraph keeps its indent.
std::string keepIndents(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 8);
    bool lineStart = true;
    for (char c : text) {
        if (lineStart && c == ' ') {
            out += "\xC2\xA0";
            continue;
        }
        lineStart = c == '\n';
        out += c;
    }
    return out;
}

// Length in bytes of the UTF-8 sequence that starts with `lead`.
size_t utf8Length(unsigned char lead) {
    return lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
}

// Three-byte sequences from U+2E80 on: CJK, kana, full-width forms, their punctuation.
bool isWide(std::string_view cp) { return cp.size() >= 3 && static_cast<unsigned char>(cp[0]) >= 0xE2; }

bool opensLine(std::string_view cp) {
    static constexpr std::string_view kClosing[] = {"，", "。", "！", "？", "、", "；", "：", "）", "」", "』", "】", "》", "…", "”", "’"};
    for (auto c : kClosing)
        if (cp == c) return false;
    return true;
}

// Breaks text into lines no wider than `width` pixels in this font: at blanks, and
// before or after wide characters (never before closing punctuation). SDL_ttf's own
// wrapping leaves an empty line when a line fills just before a line break, so it is
// only told about these line ends.
std::string breakLines(TTF_Font* f, const std::string& text, int width) {
    std::string out;
    size_t start = 0;
    for (;;) {
        size_t end = text.find('\n', start);
        const std::string_view para(text.data() + start, (end == std::string::npos ? text.size() : end) - start);
        std::string line;
        size_t lastBreak = std::string::npos;  // bytes of `line` before a possible break
        bool afterBreakable = false;             // the previous character was wide or a blank
        for (size_t i = 0; i < para.size();) {
            const std::string_view cp = para.substr(i, utf8Length(static_cast<unsigned char>(para[i])));
            i += cp.size();
            if ((isWide(cp) || afterBreakable) && opensLine(cp)) lastBreak = line.size();
            std::string candidate = line;
            candidate.append(cp);
            int w = 0;
            if (!line.empty() && TTF_SizeUTF8(f, candidate.c_str(), &w, nullptr) == 0 && w > width) {
                const size_t cut = lastBreak != std::string::npos && lastBreak > 0 ? lastBreak : line.size();
                out.append(line, 0, cut);
                out += '\n';
                line.erase(0, cut);
                while (!line.empty() && line[0] == ' ') line.erase(0, 1);
                lastBreak = std::string::npos;
                candidate = line;
                candidate.append(cp);
            }
            line = std::move(candidate);
            afterBreakable = cp == " " || isWide(cp);
        }
        out += line;
        if (end == std::string::npos) break;
        out += '\n';
        start = end + 1;
    }
    return out;
}

// Texts, fonts and their textures not drawn for this many frames are dropped.
constexpr uint64_t kForgetTextAfter = 120;
constexpr uint64_t kForgetFontAfter = 600;
constexpr uint64_t kSweepEvery = 60;
// Text is rasterised at the smaller of its two scales and drawn 1:1 so that it
// stays crisp; only a clearly non-uniform scale (a squash effect) stretches it.
constexpr double kStretchTolerance = 1.25;
constexpr int kMaxFontPx = 512;
constexpr float kPlainFillArea = 8000;  // pixels

Uint8 byteOf(double unit) { return Uint8(std::clamp(unit, 0.0, 1.0) * 255.0 + 0.5); }

SDL_Color rgba(uint32_t rgb, double alpha) {
    return SDL_Color{Uint8(rgb >> 16), Uint8(rgb >> 8), Uint8(rgb), byteOf(alpha)};
}

// Where local coordinates land in output pixels: p ↦ o + p × s.
struct Xform {
    double ox = 0, oy = 0, sx = 1, sy = 1, alpha = 1;
};

// A local rectangle in whole output pixels (edges rounded so neighbours meet).
SDL_FRect toPixels(const Xform& t, double x, double y, double w, double h) {
    double x0 = std::round(t.ox + x * t.sx), x1 = std::round(t.ox + (x + w) * t.sx);
    double y0 = std::round(t.oy + y * t.sy), y1 = std::round(t.oy + (y + h) * t.sy);
    if (x1 < x0) std::swap(x0, x1);
    if (y1 < y0) std::swap(y0, y1);
    return SDL_FRect{float(x0), float(y0), float(x1 - x0), float(y1 - y0)};
}

bool overlaps(const SDL_FRect& a, const SDL_Rect& b) {
    return a.x < float(b.x + b.w) && a.x + a.w > float(b.x) && a.y < float(b.y + b.h) && a.y + a.h > float(b.y);
}

// Horizontal extent of a rounded rectangle at height y; false above or below it.
bool spanAt(const SDL_FRect& r, float radius, float y, float& left, float& right) {
    if (r.w <= 0 || r.h <= 0 || y < r.y || y > r.y + r.h) return false;
    float dy = 0;
    if (y < r.y + radius) dy = r.y + radius - y;
    else if (y > r.y + r.h - radius) dy = y - (r.y + r.h - radius);
    const float dx = radius - std::sqrt(std::max(0.0f, radius * radius - dy * dy));
    left = r.x + dx;
    right = r.x + r.w - dx;
    return right > left;
}

// Appends one pixel row [x0, x1) at y, growing the last rectangle when it is the same span.
void addSpan(std::vector<SDL_FRect>& rows, float x0, float x1, float y) {
    if (x1 <= x0) return;
    if (!rows.empty()) {
        SDL_FRect& last = rows.back();
        if (last.x == x0 && last.w == x1 - x0 && last.y + last.h == y) {
            last.h += 1;
            return;
        }
    }
    rows.push_back({x0, y, x1 - x0, 1});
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

}  // namespace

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

    LruCache<int, OpenFont> fonts{kMaxFonts, kMaxFontBytes};
    TextCache texts{kMaxTexts, kMaxTextBytes};
    std::unordered_map<const DisplayObject*, TextMemo> memos;
    std::unordered_map<std::string, Picture> pictures;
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
    void drawNode(const DisplayObject& o, const Xform& parent);
    void drawBox(const Xform& t, double w, double h, const BoxStyle& s);
    void drawText(const DisplayObject& owner, const Xform& t, const std::string& text, double w, double h,
                  const TextStyle& s);
    void fillRoundedRect(const SDL_FRect& r, float radius, float border, SDL_Color fill, SDL_Color edge);
    void fillRects(const std::vector<SDL_FRect>& rects, SDL_Color c);
    bool pushClip(const SDL_FRect& want, std::pair<bool, SDL_Rect>& saved);
    void popClip(const std::pair<bool, SDL_Rect>& saved);
    bool fillsOutput() const { return shown.x == 0 && shown.y == 0 && shown.w == outW && shown.h == outH; }
    SDL_Rect visibleArea() const { return clipping ? clip : shown; }
    TTF_Font* font(int px, bool bold);
    std::shared_ptr<TextTexture> rasterise(const TextKey& k);
    const Picture* picture(const std::string& name);
    void sweep();
    void reportOnce(const std::string& line);
};

Renderer::Impl::~Impl() {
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

bool Renderer::Impl::initCommon() {
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "render: TTF_Init failed: %s\n", TTF_GetError());
        return false;
    }
    ttfUp = true;
    IMG_Init(IMG_INIT_PNG);
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
    return true;
}

void Renderer::Impl::reportOnce(const std::string& line) {
    if (reported.insert(line).second) std::fprintf(stderr, "render: %s\n", line.c_str());
}

TTF_Font* Renderer::Impl::font(int px, bool bold) {
    OpenFont* f = fonts.find(fontKey(px, bold));
    if (!f) {
        if (!fontBytes()) {
            reportOnce("no font loaded: text is not drawn");
            return nullptr;
        }
        OpenFont fresh(px, bold);
        if (!fresh.font) {
            reportOnce(std::string("cannot open the font at ") + std::to_string(px) + " px: " + TTF_GetError());
            return nullptr;
        }
        f = &fonts.valueAt(fonts.put(fontKey(px, bold), std::move(fresh), fontCost(px)));
    }
    f->lastUsed = frame;
    return f->font;
}

std::shared_ptr<TextTexture> Renderer::Impl::rasterise(const TextKey& k) {
    auto out = std::make_shared<TextTexture>();
    TTF_Font* f = font(k.px, k.bold);
    if (!f) return out;
    ++textRenders;
    const SDL_Color c = rgba(k.color, 1);
    SDL_Surface* s = nullptr;
    if (k.wrap > 0) {
        TTF_SetFontWrappedAlign(f, k.align);
        // A wrap length of 0: break only where breakLines put line ends.
        s = TTF_RenderUTF8_Blended_Wrapped(f, breakLines(f, k.text, k.wrap).c_str(), c, 0);
    } else {
        s = TTF_RenderUTF8_Blended(f, k.text.c_str(), c);
    }
    if (!s) {
        reportOnce(std::string("cannot render text: ") + TTF_GetError());
        return out;
    }
    out->tex = SDL_CreateTextureFromSurface(sdl, s);
    out->w = s->w;
    out->h = s->h;
    SDL_FreeSurface(s);
    if (out->tex) SDL_SetTextureBlendMode(out->tex, SDL_BLENDMODE_BLEND);
    return out;
}

const Picture* Renderer::Impl::picture(const std::string& name) {
    auto it = pictures.find(name);
    if (it != pictures.end() && it->second.tex) return &it->second;
    auto& files = textureFiles();
    auto file = files.find(name);
    if (file == files.end()) {
        reportOnce("no texture named " + name);
        return nullptr;
    }
    // A failed load is retried only when the name points to another file.
    if (it != pictures.end() && it->second.path == file->second) return nullptr;
    Picture& p = pictures[name];
    p.path = file->second;
    SDL_Surface* s = IMG_Load(p.path.c_str());
    if (!s) {
        reportOnce("cannot load texture " + name + " from " + p.path + ": " + IMG_GetError());
        return nullptr;
    }
    p.tex = SDL_CreateTextureFromSurface(sdl, s);
    p.w = s->w;
    p.h = s->h;
    SDL_FreeSurface(s);
    if (!p.tex) return nullptr;
    SDL_SetTextureBlendMode(p.tex, SDL_BLENDMODE_BLEND);
    return &p;
}

bool Renderer::Impl::pushClip(const SDL_FRect& want, std::pair<bool, SDL_Rect>& saved) {
    saved = {clipping, clip};
    SDL_Rect r{int(want.x), int(want.y), int(want.w), int(want.h)};
    const SDL_Rect area = visibleArea();
    SDL_Rect both;
    if (!SDL_IntersectRect(&r, &area, &both)) return false;
    clipping = true;
    clip = both;
    SDL_RenderSetClipRect(sdl, &clip);
    return true;
}

void Renderer::Impl::popClip(const std::pair<bool, SDL_Rect>& saved) {
    clipping = saved.first;
    clip = saved.second;
    SDL_RenderSetClipRect(sdl, clipping ? &clip : fillsOutput() ? nullptr : &shown);
}

// The layout keeps its launch size; in a window of another size it is scaled to fit
// whole and centred, the bars beside it stay black and nothing is drawn into them.
void Renderer::Impl::clearFrame(const Engine& e) {
    box = Letterbox::fit(e.windowWidth(), e.windowHeight(), outW, outH);
    const Rect r = box.toWindow(Rect{0, 0, double(e.windowWidth()), double(e.windowHeight())});
    const SDL_Rect area{int(std::lround(r.x)), int(std::lround(r.y)), int(std::lround(r.w)), int(std::lround(r.h))};
    const SDL_Rect output{0, 0, outW, outH};
    if (!SDL_IntersectRect(&area, &output, &shown)) shown = SDL_Rect{0, 0, 0, 0};
    clipping = false;
    SDL_RenderSetClipRect(sdl, nullptr);
    const SDL_Color bg = rgba(e.backgroundColor, 1);
    if (fillsOutput()) {
        SDL_SetRenderDrawColor(sdl, bg.r, bg.g, bg.b, 255);
        SDL_RenderClear(sdl);
        return;
    }
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    SDL_RenderClear(sdl);
    SDL_SetRenderDrawColor(sdl, bg.r, bg.g, bg.b, 255);
    SDL_RenderFillRect(sdl, &shown);
    SDL_RenderSetClipRect(sdl, &shown);
}

void Renderer::Impl::render() {
    Engine& e = Engine::get();
    ++frame;
    if (SDL_GetRendererOutputSize(sdl, &outW, &outH) != 0) {
        outW = e.windowWidth();
        outH = e.windowHeight();
    }
    clearFrame(e);
    const double scale = e.contentScale();
    drawRoot(e.stage(), scale, scale);
    drawRoot(e.nativeStage(), 1, 1);
    drawRoot(e.topStage(), 1, 1);
    if (frame % kSweepEvery == 0) sweep();
}

void Renderer::Impl::drawRoot(const Sprite& root, double scale, double texScale) {
    // A root's own position and scale are not applied, as in hit testing.
    if (!root.visible || root.alpha <= 0) return;
    textureScale = texScale;
    const Xform t{box.x, box.y, scale * box.scale, scale * box.scale, root.alpha};
    for (auto& c : root.children()) drawNode(*c, t);
}

void Renderer::Impl::drawNode(const DisplayObject& o, const Xform& p) {
    if (!o.visible || o.alpha <= 0) return;
    Xform t;
    t.alpha = p.alpha * o.alpha;
    if (t.alpha < 0.5 / 255) return;
    t.sx = p.sx * o.scaleX;
    t.sy = p.sy * o.scaleY;
    t.ox = p.ox + (o.x - o.pivotX * o.scaleX) * p.sx;
    t.oy = p.oy + (o.y - o.pivotY * o.scaleY) * p.sy;

    switch (o.kind()) {
    case Kind::Image: {
        auto& img = static_cast<const Image&>(o);
        drawBox(t, img.w, img.h, {&img.texture, img.color, img.borderColor, img.borderWidth, img.radius});
        break;
    }
    case Kind::Text: {
        auto& tf = static_cast<const TextField&>(o);
        drawText(o, t, tf.text(), tf.w, tf.h,
                 {tf.fontSize(), tf.color(), tf.bold, tf.multiline, tf.align, tf.valign});
        break;
    }
    case Kind::Button: {
        auto& b = static_cast<const Button&>(o);
        drawBox(t, b.w, b.h, {&b.texture, b.color, b.borderColor, b.borderWidth, b.radius});
        drawText(o, t, b.text(), b.w, b.h, {b.fontSize, b.textColor, false, false, Align::Center, VAlign::Middle});
        break;
    }
    case Kind::Sprite:
        break;
    }
    if (o.children().empty()) return;

    std::pair<bool, SDL_Rect> saved;
    bool clipped = false;
    if (o.kind() == Kind::Sprite) {
        auto& s = static_cast<const Sprite&>(o);
        if (s.clip) {
            if (!pushClip(toPixels(t, s.clipRect.x, s.clipRect.y, s.clipRect.w, s.clipRect.h), saved)) return;
            clipped = true;
        }
    }
    for (auto& c : o.children()) drawNode(*c, t);
    if (clipped) popClip(saved);
}

void Renderer::Impl::drawBox(const Xform& t, double w, double h, const BoxStyle& s) {
    const Picture* pic = nullptr;
    if (s.texture && !s.texture->empty()) {
        pic = picture(*s.texture);
        if (!pic) return;
        // Without a size of its own a picture shows at its natural size.
        if (w <= 0 && h <= 0) {
            w = pic->w / textureScale;
            h = pic->h / textureScale;
        }
    }
    const SDL_FRect r = toPixels(t, 0, 0, w, h);
    if (r.w <= 0 || r.h <= 0 || !overlaps(r, visibleArea())) return;
    const double m = std::min(std::abs(t.sx), std::abs(t.sy));
    float border = 0;
    if (s.borderWidth > 0) border = std::min(float(std::max(1.0, std::round(s.borderWidth * m))), std::min(r.w, r.h) / 2);
    const float radius = std::min(float(s.radius * m), std::min(r.w, r.h) / 2);
    const SDL_Color fill = rgba(s.color, t.alpha), edge = rgba(s.borderColor, t.alpha);

    if (pic) {
        SDL_SetTextureColorMod(pic->tex, fill.r, fill.g, fill.b);
        SDL_SetTextureAlphaMod(pic->tex, fill.a);
        const int flip = (t.sx < 0 ? SDL_FLIP_HORIZONTAL : 0) | (t.sy < 0 ? SDL_FLIP_VERTICAL : 0);
        SDL_RenderCopyExF(sdl, pic->tex, nullptr, &r, 0, nullptr, SDL_RendererFlip(flip));
        if (border > 0) fillRoundedRect(r, radius, border, SDL_Color{0, 0, 0, 0}, edge);
        return;
    }
    fillRoundedRect(r, radius, border, fill, edge);
}

// A rectangle with rounded corners and a border lying inside it, drawn as
// horizontal spans (rows with equal spans merge). Fill and border never overlap,
// so a translucent box does not show its border through. Partly covered pixels
// at the curved ends of a row get a share of the alpha.
void Renderer::Impl::fillRoundedRect(const SDL_FRect& r, float radius, float border, SDL_Color fill, SDL_Color edge) {
    fillRows.clear();
    edgeLeft.clear();
    edgeRight.clear();
    partial.clear();
    const float innerRadius = std::max(0.0f, radius - border);
    const SDL_FRect in{r.x + border, r.y + border, r.w - 2 * border, r.h - 2 * border};
    // Only rows that can show: a long scrolled list may be mostly off screen.
    const SDL_Rect area = visibleArea();
    const int firstRow = std::max(0, area.y - int(r.y)), endRow = std::min(int(r.h), area.y + area.h - int(r.y));
    for (int j = firstRow; j < endRow; ++j) {
        const float y = r.y + float(j), yc = y + 0.5f;
        float ol = 0, orr = 0;
        if (!spanAt(r, radius, yc, ol, orr)) continue;
        const float a = std::ceil(ol), b = std::floor(orr);
        if (a - ol > 0.02f) partial.push_back({a - 1, y, a - ol});
        if (orr - b > 0.02f) partial.push_back({b, y, orr - b});
        float il = 0, ir = 0;
        if (border <= 0) {
            addSpan(fillRows, a, b, y);
        } else if (spanAt(in, innerRadius, yc, il, ir)) {
            const float c = std::clamp(std::round(il), a, b), d = std::clamp(std::round(ir), c, b);
            addSpan(edgeLeft, a, c, y);
            addSpan(fillRows, c, d, y);
            addSpan(edgeRight, d, b, y);
        } else {
            addSpan(edgeLeft, a, b, y);
        }
    }
    fillRects(fillRows, fill);
    fillRects(edgeLeft, edge);
    fillRects(edgeRight, edge);
    const SDL_Color rim = border > 0 ? edge : fill;
    for (auto& p : partial) {
        const SDL_FRect px{p.x, p.y, 1, 1};
        SDL_SetRenderDrawColor(sdl, rim.r, rim.g, rim.b, Uint8(rim.a * p.coverage + 0.5f));
        SDL_RenderFillRectF(sdl, &px);
    }
}

void Renderer::Impl::fillRects(const std::vector<SDL_FRect>& rects, SDL_Color c) {
    if (rects.empty() || !c.a) return;
    // Large opaque fills skip per-pixel blending (several times faster in software);
    // small ones keep it, since the software fill has a high cost per call.
    float area = 0;
    for (auto& r : rects) area += r.w * r.h;
    const bool plain = c.a == 255 && area > kPlainFillArea;
    if (plain) SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sdl, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectsF(sdl, rects.data(), int(rects.size()));
    if (plain) SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
}

void Renderer::Impl::drawText(const DisplayObject& owner, const Xform& t, const std::string& text, double w, double h,
                              const TextStyle& s) {
    if (text.empty()) return;
    const double ax = std::abs(t.sx), ay = std::abs(t.sy);
    const double m = std::min(ax, ay);
    if (m <= 0) return;
    const long pxLong = std::lround(s.size * m);
    if (pxLong < 2) return;
    const int px = int(std::min<long>(pxLong, kMaxFontPx));
    const double fx = ax / m > kStretchTolerance ? ax / m : 1, fy = ay / m > kStretchTolerance ? ay / m : 1;
    const double boxX = std::min(t.ox, t.ox + w * t.sx), boxY = std::min(t.oy, t.oy + h * t.sy);
    const double boxW = w * ax, boxH = h * ay;
    const int wrap = s.multiline ? std::max(1, int(boxW / fx)) : 0;
    const int align = !s.multiline          ? 0
                      : s.align == Align::Center ? TTF_WRAPPED_ALIGN_CENTER
                      : s.align == Align::Right  ? TTF_WRAPPED_ALIGN_RIGHT
                                                 : TTF_WRAPPED_ALIGN_LEFT;

    // Text far outside what can show is not even rasterised: a long scrolled text
    // area holds many lines below and above its box. Only the vertical extent is
    // known before rasterising (a single line may run past its box sideways).
    const SDL_Rect area = visibleArea();
    const double reach = px * 2.0;
    if (boxY + boxH + reach < area.y || boxY - reach > area.y + area.h) return;

    TextMemo& memo = memos[&owner];
    std::shared_ptr<TextTexture> held = memo.tex.lock();
    if (!held || memo.owner.expired() || memo.revision != owner.revision() || memo.px != px ||
        memo.color != s.color || memo.bold != s.bold || memo.wrap != wrap || memo.align != align) {
        TextKey key{text, px, s.color, s.bold, wrap, align};
        // One line only: line breaks become spaces, as a single-line field shows them.
        if (!s.multiline) std::replace_if(key.text.begin(), key.text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
        else key.text = keepIndents(key.text);
        TextCache::Handle entry{};
        auto* cached = texts.find(key, &entry);
        held = cached ? *cached : nullptr;
        if (!held) {
            held = rasterise(key);
            const size_t cost = held->bytes() + key.text.size() + sizeof(TextKey) + sizeof(TextTexture);
            entry = texts.put(key, held, cost);
        }
        memo = TextMemo{owner.weak_from_this(), owner.revision(), px, s.color, s.bold, wrap, align, held, entry, 0};
    } else {
        texts.touch(memo.entry);
    }
    memo.lastUsed = frame;
    TextTexture& tex = *held;
    tex.lastUsed = frame;
    if (!tex.tex) return;

    const double dw = tex.w * fx, dh = tex.h * fy;
    double x = s.align == Align::Left ? boxX : s.align == Align::Right ? boxX + boxW - dw : boxX + (boxW - dw) / 2;
    double y = s.valign == VAlign::Top ? boxY : s.valign == VAlign::Bottom ? boxY + boxH - dh : boxY + (boxH - dh) / 2;
    if (fx == 1 && fy == 1) {  // whole pixels keep glyphs sharp
        x = std::round(x);
        y = std::round(y);
    }
    const SDL_FRect dst{float(x), float(y), float(dw), float(dh)};
    if (!overlaps(dst, visibleArea())) return;
    // A single-line label may run past its box; a text area is cut at its edges.
    std::pair<bool, SDL_Rect> saved;
    const bool clipped = s.multiline;
    if (clipped && !pushClip(toPixels(t, 0, 0, w, h), saved)) return;
    SDL_SetTextureAlphaMod(tex.tex, byteOf(t.alpha));
    SDL_RenderCopyF(sdl, tex.tex, nullptr, &dst);
    if (clipped) popClip(saved);
}

void Renderer::Impl::sweep() {
    std::erase_if(memos, [&](const auto& kv) {
        return kv.second.lastUsed + kForgetTextAfter < frame || kv.second.owner.expired();
    });
    texts.eraseIf([&](const std::shared_ptr<TextTexture>& t) { return t->lastUsed + kForgetTextAfter < frame; });
    fonts.eraseIf([&](const OpenFont& f) { return f.lastUsed + kForgetFontAfter < frame; });
}

// ---- Renderer ----

namespace {

// Glyph advances of one size, for measuring only. A width is the sum of its glyphs'
// advances, read from the font's metrics table without loading the glyphs: far
// quicker than asking SDL_ttf about every string (a long announcement measures each
// word and line, and may hold thousands of distinct characters), and within a few
// pixels of the drawn width, for which layouts leave slack.
struct MeasureSize {
    FT_Face face = nullptr;
    std::shared_ptr<const std::string> bytes;  // what the face reads
    double boldExtra = 0;                      // what emboldening adds to a text's width
    std::unordered_map<char32_t, FT_Fixed> advance;

    MeasureSize() = default;
    MeasureSize(MeasureSize&& o) noexcept
        : face(std::exchange(o.face, nullptr)), bytes(std::move(o.bytes)), boldExtra(o.boldExtra),
          advance(std::move(o.advance)) {}
    MeasureSize& operator=(MeasureSize&& o) noexcept {
        std::swap(face, o.face);
        std::swap(bytes, o.bytes);
        boldExtra = o.boldExtra;
        advance.swap(o.advance);
        return *this;
    }
    ~MeasureSize() {
        if (face) FT_Done_Face(face);
    }
};

constexpr size_t kMeasureSizes = 16;
constexpr size_t kMaxAdvances = 32768;  // per size (about 1.3 MB); past it the size starts afresh

struct Measuring {
    bool ttf = false;
    FT_Library library = nullptr;
    LruCache<int, MeasureSize> sizes{kMeasureSizes, SIZE_MAX};
    ~Measuring() {
        sizes.clear();  // the faces go before their library
        if (library) FT_Done_FreeType(library);
        if (ttf) TTF_Quit();
    }
};

Measuring& measuring() {
    static Measuring m;
    return m;
}

MeasureSize* measureSize(int px) {
    Measuring& m = measuring();
    if (MeasureSize* found = m.sizes.find(px)) return found;
    MeasureSize fresh;
    fresh.bytes = fontBytes();
    if (!fresh.bytes || !m.library) return nullptr;
    if (FT_New_Memory_Face(m.library, reinterpret_cast<const FT_Byte*>(fresh.bytes->data()), FT_Long(fresh.bytes->size()),
                           0, &fresh.face) != 0)
        return nullptr;
    // The size SDL_ttf gives a font opened at px points (72 dpi).
    if (FT_Set_Char_Size(fresh.face, 0, FT_F26Dot6(px) * 64, 72, 72) != 0) return nullptr;
    OpenFont plain(px, false), bold(px, true);
    int w = 0, wb = 0;
    if (plain.font && bold.font && TTF_SizeUTF8(plain.font, "\u4E00", &w, nullptr) == 0 &&
        TTF_SizeUTF8(bold.font, "\u4E00", &wb, nullptr) == 0)
        fresh.boldExtra = std::max(0, wb - w);
    return &m.sizes.valueAt(m.sizes.put(px, std::move(fresh), 1));
}

double measureWithFont(std::string_view utf8, double size, bool bold) {
    const int px = std::clamp(int(std::lround(size)), 1, kMaxFontPx);
    MeasureSize* ms = measureSize(px);
    if (!ms) return estimateTextWidth(utf8, size, bold);
    if (ms->advance.size() > kMaxAdvances) ms->advance.clear();
    FT_Fixed w = 0;  // 16.16 pixels
    for (char32_t cp : utf8::decode(utf8)) {
        auto [it, fresh] = ms->advance.try_emplace(cp, 0);
        if (fresh) FT_Get_Advance(ms->face, FT_Get_Char_Index(ms->face, FT_ULong(cp)), FT_LOAD_NO_HINTING, &it->second);
        w += it->second;
    }
    double width = double(w) / 65536.0;
    if (bold && width > 0) width += ms->boldExtra;
    // Measured at whole pixels; scale back to the size asked for.
    return width * size / px;
}

}  // namespace

void Renderer::useFontMetrics() {
    Measuring& m = measuring();
    if (!m.ttf) {
        if (TTF_Init() != 0) return;
        m.ttf = true;
    }
    if (!m.library && FT_Init_FreeType(&m.library) != 0) {
        m.library = nullptr;
        return;
    }
    m.sizes.clear();
    plat::textMeasure = measureWithFont;
}

bool Renderer::loadFont(const std::string& path, std::string& error) {
    auto bytes = std::make_shared<std::string>();
    if (!AssetManager::readFile(path, *bytes) || bytes->empty()) {
        error = "cannot read the font " + path;
        return false;
    }
    if (bytes->size() > size_t(INT32_MAX)) {
        error = "the font " + path + " is too large";
        return false;
    }
    if (TTF_Init() != 0) {
        error = std::string("cannot start the font engine: ") + TTF_GetError();
        return false;
    }
    // A font that opens and has the Chinese glyphs the game shows.
    bool ok = false;
    if (SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), int(bytes->size()))) {
        if (TTF_Font* f = TTF_OpenFontIndexRW(rw, 1, 16, 0)) {
            ok = TTF_GlyphIsProvided32(f, 0x6E38) && TTF_GlyphIsProvided32(f, 0x620F);  // 游, 戏
            if (!ok) error = "the font " + path + " has no Chinese glyphs";
            TTF_CloseFont(f);
        } else {
            error = "the font " + path + " cannot be opened: " + TTF_GetError();
        }
    }
    else {
        error = std::string("cannot read the font from memory: ") + SDL_GetError();
    }
    TTF_Quit();
    if (!ok) return false;
    fontBytes() = std::move(bytes);
    measuring().sizes.clear();  // sizes measured with a former font
    return true;
}

bool Renderer::fontLoaded() { return fontBytes() != nullptr; }

void Renderer::showError(const std::string& title, const std::string& message) {
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), impl_->window) != 0)
        std::fprintf(stderr, "render: cannot show a message box: %s\n", SDL_GetError());
}

void Renderer::connectTextInput() {
    // The box is placed in layout pixels; the IME wants the window's units.
    plat::textInputHooks().start = [](const Rect& layout) {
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

std::unique_ptr<Renderer> Renderer::createOffscreen(int w, int h) {
    auto impl = std::make_unique<Impl>();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    impl->surface = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, w), std::max(1, h), 32, SDL_PIXELFORMAT_RGB888);
    if (!impl->surface) {
        std::fprintf(stderr, "render: cannot create a %dx%d surface: %s\n", w, h, SDL_GetError());
        return nullptr;
    }
    impl->sdl = SDL_CreateSoftwareRenderer(impl->surface);
    if (!impl->sdl) {
        std::fprintf(stderr, "render: cannot create a software renderer: %s\n", SDL_GetError());
        return nullptr;
    }
    if (!impl->initCommon()) return nullptr;
    return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

void Renderer::draw() {
    impl_->render();
    if (impl_->window) SDL_RenderPresent(impl_->sdl);
    else SDL_RenderFlush(impl_->sdl);
}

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
            if (phase == TouchPhase::Ended) s.fingerDown = false;
            e.queueTouch(phase, double(ev.tfinger.x) * ww, double(ev.tfinger.y) * wh);
            break;
        }
        case SDL_MOUSEWHEEL: {
            InputEvent in;
            in.type = InputEvent::Type::Wheel;
            in.wheel = ev.wheel.preciseY;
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
            in.composing = ev.type == SDL_TEXTEDITING;
            in.text = in.composing ? ev.edit.text : ev.text.text;
            e.queueInput(in);
            break;
        }
        case SDL_KEYDOWN:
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

uint64_t Renderer::textRenders() const { return impl_->textRenders; }
size_t Renderer::cachedTexts() const { return impl_->texts.size(); }
size_t Renderer::cachedTextBytes() const { return impl_->texts.bytes(); }
size_t Renderer::openFonts() const { return impl_->fonts.size(); }
size_t Renderer::openFontBytes() const { return impl_->fonts.bytes(); }

namespace {
std::string takeSdlString(char* s) {
    if (!s) return {};
    std::string out = s;
    SDL_free(s);
    return out;
}
}  // namespace

std::string Renderer::prefPath() {
    SDL_Init(0);
    std::string dir = takeSdlString(SDL_GetPrefPath("Vantor", "vantor"));
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();  // callers join with their own '/'
    return dir;
}

void Renderer::shutdown() { SDL_Quit(); }

std::string Renderer::basePath() { return takeSdlString(SDL_GetBasePath()); }

bool Renderer::fitPortrait(int maxH, int& w, int& h) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    SDL_Rect area{};
    const bool known = SDL_GetDisplayUsableBounds(0, &area) == 0 && area.w > 0 && area.h > 0;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (!known) return false;
    // Leave room for the title bar of a decorated window.
    h = std::min(maxH, area.h - 48);
    w = h * 9 / 16;
    if (w > area.w) {
        w = area.w;
        h = w * 16 / 9;
    }
    return w > 0 && h > 0;
}

void Renderer::startTextInput(int x, int y, int w, int h) {
    SDL_Rect r{x, y, w, h};
    SDL_SetTextInputRect(&r);
    SDL_StartTextInput();
}

void Renderer::stopTextInput() { SDL_StopTextInput(); }

}  // namespace plat
