#pragma once
// The game's global state back to what a fresh launch starts with, in one call:
// test fixtures call it first, so that a test program passes as one process as
// well as with a process per case, and the headless driver calls it at each run.

namespace vantor {

// Drops the engine's timers, handlers, tweens and display trees and every request in
// flight; every static of the game gets its initial value again (each floor lists
// its own in its LaunchValues.cpp), the two display roots are new, the router holds
// the shipped screens only, the save is the empty in-memory one and randomness starts
// from its launch seed. The transcript sink is cleared, and the hooks between the
// floors are filled in as at a launch (wireGame).
void resetGame();

}  // namespace vantor
