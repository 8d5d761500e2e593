#pragma once
// The three duel screens, each its own tree of "spr_GameYXUi": the stage challenge
// (GameYXRWUi), the accept-challenge duel (GameYXUi) and the arena duel (GameYXPVPUi).
// They share one view and one logic, told apart by their kind.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "adventure/NpcBattle.h"
#include "platform/display/Display.h"

enum class DuelKind { Stage, Accept, Arena };

// Holders: drop in from above with a bounce, slide out upwards; disposal, the main
// screen's touches and the pause flag come back 600 ms after the close began (the holds
// are declared on their routes, game/GameUiScreens.cpp).
class GameYXRWUi_Spr {
public:
    explicit GameYXRWUi_Spr(bool Off_On = true);
    static inline std::shared_ptr<plat::Sprite> spr_GameYXRWUi;
    static void GameYXRWUi_On();
    static void GameYXRWUi_Off();
};
class GameYXUi_Spr {
public:
    explicit GameYXUi_Spr(bool Off_On = true);
    static inline std::shared_ptr<plat::Sprite> spr_GameYXUi;
    static void GameYXUi_On();
    static void GameYXUi_Off();
};
class GameYXPVPUi_Spr {
public:
    explicit GameYXPVPUi_Spr(bool Off_On = true);
    static inline std::shared_ptr<plat::Sprite> spr_GameYXPVPUi;
    static void GameYXPVPUi_On();
    static void GameYXPVPUi_Off();
};

// The tree of a duel kind (the holder's static).
std::shared_ptr<plat::Sprite>& duelTree(DuelKind kind);

// The children of a duel tree, bound by name; numbered ones sit at their number.
class GameYXDuelUi {
public:
    using Text = std::shared_ptr<plat::TextField>;
    using Button = std::shared_ptr<plat::Button>;
    explicit GameYXDuelUi(DuelKind kind);

    const DuelKind kind;
    std::shared_ptr<plat::Sprite> tree;
    std::array<Text, 10> ad, bd;  // hero and opponent statistics 1..9
    Text bt1;                     // combat log, newest line on top
    Text it;
    std::array<Text, 5> itn;      // reward lines it1..it4
    Button an4, an5, an6;         // claim, leave, fight
    std::shared_ptr<plat::Sprite> scroll;  // the log's drag container

private:
    void GameYXTextList();
};

// The view of each screen reads its own holder's tree.
class GameYXRWUi : public GameYXDuelUi {
public:
    GameYXRWUi() : GameYXDuelUi(DuelKind::Stage) {}
};
class GameYXUi : public GameYXDuelUi {
public:
    GameYXUi() : GameYXDuelUi(DuelKind::Accept) {}
};
class GameYXPVPUi : public GameYXDuelUi {
public:
    GameYXPVPUi() : GameYXDuelUi(DuelKind::Arena) {}
};

// What differs between the kinds.
struct DuelRules {
    int32_t hitBase;       // H
    int32_t damageFactor;  // F
    bool advice;           // the log becomes the defeat advice 1500 ms after a loss
};
const DuelRules& duelRules(DuelKind kind);

// The generated opponent of the accept-challenge duel.
struct DuelOpponent {
    std::string name;
    int32_t level = 0, power = 0, hp = 0, mp = 0, outer = 0, inner = 0, agility = 0, goodEvil = 0;
};
// From the hero's level L and inner force n, with the draws in their fixed order.
DuelOpponent acceptOpponent(int32_t L, int32_t n);
// Band value b of the accept-challenge opponent (a draw, except for level 56 and up).
int32_t acceptBand(int32_t L);
// The opponents' table row that the stage challenge of `stage` fights: past the last row
// the last one keeps being offered, below row 1 row 1. The quest panel's challenge entry
// names the same row. 0 while the table has not loaded.
size_t bossRow(int32_t stage);

// One logic for the three screens, over the view of its kind.
class GameYXDuelAs : public GameYXDuelUi, public std::enable_shared_from_this<GameYXDuelAs> {
public:
    static constexpr double BattleSD = 500;
    virtual ~GameYXDuelAs() = default;

    int32_t NpcHp = 0;         // the opponent's full HP
    int32_t Lo = 0;            // accept-challenge opponent's level
    int32_t stage = 0;         // the stage the stage challenge was built for
    DuelOpponent opponent;     // accept-challenge opponent
    std::shared_ptr<BattleRoutine> routine;  // combat numbers and step

    void ButtonTouch(plat::TouchEvent& e);
    void RoleNumList();
    void NpcXmlList();      // stage challenge and arena duel
    void NpcRoleNumList();  // accept-challenge duel
    void NpcBattle(int32_t BattleNum);

    // Prepends one line to the combat log.
    void log(const std::string& line);
    const char* screenName() const;

protected:
    explicit GameYXDuelAs(DuelKind k) : GameYXDuelUi(k) {}
    void setUp();
    void fight();
    void claim();
    void makeRoutine();
    void won();
    void showRewards(const std::string& first, const std::string& second);
    void wireDrag();
};

class GameYXRWUiAs : public GameYXDuelAs {
public:
    static std::shared_ptr<GameYXRWUiAs> create();

private:
    GameYXRWUiAs();
};
class GameYXUiAs : public GameYXDuelAs {
public:
    static std::shared_ptr<GameYXUiAs> create();

private:
    GameYXUiAs();
};
class GameYXPVPUiAs : public GameYXDuelAs {
public:
    static std::shared_ptr<GameYXPVPUiAs> create();
    // The win upload of the challenged slot; the arena closes this screen once the
    // slot is written.
    static void get_namePVP(int32_t PMidOn);
    // The anti-cheat check: the hero's attributes against the ones stored with the
    // check record when the duel was built. False on a mismatch.
    static bool checkRecord();
    static void storeCheckRecord();

private:
    GameYXPVPUiAs();
};
