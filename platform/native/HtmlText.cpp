/*
 * Turns simple markup or plain text into styled runs, and runs into positioned lines. parseHtml
 * feeds text and tags to a Parser that keeps a stack of styles; plainRuns builds the same kind of
 * list without reading tags. layoutRuns then has atomsOf cut the runs into the smallest breakable
 * pieces, marking those that must stay with the piece before. LineBuilder places these group by
 * group, wraps at the width, and fixes positions and heights as each line ends.
 */
#include "platform/native/HtmlText.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include <nlohmann/json.hpp>

#include "platform/native/TextMeasure.h"
#include "platform/native/Utf8.h"
#include "platform/symbols/Symbols.h"

namespace plat {
namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

struct Tag {
    std::string name;  // lower case, without '/'
    bool closing = false;
    std::vector<std::pair<std::string, std::string>> attrs;
    std::string attr(const char* key) const {
        for (auto& [k, v] : attrs)
            if (k == key) return v;
        return {};
    }
};

// `body` is what lies between '<' and '>'.
Tag parseTag(std::string_view body) {
    // Accepts loose input: blanks around '=', single, double or no quotes, and attributes without
    // a value, which get an empty one. Since names stop at '/', "br/" gives the name "br".
    Tag t;
    size_t i = 0;
    auto skipBlanks = [&] { while (i < body.size() && std::isspace(static_cast<unsigned char>(body[i]))) ++i; };
    skipBlanks();
    if (i < body.size() && body[i] == '/') { t.closing = true; ++i; }
    size_t start = i;
    while (i < body.size() && !std::isspace(static_cast<unsigned char>(body[i])) && body[i] != '/') ++i;
    t.name = lower(body.substr(start, i - start));
    while (i < body.size()) {
        skipBlanks();
        start = i;
        while (i < body.size() && body[i] != '=' && body[i] != '/' && !std::isspace(static_cast<unsigned char>(body[i]))) ++i;
        std::string key = lower(body.substr(start, i - start));
        skipBlanks();
        std::string value;
        if (i < body.size() && body[i] == '=') {
            ++i;
            skipBlanks();
            if (i < body.size() && (body[i] == '"' || body[i] == '\'')) {
                const char q = body[i++];
                start = i;
                while (i < body.size() && body[i] != q) ++i;
                value = std::string(body.substr(start, i - start));
                if (i < body.size()) ++i;
            } else {
                start = i;
                while (i < body.size() && !std::isspace(static_cast<unsigned char>(body[i]))) ++i;
                value = std::string(body.substr(start, i - start));
            }
        }
        if (!key.empty()) t.attrs.emplace_back(key, value);
        else if (i < body.size()) ++i;  // a stray '/' or '='
    }
    return t;
}

// "&name;" at the start of `s`: the decoded text and the length used, or 0.
size_t decodeEntity(std::string_view s, std::string& out) {
    size_t semi = s.find(';');
    // Needs at least one character between '&' and ';' and allows nine at most, so a distant
    // semicolon doesn't turn ordinary text into an entity. This also makes name[0] valid further
    // down.
    if (semi == std::string_view::npos || semi < 2 || semi > 10) return 0;
    std::string_view name = s.substr(1, semi - 1);
    static const std::pair<const char*, const char*> named[] = {
        {"lt", "<"}, {"gt", ">"}, {"amp", "&"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", "\u00A0"}};
    for (auto& [n, v] : named)
        if (name == n) { out = v; return semi + 1; }
    if (name[0] != '#') return 0;
    unsigned long cp = 0;
    const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
    std::string_view digits = name.substr(hex ? 2 : 1);
    // The whole of digits must be a number. For "&#65;" the name is "#65", the code point is 65,
    // the output is "A" and the returned length is 5.
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
    if (ec != std::errc() || end != digits.data() + digits.size() || cp == 0 || cp > 0x10FFFF) return 0;
    out = utf8::encode(char32_t(cp));
    return semi + 1;
}

Align alignOf(const std::string& a) {
    const std::string v = lower(a);
    return v == "center" ? Align::Center : v == "right" ? Align::Right : Align::Left;
}

class Parser {
public:
    // The bottom entry holds the base style under an empty name. pop() never removes it, so
    // stack_.back() is valid even after surplus closing tags.
    explicit Parser(const HtmlStyle& base) { stack_.push_back({"", base}); }

    void text(std::string_view t) {
        // Empty text must leave the flags alone: parseHtml flushes once more at the end, and
        // finish() still has to see paraBreakLast_ set by a closing paragraph.
        if (t.empty()) return;
        const HtmlStyle& st = stack_.back().second;
        if (runs_.empty() || runs_.back().lineBreak || !(runs_.back().style == st))
            runs_.push_back({"", st, false, align_});
        runs_.back().text.append(t);
        lineHasText_ = true;
        paraBreakLast_ = false;
    }
    void lineBreak(bool paragraph = false) {
        runs_.push_back({"", stack_.back().second, true, align_});
        lineHasText_ = false;
        paraBreakLast_ = paragraph;
    }
    void tag(const Tag& t) {
        if (t.name == "br") return lineBreak();
        if (t.name == "p" || t.name == "li") {
            if (t.closing) {
                // The break goes in before align_ is reset, because the line builder gives a line
                // the alignment of the break that ends it. The other way round, a centred
                // paragraph would come out left aligned.
                if (lineHasText_) lineBreak(true);
                align_ = Align::Left;
                return;
            }
            // Breaks only when the current line has text, so "<p>a</p><p>b</p>" gets one break
            // between a and b, not two.
            if (lineHasText_) lineBreak();
            if (t.name == "p") align_ = alignOf(t.attr("align"));
            else text("\u2022 ");
            return;
        }
        if (t.name == "b" || t.name == "strong" || t.name == "font") {
            if (t.closing) return pop(t.name);
            HtmlStyle st = stack_.back().second;
            if (t.name != "font") st.bold = true;
            else applyFont(t, st);
            stack_.push_back({t.name, st});
        }
    }
    std::vector<HtmlRun> finish() {
        // Drops the break added by a last closing paragraph, so "<p>a</p>" gives the single run
        // "a". A final "<br>" clears the flag and is kept.
        if (paraBreakLast_ && !runs_.empty()) runs_.pop_back();
        return std::move(runs_);
    }

private:
    void pop(const std::string& name) {
        // Searches from the innermost entry outwards and also drops whatever was opened inside the
        // match, so "</b>" ends a font left open within it. Without a match nothing changes.
        for (size_t i = stack_.size(); i-- > 1;)
            if (stack_[i].first == name) {
                stack_.resize(i);
                return;
            }
    }
    static void applyFont(const Tag& t, HtmlStyle& st) {
        if (std::string c = t.attr("color"); !c.empty()) st.color = parseColor(nlohmann::json(c), st.color);
        std::string sz = t.attr("size");
        if (sz.empty()) return;
        const bool relative = sz[0] == '+' || sz[0] == '-';
        double v = 0;
        // from_chars takes a leading '-' but not a '+', so only the plus is skipped. In a 12 unit
        // style "+2" gives 14, "-2" gives 10 and "20" gives 20; "12px" is ignored, as the whole
        // value must be a number.
        const char* b = sz.data() + (sz[0] == '+' ? 1 : 0);
        auto [end, ec] = std::from_chars(b, sz.data() + sz.size(), v);
        if (ec != std::errc() || end != sz.data() + sz.size()) return;
        const double size = relative ? st.size + v : v;
        if (size > 0 && size < 1000) st.size = size;
    }

    std::vector<std::pair<std::string, HtmlStyle>> stack_;
    std::vector<HtmlRun> runs_;
    Align align_ = Align::Left;
    bool lineHasText_ = false;
    bool paraBreakLast_ = false;
};

}  // namespace

std::vector<HtmlRun> parseHtml(std::string_view html, const HtmlStyle& base) {
    Parser p(base);
    std::string pending;
    auto flush = [&] {
        p.text(pending);
        pending.clear();
    };
    for (size_t i = 0; i < html.size();) {
        const char c = html[i];
        if (c == '<') {
            size_t close = html.find('>', i + 1);
            // A '<' counts as a tag only if a letter, '/' or '!' follows and a '>' comes later. In
            // "a < b" it stays text.
            const bool looksLikeTag = close != std::string_view::npos && i + 1 < html.size() &&
                                      (std::isalpha(static_cast<unsigned char>(html[i + 1])) || html[i + 1] == '/' ||
                                       html[i + 1] == '!');
            if (looksLikeTag) {
                flush();
                std::string_view body = html.substr(i + 1, close - i - 1);
                if (!body.empty() && body[0] != '!') p.tag(parseTag(body));
                i = close + 1;
                continue;
            }
        } else if (c == '&') {
            std::string decoded;
            if (size_t used = decodeEntity(html.substr(i), decoded)) {
                // Decoded text goes straight to pending and isn't scanned again, so "&lt;b&gt;"
                // shows as "<b>" and doesn't turn on bold.
                pending += decoded;
                i += used;
                continue;
            }
        } else if (c == '\n') {
            // Text gathered so far must be handed over before the break, or it would land on the
            // next line.
            flush();
            p.lineBreak();
            ++i;
            continue;
        } else if (c == '\r') {
            ++i;
            continue;
        }
        pending += c == '\t' ? ' ' : c;
        ++i;
    }
    flush();
    return p.finish();
}

// Gives one run per non-empty line and a break per '\n', so "a\r\n\nb" becomes a, break, break, b.
// One '\r' at the end of each line is removed.
std::vector<HtmlRun> plainRuns(std::string_view text, const HtmlStyle& base) {
    std::vector<HtmlRun> runs;
    size_t start = 0;
    for (;;) {
        size_t nl = text.find('\n', start);
        std::string_view part = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        if (!part.empty() && part.back() == '\r') part.remove_suffix(1);
        if (!part.empty()) runs.push_back({std::string(part), base, false, Align::Left});
        if (nl == std::string_view::npos) break;
        runs.push_back({"", base, true, Align::Left});
        start = nl + 1;
    }
    return runs;
}

std::string HtmlLine::text() const {
    std::string out;
    for (auto& s : segments) out += s.text;
    return out;
}

namespace {

// Punctuation that may not start a line, and that may not end one.
bool closesLine(char32_t c) {
    static const std::u32string_view set = U"。，、；：！？」』】）》"
                                           U"”’…·.,;:!?)]}%";
    return set.find(c) != std::u32string_view::npos;
}
bool opensLine(char32_t c) {
    static const std::u32string_view set = U"「『【（《“‘([{";
    return set.find(c) != std::u32string_view::npos;
}

// The smallest unit of line breaking: a wide character, a run of blanks or a word.
struct Atom {
    std::u32string text;
    HtmlStyle style;
    Align align;
    bool blank = false;
    bool glued = false;      // no break allowed before it
    bool lineBreak = false;  // a forced break (text empty)
};

std::vector<Atom> atomsOf(const std::vector<HtmlRun>& runs) {
    std::vector<Atom> atoms;
    for (auto& r : runs) {
        if (r.lineBreak) {
            atoms.push_back({U"", r.style, r.align, false, false, true});
            continue;
        }
        const std::u32string cps = utf8::decode(r.text);
        for (size_t i = 0; i < cps.size();) {
            size_t j = i + 1;
            const bool blank = cps[i] == U' ';
            // Wide characters and the punctuation above form atoms of their own; other characters
            // are joined while they stay all blank or all non-blank. "Hi, you" becomes "Hi", ",",
            // " " and "you".
            if (!utf8::isWide(cps[i]) && !closesLine(cps[i]) && !opensLine(cps[i]))
                while (j < cps.size() && !utf8::isWide(cps[j]) && (cps[j] == U' ') == blank && !closesLine(cps[j]) &&
                       !opensLine(cps[j]))
                    ++j;
            Atom a{cps.substr(i, j - i), r.style, r.align, blank, false, false};
            // A break atom has empty text, so back() must not be called on it. What follows a
            // break is never glued.
            if (!atoms.empty() && !atoms.back().lineBreak) {
                const Atom& prev = atoms.back();
                const char32_t last = prev.text.back(), first = a.text.front();
                // Keeps a word whole when a style change splits it, as in "<b>Hel</b>lo". It also
                // joins "14" to "3." in "3.14".
                const bool word = !blank && !prev.blank && !utf8::isWide(first) && !utf8::isWide(last);
                a.glued = (!blank && closesLine(first)) || (!prev.blank && opensLine(last)) || word;
            }
            atoms.push_back(std::move(a));
            i = j;
        }
    }
    return atoms;
}

class LineBuilder {
public:
    LineBuilder(double width, double baseSize, double spacing)
        : width_(width), base_(baseSize), spacing_(spacing), breakSize_(baseSize) {}

    std::vector<HtmlLine> build(const std::vector<Atom>& atoms) {
        for (size_t i = 0; i < atoms.size();) {
            if (atoms[i].lineBreak) {
                // An empty line has no text to take its height from, so it uses the size of the
                // style at the break.
                if (cur_.segments.empty()) breakSize_ = atoms[i].style.size;
                endLine(atoms[i].align);
                ++i;
                continue;
            }
            // A group: atoms that must stay on one line together.
            size_t j = i + 1;
            while (j < atoms.size() && atoms[j].glued) ++j;
            placeGroup(atoms, i, j);
            i = j;
        }
        if (!cur_.segments.empty()) endLine(align_);
        return std::move(lines_);
    }

private:
    static double widthOf(const Atom& a) { return measureText(utf8::encode(a.text), a.style.size, a.style.bold); }

    void placeGroup(const std::vector<Atom>& atoms, size_t from, size_t to) {
        double w = 0;
        for (size_t k = from; k < to; ++k) w += widthOf(atoms[k]);
        const bool blank = atoms[from].blank && to == from + 1;
        // The x_ > 0 test keeps a group that is too wide from leaving an empty line before it. At
        // x_ 80 in a width of 100, a group of 30 starts a new line. A width of 0 or less turns
        // wrapping off.
        if (width_ > 0 && x_ + w > width_ && x_ > 0) {
            endLine(align_, true);
            if (blank) return;  // blanks that caused a wrap vanish
        }
        // Blanks are dropped at the start of a wrapped line, but kept after a forced break, where
        // they may be an indent.
        if (blank && x_ == 0 && wrapped_) return;
        if (width_ > 0 && w > width_) {
            // Longer than a whole line: cut it where it overflows.
            for (size_t k = from; k < to; ++k)
                for (char32_t cp : atoms[k].text) {
                    const std::u32string one(1, cp);
                    const double cw = measureText(utf8::encode(one), atoms[k].style.size, atoms[k].style.bold);
                    // Wraps only once something is on the line, so each line takes at least one
                    // character even if that is wider than the line.
                    if (x_ + cw > width_ && x_ > 0) endLine(align_, true);
                    append(one, atoms[k], cw);
                }
            return;
        }
        for (size_t k = from; k < to; ++k) append(atoms[k].text, atoms[k], widthOf(atoms[k]));
    }

    void append(const std::u32string& text, const Atom& a, double w) {
        if (cur_.segments.empty()) align_ = a.align;
        const std::string t = utf8::encode(text);
        if (!cur_.segments.empty() && cur_.segments.back().style == a.style) cur_.segments.back().text += t;
        else cur_.segments.push_back({t, a.style, 0, 0});
        // This running sum only decides where to wrap; endLine measures the merged segments again
        // for their final x and width.
        x_ += w;
        wrapped_ = false;
    }

    void endLine(Align align, bool wrap = false) {
        // The tallest style sets the line's height: sizes 12 and 18 with spacing 1.5 give 18 * 1.5
        // = 27, and the next line's y moves down by that much.
        double maxSize = cur_.segments.empty() ? breakSize_ : 0;
        if (!cur_.segments.empty()) {
            // Trailing blanks take no room at the line's end.
            auto& last = cur_.segments.back().text;
            while (!last.empty() && last.back() == ' ') last.pop_back();
        }
        double x = 0;
        for (auto& s : cur_.segments) {
            s.x = x;
            s.width = measureText(s.text, s.style.size, s.style.bold);
            x += s.width;
            maxSize = std::max(maxSize, s.style.size);
        }
        cur_.width = x;
        cur_.height = (maxSize > 0 ? maxSize : base_) * spacing_;
        cur_.y = y_;
        cur_.align = align;
        y_ += cur_.height;
        wrapped_ = wrap;
        lines_.push_back(std::move(cur_));
        // cur_ was just moved from, so it is replaced by a fresh line before more text is
        // appended.
        cur_ = HtmlLine{};
        x_ = 0;
        breakSize_ = base_;
    }

    double width_, base_, spacing_;
    double x_ = 0, y_ = 0;
    double breakSize_;
    bool wrapped_ = false;
    Align align_ = Align::Left;
    HtmlLine cur_;
    std::vector<HtmlLine> lines_;
};

}  // namespace

std::vector<HtmlLine> layoutRuns(const std::vector<HtmlRun>& runs, double width, double baseSize,
                                 double lineSpacing) {
    // A builder serves one layout, since build() moves its lines out and leaves y_ where it ended.
    return LineBuilder(width, baseSize, lineSpacing).build(atomsOf(runs));
}

}  // namespace plat
