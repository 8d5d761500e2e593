// The routed screens: one line per screen whose holder exists (see GameUiList.h).
#include "shell/GameUiList.h"

#include "hero/GameZYUi.h"

void GameUiList::registerScreens() {
    registerScreen("GameZYUi", GameUiHolder::route<GameZYUi_Spr>(GameZYUi_Spr::spr_GameZYUi));
}
