#include "shell/ScreenHolds.h"

#include "adventure/GameTXUi.h"
#include "adventure/GameYXUi.h"
#include "hero/GameBBUi.h"
#include "shell/FirstBlood.h"
#include "shell/McConstant.h"
#include "shell/tefaUi.h"

namespace {
// A tree from its opening until its disposal, which ends each screen's slide-out.
bool alive(const std::shared_ptr<plat::Sprite>& tree) { return tree && !tree->disposed(); }

bool duelOpen(bool lockingOnly) {
    for (DuelKind k : {DuelKind::Stage, DuelKind::Accept, DuelKind::Arena})
        if (alive(duelTree(k)) && (!lockingOnly || duelRules(k).locksMain)) return true;
    return false;
}

bool secretRealmOpen() { return tefaUi::spr && tefaUi::spr->game_mj_ai; }
}  // namespace

bool ScreenHolds::idleNeedsPause() {
    return !FirstBlood::syncWaiting.expired() || GameTXUi_Spr::PKOn || duelOpen(false) || secretRealmOpen();
}

bool ScreenHolds::mainScreenNeedsLock() {
    return alive(GameBBUi_Spr::spr_GameBBUi) || alive(GameTXUi_Spr::spr_GameTXUi) || duelOpen(true);
}

bool ScreenHolds::screensNeedLock() {
    const auto board = tefaUi::spr ? tefaUi::spr->ggSpr : nullptr;
    return (board && !board->closing()) || secretRealmOpen();
}

bool ScreenHolds::secretRealmCovered() { return alive(GameTXUi_Spr::spr_GameTXUi) || duelOpen(false); }

void ScreenHolds::release() {
    pause = idleNeedsPause() ? 1 : 0;
    if (mainScreen) mainScreen->touchable = !mainScreenNeedsLock();
    if (McConstant::GameMaxSUi) McConstant::GameMaxSUi->touchable = !screensNeedLock();
    tefaUi::refreshEntry();
}
