// The ranking arena panel against a small scripted game server on loopback: the list
// read slot after slot, the own-slot check, challenge, rank rewards, leave, the win
// upload and the retry pattern of its exchanges.
#include <gtest/gtest.h>
#include <httplib.h>

#include <array>
#include <map>
#include <mutex>
#include <thread>

#include "adventure/GamePMUi.h"
#include "hero/GameZYUi.h"
#include "platform/net/Http.h"
#include "shell/GameUiList.h"
#include "shell/Servers.h"
#include "support/GameWorld.h"
#include "support/ScriptedServer.h"

namespace {

using vantor::testing::Draw;
using nlohmann::json;

// Fifteen slots held in memory. A write is stored unless `keepWrites` is off; the
// next `garbled` reads answer `garbage` in place of the record.
struct FakeArena {
    httplib::Server http;
    std::thread thread;
    int port = 0;
    // Guards the slots and logs, which the request handlers use on the server's threads while the
    // test changes names and reads the last write.
    std::mutex m;
    // Index 0 stays unused, so a slot number is its own index.
    std::array<json, 16> slots;
    std::vector<int> reads;
    std::vector<httplib::Params> writes;
    bool keepWrites = true;
    int garbled = 0;
    std::string garbage;

    FakeArena() {
        // Each field has its own formula in the slot number, so a mixed-up field shows: slot 7
        // holds level 9, power 993, then 700, 70, 7, 8, 9 and -7.
        for (int s = 1; s <= 15; ++s)
            slots[s] = {{"id1", "侠客" + std::to_string(s)}, {"id2", 16 - s}, {"id3", 1000 - s},
                        {"id4", 100 * s}, {"id5", 10 * s}, {"id6", s},  {"id7", s + 1},
                        {"id8", s + 2},   {"id9", -s}};
        http.Post("/game/namePK.php", [this](const httplib::Request& q, httplib::Response& r) {
            std::lock_guard lock(m);
            const int s = std::stoi(q.get_param_value("select"));
            // Logged before the garbled check, so a read answered with garbage counts as well.
            reads.push_back(s);
            // Counts down only while above zero: with garbled = 1 the first read gets the garbage
            // and the next one the record.
            if (garbled > 0 && garbled--) return r.set_content(garbage, "application/json");
            r.set_content(slots[s].dump(), "application/json");
        });
        http.Post("/game/gamePvP.php", [this](const httplib::Request& q, httplib::Response& r) {
            std::lock_guard lock(m);
            writes.push_back(q.params);
            json rec;
            // Form values arrive as text, so a stored upload is later served with text numbers,
            // unlike the slots filled at the start.
            for (int i = 1; i <= 9; ++i) rec["id" + std::to_string(i)] = q.get_param_value(("id" + std::to_string(i)).c_str());
            // With keepWrites off the answer still echoes the upload; the client sees success
            // while the list keeps the old holder.
            if (keepWrites) slots[std::stoi(q.get_param_value("select"))] = rec;
            r.set_content(rec.dump(), "application/json");
        });
        // Bound before the thread starts, so the port is known by the time SetUp builds the server
        // address from it.
        port = http.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { http.listen_after_bind(); });
    }
    // stop() makes the listening call return, and only then can the join finish. Destroying a
    // thread that was not joined would end the program.
    ~FakeArena() {
        http.stop();
        thread.join();
    }
    void name(int slot, const std::string& n) {
        std::lock_guard lock(m);
        slots[slot]["id1"] = n;
    }
    // Copies the last upload out under the lock. Before any upload the map is empty, and at() on
    // it throws.
    std::map<std::string, std::string> lastWrite() {
        std::lock_guard lock(m);
        std::map<std::string, std::string> out;
        if (!writes.empty())
            for (auto& [k, v] : writes.back()) out[k] = v;
        return out;
    }
};

// Each test gets its own server, built with the fixture and therefore listening before SetUp needs
// its port.
struct ArenaTest : vantor::testing::NewGameTest {
    std::unique_ptr<FakeArena> server = std::make_unique<FakeArena>();
    std::vector<std::string> routed;

    void SetUp() override {
        NewGameTest::SetUp();
        onStage();
        loadTables();
        // The generated fighter takes its name from the two name tables and its strength from
        // BossPK, so these must be the shipped tables; the tests compare uploads with their rows.
        ListConstant::角色姓信息 = shippedTable("rolescript/nameA.json");
        ListConstant::角色名信息 = shippedTable("rolescript/nameB.json");
        ListConstant::BossPK = shippedTable("battle/BossPK.json");
        // The tests count answers in frames, such as two reads after two frames, so a request must
        // not finish at a time of its own.
        plat::HttpClient::get().setBlocking(true);
        vantor::Servers::game = "http://127.0.0.1:" + std::to_string(server->port);
        // The own-slot check compares this name with the one in the list, so tests give the hero a
        // slot by writing it there.
        ListConstant::姓名记录 = "令狐冲";
        // A bare main-screen tree to sit in, and a duel that only records its opens.
        GameZYUi_Spr::spr_GameZYUi = plat::Sprite::create();
        McConstant::GameMaxSUi->addChild(GameZYUi_Spr::spr_GameZYUi);
        GameUiScreen duel;
        duel.open = [this] { routed.push_back("open GameYXPVPUi"); };
        duel.close = [this] { routed.push_back("close GameYXPVPUi"); };
        GameUiList::registerScreen("GameYXPVPUi", duel);
    }
    void TearDown() override {
        // Ends the server thread before the world is taken down.
        server.reset();
        NewGameTest::TearDown();
    }

    // The save's arena record: the slot held, 0 for none, and 1 once the day's rank reward has
    // been taken.
    void arena(int slot, int flag) { seed("Vantor_竞技场记录", json::array({slot, flag})); }

    // Row n has two fields: "id" plus n shows the holder, and "zl" plus n shows the power and
    // takes the touch that challenges.
    static std::shared_ptr<plat::TextField> row(const char* prefix, int n) {
        return GameUiHolder::child<plat::TextField>(GamePMUi_Spr::spr_GamePMUi, prefix + std::to_string(n));
    }
    // A closed panel or a missing control counts as not shown.
    static bool shown(const char* name) {
        auto t = GameUiHolder::child<plat::TextField>(GamePMUi_Spr::spr_GamePMUi, name);
        return t && t->visible;
    }
    // The connection overlay, or null when none is up. Disposed ones are passed over, as they may
    // still be among the children.
    static plat::DisplayPtr overlay() {
        for (auto& c : McConstant::GameMaxSUi->children())
            if (c->name == "spr_GameJZUi" && !c->disposed()) return c;
        return nullptr;
    }
    static int overlays() {
        int n = 0;
        for (auto& c : McConstant::GameMaxSUi->children()) n += c->name == "spr_GameJZUi" && !c->disposed();
        return n;
    }
    // Opens the panel and lets the whole list arrive.
    void openListed() {
        GameUiList("GamePMUi");
        // The list takes about a frame per slot, so twenty frames cover the fifteen reads.
        frames(20);
    }
    json arenaRecord() const { return saved("Vantor_竞技场记录"); }
};

}  // namespace

// The second open must neither build a second tree nor replace the first: the main screen keeps
// one child.
TEST_F(ArenaTest, PanelSitsInTheMainScreenOnceAndItsCloseRestartsTheIdleCycle) {
    GameUiList("GamePMUi");
    GameUiList("GamePMUi");
    auto tree = GamePMUi_Spr::spr_GamePMUi;
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->parent(), GameZYUi_Spr::spr_GameZYUi.get());
    EXPECT_EQ(GameZYUi_Spr::spr_GameZYUi->children().back(), tree);
    EXPECT_DOUBLE_EQ(tree->y, 205);
    EXPECT_EQ(GameZYUi_Spr::spr_GameZYUi->children().size(), 1u);
    // No frame has run yet, so no answer is in and the leave and reward controls are still hidden.
    for (const char* c : {"lk", "an1", "an2", "an3"}) EXPECT_FALSE(shown(c)) << c;

    GameZYUiAs::speedEvent = 1;
    GameUiList("GamePMUi", false);
    EXPECT_TRUE(tree->disposed());
    EXPECT_EQ(GameZYUiAs::speedEvent, 0);
    // Set back to 1 so that a second close which restarted the idle cycle again would show as 0.
    GameZYUiAs::speedEvent = 1;
    GameUiList("GamePMUi", false);  // closed already
    EXPECT_EQ(GameZYUiAs::speedEvent, 1);
}

TEST_F(ArenaTest, ListReadsOneSlotAfterAnotherAndEachAnswerFillsOnlyItsRow) {
    // The list cuts the fraction: 523.45 is shown as 523.
    server->slots[2]["id3"] = 523.45;
    GameUiList("GamePMUi");
    EXPECT_EQ(overlays(), 1);
    frames(2);
    EXPECT_EQ(server->reads, (std::vector<int>{1, 2}));
    EXPECT_EQ(row("id", 1)->text(), "侠客1");
    EXPECT_EQ(row("zl", 1)->text(), "999-挑战");
    EXPECT_EQ(row("zl", 2)->text(), "523-挑战");
    // Slot 3 is not asked for until slot 2 has answered, so the rows from 3 on are still blank
    // after two frames.
    for (int n = 3; n <= 15; ++n) EXPECT_EQ(row("id", n)->text() + row("zl", n)->text(), "") << n;
    // The reads may share or replace the overlay, but two must not stand on top of each other.
    EXPECT_LE(overlays(), 1);
    frames(20);
    EXPECT_EQ(server->reads.size(), 15u);
    EXPECT_EQ(row("id", 15)->text(), "侠客15");
    EXPECT_EQ(overlays(), 0);
    EXPECT_EQ(toasts("网络异常，数据未被保存！"), 0);
}

// The leave control lk shows whenever the hero's name is in the stored slot. With the reward still
// open, rank 1 gets an1, ranks 2 and 3 get an2, and ranks 4 to 15 get an3. If the name is gone,
// the slot is set to 0 and the reward flag is kept: {5, 1} becomes {0, 1}.
TEST_F(ArenaTest, OwnSlotCheckShowsLeaveAndTheRewardOfTheRankOrReleasesALostSlot) {
    struct Case {
        int slot, flag;
        bool nameInRow;
        json stored;
        bool lk, an1, an2, an3;
    };
    const Case cases[] = {
        {0, 0, false, {0, 0}, false, false, false, false}, {1, 0, true, {1, 0}, true, true, false, false},
        {2, 0, true, {2, 0}, true, false, true, false},    {3, 0, true, {3, 0}, true, false, true, false},
        {4, 0, true, {4, 0}, true, false, false, true},    {15, 0, true, {15, 0}, true, false, false, true},
        {2, 1, true, {2, 1}, true, false, false, false},   {3, 0, false, {0, 0}, false, false, false, false},
        {5, 1, false, {0, 1}, false, false, false, false},
        // A slot no board has, as a damaged save may hold, is released too: else the hero
        // would be told to leave a rank that has no leave button.
        {-1, 0, false, {0, 0}, false, false, false, false}, {16, 1, false, {0, 1}, false, false, false, false},
        {INT32_MIN, 0, false, {0, 0}, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.slot) + " " + std::to_string(c.flag));
        // Closed first, so that the open below builds a new panel and reads the list against this
        // case's record.
        GameUiList("GamePMUi", false);
        arena(c.slot, c.flag);
        // Takes the hero's name off the board, where the case before may have left it.
        for (int s = 1; s <= 15; ++s) server->name(s, "侠客" + std::to_string(s));
        if (c.slot && c.nameInRow) server->name(c.slot, ListConstant::姓名记录);
        openListed();
        EXPECT_EQ(arenaRecord(), c.stored);
        // The copy in memory must follow the save, or later checks would still see the lost slot.
        EXPECT_EQ(ListConstant::竞技场记录, c.stored);
        EXPECT_EQ(shown("lk"), c.lk);
        EXPECT_EQ(shown("an1"), c.an1);
        EXPECT_EQ(shown("an2"), c.an2);
        EXPECT_EQ(shown("an3"), c.an3);
        // The cases with slot 0, -1, 16 and INT32_MIN have no row to look at.
        if (c.slot >= 1 && c.slot <= 15) {
            EXPECT_EQ(row("id", c.slot)->color(), c.nameInRow ? 0x00FF00u : 0xFFFFFFu);
        }
    }
}

// The touch reads the slot once more instead of using the list's values, so the duel is fought
// against the record as it stands then.
TEST_F(ArenaTest, HeroWithoutASlotChallengesTheTouchedSlotsRecord) {
    openListed();
    const size_t before = server->reads.size();
    tap(row("zl", 7));
    frames(1);
    EXPECT_EQ(server->reads.size(), before + 1);
    EXPECT_EQ(server->reads.back(), 7);
    EXPECT_EQ(GamePMUiAs::PMidOn, 7);
    EXPECT_EQ(GamePMUiAs::PMid1, "侠客7");
    // PMid2 to PMid9 take id2 to id9 in order; for slot 7 these are the numbers the server's
    // formulas give.
    EXPECT_EQ((std::array{GamePMUiAs::PMid2, GamePMUiAs::PMid3, GamePMUiAs::PMid4, GamePMUiAs::PMid5,
                          GamePMUiAs::PMid6, GamePMUiAs::PMid7, GamePMUiAs::PMid8, GamePMUiAs::PMid9}),
              (std::array{9, 993, 700, 70, 7, 8, 9, -7}));
    EXPECT_EQ(routed, std::vector<std::string>{"open GameYXPVPUi"});
    EXPECT_TRUE(GamePMUi_Spr::GamePMUiOff);  // the panel stays under the duel
    EXPECT_EQ(overlays(), 0);
}

TEST_F(ArenaTest, ChallengedPowerIsReadWithTheFractionCut) {
    server->slots[4]["id3"] = 523.45;
    server->slots[4]["id2"] = "12";  // text numbers read as numbers too
    openListed();
    tap(row("zl", 4));
    frames(1);
    EXPECT_EQ(GamePMUiAs::PMid3, 523);
    EXPECT_EQ(GamePMUiAs::PMid2, 12);
}

// The check comes before any request, and it holds for the hero's own row 3 as well as for other
// rows.
TEST_F(ArenaTest, HeroHoldingASlotIsToldToLeaveFirstAndNothingIsFetched) {
    arena(3, 1);
    server->name(3, ListConstant::姓名记录);
    openListed();
    const size_t before = server->reads.size();
    // Above, below and on the hero's own rank; each touch gives one toast.
    for (int n : {1, 3, 15}) tap(row("zl", n));
    frames(1);
    EXPECT_EQ(server->reads.size(), before);
    EXPECT_EQ(toasts(40, 4, "您已经拥有排名，请先离开后再次点击！"), 3);
    EXPECT_TRUE(routed.empty());
}

// The first draw picks the equipment slot, the second the name. Rank 1 draws no quality and gets
// 9; rank 3 draws it from 1 to 9 and rank 9 from 7 to 9.
TEST_F(ArenaTest, RankRewardIsTakenOnceAndGrantsThePieceOfTheRank) {
    struct Case {
        int slot;
        const char* control;
        // A draw is the value to return, followed by the range the code must ask for.
        std::vector<Draw> draws;  // equipment slot, name, then the quality when it is drawn
        int piece;
        std::string prefix;
        char quality;
    };
    const Case cases[] = {
        {1, "an1", {{2, 1, 8}, {3, 0, 55}}, 2, "华山 ", '9'},
        {3, "an2", {{3, 1, 8}, {3, 0, 55}, {4, 1, 9}}, 3, "华山 ", '4'},
        {9, "an3", {{4, 1, 8}, {3, 0, 55}, {8, 7, 9}}, 4, "江湖 ", '8'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        GameUiList("GamePMUi", false);
        for (int s = 1; s <= 15; ++s) server->name(s, s == c.slot ? ListConstant::姓名记录 : "侠客");
        arena(c.slot, 0);
        openListed();
        ASSERT_TRUE(shown(c.control));
        script(c.draws);
        tap(GameUiHolder::child(GamePMUi_Spr::spr_GamePMUi, c.control));
        EXPECT_EQ(arenaRecord(), json::array({c.slot, 1}));
        EXPECT_FALSE(shown(c.control));
        EXPECT_TRUE(shown("lk"));
        const json piece = saved(Add_RoleNum::slotKey(c.piece));
        EXPECT_EQ(piece[0].get<std::string>().rfind(c.prefix, 0), 0u) << piece.dump();
        // The quality is read from the last character of the piece's element 6.
        EXPECT_EQ(piece[6].get<std::string>().back(), c.quality) << piece.dump();
        // A second touch finds the control hidden: no second piece.
        const json before = store->dict;
        tap(GameUiHolder::child(GamePMUi_Spr::spr_GamePMUi, c.control));
        EXPECT_EQ(store->dict, before);
    }
}

// Leaving uploads a generated fighter into the hero's slot and reopens the panel at once. The slot
// is not cleared by the touch: the new list clears it when the hero's name is no longer in row 4.
// If the server did not keep the upload, the name is still there and the hero keeps {4, 0}.
TEST_F(ArenaTest, LeaveUploadsAGeneratedFighterAndReopensThePanel) {
    struct Case {
        bool serverStoresFirst;
        json stored;
        bool lkAgain;
    };
    // Whether the reopened list already sees the generated fighter depends on the server.
    for (const Case& c : {Case{true, {0, 0}, false}, Case{false, {4, 0}, true}}) {
        SCOPED_TRACE(c.serverStoresFirst);
        GameUiList("GamePMUi", false);
        server->keepWrites = c.serverStoresFirst;
        arena(4, 0);
        ListConstant::等级记录 = 2;
        for (int s = 1; s <= 15; ++s) server->name(s, s == 4 ? ListConstant::姓名记录 : "侠客");
        openListed();
        ASSERT_TRUE(shown("lk"));
        // Keeps the old tree alive, so that it can be checked as disposed and told apart from the
        // new one.
        auto first = GamePMUi_Spr::spr_GamePMUi;
        // Row 0 of the first name table and row 1 of the second, matching the name expected in
        // id1.
        script({{0, 0, 1023}, {1, 0, 2440}});
        tap(GameUiHolder::child(GamePMUi_Spr::spr_GamePMUi, "lk"));
        EXPECT_TRUE(first->disposed());
        EXPECT_NE(GamePMUi_Spr::spr_GamePMUi, first);
        // The new panel has no answers yet, so the leave control stays hidden until row 4 has been
        // read.
        EXPECT_FALSE(shown("lk"));
        EXPECT_EQ(arenaRecord(), json::array({4, 0}));  // leaving changes no record
        frames(20);
        const auto w = server->lastWrite();
        EXPECT_EQ(w.at("select"), "4");
        EXPECT_EQ(w.at("id1"), ListConstant::角色姓信息->field(0, "name") + ListConstant::角色名信息->field(1, "name"));
        const auto& pk = *ListConstant::BossPK;
        // The hero's level is 2, so the fighter has level 2 and the values of row 2 of BossPK.
        EXPECT_EQ(w.at("id2"), "2");
        for (auto [key, field] : {std::pair{"id3", "zs"}, {"id4", "hp"}, {"id5", "mp"}, {"id6", "wg"}, {"id7", "ng"},
                                  {"id8", "qg"}})
            EXPECT_EQ(w.at(key), pk.field(2, field)) << key;
        EXPECT_EQ(w.at("id9"), "0");
        EXPECT_EQ(arenaRecord(), c.stored);
        EXPECT_EQ(shown("lk"), c.lkAgain);
    }
}

// The power id3 is 气血 and 真气 each divided by 100, plus 外功, 内功 and 轻功: 123.45 + 2 + 30 + 40 + 50 =
// 245.45.
TEST_F(ArenaTest, RecordsSentAsText) {
    ListConstant::姓名记录 = "任我行";
    ListConstant::等级记录 = 12;
    ListConstant::气血记录 = 12345;
    ListConstant::真气记录 = 200;
    ListConstant::外功记录 = 30;
    ListConstant::内功记录 = 40;
    ListConstant::轻功记录 = 50;
    ListConstant::善恶记录 = -3;
    EXPECT_EQ(GamePMUiAs::heroRecord(), (json{{"id1", "任我行"}, {"id2", "12"}, {"id3", "245.45"}, {"id4", "12345"},
                                              {"id5", "200"}, {"id6", "30"}, {"id7", "40"}, {"id8", "50"},
                                              {"id9", "-3"}}));
    ListConstant::气血记录 = 12300;
    EXPECT_EQ(GamePMUiAs::heroRecord()["id3"], "245");  // whole: no fraction part
    // A power past 32 bits is sent at the top, which the server and every reader accept.
    ListConstant::气血记录 = ListConstant::真气记录 = ListConstant::外功记录 = INT32_MAX;
    EXPECT_EQ(GamePMUiAs::heroRecord()["id3"], "2147483647");
    // Just under the top the fraction survives: 2047483647 + 2 x 21474836.47 + 40 + 50 =
    // 2090433409.94.
    ListConstant::外功记录 = INT32_MAX - 100000000;
    EXPECT_EQ(GamePMUiAs::heroRecord()["id3"], "2090433409.94");

    // A level past the opponents' table fights with its last row.
    const auto& pk = *ListConstant::BossPK;
    const size_t last = pk.records() - 1;
    struct Case {
        int level;
        size_t row;
    };
    // The row is capped at the last one, but id2 still sends the level itself, so level last + 7
    // uses row last.
    for (Case c : {Case{0, 0}, Case{3, 3}, Case{int(last), last}, Case{int(last) + 7, last}}) {
        script({{1, 0, 1023}, {2, 0, 2440}});
        const json g = GamePMUiAs::generatedRecord(c.level);
        EXPECT_EQ(g["id1"], ListConstant::角色姓信息->field(1, "name") + ListConstant::角色名信息->field(2, "name"));
        EXPECT_EQ(g["id2"], std::to_string(c.level));
        EXPECT_EQ(g["id3"], pk.field(c.row, "zs")) << c.level;
        EXPECT_EQ(g["id8"], pk.field(c.row, "qg")) << c.level;
        EXPECT_EQ(g["id9"], "0");
    }
}

// The hero's name is not in row 9, so opening the list first releases that slot and leaves {0, 1};
// the win must then fill in slot 5 and keep the flag.
TEST_F(ArenaTest, WinUploadStoresTheNewSlotAndReloadsThePanel) {
    arena(9, 1);  // today's reward was taken at slot 9
    openListed();
    GameUiList("GameYXPVPUi");
    // Forgets the open, so that the list checked below holds just the close that the win causes.
    routed.clear();
    GamePMUiAs::PMidOn = 5;
    ListConstant::外功记录 = 523;
    GamePMUiAs::get_namePVP(GamePMUiAs::PMidOn);
    EXPECT_EQ(overlays(), 1);
    EXPECT_EQ(arenaRecord(), json::array({0, 1}));  // only once the answer is in
    frames(1);
    const auto w = server->lastWrite();
    EXPECT_EQ(w.at("select"), "5");
    EXPECT_EQ(w.at("id1"), "令狐冲");
    EXPECT_EQ(w.at("id3"), "523");
    EXPECT_EQ(arenaRecord(), json::array({5, 1}));  // no second reward that day
    EXPECT_EQ(toasts(80, 1, "挑战成功"), 1);
    EXPECT_EQ(routed, std::vector<std::string>{"close GameYXPVPUi"});
    // The panel is closed with the answer and comes back within the next two frames, which makes
    // it read the list again.
    EXPECT_FALSE(GamePMUi_Spr::GamePMUiOff);
    frames(2);  // 33 ms
    EXPECT_TRUE(GamePMUi_Spr::GamePMUiOff);
    frames(20);
    // The server kept the upload, so the reloaded list finds the hero's name in row 5 and colours
    // it as the own row.
    EXPECT_EQ(row("id", 5)->text(), "令狐冲");
    EXPECT_EQ(row("id", 5)->color(), 0x00FF00u);
    EXPECT_TRUE(shown("lk"));
    // Rank 5 would offer an3, but the flag carried over from slot 9 holds it back.
    EXPECT_FALSE(shown("an3"));
}

TEST_F(ArenaTest, WinFailingTheAntiCheatCheckClosesTheDuelAndUploadsNothing) {
    store->dict.erase("Vantor_竞技场记录");  // so that any arena record written shows
    mark();
    GameUiList("GameYXPVPUi");
    routed.clear();
    // The second argument is the check asked before the upload. When it says no, the duel still
    // closes, but no request, overlay or record follows.
    GamePMUiAs::get_namePVP(5, [] { return false; });
    frames(2);
    EXPECT_TRUE(server->writes.empty());
    EXPECT_EQ(routed, std::vector<std::string>{"close GameYXPVPUi"});
    EXPECT_EQ(overlays(), 0);
    EXPECT_FALSE(store->dict.contains("Vantor_竞技场记录"));
}

// A series is one attempt and five retries a second apart, so six toasts; then the overlay stops
// trying and shows its button.
TEST_F(ArenaTest, EveryFailureToastsSixShowTheRetryButtonWhichStartsANewSeries) {
    vantor::Servers::game = "http://127.0.0.1:9";  // nothing listens
    const std::string failure = "网络异常，数据未被保存！";
    GameUiList("GamePMUi");
    // The first attempt fails within this frame; the five steps of 1000 ms below bring the count
    // to 6.
    frames(1);
    EXPECT_EQ(toasts(80, 4, failure), 1);
    ASSERT_EQ(overlays(), 1);
    auto an = overlay()->findDescendant("an");
    auto wz = plat::as<plat::TextField>(overlay()->findDescendant("wz"));
    for (int i = 0; i < 5; ++i) advance(1000);
    EXPECT_EQ(toasts(80, 4, failure), 6);
    EXPECT_TRUE(an->visible);
    EXPECT_EQ(wz->text(), "网络连接异常，请重试！");
    advance(5000);
    EXPECT_EQ(toasts(failure), 6);  // no attempt starts by itself

    tap(an);  // a new attempt at once, and five more retries before the button again
    EXPECT_EQ(toasts(failure), 7);
    EXPECT_EQ(wz->text(), "网络连接中...");
    EXPECT_FALSE(an->visible);
    // The touch made toast 7 and four retries bring 11, so the button must still be hidden; the
    // fifth retry makes 12 and shows it.
    for (int i = 0; i < 4; ++i) advance(1000);
    EXPECT_FALSE(an->visible);
    advance(1000);
    EXPECT_EQ(toasts(failure), 12);
    EXPECT_TRUE(an->visible);
    EXPECT_EQ(overlays(), 1);
}

// Answers a broken or hostile server might send for a read: each is a failed attempt
// (toast, retry a second later), never a crash, and fills no row.
TEST_F(ArenaTest, UnreadableOrHostileReadAnswersAreFailedAttempts) {
    using vantor::testing::nested;
    // The remaining fields of a valid record, so that in the cases built with it id1 is the part
    // at fault.
    const std::string rest = R"(,"id2":1,"id3":2,"id4":3,"id5":4,"id6":5,"id7":6,"id8":7,"id9":8})";
    const struct {
        const char* what;
        std::string body;
    } cases[] = {
        {"not JSON", "<html>busy</html>"},
        {"80 000 nested id1 objects", nested(80000, R"({"id1":)", "}", "1")},
        {"an array 200 000 deep in id1", R"({"id1":)" + nested(200000, "[", "]", "") + rest},
        {"33 levels under the size limit", R"({"id1":)" + nested(32, "[", "]", "") + rest},
        {"30 000 levels under the size limit", nested(30000, "[", "]", "")},
        {"larger than 64 KB", R"({"id1":")" + std::string(70000, 'x') + "\"" + rest},
        {"name of the wrong type", R"({"id1":{"a":1})" + rest},
        {"name missing", R"({"x":1)" + rest},
        {"power an object", R"({"id1":"a","id2":1,"id3":{},"id4":3,"id5":4,"id6":5,"id7":6,"id8":7,"id9":8})"},
        {"level not a number", R"({"id1":"a","id2":"abc","id3":2,"id4":3,"id5":4,"id6":5,"id7":6,"id8":7,"id9":8})"},
        {"hp past 32 bits", R"({"id1":"a","id2":1,"id3":2,"id4":1e12,"id5":4,"id6":5,"id7":6,"id8":7,"id9":8})"},
        {"good/evil missing", R"({"id1":"a","id2":1,"id3":2,"id4":3,"id5":4,"id6":5,"id7":6,"id8":7})"},
        {"an array, not a record", "[1,2,3]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameUiList("GamePMUi", false);
        // Starts the toast count over, since each case expects exactly one failure.
        transcript.clear();
        server->garbage = c.body;
        // Garbles just the first read, which is slot 1; the retry gets the true record.
        server->garbled = 1;
        GameUiList("GamePMUi");
        frames(1);
        EXPECT_EQ(toasts(80, 4, "网络异常，数据未被保存！"), 1);
        EXPECT_EQ(row("id", 1)->text(), "");
        // The overlay stays up while the retry is waiting, and row 1 stays blank.
        EXPECT_EQ(overlays(), 1);
        // The retry comes after a second and the list then runs to its end, so one bad answer
        // costs no row; slot 15 shows 1000 - 15 = 985.
        advance(1000);
        frames(20);
        EXPECT_EQ(row("id", 1)->text(), "侠客1");
        EXPECT_EQ(row("zl", 15)->text(), "985-挑战");
        EXPECT_EQ(overlays(), 0);
    }
    // The deepest answer the reader takes: 32 levels in all.
    EXPECT_TRUE(GamePMUiAs::readRecord(R"({"id1":)" + nested(31, "[", "]", "") + rest) == std::nullopt);
    // Numbers sent as text, fractions and negative values are all readable, so such a record is
    // accepted.
    EXPECT_TRUE(GamePMUiAs::readRecord(R"({"id1":"a","id2":"7.9","id3":-2.5,"id4":3,"id5":4,"id6":5,"id7":6,"id8":7,"id9":-8})"));
    // A holder named by a number keeps its digits, past the signed 64-bit range too.
    for (const std::string name : {"-12", "9223372036854775807", "18446744073709551615"}) {
        // The name goes in without quotes, which makes it a JSON number; the last one is 2^64 - 1,
        // the largest unsigned 64-bit value.
        const auto record = GamePMUiAs::readRecord(R"({"id1":)" + name + rest);
        ASSERT_TRUE(record) << name;
        // The reader hands the name back as text, digit for digit; going through a floating-point
        // number would change the long ones.
        EXPECT_EQ((*record)["id1"], name);
    }
}
