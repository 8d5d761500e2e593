#pragma once
// The simple HTML of announcements and native text areas, parsed into styled runs and
// laid out into lines. Understood: <br>, <p> (align), <b>/<strong>, <font color size>,
// <li>, the usual entities; other tags are dropped and their text kept. Never fails:
// broken markup shows as text.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/Display.h"

namespace plat {

struct HtmlStyle {
    uint32_t color = 0xFFFFFF;
    double size = 12;
    bool bold = false;
    bool operator==(const HtmlStyle&) const = default;
};

// A run of text in one style; a run with `lineBreak` ends the line (its text is empty).
struct HtmlRun {
    std::string text;
    HtmlStyle style;
    bool lineBreak = false;
    Align align = Align::Left;  // of the line the run ends up on (its paragraph)
};

std::vector<HtmlRun> parseHtml(std::string_view html, const HtmlStyle& base);
// Plain text: no markup, '\n' breaks lines.
std::vector<HtmlRun> plainRuns(std::string_view text, const HtmlStyle& base);

struct HtmlSegment {
    std::string text;
    HtmlStyle style;
    double x = 0, width = 0;
};

struct HtmlLine {
    std::vector<HtmlSegment> segments;
    double y = 0, height = 0, width = 0;
    Align align = Align::Left;
    std::string text() const;  // the line's text, for tools and tests
};

// Breaks the runs into lines no wider than `width` (0: no wrapping): between words of
// Latin text and between wide characters, never before a closing or after an opening
// punctuation mark; a word longer than a line is cut. Line height is `lineSpacing`
// times the line's largest font size.
std::vector<HtmlLine> layoutRuns(const std::vector<HtmlRun>& runs, double width, double baseSize,
                                 double lineSpacing = 1.3);

}  // namespace plat
