// Text: the game's font and its open sizes, line breaking, the caches of rendered
// texts, and the measurer that lays out text without drawing it.

#include <SDL.h>
#include <SDL_ttf.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/assets/Assets.h"
#include "platform/native/TextMeasure.h"
#include "platform/native/Utf8.h"
#include "platform/render/LruCache.h"
#include "platform/render/RendererImpl.h"

namespace plat {
namespace rendering {

std::shared_ptr<const std::string>& fontBytes() {
    static std::shared_ptr<const std::string> bytes;
    return bytes;
}

OpenFont::OpenFont(int px, bool bold) : bytes(fontBytes()) {
    if (!bytes) return;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), int(bytes->size()));
    font = rw ? TTF_OpenFontIndexRW(rw, 1, px, 0) : nullptr;
    // The face has no bold cut; SDL_ttf emboldens the outlines.
    if (font && bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
}

}  // namespace rendering

using namespace rendering;
namespace {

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
// Text is rasterised at the smaller of its two scales and drawn 1:1 so that it
// stays crisp; only a clearly non-uniform scale (a squash effect) stretches it.
constexpr double kStretchTolerance = 1.25;
constexpr int kMaxFontPx = 512;

}  // namespace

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

uint64_t Renderer::textRenders() const { return impl_->textRenders; }
size_t Renderer::cachedTexts() const { return impl_->texts.size(); }
size_t Renderer::cachedTextBytes() const { return impl_->texts.bytes(); }
size_t Renderer::openFonts() const { return impl_->fonts.size(); }
size_t Renderer::openFontBytes() const { return impl_->fonts.bytes(); }

}  // namespace plat
