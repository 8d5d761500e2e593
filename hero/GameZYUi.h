#pragma once
// The main screen: holder GameZYUi_Spr, view GameZYUi, logic GameZYUiAs.
#include <memory>
#include <string>

class GameZYUi {};

class GameZYUiAs : public GameZYUi {
public:
    // The one live main-screen logic; other screens reach the generator through it.
    static inline std::shared_ptr<GameZYUiAs> spr;
    // Pause flag of the idle cycle: 0 runs, 1 stands still.
    static inline int speedEvent = 0;
    // Side panel shown: 4 quests, 11 activities.
    static inline int StateName = 4;
    // Percent added to the progress bar per frame.
    static inline double TimerNum = 0.1;
    // Prefix ("" or a boss name and one blank) of the next boss-grade identified piece.
    static inline std::string BossName;

    // One random piece, put on when better: DiaoLuo false for a kill drop, true for
    // an identified piece (which may be boss-grade).
    static void EquipmenEvent(bool DiaoLuo);
};
