#pragma once
// Characters a line of typed text never holds: the control characters (C0, DEL, C1) and
// the marks that override or isolate the text direction, which turn the rest of a line
// around wherever it is shown. The single-line input box drops them as they are typed,
// and the game server refuses a fighter's name that holds one, from this one rule.
// Header only, so that the server can use it without linking anything of the game.

namespace plat::text {

constexpr bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

constexpr bool isDirectionMark(char32_t c) {
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

constexpr bool typable(char32_t c) { return !isControl(c) && !isDirectionMark(c); }

}  // namespace plat::text
