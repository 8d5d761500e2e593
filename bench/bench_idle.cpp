// One idle-loop frame of the main screen: the reload of 35 keys, about 80 texts, the
// bars and the cycle; without drawing, and with the offscreen drawing at 540 × 900.
#include <benchmark/benchmark.h>

#include "DrawnFrames.h"

#include <memory>
#include <string>
#include <vector>

#include "hero/GameZYUi.h"
#include "platform/assets/Assets.h"
#include "platform/net/Http.h"
#include "platform/render/Renderer.h"
#include "platform/time/Engine.h"
#include "shell/FirstBlood.h"
#include "shell/GameUiList.h"
#include "shell/ListConstant.h"
#include "shell/McConstant.h"
#include "shell/Pelmor_SaveALoad.h"
#include "shell/Vantor.h"

using plat::Engine;

namespace {

std::vector<std::string> numbered(const std::string& prefix, int n) {
    std::vector<std::string> list{""};
    for (int i = 1; i <= n; ++i) list.push_back(prefix + std::to_string(i));
    return list;
}

// A returning hero's main screen over an in-memory save with the new-game defaults.
void mainScreen() {
    Engine& e = Engine::get();
    e.reset();
    e.setWindowSize(540, 900);
    e.startAccelerated(480);
    plat::AssetManager::root() = VANTOR_SOURCE_DIR "/assets";
    Game::symbols().load(R"({"includeFolder": "symbols"})");
    McConstant::GameMaxSUi = plat::Sprite::create();
    e.stage().addChild(McConstant::GameMaxSUi);
    // The return to town syncs time: let it fail at once, without waiting on a socket.
    plat::HttpClient::get().setBlocking(true);
    ListConstant::Ip地址 = "http://127.0.0.1:9/game/gameTime.php";
    ListConstant::地图信息 = numbered("地点", 108);
    ListConstant::怪物信息 = numbered("怪物", 118);
    ListConstant::Boss信息 = numbered("首领", 402);
    ListConstant::道具信息 = numbered("的信物", 40);
    FirstBlood().FirstBloodAll();
    ListConstant::总属性记录 = 100;
    if (auto old = GameZYUi_Spr::spr_GameZYUi) old->dispose();
    GameUiList("GameZYUi");
    e.frame();
}

void BM_IdleFrameWithoutDrawing(benchmark::State& state) {
    mainScreen();
    for (auto _ : state) Engine::get().frame();
    Engine::get().reset();
}
BENCHMARK(BM_IdleFrameWithoutDrawing)->Unit(benchmark::kMicrosecond);

void BM_IdleFrameWithOffscreenDrawing(benchmark::State& state) {
    mainScreen();
    plat::Renderer::useFontMetrics();
    timeDrawnFrames(state);
    Engine::get().reset();
}
BENCHMARK(BM_IdleFrameWithOffscreenDrawing)->Unit(benchmark::kMicrosecond);

}  // namespace
