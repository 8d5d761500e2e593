// The game: a phone-shaped window, the start-up, then one frame at a time at the
// engine's frame rate until the window is closed.

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/assets/Assets.h"
#include "platform/render/Renderer.h"
#include "platform/time/Engine.h"
#include "shell/Pelmor_SaveALoad.h"
#include "shell/Vantor.h"

namespace {

std::string assetFolder() {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::is_directory(VANTOR_ASSET_DIR, ec)) return VANTOR_ASSET_DIR;
    // An installed copy keeps its assets next to the executable.
    const std::string base = plat::Renderer::basePath();
    if (!base.empty() && fs::is_directory(fs::path(base) / "assets", ec)) return (fs::path(base) / "assets").string();
    return VANTOR_ASSET_DIR;
}

}  // namespace

int main() {
    using Clock = std::chrono::steady_clock;
    plat::Engine& engine = plat::Engine::get();

    int w = 540, h = 960;
    plat::Renderer::fitPortrait(960, w, h);
    auto renderer = plat::Renderer::createWindow("Vantor", w, h);
    if (!renderer) return 1;
    engine.setWindowSize(renderer->width(), renderer->height());

    plat::AssetManager::root() = assetFolder();
    Pelmor_SaveALoad::setFolder(plat::Renderer::prefPath());
    engine.drawHook = [&renderer] { renderer->draw(); };
    plat::Renderer::useFontMetrics();
    plat::Renderer::connectTextInput();
    auto root = Vantor::launch();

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

    Pelmor_SaveALoad::flushToDisk();
    engine.drawHook = nullptr;
    return 0;
}
