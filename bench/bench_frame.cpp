// One frame of a busy screen: 200 display objects (panels of pictures and text),
// a text per panel changing every frame and tweens always running; with and
// without offscreen drawing at 540 × 900.
#include <benchmark/benchmark.h>

#include "DrawnFrames.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/display/Display.h"
#include "platform/render/Renderer.h"
#include "platform/time/Engine.h"
#include "platform/tween/Tween.h"

using namespace plat;

namespace {

constexpr int kPanels = 10;  // each: a sprite, a background, 8 pictures, 10 texts = 20 objects

// Fades an object back and forth for ever.
void pulse(const DisplayPtr& obj, bool out) {
    // The tween's callback holds the object weakly, so the endless chain ends when the object is
    // destroyed.
    std::weak_ptr<DisplayObject> weak = obj;
    Engine::get().tweens().to(obj, 0.5, TweenProps().toAlpha(out ? 0.3 : 1), Easing::EaseInOut, [weak, out] {
        if (auto o = weak.lock()) pulse(o, !out);
    });
}

void showExperience(TextField& t, uint64_t n) { t.setText("经验 " + std::to_string(n)); }

struct Scene {
    // The first text of each panel, ten in all; the frame handler rewrites these.
    std::vector<std::shared_ptr<TextField>> counters;

    explicit Scene(bool changingText) {
        Engine& e = Engine::get();
        // The engine is shared by all benchmarks in the process, so each scene starts by resetting
        // it.
        e.reset();
        e.setWindowSize(540, 900);
        e.startAccelerated(480);
        e.backgroundColor = 0x222222;
        for (int p = 0; p < kPanels; ++p) {
            auto panel = Sprite::create();
            panel->x = 5;
            // Panels are 42 high and 44 apart: the last one starts at 5 + 9 × 44 = 401, inside the
            // 900 high window.
            panel->y = 5 + p * 44;
            e.stage().addChild(panel);
            auto bg = Image::create(260, 42, 0x3A3026);
            bg->radius = 6;
            bg->borderWidth = 1;
            bg->borderColor = 0xC8A24A;
            panel->addChild(bg);
            for (int i = 0; i < 8; ++i) {
                auto icon = Image::create(14, 14, 0x406080 + uint32_t(i) * 0x101010);
                icon->x = 4 + i * 16;
                icon->y = 24;
                panel->addChild(icon);
                // Pictures 0 and 4 of each panel pulse, which makes 20 running tweens.
                if (i % 4 == 0) pulse(icon, true);
            }
            for (int t = 0; t < 10; ++t) {
                auto text = TextField::create(60, 10, "气血 " + std::to_string(p * 10 + t), 8, 0xE8D8A8);
                // Four texts to a row: text 9 lands in column 1 of row 2, at x 68 and y 16.
                text->x = 4 + (t % 4) * 64;
                text->y = 2 + (t / 4) * 7;
                text->align = t % 2 ? Align::Right : Align::Left;
                panel->addChild(text);
                if (t == 0) counters.push_back(text);
            }
        }
        if (changingText) {
            // The handler gets its own copy of the list and so does not depend on the Scene's
            // lifetime.
            auto list = counters;
            e.addFrameHandler([list] {
                // Ten numbers per frame, one for each panel: frame 7 shows 70 to 79 and frame 8
                // shows 80 to 89. No string comes back in a later frame, so an already rasterised
                // text cannot be reused.
                const uint64_t n = Engine::get().frameCount() * 10;
                for (size_t i = 0; i < list.size(); ++i) showExperience(*list[i], n + i);
            });
        }
    }
};

void BM_FrameWithoutDrawing(benchmark::State& state) {
    Scene scene(true);
    for (auto _ : state) Engine::get().frame();
    Engine::get().reset();
}
BENCHMARK(BM_FrameWithoutDrawing);

void BM_FrameWithOffscreenDrawing(benchmark::State& state) {
    // Argument 0 leaves the texts fixed while the tweens still run, so the difference between the
    // two runs is the cost of changing text.
    Scene scene(state.range(0) != 0);
    timeDrawnFrames(state);
    Engine::get().reset();
}
BENCHMARK(BM_FrameWithOffscreenDrawing)->Arg(1)->Arg(0)->ArgName("changingText")->Unit(benchmark::kMicrosecond);

}  // namespace
