#include "game/GameReset.h"

#include "adventure/LaunchValues.h"
#include "game/GameWiring.h"
#include "hero/LaunchValues.h"
#include "platform/Transcript.h"
#include "platform/net/Http.h"
#include "platform/time/Engine.h"
#include "shell/GameUiList.h"
#include "shell/LaunchValues.h"
#include "shell/McConstant.h"
#include "shell/Pelmor_SaveALoad.h"
#include "shell/Random.h"
#include "shell/Vantor.h"

namespace vantor {

void resetGame() {
    // Nothing sent or scheduled before may land after.
    plat::HttpClient::get().reset();
    plat::Engine& engine = plat::Engine::get();
    engine.reset();
    engine.resetSettings();
    plat::setTranscriptSink(nullptr);

    // Each floor's statics, listed beside them.
    restoreShellStatics();
    restoreHeroStatics();
    restoreAdventureStatics();
    // Fresh roots: the old ones may still hold children, handlers or a touch lock.
    McConstant::maxStagea = plat::Sprite::create();
    McConstant::GameMaxSUi = plat::Sprite::create();
    Game::assets.reset();
    Game::symbols() = plat::SymbolLibrary{};
    GameUiList::resetRoutes();

    Pelmor_SaveALoad::reset();
    Pelmor_SaveALoad::setFolder("");
    resetRandom();
    // The hooks, emptied with the statics, and the router's table, as at a launch.
    wireGame();
}

}  // namespace vantor
