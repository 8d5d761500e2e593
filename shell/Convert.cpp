/*
 * Converts between JSON values, text and the game's numbers without ever reporting a failure:
 * unusable input becomes 0, so callers that must tell it from a real 0 need the answer readers
 * instead. The toInt overloads for text and JSON reals end in toInt(double), which wraps, while
 * capReal stops at the ends. toText hands reals to realText.
 */
#include "shell/Convert.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace vantor {

int32_t toInt(double v) {
    if (!std::isfinite(v)) return 0;
    double t = std::trunc(v);
    // Out-of-range values wrap like a 32-bit store would.
    if (t >= -2147483648.0 && t <= 2147483647.0) return int32_t(t);
    // Wraps modulo 2^32: 4294967297 gives 1, 2147483648 gives -2147483648. fmod keeps the sign of
    // t, and a negative double must not be cast to unsigned, hence the shift below.
    double m = std::fmod(t, 4294967296.0);
    if (m < 0) m += 4294967296.0;
    uint32_t u = uint32_t(m);
    return int32_t(u);
}

int32_t capReal(double v) {
    if (!std::isfinite(v)) return 0;
    // The ends are tested before the cast, which is undefined out of range. 3e9 gives 2147483647
    // here, but -1294967296 from toInt.
    return v >= 2147483647.0 ? INT32_MAX : v <= -2147483648.0 ? INT32_MIN : int32_t(std::trunc(v));
}

int32_t toInt(std::string_view text) {
    // Leading and trailing blanks are allowed; anything else that is not a number gives 0.
    size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t' || text[b] == '\n' || text[b] == '\r')) ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t' || text[e - 1] == '\n' || text[e - 1] == '\r')) --e;
    if (b == e) return 0;
    // strtod needs a terminated string, which a string_view does not promise.
    std::string s(text.substr(b, e - b));
    char* end = nullptr;
    double d = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size()) return 0;
    return toInt(d);
}

int32_t toInt(const nlohmann::json& v) {
    if (v.is_number_integer()) {
        int64_t i = v.get<int64_t>();
        // Keeps the low 32 bits without passing through a double, which would round integers
        // beyond 2^53.
        return int32_t(uint32_t(uint64_t(i)));
    }
    if (v.is_number()) return toInt(v.get<double>());
    if (v.is_string()) return toInt(std::string_view(v.get_ref<const std::string&>()));
    if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
    return 0;
}

double toReal(const nlohmann::json& v) {
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        char* end = nullptr;
        double d = std::strtod(s.c_str(), &end);
        if (s.empty() || end != s.c_str() + s.size()) return 0;
        return d;
    }
    if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
    return 0;
}

std::string realText(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    // Also catches negative zero, which would print as "-0".
    if (v == 0) return "0";
    char buf[64];
    // Plain digits for the ranges a player sees; to_chars picks the shortest round trip.
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general);
    std::string s(buf, r.ptr);
    // The general format takes the shorter spelling, so 100000 comes out as "1e+05" and is redone
    // as "100000"; from 1e21 up the exponent stays.
    if (std::fabs(v) < 1e21 && s.find('e') != std::string::npos) {
        auto f = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
        s.assign(buf, f.ptr);
    }
    return s;
}

std::string toText(const nlohmann::json& v) {
    if (v.is_string()) return v.get<std::string>();
    // Unsigned first: past the signed 64-bit range it would print as a negative number.
    if (v.is_number_unsigned()) return std::to_string(v.get<uint64_t>());
    if (v.is_number_integer()) return std::to_string(v.get<int64_t>());
    if (v.is_number()) return realText(v.get<double>());
    if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
    if (v.is_null()) return "null";
    return v.dump();
}

}  // namespace vantor
