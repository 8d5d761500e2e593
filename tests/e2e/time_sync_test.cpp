// The server time sync against a real vantor-server: retries behind the busy
// overlay, result codes, the offline reward, the new day and the online gift.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "hero/GameZYUi.h"
#include "platform/time/Engine.h"
#include "shell/FirstBlood.h"
#include "shell/GameJZUi_Spr.h"
#include "shell/ListConstant.h"
#include "shell/McConstant.h"
#include "shell/Pelmor_SaveALoad.h"
#include "shell/TimeList.h"
#include "support/GameServerFixture.h"

using nlohmann::json;
using plat::Engine;

namespace {
json stored(const std::string& k) {
    auto v = Pelmor_SaveALoad::get("Vantor_" + k);
    return v ? *v : json();
}

struct TimeSyncTest : vantor::testing::GameServerTest {
    std::shared_ptr<FirstBlood> fb;
    // A new game up to its first sync attempt (the place names load in the first frame).
    void startNewGame() {
        fb = FirstBlood::create();
        frames(1);
    }
    void tapRetry() {
        auto an = fb->GameJZUi->an;
        double gx, gy;
        auto b = an->localBounds();
        an->localToGlobal(b.w / 2, b.h / 2, gx, gy);
        const int s = Engine::get().contentScale();
        Engine::get().queueTouch(plat::TouchPhase::Began, gx * s, gy * s);
        Engine::get().queueTouch(plat::TouchPhase::Ended, gx * s, gy * s);
        frames(1);
    }
    bool overlayUp() const {
        auto& kids = McConstant::GameMaxSUi->children();
        return !kids.empty() && kids.back() == fb->GameJZUi->spr_GameJZUi;
    }
};
}  // namespace

TEST_F(TimeSyncTest, FirstSyncStoresTimeAndStampWithoutReset) {
    startNewGame();
    EXPECT_TRUE(saw("post " + timeUrl() + " "));
    EXPECT_TRUE(saw("select=1"));
    EXPECT_EQ(stored("时间记录"), json("1767225600"));
    EXPECT_EQ(ListConstant::时间记录, "1767225600");
    EXPECT_EQ(stored("每日奖励记录"), json(20260101));
    EXPECT_EQ(stored("竞技场记录"), json::array({0, 0}));
    EXPECT_FALSE(overlayUp());
    EXPECT_EQ(GameZYUiAs::speedEvent, 0);
    EXPECT_FALSE(McConstant::maxStagea->findPath("gamelog") && McConstant::maxStagea->findPath("gamelog")->visible);
    EXPECT_EQ(count("toast 80 0x00FF00 欢迎踏入江湖"), 1);
}

TEST_F(TimeSyncTest, ThirtyMinutesAwayGrantTheOfflineReward) {
    Pelmor_SaveALoad::set("Vantor_时间记录", "1767223800");  // 30 minutes before the server's now
    Pelmor_SaveALoad::set("Vantor_是否第一次登录记录", 1);
    Pelmor_SaveALoad::set("Vantor_等级记录", 1);  // 100 experience a minute at level 1
    startNewGame();
    EXPECT_TRUE(saw("获得：3000 的经验奖励"));
    EXPECT_EQ(stored("时间记录"), json("1767225600"));
}

TEST_F(TimeSyncTest, SixFailuresShowTheButtonWhichStartsANewSeries) {
    ListConstant::Ip地址 = deadUrl();
    startNewGame();
    EXPECT_EQ(count("neterror"), 1);
    EXPECT_TRUE(overlayUp());
    frameUntil([&] { return count("neterror") == 6; });
    EXPECT_TRUE(fb->GameJZUi->an->visible);
    EXPECT_EQ(fb->GameJZUi->wz->text(), "网络连接异常，请重试！");
    EXPECT_EQ(GameZYUiAs::speedEvent, 1);
    EXPECT_EQ(count("toast"), 0);  // the start-up sync shows no toast
    frames(200);
    EXPECT_EQ(count("neterror"), 6);  // nothing more by itself

    tapRetry();
    EXPECT_EQ(count("neterror"), 7);  // at once
    EXPECT_FALSE(fb->GameJZUi->an->visible);
    EXPECT_EQ(fb->GameJZUi->wz->text(), "网络连接中...");
    frameUntil([&] { return count("neterror") == 12; });
    EXPECT_TRUE(fb->GameJZUi->an->visible);
}

TEST_F(TimeSyncTest, AnAnswerAfterThreeFailuresIsHandled) {
    ListConstant::Ip地址 = deadUrl();
    startNewGame();
    frameUntil([&] { return count("neterror") == 3; });
    ListConstant::Ip地址 = timeUrl();
    frameUntil([&] { return count("answer") == 1; }, 120);
    EXPECT_FALSE(overlayUp());
    EXPECT_EQ(GameZYUiAs::speedEvent, 0);
    EXPECT_EQ(stored("每日奖励记录"), json(20260101));
}

TEST_F(TimeSyncTest, AnUnreadableAnswerCountsAsAFailure) {
    // The announcement path answers an array, not a time answer.
    ListConstant::Ip地址 = "http://127.0.0.1:" + std::to_string(server->port()) + "/games/listGG/vantor.json";
    startNewGame();
    EXPECT_EQ(count("answer"), 0);
    EXPECT_TRUE(overlayUp());
    EXPECT_EQ(stored("时间记录"), json(0));
}

TEST_F(TimeSyncTest, GiftIsStampedCountedDownAndOffered) {
    startNewGame();
    Pelmor_SaveALoad::set("Vantor_每日活动礼包", json::array({0, 30}));
    ListConstant::每日活动礼包 = json::array({0, 30});
    TimeList::set_lognEvent();
    frames(1);
    EXPECT_TRUE(saw("select=2"));
    EXPECT_EQ(stored("每日活动礼包"), json::array({"1767225600", 30}));
    EXPECT_EQ(ListConstant::礼包在线时间, 30);

    advanceServerClock(10 * 60);
    TimeList::set_lognEvent();
    frames(1);
    EXPECT_TRUE(saw("setQuestTime=1767225600"));
    EXPECT_EQ(ListConstant::礼包在线时间, 20);

    advanceServerClock(25 * 60);
    TimeList::set_lognEvent();
    frames(1);
    EXPECT_EQ(ListConstant::公告标题, "在线礼包奖励");
    EXPECT_EQ(ListConstant::公告标记, 8);
    EXPECT_EQ(ListConstant::公告模式, 2);
    EXPECT_EQ(ListConstant::礼包在线时间, 20);  // kept while the claim is offered
}

TEST_F(TimeSyncTest, NewDayClearsTheArenaRewardFlag) {
    startNewGame();
    Pelmor_SaveALoad::set("Vantor_竞技场记录", json::array({7, 1}));
    advanceServerClock(24 * 3600);
    TimeList::set_lognEvent();
    frames(1);
    EXPECT_EQ(stored("每日奖励记录"), json(20260102));
    EXPECT_EQ(stored("竞技场记录"), json::array({7, 0}));
    // The same day again changes nothing.
    Pelmor_SaveALoad::set("Vantor_竞技场记录", json::array({7, 1}));
    TimeList::set_lognEvent();
    frames(1);
    EXPECT_EQ(stored("竞技场记录"), json::array({7, 1}));
}

TEST_F(TimeSyncTest, MinutesOfPlayAreNotPaidAsOfflineMinutes) {
    Pelmor_SaveALoad::set("Vantor_时间记录", "1767223800");  // away 30 minutes before this start
    Pelmor_SaveALoad::set("Vantor_是否第一次登录记录", 1);
    Pelmor_SaveALoad::set("Vantor_等级记录", 1);
    startNewGame();
    EXPECT_EQ(count("的经验奖励"), 1);
    // Returns to town after ten minutes of play: only the clock is stored.
    advanceServerClock(10 * 60);
    TimeList::set_lognEvent();
    frames(1);
    EXPECT_TRUE(saw("select=2"));
    EXPECT_EQ(count("的经验奖励"), 1);
    EXPECT_EQ(count("toast 80 0x00FF00 江湖时辰已同步"), 1);
    EXPECT_EQ(stored("时间记录"), json("1767226200"));
}

TEST_F(TimeSyncTest, PeriodicSyncWithoutNetworkWarnsInRed) {
    startNewGame();
    const json before = stored("时间记录");
    ListConstant::Ip地址 = deadUrl();
    TimeList::set_lognEvent();
    frames(1);
    EXPECT_EQ(count("toast 80 0xFF0000 网络异常，数据未被保存！"), 1);
    EXPECT_EQ(stored("时间记录"), before);
    frames(120);
    EXPECT_EQ(count("neterror"), 1);  // not repeated
}

TEST(TimeAnswer, UnreadableAnswersAreRejected) {
    const std::string deep = std::string(40, '[') + std::string(40, ']');
    for (const std::string& bad :
         {std::string("not json"), std::string("[]"), std::string(R"({"server":[0,"m",0,"1",20260101]})"),
          std::string(R"({"server":"x"})"), deep, R"({"server":[0,"m",0,"1",20260101,0],"pad":")" + std::string(70000, 'x') + "\"}"})
        EXPECT_FALSE(TimeList::readAnswer(bad)) << bad.substr(0, 40);
    EXPECT_TRUE(TimeList::readAnswer(R"({"server":[2,"m",0,"1",20260101,0]})"));
}

TEST(TimeAnswer, ResultCodeTwoStoresNoTimeButStillChecksTheDay) {
    Pelmor_SaveALoad::set("Vantor_时间记录", "100");
    Pelmor_SaveALoad::set("Vantor_每日活动礼包", json::array({0, 0}));
    ListConstant::每日奖励记录 = 20260101;
    auto server = TimeList::readAnswer(R"({"server":[2,"稍后再试",5,"999",20260102,0]})");
    ASSERT_TRUE(server);
    TimeList::handleAnswer(*server);
    EXPECT_EQ(stored("时间记录"), json("100"));
    EXPECT_EQ(stored("每日奖励记录"), json(20260102));
    EXPECT_EQ(ListConstant::礼包在线时间, 0);
}
