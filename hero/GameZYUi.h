#pragma once
// The main screen: holder GameZYUi_Spr, view GameZYUi, logic GameZYUiAs.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "platform/display/Display.h"
#include "shell/ScreenHolds.h"

// Builds the main screen's tree and its logic; the main screen is never closed by the game.
class GameZYUi_Spr {
public:
    explicit GameZYUi_Spr(bool Off_On = true);
    static inline std::shared_ptr<plat::Sprite>& spr_GameZYUi = ScreenHolds::mainScreen;
};

// The children of the main screen's tree, bound by name. Numbered children sit at the
// index of their number (name[1] is "name1"); element 0 stays empty.
class GameZYUi {
public:
    using Text = std::shared_ptr<plat::TextField>;
    GameZYUi();

    std::array<Text, 7> name;
    Text vip;
    std::array<Text, 9> num;
    Text gold, ingot, id2, sj1, sj2;
    std::shared_ptr<plat::Image> maxjdt, expt, itemt;
    Text maxjdb, exp, item;
    std::array<Text, 8> its;
    std::array<Text, 7> itw;
    std::array<Text, 9> dj, djn;
    Text zb, zbw, dzzb, dzzbw, dzdz;
    std::array<Text, 6> buff, bfn;
    std::array<Text, 7> it;  // it[2] to it[6]; it6 is the month-card label
    Text xx;
    std::array<std::shared_ptr<plat::Button>, 7> mcan;
    // Layout x of xx and it6, kept at the build: the shop row is open while xx stands at xxXY.
    int xxXY = 0, it6XY = 0;
};

// Loot text of the fight settled last.
struct GameZYList {
    static inline std::string item;
};

class GameZYUiAs : public GameZYUi, public std::enable_shared_from_this<GameZYUiAs> {
public:
    // Runs the build and sets spr; the object lives in spr.
    static std::shared_ptr<GameZYUiAs> create();

    // The one live main-screen logic; other screens reach the generator through it.
    static inline std::shared_ptr<GameZYUiAs> spr;
    // Pause flag of the idle cycle: 0 runs, 1 stands still.
    static inline int& speedEvent = ScreenHolds::pause;
    // Side panel shown: 4 quests, 11 activities.
    static inline int StateName = 4;
    // Percent added to the progress bar per frame.
    static inline double TimerNum = 0.1;
    // Prefix ("" or a boss name and one blank) of the next boss-grade identified piece.
    static inline std::string BossName;

    // One random piece, put on when better: DiaoLuo false for a kill drop, true for
    // an identified piece (which may be boss-grade).
    static void EquipmenEvent(bool DiaoLuo);

    // Idle step run when the bar next fills: 1 travel, 2 fight, 3 return to town, 4 sell, 5 buy.
    static inline int Checkpoint = 2;
    // While true a full bag sends the cycle to town.
    static inline bool Checkpoint3Bj = true;
    // Title and story line of the current idle event.
    static inline std::string plotTitle, plot;
    // Hosts of the quest panel and the activities panel.
    static inline std::shared_ptr<plat::Sprite> renwu, huodong;
    // Those panels live on the floor above, which fills these in (game/).
    struct Panels {
        std::function<void()> quests;      // builds the quest panel on renwu
        std::function<void()> activities;  // builds the activities panel on huodong
        std::function<void()> monthCard;   // the activities panel's month-card page becomes the selected one
    };
    static inline Panels panels;

    // The idle loop: one call per display frame.
    void GameZYEvent();
    // End of frame: the pace of the next frame and the attribute colours.
    void RoleSpeed();

    // Full widths of the three bars, from the layout.
    double maxjdtW = 0, exptW = 0, itemtW = 0;

private:
    GameZYUiAs() = default;
    void build();
    void reloadMirrors();
    void writeTexts();
    void writeProgressText();
    void settleFight();
    void drawBars();
    void writeBagLines();
    void writeEquipmentRows();
    void showSidePanel();
    void onTouch(plat::TouchEvent& e);
    void identify();
    void reroll(double height);
    void offerBoost(int mark);
    void toggleShopRow();
    void collapseShopRow();
    void cycleMonthCardColour(size_t step);
};
