#pragma once
// Base addresses of the two servers: build settings. Only tools (the headless
// driver) change them; the game binary reads no flag or variable for them.
#include <string>

namespace vantor {
struct Servers {
    static inline std::string game = VANTOR_GAME_SERVER;
    static inline std::string notice = VANTOR_NOTICE_SERVER;
};
}  // namespace vantor
