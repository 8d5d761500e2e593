/*
 * Carries the shared dialog from opening to answer. An opening either replaces the dialog on show
 * after a delay or builds the tree, and the logic object then fills the box and hooks itself to
 * the root's touches. A touch is sorted by control first and by mark second, with the confirm
 * button going through GameGGAs. Purchases change the counters or the ledger and rewrite the
 * content in place, so the box stays open for another one. The answers to exploration and the gift
 * close it through the router and leave their effects to the ledger.
 */
#include "hero/GameGGUi.h"

#include <array>
#include <cmath>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "hero/Add_RoleNum.h"
#include "hero/GameType.h"
#include "platform/time/Engine.h"
#include "shell/Convert.h"
#include "shell/ListConstant.h"
#include "shell/Pelmor_GameTips.h"
#include "shell/Pelmor_Tween.h"
#include "shell/Random.h"

using vantor::numText;
using vantor::toInt;
using L = ListConstant;

// ---------------------------------------------------------------- holder

GameGGUi_Spr::GameGGUi_Spr(bool Off_On) {
    if (Off_On) GameGGUi_On(L::公告标题, L::公告内容, L::公告标记, L::公告模式);
    else GameGGUi_Off();
}

// The two strings may be references to ListConstant's own fields, as they are when the constructor
// calls this, so nothing that runs later may rely on them unless it has copied them.
void GameGGUi_Spr::GameGGUi_On(const std::string& BT, const std::string& WZ, int32_t BJ, int32_t MS) {
    if (GGOn) {
        // The dialog on show is dropped unanswered; the new one waits for it to be gone.
        GameGGUi_Off();
        // The lambda holds its own copies, because another opener can rewrite the fields during
        // the wait. If another dialog opens within the 300 ms, this call finds GGOn set again,
        // closes that one and waits a further 300 ms.
        plat::setTimeout(300, [BT, WZ, BJ, MS] { GameGGUi_On(BT, WZ, BJ, MS); });
        return;
    }
    GGOn = true;
    GGMark = BJ;
    // The root has to be stored before the logic is created: the view's constructor looks up its
    // children through spr_GameGGUi, and build() adds the touch handler to it.
    spr_GameGGUi = GameUiHolder::open("spr_GameGGUi");
    id1 = GameUiHolder::child<plat::Sprite>(spr_GameGGUi, "id1");
    GameGGUiAs::create(BT, WZ, BJ, MS);
    Pelmor_Tween::tweenPopupOn(spr_GameGGUi, id1);
}

void GameGGUi_Spr::GameGGUi_Off() {
    GameUiHolder::close(spr_GameGGUi);
    GGOn = false;
    GGMark = 0;
}

// A replacement still waiting for its 300 ms has neither flag nor mark yet, so this does not
// cancel it.
void GameGGUi_Spr::closeIfShowing(int32_t mark) {
    if (GGOn && GGMark == mark) GameUiList("GameGGUi", false);
}

GameUiScreen GameGGUi_Spr::route() {
    GameUiScreen s = GameUiHolder::route<GameGGUi_Spr>(spr_GameGGUi);
    s.isOpen = [] { return GGOn; };
    s.reopens = true;
    return s;
}

// ---------------------------------------------------------------- view

namespace {
// Paths start at the root and not at the box, so the box's own children need the "id1/" prefix;
// "id1/id1" is the background inside the box.
template <class T>
std::shared_ptr<T> childAt(const char* path) {
    return GameUiHolder::child<T>(GameGGUi_Spr::spr_GameGGUi, path);
}
}  // namespace

GameGGUi::GameGGUi()
    : off(childAt<plat::Image>("off")),
      id1(childAt<plat::Image>("id1/id1")),
      an1(childAt<plat::Button>("id1/an1")),
      an2(childAt<plat::Button>("id1/an2")),
      an3(childAt<plat::Button>("id1/an3")),
      id2(childAt<plat::TextField>("id1/id2")),
      id3(childAt<plat::TextField>("id1/id3")) {}

// ---------------------------------------------------------------- helpers

namespace {
Add_RoleNum& ledger() { return *Add_RoleNum::getRoleNum; }
void tip(double height, const std::string& text, int colour) { Pelmor_GameTips(height, text, {colour}); }
void close() { GameUiList("GameGGUi", false); }

// A layout without some child still opens; the missing part is simply not there.
using plat::setText;
// A hidden button takes no touch either.
void show(const std::shared_ptr<plat::Button>& b, bool on) {
    if (!b) return;
    b->visible = on;
    b->touchable = on;
}

// The five boosts by mark 1 to 5.
struct Boost {
    const char* toast;  // prefix of the new percent
    const char* text;   // the offer, up to the balance
    const char* label;  // before the percent
};
// Indexed by mark - 1, so the order of the rows must follow the marks in boostCounter and
// raiseBoost.
constexpr std::array<Boost, 5> kBoosts = {{
    {"加速效果提升到：",
     "    支付5元宝，可以增加10%的加速效果，这个效果直到你退出游戏后取消。\n    请确认是否要加速!\n\n当前元宝： ",
     "\n当前加速： "},
    {"加速效果提升到：",
     "    支付5元宝，可以增加10%的掉落效果，这个效果直到你退出游戏后取消。\n    请确认是否要加速!\n\n当前元宝： ",
     "\n当前掉落： "},
    {"经验效果提升到：",
     "    支付5元宝，可以增加10%的经验加成，这个效果直到你退出游戏后取消。\n    请确认是否要增加效果!\n\n当前元宝： ",
     "\n当前经验： "},
    {"经济效果提升到：",
     "    支付5元宝，可以增加10%的银币和购买未鉴定的装备数量，这个效果直到你退出游戏后取消。\n"
     "    请确认是否要增加效果!\n\n当前元宝： ",
     "\n当前掉落： "},
    {"购物效果提升到：",
     "    支付5元宝，可以增加10%购买未鉴定装备的数量，这个效果直到你退出游戏后取消。\n    请确认是否要增加效果!\n\n当前元宝： ",
     "\n当前掉落： "},
}};

// Reads only the purchased part of a boost, without the 附加值 part that the boosts functions add.
// The limit of 5 in GameGGAs therefore caps purchases and not the total level.
double boostCounter(int32_t mark) {
    switch (mark) {
        case 1: return L::道具速度加速;
        case 2: return L::道具掉落设置;
        case 3: return L::道具经验设置;
        case 4: return L::道具银币设置;
        default: return L::道具购物设置;
    }
}

// Economy also buys shopping, so the shopping counter follows it.
void raiseBoost(int32_t mark) {
    // Five economy purchases from zero also bring the shopping counter to 5, after which mark 5 is
    // refused.
    switch (mark) {
        case 1: L::道具速度加速 += 1; break;
        case 2: ++L::道具掉落设置; break;
        case 3: ++L::道具经验设置; break;
        case 4: ++L::道具银币设置, ++L::道具购物设置; break;
        default: ++L::道具购物设置; break;
    }
}

// The percent comes from the whole level, both parts added, so it can be higher than the purchases
// alone would give. Call it after raiseBoost to get the new value.
std::string boostPercent(int32_t mark) {
    const double level = mark == 1   ? boosts::speed()
                         : mark == 2 ? boosts::drop()
                         : mark == 3 ? boosts::exp()
                         : mark == 4 ? boosts::economy()
                                     : boosts::shopping();
    return vantor::realText(boosts::percent(level)) + "%";
}

int32_t at(const nlohmann::json& a, size_t i) { return a.is_array() && i < a.size() ? toInt(a[i]) : 0; }

// A draw from 1 to a bound that may pass 32 bits: the bound stops at the top of the range,
// where a wrapped one would offer a negative amount that nothing grants.
int32_t upTo(double bound) { return vantor::randomInt(1, bound >= INT32_MAX ? INT32_MAX : toInt(bound)); }

// The exploration screen's return, answered from here: it slides out and its drop panel
// goes back to where its own return control puts it.
void leaveExploration() {
    // The panel is looked up before the router closes the screen, so that the lookup does not
    // depend on what closing does to the tree.
    auto npc = GameUiHolder::child(GameUiList::tree("GameTXUi"), "npc");
    GameUiList("GameTXUi", false);
    if (npc) npc->x = 158;
}

// The claim's materials, 300 ms apart, after the dialog has gone.
struct Grant {
    int32_t index, amount;
    const char* name;
};
// Each timer grants one entry and starts the next, so the four arrive 300, 600, 900 and 1200 ms
// after the claim. The array travels by value because the dialog that started the chain is closed
// by then.
void grantLater(std::array<Grant, 4> grants, size_t i) {
    if (i >= grants.size()) return;
    plat::setTimeout(300, [grants, i] {
        const Grant& g = grants[i];
        ledger().add_Equipment_itemWP(g.index, g.amount);
        tip(50, std::string(g.name) + " +" + numText(g.amount), 1);
        grantLater(grants, i + 1);
    });
}
}  // namespace

// ---------------------------------------------------------------- logic

GameGGUiAs::GameGGUiAs(const std::string& BT, const std::string& WZ, int32_t BJ, int32_t MS)
    : BT(BT), WZ(WZ), BJ(BJ), MS(MS) {}

// build() calls shared_from_this(), which needs an owning shared_ptr, so it runs here and not in
// the constructor.
std::shared_ptr<GameGGUiAs> GameGGUiAs::create(const std::string& BT, const std::string& WZ, int32_t BJ,
                                               int32_t MS) {
    std::shared_ptr<GameGGUiAs> as(new GameGGUiAs(BT, WZ, BJ, MS));
    as->build();
    return as;
}

void GameGGUiAs::build() {
    setText(id2, BT);
    setText(id3, WZ);
    if (id3) {
        id3->setFontSize(12);
        id3->valign = plat::VAlign::Top;
    }
    show(an1, MS == 1);
    show(an2, MS == 1);
    show(an3, MS != 1);

    // The drawn list replaces the content passed in. With g = 3 at level 20 the experience is 1 to
    // 600, 野草 1 to 30 and the other three 1 to 3 each. The products are taken in double, so a high
    // level reaches upTo without wrapping.
    if (BJ == 8) {
        const double g = at(L::每日活动礼包, 1), level = L::等级记录;
        gift.经验 = upTo(g * level * 10);
        gift.野草 = upTo(g * 10);
        gift.矿石 = upTo(g);
        gift.材料 = upTo(g);
        gift.麻 = upTo(g);
        setText(id3, "您可以领取以下道具:\n经验：" + numText(gift.经验) + "\n野草：" + numText(gift.野草) + "\n矿石：" +
                     numText(gift.矿石) + "\n材料：" + numText(gift.材料) + "\n麻：" + numText(gift.麻));
    }

    if (auto root = GameGGUi_Spr::spr_GameGGUi)
        root->addTouchHandler([self = shared_from_this()](plat::TouchEvent& e) { self->onTouch(e); });
}

void GameGGUiAs::onTouch(plat::TouchEvent& e) {
    if (!e.began()) return;
    // A return to town must be answered: the screen underneath is waiting for it.
    if ((off && e.beganOn(off)) || (id1 && e.beganOn(id1))) {
        if (BJ != 7) close();
    } else if (an1 && e.beganOn(an1)) {
        // GameGGAs decides by itself whether the box closes, since a successful purchase keeps it
        // open.
        GameGGAs(BJ);
    } else if (an2 && e.beganOn(an2)) {
        if (BJ == 7) returnWithoutRecord();
        close();
    } else if (an3 && e.beganOn(an3)) {
        // The count is read again at the touch, so a gift whose count has dropped to 0 since the
        // build closes without a grant. A touch on the backdrop closes without claiming.
        if (BJ == 8 && at(L::每日活动礼包, 1) > 0) claimGift();
        close();
    }
}

// The balance is read once, before anything is paid, and handed on to the purchase methods, which
// work out their texts from it. For a boost the limit is tested before the balance, so a full
// boost reports the limit even when the gold is short too.
void GameGGUiAs::GameGGAs(int32_t mark) {
    const int32_t B = L::元宝记录;
    if (mark >= 1 && mark <= 5) {
        if (boostCounter(mark) >= 5) {
            tip(80, "加速达到上限，不能进行。", 4);
            close();
        } else if (B < 5) {
            tip(80, "元宝不足无法加速", 4);
            close();
        } else {
            buyBoost(mark, B);
        }
    } else if (mark == 6) {
        if (B < 10) {
            tip(80, "元宝不足无法加速", 4);
            close();
        } else {
            buyDew(B);
        }
    } else if (mark == 7) {
        if (B < 10) {
            tip(80, "元宝不足无法纪录", 4);
            close();
            GameUiList("GameTXUi", false);
        } else {
            recordAndReturn();
        }
    } else if (mark == 8) {
        close();
    }
}

// Expects a mark from 1 to 5 and a balance of at least 5, both checked by GameGGAs. The counter
// goes up first so that toast and text show the new percent. The text gives the balance after this
// purchase and after one more: from 23 it shows 18 and 13.
void GameGGUiAs::buyBoost(int32_t mark, int32_t B) {
    const Boost& b = kBoosts[size_t(mark - 1)];
    raiseBoost(mark);
    const std::string percent = boostPercent(mark);
    tip(80, b.toast + percent, 2);
    setText(id3, b.text + numText(B - 5) + "\n使用剩余： " + numText(B - 10) + b.label + percent);
    ledger().add_gold(5, false);
}

void GameGGUiAs::buyDew(int32_t B) {
    // The pool is filled before the text is built, because the text reads the pool's new amount
    // back. The gold is charged last, so the text takes the 10 off B itself: from 35 it shows 25
    // and 15.
    ledger().add_BB_item(0, 50000);
    setText(id3, "    支付10元宝，购买1个自动恢复为5w血的灵芝露\n    请确认是否要购买!\n\n当前元宝： " + numText(B - 10) +
                 "\n使用剩余： " + numText(B - 20) + "\n当前灵之露： " + numText(at(L::游戏物品记录, 0)));
    ledger().add_gold(10, false);
}

// GameGGAs has already made sure of the 10 gold. The progress is fetched before the old task strip
// is deleted and is then stored as the new one; with no exploreProgress handed in it is 0.
void GameGGUiAs::recordAndReturn() {
    ledger().add_gold(10, false);
    close();
    leaveExploration();
    const int32_t progress = exploreProgress ? exploreProgress() : 0;
    ledger().add_TaskStrip_Del();
    ledger().add_TaskStrip(progress);
}

// Leaves the dialog open; onTouch closes it right after this call.
void GameGGUiAs::returnWithoutRecord() {
    leaveExploration();
    ledger().add_TaskStrip_Del();
}

// Experience is paid at once, the materials by timers. Their amounts are copied into the grants,
// so nothing needs this object once onTouch has closed the dialog.
void GameGGUiAs::claimGift() const {
    ledger().add_LB_item(0, true);
    ledger().add_Exp(gift.经验);
    tip(50, "经验 +" + numText(gift.经验), 8);
    grantLater({{{1, gift.野草, "野草"}, {5, gift.矿石, "矿石"}, {6, gift.材料, "材料"}, {7, gift.麻, "麻"}}}, 0);
}
