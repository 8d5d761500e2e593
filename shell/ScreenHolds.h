#pragma once
// What keeps the idle cycle paused and the screens locked. The pause flag
// GameZYUiAs::speedEvent, the main screen's touchable flag and the touch lock of
// McConstant::GameMaxSUi are shared by several screens, each needing them for its own
// span of time. A screen takes a hold by writing the flag when it opens; whoever lets
// go calls release(), which asks what is still open and leaves held what an open
// screen still needs, instead of writing 0 or touchable outright.
#include <memory>

#include "platform/display/Display.h"

class ScreenHolds {
public:
    ScreenHolds() = delete;

    // The idle cycle's pause flag, 0 runs and 1 stands still; the hero floor calls it
    // GameZYUiAs::speedEvent.
    static inline int pause = 0;
    // The main screen's tree, whose touchable flag the holds set; the hero floor calls it
    // GameZYUi_Spr::spr_GameZYUi.
    static inline std::shared_ptr<plat::Sprite> mainScreen;

    // A returning hero's start-up time sync waiting for its answer, exploration until its
    // close begins, a duel or the secret realm until it has gone.
    static bool idleNeedsPause();
    // The bag, exploration, the stage challenge and the arena duel, until their
    // slide-out has ended (the accept-challenge duel leaves the main screen touchable).
    static bool mainScreenNeedsLock();
    // The announcement board until its close begins, the secret-realm panel while open.
    static bool screensNeedLock();
    // Exploration or a duel covers the main screen: the secret-realm entry, an entry of
    // the main screen, stays hidden until they have gone.
    static bool secretRealmCovered();

    // Sets the pause flag, the main screen's touchable flag, the touch lock and the
    // secret-realm entry to what the screens still open need.
    static void release();
};
