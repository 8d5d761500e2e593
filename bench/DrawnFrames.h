#pragma once
// Times engine frames that end with the offscreen drawing at 540×900 and reports
// how many texts were rasterised per frame.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/render/Renderer.h"
#include "platform/time/Engine.h"

inline void timeDrawnFrames(benchmark::State& state) {
    std::string error;
    if (!plat::Renderer::loadFont(VANTOR_SOURCE_DIR "/assets/fonts/wqy-microhei.ttc", error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto renderer = plat::Renderer::createOffscreen(540, 900);
    if (!renderer) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    plat::Engine& e = plat::Engine::get();
    e.drawHook = [&renderer] { renderer->draw(); };
    e.frame();  // the first drawing rasterises every text
    const uint64_t rendersBefore = renderer->textRenders();
    for (auto _ : state) e.frame();
    state.counters["textRendersPerFrame"] =
        benchmark::Counter(double(renderer->textRenders() - rendersBefore) / double(state.iterations()));
    e.drawHook = nullptr;
}
