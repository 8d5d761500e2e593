// The routed screens: one line per screen whose holder exists (see GameUiList.h).
#include "adventure/GamePMUi.h"
#include "adventure/GameTXUi.h"
#include "adventure/GameYXUi.h"
#include "game/GameWiring.h"
#include "hero/GameBBUi.h"
#include "hero/GameCJUi.h"
#include "hero/GameDZUi.h"
#include "hero/GameGGUi.h"
#include "hero/GameNGUi.h"
#include "hero/GameZYUi.h"

std::vector<GameUiRoute> vantor::routeTable() {
    using H = GameUiHolder;
    return {
        {"GameZYUi", H::route<GameZYUi_Spr>(GameZYUi_Spr::spr_GameZYUi)},
        {"GameCJUi", H::route<GameCJUi_Spr>(GameCJUi_Spr::spr_GameCJUi)},
        {"GameNGUi", H::route<GameNGUi_Spr>(GameNGUi_Spr::spr_GameNGUi)},
        {"GameBBUi", H::route<GameBBUi_Spr>(GameBBUi_Spr::spr_GameBBUi)},
        {"GameDZUi", H::route<GameDZUi_Spr>(GameDZUi_Spr::spr_GameDZUi)},
        {"GameGGUi", GameGGUi_Spr::route()},
        {"GameTXUi", H::route<GameTXUi_Spr>(GameTXUi_Spr::spr_GameTXUi)},
        {"GameYXRWUi", H::route<GameYXRWUi_Spr>(GameYXRWUi_Spr::spr_GameYXRWUi)},
        {"GameYXUi", H::route<GameYXUi_Spr>(GameYXUi_Spr::spr_GameYXUi)},
        {"GameYXPVPUi", H::route<GameYXPVPUi_Spr>(GameYXPVPUi_Spr::spr_GameYXPVPUi)},
        {"GamePMUi", GamePMUi_Spr::route()},
    };
}
