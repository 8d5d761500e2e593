#pragma once
// UTF-8 <-> code points for the native text controls (caret positions, length limits,
// line breaking). Broken bytes decode to U+FFFD so outside text never stops the parse.
#include <string>
#include <string_view>

namespace plat::utf8 {

std::u32string decode(std::string_view s);
std::string encode(std::u32string_view cps);
std::string encode(char32_t cp);
// CJK ideographs, kana, hangul and full-width forms: drawn about one em wide and
// breakable between any two of them.
bool isWide(char32_t cp);

}  // namespace plat::utf8
