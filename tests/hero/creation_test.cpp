// Character creation: the questionnaire, the name stage with its random names and
// refusals, the hero's creation, and the name records.
#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "hero/GameCJUi.h"
#include "support/MainScreenWorld.h"

using namespace vantor::testing;
using L = ListConstant;

namespace {

// The tests walk the creation screen from its questionnaire to the name stage and on to the saved
// hero, by touching answer markers and reading texts, toasts and the store. GameCJUi_Spr::timu
// tells the stage: it counts the answered questions from 0, jumps to 1000 when the name is asked
// for, and rises by one with each refused name. The random name is drawn on entering the name
// stage, so its draws are scripted before the last answer, or before opening when there is no
// questionnaire. The name box is found on the top stage, apart from the screen's own tree.
const char* const Prompt = "    大侠请问高姓大名？";
// Shown on the first refusal and every second one after it; Refused2 takes the turns between.
const char* const Refused1 = "   可能您输入的名字不对，核对下再次输入！";
const char* const Refused2 = "    大侠您输入的名字有误，在输入一次哦！";

// Titles of the shipped questionnaire and its answer counts.
const std::vector<std::string> Titles = {"初入江湖，你是否愿意行侠仗义？", "路遇恶徒欺凌弱小，你会如何？",
                                         "你最向往江湖中的哪一处地方？",   "闯荡江湖，你最看重的是什么？",
                                         "你更喜欢哪一种兵器？",           "他日功成名就，你最想过怎样的日子？"};
// The screen has five answer slots, so a count of 2 means slots 3 to 5 stay without a marker.
const std::vector<int> Answers = {2, 2, 5, 4, 5, 5};

// Wraps the rows in the "info" array that the shipped tables use.
std::shared_ptr<Pelmor_Json> table(json rows) {
    auto t = std::make_shared<Pelmor_Json>();
    t->jsonObj = json{{"info", std::move(rows)}};
    return t;
}

// Name lists of the shipped sizes: "姓<i>" at row i of the family names, "名<i>" of the given.
void nameLists() {
    // Ids count from 1 but the names carry the row index, so a draw of 17 gives "姓17" and a wrong
    // offset is easy to see.
    json a = json::array(), b = json::array();
    for (int i = 0; i < 1024; ++i) a.push_back({{"id", std::to_string(i + 1)}, {"name", "姓" + std::to_string(i)}});
    for (int i = 0; i < 2441; ++i) b.push_back({{"id", std::to_string(i + 1)}, {"name", "名" + std::to_string(i)}});
    L::角色姓信息 = table(a);
    L::角色名信息 = table(b);
}

struct CreationTest : MainScreenTest {
    // Some tests call this again for each table row, so everything a row needs, the name lists
    // included, has to be set here.
    void SetUp() override {
        MainScreenTest::SetUp();
        nameLists();
    }

    // Opens the screen and runs past the first question's 100 ms.
    GameCJUi open() {
        GameUiList("GameCJUi");
        // The opening test shows the question still missing after 5 frames and present after 3
        // more.
        frames(8);
        // A view made after the screen exists finds the controls of the open tree, so tests can
        // make one whenever they need it.
        return GameCJUi();
    }
    // Answers every question with the given marker (the last one shown where it has fewer);
    // the name stage then draws the family and given names `a` and `b`.
    void answerAll(GameCJUi& v, int marker = 1, int a = 5, int b = 7) {
        for (size_t q = 0; q < Titles.size(); ++q) {
            // The last answer leads straight to the name stage, which draws at once, so the script
            // must be in place before that touch.
            if (q + 1 == Titles.size()) script({{a, 0, 1023}, {b, 0, 2440}});
            // Markers count from 1. Marker 5 on a question with two answers becomes marker 2.
            tap(v.xzs[size_t(std::min(marker, Answers[q]))]);
        }
    }
    static std::shared_ptr<plat::TextInput> box() {
        // Gives null while the name stage has not been reached, which the tests use to check that
        // no box is there yet.
        return plat::as<plat::TextInput>(plat::Engine::get().topStage().findPath("stageText"));
    }
    static bool shown(const plat::DisplayPtr& o) { return o && o->visible; }
    // Visible markers and texts of answers 1 to 5, as "11000".
    static std::string markers(const GameCJUi& v) {
        std::string s;
        for (size_t k = 1; k <= 5; ++k) s += shown(v.xzs[k]) ? '1' : '0';
        return s;
    }
};

TEST_F(CreationTest, OpeningPopsTheBoxInAndAsksTheFirstQuestionAfterTheLoad) {
    GameUiList("GameCJUi");
    const auto& root = GameCJUi_Spr::spr_GameCJUi;
    ASSERT_TRUE(root);
    EXPECT_EQ(root->parent(), McConstant::GameMaxSUi.get());
    EXPECT_DOUBLE_EQ(root->width(), plat::Engine::get().stageWidth());
    EXPECT_DOUBLE_EQ(root->height(), plat::Engine::get().stageHeight());
    ASSERT_TRUE(GameCJUi_Spr::id1);
    EXPECT_EQ(GameCJUi_Spr::id1->parent(), root.get());
    EXPECT_EQ(GameCJUi_Spr::timu, 0);

    GameCJUi v;
    for (const plat::DisplayPtr& o : {v.id1, plat::DisplayPtr(v.xz)}) {
        ASSERT_TRUE(o);
        EXPECT_FALSE(o->visible);
    }
    // Two different objects share the name id1: the static one is the box that pops in, the view's
    // is the random-name control.
    EXPECT_NE(v.id1, plat::DisplayPtr(GameCJUi_Spr::id1));
    EXPECT_EQ(markers(v), "00000");
    EXPECT_EQ(v.id3->text(), "");
    EXPECT_FALSE(box());

    frames(5);  // the file is in, the 100 ms are not over
    EXPECT_EQ(v.id3->text(), "");
    frames(3);
    EXPECT_EQ(v.id3->text(), Titles[0]);
    EXPECT_EQ(v.xzw[1]->text(), "愿意");
    EXPECT_EQ(v.xzw[2]->text(), "不愿意");
    EXPECT_EQ(markers(v), "11000");
    // The texts stay visible even for absent answers; only their words are empty.
    for (size_t k = 1; k <= 5; ++k) EXPECT_TRUE(v.xzw[k]->visible);
    EXPECT_EQ(v.xzw[3]->text(), "");
    frames(20);
    // The pop-in comes to rest at 0.9, not at full size.
    EXPECT_DOUBLE_EQ(GameCJUi_Spr::id1->scaleX, 0.9);
    EXPECT_FALSE(box());
}

TEST_F(CreationTest, EachAnswerLeadsToTheNextQuestionAndTheLastToTheName) {
    for (int marker = 1; marker <= 5; ++marker) {
        SCOPED_TRACE(marker);
        SetUp();  // a fresh stage and save per row
        GameCJUi v = open();
        for (size_t q = 1; q < Titles.size(); ++q) {
            // Question q - 1 is being answered here, while the checks below read question q, which
            // replaces it.
            tap(v.xzs[size_t(std::min(marker, Answers[q - 1]))]);
            EXPECT_EQ(GameCJUi_Spr::timu, int(q));
            EXPECT_EQ(v.id3->text(), Titles[q]);
            // For example, 4 answers give "11110".
            EXPECT_EQ(markers(v), std::string(size_t(Answers[q]), '1') + std::string(size_t(5 - Answers[q]), '0'));
            EXPECT_EQ(toasts(80, 1, "选择成功"), int(q));
        }
        // Read before the last answer, because the name stage moves this text down by 10.
        const double y = v.id3->y;
        // The highest draws, which pick the last row of each list.
        script({{1023, 0, 1023}, {2440, 0, 2440}});
        tap(v.xzs[size_t(std::min(marker, Answers.back()))]);
        // The sixth answer shows no toast, so the count stays at the five of the earlier
        // questions.
        EXPECT_EQ(toasts("选择成功"), 5);
        EXPECT_EQ(GameCJUi_Spr::timu, 1000);
        EXPECT_EQ(v.id3->text(), Prompt);
        EXPECT_DOUBLE_EQ(v.id3->y, y + 10);
        EXPECT_EQ(markers(v), "00000");
        for (size_t k = 1; k <= 5; ++k) EXPECT_FALSE(v.xzw[k]->visible);
        EXPECT_TRUE(v.id1->visible);
        EXPECT_TRUE(v.xz->visible);
        ASSERT_TRUE(box());
        EXPECT_EQ(box()->text(), "姓1023名2440");
        EXPECT_EQ(box()->color(), 0x00FFFFu);
    }
}

TEST_F(CreationTest, AbsentAnswersHideTheirMarkerAndEmptyTheirText) {
    struct Row {
        std::vector<std::string> content;  // Content3 to Content5
        std::string markers, texts;        // visible markers; which texts hold words
    };
    // "0" marks an absent answer: its marker is hidden and its text emptied, and later answers
    // keep their slots, as in "11011". An empty string is not absent: in the last row the third
    // marker stays although it has no words.
    const std::vector<Row> rows = {{{"0", "0", "0"}, "11000", "11000"}, {{"丙", "0", "0"}, "11100", "11100"},
                                   {{"丙", "丁", "0"}, "11110", "11110"}, {{"丙", "丁", "戊"}, "11111", "11111"},
                                   {{"0", "丁", "戊"}, "11011", "11011"}, {{"", "0", "戊"}, "11101", "11001"}};
    GameCJUi v = open();
    auto& logic = *GameCJUiAs::create();  // a second logic over the same tree, to feed it questions
    for (const Row& r : rows) {
        SCOPED_TRACE(r.markers);
        logic.jsonRoleArray = table(json::array({{{"Title", "问"}, {"Content1", "甲"}, {"Content2", "乙"},
                                                 {"Content3", r.content[0]}, {"Content4", r.content[1]},
                                                 {"Content5", r.content[2]}}}));
        logic.roleList(0);
        EXPECT_EQ(v.id3->text(), "问");
        EXPECT_EQ(markers(v), r.markers);
        std::string texts;
        for (size_t k = 1; k <= 5; ++k) {
            EXPECT_TRUE(v.xzw[k]->visible);
            texts += v.xzw[k]->text().empty() ? '0' : '1';
        }
        EXPECT_EQ(texts, r.texts);
    }
}

TEST_F(CreationTest, TheNameBoxTakesFiveCharactersButNotAOrSpace) {
    GameCJUi v = open();
    answerAll(v);
    auto b = box();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->parent(), &plat::Engine::get().topStage());
    // The limit counts characters, not bytes: "张三丰" takes nine bytes in UTF-8 and still fits.
    EXPECT_EQ(b->maxChars, 5u);
    // Only the small a is dropped; a capital A stays. "令狐冲大侠客" has six characters and loses the
    // last.
    const std::vector<std::pair<std::string, std::string>> typed = {
        {"bab c", "bbc"}, {"Abcdefg", "Abcde"}, {"张三丰", "张三丰"}, {"令狐冲大侠客", "令狐冲大侠"}};
    for (const auto& [in, out] : typed) {
        b->replace(in);
        EXPECT_EQ(b->text(), out) << in;
    }
}

TEST_F(CreationTest, TheRandomNameControlReplacesWhateverWasTyped) {
    GameCJUi v = open();
    answerAll(v, 1, 0, 0);
    EXPECT_EQ(box()->text(), "姓0名0");
    box()->replace("张三");
    script({{17, 0, 1023}, {300, 0, 2440}});
    tap(v.id1);
    EXPECT_EQ(box()->text(), "姓17名300");
    EXPECT_EQ(box()->color(), 0x00FFFFu);
    // A new random name counts neither as an answer nor as a refusal, so timu and the toast count
    // stay as they were.
    EXPECT_EQ(GameCJUi_Spr::timu, 1000);
    EXPECT_EQ(toasts("选择成功"), 5);
}

TEST_F(CreationTest, AnEmptyOrUntouchedNameIsRefusedWithAlternatingMessages) {
    GameCJUi v = open();
    answerAll(v);
    mark();
    // The second entry is the box's hint text, which counts as no name at all.
    const std::vector<std::pair<std::string, const char*>> confirms = {
        {"", Refused1}, {"输入您的名字", Refused2}, {"", Refused1}, {"", Refused2}};
    for (size_t i = 0; i < confirms.size(); ++i) {
        // setText puts in the whole hint, although its six characters are one more than typing
        // allows.
        box()->setText(confirms[i].first);
        tap(v.xz);
        EXPECT_EQ(v.id3->text(), confirms[i].second) << i;
        EXPECT_EQ(toasts(80, 4, "对不起，请输入一个名字"), int(i + 1));
        // timu becomes 1001 on the first refusal, and its odd values go with the first message.
        EXPECT_EQ(GameCJUi_Spr::timu, 1001 + int(i));
    }
    EXPECT_TRUE(store->snapshots.empty());
    EXPECT_FALSE(GameUiList::isOpen("GameZYUi"));
    EXPECT_TRUE(box());
}

TEST_F(CreationTest, AConfirmedNameCreatesTheHeroAndOpensTheMainScreen) {
    struct Row {
        std::string typed;  // "" keeps the random name
        std::string name;
    };
    for (const Row& r : std::vector<Row>{{"", "姓5名7"}, {"张三丰", "张三丰"}, {"A", "A"}}) {
        SCOPED_TRACE(r.name);
        SetUp();  // a fresh stage and save per row
        GameCJUi v = open();
        answerAll(v);
        auto b = box();
        if (!r.typed.empty()) b->replace(r.typed);
        script({{7, 1, 100}, {1, 1, 108}});  // the main screen's first draws
        // Leaves only the lines that the confirming touch causes for the order check below.
        transcript.clear();
        tap(v.xz);

        EXPECT_EQ(saved("Vantor_姓名记录"), r.name);
        EXPECT_EQ(L::姓名记录, r.name);
        EXPECT_EQ(saved("Vantor_是否第一次登录记录"), 1);
        EXPECT_EQ(saved("Vantor_元宝记录"), 0);
        const int 气血 = saved("Vantor_气血记录").get<int>(), 真气 = saved("Vantor_真气记录").get<int>();
        EXPECT_GE(气血, 100);
        // The hero's 100 points are shared among five values, and one point is worth 100 of 气血 or
        // 真气 but 1 of the others. With 2500 and 1500, for example, those two take 25 + 15 points
        // and the other three add up to 60.
        EXPECT_EQ(气血 / 100 + 真气 / 100 + saved("Vantor_外功记录").get<int>() + saved("Vantor_内功记录").get<int>() +
                      saved("Vantor_轻功记录").get<int>(),
                  100);
        const auto open = std::find(transcript.begin(), transcript.end(), "open GameZYUi");
        const auto close = std::find(transcript.begin(), transcript.end(), "close GameCJUi");
        // The main screen must open before this one closes. As close is also found, an iterator
        // before it proves that the open line exists too.
        EXPECT_LT(open, close);
        EXPECT_NE(close, transcript.end());
        EXPECT_TRUE(GameUiList::isOpen("GameZYUi"));
        EXPECT_TRUE(GameCJUi_Spr::spr_GameCJUi->disposed());
        // The box does not hang under the screen's tree, so disposing the tree alone would leave
        // it on the stage.
        EXPECT_FALSE(b->parent());
        EXPECT_EQ(toasts(80, 2, "角色创建成功"), 1);
    }
}

TEST_F(CreationTest, WithoutAQuestionnaireTheNameComesFirst) {
    // With no file to load, the screen goes to the name stage during open, so the two draws are
    // scripted before it.
    plat::AssetManager::root() = "/nonexistent";
    script({{2, 0, 1023}, {3, 0, 2440}});
    GameCJUi v = open();
    EXPECT_EQ(GameCJUi_Spr::timu, 1000);
    EXPECT_EQ(v.id3->text(), Prompt);
    EXPECT_EQ(markers(v), "00000");
    ASSERT_TRUE(box());
    EXPECT_EQ(box()->text(), "姓2名3");
}

TEST_F(CreationTest, RandomNamesJoinTheTwoListsWithinTheirRows) {
    // 1024 and 2441 are the first indexes past the lists. An index outside its list gives an empty
    // half and leaves the other half intact.
    const std::vector<std::tuple<int, int, std::string>> rows = {
        {0, 0, "姓0名0"}, {1023, 2440, "姓1023名2440"}, {1024, 0, "名0"}, {0, 2441, "姓0"}, {-1, -1, ""}};
    for (const auto& [a, b, name] : rows) EXPECT_EQ(GameCJUiAs::roleName(a, b), name) << a << "," << b;
    // A missing list acts like an index out of range.
    L::角色姓信息.reset();
    EXPECT_EQ(GameCJUiAs::roleName(0, 0), "名0");
}

TEST_F(CreationTest, NameRecordsStoreAndMirrorOnlyTheirSixIds) {
    const std::vector<std::pair<std::string, std::string*>> records = {
        {"Vantor_姓名记录", &L::姓名记录}, {"Vantor_正室记录", &L::正室记录}, {"Vantor_结交记录", &L::结交记录},
        {"Vantor_门派记录", &L::门派记录}, {"Vantor_绝学记录", &L::绝学记录}, {"Vantor_仇敌记录", &L::仇敌记录}};
    for (int id = 1; id <= 6; ++id) {
        Data_RoleName(id, "名" + std::to_string(id));
        // Ids start at 1 and the table at 0. Both the saved value and the mirror in memory are
        // compared, since a record has to change the two together.
        const auto& [key, mirror] = records[size_t(id - 1)];
        EXPECT_EQ(saved(key), "名" + std::to_string(id));
        EXPECT_EQ(*mirror, "名" + std::to_string(id));
    }
    // Forgets the six writes above, so the check below sees only what the unknown ids do.
    mark();
    for (int id : {0, 7, -1, 1000}) Data_RoleName(id, "错");
    EXPECT_TRUE(store->snapshots.empty());
}

}  // namespace
