/*
 * Turns a URL-encoded request body into named fields and checks their values strictly. parseForm
 * splits and decodes the body; FormReader then looks fields up by key and passes their text to the
 * integer, real or name checks. A failed check yields nullopt, and the reader keeps the reason for
 * the first failure only. The parsers accept a text only as a whole, so trailing characters make
 * it invalid.
 */
#include "server/Form.h"

#include <charconv>
#include <cmath>

#include "platform/TextMarks.h"

namespace vantor::server {
namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> decodeComponent(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%') {
      // Both hex digits must be present: "%4" at the end of the text fails, while "%41" gives 4 *
      // 16 + 1 = 65, the letter A.
      if (i + 2 >= text.size()) return std::nullopt;
      int hi = hexValue(text[i + 1]);
      int lo = hexValue(text[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Skips a run of digits from i; false when there is none.
bool skipDigits(std::string_view text, std::size_t& i) {
  std::size_t start = i;
  while (i < text.size() && isDigit(text[i])) ++i;
  return i > start;
}

}  // namespace

std::optional<Form> parseForm(std::string_view body, std::string* reason) {
  auto fail = [reason](std::string why) -> std::optional<Form> {
    if (reason) *reason = std::move(why);
    return std::nullopt;
  };
  Form form;
  while (!body.empty()) {
    std::size_t amp = body.find('&');
    // Splitting comes before decoding, so an escaped "%26" or "%3D" stays part of a value instead
    // of acting as a separator.
    std::string_view pair = body.substr(0, amp);
    body = amp == std::string_view::npos ? std::string_view{} : body.substr(amp + 1);
    // Stray separators are tolerated: "a=1&&b=2" gives two fields, and an empty body gives an
    // empty form.
    if (pair.empty()) continue;
    std::size_t eq = pair.find('=');
    auto key = decodeComponent(pair.substr(0, eq));
    // Only the first "=" separates, so "a=b=c" gives a the value "b=c"; a bare "a" gets an empty
    // value.
    auto value = decodeComponent(eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1));
    if (!key || !value) return fail("malformed form body (broken % escape)");
    if (key->empty()) return fail("malformed form body (a field without a name)");
    // Compares decoded keys, so "a=1&%61=2" counts as a repeat.
    if (form.contains(*key)) return fail(*key + " is given twice");
    form.emplace(std::move(*key), std::move(*value));
  }
  return form;
}

std::optional<std::int32_t> parseInt32(std::string_view text) {
  std::size_t i = text.starts_with('-') ? 1 : 0;
  if (!skipDigits(text, i) || i != text.size()) return std::nullopt;
  std::int32_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The digit check has no size limit, so overflow shows up here: "2147483648" is refused. Leading
  // zeros pass, and "007" gives 7.
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<double> parseReal(std::string_view text) {
  // from_chars alone would also take "inf", "nan" and hex digits after "0x".
  std::size_t i = text.starts_with('-') ? 1 : 0;
  if (!skipDigits(text, i)) return std::nullopt;
  // A point needs digits on both sides, so ".5" and "5." are refused.
  if (i < text.size() && text[i] == '.' && (++i, !skipDigits(text, i))) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (!skipDigits(text, i)) return std::nullopt;
  }
  if (i != text.size()) return std::nullopt;
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  // The bounds are open and one beyond the 32-bit range, so the value still fits an int32 once its
  // fraction is cut: 2147483647.9 passes, 2147483648 does not.
  if (!(value > -2147483649.0 && value < 2147483648.0)) return std::nullopt;
  return value;
}

// Reads a lead byte, then adds six bits per continuation byte: E6 B0 94 goes 0x6, 0x1B0, 0x6C14.
// On failure, out may hold the characters decoded so far.
bool decodeUtf8(std::string_view text, std::u32string& out) {
  out.clear();
  for (std::size_t i = 0; i < text.size();) {
    auto b = static_cast<unsigned char>(text[i]);
    int extra;
    char32_t cp;
    if (b < 0x80) { extra = 0; cp = b; }
    else if ((b & 0xE0) == 0xC0) { extra = 1; cp = b & 0x1F; }
    else if ((b & 0xF0) == 0xE0) { extra = 2; cp = b & 0x0F; }
    else if ((b & 0xF8) == 0xF0) { extra = 3; cp = b & 0x07; }
    else return false;
    // i + extra is the index of the sequence's last byte, so a sequence cut off by the end of the
    // text is refused before it is read.
    if (i + extra >= text.size()) return false;
    for (int k = 1; k <= extra; ++k) {
      auto c = static_cast<unsigned char>(text[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
    // Refuses overlong forms, such as C0 80 for 0, as well as surrogates and values past the
    // Unicode range.
    if (cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    out += cp;
    i += extra + 1;
  }
  return true;
}

bool isValidUtf8(std::string_view text, std::size_t* codePoints) {
  std::u32string decoded;
  if (!decodeUtf8(text, decoded)) return false;
  if (codePoints) *codePoints = decoded.size();
  return true;
}

// Returns nullptr for a valid name, otherwise a literal worded to follow the field's key in
// reject.
const char* nameFault(std::string_view name) {
  std::u32string text;
  if (!decodeUtf8(name, text)) return "is not well-formed UTF-8";
  // Counts code points, not bytes: 32 three-byte characters fill 96 bytes and still pass.
  if (text.empty() || text.size() > kMaxNameLength) return "must be 1 to 32 characters";
  for (char32_t c : text) {
    // Every player sees the name; the game's name box drops these same characters.
    if (plat::text::isControl(c)) return "holds a control character";
    if (plat::text::isDirectionMark(c)) return "holds a text direction mark";
  }
  return nullptr;
}

bool isValidName(std::string_view name) { return nameFault(name) == nullptr; }

// The pointer leads into the form itself, so it is good only while that entry exists.
const std::string* FormReader::field(std::string_view key) {
  auto it = form_.find(key);
  if (it == form_.end()) {
    reject(key, "is missing");
    return nullptr;
  }
  return &it->second;
}

void FormReader::reject(std::string_view key, std::string_view why) {
  // Later failures leave the first reason in place, so a caller can read several fields and check
  // once at the end.
  if (reason_.empty()) reason_.append(key).append(" ").append(why);
}

std::optional<std::int32_t> FormReader::integer(std::string_view key, std::int32_t min, std::int32_t max) {
  const std::string* text = field(key);
  if (!text) return std::nullopt;
  auto value = parseInt32(*text);
  if (!value) {
    reject(key, "is not a 32-bit decimal integer");
    return std::nullopt;
  }
  // Both limits are themselves allowed.
  if (*value < min || *value > max) {
    reject(key, "is out of range (" + std::to_string(min) + " to " + std::to_string(max) + ")");
    return std::nullopt;
  }
  return value;
}

std::optional<double> FormReader::real(std::string_view key) {
  const std::string* text = field(key);
  if (!text) return std::nullopt;
  auto value = parseReal(*text);
  if (!value) reject(key, "is not a decimal number within 32 bits");
  return value;
}

std::optional<std::string> FormReader::name(std::string_view key) {
  const std::string* text = field(key);
  if (!text) return std::nullopt;
  if (const char* fault = nameFault(*text)) {
    reject(key, fault);
    return std::nullopt;
  }
  return *text;
}

}  // namespace vantor::server
