// New-game defaults, the returning hero's load path and the table loads.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/Transcript.h"
#include "platform/assets/Assets.h"
#include "platform/store/FileStore.h"
#include "platform/time/Engine.h"
#include "shell/FirstBlood.h"
#include "shell/ListConstant.h"
#include "shell/Pelmor_Json.h"
#include "shell/Pelmor_SaveALoad.h"
#include "support/FreshGame.h"
#include "support/StoreFiles.h"

using nlohmann::json;
using plat::Engine;

namespace {
// Record names carry the prefix "Vantor_" in the store. A missing record comes back as the text
// "<absent>", which keeps it apart from one that holds null.
json get(const std::string& k) {
    auto v = Pelmor_SaveALoad::get("Vantor_" + k);
    return v ? *v : json("<absent>");
}
void put(const std::string& k, json v) { Pelmor_SaveALoad::set("Vantor_" + k, std::move(v)); }
// Loads a returning hero whose record k holds v, or lacks k for "<absent>".
void loadWith(const std::string& k, const json& v) {
    // Emptying the store first keeps one case's repaired records out of the next. The mark 1
    // written after it selects the returning hero's path.
    Pelmor_SaveALoad::reset();
    put("是否第一次登录记录", 1);
    if (v != json("<absent>")) put(k, v);
    FirstBlood::create();
}

struct FirstBloodTest : vantor::testing::FreshGame {
    void SetUp() override {
        FreshGame::SetUp();
        shippedAssets();
        launchWindow();
    }
};
struct PelmorJson : vantor::testing::FreshGame {};
}  // namespace

TEST_F(FirstBloodTest, NewGameWritesDefaultsAndRefreshesMirrors) {
    put("TX_进度记录", 4321);  // exploration keys keep what they held
    auto fb = FirstBlood::create();
    EXPECT_EQ(get("经验记录"), json::array({0, 100000}));
    EXPECT_EQ(get("道具记录"), json::array({0, 30}));
    EXPECT_EQ(get("游戏物品记录"), json::array({200000, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(get("武器记录"), json::array({"无", 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(get("每日活动应战"), json(true));
    EXPECT_EQ(get("TX_进度记录"), json(4321));
    // With the mark missing, a run that ends now starts as a new game again next time.
    EXPECT_EQ(get("是否第一次登录记录"), json("<absent>"));
    EXPECT_EQ(ListConstant::每日奖励记录, 0);
    // The mirror holds the time as text, although a new game stores the number 0.
    EXPECT_EQ(ListConstant::时间记录, "0");
    EXPECT_EQ(ListConstant::总属性记录, 100);
    EXPECT_EQ(ListConstant::每日活动礼包, json::array({0, 0}));
    // Mirrors outside the refreshed set keep their initial values.
    EXPECT_EQ(ListConstant::等级记录, 0);
    EXPECT_EQ(ListConstant::经验获得公式, 10);
}

TEST_F(FirstBloodTest, NewGameWritesEveryDefaultOverWhatAnEarlierRunLeft) {
    const json slot = json::array({"无", 0, 0, 0, 0, 0, 0});
    const json nine0 = json::array({0, 0, 0, 0, 0, 0, 0, 0, 0});
    // An inner brace list such as {0, 100000} becomes a JSON array. The comparison takes in the
    // type, so a default of 0 would not match a stored "0".
    const std::pair<const char*, json> defaults[] = {
        {"姓名记录", ""},
        {"正室记录", "无"},
        {"结交记录", "无"},
        {"门派记录", "无"},
        {"绝学记录", "无"},
        {"仇敌记录", "无"},
        {"等级记录", 1},
        {"经验记录", {0, 100000}},
        {"修为记录", 0},
        {"善恶记录", 0},
        {"气血记录", 0},
        {"真气记录", 0},
        {"外功记录", 0},
        {"内功记录", 0},
        {"轻功记录", 0},
        {"总属性记录", 100},
        {"武器记录", slot},
        {"帽子记录", slot},
        {"衣服记录", slot},
        {"裤子记录", slot},
        {"鞋子记录", slot},
        {"护腕记录", slot},
        {"首饰记录", slot},
        {"项链记录", slot},
        {"装备等级记录", nine0},
        {"元宝记录", 0},
        {"银币记录", 0},
        {"道具上限记录", 30},
        {"道具记录", {0, 30}},
        {"未鉴定记录", {0, 3}},
        {"游戏道具记录", {0, 0}},
        {"游戏材料记录", nine0},
        {"游戏物品记录", {200000, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"技能点记录", 0},
        {"被动技能记录", {0, 0, 0, 0, 0, 0}},
        {"VIP记录", 0},
        {"任务地图进度记录", {1, 0}},
        {"关卡记录", 1},
        {"每日在线任务", 1},
        {"每日在线任务进度", 0},
        {"时间记录", 0},
        {"每日奖励记录", 0},
        {"每日活动礼包", {0, 0}},
        {"竞技场记录", {0, 0}},
        {"活动月卡", {false, false, 0}},
        {"每日活动签到", {true, 1}},
        {"每日活动祝福", {0, 0}},
        {"每日活动摇钱树", {0, 0}},
        {"每日活动古矿洞", {0, 0}},
        {"每日活动应战", true},
    };
    // A run that ended before creation finished: the defaults overwrite what it left.
    for (const auto& [key, value] : defaults) put(key, "stale");
    FirstBlood::create();
    for (const auto& [key, value] : defaults) EXPECT_EQ(get(key), value) << key;
    // The first-login mark and the three exploration keys are not written.
    for (const char* key : {"是否第一次登录记录", "TX_进度记录", "TX_血条记录", "TX_怪物等级记录"})
        EXPECT_EQ(get(key), json("<absent>")) << key;
}

TEST_F(FirstBloodTest, OnlyOneStartsAReturningHero) {
    // Only the number 1 counts as the mark. The text "1", null and other numbers lead to a new
    // game, which puts level 35 back to 1.
    for (json v : {json(0), json(2), json("1"), json(nullptr)}) {
        put("是否第一次登录记录", v);
        put("等级记录", 35);
        FirstBlood::create();
        EXPECT_EQ(get("等级记录"), json(1)) << v.dump();  // treated as a new game
    }
    put("是否第一次登录记录", 1);
    put("等级记录", 35);
    FirstBlood::create();
    EXPECT_EQ(get("等级记录"), json(35));
}

TEST_F(FirstBloodTest, ReturningHeroLosesLootAndGetsMissingKeysRepaired) {
    put("是否第一次登录记录", 1);
    put("道具上限记录", 30);
    // 17 of 30 places are in use. The load sets the first number to 0 and keeps the capacity.
    put("道具记录", json::array({17, 30}));
    put("技能点记录", 500);
    put("银币记录", 12.5);
    FirstBlood::create();
    EXPECT_EQ(get("道具记录"), json::array({0, 30}));
    EXPECT_EQ(ListConstant::道具记录, json::array({0, 30}));
    EXPECT_EQ(get("竞技场记录"), json::array({0, 0}));
    // 500 points were stored, but the passive skill record is missing, so both start over
    // together. ReturningHeroKeepsPresentRecords has that record and keeps its 500.
    EXPECT_EQ(get("技能点记录"), json(0));
    EXPECT_EQ(get("被动技能记录"), json::array({0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(ListConstant::技能点记录, 0);
    // Silver may hold a fraction, and loading does not round it.
    EXPECT_DOUBLE_EQ(ListConstant::银币记录, 12.5);
}

// A bag whose capacity is no count never fills: the hero would fight on and never reach
// town. One of 0 is full at every fill: the hero would go to town and never fight.
TEST_F(FirstBloodTest, ReturningHeroWithABrokenBagCapacityGetsANewHerosBag) {
    const json cases[][2] = {{json("<absent>"), json(30)}, {json(-5), json(30)},          {json("40"), json(30)},
                             {json(nullptr), json(30)},    {json(1.5), json(30)},         {json(1e10), json(30)},
                             {json::array({40}), json(30)}, {json(0), json(30)},           {json(0.5), json(30)},
                             {json(-0.0), json(30)},       {json(1), json(1)},            {json(70), json(70)},
                             {json(INT32_MAX), json(INT32_MAX)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0].dump());
        loadWith("道具上限记录", c[0]);
        EXPECT_EQ(get("道具上限记录"), c[1]);
        EXPECT_EQ(ListConstant::道具记录, json::array({0, c[1]}));
    }
}

// Below level 1 the experience of a fight is nothing or negative: the hero would never rise.
TEST_F(FirstBloodTest, ReturningHeroBelowLevelOneStartsAtOne) {
    // Pairs of stored and expected level. Whatever is no number or lies below 1 becomes 1; 1
    // itself and higher levels, up to INT32_MAX, are kept.
    const json cases[][2] = {{json("<absent>"), json(1)}, {json(-50), json(1)},   {json(0), json(1)},
                             {json("abc"), json(1)},      {json(INT32_MIN), json(1)}, {json(1), json(1)},
                             {json(57), json(57)},        {json(INT32_MAX), json(INT32_MAX)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0].dump());
        loadWith("等级记录", c[0]);
        EXPECT_EQ(get("等级记录"), c[1]);
    }
}

// Typed before the name box dropped them: the server refuses every arena write under it.
TEST_F(FirstBloodTest, ReturningHerosNameLosesControlCharactersAndDirectionMarks) {
    const json cases[][2] = {
        {json("李\u202E王\u0085四"), json("李王四")}, {json("\u2066张\u2069三\t"), json("张三")},
        {json("a\u007Fb\u009Bc\u202Ad"), json("abcd")}, {json("慕容 复"), json("慕容 复")},
        {json("\u00A0A\u2029"), json("\u00A0A\u2029")}, {json("<absent>"), json("<absent>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0].dump());
        loadWith("姓名记录", c[0]);
        EXPECT_EQ(get("姓名记录"), c[1]);
    }
}

TEST_F(FirstBloodTest, ReturningHeroKeepsPresentRecords) {
    put("是否第一次登录记录", 1);
    put("竞技场记录", json::array({7, 1}));
    put("技能点记录", 500);
    put("被动技能记录", json::array({1, 2, 3, 4, 5, 6}));
    // Both records are present and well formed, so the repair steps must leave them and the skill
    // points alone.
    FirstBlood::create();
    EXPECT_EQ(get("竞技场记录"), json::array({7, 1}));
    EXPECT_EQ(ListConstant::技能点记录, 500);
    EXPECT_EQ(ListConstant::被动技能记录, json::array({1, 2, 3, 4, 5, 6}));
}

// The stored server time goes back to the server as settime; one it would refuse is
// repaired to "0" so that the start-up sync is not refused for good.
TEST_F(FirstBloodTest, ReturningHeroWithAnUnsendableTimeGetsZero) {
    // Text must be digits only and fit 32 bits: a sign, a point, a leading space, or a value such
    // as 99999999999 is refused. Among other types, fractions, negative numbers, booleans, null
    // and arrays fail.
    const json repaired[] = {json("<absent>"), json(nullptr), json("abc"), json("12.5"), json("-5"), json(""),
                             json("99999999999"), json(" 1767225600"), json(1.5), json(-1), json(true),
                             json::array({1})};
    for (const json& v : repaired) {
        put("是否第一次登录记录", 1);
        if (v == json("<absent>")) {
            // Only a reset makes the record truly absent, as the previous pass left a repaired "0"
            // there. It also wipes the mark, which has to be written again.
            Pelmor_SaveALoad::reset();
            put("是否第一次登录记录", 1);
        } else {
            put("时间记录", v);
        }
        FirstBlood::create();
        EXPECT_EQ(get("时间记录"), json("0")) << v.dump();
        EXPECT_EQ(ListConstant::时间记录, "0") << v.dump();
    }
    // Sendable times, as text or as a number, stay exactly as stored: 0 is not turned into "0".
    for (const json& v : {json("1767225600"), json(0), json(1767225600), json("2147483647")}) {
        put("是否第一次登录记录", 1);
        put("时间记录", v);
        FirstBlood::create();
        EXPECT_EQ(get("时间记录"), v);
    }
}

// The gift's start goes back as setQuestTime: one the server would refuse holds the
// start-up sync for good, so it becomes a clock not started yet, which the next answer starts.
TEST_F(FirstBloodTest, ReturningHeroWithAnUnsendableGiftStartGetsAClockNotStarted) {
    const json cases[][2] = {
        {json::array({"abc", 30}), json::array({0, 30})},       {json::array({"-5", 30}), json::array({0, 30})},
        {json::array({"1e+300", 45}), json::array({0, 45})},    {json::array({1.5, 30}), json::array({0, 30})},
        {json::array({nullptr, 30}), json::array({0, 30})},     {json::array({"1767225600", 30}), json::array({"1767225600", 30})},
        {json::array({1767225600, 30}), json::array({1767225600, 30})}, {json::array({0, 0}), json::array({0, 0})},
        {json::array({0, 30}), json::array({0, 30})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0].dump());
        loadWith("每日活动礼包", c[0]);
        EXPECT_EQ(get("每日活动礼包"), c[1]);
        EXPECT_EQ(ListConstant::每日活动礼包, c[1]);
    }
}

TEST_F(FirstBloodTest, ARunThatCannotBeSavedIsToldAtStartUp) {
    const std::string unsaved = "toast 85 0xFF0000 存档无法写入，本次进度将不会保存！";
    std::vector<std::string> lines;
    // The sink writes to a local vector, so it has to be taken out again before this test ends.
    plat::setTranscriptSink([&](const std::string& l) { lines.push_back(l); });
    auto inMemory = FirstBlood::create();  // in memory by choice, as the tests run: nothing to tell
    // The toast would only reach the transcript once frames run, so a count taken straight after
    // create() would prove nothing.
    frames(2);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), unsaved), 0);

    std::string dir = (std::filesystem::temp_directory_path() / "vantor-locked-XXXXXX").string();
    // mkdtemp fills in the X characters inside the string itself, so from here on dir holds the
    // real folder name.
    ASSERT_TRUE(::mkdtemp(dir.data()));
    {
        // Keeping the folder's store open here makes the game's own attempt fail, like a second
        // copy of the game. It must stay open until the checks are done, and the inner block
        // closes it before the folder is deleted.
        auto otherCopy = plat::FileStore::open(dir, "LSODB");
        ASSERT_TRUE(otherCopy);
        Pelmor_SaveALoad::reset();
        Pelmor_SaveALoad::setFolder(dir);
        // Drops what the first start logged, so the count covers this start alone.
        lines.clear();
        auto fb = FirstBlood::create();
        frames(2);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), unsaved), 1);
        EXPECT_EQ(get("经验记录"), json::array({0, 100000}));  // a new game plays on in memory
        // The game lets go of the folder before it is removed, so later tests do not write there.
        Pelmor_SaveALoad::reset();
        Pelmor_SaveALoad::setFolder("");
    }
    plat::setTranscriptSink(nullptr);
    std::filesystem::remove_all(dir);
}

// A save whose newest records fail their checks is kept aside and a new game, or an older
// record, starts: the player is told so over the first screen, or would take the hero for
// lost for good. A kill cuts short only the write under way: that loss stays silent.
TEST_F(FirstBloodTest, ADamagedSaveIsToldAtStartUp) {
    const std::string newGame = "toast 85 0xFF0000 存档已损坏，已另存备份，将开始新游戏！";
    const std::string older = "toast 85 0xFF0000 存档已损坏，已另存备份，已读取较早的进度！";
    const struct {
        const char* what;
        int damagedNewest;  // records that fail their checks; -1: none reads back at all
        const std::string* tip;
        json level;  // as loaded; a new game's 1
    } cases[] = {
        {"nothing damaged", 0, nullptr, json(6)},
        {"the last write cut short", 1, nullptr, json(5)},
        {"more than the last write lost", 2, &older, json(4)},
        {"no record reads back", -1, &newGame, json(1)},
    };
    std::vector<std::string> lines;
    plat::setTranscriptSink([&](const std::string& l) { lines.push_back(l); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string dir = (std::filesystem::temp_directory_path() / "vantor-damaged-XXXXXX").string();
        ASSERT_TRUE(::mkdtemp(dir.data()));
        {
            // Three records of a hero; the first made durable, so that it stays when the
            // two after it fail their checks.
            auto hero = plat::FileStore::open(dir, "LSODB", std::chrono::hours(1));
            ASSERT_TRUE(hero);
            hero->data()["Vantor_是否第一次登录记录"] = 1;
            for (int level = 4; level <= 6; ++level) {
                hero->data()["Vantor_等级记录"] = level;
                hero->write();
                if (level == 4) hero->flush();
            }
        }
        if (c.damagedNewest < 0) std::ofstream(dir + "/LSODB", std::ios::trunc) << "not a save";
        else vantor::testing::damageNewestRecords(dir + "/LSODB", c.damagedNewest);

        Pelmor_SaveALoad::reset();
        Pelmor_SaveALoad::setFolder(dir);
        lines.clear();
        ::testing::internal::CaptureStderr();
        auto fb = FirstBlood::create();
        frames(2);
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(get("等级记录"), c.level);
        EXPECT_EQ(std::filesystem::exists(dir + "/LSODB.damaged-1"), c.tip != nullptr);
        for (const std::string* tip : {&newGame, &older})
            EXPECT_EQ(std::count(lines.begin(), lines.end(), *tip), tip == c.tip ? 1 : 0) << *tip;
        Pelmor_SaveALoad::reset();
        Pelmor_SaveALoad::setFolder("");
        std::filesystem::remove_all(dir);
    }
    plat::setTranscriptSink(nullptr);
}

TEST_F(FirstBloodTest, TablesLoadLaterAndFillOneBasedLists) {
    // Creating the game only asks for the tables; the frames below complete the loads.
    auto fb = FirstBlood::create();
    EXPECT_TRUE(ListConstant::地图信息.empty());  // never inside the constructor
    EXPECT_FALSE(ListConstant::BossPK->loaded());
    frames(2);
    // Lists leave entry 0 empty so that an id is its own index: 108 maps give size 109, with the
    // last at 108. Boss and character names are checked with a lower bound, so those tables may
    // grow.
    ASSERT_EQ(ListConstant::地图信息.size(), 109u);
    EXPECT_TRUE(ListConstant::地图信息[0].empty());
    EXPECT_FALSE(ListConstant::地图信息[1].empty());
    EXPECT_FALSE(ListConstant::地图信息[108].empty());
    EXPECT_EQ(ListConstant::怪物信息.size(), 119u);
    EXPECT_GE(ListConstant::Boss信息.size(), 403u);
    EXPECT_EQ(ListConstant::道具信息.size(), 41u);
    // Rows count from 1 here as well, and field() gives numbers as text.
    EXPECT_EQ(ListConstant::BossPK->field(1, "zs"), "236");
    EXPECT_EQ(ListConstant::合成公式->field(9, "name"), "续命露");
    EXPECT_GE(ListConstant::角色名信息->records(), 2441u);
}

TEST_F(PelmorJson, ByteOrderMarkIsSkippedAndBrokenFilesStayAbsent) {
    const std::string body = R"({"info":[{"id":"1","name":"长安"}]})";
    auto withMark = Pelmor_Json::parse("\xEF\xBB\xBF" + body);
    auto without = Pelmor_Json::parse(body);
    ASSERT_TRUE(withMark && without);
    // The mark must not change the result: both texts have to give equal tables.
    EXPECT_EQ(*withMark, *without);
    // In order: empty text, JSON cut short, a top level that is no object, "info" that is no
    // array, a mark with nothing behind it, and no "info" at all.
    for (const char* bad : {"", "{", "[1,2]", R"({"info":{}})", "\xEF\xBB\xBF", R"({"other":[]})"})
        EXPECT_FALSE(Pelmor_Json::parse(bad)) << bad;
}

TEST_F(PelmorJson, MissingFileCompletesWithoutATableAndOrderDoesNotMatter) {
    plat::AssetManager::root() = VANTOR_SOURCE_DIR "/assets";
    auto missing = std::make_shared<Pelmor_Json>();
    auto present = std::make_shared<Pelmor_Json>();
    // A leftover entry shows that fillNames empties the list when the table did not load, rather
    // than leaving old names in it.
    std::vector<std::string> names = {"stale"};
    int completions = 0;
    // The callbacks are set before setOne() starts a load, so no completion can be missed.
    missing->onComplete = [&](Pelmor_Json& t) { ++completions; Pelmor_Json::fillNames(t, names); };
    present->onComplete = [&](Pelmor_Json&) { ++completions; };
    // Started in the opposite order to their creation, with the failing load second. Neither may
    // hold up the other.
    present->setOne("assets/data/itemlsit/ItemList.json");
    missing->setOne("assets/data/nowhere.json");
    Engine::get().frame();
    // A missing file completes too, with loaded() false, so code that waits for all tables does
    // not wait forever.
    EXPECT_EQ(completions, 2);
    EXPECT_FALSE(missing->loaded());
    EXPECT_TRUE(names.empty());
    // 40 records here match the item list of size 41 above, which has the empty entry 0 in front.
    EXPECT_EQ(present->records(), 40u);
}
