/*
 * Measures text with the plugged-in function if there is one, else by counting characters.
 */
#include "platform/native/TextMeasure.h"

#include "platform/native/Utf8.h"

namespace plat {

TextMeasureFn textMeasure;

// "ab" at size 20 gives 1.1 * 20 = 22, or 23.1 in bold.
double estimateTextWidth(std::string_view text, double size, bool bold) {
    double em = 0;
    for (char32_t cp : utf8::decode(text)) em += utf8::isWide(cp) ? 1.0 : 0.55;
    return em * size * (bold ? 1.05 : 1.0);
}

double measureText(std::string_view text, double size, bool bold) {
    if (text.empty()) return 0;
    return textMeasure ? textMeasure(text, size, bold) : estimateTextWidth(text, size, bold);
}

}  // namespace plat
