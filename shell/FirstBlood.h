#pragma once
// Game-state bootstrap: creates the start-up sync's busy overlay, writes the
// new-game defaults or loads a returning hero, requests the data tables and,
// once the place names are in, starts the time sync and opens the first screen.
#include <cstdint>
#include <functional>
#include <memory>

#include "shell/ScreenHolds.h"

class GameJZUi_Spr;
class Pelmor_Json;

class FirstBlood : public std::enable_shared_from_this<FirstBlood> {
public:
    FirstBlood();
    // Starts the constructor's sequence; separate so that callbacks can hold the object.
    void start();
    static std::shared_ptr<FirstBlood> create();

    std::shared_ptr<GameJZUi_Spr> GameJZUi;
    int32_t lognEventNum = 0;
    // A returning hero's start-up sync from an attempt until its answer; it holds the idle
    // cycle paused. A new hero's never holds it: creation ends by starting the cycle.
    static inline std::weak_ptr<FirstBlood> syncWaiting;
    static constexpr Holds syncHolds{.pause = Holds::WhileOpen};
    // The save holds a created hero.
    bool returning = false;
    // Whether the main screen's logic and its idle cycle exist yet; filled in by the game
    // floor. A new hero's sync pauses the cycle only before.
    static inline std::function<bool()> idleCycleBuilt;

    void FirstBloodAll();  // new-game defaults
    void loadPath();       // returning hero
    void Typetrue();       // new game: place names, sync, character creation
    void Typefalse();      // returning hero: place names, sync, main screen (paused)
    // The start-up server time sync.
    void lognEvent();

private:
    void holdIdleCycle() const;
    void loadTables();
    void waitForPlaces(bool newGame);
    std::shared_ptr<Pelmor_Json> places_;
    int retryHandler_ = 0;
};
