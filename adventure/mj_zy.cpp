#include "adventure/mj_zy.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "hero/Add_RoleNum.h"
#include "hero/GameZYUi.h"
#include "platform/native/NativeKit.h"
#include "platform/tween/Tween.h"
#include "shell/Convert.h"
#include "shell/ListConstant.h"
#include "shell/McConstant.h"
#include "shell/Pelmor_GameTips.h"
#include "shell/Random.h"
#include "shell/ScreenHolds.h"
#include "shell/tefaUi.h"

using vantor::toInt;

namespace {
// randomInt with bounds that may be reals or beyond 32 bits (zl / 15, sh + L, 100 × L).
// A draw stops at the 32-bit end: wrapped, the experience of a high level would turn
// negative and a drain would give realm power instead of taking it.
int32_t randomBetween(double a, double b) { return vantor::capReal(std::floor(vantor::u() * (b - a) + a + 0.5)); }

// A null tree gives null, so bindLayout can bind each control without a check; code that uses a
// control tests it first.
template <class T>
std::shared_ptr<T> part(const std::shared_ptr<plat::Sprite>& tree, const char* name) {
    return tree ? plat::as<T>(tree->childByName(name)) : nullptr;
}

using plat::setText;

void show(std::initializer_list<plat::DisplayPtr> controls, bool on) {
    for (const auto& c : controls) plat::setShown(c, on);
}
}  // namespace

void gm_mj_zy_UI::bindLayout() {
    auto built = plat::NativeKit::layout("gm_mj_zy_UI");
    // Loops over a copy of the list, so moving a child to this panel cannot disturb the iteration.
    for (auto& c : std::vector<plat::DisplayPtr>(built->children())) addChild(c);
    bj = childByName("bj");
    mj.tree = plat::as<plat::Sprite>(childByName("mj"));
    mj.man = part<plat::Image>(mj.tree, "man");
    mj.ks = part<plat::Image>(mj.tree, "ks");
    mj.an_x = part<plat::Image>(mj.tree, "an_x");
    mj.zl = part<plat::TextField>(mj.tree, "zl");
    mj.ybwz = part<plat::TextField>(mj.tree, "ybwz");
    mj.yb = part<plat::TextField>(mj.tree, "yb");
}

std::shared_ptr<mj_zy> mj_zy::create() {
    auto panel = std::make_shared<mj_zy>();
    panel->name = "mj_zy";
    panel->bindLayout();
    // The handlers sit on the panel's own controls; a strong pointer in them would let the panel
    // keep itself alive.
    std::weak_ptr<mj_zy> weak = panel;
    if (panel->mj.ks)
        panel->ksClick = panel->mj.ks->addClickHandler([weak] {
            if (auto p = weak.lock()) p->mj_ksMouse();
        });
    if (panel->mj.an_x)
        panel->offClick = panel->mj.an_x->addClickHandler([weak] {
            if (auto p = weak.lock()) p->mj_offMouse();
        });
    panel->mj_fb();
    return panel;
}

void mj_zy::install() {
    tefaUi::newSecretRealm = []() -> plat::DisplayPtr { return create(); };
}

int32_t mj_zy::realmPower() {
    // Stops at the top: wrapped, the strongest hero's power would turn negative and the
    // first drain would lose the run.
    using L = ListConstant;
    // With 气血 500, 真气 300, 外功 20 and 内功 10 this is 500 + 300 + 100 × 30 = 3800. The casts make the
    // sum 64-bit before capInt limits it.
    return vantor::capInt(int64_t(L::气血记录) + L::真气记录 + 100 * (int64_t(L::外功记录) + L::内功记录));
}

void mj_zy::mj_fb() {
    show({mj.an_x, mj.yb, mj.ybwz, mj.ks}, true);
    refresh();
}

void mj_zy::refresh() {
    zl = realmPower();
    // In 64 bits: past level 4294967 the cost no longer fits and must not wrap negative.
    setText(mj.yb, std::to_string(int64_t(500) * ListConstant::等级记录));
    setText(mj.zl, vantor::numText(zl));
}

void mj_zy::mj_ksMouse() {
    // The price charged is the one on the label, which refresh wrote: 18500 at level 37.
    const double cost = mj.yb ? vantor::toReal(nlohmann::json(mj.yb->text())) : 0;
    // The mirror may still be unset (NaN): that compares false and reads as too little. A
    // cost outside the 32-bit range is never paid: wrapped, it would pay the hero.
    const bool payable = cost >= 0 && cost <= INT32_MAX && cost <= ListConstant::银币记录;
    // add_ingot runs only for a payable cost; a refusal from it ends in the same message, with the
    // controls still shown.
    if (!payable || !Add_RoleNum::getRoleNum->add_ingot(int32_t(cost), false)) {
        Pelmor_GameTips(40, "银币不足", {.YanSe = 4});
        return;
    }
    // Hidden until mj_fb, so a second start or a close cannot be clicked during the run.
    show({mj.an_x, mj.yb, mj.ybwz, mj.ks}, false);
    JL_goto();
    Pelmor_GameTips(40, "银币 -" + vantor::numText(int32_t(cost)), {.YanSe = 9});
}

void mj_zy::JL_goto() {
    if (mj.man) mj.man->x = manStartX;
    refresh();
    const int32_t d = toInt(vantor::randomInt(15000, 60000) / 1000.0);
    // With zl 3800 the base drain is drawn from 1 to about 253. At sh 100 and level 37 each second
    // then costs 100 to 137.
    sh = randomBetween(1, zl / 15.0);
    if (mj.man)
        runTween = plat::Engine::get().tweens().to(mj.man, d, plat::TweenProps().toX(manEndX), plat::kDefaultEasing);
    arm(1, 1000, &mj_zy::JL_Time);
    arm(2, 1000, &mj_zy::JL_Exp_Time);
    // The tween takes seconds and the timer milliseconds, so both last d and the runner arrives as
    // the win is declared.
    arm(3, d * 1000.0, &mj_zy::JL_over_Time);
}

void mj_zy::arm(size_t slot, double ms, void (mj_zy::*tick)()) {
    std::weak_ptr<mj_zy> weak = std::static_pointer_cast<mj_zy>(shared_from_this());
    ChatTime[slot] = plat::setTimeout(ms, [weak, slot, tick] {
        auto p = weak.lock();
        if (!p) return;
        // Cleared before the tick runs, because a tick that re-arms stores its new id here;
        // clearing afterwards would lose that id and cancelTimers would miss the timer.
        p->ChatTime[slot] = 0;
        ((*p).*tick)();
    });
}

void mj_zy::JL_Time() {
    // Three rolls (2 to 4) and three more (7 to 9) give equipment directly; the 58 rolls from 12
    // to 69 pass true to EquipmenEvent and the others pass false.
    const int32_t r = vantor::randomInt(1, 1000);
    auto& ledger = *Add_RoleNum::getRoleNum;
    if (r >= 2 && r <= 4) ledger.add_Equipment_pvp("玄境", false);
    else if (r >= 7 && r <= 9) ledger.add_Equipment_Boss("秘境");
    else GameZYUiAs::EquipmenEvent(r >= 12 && r <= 69);
    arm(1, vantor::randomInt(500, 9000), &mj_zy::JL_Time);
}

void mj_zy::JL_Exp_Time() {
    const int32_t L = ListConstant::等级记录;
    const int32_t damage = randomBetween(sh, double(sh) + L);
    if (double(zl) - damage < 0) {
        Pelmor_GameTips(45, "秘境挑战失败", {.YanSe = 4});
        plat::Engine::get().tweens().kill(runTween);
        setText(mj.zl, "0");
        cancelTimers();
        settle();
        return;
    }
    const int32_t experience = randomBetween(1, 100.0 * L);
    zl -= damage;
    setText(mj.zl, vantor::numText(zl));
    Add_RoleNum::getRoleNum->add_Exp(experience);
    Pelmor_GameTips(43, "战斗力 -" + vantor::numText(damage), {.YanSe = 4});
    Pelmor_GameTips(40, "经验 +" + vantor::numText(experience), {.YanSe = 8});
    arm(2, 1000, &mj_zy::JL_Exp_Time);
}

void mj_zy::JL_over_Time() {
    Pelmor_GameTips(45, "秘境挑战胜利", {.YanSe = 1});
    Add_RoleNum::getRoleNum->add_Equipment_Boss("秘境");
    cancelTimers();
    settle();
}

void mj_zy::settle() {
    std::weak_ptr<mj_zy> weak = std::static_pointer_cast<mj_zy>(shared_from_this());
    // These two timers are not in ChatTime, so cancelTimers does not reach them; the disposed()
    // checks make them harmless after a close.
    plat::setTimeout(1500, [weak] {
        auto p = weak.lock();
        if (!p || p->disposed()) return;
        if (p->mj.man) plat::Engine::get().tweens().to(p->mj.man, 1, plat::TweenProps().toX(manStartX), plat::kDefaultEasing);
        plat::setTimeout(1000, [weak] {
            if (auto q = weak.lock(); q && !q->disposed()) q->mj_fb();
        });
    });
}

void mj_zy::cancelTimers() {
    // Slot 0 is unused. Zeroing the ids makes a second call do nothing.
    for (size_t i = 1; i < ChatTime.size(); ++i) {
        if (ChatTime[i]) plat::clearTimeout(ChatTime[i]);
        ChatTime[i] = 0;
    }
}

void mj_zy::mj_offMouse() {
    cancelTimers();
    if (mj.ks) mj.ks->removeClickHandler(ksClick);
    if (mj.an_x) mj.an_x->removeClickHandler(offClick);
    // Holds the panel through dispose() and for the comparison below, which clears game_mj_ai only
    // if it still refers to this panel.
    auto keep = self();
    dispose();
    if (tefaUi::spr && tefaUi::spr->game_mj_ai == keep) tefaUi::spr->game_mj_ai.reset();
    tefaUi::showEntry(true);
    // The board, exploration or a duel may still need the lock or the pause.
    ScreenHolds::release();
}
