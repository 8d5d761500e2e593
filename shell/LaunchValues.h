#pragma once
// The values a floor's statics held when the program started, given back at each reset
// of the game (vantor::resetGame). Each floor lists its own statics in its LaunchValues.cpp,
// beside the headers that declare them; a test of the build (scripts/check-statics.cmake)
// fails when a static of a floor's headers is in neither that list nor resetGame.
#include <functional>
#include <vector>

namespace vantor {

class LaunchValues {
public:
    // Keeps each field's present value. Called during static initialisation, after the
    // inline statics of the headers included above the call (defined earlier in its
    // file), so before any code could change them.
    template <class... T>
    void keep(T&... fields) {
        (restore_.push_back([&field = fields, value = fields] { field = value; }), ...);
    }
    void restore() const {
        for (const auto& r : restore_) r();
    }

private:
    std::vector<std::function<void()>> restore_;
};

// The statics of the shell floor back to their launch values.
void restoreShellStatics();

}  // namespace vantor
