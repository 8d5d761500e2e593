#pragma once
// The quest panel inside the main screen's "renwu": area rows and the way into
// exploration, the daily online quest, the stage challenge and the online-gift
// countdown. View GameRWUi, logic GameRWAs; no holder, the main screen builds it once.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/display/Display.h"

// The children of GameZYUiAs::renwu, bound by name. Numbered children sit at the
// index of their number (id[1] is "id1"); element 0 stays empty.
class GameRWUi {
public:
    using Text = std::shared_ptr<plat::TextField>;
    GameRWUi();

    std::array<Text, 12> id;          // id1..id10 area rows, id11 the exploration entry
    std::array<Text, 6> ida, idan;    // quest stage rows and their reward / progress texts
    std::shared_ptr<plat::Image> zxt, rwt;
    Text zxb, rwb;
    Text idb, idb1, idbn1, idb2, idbn2;
};

class GameRWAs : public GameRWUi, public std::enable_shared_from_this<GameRWAs> {
public:
    // Builds the panel on GameZYUiAs::renwu; it lives as long as that host's handlers.
    static std::shared_ptr<GameRWAs> create();

    // Progress in percent of the current quest stage; always the stored value.
    static inline int32_t rwti = 0;
    // Full width of the quest bar, taken at the build.
    static inline double rwtn = 0;
    // Full width of the area bar, taken at the build.
    double zxtn = 0;

    // One tick of the daily online quest, once per idle fight.
    static void GameRWrwti();
    // The per-frame handler, also while the panel is hidden.
    void GameRWEvent();

private:
    GameRWAs() = default;
    void build();
    void onTouch(plat::TouchEvent& e);
    void writeGift();
    void writeStageRows(int32_t stage);
    void writeChallenge();
    void writeAreas();
    void writeQuestBar();
    void complete(int32_t stage);
};
