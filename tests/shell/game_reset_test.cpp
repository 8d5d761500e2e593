// The one reset of the game's global state: what a case leaves behind is gone for
// the next one, as it is for a fresh launch.
#include <gtest/gtest.h>

#include "adventure/GamePMUi.h"
#include "hero/GameZYUi.h"
#include "platform/Transcript.h"
#include "platform/time/Engine.h"
#include "shell/GameUiList.h"
#include "shell/ListConstant.h"
#include "shell/McConstant.h"
#include "shell/Pelmor_SaveALoad.h"
#include "shell/Random.h"
#include "support/FreshGame.h"

namespace {

using L = ListConstant;

TEST(GameReset, WhatACaseLeftIsBackToItsLaunchValue) {
    vantor::resetGame();
    const double firstDraw = vantor::u();
    vantor::resetGame();

    // Boosts, mirrors, dialog parameters, arena and idle statics.
    L::道具速度加速 = 5, L::道具掉落设置 = 3, L::系统加速 = 50, L::等级记录 = 40, L::公告标记 = 7;
    L::未鉴定记录 = {2, 3};
    L::怪物信息 = {"", "M1"};
    GamePMUiAs::PMid2 = 9, GamePMUiAs::PMidOn = 1, GamePMUiAs::PMid1 = "某人";
    GameZYUiAs::speedEvent = 1, GameZYUiAs::StateName = 11;
    // A stand-in screen, a touch lock, a stored value, a timer, a sink, scripted draws.
    bool standInOpened = false;
    GameUiScreen standIn;
    standIn.open = [&] { standInOpened = true; };
    GameUiList::registerScreen("GameGGUi", standIn);
    const auto oldRoot = McConstant::GameMaxSUi;
    oldRoot->touchable = false;
    Pelmor_SaveALoad::set("Vantor_等级记录", 40);
    bool fired = false;
    plat::setTimeout(10, [&] { fired = true; });
    int lines = 0;
    plat::setTranscriptSink([&](const std::string&) { ++lines; });
    vantor::scriptRandom({0.5});

    vantor::resetGame();

    EXPECT_EQ(L::道具速度加速, 0);
    EXPECT_EQ(L::道具掉落设置, 0);
    EXPECT_EQ(L::系统加速, 0);
    EXPECT_EQ(L::等级记录, 0);
    EXPECT_EQ(L::公告标记, 0);
    EXPECT_EQ(L::未鉴定记录, ListConstant::Array::array());
    EXPECT_TRUE(L::怪物信息.empty());
    EXPECT_EQ(L::经验获得公式, 10);
    EXPECT_EQ(GamePMUiAs::PMid2, 0);
    EXPECT_EQ(GamePMUiAs::PMidOn, 0);
    EXPECT_EQ(GamePMUiAs::PMid1, "");
    EXPECT_EQ(GameZYUiAs::speedEvent, 0);
    EXPECT_EQ(GameZYUiAs::StateName, 4);
    EXPECT_NE(McConstant::GameMaxSUi, oldRoot);
    EXPECT_TRUE(McConstant::GameMaxSUi->touchable);
    EXPECT_FALSE(Pelmor_SaveALoad::get("Vantor_等级记录"));
    EXPECT_EQ(vantor::u(), firstDraw);

    GameUiList("GameGGUi");
    EXPECT_FALSE(standInOpened);  // the shipped dialog again
    for (int i = 0; i < 3; ++i) plat::Engine::get().frame();
    EXPECT_FALSE(fired);
    EXPECT_EQ(lines, 0);
    vantor::resetGame();
}

}  // namespace
