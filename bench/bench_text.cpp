// Laying out the announcement board: 64 KB of HTML (the most the announcement
// server may send) set into the board's text area, measured with the game's font.
// "Cold" starts every run with no glyph metrics cached, as the first showing does.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/native/HtmlTextArea.h"
#include "platform/native/Utf8.h"
#include "platform/render/Renderer.h"
#include "platform/time/Engine.h"

namespace {

// Paragraphs of Chinese text running through thousands of distinct characters, with
// the markup announcements use: colours, sizes, bold, line breaks and Latin words.
std::string announcement(size_t bytes) {
    std::string html;
    char32_t cp = 0x4E00;
    int n = 0;
    while (html.size() < bytes) {
        if (n % 40 == 0) html += "<p align=\"left\"><font color=\"#FFCC00\" size=\"" + std::to_string(20 + n % 9) + "\">";
        html += plat::utf8::encode(cp);
        cp = 0x4E00 + (cp - 0x4E00 + 37) % 20900;
        ++n;
        if (n % 13 == 0) html += "，";
        if (n % 29 == 0) html += " <b>Vantor v0.1.22</b> ";
        if (n % 40 == 0) html += "。</font></p><br>";
    }
    return html;
}

void layOut(benchmark::State& state, bool cold) {
    std::string error;
    if (!plat::Renderer::loadFont(VANTOR_SOURCE_DIR "/assets/fonts/wqy-microhei.ttc", error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    plat::Renderer::useFontMetrics();
    const std::string html = announcement(64 * 1024);
    auto area = plat::HtmlTextArea::create(417, 546, 24);
    area->setHtml(html);
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            plat::Renderer::useFontMetrics();
            state.ResumeTiming();
        }
        area->setHtml(html);
    }
    state.counters["lines"] = double(area->lines().size());
    state.counters["bytes"] = double(html.size());
    plat::Engine::get().reset();
}

void BM_LayOut64KAnnouncementCold(benchmark::State& state) { layOut(state, true); }
BENCHMARK(BM_LayOut64KAnnouncementCold)->Unit(benchmark::kMillisecond);

void BM_LayOut64KAnnouncementWarm(benchmark::State& state) { layOut(state, false); }
BENCHMARK(BM_LayOut64KAnnouncementWarm)->Unit(benchmark::kMillisecond);

}  // namespace
