#pragma once
// What the fuzz targets share: a broken property stops the run (libFuzzer keeps the
// input as a crash), and the rules the readers are held to, written here from their
// definitions and not from the readers' code, so that a fault in a reader is not
// repeated in its check.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/native/HtmlText.h"
#include "platform/native/Utf8.h"

#define FUZZ_CHECK(cond) ((cond) ? (void)0 : ::fuzz::fail(#cond, __FILE__, __LINE__))

namespace fuzz {

// On standard output: some targets have libFuzzer close standard error, which the
// readers they drive fill with their own reports.
[[noreturn]] inline void fail(const char* what, const char* file, int line) {
    std::printf("broken: %s (%s:%d)\n", what, file, line);
    std::fflush(stdout);
    std::abort();
}

// A folder of the process's own for the files a target writes: under $TMPDIR when
// set (fuzz/run sets it), else in memory where /dev/shm exists; removed at the end.
inline const std::string& scratchFolder() {
    // Never destroyed: the exit handler that removes the folder runs after the
    // destructors of statics made before it was registered.
    static const std::string* folder = [] {
        std::error_code ec;
        const char* tmp = std::getenv("TMPDIR");
        const std::string base = (tmp && *tmp) || !std::filesystem::is_directory("/dev/shm", ec)
                                     ? std::filesystem::temp_directory_path().string()
                                     : "/dev/shm";
        auto* made = new std::string(base + "/vantor-fuzz-XXXXXX");
        FUZZ_CHECK(::mkdtemp(made->data()) != nullptr);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(scratchFolder(), ignored);
        });
        return made;
    }();
    return *folder;
}

// Well-formed UTF-8 as the Unicode Standard's table of byte sequences has it (no
// overlong forms, no surrogates, nothing past U+10FFFF); `out` gets the code points.
inline bool wellFormed(std::string_view s, std::u32string* out = nullptr) {
    if (out) out->clear();
    for (std::size_t i = 0; i < s.size();) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        auto at = [&](std::size_t k) { return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0; };
        auto in = [](unsigned v, unsigned lo, unsigned hi) { return v >= lo && v <= hi; };
        std::size_t n;
        unsigned lo = 0x80, hi = 0xBF;  // bounds of the second byte
        if (b0 <= 0x7F) n = 1;
        else if (in(b0, 0xC2, 0xDF)) n = 2;
        else if (b0 == 0xE0) n = 3, lo = 0xA0;
        else if (b0 == 0xED) n = 3, hi = 0x9F;
        else if (in(b0, 0xE1, 0xEF)) n = 3;
        else if (b0 == 0xF0) n = 4, lo = 0x90;
        else if (b0 == 0xF4) n = 4, hi = 0x8F;
        else if (in(b0, 0xF1, 0xF3)) n = 4;
        else return false;
        if (i + n > s.size()) return false;
        if (n > 1 && !in(at(1), lo, hi)) return false;
        for (std::size_t k = 2; k < n; ++k)
            if (!in(at(k), 0x80, 0xBF)) return false;
        if (out) {
            static constexpr unsigned kLead[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
            char32_t cp = b0 & kLead[n];
            for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (at(k) & 0x3F);
            out->push_back(cp);
        }
        i += n;
    }
    return true;
}

// The characters no player's name may hold: controls (C0, DEL, C1) and the marks that
// override or isolate the direction of the text around them.
inline bool refusedInName(char32_t c) {
    return c <= 0x1F || (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// 1 to 32 characters of well-formed UTF-8, none of them refused.
inline bool goodName(std::string_view s) {
    std::u32string cps;
    if (!wellFormed(s, &cps) || cps.empty() || cps.size() > 32) return false;
    for (char32_t c : cps)
        if (refusedInName(c)) return false;
    return true;
}

inline bool isDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// The value of a decimal integer text ("-12", "007") when it lies within 32 bits.
inline std::optional<std::int64_t> int32Text(std::string_view s) {
    const bool minus = !s.empty() && s[0] == '-';
    if (minus) s.remove_prefix(1);
    if (!isDigits(s)) return std::nullopt;
    while (s.size() > 1 && s[0] == '0') s.remove_prefix(1);
    if (s.size() > 10) return std::nullopt;
    std::int64_t v = 0;
    for (char c : s) v = v * 10 + (c - '0');
    if (minus) v = -v;
    if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
    return v;
}

// A decimal real: sign, digits, an optional fraction with digits, an optional exponent;
// its value as the C library reads it, when finite.
inline std::optional<double> decimalReal(std::string_view s, bool bareFractions) {
    std::size_t i = 0, digits = 0;
    auto run = [&] {
        std::size_t start = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        digits += i - start;
        return i - start;
    };
    if (i < s.size() && s[i] == '-') ++i;
    const bool whole = run() > 0;
    if (!whole && !bareFractions) return std::nullopt;
    if (i < s.size() && s[i] == '.') {
        ++i;
        if (run() == 0 && !bareFractions) return std::nullopt;
    }
    if (digits == 0) return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t before = digits;
        run();
        if (digits == before) return std::nullopt;
    }
    if (i != s.size()) return std::nullopt;
    const std::string copy(s);
    const double v = std::strtod(copy.c_str(), nullptr);
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

// A decimal short enough and without an exponent, so that its value is never too
// small to tell from 0: the readers may refuse "1e-400", but must take such a text.
inline bool plainDecimal(std::string_view s) {
    return s.size() <= 40 && s.find_first_of("eE") == std::string_view::npos;
}

// Whether the whole part of `v` lies within 32 bits.
inline bool wholePartFits(double v) {
    return std::isfinite(v) && std::trunc(v) >= double(INT32_MIN) && std::trunc(v) <= double(INT32_MAX);
}

// How deep arrays and objects nest in JSON text (outside its strings).
inline int jsonDepth(std::string_view s) {
    int depth = 0, deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// The document a server answer holds when it is within the answer limits (64 KB, 32
// levels) and JSON; nothing otherwise. The JSON library ends its input at a NUL byte
// as at the end of a C string, so what follows one is never read.
inline std::optional<nlohmann::json> answerDocument(std::string_view text) {
    if (text.size() > 64 * 1024) return std::nullopt;
    text = text.substr(0, text.find('\0'));
    if (jsonDepth(text) > 32 || !nlohmann::json::accept(text)) return std::nullopt;
    return nlohmann::json::parse(text);
}

// A JSON number or decimal text whose value is whole and within [lo, hi].
inline std::optional<std::int64_t> wholeValue(const nlohmann::json& v, std::int64_t lo, std::int64_t hi,
                                              bool textToo) {
    std::optional<double> d;
    if (v.is_number()) d = v.get<double>();
    else if (textToo && v.is_string()) d = decimalReal(v.get_ref<const std::string&>(), true);
    if (!d || !std::isfinite(*d) || std::trunc(*d) != *d || *d < double(lo) || *d > double(hi)) return std::nullopt;
    return std::int64_t(*d);
}

// The text's characters but its blanks (U+0020), which a line break may swallow.
// Broken bytes count as the replacement character the controls draw for them.
inline std::u32string visible(std::string_view utf8) {
    std::u32string out;
    for (char32_t c : plat::utf8::decode(utf8))
        if (c != U' ') out.push_back(c);
    return out;
}

// Lines laid out from `runs` at `width` (0 or less: no wrapping): every character but
// the blanks is there once and in order, the geometry is finite and stacks downwards,
// and a line of more than one character is no wider than `width`.
inline void checkLayout(const std::vector<plat::HtmlRun>& runs, const std::vector<plat::HtmlLine>& lines,
                        double width) {
    // Each piece on its own: broken bytes at the end of one and the start of the next
    // are no character together.
    std::u32string given, laidOut;
    for (const auto& r : runs) given += visible(r.text);
    double y = 0;
    for (const auto& line : lines) {
        FUZZ_CHECK(std::isfinite(line.y) && std::isfinite(line.height) && std::isfinite(line.width));
        FUZZ_CHECK(line.height > 0 && line.width >= 0);
        FUZZ_CHECK(std::abs(line.y - y) <= 1e-9 * std::max(1.0, y));
        y = line.y + line.height;
        double x = 0;
        for (const auto& seg : line.segments) {
            FUZZ_CHECK(std::isfinite(seg.x) && std::isfinite(seg.width) && seg.width >= 0);
            FUZZ_CHECK(seg.x >= x - 1e-9 * std::max(1.0, x));
            x = seg.x + seg.width;
        }
        const std::string text = line.text();
        FUZZ_CHECK(wellFormed(text));
        std::u32string chars;
        wellFormed(text, &chars);
        if (width > 0 && chars.size() > 1) FUZZ_CHECK(line.width <= width * (1 + 1e-9));
        laidOut += visible(text);
    }
    FUZZ_CHECK(given == laidOut);
}

}  // namespace fuzz
