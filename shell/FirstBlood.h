#pragma once
// Game-state bootstrap: creates or loads the save, requests the data tables and
// opens the first screen.
class FirstBlood {
public:
    FirstBlood();
};
