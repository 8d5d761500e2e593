// The quest panel on the main screen: the daily online quest's ticks, completions and
// rows, its touches, the stage challenge, the online gift and the area rows.
#include <optional>
#include <string>
#include <vector>

#include "adventure/GameRWAs.h"
#include "support/MainScreenWorld.h"

using namespace vantor::testing;
using L = ListConstant;

namespace {

// Each test drives the panel through the store and reads the outcome back from the store and from
// the panel's widgets. A touch that opens a screen leaves that screen's name in opened.
struct QuestTest : MainScreenTest {
    std::vector<std::string> opened;

    void SetUp() override {
        MainScreenTest::SetUp();
        json rows = json::array();
        // Rows are indexed from 0, so Boss3 is the last one. The stage challenge test relies on
        // there being exactly these four.
        for (int i = 0; i < 4; ++i) rows.push_back({{"id", std::to_string(i)}, {"name", "Boss" + std::to_string(i)}});
        L::BossPK = std::make_shared<Pelmor_Json>();
        L::BossPK->jsonObj = json{{"info", rows}};
        // Stand-ins for the screens the panel opens.
        for (const char* name : {"GameTXUi", "GameYXRWUi", "GameYXUi"}) {
            GameUiScreen s;
            // Captures the pointer by value: it points at a string literal, so it stays valid
            // after the loop ends.
            s.open = [this, name] { opened.push_back(name); };
            s.close = [] {};
            s.isOpen = [] { return false; };
            GameUiList::registerScreen(name, s);
        }
    }
    // The quest's stage and progress as the store holds them.
    void quest(int stage, int progress) {
        // Sets both the stored values and the ListConstant copies, so a test can call this before
        // open() or between frames and the two agree.
        seed("Vantor_每日在线任务", stage);
        seed("Vantor_每日在线任务进度", progress);
        L::每日在线任务 = stage;
        L::每日在线任务进度 = progress;
    }
    int storedStage() const { return saved("Vantor_每日在线任务").get<int>(); }
    int storedProgress() const { return saved("Vantor_每日在线任务进度").get<int>(); }

    template <class T = plat::TextField>
    static std::shared_ptr<T> child(const std::string& name) {
        return GameUiHolder::child<T>(GameZYUiAs::renwu, name);
    }
    static std::string text(const std::string& name) { return child(name)->text(); }
    static bool shown(const std::string& name) { return child(name)->visible; }
};

TEST_F(QuestTest, TheBuildAndTheFirstFrame) {
    quest(1, 40);
    open();
    // Before any frame: the build's texts, on rows the first frame will hide.
    EXPECT_EQ(text("idan2"), "+1000 (40%)");
    // The texts are compared exactly, spaces included: this row has two spaces before the bracket,
    // while row two has one.
    EXPECT_EQ(text("idan3"), "+10  (40%)");
    EXPECT_EQ(text("idan4"), "请点击挑战");
    EXPECT_EQ(text("idan5"), "+100  (40%)");
    EXPECT_FALSE(shown("id11"));
    EXPECT_EQ(GameRWAs::rwti, 40);
    // The bar's full width must be above zero, or the width check after the frame would hold for
    // an empty bar too.
    EXPECT_GT(GameRWAs::rwtn, 0);
    EXPECT_EQ(child<plat::Image>("zxt")->width(), 0);
    frames(1);
    EXPECT_EQ(text("idb"), "-特殊事件");
    EXPECT_EQ(child("idb1")->color(), 0x00FF00u);
    EXPECT_FALSE(shown("idb2"));
    EXPECT_FALSE(shown("idbn2"));
    EXPECT_TRUE(shown("id1"));
    for (int i = 2; i <= 10; ++i) EXPECT_FALSE(shown("id" + std::to_string(i))) << i;
    EXPECT_TRUE(shown("id11"));
    EXPECT_EQ(child("id11")->color(), 0x00FF00u);
    EXPECT_EQ(child("id11")->y, child("id1")->y + 20);
    EXPECT_EQ(text("rwb"), "40%");
    // The quest bar scales with the progress in percent: 40 gives 0.4 of the full width.
    EXPECT_DOUBLE_EQ(child<plat::Image>("rwt")->width(), GameRWAs::rwtn * 0.4);
    // The entry quotes the area label as the frame before left it.
    EXPECT_EQ(text("id11"), "前往-区域探险 0%");
}

// One tick: the stage and progress before it, the random draws it takes in order, and the progress
// after it. A draw is the value followed by the lowest and highest of its range.
struct TickCase {
    int stage, before;
    std::vector<Draw> draws;
    int after;
};

TEST_F(QuestTest, ATickAddsByTheStageTable) {
    // The first draw decides whether the tick counts, with an inclusive limit: at stage 1 a roll
    // of 80 adds the 5 drawn next, while 81 leaves 10 as it is but still takes the second draw.
    // Stage 5 adds a fixed 1 without a second draw, and stages 4 and 6 draw nothing. The sum is
    // not capped at 100 here: 98 + 5 is stored as 103.
    const std::vector<TickCase> cases = {
        {1, 10, {{80, 1, 100}, {5, 1, 5}}, 15}, {1, 10, {{81, 1, 100}, {5, 1, 5}}, 10},
        {2, 0, {{70, 1, 100}, {3, 1, 5}}, 3},   {2, 0, {{71, 1, 100}, {3, 1, 5}}, 0},
        {3, 7, {{60, 1, 100}, {3, 1, 3}}, 10},  {3, 7, {{61, 1, 100}, {1, 1, 3}}, 7},
        {5, 50, {{30, 1, 100}}, 51},            {5, 50, {{31, 1, 100}}, 50},
        {4, 20, {}, 20},                        {6, 0, {}, 0},
        {1, 98, {{1, 1, 100}, {5, 1, 5}}, 103},
    };
    for (const TickCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "stage " << c.stage << " from " << c.before);
        quest(c.stage, c.before);
        std::vector<Draw> draws = c.draws;
        draws.push_back({42, 1, 100});  // the next draw after the tick's own
        script(draws);
        GameRWAs::GameRWrwti();
        EXPECT_EQ(storedProgress(), c.after);
        EXPECT_EQ(GameRWAs::rwti, c.after);
        EXPECT_EQ(writes().size(), 1u);  // stored also when unchanged
        // Getting 42 here shows that the tick took exactly the draws listed for its case, no more
        // and no fewer.
        EXPECT_EQ(vantor::percentRoll(), 42);
    }
}

TEST_F(QuestTest, AnIdleFightTicksTheQuest) {
    quest(5, 0);
    open();
    frames(1);
    // The last draw is the quest's: at stage 5 a roll of 30 is just within the limit and adds 1.
    // The draws before it go to the fight, so a change in how many the fight takes shifts the
    // value the quest gets.
    script({{1, 1, 40}, {10, 5, 15}, {1, 1, 118}, {1, 1, 402}, {50, 1, 100}, {30, 1, 100}});
    GameType::Monster();
    EXPECT_EQ(storedProgress(), 1);
}

// A null key marks a stage that pays nothing; the stored reward and the toast are then not
// checked.
struct CompletionCase {
    int stage, progress;
    std::string toast;
    int colour;
    const char* key;
    json want;
};

TEST_F(QuestTest, AStageCompletesInTheNextFrameWithItsReward) {
    // Progress past 100 is dropped, not carried over: stage 1 at 103 leaves stage 2 at 0. Each
    // paying stage has its own record, so the amounts do not add up from one case to the next.
    const std::vector<CompletionCase> cases = {
        {1, 103, "+50000", 8, "Vantor_经验记录", {50000, 100000}},
        {2, 100, "+1000银币", 99, "Vantor_银币记录", 1000},
        {3, 100, "+10升级石", 5, "Vantor_游戏道具记录", {10, 0}},
        {4, 100, "", 0, nullptr, nullptr},
        {5, 101, "+100元宝", 7, "Vantor_元宝记录", 100},
    };
    for (const CompletionCase& c : cases) {
        SCOPED_TRACE(c.stage);
        quest(c.stage, c.progress);
        open();
        // Hidden behind the activities panel, the quest goes on.
        GameZYUiAs::StateName = 11;
        frames(1);
        EXPECT_FALSE(GameZYUiAs::renwu->visible);
        EXPECT_EQ(storedStage(), c.stage + 1);
        EXPECT_EQ(storedProgress(), 0);
        EXPECT_EQ(GameRWAs::rwti, 0);
        EXPECT_EQ(L::每日在线任务, c.stage + 1);
        EXPECT_EQ(text("idan" + std::to_string(c.stage)), "(已完成)");
        if (c.key) {
            EXPECT_EQ(saved(c.key), c.want);
            EXPECT_EQ(toasts(30, c.colour, c.toast), 1);
        }
        // The next stage starts from nothing; nothing completes again.
        frames(1);
        EXPECT_EQ(storedStage(), c.stage + 1);
        EXPECT_EQ(text("rwb"), "0%");
    }
}

TEST_F(QuestTest, TheExperienceStageAtAVeryHighLevelPaysTheMostNotANegativeAmount) {
    // At this level the reward would pass the end of a 32-bit int, so both the row's text and the
    // amount paid must stop at 2147483647.
    seed("Vantor_等级记录", 50000);
    // Half done first, so that the row still shows its amount; at 100 the next frame would replace
    // it with the completed text.
    quest(1, 50);
    open();
    frames(1);
    EXPECT_EQ(text("idan1"), "+2147483647  (50%)");
    quest(1, 100);
    frames(1);
    EXPECT_EQ(toasts(30, 8, "+2147483647"), 1);
    EXPECT_EQ(saved("Vantor_经验记录")[0], INT32_MAX);
}

TEST_F(QuestTest, TheLastStageStaysDone) {
    // Stage 6 lies past the five rows, so even 150 neither completes anything nor is reset.
    quest(6, 150);
    open();
    frames(2);
    EXPECT_EQ(storedStage(), 6);
    EXPECT_EQ(storedProgress(), 150);
    for (int s = 1; s <= 5; ++s) {
        EXPECT_TRUE(shown("ida" + std::to_string(s)));
        EXPECT_EQ(text("idan" + std::to_string(s)), "(已完成)");
    }
}

struct RowsCase {
    int stage, progress;
    std::vector<std::optional<std::string>> rows;  // nullopt: hidden
};

// Rows below the current stage read as completed, the stage's own row shows its progress and later
// rows are hidden. Stage 0 is the exception: all five read as completed.
TEST_F(QuestTest, TheRowsFollowTheStoreEveryFrame) {
    const std::optional<std::string> hidden;
    const std::vector<RowsCase> cases = {
        {3, 40, {"(已完成)", "(已完成)", "+10  (40%)", hidden, hidden}},
        {4, 0, {"(已完成)", "(已完成)", "(已完成)", "请点击挑战", hidden}},
        // The daily reset while the game runs: stage 1 from 0 in the next frame.
        {1, 0, {"+50000  (0%)", hidden, hidden, hidden, hidden}},
        {5, 12, {"(已完成)", "(已完成)", "(已完成)", "(已完成)", "+100  (12%)"}},
        {0, 12, {"(已完成)", "(已完成)", "(已完成)", "(已完成)", "(已完成)"}},
    };
    // The panel is opened once for all cases, so going from stage 4 back to stage 1 also checks
    // that rows already shown are hidden again.
    open();
    for (const RowsCase& c : cases) {
        SCOPED_TRACE(c.stage);
        quest(c.stage, c.progress);
        frames(1);
        for (size_t i = 0; i < 5; ++i) {
            const std::string n = std::to_string(i + 1);
            EXPECT_EQ(shown("ida" + n), c.rows[i].has_value()) << n;
            EXPECT_EQ(shown("idan" + n), c.rows[i].has_value()) << n;
            if (c.rows[i]) {
                EXPECT_EQ(text("idan" + n), *c.rows[i]) << n;
            }
        }
        EXPECT_EQ(text("rwb"), std::to_string(c.progress) + "%");
    }
}

TEST_F(QuestTest, TheStageFourRowStartsTheDuelOnlyAtStageFour) {
    for (int stage : {1, 2, 3, 4, 5, 6}) {
        SCOPED_TRACE(stage);
        // At 7 percent no stage completes by itself, so any change of stage must come from the
        // touch.
        quest(stage, 7);
        open();
        opened.clear();
        frames(1);
        mark();
        // The row is tapped at every stage: before stage 4 it is hidden and after it completed,
        // and in both cases the touch must do nothing.
        tap(child("ida4"));
        if (stage == 4) {
            EXPECT_EQ(opened, std::vector<std::string>{"GameYXUi"});
            // Stored at the touch, completed in the same frame's pass, no reward.
            EXPECT_EQ(storedStage(), 5);
            EXPECT_EQ(storedProgress(), 0);
            EXPECT_EQ(count([](const Toast& t) { return t.height == "30"; }), 0);
        } else {
            EXPECT_TRUE(opened.empty());
            EXPECT_EQ(storedStage(), stage);
            EXPECT_EQ(storedProgress(), 7);
        }
    }
}

TEST_F(QuestTest, TheEntriesOpenTheirScreens) {
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"idb1", {"GameYXRWUi"}}, {"id11", {"GameTXUi"}}, {"idbn1", {}}};
    open();
    frames(1);
    // The experience text beside the challenge entry opens nothing when touched; the entry itself
    // does.
    for (const auto& [name, want] : cases) {
        SCOPED_TRACE(name);
        opened.clear();
        tap(child(name));
        EXPECT_EQ(opened, want);
    }
}

TEST_F(QuestTest, TheStageChallengeEntry) {
    // The experience is 50000 times the stage: stage 3 gives 150000, and stage 50000 would give
    // 2500000000, which is past the 32-bit end.
    const std::vector<std::tuple<int, std::string, std::string>> cases = {
        {1, "挑战 Lv1 Boss1", "Exp: 50000"},
        {3, "挑战 Lv3 Boss3", "Exp: 150000"},
        // Past the opponents' table the stage challenge fights its last row: the entry names it.
        {9, "挑战 Lv9 Boss3", "Exp: 450000"},
        {50000, "挑战 Lv50000 Boss3", "Exp: 2147483647"},  // stops at the 32-bit end
        {0, "挑战 Lv0 Boss1", "Exp: 0"},  // below the first row, as the duel fights it
    };
    open();
    for (const auto& [stage, entry, exp] : cases) {
        seed("Vantor_关卡记录", stage);
        frames(1);
        EXPECT_EQ(text("idb1"), entry);
        EXPECT_EQ(text("idbn1"), exp);
    }
}

TEST_F(QuestTest, TheOnlineGiftCountdown) {
    // From 120 minutes up the time is shown in whole hours, rounded down, so 150 reads as 2; 119
    // is still shown in minutes. The last case follows visible ones, so it checks that the entry
    // is hidden again.
    const std::vector<std::tuple<int, int, std::optional<std::string>>> cases = {
        {60, 150, "剩余时间： 2小时"}, {60, 120, "剩余时间： 2小时"},
        {60, 119, "剩余时间： 119分"}, {0, 30, std::nullopt}};
    open();
    for (const auto& [gift, minutes, want] : cases) {
        SCOPED_TRACE(minutes);
        L::每日活动礼包 = json::array({0, gift});
        L::礼包在线时间 = minutes;
        frames(1);
        EXPECT_EQ(shown("idb2"), want.has_value());
        EXPECT_EQ(shown("idbn2"), want.has_value());
        if (want) {
            EXPECT_EQ(text("idb2"), "在线礼包");
            EXPECT_EQ(text("idbn2"), *want);
        }
    }
}

TEST_F(QuestTest, AtLevelOneTheAreaIndexStaysOne) {
    // Level 0 is treated like level 1: the index 3 becomes 1 while the progress of 10 is kept.
    // From level 2 the index is left alone.
    const std::vector<std::tuple<int, json, json>> cases = {
        {1, {2, 3000}, {1, 3000}}, {0, {3, 10}, {1, 10}}, {2, {2, 3000}, {2, 3000}}};
    for (const auto& [level, before, after] : cases) {
        SCOPED_TRACE(level);
        open();
        seed("Vantor_等级记录", level);
        seed("Vantor_任务地图进度记录", before);
        frames(1);
        EXPECT_EQ(saved("Vantor_任务地图进度记录"), after);
        EXPECT_EQ(L::任务地图进度记录, after);
    }
}

TEST_F(QuestTest, TheAreaRowsAndBar) {
    // Above level 1, as otherwise the area index would be forced back to 1 and the cases below
    // could not be reached.
    seed("Vantor_等级记录", 5);
    open();
    // The bar's full width is read before the first frame, since each frame then sets the width
    // from the progress.
    const double zxtn = child<plat::Image>("zxt")->localBounds().w;
    const double entryY = child("id11")->y;
    struct Case {
        int area, progress, rows;
        std::string label;
    };
    // Rows once shown stay shown; an index past ten leaves rows and entry as they were.
    for (const Case& c : std::vector<Case>{{11, 0, 0, "0%"}, {3, 3000, 3, "30%"}, {2, 1234, 3, "12.34%"},
                                           {10, 10000, 10, "100%"}, {12, 50, 10, "0.5%"}}) {
        SCOPED_TRACE(c.area);
        seed("Vantor_任务地图进度记录", {c.area, c.progress});
        frames(1);
        for (int i = 1; i <= 10; ++i) EXPECT_EQ(shown("id" + std::to_string(i)), i <= c.rows) << i;
        // The entry sits below the current area's row, not the lowest visible one: area 2 moves it
        // up to row 2 although three rows are shown. Area 11 comes first, with no rows yet, so the
        // entry keeps its opening position; area 12 leaves it at row 10, where the case before put
        // it.
        const int placedAt = c.area <= 10 ? c.area : c.rows;
        EXPECT_EQ(child("id11")->y, placedAt ? child("id" + std::to_string(placedAt))->y + 20 : entryY);
        EXPECT_EQ(text("zxb"), c.label);
        // Area progress counts in hundredths of a percent: 1234 reads as 12.34% and fills 0.1234
        // of the bar.
        EXPECT_DOUBLE_EQ(child<plat::Image>("zxt")->width(), zxtn * c.progress / 10000);
        // A second frame is needed because the entry shows the label left by the previous one.
        frames(1);
        EXPECT_EQ(text("id11"), "前往-区域探险 " + c.label);
    }
}

}  // namespace
