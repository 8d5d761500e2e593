#pragma once
// The game's stage over the game state of a fresh launch, with the transcript kept.
#include <string>
#include <vector>

#include "platform/Transcript.h"
#include "platform/time/Engine.h"
#include "shell/McConstant.h"
#include "support/FreshGame.h"

struct UiTest : vantor::testing::FreshGame {
    std::vector<std::string> lines;

    void SetUp() override {
        FreshGame::SetUp();
        onStage();
        plat::setTranscriptSink([this](const std::string& l) { lines.push_back(l); });
    }
};
