#pragma once
// The daily reset, run when the server's day changes: the activities open again and
// the online quest starts over. Used as a command: GameDaily();
class GameDaily {
public:
    GameDaily();
};
