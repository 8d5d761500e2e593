// The announcement board on the native layer: its arrival, pop-in, touch lock and
// close, answers that are no announcement, and the secret-realm entry label.
#include <gtest/gtest.h>

#include <algorithm>

#include "hero/GameZYUi.h"
#include "platform/native/HtmlTextArea.h"
#include "shell/Pelmor_Sprite.h"
#include "shell/Servers.h"
#include "shell/tefaUi.h"
#include "support/ScriptedServer.h"
#include "ui_fixture.h"

namespace {
// Drives the board through tefaUi's static instance. These statics outlive a test, so SetUp puts
// back those that an earlier test may have changed. Time moves only by ms(), which lets the tests
// look at the board between two steps of its animation.
struct AnnouncementTest : UiTest {
    void SetUp() override {
        UiTest::SetUp();
        // Nothing answers here; the answers are handed in by the tests.
        vantor::Servers::notice = "http://127.0.0.1:9";
        // Must come before create(), which puts the label on this layer; the notice address must
        // be set by then too, as create() also sends the fetch.
        nativeLayer();
        Pelmor_Sprite::Vis_Null = true;
        GameZYUiAs::speedEvent = 0;
        tefaUi::newSecretRealm = nullptr;
        tefaUi::create();
    }
    static tefaUi& ui() { return *tefaUi::spr; }
    static bool locked() { return !McConstant::GameMaxSUi->touchable; }
    // A null pointer counts as not on the layer, so a test may ask about an object that was never
    // made.
    static bool onNative(const plat::DisplayPtr& o) { return o && o->parent() == McConstant::maxStagea.get(); }
    // Hands the body straight to the handler, past the network. The result is null when the body
    // was refused and no board is up.
    std::shared_ptr<gg_Ai> arrive(const std::string& body = R"(["<b>欢迎</b>少侠", "not read"])") {
        ui().onAnnouncement(body);
        return ui().ggSpr;
    }
};
}  // namespace

TEST_F(AnnouncementTest, LabelStartsHiddenAndTheFetchFailsQuietly) {
    auto label = ui().game_mj;
    ASSERT_TRUE(onNative(label));
    EXPECT_EQ(label->x, 470);
    EXPECT_EQ(label->y, 890);
    EXPECT_FALSE(label->visible);
    EXPECT_EQ(plat::as<plat::TextField>(label->childByName("mj"))->text(), "- 秘境【活动】");
    EXPECT_EQ(tefaUi::announcementUrl(), "http://127.0.0.1:9/games/listGG/vantor.json");
    // No time has passed yet, so the request comes from create() itself. The failure shows up only
    // after the wait below.
    EXPECT_EQ(lines, std::vector<std::string>{"get " + tefaUi::announcementUrl()});

    ms(1000);
    EXPECT_EQ(lines.back(), "neterror " + tefaUi::announcementUrl());
    EXPECT_EQ(ui().ggSpr, nullptr);
    // The one child is the label; a board would be the second.
    EXPECT_EQ(McConstant::maxStagea->children().size(), 1u);
    EXPECT_FALSE(locked());
    EXPECT_FALSE(label->visible);
}

TEST_F(AnnouncementTest, AnswersThatAreNoAnnouncementAreIgnored) {
    using vantor::testing::nested;
    // The body of 30000 brackets is about 60 KB, so it stays under the size limit and tests deep
    // nesting by itself. The 32 objects lie inside the outer array, 33 levels in all, behind a
    // valid first text: only their depth can refuse them.
    const std::string bodies[] = {"", "oops", "{\"0\":\"x\"}", "\"text\"", "[]", "[1]", "[null]", "[[\"x\"]]", "[\"x\"",
                                  // hostile: nested past the limit, or larger than 64 KB
                                  "[\"x\"," + nested(80000, "[", "]") + "]", nested(30000, "[", "]", "\"x\""),
                                  "[\"x\"," + nested(32, "{\"a\":", "}", "1") + "]",
                                  "[\"" + std::string(70000, 'x') + "\"]"};
    // The bodies share one tefaUi with no reset in between, so a refused body must also leave
    // nothing behind for the next.
    for (const std::string& body : bodies) {
        arrive(body);
        EXPECT_EQ(ui().ggSpr, nullptr) << body.substr(0, 40);
        EXPECT_EQ(McConstant::maxStagea->children().size(), 1u) << body.substr(0, 40);
        EXPECT_FALSE(locked()) << body.substr(0, 40);
        EXPECT_FALSE(ui().game_mj->visible) << body.substr(0, 40);
    }
    arrive("[\"x\"," + nested(30, "[", "]") + "]");  // 31 levels in all: an announcement
    EXPECT_TRUE(ui().ggSpr);
}

TEST_F(AnnouncementTest, ArrivalLocksShowsTheLabelAndPopsThePanelInAfterHalfASecond) {
    auto board = arrive();
    ASSERT_TRUE(board);
    EXPECT_EQ(McConstant::maxStagea->children().back(), board);
    EXPECT_EQ(board->wz->source(), "<b>欢迎</b>少侠");
    EXPECT_TRUE(board->wz->html());
    EXPECT_TRUE(board->bj->visible);
    EXPECT_FALSE(board->gg->visible);
    EXPECT_TRUE(locked());
    EXPECT_TRUE(ui().game_mj->visible);

    // The two waits bracket the half second: nothing at 480 ms, and at 520 ms the panel is visible
    // but still under half its size. Vis_Null turns false only once the pop-in is over.
    ms(480);
    EXPECT_FALSE(board->gg->visible);
    ms(40);
    EXPECT_TRUE(board->gg->visible);
    EXPECT_LT(board->gg->scaleX, 0.5);
    EXPECT_TRUE(Pelmor_Sprite::Vis_Null);
    ms(600);
    EXPECT_FALSE(Pelmor_Sprite::Vis_Null);
    EXPECT_DOUBLE_EQ(board->gg->scaleX, 1);

    // The backdrop covers the label while the board is up.
    click(ui().game_mj);
    EXPECT_TRUE(ui().game_mj->visible);
    EXPECT_EQ(GameZYUiAs::speedEvent, 0);
}

TEST_F(AnnouncementTest, CloseUnlocksPopsOutAndRemovesTheBoardOnce) {
    auto board = arrive();
    // Past the end of the pop-in, so that this close takes the path with a pop-out. An earlier
    // click takes the other path, tested below.
    ms(1100);
    click(board->ggx);
    EXPECT_FALSE(locked());
    EXPECT_TRUE(board->gg->visible);

    // A second click while it goes does nothing more: the lock set meanwhile stays.
    McConstant::GameMaxSUi->touchable = false;
    click(board->ggx);
    EXPECT_TRUE(locked());
    McConstant::GameMaxSUi->touchable = true;

    // Closing has two stages: by 300 ms the pop-out has hidden panel and backdrop, but the board
    // stays on the layer. It is removed and disposed by 500 ms.
    ms(300);
    EXPECT_FALSE(board->gg->visible);
    EXPECT_FALSE(board->bj->visible);
    EXPECT_TRUE(Pelmor_Sprite::Vis_Null);
    EXPECT_TRUE(onNative(board));
    ms(200);
    EXPECT_FALSE(onNative(board));
    EXPECT_TRUE(board->disposed());
    EXPECT_EQ(ui().ggSpr, nullptr);
    EXPECT_TRUE(ui().game_mj->visible);
}

TEST_F(AnnouncementTest, CloseDuringThePopInRemovesTheBoardWithoutPopOut) {
    auto board = arrive();
    // Between the start of the pop-in at half a second and its end, so the panel is still growing
    // when the click comes.
    ms(700);
    click(board->ggx);
    EXPECT_FALSE(locked());
    ms(400);
    EXPECT_TRUE(board->gg->visible);  // no pop-out hid it
    EXPECT_TRUE(onNative(board));
    ms(120);
    EXPECT_FALSE(onNative(board));
    // Long enough for anything left of the pop-in to run; it must not bring the removed board
    // back.
    ms(3000);
    EXPECT_EQ(McConstant::maxStagea->children().size(), 1u);  // never shown again
    EXPECT_EQ(ui().ggSpr, nullptr);
    EXPECT_FALSE(locked());
}

TEST_F(AnnouncementTest, LabelClickLocksPausesAndOpensThePanel) {
    auto panel = plat::Sprite::create();
    // The factory keeps its own reference to the panel and returns that same object, which lets
    // the checks below compare pointers.
    tefaUi::newSecretRealm = [panel] { return panel; };
    // Starts from the unlocked, unpaused state, so that the lock and the 1 in speedEvent can only
    // come from the click.
    McConstant::GameMaxSUi->touchable = true;
    GameZYUiAs::speedEvent = 0;
    ui().game_mj->visible = true;  // as the main screen's quest tab shows it
    click(ui().game_mj);
    EXPECT_FALSE(ui().game_mj->visible);
    EXPECT_TRUE(locked());
    EXPECT_EQ(GameZYUiAs::speedEvent, 1);
    EXPECT_EQ(ui().game_mj_ai, panel);
    EXPECT_EQ(McConstant::maxStagea->children().back(), panel);
    EXPECT_EQ(panel->x, 35);
    EXPECT_EQ(panel->y, 700);
}

// With no factory there is no panel to open, and so none whose closing could undo the lock. The
// click must therefore change nothing: not the label, not the lock, not speedEvent.
TEST_F(AnnouncementTest, LabelClickWithoutASecretRealmLocksNothing) {
    tefaUi::newSecretRealm = nullptr;
    McConstant::GameMaxSUi->touchable = true;
    GameZYUiAs::speedEvent = 0;
    ui().game_mj->visible = true;
    click(ui().game_mj);
    EXPECT_TRUE(ui().game_mj->visible);
    EXPECT_FALSE(locked());
    EXPECT_EQ(GameZYUiAs::speedEvent, 0);
}

TEST_F(AnnouncementTest, ClosingTheBoardKeepsTheLockOfAnOpenSecretRealm) {
    auto panel = plat::Sprite::create();
    tefaUi::newSecretRealm = [panel] { return panel; };
    ui().game_mj->visible = true;
    // Opens the panel first: the label hides and the lock is set. The board's arrival then shows
    // the label again, over a lock that is already held.
    click(ui().game_mj);
    auto board = arrive();
    EXPECT_EQ(McConstant::maxStagea->children().back(), board);  // above the panel
    EXPECT_TRUE(ui().game_mj->visible);
    ms(1100);
    click(board->ggx);
    // With no panel open the same click unlocks. Here the lock still belongs to the panel, and
    // releasing it would let touches through to the screen beneath.
    EXPECT_TRUE(locked());
    EXPECT_TRUE(onNative(panel));
}
