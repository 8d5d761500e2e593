// The activities panel: its build, choosing a page, the pages drawn from their
// records, and the claims with their reward chains.
#include <optional>

#include "activities_fixture.h"

using namespace vantor::testing;
using L = ListConstant;

namespace {

// Label colours by state: the page on show, a page that can be chosen, and pages 8 and 9, which
// stay closed.
constexpr uint32_t kChosen = 0x02960C, kChoosable = 0x00FF00, kClosed = 0x777777;

// No tab is touched here, so the title is still empty although RewardMax already stands at 1, the
// month card.
TEST_F(ActivitiesTest, TheBuildBindsAndColoursThePanelAndDrawsNoPage) {
    open();
    frames(1);
    HuoDongUiAs& p = panel();
    // Index 2 is skipped: the page numbers run 1, 3, 4 and so on.
    for (int i : {1, 3, 4, 5, 6, 7, 8, 9}) ASSERT_TRUE(p.id[size_t(i)]) << i;
    for (size_t i = 1; i <= 4; ++i) ASSERT_TRUE(p.jl[i]) << i;
    ASSERT_TRUE(p.bt && p.wz && p.time && p.an);
    EXPECT_EQ(p.id[1]->color(), kChosen);
    EXPECT_EQ(p.id[3]->color(), kChoosable);
    EXPECT_EQ(p.id[8]->color(), kClosed);
    EXPECT_EQ(p.id[9]->color(), kClosed);
    EXPECT_EQ(p.time->color(), 0xFF0000u);
    EXPECT_EQ(p.wz->valign, plat::VAlign::Top);
    EXPECT_EQ(HuoDongUiAs::RewardMax, 1);
    EXPECT_EQ(p.bt->text(), "");
    // The page builders find the panel through their own static openNum, so each must point at the
    // one panel that panel() reads from id1_yueka.
    for (HuoDongUiAs* o : {id3_qiandao::openNum.get(), id4_zhufu::openNum.get(), id5_yingzhan::openNum.get(),
                           id6_yaoqianshu::openNum.get(), id7_kuangshidong::openNum.get()})
        EXPECT_EQ(o, &p);
}

TEST_F(ActivitiesTest, TheActivitiesTabAndTheMonthCardLabelSelectTheMonthCardPage) {
    for (const char* control : {"mcan1", "it6"}) {
        SCOPED_TRACE(control);
        open();
        frames(1);
        // A page other than the month card, so that the 1 expected below proves that the touch
        // reset it.
        HuoDongUiAs::RewardMax = 4;
        tap(GameUiHolder::child(GameZYUi_Spr::spr_GameZYUi, control));
        frames(1);
        EXPECT_EQ(GameZYUiAs::StateName, 11);
        EXPECT_TRUE(GameZYUiAs::huodong->visible);
        EXPECT_EQ(HuoDongUiAs::RewardMax, 1);
        EXPECT_EQ(panel().bt->text(), "-月卡");
    }
}

// build() already lands on page 1, so page 1 comes last in the list: it is then reached from page
// 7 and its selection is a real change.
TEST_F(ActivitiesTest, TouchingANameSelectsAndDrawsItsPage) {
    const std::pair<int, const char*> pages[] = {{3, "-签到"},   {4, "-每日祝福"}, {5, "-每日应战"},
                                                 {6, "-摇钱树"}, {7, "-古矿洞"},   {1, "-月卡"}};
    build();
    for (const auto& [page, title] : pages) {
        SCOPED_TRACE(page);
        choose(page);
        EXPECT_EQ(HuoDongUiAs::RewardMax, page);
        EXPECT_EQ(panel().bt->text(), title);
        // The label chosen a step earlier must have gone back to the choosable colour, or two
        // names would look selected.
        for (int other : {1, 3, 4, 5, 6, 7})
            EXPECT_EQ(panel().id[size_t(other)]->color(), other == page ? kChosen : kChoosable) << other;
        EXPECT_EQ(panel().id[8]->color(), kClosed);
    }
}

TEST_F(ActivitiesTest, TheClosedPagesOnlySayTheyAreNotOpen) {
    build();
    // Starts from page 4 instead of the default, so a closed page that fell back to page 1 would
    // be noticed.
    choose(4);
    for (int page : {8, 9}) {
        choose(page);
        EXPECT_EQ(HuoDongUiAs::RewardMax, 4);
        EXPECT_EQ(panel().bt->text(), "-每日祝福");
        EXPECT_EQ(panel().id[4]->color(), kChosen);
        EXPECT_EQ(panel().id[size_t(page)]->color(), kClosed);
    }
    // One toast for each of the two closed names.
    EXPECT_EQ(toasts(50, 4, "暂时没有开放该系统"), 2);
}

// A saved record and what its page must show: the texts of wz and time, the four reward lines, and
// whether the action line and the claim button are visible.
struct PageCase {
    const char* key;
    json record;
    int page;
    const char *wz, *time;
    // Counted from 0 here, while the panel's jl starts at 1; the check adds the 1.
    std::array<const char*, 4> jl;
    bool timeShown, anShown;
};

// For the paid pages the record is a pair, and the next cost is twice its sum: {50, 100} gives
// 300, {1, 2} gives 6, {500, 500} gives 2000, and {0, 0} is free.
TEST_F(ActivitiesTest, EveryPageIsDrawnFromItsRecord) {
    const std::string card = "每日可领取100元宝、10000经验、1000银币、10升石、10万技能点。";
    const PageCase cases[] = {
        {"Vantor_活动月卡", {true, true, 5}, 1, "(当前可以领取)", "剩余次数：5",
         {"元宝：+100", "银币：+1000", "经验：+10000", "升石：+10"}, true, true},
        {"Vantor_活动月卡", {true, false, 3}, 1, "(今日不能再次领取)", "剩余次数：3", {"", "", "", ""}, true, false},
        {"Vantor_每日活动签到", {true, 1}, 3,
         "今日可领取：2元宝，技能点：10000\n明日可领取：4元宝， 技能点：10000\n(当前可以领取)", "累积登陆1天奖励",
         {"元宝：+2", "技能点：10000", "", ""}, true, true},
        {"Vantor_每日活动祝福", {0, 0}, 4, "每祝福一次可获得当前级别蓝色以上品级装备，本次祝福需要支付0元宝。",
         "本次免费", {"", "", "随机蓝色以上装备1件", ""}, true, true},
        {"Vantor_每日活动祝福", {50, 100}, 4, "每祝福一次可获得当前级别蓝色以上品级装备，本次祝福需要支付300元宝。",
         "-300元宝", {"", "", "随机蓝色以上装备1件", ""}, true, true},
        {"Vantor_每日活动应战", true, 5, "江湖上有一个名人在四处流荡，他找上了你，是否愿意一战？", "点击：同意应战",
         {"", "", "", "一定几率获得史诗级装备"}, true, false},
        {"Vantor_每日活动应战", false, 5, "您的四周空空如也，没有找你应战的对手，明日再来吧！", "", {"", "", "", ""},
         false, false},
        {"Vantor_每日活动摇钱树", {1, 2}, 6, "每摇动一次可获得1000银币，本次需要支付6元宝。", "-6元宝",
         {"", "银币：+1000", "", ""}, true, true},
        {"Vantor_每日活动古矿洞", {500, 500}, 7, "每次挖掘可以获得一些升级石，当前挖掘需要支付2000银币。", "-2000银币",
         {"", "", "", "升级石：1~5（随机）"}, true, true},
    };
    build();
    for (const PageCase& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.record.dump());
        // Seeded after the build: choosing a page must read the record afresh, even when that page
        // is already on show, as with the two month-card rows in a row.
        seed(c.key, c.record);
        choose(c.page);
        const HuoDongUiAs& p = panel();
        EXPECT_EQ(p.wz->text(), c.page == 1 ? card + c.wz : std::string(c.wz));
        EXPECT_EQ(p.time->text(), c.time);
        for (size_t i = 0; i < 4; ++i) EXPECT_EQ(p.jl[i + 1]->text(), c.jl[i]) << i;
        EXPECT_EQ(p.time->visible, c.timeShown);
        EXPECT_EQ(p.an->visible, c.anShown);
    }
}

// Nothing is seeded, so this is the month card as a new game holds it.
TEST_F(ActivitiesTest, WithoutACardTheMonthCardPageOffersNoClaim) {
    build();
    EXPECT_EQ(panel().bt->text(), "-月卡");
    EXPECT_FALSE(panel().an->visible);
    EXPECT_FALSE(panel().time->visible);
    for (size_t i = 1; i <= 4; ++i) EXPECT_EQ(panel().jl[i]->text(), "");
}

// Once signed in, the page sets the action line's text but not its visibility. Page 5 without an
// opponent hides the line and page 4 shows it, and page 3 keeps either state. The stored number
// has already moved on by then, so 4 promises 2 x 4 = 8 for tomorrow.
TEST_F(ActivitiesTest, TheSignedInPageLeavesTheActionLineAsThePageBeforeLeftIt) {
    seed("Vantor_每日活动签到", {false, 4});
    seed("Vantor_每日活动应战", false);
    build();
    for (const auto& [before, shown] : {std::pair{5, false}, {4, true}}) {
        choose(before);
        choose(3);
        EXPECT_EQ(panel().wz->text(), "明日可领取：8元宝，技能点：10000\n(今日不可以领取)");
        EXPECT_EQ(panel().time->text(), "累积登陆4天奖励");
        EXPECT_EQ(panel().time->visible, shown) << before;
        EXPECT_FALSE(panel().an->visible);
    }
}

// The claim clears the middle flag, takes one from the count (5 to 4) and pays the 元宝 in the same
// call; the other four rewards follow one by one, 300 ms apart.
TEST_F(ActivitiesTest, TheMonthCardClaimStoresAtOnceAndPaysOnAChain) {
    seed("Vantor_活动月卡", {true, true, 5});
    build();
    claim();
    EXPECT_EQ(saved("Vantor_活动月卡"), json({true, false, 4}));
    EXPECT_EQ(stored("Vantor_元宝记录"), 100);
    EXPECT_EQ(toasts(30, 7, "+100元宝"), 1);
    // Redrawn before the chain has run.
    EXPECT_FALSE(panel().an->visible);
    EXPECT_EQ(panel().time->text(), "剩余次数：4");
    EXPECT_EQ(saved("Vantor_经验记录")[0], 0);

    struct Step {
        const char* key;
        size_t index;  // element of an array record, or npos for a number
        int value;
        int colour;
        const char* toast;
    };
    const Step chain[] = {{"Vantor_经验记录", 0, 10000, 8, "+10000经验"},
                          {"Vantor_银币记录", std::string::npos, 1000, 99, "+1000银币"},
                          {"Vantor_游戏道具记录", 0, 10, 5, "+10升级石"},
                          {"Vantor_技能点记录", std::string::npos, 100000, 7, "+10万技能点"}};
    for (const Step& s : chain) {
        SCOPED_TRACE(s.toast);
        // Zero toasts before the time moves on shows that no link of the chain arrives early, so
        // the order of the table is tested too.
        EXPECT_EQ(toasts(30, s.colour, s.toast), 0);
        advance(300);
        const json& v = saved(s.key);
        EXPECT_EQ(s.index == std::string::npos ? v.get<int>() : v[s.index].get<int>(), s.value);
        EXPECT_EQ(toasts(30, s.colour, s.toast), 1);
    }
}

// Taking the count from 1 to 0 also clears the first flag, so the record ends as if there were no
// card, and the page hides the count with the button.
TEST_F(ActivitiesTest, TheLastClaimEndsTheCard) {
    seed("Vantor_活动月卡", {true, true, 1});
    build();
    claim();
    EXPECT_EQ(saved("Vantor_活动月卡"), json({false, false, 0}));
    EXPECT_FALSE(panel().an->visible);
    EXPECT_FALSE(panel().time->visible);
}

// Two ways to be refused: a running card already claimed today, and no card. Neither may change
// the record or pay anything.
TEST_F(ActivitiesTest, AClaimOfAClosedCardIsRefused) {
    for (const json& record : {json{true, false, 3}, json{false, false, 0}}) {
        SCOPED_TRACE(record.dump());
        seed("Vantor_活动月卡", record);
        build();
        panel().an->visible = true;  // the page hides it; a tap that reaches it anyway
        claim();
        EXPECT_EQ(saved("Vantor_活动月卡"), record);
        EXPECT_EQ(stored("Vantor_元宝记录"), 0);
        // The refusal redraws the page, which hides the button forced visible above.
        EXPECT_FALSE(panel().an->visible);
    }
    // The world is not set up again between the records, so the toasts add up to one for each.
    EXPECT_EQ(toasts(40, 1, "今日已经领取完成，无法再次领取！"), 2);
}

// Day 3 pays 2 x 3 = 6 元宝 at once and stores {false, 4}; the skill points come 300 ms later.
TEST_F(ActivitiesTest, TheSignInPaysTwiceItsNumberThenSkillPoints) {
    seed("Vantor_每日活动签到", {true, 3});
    build();
    choose(3);
    claim();
    EXPECT_EQ(saved("Vantor_每日活动签到"), json({false, 4}));
    EXPECT_EQ(stored("Vantor_元宝记录"), 6);
    EXPECT_EQ(toasts(30, 7, "+6元宝"), 1);
    EXPECT_FALSE(panel().an->visible);
    EXPECT_EQ(stored("Vantor_技能点记录"), 0);
    advance(300);
    EXPECT_EQ(stored("Vantor_技能点记录"), 10000);
    EXPECT_EQ(toasts(30, 7, "+10000技能点"), 1);
    claim();  // the button is hidden now
    EXPECT_EQ(stored("Vantor_元宝记录"), 6);
}

struct PaidCase {
    int page;
    const char *key, *balanceKey, *currency;
    int balance;
    std::vector<int> costs;  // of the successive uses the balance pays
    // The record after the last paid use; its first number is the page's fixed step, its second
    // grows with the uses.
    json pairAfter;
    int refused;  // the cost the balance then falls short of
};

// The first use is free and sets the step; from then on the cost is twice the sum of the pair. On
// page 4 {50, 0} costs 100, {50, 100} costs 300 and {50, 300} would cost 700. Pages 4 and 6 store
// the cost just paid as the second number; page 7 stores that cost less the step, so paying 2000
// leaves {500, 1500}.
TEST_F(ActivitiesTest, PaidUsesRiseInCostUntilTheBalanceFallsShort) {
    const PaidCase cases[] = {
        {4, "Vantor_每日活动祝福", "Vantor_元宝记录", "元宝", 400, {0, 100, 300}, {50, 300}, 700},
        {6, "Vantor_每日活动摇钱树", "Vantor_元宝记录", "元宝", 25, {0, 2, 6, 14}, {1, 14}, 30},
        {7, "Vantor_每日活动古矿洞", "Vantor_银币记录", "银币", 3000, {0, 1000, 2000}, {500, 1500}, 4000},
    };
    for (const PaidCase& c : cases) {
        SCOPED_TRACE(c.page);
        // A new world for each case: two of them spend 元宝 and both expect exactly one refusal
        // toast.
        SetUp();
        seed(c.balanceKey, c.balance);
        build();
        choose(c.page);
        int left = c.balance;
        for (int cost : c.costs) {
            EXPECT_EQ(panel().time->text(), cost ? "-" + std::to_string(cost) + c.currency : "本次免费");
            claim();
            left -= cost;
            EXPECT_EQ(stored(c.balanceKey), left) << cost;
            // A free use shows no deduction; the check for "- 0" after the loop covers this.
            if (cost) {
                EXPECT_EQ(toasts(30, 4, "- " + std::to_string(cost) + c.currency), 1);
            }
            // Lets the reward arrive before the next use. None of the three pays in the currency
            // its own page charges, so `left` stays exact.
            advance(300);
        }
        EXPECT_EQ(toasts("- 0元宝") + toasts("- 0银币"), 0);
        EXPECT_EQ(saved(c.key), c.pairAfter);
        EXPECT_EQ(panel().time->text(), "-" + std::to_string(c.refused) + c.currency);
        // What is left (0, 3 and 0) is below the next cost, so this touch must change neither the
        // balance nor the pair.
        claim();
        EXPECT_EQ(toasts(30, 4, std::string("对不起，您的") + c.currency + "不够！"), 1);
        EXPECT_EQ(stored(c.balanceKey), left);
        EXPECT_EQ(saved(c.key), c.pairAfter);
    }
}

// The costs double with each use: a cost past 2^31 - 1 is shown whole and never paid,
// where a wrapped cost would have paid the hero; the stored pair stops at the top.
TEST_F(ActivitiesTest, ACostPastTheThirtyTwoBitRangeIsShownAndRefused) {
    struct Case {
        int page;
        const char *key, *balanceKey, *currency;
        json pair;
        double balance;
        std::vector<std::string> shown;  // the action line before each touch
        json pairAfter;
        double left;
    };
    // Page 7 with {500, 1073741323} costs 2 x 1073741823 = 2147483646, which the balance still
    // pays with 1 left. The pair becomes {500, 2147483146}, and the next cost, 4294967292, is
    // shown and refused. In 32 bits that cost would come out as -4.
    const Case cases[] = {
        {7, "Vantor_每日活动古矿洞", "Vantor_银币记录", "银币", {500, 1073741323}, 2147483647,
         {"-2147483646银币", "-4294967292银币"}, {500, 2147483146}, 1},
        {7, "Vantor_每日活动古矿洞", "Vantor_银币记录", "银币", {500, 2147483647}, 2147483647,
         {"-4294968294银币"}, {500, 2147483647}, 2147483647},
        {6, "Vantor_每日活动摇钱树", "Vantor_元宝记录", "元宝", {1, 1073741823}, 2000000000,
         {"-2147483648元宝"}, {1, 1073741823}, 2000000000},
        {4, "Vantor_每日活动祝福", "Vantor_元宝记录", "元宝", {50, 1073741773}, 2147483647,
         {"-2147483646元宝", "-4294967392元宝"}, {50, 2147483646}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.pair.dump());
        SetUp();
        seed(c.key, c.pair);
        seed(c.balanceKey, c.balance);
        build();
        choose(c.page);
        // The last line listed is the one refused, hence a single refusal toast whether a case has
        // one touch or two.
        for (const std::string& line : c.shown) {
            EXPECT_EQ(panel().time->text(), line);
            claim();
            advance(300);
        }
        EXPECT_EQ(toasts(30, 4, std::string("对不起，您的") + c.currency + "不够！"), 1);
        EXPECT_EQ(stored(c.balanceKey), c.left);
        EXPECT_EQ(saved(c.key), c.pairAfter);
    }
}

TEST_F(ActivitiesTest, EachPaidUseGrantsItsRewardAfter300Ms) {
    // The new game's records make the first use of each page free, so no balance is needed.
    build();
    // Blessing: one piece of quality 3 to 6, put on in an empty slot.
    script({{2, 1, 8}, {0, 0, 55}, {5, 3, 6}});
    choose(4);
    claim();
    // A copy taken after the claim but before the reward: the slot is still empty, and the
    // comparison below needs this state.
    const json empty = saved(Add_RoleNum::slotKey(2));
    EXPECT_EQ(empty[0], "无");
    advance(300);
    EXPECT_NE(saved(Add_RoleNum::slotKey(2)), empty);
    // Money tree: 1000 银币.
    choose(6);
    claim();
    EXPECT_EQ(stored("Vantor_银币记录"), 0);
    advance(300);
    EXPECT_EQ(stored("Vantor_银币记录"), 1000);
    EXPECT_EQ(toasts(30, 99, "+1000银币"), 1);
    // Old mine: 1 to 5 stones, drawn when they arrive.
    choose(7);
    claim();
    script({{4, 1, 5}});
    advance(300);
    EXPECT_EQ(saved("Vantor_游戏道具记录")[0], 4);
    EXPECT_EQ(toasts(30, 5, "+4升级石"), 1);
}

// On this page the action line itself is the button: touching it goes through the router to the
// duel screen.
TEST_F(ActivitiesTest, TheDuelLineOpensTheDuelAndRedrawsThePage) {
    build();
    choose(5);
    tap(panel().time);
    EXPECT_EQ(opened, std::vector<std::string>{"GameYXUi"});
    EXPECT_EQ(panel().bt->text(), "-每日应战");
    // A claimed duel redraws the page with nobody waiting.
    seed("Vantor_每日活动应战", false);
    // Constructing the builder redraws the page. The line is hidden then, so the second touch
    // opens nothing and the count stays at 1.
    id5_yingzhan();
    EXPECT_FALSE(panel().time->visible);
    tap(panel().time);
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(ActivitiesTest, TheMonthCardLineRedrawsItsPage) {
    seed("Vantor_活动月卡", {true, true, 5});
    build();
    // Changed behind the panel's back, so the 2 below can only come from a redraw that reads the
    // save again.
    seed("Vantor_活动月卡", {true, true, 2});
    tap(panel().time);
    EXPECT_EQ(panel().time->text(), "剩余次数：2");
}

// No screen is opened, so openNum is empty and each builder has to return before it touches a
// panel.
TEST_F(ActivitiesTest, BuildersWithoutAPanelDoNothing) {
    seed("Vantor_每日活动应战", false);
    id1_yueka();
    id3_qiandao();
    id4_zhufu();
    id5_yingzhan();
    id6_yaoqianshu();
    id7_kuangshidong();
    EXPECT_FALSE(id5_yingzhan::openNum);
}

}  // namespace
