// The daily reset: the activities' records renewed, the online quest back at its
// start, and a page on show that keeps its texts while its claim reads the new day.
#include "activities_fixture.h"
#include "adventure/GameDaily.h"
#include "adventure/GameRWAs.h"

using namespace vantor::testing;
using L = ListConstant;

namespace {

// Stores the records a played day leaves behind, calls GameDaily and reads back the saved values
// and the ListConstant mirrors. Two tests reset without building a page first, while the others
// call build beforehand, so that the reset meets something already on show. Time moves only when a
// test advances it.
TEST_F(ActivitiesTest, TheResetRenewsEveryDailyRecord) {
    const std::pair<const char*, json> before[] = {
        {"Vantor_活动月卡", {true, false, 7}},     {"Vantor_每日活动签到", {false, 9}},
        {"Vantor_每日活动祝福", {50, 300}},         {"Vantor_每日活动摇钱树", {1, 14}},
        {"Vantor_每日活动古矿洞", {500, 1500}},     {"Vantor_每日活动应战", false},
        {"Vantor_每日在线任务", 3},                 {"Vantor_每日在线任务进度", 40},
    };
    for (const auto& [key, value] : before) seed(key, value);
    // These two mirrors get the old day's values as well, so the last checks show that the reset
    // writes them too and not just the saved records.
    L::活动月卡 = saved("Vantor_活动月卡");
    L::每日在线任务进度 = 40;
    GameDaily();
    const std::pair<const char*, json> after[] = {
        {"Vantor_活动月卡", {true, true, 7}},  {"Vantor_每日活动签到", {true, 9}},
        {"Vantor_每日活动祝福", {0, 0}},        {"Vantor_每日活动摇钱树", {0, 0}},
        {"Vantor_每日活动古矿洞", {0, 0}},      {"Vantor_每日活动应战", true},
        {"Vantor_每日在线任务", 1},             {"Vantor_每日在线任务进度", 0},
    };
    for (const auto& [key, value] : after) EXPECT_EQ(saved(key), value) << key;
    EXPECT_EQ(L::活动月卡, json({true, true, 7}));
    EXPECT_EQ(L::每日在线任务进度, 0);
}

TEST_F(ActivitiesTest, TheCardKeepsItsStateAndClaimsThroughTheReset) {
    // Before the main screen's first frame the card's mirror is still unset.
    const json cards[] = {{false, false, 0}, {true, false, 1}, {true, true, 30}};
    for (const json& card : cards) {
        SCOPED_TRACE(card.dump());
        seed("Vantor_活动月卡", card);
        L::活动月卡 = nullptr;
        GameDaily();
        // Only the middle element is renewed: {true, false, 1} comes back as {true, true, 1}.
        EXPECT_EQ(saved("Vantor_活动月卡"), json({card[0], true, card[2]}));
    }
}

TEST_F(ActivitiesTest, TheSignInGoesOnAcrossDays) {
    build();
    choose(3);
    int gold = 0;
    for (int day = 1; day <= 3; ++day) {
        SCOPED_TRACE(day);
        claim();
        // Day n pays 2 × n, so the total runs 2, 6, 12.
        gold += 2 * day;
        EXPECT_EQ(stored("Vantor_元宝记录"), gold);
        EXPECT_EQ(toasts(30, 7, "+" + std::to_string(2 * day) + "元宝"), 1);
        advance(300);
        GameDaily();
        id3_qiandao();
    }
    // The flag is true because the loop ends with a reset; 4 is the day the next claim would pay
    // for.
    EXPECT_EQ(saved("Vantor_每日活动签到"), json({true, 4}));
}

TEST_F(ActivitiesTest, APageOnShowKeepsItsTextsWhileItsClaimReadsTheNewDay) {
    seed("Vantor_元宝记录", 1000);
    seed("Vantor_每日活动祝福", {50, 0});
    build();
    choose(4);
    EXPECT_EQ(panel().time->text(), "-100元宝");
    GameDaily();
    frames(1);
    EXPECT_EQ(panel().time->text(), "-100元宝");
    claim();
    // The reset made the first blessing free again: gold stays at 1000 and the record goes from
    // {0, 0} to {50, 0}, although the text still names a price.
    EXPECT_EQ(stored("Vantor_元宝记录"), 1000);
    EXPECT_EQ(saved("Vantor_每日活动祝福"), json({50, 0}));
    EXPECT_EQ(panel().time->text(), "-100元宝");
}

TEST_F(ActivitiesTest, TheQuestPanelStartsTheNewDayAtStageOneFromZero) {
    seed("Vantor_每日在线任务", 3);
    seed("Vantor_每日在线任务进度", 40);
    build();
    // The counter holds the saved 40 first, so the 0 below is the reset's work and not a start
    // value.
    EXPECT_EQ(GameRWAs::rwti, 40);
    GameDaily();
    frames(1);
    EXPECT_EQ(L::每日在线任务, 1);
    EXPECT_EQ(stored("Vantor_每日在线任务"), 1);
    EXPECT_EQ(L::每日在线任务进度, 0);
    EXPECT_EQ(stored("Vantor_每日在线任务进度"), 0);
    EXPECT_EQ(GameRWAs::rwti, 0);
}

}  // namespace
