#pragma once
// The daily reset, run when the server's day changes.
class GameDaily {
public:
    GameDaily();
};
