#pragma once
// Exploration: walking the current area step by step, with fights, treasures and drop
// slots at the walks' ends. Holder GameTXUi_Spr, view GameTXUi, logic GameTXUiAs.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/display/Display.h"

class BattleRoutine;

// Slides the screen in from the left over the paused main screen, and out again. What it
// pauses, locks and covers is declared on its route (game/GameUiScreens.cpp).
class GameTXUi_Spr {
public:
    explicit GameTXUi_Spr(bool Off_On = true);
    static inline std::shared_ptr<plat::Sprite> spr_GameTXUi;
    static inline std::shared_ptr<plat::Sprite> me;   // materials panel
    static inline std::shared_ptr<plat::Sprite> npc;  // drop panel
    // From the start of the opening to the start of the closing; fights go on only while set.
    static inline bool PKOn = false;

    static void GameTXUi_On();
    static void GameTXUi_Off();
};

// The children of the screen's tree, bound by name.
class GameTXUi {
public:
    using Text = std::shared_ptr<plat::TextField>;
    using Button = std::shared_ptr<plat::Button>;
    using Image = std::shared_ptr<plat::Image>;
    GameTXUi();

    std::shared_ptr<plat::Sprite> root, me, npc;  // this opening's tree and panels
    Button an1, an2, an3, an4;  // walk forward, walk back, scout far, scout near
    Button an;                  // collect the waiting drop slots
    Text hc, jlhc;              // plain return, record and return
    Text it1, itn1, it2, itn2;  // 灵芝露 pool, 续命露
    Text djwz;                  // materials-panel toggle
    Text bt1;                   // exploration log, newest line first
    Image dt, xdt, xdk;         // area bar, walking bar fill and frame
    Text dtn, xdtn;
    std::array<Text, 10> ad;  // hero ad1..ad9 (element 0 unused)
    std::array<Text, 9> bd;   // enemy bd1..bd8
    std::array<Text, 9> meIt;  // materials me/it1..it8
    Text npcIt;                // drop panel title
    std::shared_ptr<plat::DisplayObject> npcBg;  // its backing, shown with the title
    std::array<Text, 7> npcSlot;  // drop slots npc/it1..it6
};

class GameTXUiAs : public GameTXUi, public std::enable_shared_from_this<GameTXUiAs> {
public:
    // Builds the logic on the open tree; its handlers keep it alive.
    static std::shared_ptr<GameTXUiAs> create();
    // The logic of the latest opening (tools and tests).
    static inline std::weak_ptr<GameTXUiAs> current;

    // Area progress of the visit, refreshed every frame; the record-and-return reads it.
    static inline int32_t get_TaskStrip = 0;

    double proList = 0;
    int32_t HpList = 0;
    bool xSpeedList = false;
    int32_t xproList = 0;
    bool ExpON = false;
    double ZtW = 0;
    int32_t xZtW = 0;
    int32_t HpMax = 0;     // heal still to release from used revival dews
    int32_t HPMaxNum = 0;  // release per frame
    bool djwzOn = false;
    // From the enemy's final blow on nothing heals the hero: the visit ends at 0 health.
    bool beaten = false;

    // Fight state: 1 while a fight runs, back to 0 with the won-fight event.
    int32_t buzhou = 0;
    static constexpr int32_t BattleSD = 500;
    // The fight routine of this visit; its steps stop once the visit is no longer live.
    std::shared_ptr<BattleRoutine> battle;

    // Walk-end event and drop slots.
    int32_t MonsterPK = 0;
    bool MonsterPKOn = false;
    int32_t MonsterSJ = 0, MonsterOnSJ = 0;
    std::array<int32_t, 7> itemMaxNum{}, itemAddNum{}, itemOnMaxNum{}, itemOnAddNum{};
    static constexpr int32_t an_getTime = 500;

    void GameTXEvent();
    void Me_TypeList();
    void OffTX();
    void GameANOff();

    void RandomEvent();
    void Npc_TypeList(bool BossOn = false);
    int32_t Npc_TypeSX(int32_t B) const;
    void monsterEvent();
    void monsterOnEvent();
    void an_get_Event();
    void an_get_OnEvent();

    // Prepends one line to the log.
    void log(const std::string& line);
    // The drop panel's title and backing; the slots go on their own.
    void showDropTitle(bool on);
    // The fight's form: its lines carry their own line breaks.
    void prepend(const std::string& text);
    // True while this object's screen is the open one: steps of a closed visit stop here.
    bool live() const;

private:
    GameTXUiAs() = default;
    void build();
    void onTouch(plat::TouchEvent& e);
    void move(int button);
    void leaveMap();
    void scoutExp();
    void buyDewPool();
    void useRevivalDew();
    void toggleMaterials();
    void showMaterials(bool shown);
    void showMoves(bool shown);
    void setProgress(double p);
    void storeHealth(int32_t hp);
    void writeHeroLabels();
    // The pending revival-dew heal, then the 灵芝露 pool.
    void heal();
    void emptyPool();
    // A fight's part fought at once has no frames: these heal the hero as the frames of
    // each strike pause would have, on a copy, and settle what was used once at its end.
    int32_t pauseHeal(int32_t hp);
    void pauseHealed();
    struct PauseHealing {
        int32_t pending, pool;
        bool emptied = false;
        int64_t used = 0;
    };
    std::optional<PauseHealing> pauseHealing_;

    // Drop slots: the hiding and showing before slots are drawn, one drawn slot, one grant.
    void openDropPanel();
    // Fight slots scale with the enemy's level, treasure slots with the hero's.
    void drawSlots(bool fight, int32_t level);
    void drawSlot(int slot, int32_t materialCap, std::array<int32_t, 7>& amount, std::array<int32_t, 7>& kind);
    void collectStep(bool fight);
    void add_an_Event(int kind, int32_t n);
    void startFight();
};

// Small helpers of the screen's two sources: a layout without some child still works.
namespace tx {
// The number a label shows; 0 for a text that is not one.
int32_t numberOf(const std::shared_ptr<plat::TextField>& t);
// Halves up, as every rounding of this screen.
int32_t rounded(double v);
// Hero's agility / n, rounded: the distance bonus of the moves and the secret passage.
int32_t agilityBonus(int n);
void tip(double height, const std::string& text, int colour);
}  // namespace tx
