/*
 * Builds the full-stage busy overlay with its retry button hidden; the start-up sync then drives
 * text and button through the public pointers until remove() disposes the tree.
 */
#include "shell/GameJZUi_Spr.h"

#include "platform/time/Engine.h"
#include "shell/McConstant.h"
#include "shell/Vantor.h"

GameJZUi_Spr::GameJZUi_Spr(bool Off_On) {
    // With false the pointers stay null, and toFront() and remove() do nothing.
    if (!Off_On) return;
    spr_GameJZUi = Game::symbols().build("spr_GameJZUi");
    spr_GameJZUi->setWidth(plat::Engine::get().stageWidth());
    spr_GameJZUi->setHeight(plat::Engine::get().stageHeight());
    McConstant::GameMaxSUi->addChild(spr_GameJZUi);
    wz = plat::as<plat::TextField>(spr_GameJZUi->findDescendant("wz"));
    an = spr_GameJZUi->findDescendant("an");
    plat::setText(wz, "网络连接中...");
    plat::setShown(an, false);
}

void GameJZUi_Spr::toFront() {
    if (spr_GameJZUi && !spr_GameJZUi->disposed()) McConstant::GameMaxSUi->addChild(spr_GameJZUi);
}

void GameJZUi_Spr::remove() {
    if (spr_GameJZUi) spr_GameJZUi->dispose();
}
