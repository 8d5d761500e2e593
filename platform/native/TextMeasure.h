#pragma once
// Width of a line of text, for the controls that lay out their own lines (the HTML
// text area, the input box's caret). The renderer plugs in its font's real metrics;
// without it an estimate keeps layout working headless and in tests.
#include <functional>
#include <string_view>

namespace plat {

// (utf8, font size in pixels, bold) -> width in pixels. Empty: use the estimate.
using TextMeasureFn = std::function<double(std::string_view, double, bool)>;
extern TextMeasureFn textMeasure;

// A wide (CJK) character counts 1.0 em, anything else 0.55 em; bold adds 5 %.
double estimateTextWidth(std::string_view utf8, double size, bool bold = false);
// textMeasure when set, else the estimate.
double measureText(std::string_view utf8, double size, bool bold = false);

}  // namespace plat
