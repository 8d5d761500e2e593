// The ranking arena against a real vantor-server: the seeded list, a challenge, the
// win upload that moves the hero into the slot, the rank reward, the leave that hands
// the slot to a generated fighter, and a displacement by another player.
#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>

#include "adventure/GamePMUi.h"
#include "hero/GameZYUi.h"
#include "platform/time/Engine.h"
#include "shell/GameUiList.h"
#include "shell/ListConstant.h"
#include "shell/McConstant.h"
#include "shell/Pelmor_Json.h"
#include "shell/Pelmor_SaveALoad.h"
#include "shell/Servers.h"
#include "support/GameServerFixture.h"

using nlohmann::json;

namespace {

// Plays the arena by taps and frames and judges each step by the panel's fields, the saved 竞技场记录
// and the server's own answer through slot(). SetUp points the game at the fixture's server and
// fills the tables and the hero's record before a panel opens, as the upload is built from that
// record. The saved pair holds the hero's slot, 0 for none, then the reward flag. After an
// opening, listed() has to run before rows are read, because they fill once the server has
// answered.
struct ArenaE2E : vantor::testing::GameServerTest {
    void SetUp() override {
        GameServerTest::SetUp();
        vantor::Servers::game = base();
        // Pairs the address of a static table pointer with its file, so that the loop can replace
        // the table itself and not a copy of the pointer.
        for (auto [table, path] : {std::pair{&ListConstant::角色姓信息, "rolescript/nameA.json"},
                                   {&ListConstant::角色名信息, "rolescript/nameB.json"},
                                   {&ListConstant::BossPK, "battle/BossPK.json"}}) {
            *table = std::make_shared<Pelmor_Json>();
            (*table)->setOne(std::string("assets/data/") + path);
        }
        // The tables get two frames to load. A failed assertion in SetUp skips the test body,
        // which later reads a BossPK row.
        frames(2);
        ASSERT_TRUE(ListConstant::BossPK->loaded());
        Pelmor_SaveALoad::set("Vantor_竞技场记录", json::array({0, 0}));
        ListConstant::姓名记录 = "令狐冲";
        ListConstant::等级记录 = 3;
        ListConstant::气血记录 = 12345;  // combat power 123.45 + 400 = 523.45
        ListConstant::外功记录 = 400;
        // An empty sprite fills the static main screen pointer without building the real screen.
        GameZYUi_Spr::spr_GameZYUi = plat::Sprite::create();
        McConstant::GameMaxSUi->addChild(GameZYUi_Spr::spr_GameZYUi);
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(server->port()); }

    // Asks the server directly, past the game's own client and panel. A transport error or a
    // status other than 200 gives a null json, which matches no record.
    json slot(int s) {
        httplib::Client c("127.0.0.1", server->port());
        auto r = c.Post("/game/namePK.php", "select=" + std::to_string(s) + "&VerName=1",
                        "application/x-www-form-urlencoded");
        return r && r->status == 200 ? json::parse(r->body) : json();
    }
    // Goes through the static panel pointer at each call, so a reopened panel is never read
    // through an old field.
    static std::shared_ptr<plat::TextField> field(const std::string& name) {
        return GameUiHolder::child<plat::TextField>(GamePMUi_Spr::spr_GamePMUi, name);
    }
    static json arena() { return *Pelmor_SaveALoad::get("Vantor_竞技场记录"); }
    // The last row's text is the sign that the list has arrived. The null test covers frames in
    // which the panel has no such field yet.
    void listed() {
        frameUntil([] { return field("id15") && !field("id15")->text().empty(); }, 60);
        frames(1);
    }
};

}  // namespace

TEST_F(ArenaE2E, ChallengeWinRewardAndLeaveRoundTrip) {
    GameUiList("GamePMUi");
    listed();
    for (int s = 1; s <= 15; ++s) {
        const json rec = slot(s);
        EXPECT_EQ(field("id" + std::to_string(s))->text(), rec["id1"].get<std::string>()) << s;
        EXPECT_EQ(field("zl" + std::to_string(s))->text(), std::to_string(rec["id3"].get<int>()) + "-挑战") << s;
    }
    EXPECT_FALSE(field("lk")->visible);

    // Challenge slot 5: its record is read and the arena duel opens over the panel.
    tap(field("zl5"));
    frameUntil([] { return GameUiList::isOpen("GameYXPVPUi"); }, 10);
    const json five = slot(5);
    EXPECT_EQ(GamePMUiAs::PMidOn, 5);
    EXPECT_EQ(GamePMUiAs::PMid1, five["id1"].get<std::string>());
    EXPECT_EQ(GamePMUiAs::PMid2, 11);
    EXPECT_EQ(GamePMUiAs::PMid4, five["id4"].get<int>());
    EXPECT_TRUE(GamePMUi_Spr::GamePMUiOff);

    // The win upload: the server keeps the hero's record, the panel comes back with it.
    GamePMUiAs::get_namePVP(GamePMUiAs::PMidOn, [] { return true; });
    frames(60);
    listed();
    EXPECT_EQ(slot(5), (json{{"id1", "令狐冲"}, {"id2", 3}, {"id3", 523.45}, {"id4", 12345}, {"id5", 0},
                             {"id6", 400}, {"id7", 0}, {"id8", 0}, {"id9", 0}}));
    EXPECT_EQ(arena(), json::array({5, 0}));
    EXPECT_TRUE(saw("toast 80 0x00FF00 挑战成功"));
    EXPECT_FALSE(GameUiList::isOpen("GameYXPVPUi"));
    EXPECT_EQ(field("id5")->color(), 0x00FF00u);
    EXPECT_EQ(field("zl5")->text(), "523-挑战");
    EXPECT_TRUE(field("lk")->visible);
    EXPECT_TRUE(field("an3")->visible);

    tap(field("an3"));
    EXPECT_EQ(arena(), json::array({5, 1}));
    EXPECT_FALSE(field("an3")->visible);

    // Leave: slot 5 goes to a generated fighter of the hero's level, and the reopened
    // panel releases it once its row shows that fighter.
    tap(field("lk"));
    listed();
    const json generated = slot(5);
    EXPECT_NE(generated["id1"], "令狐冲");
    EXPECT_EQ(generated["id2"], 3);
    EXPECT_EQ(generated["id3"], std::stoi(ListConstant::BossPK->field(3, "zs")));
    EXPECT_EQ(generated["id9"], 0);
    EXPECT_EQ(arena(), json::array({0, 1}));
    EXPECT_FALSE(field("lk")->visible);
    EXPECT_EQ(count("toast 80 0xFF0000"), 0);  // no exchange failed
}

TEST_F(ArenaE2E, AnotherPlayersWinDisplacesTheHeroAtTheNextList) {
    httplib::Client c("127.0.0.1", server->port());
    // Posts a win for slot 2 as any client could. The ASSERT inside leaves the lambda only, not
    // the test.
    auto write = [&](const std::string& name) {
        httplib::Params p{{"select", "2"}, {"id1", name}, {"id2", "9"}, {"id9", "0"}};
        for (const char* k : {"id3", "id4", "id5", "id6", "id7", "id8"}) p.emplace(k, "1");
        auto r = c.Post("/game/gamePvP.php", p);
        ASSERT_TRUE(r && r->status == 200);
    };
    write("令狐冲");
    // The upload above bypassed the game, so the save has to be told that slot 2 is held.
    Pelmor_SaveALoad::set("Vantor_竞技场记录", json::array({2, 0}));
    GameUiList("GamePMUi");
    listed();
    EXPECT_TRUE(field("an2")->visible);

    write("东方不败");
    // Closing first makes the second call a real opening, which reads the list again and finds
    // another name in slot 2.
    GameUiList("GamePMUi", false);
    GameUiList("GamePMUi");
    listed();
    EXPECT_EQ(arena(), json::array({0, 0}));
    for (const char* c : {"lk", "an1", "an2", "an3"}) EXPECT_FALSE(field(c)->visible) << c;
}
