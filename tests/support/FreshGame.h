#pragma once
// A case that starts, and leaves, the game's global state as a fresh launch has it.
#include <gtest/gtest.h>

#include "game/GameReset.h"

namespace vantor::testing {

struct FreshGame : ::testing::Test {
    void SetUp() override { vantor::resetGame(); }
    void TearDown() override { vantor::resetGame(); }
};

}  // namespace vantor::testing
