// The routed screens: one line per screen whose holder exists (see GameUiList.h), with
// what the screen holds (ScreenHolds.h): the router takes it as the screen opens and
// lets go of it as the close begins or as the slide-out has ended.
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

namespace {
GameUiScreen holding(GameUiScreen screen, Holds holds) {
    screen.holds = holds;
    return screen;
}
}  // namespace

std::vector<GameUiRoute> vantor::routeTable() {
    using H = GameUiHolder;
    constexpr auto Open = Holds::WhileOpen, Gone = Holds::UntilGone;
    // Exploration and the duels cover the main screen: the secret-realm entry, one of its
    // entries, stays hidden until they have gone.
    constexpr Holds explore{.pause = Open, .lockMain = Gone, .cover = Gone};
    constexpr Holds duel{.pause = Gone, .lockMain = Gone, .cover = Gone};
    // The accept-challenge duel leaves the main screen touchable.
    constexpr Holds acceptDuel{.pause = Gone, .cover = Gone};
    return {
        {"GameZYUi", H::route<GameZYUi_Spr>(GameZYUi_Spr::spr_GameZYUi)},
        {"GameCJUi", H::route<GameCJUi_Spr>(GameCJUi_Spr::spr_GameCJUi)},
        {"GameNGUi", H::route<GameNGUi_Spr>(GameNGUi_Spr::spr_GameNGUi)},
        {"GameBBUi", H::route<GameBBUi_Spr>(GameBBUi_Spr::spr_GameBBUi, {.lockMain = Gone})},
        {"GameDZUi", H::route<GameDZUi_Spr>(GameDZUi_Spr::spr_GameDZUi)},
        {"GameGGUi", GameGGUi_Spr::route()},
        {"GameTXUi", H::route<GameTXUi_Spr>(GameTXUi_Spr::spr_GameTXUi, explore)},
        {"GameYXRWUi", H::route<GameYXRWUi_Spr>(GameYXRWUi_Spr::spr_GameYXRWUi, duel)},
        {"GameYXUi", H::route<GameYXUi_Spr>(GameYXUi_Spr::spr_GameYXUi, acceptDuel)},
        {"GameYXPVPUi", H::route<GameYXPVPUi_Spr>(GameYXPVPUi_Spr::spr_GameYXPVPUi, duel)},
        // Its close lets the idle cycle run on unless another holder keeps it paused.
        {"GamePMUi", holding(GamePMUi_Spr::route(), {.letGoOnClose = true})},
    };
}
