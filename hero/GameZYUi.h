#pragma once
// The main screen: holder, view and logic.
#include <memory>
#include <string>

class GameZYUi {};

class GameZYUiAs : public GameZYUi {
public:
    static inline std::shared_ptr<GameZYUiAs> spr;
    // 0 while the idle cycle runs.
    static inline int speedEvent = 0;
    static inline std::string BossName;
};
