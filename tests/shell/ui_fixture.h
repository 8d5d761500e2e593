#pragma once
// A fresh engine on a 540 × 900 window (logical stage 270 × 450), an empty screen
// container on the accelerated root and the transcript kept, over the game state
// of a fresh launch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GameReset.h"
#include "platform/Transcript.h"
#include "platform/assets/Assets.h"
#include "platform/time/Engine.h"
#include "shell/McConstant.h"

struct UiTest : ::testing::Test {
    std::vector<std::string> lines;

    void SetUp() override {
        vantor::resetGame();
        plat::Engine& e = plat::Engine::get();
        e.setFrameRate(60);
        e.setWindowSize(540, 900);
        e.startAccelerated(480);
        plat::AssetManager::root() = VANTOR_SOURCE_DIR "/assets";
        McConstant::GameMaxSUi = plat::Sprite::create();
        e.stage().addChild(McConstant::GameMaxSUi);
        plat::setTranscriptSink([this](const std::string& l) { lines.push_back(l); });
    }
    void TearDown() override { vantor::resetGame(); }

    static void frames(int n) {
        for (int i = 0; i < n; ++i) plat::Engine::get().frame();
    }
    // Frames until `t` more milliseconds of the virtual clock have passed.
    static void ms(double t) {
        const double end = plat::Engine::get().nowMs() + t;
        while (plat::Engine::get().nowMs() + 1e-6 < end) plat::Engine::get().frame();
    }
};
