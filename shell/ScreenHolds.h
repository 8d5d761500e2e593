#pragma once
// What keeps the idle cycle paused and the screens locked. The pause flag, the main
// screen's touchable flag and the touch lock of McConstant::GameMaxSUi are shared by
// several holders, each needing them for its own span of time: the routed screens, whose
// holds are declared on their routes (game/GameUiScreens.cpp) and taken and let go by the
// router, and the start-up sync, the announcement board and the secret-realm panel, which
// declare theirs beside them. A holder takes its holds as it opens; whoever lets go calls
// release(), which asks every holder what it still holds, instead of writing 0 or
// touchable outright.
#include <cstdint>
#include <memory>

#include "platform/display/Display.h"

// What a holder holds, each until when.
struct Holds {
    enum Until : uint8_t {
        No,
        WhileOpen,  // until its close begins
        UntilGone,  // until its slide-out has ended and its tree is gone
    };
    Until pause = No;        // the idle cycle stands still
    Until lockMain = No;     // the main screen takes no touches
    Until lockScreens = No;  // McConstant::GameMaxSUi takes none; the native panels above still do
    Until cover = No;        // it covers the main screen: the secret-realm entry stays hidden
    // Its close lets go of what no one holds any more, though it holds nothing itself.
    bool letGoOnClose = false;

    bool lasts(Until until) const {
        return pause == until || lockMain == until || lockScreens == until || cover == until;
    }
};

class ScreenHolds {
public:
    ScreenHolds() = delete;

    // The idle cycle's pause flag, 0 runs and 1 stands still; the hero floor calls it
    // GameZYUiAs::speedEvent.
    static inline int pause = 0;
    // The main screen's tree, whose touchable flag the holds set; the hero floor calls it
    // GameZYUi_Spr::spr_GameZYUi.
    static inline std::shared_ptr<plat::Sprite> mainScreen;

    // Takes what a holder declares, as it opens.
    static void take(const Holds& holds);
    // Sets the pause flag, the main screen's touchable flag, the touch lock and the
    // secret-realm entry to what the holders still need.
    static void release();
    // Whether a holder still holds `what` (&Holds::pause, for one).
    static bool held(Holds::Until Holds::*what);
};
