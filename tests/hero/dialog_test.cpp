// The confirmation and reward dialog: its build by mode, the boost and 灵芝露 purchases,
// refusals, the return to town, the online gift claim and the reopen of a dialog
// opened while another is on show.
#include <algorithm>
#include <string>

#include "hero/GameGGUi.h"
#include "shell/GameUiList.h"
#include "shell/McConstant.h"
#include "support/GameWorld.h"

using namespace vantor::testing;
using L = ListConstant;

namespace {

// The dialog reads its request from static ListConstant fields, GameGGUi_Spr holds the tree on
// show, and the boost counters are static too. What one test or table row leaves there would reach
// the next, so SetUp() and fresh() both clear the open flag and the counters after building the
// stage.
struct DialogTest : NewGameTest {
    // A stand-in exploration screen with its drop panel.
    std::shared_ptr<plat::Sprite> tx;
    // Held by the fixture so that its position can still be read once the exploration screen is
    // disposed.
    std::shared_ptr<plat::Image> npc;

    void SetUp() override {
        NewGameTest::SetUp();
        onStage();
        boostsOff();
        timeSyncFailsAtOnce();
    }

    // A fresh save, stage and boosts, for tables whose rows each need one.
    void fresh() {
        newGame();
        onStage();
        boostsOff();
    }
    // No dialog open and every boost counter at 0, as at launch.
    static void boostsOff() {
        // A row that ends in a purchase leaves its dialog open and this static flag true. Clearing
        // it lets the next row start as though nothing were on show.
        GameGGUi_Spr::GGOn = false;
        L::道具速度加速 = 0;
        L::道具掉落设置 = L::道具经验设置 = L::道具银币设置 = L::道具购物设置 = 0;
    }

    // Sets the saved balance and its in-memory mirror together, so a check against either one sees
    // the same money.
    void gold(int32_t b) {
        seed("Vantor_元宝记录", b);
        L::元宝记录 = b;
    }

    // Registers a small screen under the router name GameTXUi and opens it through the router, so
    // that a close made by the dialog's code runs the lambda below and can be observed. The
    // lambdas capture the fixture, and tx and npc are built anew at each opening.
    void openExploration() {
        GameUiScreen s;
        s.open = [this] {
            tx = plat::Sprite::create();
            tx->addChild(plat::Image::create(360, 600));
            npc = plat::Image::create(100, 40);
            npc->name = "npc";
            tx->addChild(npc);
            // Index 0 puts the screen beneath everything else on the layer, so a dialog opened
            // later lies above it and gets the touches.
            McConstant::GameMaxSUi->addChildAt(tx, 0);
        };
        s.close = [this] { tx->dispose(); };
        s.tree = [this] { return plat::DisplayPtr(tx); };
        GameUiList::registerScreen("GameTXUi", s);
        GameUiList("GameTXUi");
    }
    // False before the first opening as well as after the close. The fixture's own pointer keeps
    // the sprite alive, so its disposed state can be asked afterwards.
    bool explorationOpen() const { return tx && !tx->disposed(); }

    // The router call carries only a screen name, so the dialog's four inputs travel through these
    // fields and must be set before it. No time passes here, which lets a test look at the state
    // right after the request.
    static void request(const std::string& title, const std::string& content, int mark, int mode) {
        L::公告标题 = title;
        L::公告内容 = content;
        L::公告标记 = mark;
        L::公告模式 = mode;
        GameUiList("GameGGUi");
    }
    // Opened and popped in, ready for touches.
    static GameGGUi open(const std::string& title, const std::string& content, int mark, int mode) {
        request(title, content, mark, mode);
        ms(300);
        // The handle is built after the opening because a new GameGGUi picks up the parts of the
        // dialog then on show. One made earlier would not follow a later dialog.
        return {};
    }
    // The flag alone is not enough: the tree must also exist, be undisposed and still hang on a
    // parent. A close that did only part of the work is therefore noticed by the tests that expect
    // an open dialog.
    static bool dialogOpen() {
        const auto& t = GameGGUi_Spr::spr_GameGGUi;
        return GameGGUi_Spr::GGOn && t && !t->disposed() && t->parent();
    }

    // A touch on the backdrop beside the box: on a mark in the top corner that takes
    // no touches itself.
    static void tapBackdrop() {
        auto mark = plat::Image::create(10, 10);
        mark->touchable = false;
        GameGGUi_Spr::spr_GameGGUi->addChild(mark);
        tap(mark);
    }
    int32_t material(size_t i) const { return saved("Vantor_游戏材料记录")[i].get<int>(); }
};

TEST_F(DialogTest, OpensOnTopWithItsTextsAndTheButtonsOfItsMode) {
    // Mode 1 shows the confirm and cancel pair an1 and an2. Modes 2 and 0 both show the single OK
    // button an3, so 0 checks that a mode other than 1 falls to OK.
    for (int mode : {1, 2, 0}) {
        SCOPED_TRACE(mode);
        fresh();
        GameGGUi v = open("在线挂机加速", "内容\n第二行", 1, mode);
        const auto& tree = GameGGUi_Spr::spr_GameGGUi;
        ASSERT_TRUE(dialogOpen());
        EXPECT_EQ(McConstant::GameMaxSUi->children().back(), tree);
        EXPECT_DOUBLE_EQ(tree->width(), plat::Engine::get().stageWidth());
        EXPECT_DOUBLE_EQ(tree->height(), plat::Engine::get().stageHeight());
        EXPECT_DOUBLE_EQ(GameGGUi_Spr::id1->scaleX, 0.9);  // popped in
        ASSERT_TRUE(v.off && v.id1 && v.an1 && v.an2 && v.an3 && v.id2 && v.id3);
        // Two different objects are called id1: the static one is the box that is scaled in, and
        // the handle's is a child inside it.
        EXPECT_EQ(v.id1->parent(), GameGGUi_Spr::id1.get());
        EXPECT_EQ(v.id2->text(), "在线挂机加速");
        EXPECT_EQ(v.id3->text(), "内容\n第二行");
        EXPECT_EQ(v.id3->fontSize(), 12);
        EXPECT_EQ(v.id3->valign, plat::VAlign::Top);
        EXPECT_EQ(v.an1->visible, mode == 1);
        EXPECT_EQ(v.an2->visible, mode == 1);
        EXPECT_EQ(v.an3->visible, mode != 1);
        EXPECT_EQ(transcript, std::vector<std::string>{"open GameGGUi"});
    }
}

// One touch on confirm. For a purchase, rest starts with the new balance, then what a further
// purchase would leave, then the new percentage.
struct BoostCase {
    int mark;
    int counter;  // the mark's counter before (mark 4: economy and shopping)
    int balance;
    std::string toast;  // colour 2 on a purchase, 4 on a refusal
    bool bought;
    std::string rest;  // the refreshed text after the offer
};

TEST_F(DialogTest, BoostPurchasesAndRefusals) {
    // Indexed by mark, so entry 0 is only a filler. Each text ends just before the balance, where
    // the row's rest is appended.
    const std::string offer[] = {
        "",
        "    支付5元宝，可以增加10%的加速效果，这个效果直到你退出游戏后取消。\n    请确认是否要加速!\n\n当前元宝： ",
        "    支付5元宝，可以增加10%的掉落效果，这个效果直到你退出游戏后取消。\n    请确认是否要加速!\n\n当前元宝： ",
        "    支付5元宝，可以增加10%的经验加成，这个效果直到你退出游戏后取消。\n    请确认是否要增加效果!\n\n当前元宝： ",
        "    支付5元宝，可以增加10%的银币和购买未鉴定的装备数量，这个效果直到你退出游戏后取消。\n"
        "    请确认是否要增加效果!\n\n当前元宝： ",
        "    支付5元宝，可以增加10%购买未鉴定装备的数量，这个效果直到你退出游戏后取消。\n"
        "    请确认是否要增加效果!\n\n当前元宝： ",
    };
    // The price is 5 and the cap is counter 5. The percentage is 100 + 10 × the new counter, so
    // counter 4 gives 150%. A balance of exactly 5 still buys: it becomes 0, and the text shows 0
    // - 5 = -5 as the remainder of a next purchase, while 4 is refused.
    const BoostCase cases[] = {
        {1, 0, 100, "加速效果提升到：110%", true, "95\n使用剩余： 90\n当前加速： 110%"},
        {1, 4, 100, "加速效果提升到：150%", true, "95\n使用剩余： 90\n当前加速： 150%"},
        {1, 0, 5, "加速效果提升到：110%", true, "0\n使用剩余： -5\n当前加速： 110%"},
        {1, 5, 100, "加速达到上限，不能进行。", false, ""},
        {1, 0, 4, "元宝不足无法加速", false, ""},
        {1, 5, 0, "加速达到上限，不能进行。", false, ""},  // the cap is checked first
        {2, 1, 20, "加速效果提升到：120%", true, "15\n使用剩余： 10\n当前掉落： 120%"},
        {3, 2, 20, "经验效果提升到：130%", true, "15\n使用剩余： 10\n当前经验： 130%"},
        {4, 0, 20, "经济效果提升到：110%", true, "15\n使用剩余： 10\n当前掉落： 110%"},
        {4, 5, 20, "加速达到上限，不能进行。", false, ""},
        {5, 3, 20, "购物效果提升到：140%", true, "15\n使用剩余： 10\n当前掉落： 140%"},
        {5, 5, 20, "加速达到上限，不能进行。", false, ""},
    };
    for (const BoostCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "mark " << c.mark << " counter " << c.counter << " 元宝 " << c.balance);
        fresh();
        gold(c.balance);
        // The speed counter is a double and the others are int32_t, so it cannot share the array.
        // Entries 0 and 1 stay null, and mark 1 must go through this pointer.
        double* speed = &L::道具速度加速;
        int32_t* counters[] = {nullptr, nullptr, &L::道具掉落设置, &L::道具经验设置, &L::道具银币设置, &L::道具购物设置};
        if (c.mark == 1) *speed = c.counter;
        else *counters[c.mark] = c.counter;
        // Mark 4 raises economy and shopping together, so both start from the same value and both
        // are compared with after.
        if (c.mark == 4) L::道具购物设置 = c.counter;

        GameGGUi v = open("boost", "offer", c.mark, 1);
        tap(v.an1);
        const int after = c.counter + (c.bought ? 1 : 0);
        EXPECT_EQ(toasts(80, c.bought ? 2 : 4, c.toast), 1);
        EXPECT_EQ(c.mark == 1 ? int(*speed) : *counters[c.mark], after);
        if (c.mark == 4) {
            EXPECT_EQ(L::道具购物设置, after);
        }
        EXPECT_EQ(saved("Vantor_元宝记录"), c.bought ? c.balance - 5 : c.balance);
        // A purchase keeps the dialog open for another one, while a refusal closes it. The handle
        // still holds the text field after the close, so the untouched "offer" can be read below.
        EXPECT_EQ(dialogOpen(), c.bought);
        if (c.bought) EXPECT_EQ(v.id3->text(), offer[c.mark] + c.rest);
        else EXPECT_EQ(v.id3->text(), "offer");
    }
}

TEST_F(DialogTest, EconomyBoughtToItsCapCarriesShoppingAlongThenRefuses) {
    gold(100);
    GameGGUi v = open("在线经济增加", "offer", 4, 1);
    for (int n = 1; n <= 5; ++n) {
        tap(v.an1);
        ASSERT_TRUE(dialogOpen()) << n;
        EXPECT_EQ(L::道具银币设置, n);
        EXPECT_EQ(L::道具购物设置, n);
        // The trailing line break ends the number, so a longer balance that merely starts with the
        // same digits does not match.
        EXPECT_NE(v.id3->text().find("当前元宝： " + std::to_string(100 - 5 * n) + "\n"), std::string::npos);
    }
    EXPECT_EQ(toasts(80, 2, "经济效果提升到：150%"), 1);
    // The sixth touch meets counter 5 with 75 元宝 left, so the cap refuses it and not the price.
    // Neither counter moves and nothing is paid.
    tap(v.an1);
    EXPECT_FALSE(dialogOpen());
    EXPECT_EQ(toasts(80, 4, "加速达到上限，不能进行。"), 1);
    EXPECT_EQ(L::道具银币设置, 5);
    EXPECT_EQ(L::道具购物设置, 5);
    EXPECT_EQ(saved("Vantor_元宝记录"), 75);
}

TEST_F(DialogTest, DewPoolPurchasesStayOpenUntilTheMoneyRunsOut) {
    // At 10 a purchase, 25 goes to 15 and then to 5, and the third touch is refused because 5 does
    // not cover the price. The 灵芝露 starts at 200000 in a new game and grows by 50000 each time, to
    // 300000.
    gold(25);
    GameGGUi v = open("灵之露（购买）", "offer", 6, 1);
    const std::string head = "    支付10元宝，购买1个自动恢复为5w血的灵芝露\n    请确认是否要购买!\n\n当前元宝： ";
    tap(v.an1);
    EXPECT_TRUE(dialogOpen());
    EXPECT_EQ(v.id3->text(), head + "15\n使用剩余： 5\n当前灵之露： 250000");
    EXPECT_EQ(toasts(70, 1, "+50000灵芝露"), 1);
    tap(v.an1);
    EXPECT_TRUE(dialogOpen());
    EXPECT_EQ(v.id3->text(), head + "5\n使用剩余： -5\n当前灵之露： 300000");
    EXPECT_EQ(saved("Vantor_元宝记录"), 5);
    tap(v.an1);
    EXPECT_FALSE(dialogOpen());
    EXPECT_EQ(toasts(80, 4, "元宝不足无法加速"), 1);
    EXPECT_EQ(saved("Vantor_游戏物品记录")[0], 300000);
    EXPECT_EQ(saved("Vantor_元宝记录"), 5);
}

TEST_F(DialogTest, BackdropAndBoxCloseEveryDialogButTheReturnToTown) {
    // Mark 7 is the exception: a touch beside its buttons must not count as an answer, so it stays
    // open. For the other marks the touch closes the dialog without running what its buttons would
    // do.
    for (int mark : {0, 1, 6, 7, 8}) {
        for (bool backdrop : {true, false}) {
            SCOPED_TRACE(testing::Message() << "mark " << mark << (backdrop ? " backdrop" : " box"));
            fresh();
            seed("Vantor_任务地图进度记录", {3, 3000});
            openExploration();
            GameGGUi v = open("t", "c", mark, mark == 0 || mark == 8 ? 2 : 1);
            if (backdrop) tapBackdrop();
            else tap(v.id2);  // the title lets the touch through to the box's background
            EXPECT_EQ(dialogOpen(), mark == 7);
            EXPECT_TRUE(explorationOpen());
            EXPECT_EQ(saved("Vantor_任务地图进度记录"), json({3, 3000}));
            EXPECT_EQ(saved("Vantor_元宝记录"), 0);
        }
    }
}

// The columns for progress and panel tell the three outcomes apart: progress recorded, kept as it
// was, or set back to 0.
struct ReturnCase {
    const char* name;
    bool confirm;
    int balance;
    int wantProgress;
    bool panelMoved;
    const char* toast;  // "" for none
};

TEST_F(DialogTest, ReturnToTownAnswers) {
    // Recording costs 10. With exactly 10 the current progress is stored; with 9 the old 3000
    // stays and a toast says why; declining is free but resets the progress to 0. The exploration
    // screen closes in every row, so being too poor does not keep the player out of town.
    const ReturnCase cases[] = {
        {"record", true, 10, 3500, true, ""},
        {"too poor to record", true, 9, 3000, false, "元宝不足无法纪录"},
        {"no record", false, 50, 0, true, ""},
    };
    for (const ReturnCase& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        gold(c.balance);
        seed("Vantor_任务地图进度记录", {3, 3000});
        openExploration();
        // The live progress differs from the saved 3000, so the expected value shows which of the
        // two was written.
        GameGGUiAs::exploreProgress = [] { return 3500; };
        GameGGUi v = open("回城", "offer", 7, 1);
        tap(c.confirm ? v.an1 : v.an2);
        EXPECT_FALSE(dialogOpen());
        EXPECT_FALSE(explorationOpen());
        EXPECT_EQ(saved("Vantor_任务地图进度记录"), json({3, c.wantProgress}));
        EXPECT_EQ(npc->x, c.panelMoved ? 158 : 0);
        EXPECT_EQ(saved("Vantor_元宝记录"), c.confirm && c.balance >= 10 ? c.balance - 10 : c.balance);
        if (*c.toast) {
            EXPECT_EQ(toasts(80, 4, c.toast), 1);
        }
        EXPECT_TRUE(saw("close GameTXUi"));
    }
}

TEST_F(DialogTest, OnlineGiftShowsAndGrantsTheAmountsItDrew) {
    // The ceilings follow from minutes and level: 5 × 2 × 10 = 100 for experience, 5 × 10 = 50 for
    // 野草 and 5 for each of the others. A scripted draw lists the value, then its lowest and
    // highest bound.
    seed("Vantor_等级记录", 2);
    seed("Vantor_每日活动礼包", {"2024-05-01 10:00:00", 5});
    // g = 5 minutes at level 2: experience up to 100, 野草 up to 50, the rest up to 5.
    script({{77, 1, 100}, {33, 1, 50}, {4, 1, 5}, {2, 1, 5}, {5, 1, 5}});
    GameGGUi v = open("在线礼包奖励", "left as it was", 8, 2);
    EXPECT_EQ(v.id3->text(), "您可以领取以下道具:\n经验：77\n野草：33\n矿石：4\n材料：2\n麻：5");

    tap(v.an3);
    EXPECT_FALSE(dialogOpen());
    // The claim uses up the minutes at once, which is what makes a later OK grant nothing.
    EXPECT_EQ(saved("Vantor_每日活动礼包"), json({0, 0}));
    EXPECT_TRUE(saw("post " + L::Ip地址));
    EXPECT_EQ(saved("Vantor_经验记录")[0], 77);
    EXPECT_EQ(toasts(50, 8, "经验 +77"), 1);
    // Experience arrives with the touch, but the materials follow one by one, so none has been
    // added yet.
    EXPECT_EQ(material(1), 0);

    // Pairs the index in the material record with its toast. The steps come 300 ms apart, at 300,
    // 600, 900 and 1200 ms, and each toast must be absent until its own step.
    const std::pair<size_t, std::string> steps[] = {{1, "野草 +33"}, {5, "矿石 +4"}, {6, "材料 +2"}, {7, "麻 +5"}};
    const int amounts[] = {33, 4, 2, 5};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(steps[i].second);
        EXPECT_EQ(toasts(steps[i].second), 0);
        ms(300);
        EXPECT_EQ(material(steps[i].first), amounts[i]);
        EXPECT_EQ(toasts(50, 1, steps[i].second), 1);
    }
}

// Minutes × level × 10 past 2^31 - 1: the experience offered stops at the top of the range
// and is what the claim grants.
TEST_F(DialogTest, OnlineGiftExperiencePastTheThirtyTwoBitRangeStopsAtTheTop) {
    // 300 minutes × 1000000 × 10 is 3000000000, past 2147483647, so the experience draw is bounded
    // by the latter. The other ceilings depend on minutes alone and stay at 3000 and 300.
    seed("Vantor_等级记录", 1000000);
    seed("Vantor_经验记录", {0, 2147483647});
    seed("Vantor_每日活动礼包", {"2024-05-01 10:00:00", 300});
    script({{2000000000, 1, 2147483647}, {1, 1, 3000}, {1, 1, 300}, {1, 1, 300}, {1, 1, 300}});
    GameGGUi v = open("在线礼包奖励", "", 8, 2);
    EXPECT_EQ(v.id3->text(), "您可以领取以下道具:\n经验：2000000000\n野草：1\n矿石：1\n材料：1\n麻：1");
    tap(v.an3);
    EXPECT_EQ(saved("Vantor_经验记录")[0], 2000000000);
    EXPECT_EQ(toasts(50, 8, "经验 +2000000000"), 1);
}

TEST_F(DialogTest, OkWithoutGiftMinutesOnlyCloses) {
    seed("Vantor_每日活动礼包", {"2024-05-01 10:00:00", 5});
    GameGGUi v = open("在线礼包奖励", "", 8, 2);
    seed("Vantor_每日活动礼包", {0, 0});  // claimed meanwhile
    tap(v.an3);
    // Longer than the four material steps of a real claim, which end at 1200 ms, so a late grant
    // would show up in the checks below.
    ms(1500);
    EXPECT_FALSE(dialogOpen());
    EXPECT_FALSE(saw("post "));
    EXPECT_EQ(saved("Vantor_经验记录")[0], 0);
    EXPECT_EQ(saved("Vantor_游戏材料记录"), baseline["Vantor_游戏材料记录"]);
}

TEST_F(DialogTest, ConfirmAndOkOfTheOtherMarks) {
    struct Case {
        int mark, mode;
        bool ok;  // OK instead of confirm
        bool staysOpen;
    };
    // Confirm does nothing for a mark without a purchase, such as 0, 9 or -1, and leaves the
    // dialog open. OK closes even on boost mark 3 without buying, and confirm on gift mark 8
    // closes too.
    const Case cases[] = {{0, 2, true, false}, {0, 1, false, true}, {9, 1, false, true},
                          {-1, 1, false, true}, {8, 1, false, false}, {3, 2, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mark " << c.mark << " mode " << c.mode);
        fresh();
        // Enough for any single purchase, so an unchanged balance means that nothing was sold, not
        // that the money was short.
        gold(50);
        GameGGUi v = open("t", "c", c.mark, c.mode);
        tap(c.ok ? v.an3 : v.an1);
        EXPECT_EQ(dialogOpen(), c.staysOpen);
        if (c.mark != 8) {
            EXPECT_EQ(v.id3->text(), "c");  // the gift writes its own
        }
        EXPECT_EQ(saved("Vantor_元宝记录"), 50);
        EXPECT_EQ(L::道具经验设置, 0);
        EXPECT_FALSE(saw("toast "));
    }
}

TEST_F(DialogTest, AnOpeningWhileOpenClosesAtOnceAndShowsTheNewDialogLater) {
    seed("Vantor_任务地图进度记录", {3, 3000});
    seed("Vantor_每日活动礼包", {"2024-05-01 10:00:00", 5});
    openExploration();
    script({{10, 1, 50}, {11, 1, 50}, {1, 1, 5}, {2, 1, 5}, {3, 1, 5},    // the first gift dialog
            {40, 1, 50}, {41, 1, 50}, {5, 1, 5}, {4, 1, 5}, {3, 1, 5}});  // its replacement
    open("回城", "record?", 7, 1);
    // The static pointer moves on to the next dialog, so the old tree is kept here to check that
    // it was disposed.
    auto first = GameGGUi_Spr::spr_GameGGUi;

    request("在线礼包奖励", "", 8, 2);
    L::公告标题 = "too late";  // the reopen keeps what the request saw
    EXPECT_TRUE(first->disposed());
    EXPECT_FALSE(GameGGUi_Spr::GGOn);
    EXPECT_TRUE(explorationOpen());  // a replaced return to town answers nothing
    EXPECT_EQ(saved("Vantor_任务地图进度记录"), json({3, 3000}));
    // 283 + 17 = 300: the replacement is still absent just before the wait ends and on show once
    // it is over.
    ms(283);
    EXPECT_FALSE(GameGGUi_Spr::GGOn);
    ms(17);
    ASSERT_TRUE(dialogOpen());
    GameGGUi second;
    EXPECT_EQ(second.id2->text(), "在线礼包奖励");
    EXPECT_EQ(second.id3->text(), "您可以领取以下道具:\n经验：10\n野草：11\n矿石：1\n材料：2\n麻：3");

    // A gift dialog reopened draws its amounts anew and grants those.
    request("在线礼包奖励", "", 8, 2);
    ms(300);
    GameGGUi third;
    EXPECT_EQ(third.id3->text(), "您可以领取以下道具:\n经验：40\n野草：41\n矿石：5\n材料：4\n麻：3");
    ms(100);  // popped in
    tap(third.an3);
    EXPECT_EQ(saved("Vantor_经验记录")[0], 40);
    EXPECT_EQ(transcript.front(), "open GameTXUi");
    // Three requests were made, and the router logs one line for each. The two delayed showings
    // add no line of their own.
    EXPECT_EQ(std::count(transcript.begin(), transcript.end(), "open GameGGUi"), 3);
}

TEST_F(DialogTest, AReopenThatMeetsAnotherOpenDialogWaitsAgain) {
    // Timeline: at 0 ms B closes A and starts to wait, and C finds nothing open and shows. At 300
    // ms B's reopen closes C and waits once more, and at 600 ms B is on show. C does not return.
    open("A", "", 0, 2);
    request("B", "", 0, 2);  // A goes, B waits
    request("C", "", 0, 2);  // nothing open: C shows at once
    EXPECT_EQ(GameGGUi().id2->text(), "C");
    ms(300);  // B closes C and waits again
    EXPECT_FALSE(GameGGUi_Spr::GGOn);
    ms(300);
    ASSERT_TRUE(dialogOpen());
    EXPECT_EQ(GameGGUi().id2->text(), "B");
}

}  // namespace
