#pragma once
// Reading the game's form posts: every field is checked before anything is stored.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vantor::server {

using Form = std::map<std::string, std::string, std::less<>>;

// application/x-www-form-urlencoded; nullopt for a broken escape or a name given twice,
// since either makes the request ambiguous. The reason names the duplicated field.
std::optional<Form> parseForm(std::string_view body, std::string* reason = nullptr);

// Decimal integer text ("-12", "007"), no sign '+', no spaces, within 32 bits.
std::optional<std::int32_t> parseInt32(std::string_view text);

// Decimal real as the game writes its combat power ("523.45", "1.2e+07"): finite and
// within 32 bits once the fraction is cut, because that is how the game reads it back.
std::optional<double> parseReal(std::string_view text);

// Well-formed UTF-8 (no overlong forms or surrogates) into code points.
bool decodeUtf8(std::string_view text, std::u32string& out);
bool isValidUtf8(std::string_view text, std::size_t* codePoints = nullptr);

constexpr std::size_t kMaxNameLength = 32;

// A fighter's name: 1 to 32 characters of UTF-8, no control characters (C0, DEL, C1) and
// no bidirectional override or isolate marks (U+202A-U+202E, U+2066-U+2069).
// nameFault says what is wrong ("holds a control character"), nullptr for a good name.
const char* nameFault(std::string_view name);
bool isValidName(std::string_view name);

// Reads typed fields out of a form and keeps the first reason for a rejection.
class FormReader {
public:
  explicit FormReader(const Form& form) : form_(form) {}

  std::optional<std::int32_t> integer(std::string_view key, std::int32_t min = INT32_MIN,
                                      std::int32_t max = INT32_MAX);
  std::optional<double> real(std::string_view key);
  std::optional<std::string> name(std::string_view key);

  bool ok() const { return reason_.empty(); }
  const std::string& reason() const { return reason_; }

private:
  const std::string* field(std::string_view key);
  void reject(std::string_view key, std::string_view why);

  const Form& form_;
  std::string reason_;
};

}  // namespace vantor::server
