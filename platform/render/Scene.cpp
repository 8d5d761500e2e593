// Drawing the display trees: the frame's letterbox and clear, the walk down each
// layer, clipping, pictures and the rounded-rectangle rasteriser.

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/assets/Textures.h"
#include "platform/display/Display.h"
#include "platform/display/Letterbox.h"
#include "platform/render/RendererImpl.h"
#include "platform/time/Engine.h"

namespace plat {
using namespace rendering;
namespace {

constexpr uint64_t kSweepEvery = 60;
constexpr float kPlainFillArea = 8000;  // pixels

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

}  // namespace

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

}  // namespace plat
