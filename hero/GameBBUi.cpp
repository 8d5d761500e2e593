/*
 * Drives the bag from opening to craft. GameBBUi_On opens the tree, then GameBBUiAs::create binds
 * its children and hooks touches and frames to the logic. A tab touch resets the screen through
 * showTab, a row touch fills the requirement panel, and markNeeds stores the recipe in DQType and
 * decides whether the craft button appears. The craft methods hand DQType to the ledger and
 * redraw. LvType holds the level behind the equipment names, prices and chances, so it has to be
 * current before these are drawn.
 */
#include "hero/GameBBUi.h"

#include <string>

#include <nlohmann/json.hpp>

#include "hero/Add_RoleNum.h"
#include "platform/time/Engine.h"
#include "platform/tween/Tween.h"
#include "shell/Convert.h"
#include "shell/GameUiList.h"
#include "shell/ListConstant.h"
#include "shell/Pelmor_Json.h"
#include "shell/ScreenHolds.h"
#include "shell/tefaUi.h"

using vantor::toInt;
using L = ListConstant;

namespace {

constexpr uint32_t Green = 0x00FF00, Picked = 0x009900, Short = 0xFF0000, Met = 0xFFFFFF;
// The closing slide takes 0.6 s, so disposal at 700 ms leaves 100 ms after it; a value below 600
// would cut the slide short.
constexpr double LockStepMs = 100, LockUntilMs = 1100, DisposeMs = 700;

// The lock repeats while the bag opens: until its close begins (the root turns
// untouchable) or LockUntilMs after the opening.
void lockMainScreen(std::weak_ptr<plat::Sprite> bag, double elapsedMs) {
    // The timer holds the bag weakly, so a pending step does not keep a closed tree alive. Steps
    // run at 0, 100 and so on to 1100 ms, where 1200 exceeds the limit and no further timer is
    // set.
    auto root = bag.lock();
    if (!root || root->disposed() || !root->touchable) return;
    ScreenHolds::take({.lockMain = Holds::UntilGone});
    if (elapsedMs + LockStepMs <= LockUntilMs)
        plat::setTimeout(LockStepMs, [bag, elapsedMs] { lockMainScreen(bag, elapsedMs + LockStepMs); });
}

template <class T = plat::TextField>
std::shared_ptr<T> childNamed(const std::string& name) {
    return GameUiHolder::child<T>(GameBBUi_Spr::spr_GameBBUi, name);
}

// Recipe values are texts in the table; 0 while it is absent.
int recipeValue(int r, const char* field) {
    const auto& t = L::合成公式;
    return t && r >= 0 ? toInt(std::string_view(t->field(size_t(r), field))) : 0;
}
const char* const itemField[5] = {"", "item1", "item2", "item3", "item4"};

int element(const nlohmann::json& a, size_t i) { return a.is_array() && i < a.size() ? toInt(a[i]) : 0; }
int numberIn(const GameBBUi::Text& t) { return t ? toInt(std::string_view(t->text())) : 0; }

using plat::setColour;
using plat::setShown;
using plat::setText;

const char* const herbNames[5] = {"", "野草", "山草", "水草", "仙草"};
const char* const gearNames[5] = {"", "矿石", "材料", "麻", "首领卷"};
const char* const slotWords[9] = {"", "武器", "帽子", "衣服", "裤子", "鞋子", "护腕", "首饰", "项链"};

}  // namespace

// ---------------------------------------------------------------- holder

GameBBUi_Spr::GameBBUi_Spr(bool Off_On) {
    if (Off_On) GameBBUi_On();
    else GameBBUi_Off();
}

void GameBBUi_Spr::GameBBUi_On() {
    spr_GameBBUi = GameUiHolder::open("spr_GameBBUi");
    plat::Engine& e = plat::Engine::get();
    spr_GameBBUi->x = 2 * e.stageWidth();
    GameBBUiAs::create();
    e.tweens().to(spr_GameBBUi, 0.5, plat::TweenProps().toX(0), plat::Easing::EaseInOut);
    lockMainScreen(spr_GameBBUi, 0);
}

void GameBBUi_Spr::GameBBUi_Off() {
    // The secret-realm label on the native layer, hidden while the bag is open.
    tefaUi::showEntry(true);
    auto root = spr_GameBBUi;
    if (!root) return;
    root->touchable = false;
    plat::Engine& e = plat::Engine::get();
    e.tweens().to(root, 0.6, plat::TweenProps().toX(2 * e.stageWidth()));
    // Exploration opened from the bag keeps the main screen locked.
    GameUiHolder::closeAfter(root, DisposeMs);
}

// ---------------------------------------------------------------- view

GameBBUi::GameBBUi() {
    off = childNamed<plat::Image>("off");
    id1 = childNamed<plat::Button>("id1");
    id2 = childNamed<plat::Button>("id2");
    for (int i = 1; i <= 10; ++i) {
        row(i) = childNamed("it" + std::to_string(i));
        count(i) = childNamed("itn" + std::to_string(i));
    }
    it = childNamed("it");
    for (int k = 1; k <= 4; ++k) {
        need(k) = childNamed("itc" + std::to_string(k));
        name(k) = childNamed("bt" + std::to_string(k));
        stock(k) = childNamed("btn" + std::to_string(k));
    }
    lvw = childNamed("lvw");
    lv = childNamed("lv");
    an1 = childNamed<plat::Button>("an1");
    an2 = childNamed<plat::Button>("an2");
    yb = childNamed("yb");
    ybn = childNamed("ybn");
    yb1 = childNamed("yb1");
    yb1n = childNamed("yb1n");
    tx = childNamed("tx");
    nr = childNamed("nr");
}

// ---------------------------------------------------------------- logic

std::shared_ptr<GameBBUiAs> GameBBUiAs::create() {
    std::shared_ptr<GameBBUiAs> self(new GameBBUiAs);
    // build calls shared_from_this, which needs an owning shared_ptr to exist already; called from
    // the constructor it would throw.
    self->build();
    return self;
}

void GameBBUiAs::build() {
    showBalances();
    Add_RoleNum::openBB = shared_from_this();
    Add_RoleNum::openBB_nr = nr;
    if (nr) nr->valign = plat::VAlign::Top;
    GameBBUi_YC();
    // The tree's handlers keep the logic alive until the tree is disposed.
    if (auto root = GameBBUi_Spr::spr_GameBBUi) {
        root->addTouchHandler([self = shared_from_this()](plat::TouchEvent& e) { self->onTouch(e); });
        // The idle cycle goes on under the bag and may raise the level.
        root->addEnterFrame([self = shared_from_this()] { self->followLevel(); });
    }
    for (int i = 1; i <= 10; ++i) setColour(row(i), Green);
}

void GameBBUiAs::showBalances() {
    setText(ybn, vantor::realText(L::银币记录));
    setText(yb1n, std::to_string(L::元宝记录));
}

void GameBBUiAs::GameBBUi_YC() {
    showTab(1);
    LvType = Add_RoleNum::levelBand(L::等级记录).crafting;
}

void GameBBUiAs::GameBBUi_ZB() {
    // Set before showTab, since showRows writes LvType into the eight row names.
    LvType = Add_RoleNum::levelBand(L::等级记录).crafting;
    showTab(2);
}

// Called on each frame, so the usual case is the early return. On the herb tab a new band is just
// stored; on the equipment tab the rows and an open recipe are redrawn.
bool GameBBUiAs::followLevel() {
    const int band = Add_RoleNum::levelBand(L::等级记录).crafting;
    if (band == LvType) return false;
    LvType = band;
    if (BBType != 2) return true;
    showRows();
    if (picked) {
        // fillPanel takes its title from FormulaObj, so the copies are renewed after showRows;
        // otherwise the panel would go on naming the old level.
        for (int i = 1; i <= 10; ++i) FormulaObj[size_t(i)] = row(i) ? row(i)->text() : std::string();
        GameBBUi_YC_Formula(picked);
    }
    return true;
}

void GameBBUiAs::showRows() {
    for (int i = 1; i <= 8; ++i) setText(row(i), L::姓名记录 + " Lv" + std::to_string(LvType) + " " + slotWords[i]);
}

void GameBBUiAs::showTab(int type) {
    const bool herbs = type == 1;
    setText(it, "选择左边一个配方");
    for (int k = 1; k <= 4; ++k) {
        setText(name(k), herbs ? herbNames[k] : gearNames[k]);
        // Both tabs share one material record: herbs sit at elements 1 to 4, equipment materials
        // at 5 to 8, so k = 2 reads element 2 or 6.
        setText(stock(k), std::to_string(element(L::游戏材料记录, size_t(herbs ? k : 4 + k))));
    }
    BBType = type;
    // DQType still holds the last recipe, so both craft buttons are hidden below until a row is
    // picked and markNeeds stores a new one.
    picked = 0;
    for (int k = 1; k <= 4; ++k) setShown(need(k), false);
    setShown(lv, false);
    setShown(lvw, false);
    for (int i = 1; i <= 10; ++i) {
        setColour(row(i), Green);
        setColour(count(i), Green);
        setShown(row(i), false);
        setShown(count(i), false);
    }
    setShown(an1, false);
    setShown(an2, false);

    if (herbs) {
        setText(it1, "续命露");
        setText(itn1, std::to_string(element(L::游戏物品记录, 1)));
        setShown(it1, true);
        setShown(itn1, true);
    } else {
        showRows();
        for (int i = 1; i <= 8; ++i) setShown(row(i), true);
    }

    // The shown tab stands a little higher and brighter.
    plat::TweenEngine& tw = plat::Engine::get().tweens();
    const Button& shown = herbs ? id1 : id2;
    const Button& other = herbs ? id2 : id1;
    if (shown) {
        tw.to(shown, 0.2, plat::TweenProps().toY(2));
        shown->color = 0x7A4A26;
        shown->textColor = 0xFFE8A8;
    }
    if (other) {
        tw.to(other, 0.2, plat::TweenProps().toY(7));
        other->color = 0x3A2A1E;
        other->textColor = 0xA89870;
    }
}

// Selects a row on either tab. FormulaObj is copied before the formula method reads it, and the
// rows turn green before the picked one is darkened.
void GameBBUiAs::GameBBUi_WZ_color(int itNum) {
    if (itNum < 1 || itNum > 10) return;
    showBalances();
    for (int i = 1; i <= 10; ++i) FormulaObj[size_t(i)] = row(i) ? row(i)->text() : std::string();
    setText(itn1, std::to_string(element(L::游戏物品记录, 1)));
    for (int i = 1; i <= 10; ++i) setColour(row(i), Green);
    setShown(it, true);
    for (int k = 1; k <= 4; ++k) setShown(need(k), true);
    setShown(lv, true);
    setShown(lvw, true);
    if (BBType == 1) GameBBUi_ZB_Formula(itNum);
    else GameBBUi_YC_Formula(itNum);
    setColour(row(itNum), Picked);
    setColour(count(itNum), Picked);
    picked = itNum;
}

// The material words come from the tab's own labels, so showTab has to have run. An amount of 3 at
// scale 20 reads "x60". The product is taken in 64 bits, so a large amount times the level does
// not overflow.
void GameBBUiAs::fillPanel(int row, int r, int scale, int percent) {
    setText(it, FormulaObj[size_t(row)]);
    for (int k = 1; k <= 4; ++k) {
        const std::string has = name(k) ? name(k)->text() : std::string();
        setText(need(k), has + " x" + std::to_string(int64_t(recipeValue(r, itemField[k])) * scale));
    }
    setText(lv, std::to_string(percent) + "%");
}

// Serves the herb tab: its recipes follow the eight equipment ones in the table, so row 1 is
// recipe 9. Amounts and success percent are used as they stand there.
void GameBBUiAs::GameBBUi_ZB_Formula(int FormulaNum) {
    if (FormulaNum < 1 || FormulaNum > 10) return;
    const int r = 8 + FormulaNum;
    fillPanel(FormulaNum, r, 1, recipeValue(r, "pro"));
    GameBBUi_colorWZ(r);
}

// Serves the equipment tab, where the row number is the recipe number. Price and risk both grow
// with the level: at LvType 20 an amount of 3 becomes 60, and a table chance of 90 is shown as
// 70%.
void GameBBUiAs::GameBBUi_YC_Formula(int FormulaNum) {
    if (FormulaNum < 1 || FormulaNum > 10) return;
    const int r = FormulaNum;
    fillPanel(FormulaNum, r, LvType, recipeValue(r, "pro") - LvType);
    GameBBUi_colorYC(r);
}

// Takes the herbs held from the texts on screen, not from the record, so herbCraft has to lower
// those texts before it asks for a redraw.
void GameBBUiAs::GameBBUi_colorWZ(int FormulaNum) {
    std::array<int, 5> held{};
    for (int k = 1; k <= 4; ++k) held[size_t(k)] = numberIn(stock(k));
    markNeeds(FormulaNum, 1, held);
}

void GameBBUiAs::GameBBUi_colorYC(int FormulaNum) {
    std::array<int, 5> held{};
    for (int k = 1; k <= 4; ++k) held[size_t(k)] = element(L::游戏材料记录, size_t(4 + k));
    markNeeds(FormulaNum, LvType, held);
}

// Records r as the recipe to craft, then shows the button and lets a single shortage hide it; no
// later pass of the loop brings it back. Holding exactly the amount is enough: 60 against 60
// leaves 0, which is not below zero.
void GameBBUiAs::markNeeds(int r, int scale, const std::array<int, 5>& held) {
    DQType = r;
    for (int k = 1; k <= 4; ++k) setShown(need(k), true);
    const Button& craft = BBType == 1 ? an1 : an2;
    setShown(craft, true);
    for (int k = 1; k <= 4; ++k) {
        const int item = recipeValue(r, itemField[k]);
        const int64_t amount = int64_t(item) * scale;
        if (item == 0) {
            setShown(need(k), false);
        } else if (held[size_t(k)] - amount < 0) {
            setColour(need(k), Short);
            setShown(craft, false);
        } else {
            setColour(need(k), Met);
        }
    }
}

void GameBBUiAs::herbCraft() {
    showBalances();
    // A refused craft changes no number shown.
    if (Add_RoleNum::getRoleNum->add_Equipment_WZ(DQType))
        for (int k = 1; k <= 4; ++k)
            setText(stock(k), std::to_string(numberIn(stock(k)) - int64_t(recipeValue(DQType, itemField[k]))));
    // Recipe 9 becomes row 1 again, and 9 - 8 is also the dew's place in the item record. With 5
    // herbs and a need of 3 the text now reads 2, so this redraw marks the herb short and hides
    // the button.
    GameBBUi_ZB_Formula(DQType - 8);
    setText(itn1, std::to_string(element(L::游戏物品记录, size_t(DQType - 8))));
}

void GameBBUiAs::equipmentCraft() {
    showBalances();
    // A level gained since the tab was drawn: this touch shows the new band's price and
    // crafts nothing, so no craft takes more than was shown.
    if (followLevel()) return;
    // The ledger reloads the material mirror with each change, so the stocks read below are those
    // left by this craft, and the redraw checks against them.
    Add_RoleNum::getRoleNum->add_Equipment_BB(DQType);
    // The stock after the craft, or unchanged when it was refused.
    for (int k = 1; k <= 4; ++k) setText(stock(k), std::to_string(element(L::游戏材料记录, size_t(4 + k))));
    GameBBUi_YC_Formula(DQType);
}

void GameBBUiAs::onTouch(plat::TouchEvent& e) {
    if (!e.began()) return;
    int touchedRow = 0;
    for (int i = 1; i <= 10 && !touchedRow; ++i)
        if (row(i) && e.beganOn(row(i))) touchedRow = i;
    if (e.beganOn(off)) {
        GameUiList("GameBBUi", false);
    } else if (e.beganOn(id1)) {
        GameBBUi_YC();
    } else if (e.beganOn(id2)) {
        GameBBUi_ZB();
    } else if (touchedRow) {
        GameBBUi_WZ_color(touchedRow);
    } else if (e.beganOn(an1)) {
        herbCraft();
    } else if (e.beganOn(an2)) {
        equipmentCraft();
    } else if (e.beganOn(tx)) {
        GameUiList("GameTXUi");
        GameUiList("GameBBUi", false);
    }
}
