/*
 * Sets up the asset folder, stage and network settings that cases share, all by writing to the
 * game's and platform's global objects. The functions are static and keep nothing themselves, so a
 * setting lasts until something resets or overwrites it.
 */
#include "support/FreshGame.h"

#include "platform/assets/Assets.h"
#include "platform/net/Http.h"
#include "platform/time/Engine.h"
#include "shell/ListConstant.h"
#include "shell/McConstant.h"
#include "shell/Vantor.h"

namespace vantor::testing {

void FreshGame::shippedAssets() { plat::AssetManager::root() = VANTOR_SOURCE_DIR "/assets"; }

void FreshGame::onStage() {
    launchWindow();
    shippedAssets();
    Game::symbols().load(R"({"includeFolder": "symbols"})");
    McConstant::GameMaxSUi = plat::Sprite::create();
    // The container is new with each call, so pointers to an earlier one no longer lead to the
    // current screens.
    plat::Engine::get().stage().addChild(McConstant::GameMaxSUi);
}

std::string FreshGame::deadUrl() {
    // Port 9 (discard) on loopback: nothing listens, the connection is refused at once.
    return "http://127.0.0.1:9/game/gameTime.php";
}

void FreshGame::timeSyncFailsAtOnce() {
    plat::HttpClient::get().setBlocking(true);
    ListConstant::Ip地址 = deadUrl();
}

void FreshGame::nativeLayer() {
    McConstant::maxStagea = plat::Sprite::create();
    McConstant::maxStagea->scaleX = 540.0 / 615;
    McConstant::maxStagea->scaleY = 900.0 / 1024;
    plat::Engine::get().nativeStage().addChild(McConstant::maxStagea);
}

}  // namespace vantor::testing
