/*
 * Merges what several holders need into shared pause and touch flags. take() only adds
 * restrictions, while release() works each flag out anew from held(), so one holder letting go
 * cannot free what another still holds.
 */
#include "shell/ScreenHolds.h"

#include "shell/FirstBlood.h"
#include "shell/GameUiList.h"
#include "shell/McConstant.h"
#include "shell/tefaUi.h"

namespace {
// The holders that are no routed screen, with what tells that they are up.
struct Holder {
    const Holds& holds;
    bool (*up)();
};
const Holder unrouted[] = {
    {FirstBlood::syncHolds, [] { return !FirstBlood::syncWaiting.expired(); }},
    {gg_Ai::holds,
     [] {
         const auto board = tefaUi::spr ? tefaUi::spr->ggSpr : nullptr;
         // A closing board no longer counts, although its object still exists.
         return board && !board->closing();
     }},
    {tefaUi::realmHolds, [] { return tefaUi::spr && tefaUi::spr->game_mj_ai != nullptr; }},
};
}  // namespace

void ScreenHolds::take(const Holds& holds) {
    if (holds.pause) pause = 1;
    if (holds.lockMain && mainScreen) mainScreen->touchable = false;
    if (holds.lockScreens && McConstant::GameMaxSUi) McConstant::GameMaxSUi->touchable = false;
    if (holds.cover) tefaUi::refreshEntry();
}

bool ScreenHolds::held(Holds::Until Holds::*what) {
    // For these holders WhileOpen and UntilGone count alike: any value but No holds for as long as
    // up() says so.
    for (const Holder& h : unrouted)
        if (h.holds.*what && h.up()) return true;
    return GameUiList::holding(what);
}

void ScreenHolds::release() {
    pause = held(&Holds::pause) ? 1 : 0;
    if (mainScreen) mainScreen->touchable = !held(&Holds::lockMain);
    if (McConstant::GameMaxSUi) McConstant::GameMaxSUi->touchable = !held(&Holds::lockScreens);
    tefaUi::refreshEntry();
}
