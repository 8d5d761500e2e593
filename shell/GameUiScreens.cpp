// The routed screens: one line per screen whose holder exists (see GameUiList.h).
#include "shell/GameUiList.h"

#include "adventure/GamePMUi.h"
#include "adventure/GameTXUi.h"
#include "adventure/GameYXUi.h"
#include "hero/GameBBUi.h"
#include "hero/GameCJUi.h"
#include "hero/GameDZUi.h"
#include "hero/GameGGUi.h"
#include "hero/GameNGUi.h"
#include "hero/GameZYUi.h"

// The order of the lines has no effect, as the table is keyed by name. A name that is not in
// GameUiList::screenNames is refused with a message on stderr. The generic route() keeps the
// address of the holder's static, so the router sees the tree of the latest open.
void GameUiList::registerScreens() {
    registerScreen("GameCJUi", GameUiHolder::route<GameCJUi_Spr>(GameCJUi_Spr::spr_GameCJUi));
    // The generic route() leaves isOpen empty and reopens false; this holder supplies its own
    // entry instead, as GamePMUi_Spr does below.
    registerScreen("GameGGUi", GameGGUi_Spr::route());
    registerScreen("GameBBUi", GameUiHolder::route<GameBBUi_Spr>(GameBBUi_Spr::spr_GameBBUi));
    registerScreen("GameZYUi", GameUiHolder::route<GameZYUi_Spr>(GameZYUi_Spr::spr_GameZYUi));
    registerScreen("GameNGUi", GameUiHolder::route<GameNGUi_Spr>(GameNGUi_Spr::spr_GameNGUi));
    registerScreen("GameDZUi", GameUiHolder::route<GameDZUi_Spr>(GameDZUi_Spr::spr_GameDZUi));
    registerScreen("GamePMUi", GamePMUi_Spr::route());
    registerScreen("GameTXUi", GameUiHolder::route<GameTXUi_Spr>(GameTXUi_Spr::spr_GameTXUi));
    registerScreen("GameYXRWUi", GameUiHolder::route<GameYXRWUi_Spr>(GameYXRWUi_Spr::spr_GameYXRWUi));
    registerScreen("GameYXUi", GameUiHolder::route<GameYXUi_Spr>(GameYXUi_Spr::spr_GameYXUi));
    registerScreen("GameYXPVPUi", GameUiHolder::route<GameYXPVPUi_Spr>(GameYXPVPUi_Spr::spr_GameYXPVPUi));
}
