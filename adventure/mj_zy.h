#pragma once
// The secret realm: a paid, timed run on a native-layer panel. Loot ticks hand out
// equipment, a drain tick each second eats the run's realm power for experience, and
// a run whose power lasts to the end wins a boss-grade piece.
#include <array>
#include <memory>

#include "platform/display/Display.h"
#include "platform/time/Engine.h"
#include "platform/tween/Tween.h"

// The panel (layout gm_mj_ui_UI): the runner's track, power and cost, start and close.
struct gm_mj_ui_UI {
    std::shared_ptr<plat::Sprite> tree;
    std::shared_ptr<plat::Image> man, ks, an_x;
    std::shared_ptr<plat::TextField> zl, ybwz, yb;
};

// The realm overlay (layout gm_mj_zy_UI): a backdrop and the panel mj.
class gm_mj_zy_UI : public plat::Sprite {
public:
    plat::DisplayPtr bj;
    gm_mj_ui_UI mj;

protected:
    void bindLayout();
};

class mj_zy : public gm_mj_zy_UI {
public:
    // Runner's track on the panel.
    static constexpr double manStartX = -260, manEndX = 120;

    // Builds a fresh panel in the ready state with its two controls wired.
    static std::shared_ptr<mj_zy> create();
    // Makes tefaUi's entry label open a new panel.
    static void install();

    // Realm power: 气血 + 真气 + 100 × (外功 + 内功) at the last reset or run start, less the drains.
    int32_t zl = 0;
    // The run's base drain.
    int32_t sh = 0;
    // [1] next loot tick, [2] next drain tick, [3] end of the run; 0 when none.
    std::array<plat::TimerId, 4> ChatTime{};

    void mj_fb();         // reset to ready
    void mj_ksMouse();    // start, when the silver is there
    void JL_goto();       // run begin
    void JL_Time();       // loot tick
    void JL_Exp_Time();   // drain tick
    void JL_over_Time();  // end of the run: won
    void mj_offMouse();   // close

    static int32_t realmPower();

private:
    void cancelTimers();
    // Runner back to the start 1.5 s after a won or lost run, the reset 1 s after that.
    void settle();
    // Realm power and the two texts, from the mirrors.
    void refresh();
    // Starts timer `slot` of ChatTime, running `tick` after `ms`.
    void arm(size_t slot, double ms, void (mj_zy::*tick)());
    int ksClick = 0, offClick = 0;
    plat::TweenId runTween = 0;
};
