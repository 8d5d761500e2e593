#pragma once
// A case that starts, and leaves, the game's global state as a fresh launch has it,
// and the stage the game's screens are built on. The one place the tests reach the
// game's reset from.
#include <gtest/gtest.h>

#include <string>

#include "game/GameReset.h"
#include "support/Stage.h"

namespace vantor::testing {

struct FreshGame : ::testing::Test, Stage {
    void SetUp() override { vantor::resetGame(); }
    void TearDown() override { vantor::resetGame(); }

    // The asset folder of the source tree: data tables, symbols, layouts, the font.
    static void shippedAssets();
    // The launch window with the shipped assets and screen symbols and an empty screen
    // container on the accelerated root (again after a reset of the engine, which
    // clears the stage).
    static void onStage();
    // The time endpoint of an address where nothing listens.
    static std::string deadUrl();
    // Requests complete within the frame that sent them, and the time sync asks where
    // nothing listens: it fails at once.
    static void timeSyncFailsAtOnce();
    // A fresh root of the native layer on the native stage, its 615 × 1024 layouts
    // scaled to the window.
    static void nativeLayer();
};

}  // namespace vantor::testing
