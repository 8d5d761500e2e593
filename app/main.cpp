// The game: a phone-shaped window, the start-up, then one frame at a time at the
// engine's frame rate until the window is closed.

#include <chrono>
#include <cstdio>
#include <thread>

#include "game/GameWiring.h"
#include "platform/assets/Assets.h"
#include "platform/render/Renderer.h"
#include "platform/time/Engine.h"
#include "shell/Pelmor_SaveALoad.h"
#include "shell/Random.h"
#include "shell/Vantor.h"

int main() {
    using Clock = std::chrono::steady_clock;
    plat::Engine& engine = plat::Engine::get();

    int w = 540, h = 960;
    plat::Renderer::fitPortrait(960, w, h);
    auto renderer = plat::Renderer::createWindow("Vantor", w, h);
    if (!renderer) return 1;
    engine.setWindowSize(renderer->width(), renderer->height());

    plat::AssetManager::root() = plat::AssetManager::findRoot(VANTOR_ASSET_DIR, plat::Renderer::basePath());
    // Without its font the game would show no text at all: say so and stop.
    std::string error;
    if (!plat::Renderer::loadFont(plat::AssetManager::path(Starup::font), error)) {
        std::fprintf(stderr, "vantor: %s\n", error.c_str());
        renderer->showError("Vantor", "The game cannot start: " + error + ".\nInstall it again with its assets folder.");
        renderer.reset();
        plat::Renderer::shutdown();
        return 3;
    }
    Pelmor_SaveALoad::setFolder(plat::Renderer::prefPath());
    engine.drawHook = [&renderer] { renderer->draw(); };
    plat::Renderer::useFontMetrics();
    plat::Renderer::connectTextInput();
    // Fresh luck at every launch: names offered, rolls and drops differ from the last run.
    vantor::seedRandom(vantor::systemSeed());
    auto root = vantor::launchGame();

    auto next = Clock::now();
    while (renderer->pumpEvents()) {
        engine.frame();
        // The frame rate changes during start-up, so the period is read every frame.
        next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(engine.frameMs()));
        const auto now = Clock::now();
        // After a stall (a dragged window, a slow disk) start afresh instead of racing to catch up.
        if (now - next > std::chrono::milliseconds(100)) next = now;
        std::this_thread::sleep_until(next);
    }

    // The window goes at once; making the save durable may then wait on a busy disk
    // for a while without the player watching a window that no longer answers.
    engine.drawHook = nullptr;
    renderer.reset();
    plat::Renderer::shutdown();
    Pelmor_SaveALoad::flushToDisk();
    return 0;
}
