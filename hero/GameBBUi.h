#pragma once
// The bag: crafting of the revival dew (herb tab) and of equipment (equipment tab),
// and the way out to exploration. Holder GameBBUi_Spr, view GameBBUi, logic GameBBUiAs.
#include <array>
#include <memory>
#include <string>

#include "platform/display/Display.h"

// Slides the bag in from the right over the main screen, which takes no touches while
// the bag is open (a hold declared on its route, game/GameUiScreens.cpp), and out again.
class GameBBUi_Spr {
public:
    explicit GameBBUi_Spr(bool Off_On = true);
    static inline std::shared_ptr<plat::Sprite> spr_GameBBUi;

    static void GameBBUi_On();
    static void GameBBUi_Off();
};

// The children of the bag's tree, bound by name.
class GameBBUi {
public:
    using Text = std::shared_ptr<plat::TextField>;
    using Button = std::shared_ptr<plat::Button>;
    GameBBUi();

    std::shared_ptr<plat::Image> off;
    Button id1, id2;  // herb tab, equipment tab
    Text it1, it2, it3, it4, it5, it6, it7, it8, it9, it10;  // recipe rows
    Text itn1, itn2, itn3, itn4, itn5, itn6, itn7, itn8, itn9, itn10;
    Text it;  // the selected recipe
    Text itc1, itc2, itc3, itc4;  // its requirements
    Text lvw, lv;  // its success percent
    Button an1, an2;  // craft: herbs, equipment
    Text bt1, bt2, bt3, bt4, btn1, btn2, btn3, btn4;  // the tab's materials
    Text yb, ybn, yb1, yb1n;  // 银币, 元宝
    Text tx;  // to exploration
    Text nr;  // crafting log, newest line first

    // Numbered children by number (element 0 is unused).
    using Field = Text GameBBUi::*;
    static constexpr std::array<Field, 11> rows = {nullptr,        &GameBBUi::it1, &GameBBUi::it2, &GameBBUi::it3,
                                                   &GameBBUi::it4, &GameBBUi::it5, &GameBBUi::it6, &GameBBUi::it7,
                                                   &GameBBUi::it8, &GameBBUi::it9, &GameBBUi::it10};
    static constexpr std::array<Field, 11> counts = {
        nullptr,         &GameBBUi::itn1, &GameBBUi::itn2, &GameBBUi::itn3, &GameBBUi::itn4, &GameBBUi::itn5,
        &GameBBUi::itn6, &GameBBUi::itn7, &GameBBUi::itn8, &GameBBUi::itn9, &GameBBUi::itn10};
    static constexpr std::array<Field, 5> needs = {nullptr, &GameBBUi::itc1, &GameBBUi::itc2, &GameBBUi::itc3,
                                                   &GameBBUi::itc4};
    static constexpr std::array<Field, 5> names = {nullptr, &GameBBUi::bt1, &GameBBUi::bt2, &GameBBUi::bt3,
                                                   &GameBBUi::bt4};
    static constexpr std::array<Field, 5> stocks = {nullptr, &GameBBUi::btn1, &GameBBUi::btn2, &GameBBUi::btn3,
                                                    &GameBBUi::btn4};
    Text& row(int i) { return this->*rows[size_t(i)]; }
    Text& count(int i) { return this->*counts[size_t(i)]; }
    Text& need(int k) { return this->*needs[size_t(k)]; }
    Text& name(int k) { return this->*names[size_t(k)]; }
    Text& stock(int k) { return this->*stocks[size_t(k)]; }
};

class GameBBUiAs : public GameBBUi, public std::enable_shared_from_this<GameBBUiAs> {
public:
    // Builds the logic over the open tree; the ledger's openBB keeps it.
    static std::shared_ptr<GameBBUiAs> create();

    int BBType = 1;  // tab shown: 1 herbs, 2 equipment
    int LvType = 0;  // crafting equipment level of the current level band
    int DQType = 0;  // recipe selected last: 9 herbs, 1..8 equipment
    std::array<std::string, 11> FormulaObj;  // row texts at the last selection

    void GameBBUi_YC();
    void GameBBUi_ZB();
    void GameBBUi_WZ_color(int itNum);
    void GameBBUi_ZB_Formula(int FormulaNum);
    void GameBBUi_YC_Formula(int FormulaNum);
    void GameBBUi_colorWZ(int FormulaNum);
    void GameBBUi_colorYC(int FormulaNum);

private:
    GameBBUiAs() = default;
    void build();
    void onTouch(plat::TouchEvent& e);
    void showBalances();
    void showTab(int type);
    // Requirement texts and success percent of recipe r at `scale` times its amounts.
    void fillPanel(int row, int r, int scale, int percent);
    // Marks each requirement against what is held; the tab's craft button stays only
    // when every one is met.
    void markNeeds(int r, int scale, const std::array<int, 5>& held);
    void herbCraft();
    void equipmentCraft();
    // Keeps the equipment tab on the current level band: the rows and the selected recipe
    // show what a craft takes and makes. True when the band had changed.
    bool followLevel();
    void showRows();
    int picked = 0;  // row selected on the tab shown, 0 for none
};
