#pragma once
// The main screen built over a fresh new-game save on the 540 x 900 stage, with
// numbered name lists and a periodic time sync that fails at once (nothing listens).
#include <string>
#include <vector>

#include "hero/Bd_SKill.h"
#include "hero/GameType.h"
#include "hero/GameZYUi.h"
#include "shell/GameUiList.h"
#include "support/GameWorld.h"

namespace vantor::testing {

// "<prefix>1" .. "<prefix>n" at indexes 1 to n.
inline std::vector<std::string> numbered(const std::string& prefix, int n) {
    std::vector<std::string> list{""};
    for (int i = 1; i <= n; ++i) list.push_back(prefix + std::to_string(i));
    return list;
}

struct MainScreenTest : NewGameTest {
    void SetUp() override {
        NewGameTest::SetUp();
        onStage();
        timeSyncFailsAtOnce();
        ListConstant::地图信息 = numbered("P", 108);
        ListConstant::怪物信息 = numbered("M", 118);
        ListConstant::Boss信息 = numbered("B", 402);
        ListConstant::道具信息 = numbered("的物", 40);
        loadTables();
    }

    // Builds the screen; the first draws are the start boss-name roll, then the
    // first travel's place.
    void open(std::vector<Draw> draws = {{7, 1, 100}, {1, 1, 108}}) {
        if (auto old = GameZYUi_Spr::spr_GameZYUi) old->dispose();  // a table row's earlier screen
        script(draws);
        GameUiList("GameZYUi");
    }
    static GameZYUiAs& screen() { return *GameZYUiAs::spr; }
    // Frames until the bar next fills (its progress falls back), at most `limit`.
    static int framesToFill(int limit = 400) {
        for (int n = 1; n <= limit; ++n) {
            const double before = ListConstant::进度百分比记录;
            frames(1);
            if (ListConstant::进度百分比记录 < before) return n;
        }
        return -1;
    }
    // Puts the bar just below full so that the next advancing frame fills it.
    static void nearlyFull() { ListConstant::进度百分比记录 = 99.99; }
};

}  // namespace vantor::testing
