// The simple HTML of announcements and text areas, and plain text, parsed into runs
// and laid out into lines at any width: no visible character is lost or added, the
// geometry is finite, and a line of more than one character fits the width. The
// input is the text; its last bytes choose the width, the font size and the mode.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/Check.h"
#include "platform/native/HtmlText.h"

namespace {

// The visible characters of the text, line by line: markup-free HTML also turns tabs
// into blanks and drops every carriage return, plain text the one that ends a line.
std::u32string visibleLines(const std::string& text, bool html) {
    std::u32string out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string line = text.substr(start, end - start);
        if (html) {
            std::erase(line, '\r');
            std::replace(line.begin(), line.end(), '\t', ' ');
        } else if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        out += fuzz::visible(line);
        if (end == text.size()) return out;
        start = end + 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const bool html = in.ConsumeBool();
    const double width = in.ConsumeIntegralInRange<int>(0, 20000) / 10.0;  // 0: no wrapping
    const double fontSize = in.ConsumeIntegralInRange<int>(1, 2000) / 10.0;
    const double spacing = in.ConsumeIntegralInRange<int>(5, 30) / 10.0;
    const std::string text = in.ConsumeRemainingBytesAsString();

    const plat::HtmlStyle base{0xFFFFFF, fontSize, false};
    const auto runs = html ? plat::parseHtml(text, base) : plat::plainRuns(text, base);
    std::u32string runText;
    for (const auto& r : runs) {
        FUZZ_CHECK(std::isfinite(r.style.size) && r.style.size > 0);
        FUZZ_CHECK(!r.lineBreak || r.text.empty());
        runText += fuzz::visible(r.text);
    }
    if (!html || text.find_first_of("<&") == std::string::npos)
        FUZZ_CHECK(runText == visibleLines(text, html));

    const auto lines = plat::layoutRuns(runs, width, fontSize, spacing);
    fuzz::checkLayout(runs, lines, width);
    return 0;
}
