// The secret realm on the native layer: opening from the entry label, paying for a
// run, the loot and drain ticks, a won and a lost run, and the close.
#include <gtest/gtest.h>

#include "adventure/mj_zy.h"
#include "hero/GameZYUi.h"
#include "shell/Servers.h"
#include "shell/tefaUi.h"
#include "support/GameWorld.h"

namespace {
struct SecretRealmTest : vantor::testing::NewGameTest {
    void SetUp() override {
        NewGameTest::SetUp();
        onStage();
        vantor::Servers::notice = "http://127.0.0.1:9";  // nothing answers: no board
        nativeLayer();
        GameZYUiAs::speedEvent = 0;
        mj_zy::install();
        tefaUi::create();
    }

    // Level, silver and the attribute mirrors as the main screen keeps them.
    void hero(int level, double silver, int qixue, int zhenqi = 0, int waigong = 0, int neigong = 0) {
        seed("Vantor_等级记录", level);
        seed("Vantor_经验记录", {0, level * 100000});
        seed("Vantor_银币记录", silver);
        ListConstant::银币记录 = silver;
        ListConstant::气血记录 = qixue;
        ListConstant::真气记录 = zhenqi;
        ListConstant::外功记录 = waigong;
        ListConstant::内功记录 = neigong;
        ListConstant::轻功记录 = 999;  // never part of the realm power
    }

    // Opens the panel as a player would: the label shown, then clicked.
    std::shared_ptr<mj_zy> open() {
        tefaUi::spr->game_mj->visible = true;
        click(tefaUi::spr->game_mj);
        return std::dynamic_pointer_cast<mj_zy>(tefaUi::spr->game_mj_ai);
    }
    static bool ready(const mj_zy& p) {
        return p.mj.ks->visible && p.mj.an_x->visible && p.mj.yb->visible && p.mj.ybwz->visible;
    }
    static bool hidden(const mj_zy& p) {
        return !p.mj.ks->visible && !p.mj.an_x->visible && !p.mj.yb->visible && !p.mj.ybwz->visible;
    }
    static bool onNative(const plat::DisplayPtr& o) { return o && o->parent() == McConstant::maxStagea.get(); }
    // Toasts so far whose text starts with `head`.
    int startingWith(const std::string& head) const {
        return count([&](const Toast& t) { return t.text.rfind(head, 0) == 0; });
    }
    // The toast lines of the transcript.
    std::vector<std::string> toastLines() const {
        std::vector<std::string> out;
        for (const auto& l : transcript)
            if (l.rfind("toast ", 0) == 0) out.push_back(l);
        return out;
    }
    // Index of the first transcript line containing `text`, or -1.
    int lineOf(const std::string& text) const {
        for (size_t i = 0; i < transcript.size(); ++i)
            if (transcript[i].find(text) != std::string::npos) return int(i);
        return -1;
    }
};
}  // namespace

TEST_F(SecretRealmTest, LabelOpensAReadyPanelAndCloseGivesEverythingBack) {
    hero(7, 0, 1000, 500, 3, 4);
    auto panel = open();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(onNative(panel));
    EXPECT_EQ(panel->x, 35);
    EXPECT_EQ(panel->y, 700);
    EXPECT_FALSE(tefaUi::spr->game_mj->visible);
    EXPECT_FALSE(McConstant::GameMaxSUi->touchable);
    EXPECT_EQ(GameZYUiAs::speedEvent, 1);
    EXPECT_TRUE(ready(*panel));
    EXPECT_EQ(panel->zl, 1000 + 500 + 100 * (3 + 4));
    EXPECT_EQ(panel->mj.zl->text(), "2200");
    EXPECT_EQ(panel->mj.yb->text(), "3500");
    EXPECT_EQ(panel->mj.man->x, mj_zy::manStartX);

    click(panel->mj.an_x);
    EXPECT_FALSE(onNative(panel));
    EXPECT_EQ(tefaUi::spr->game_mj_ai, nullptr);
    EXPECT_TRUE(tefaUi::spr->game_mj->visible);
    EXPECT_TRUE(McConstant::GameMaxSUi->touchable);
    EXPECT_EQ(GameZYUiAs::speedEvent, 0);

    // Each opening builds a new panel.
    auto again = open();
    ASSERT_TRUE(again);
    EXPECT_NE(again, panel);
    EXPECT_TRUE(ready(*again));
}

TEST_F(SecretRealmTest, RealmPowerStopsAtTheTopInsteadOfWrapping) {
    struct Case {
        int qixue, zhenqi, waigong, neigong;
        int32_t power;
    };
    for (const Case c : {Case{1000, 500, 3, 4, 2200}, Case{0, 0, 21474836, 0, 2147483600},
                         Case{0, 0, 21474837, 0, INT32_MAX}, Case{INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX}}) {
        hero(7, 0, c.qixue, c.zhenqi, c.waigong, c.neigong);
        EXPECT_EQ(mj_zy::realmPower(), c.power) << c.waigong;
    }
    // So the strongest hero's drain is paid and the run goes on.
    hero(2, 1000, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX);
    auto panel = open();
    ASSERT_TRUE(panel);
    click(panel->mj.ks);
    ms(1000);
    EXPECT_EQ(startingWith("秘境挑战失败"), 0);
    EXPECT_EQ(startingWith("战斗力 -"), 1);
}

TEST_F(SecretRealmTest, StartPaysTheShownCostOrRefuses) {
    struct Case {
        double silver;
        bool starts;
        double left;
    };
    // Level 4 costs 2000 silver.
    for (const Case c : {Case{2000, true, 0}, Case{2001, true, 1}, Case{1999, false, 1999}, Case{0, false, 0}}) {
        SetUp();
        hero(4, c.silver, 300);
        auto panel = open();
        ASSERT_TRUE(panel);
        click(panel->mj.ks);
        EXPECT_EQ(saved("Vantor_银币记录"), c.left) << c.silver;
        EXPECT_EQ(toasts(40, 9, "银币 -2000"), c.starts ? 1 : 0) << c.silver;
        EXPECT_EQ(toasts(40, 4, "银币不足"), c.starts ? 0 : 1) << c.silver;
        EXPECT_EQ(hidden(*panel), c.starts) << c.silver;
        EXPECT_EQ(ready(*panel), !c.starts) << c.silver;
        // The hidden close control takes no click: a run cannot be left.
        click(panel->mj.an_x);
        EXPECT_EQ(onNative(panel), c.starts) << c.silver;
    }
}

// 500 × level passes 2^31 - 1 from level 4294968 on: the panel shows the whole cost and
// never pays it, where a wrapped cost would have paid the hero.
TEST_F(SecretRealmTest, ACostPastTheThirtyTwoBitRangeIsShownAndRefused) {
    struct Case {
        int level;
        double silver;
        const char* shown;
        bool starts;
        double left;
    };
    for (const Case c : {Case{4294967, 2147483647, "2147483500", true, 147},
                         Case{4294968, 2147483647, "2147484000", false, 2147483647},
                         Case{4294968, 3e9, "2147484000", false, 3e9}}) {
        SCOPED_TRACE(c.level);
        SetUp();
        hero(1, c.silver, 300);
        seed("Vantor_等级记录", c.level);
        auto panel = open();
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->mj.yb->text(), c.shown);
        click(panel->mj.ks);
        EXPECT_EQ(saved("Vantor_银币记录"), c.left);
        EXPECT_EQ(toasts(40, 4, "银币不足"), c.starts ? 0 : 1);
        EXPECT_EQ(hidden(*panel), c.starts);
    }
}

TEST_F(SecretRealmTest, LootTickPicksTheGeneratorByItsDraw) {
    enum Source { Plain, Identified, Xuanjing, Boss };
    struct Case {
        int r;
        Source source;
    };
    const Case cases[] = {{1, Plain},      {2, Xuanjing},    {4, Xuanjing},    {5, Plain},    {6, Plain},
                          {7, Boss},       {9, Boss},        {10, Plain},      {11, Plain},   {12, Identified},
                          {69, Identified}, {70, Plain},     {1000, Plain}};
    for (const Case& c : cases) {
        newGame();
        loadTables();
        // A boss prefix waiting: only an identified piece with a low enough roll takes it.
        GameZYUiAs::BossName = "魔王 ";
        auto panel = mj_zy::create();
        // The tick's draw, then the main-screen generator's slot, name and boss roll.
        script({{c.r, 1, 1000}, {1, 1, 8}, {0, 0, 55}, {1, 1, 100}});
        panel->JL_Time();
        EXPECT_NE(panel->ChatTime[1], 0u) << c.r;
        advance(400);  // the arena-loot toast comes 300 ms late
        const auto lines = toastLines();
        ASSERT_EQ(lines.size(), 1u) << c.r;
        const std::string& line = lines[0];
        switch (c.source) {
            case Plain: EXPECT_NE(line.find("toast 80 "), std::string::npos) << c.r << line;
                        EXPECT_EQ(line.find("魔王"), std::string::npos) << c.r << line; break;
            case Identified: EXPECT_NE(line.find("toast 80 "), std::string::npos) << c.r << line;
                             EXPECT_NE(line.find("魔王 "), std::string::npos) << c.r << line; break;
            case Xuanjing: EXPECT_NE(line.find("toast 70 "), std::string::npos) << c.r << line;
                           EXPECT_NE(line.find("玄境 "), std::string::npos) << c.r << line; break;
            case Boss: EXPECT_NE(line.find("toast 40 "), std::string::npos) << c.r << line;
                       EXPECT_NE(line.find("秘境 "), std::string::npos) << c.r << line; break;
        }
    }
}

TEST_F(SecretRealmTest, DrainTakesPowerForExperienceOrLosesTheRun) {
    struct Case {
        int zl, sh, damage;
        bool lost;
        const char* shown;
    };
    // Level 1: the damage lies in sh..sh + 1. Leaving exactly 0 is allowed.
    for (const Case c : {Case{100, 10, 10, false, "90"}, Case{100, 10, 11, false, "89"}, Case{10, 10, 10, false, "0"},
                         Case{10, 10, 11, true, "0"}, Case{0, 1, 1, true, "0"}}) {
        newGame();
        vantor::seedRandom(1);  // drop draws a lost row left unused
        hero(1, 0, 0);
        auto panel = mj_zy::create();
        panel->zl = c.zl;
        panel->sh = c.sh;
        script({{c.damage, c.sh, c.sh + 1}, {37, 1, 100}});
        panel->JL_Exp_Time();
        EXPECT_EQ(panel->mj.zl->text(), c.shown) << c.zl << " " << c.damage;
        EXPECT_EQ(toasts(45, 4, "秘境挑战失败"), c.lost ? 1 : 0) << c.zl << " " << c.damage;
        EXPECT_EQ(toasts(43, 4, "战斗力 -" + std::to_string(c.damage)), c.lost ? 0 : 1) << c.zl;
        EXPECT_EQ(toasts(40, 8, "经验 +37"), c.lost ? 0 : 1) << c.zl;
        EXPECT_EQ(saved("Vantor_经验记录")[0], c.lost ? 0 : 37) << c.zl;
        EXPECT_EQ(panel->ChatTime[2] != 0, !c.lost) << c.zl;
    }
}

// At level 200000000 the experience range 1..100 × level and a drain range sh..sh + level
// reach past 2^31 - 1: a draw there stops at the end, where wrapped it turned the
// experience negative and the drain into a gain of realm power.
TEST_F(SecretRealmTest, DrawsPastTheThirtyTwoBitEndStopThere) {
    newGame();
    hero(1, 0, 0);
    seed("Vantor_等级记录", 200000000);
    seed("Vantor_经验记录", {0, INT32_MAX});
    auto panel = mj_zy::create();
    panel->zl = INT32_MAX;
    panel->sh = 1;
    vantor::scriptRandom({0.0, 0.15});  // damage 1; experience 3000000000, past the end
    panel->JL_Exp_Time();
    EXPECT_EQ(toasts(43, 4, "战斗力 -1"), 1);
    EXPECT_EQ(toasts(40, 8, "经验 +2147483647"), 1);
    EXPECT_GE(saved("Vantor_经验记录")[0].get<int64_t>(), 0);

    panel->zl = INT32_MAX;
    panel->sh = 2000000000;
    vantor::scriptRandom({0.99, 0.0});  // damage 2198000000, past the end; experience 1
    panel->JL_Exp_Time();
    EXPECT_EQ(toasts(43, 4, "战斗力 -2147483647"), 1);
    EXPECT_EQ(panel->zl, 0);
    EXPECT_EQ(panel->mj.zl->text(), "0");
    EXPECT_EQ(toasts(45, 4, "秘境挑战失败"), 0);
    EXPECT_EQ(toasts(40, 8, "经验 +1"), 1);
}

TEST_F(SecretRealmTest, LevelGainedByADrainWidensTheNextDrainAtOnce) {
    hero(1, 500, 100000);
    seed("Vantor_经验记录", {99990, 100000});
    auto panel = open();
    ASSERT_TRUE(panel);
    // Duration 60 s, base drain 5; the first loot tick comes later than the drains here.
    script({{60000, 15000, 60000}, {5, 1, 6666}});
    click(panel->mj.ks);
    ASSERT_TRUE(hidden(*panel));
    panel->sh = 5;
    plat::clearTimeout(panel->ChatTime[1]);
    panel->ChatTime[1] = 0;
    script({{6, 5, 6}, {50, 1, 100}});  // +50 experience reaches level 2
    ms(1000);
    EXPECT_EQ(saved("Vantor_等级记录"), 2);
    script({{7, 5, 7}, {200, 1, 200}});  // ranges sh..sh + 2 and 1..200 now
    ms(1000);
    EXPECT_EQ(toasts(43, 4, "战斗力 -7"), 1);
    EXPECT_EQ(toasts(40, 8, "经验 +200"), 1);
    EXPECT_EQ(panel->zl, 100000 - 6 - 7);
    EXPECT_EQ(panel->mj.yb->text(), "500");  // the cost changes at the next reset only
}

TEST_F(SecretRealmTest, PowerThatLastsWinsWithABossPieceAndResetsAfterwards) {
    loadTables();
    hero(3, 1500, 1000000);
    auto panel = open();
    ASSERT_TRUE(panel);
    script({{15000, 15000, 60000}});  // a 15 s run
    click(panel->mj.ks);
    ms(14900);
    EXPECT_LT(panel->mj.man->x, mj_zy::manEndX);
    EXPECT_GT(panel->mj.man->x, mj_zy::manStartX);
    EXPECT_EQ(toasts("秘境挑战胜利"), 0);
    ms(200);
    EXPECT_EQ(toasts(45, 1, "秘境挑战胜利"), 1);
    EXPECT_EQ(toasts("秘境挑战失败"), 0);
    EXPECT_EQ(panel->mj.man->x, mj_zy::manEndX);
    // One drain a second; the one due with the end may come just before it.
    EXPECT_GE(startingWith("经验 +"), 14);
    EXPECT_LE(startingWith("经验 +"), 15);
    // The boss piece is the won run's next toast.
    const int won = lineOf("秘境挑战胜利");
    ASSERT_LT(size_t(won + 1), transcript.size());
    EXPECT_EQ(transcript[size_t(won + 1)].rfind("toast 40 ", 0), 0u) << transcript[size_t(won + 1)];
    // Put on with its prefix, or thrown away when a loot piece in that slot beats it.
    const std::string& boss = transcript[size_t(won + 1)];
    EXPECT_TRUE(boss.find("秘境 ") != std::string::npos || boss.find("丢掉了垃圾装备") != std::string::npos) << boss;
    for (size_t i = 1; i < panel->ChatTime.size(); ++i) EXPECT_EQ(panel->ChatTime[i], 0u);

    ms(400);  // a late arena-loot toast may still come
    const size_t before = transcript.size();
    ms(1900);
    EXPECT_TRUE(hidden(*panel));
    ms(200);
    EXPECT_TRUE(ready(*panel));
    EXPECT_EQ(panel->mj.man->x, mj_zy::manStartX);
    EXPECT_EQ(panel->mj.yb->text(), std::to_string(500 * ListConstant::等级记录));
    // The loot put on meanwhile changed the attributes the power is made of.
    EXPECT_EQ(panel->mj.zl->text(), std::to_string(mj_zy::realmPower()));
    EXPECT_EQ(transcript.size(), before);  // no tick after the end
}

TEST_F(SecretRealmTest, FailingDrainStopsTheRunnerAndResetsLater) {
    hero(2, 1000, 3000);
    auto panel = open();
    ASSERT_TRUE(panel);
    script({{40000, 15000, 60000}, {200, 1, 200}});
    click(panel->mj.ks);
    EXPECT_EQ(panel->sh, 200);
    ms(2500);
    panel->zl = 0;  // the next drain cannot be paid
    ms(600);
    EXPECT_EQ(toasts(45, 4, "秘境挑战失败"), 1);
    EXPECT_EQ(panel->mj.zl->text(), "0");
    const double stopped = panel->mj.man->x;
    EXPECT_GT(stopped, mj_zy::manStartX);
    for (size_t i = 1; i < panel->ChatTime.size(); ++i) EXPECT_EQ(panel->ChatTime[i], 0u);
    const int drains = startingWith("经验 +");
    ms(1200);
    EXPECT_EQ(panel->mj.man->x, stopped);
    ms(1400);
    EXPECT_EQ(panel->mj.man->x, mj_zy::manStartX);
    EXPECT_TRUE(ready(*panel));
    EXPECT_EQ(panel->mj.zl->text(), "3000");
    ms(40000);
    EXPECT_EQ(toasts("秘境挑战胜利"), 0);
    EXPECT_EQ(startingWith("经验 +"), drains);
}
