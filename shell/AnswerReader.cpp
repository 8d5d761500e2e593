/*
 * Turns a server's answer into checked values: parse() reads the whole text, then one extractor
 * per field returns a value or nullopt, so a refused field is never confused with a real 0. The
 * numeric extractors go through number(), whose finite double holds each 32-bit integer exactly.
 * No state is kept between calls, and FirstBlood runs the same checks on saved values.
 */
#include "shell/AnswerReader.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/BoundedDom.h"
#include "shell/Convert.h"

using nlohmann::json;

namespace vantor::answer {
namespace {

bool fits32(double whole) { return whole >= double(INT32_MIN) && whole <= double(INT32_MAX); }

// A decimal number written as text: digits, an optional sign, fraction and exponent;
// no blanks, hex, "inf" or "nan".
std::optional<double> decimal(const std::string& s) {
    if (s.empty()) return std::nullopt;
    double d = 0;
    const char* end = s.data() + s.size();
    const auto r = std::from_chars(s.data(), end, d, std::chars_format::general);
    // from_chars itself reads "inf" and stops quietly at the "a" of "12a"; the isfinite and end
    // tests refuse these.
    if (r.ec != std::errc() || r.ptr != end || !std::isfinite(d)) return std::nullopt;
    return d;
}

std::optional<double> number(const json& v, bool textToo) {
    if (v.is_number_integer() || v.is_number_unsigned() || v.is_number_float()) {
        const double d = v.get<double>();
        if (!std::isfinite(d)) return std::nullopt;
        return d;
    }
    if (textToo && v.is_string()) return decimal(v.get_ref<const std::string&>());
    return std::nullopt;
}

}  // namespace

std::optional<json> parse(std::string_view text) {
    if (text.size() > kMaxBytes) return std::nullopt;
    json doc;
    plat::BoundedDom reader(doc, kMaxDepth);
    if (!json::sax_parse(text, &reader)) return std::nullopt;
    return doc;
}

std::optional<int32_t> whole(const json& v, int64_t lo, int64_t hi, bool textToo) {
    const auto d = number(v, textToo);
    // The range test must precede the cast, so lo and hi have to lie within 32 bits. 3.0 passes,
    // 3.5 does not.
    if (!d || std::trunc(*d) != *d || *d < double(lo) || *d > double(hi)) return std::nullopt;
    return int32_t(*d);
}

std::optional<int32_t> integer(const json& v) {
    const auto d = number(v, true);
    // Cut first, then tested: 2147483647.9 is taken, 2147483648 refused rather than wrapped.
    if (!d || !fits32(std::trunc(*d))) return std::nullopt;
    return int32_t(std::trunc(*d));
}

std::optional<std::string> text(const json& v) {
    if (!v.is_string()) return std::nullopt;
    return v.get<std::string>();
}

std::optional<std::string> textOrNumber(const json& v) {
    // Tests that number() gave a value, not that it is nonzero, so 0 passes.
    if (v.is_string() || (v.is_number() && number(v, false))) return toText(v);
    return std::nullopt;
}

std::optional<std::string> serverTime(const json& v) {
    if (v.is_number()) {
        const auto w = whole(v, 0, INT32_MAX);
        if (!w) return std::nullopt;
        return std::to_string(*w);
    }
    if (!v.is_string()) return std::nullopt;
    const std::string& s = v.get_ref<const std::string&>();
    // At most ten digits reach stoll below, so it cannot overflow and throw.
    if (s.empty() || s.size() > 10 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    if (std::stoll(s) > INT32_MAX) return std::nullopt;
    return s;
}

}  // namespace vantor::answer
