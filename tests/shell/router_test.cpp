// The screen router and the holder pattern, on stand-in screens built from a small
// symbol: open and close steps, the guards, unknown names and GameUiUp's order.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/time/Engine.h"
#include "shell/GameUiList.h"
#include "shell/ListConstant.h"
#include "shell/Vantor.h"
#include "ui_fixture.h"

using plat::Engine;

namespace {

// The child names are what the views below look up, so renaming one here breaks the binding. The
// panel's image has no name because nothing looks it up.
constexpr const char* kSymbols = R"({"symbols": {
  "spr_TestUi": {"children": [
    {"type": "image", "name": "bg", "w": 100, "h": 200},
    {"type": "text", "name": "wz", "w": 100, "h": 20},
    {"type": "image", "name": "id1", "x": 20, "y": 50, "w": 60, "h": 60}]},
  "spr_TestPanel": {"children": [{"type": "image", "w": 50, "h": 20}]}
}})";

// A screen without a guard: the holder keeps its tree, nothing else.
template <int Tag>
struct PlainHolder {
    // Each Tag makes its own class with its own statics, so the four aliases below don't share a
    // tree or a hook.
    static inline std::shared_ptr<plat::Sprite> spr;
    static inline std::function<void()> onOpen;
    // Constructing the holder is the command itself: true opens, false closes. The object keeps
    // nothing, as the state is in the statics.
    explicit PlainHolder(bool Off_On = true) {
        if (!Off_On) {
            GameUiHolder::close(spr);
            return;
        }
        spr = GameUiHolder::open("spr_TestUi");
        // The hook runs once the new tree is stored, which lets a case look at the other screens
        // in the middle of an opening.
        if (onOpen) onOpen();
    }
};
using GameZYUi_Spr = PlainHolder<1>;
using GameCJUi_Spr = PlainHolder<2>;
using GameYXUi_Spr = PlainHolder<3>;
using GameYXRWUi_Spr = PlainHolder<4>;

// The full pattern: holder, view bound by child names, logic extending the view.
struct GameBBUi_Spr {
    static inline std::shared_ptr<plat::Sprite> spr_GameBBUi;
    explicit GameBBUi_Spr(bool Off_On = true);
};
// The members are found while the object is being built, through the holder's static. The tree
// must therefore be open and stored before a view is made.
struct GameBBUi {
    std::shared_ptr<plat::Image> bg = GameUiHolder::child<plat::Image>(GameBBUi_Spr::spr_GameBBUi, "bg");
    std::shared_ptr<plat::TextField> wz = GameUiHolder::child<plat::TextField>(GameBBUi_Spr::spr_GameBBUi, "wz");
};
// The touch handler's copy of shared_from_this() is what keeps this object alive once the holder's
// constructor returns. The object holds bg and bg holds the handler, a cycle that ends when
// disposing the tree drops its handlers.
struct GameBBUiAs : GameBBUi, std::enable_shared_from_this<GameBBUiAs> {
    // This can't move into the constructor: shared_from_this() throws until a shared_ptr owns the
    // object.
    void start() {
        wz->setText("bag");
        // Closes its own screen from inside its own touch handler.
        bg->addTouchHandler([self = shared_from_this()](plat::TouchEvent& e) {
            if (e.beganOn(self->bg)) GameUiList("GameBBUi", false);
        });
    }
};
GameBBUi_Spr::GameBBUi_Spr(bool Off_On) {
    if (!Off_On) {
        GameUiHolder::close(spr_GameBBUi);
        return;
    }
    spr_GameBBUi = GameUiHolder::open("spr_TestUi");
    std::make_shared<GameBBUiAs>()->start();
}

// The dialog's guard: an open while open closes now and reopens 300 ms later with
// the title read at the request.
struct GameGGUi_Spr {
    static inline std::shared_ptr<plat::Sprite> spr_GameGGUi;
    static inline bool GGOn = false;
    // GGOn is false again during the 300 ms wait, so the dialog counts as closed until show runs.
    explicit GameGGUi_Spr(bool Off_On = true) {
        if (!Off_On) {
            GGOn = false;
            GameUiHolder::close(spr_GameGGUi);
            return;
        }
        const std::string title = ListConstant::公告标题;
        if (!GGOn) {
            show(title);
            return;
        }
        GameGGUi_Spr{false};
        // The lambda owns a copy of the title, so changes to 公告标题 during the wait don't reach the
        // reopened dialog.
        plat::setTimeout(300, [title] { show(title); });
    }
    static void show(const std::string& title) {
        GGOn = true;
        spr_GameGGUi = GameUiHolder::open("spr_TestUi");
        GameUiHolder::child<plat::TextField>(spr_GameGGUi, "wz")->setText(title);
    }
};

// The arena panel: its own flag, placed inside the main screen's tree.
struct GamePMUi_Spr {
    static inline std::shared_ptr<plat::Sprite> spr_GamePMUi;
    // Despite its name the flag is true while the panel is open: it takes the value of Off_On, and
    // a request equal to it returns early.
    static inline bool GamePMUiOff = false;
    explicit GamePMUi_Spr(bool Off_On = true) {
        if (Off_On == GamePMUiOff) return;
        GamePMUiOff = Off_On;
        // Opening dereferences the main screen's tree, so GameZYUi must have been opened first.
        if (Off_On) spr_GamePMUi = GameUiHolder::openInside("spr_TestPanel", *GameZYUi_Spr::spr, 205);
        else GameUiHolder::close(spr_GamePMUi);
    }
};

struct RouterTest : UiTest {
    void SetUp() override {
        UiTest::SetUp();
        // The stand-ins' own statics, which the game's reset does not know.
        GameZYUi_Spr::onOpen = GameCJUi_Spr::onOpen = GameYXUi_Spr::onOpen = GameYXRWUi_Spr::onOpen = nullptr;
        GameGGUi_Spr::GGOn = false;
        GamePMUi_Spr::GamePMUiOff = false;
        Game::symbols().load(kSymbols, "test");
        GameUiList::registerScreen("GameZYUi", GameUiHolder::route<GameZYUi_Spr>(GameZYUi_Spr::spr));
        GameUiList::registerScreen("GameCJUi", GameUiHolder::route<GameCJUi_Spr>(GameCJUi_Spr::spr));
        GameUiList::registerScreen("GameYXUi", GameUiHolder::route<GameYXUi_Spr>(GameYXUi_Spr::spr));
        GameUiList::registerScreen("GameYXRWUi", GameUiHolder::route<GameYXRWUi_Spr>(GameYXRWUi_Spr::spr));
        GameUiList::registerScreen("GameBBUi", GameUiHolder::route<GameBBUi_Spr>(GameBBUi_Spr::spr_GameBBUi));
        auto gg = GameUiHolder::route<GameGGUi_Spr>(GameGGUi_Spr::spr_GameGGUi);
        // The dialog's own flag answers here, not the state of its tree.
        gg.isOpen = [] { return GameGGUi_Spr::GGOn; };
        // Without this the router would drop an open of an open screen, and the holder's close and
        // reopen would not be reached.
        gg.reopens = true;
        GameUiList::registerScreen("GameGGUi", gg);
        auto pm = GameUiHolder::route<GamePMUi_Spr>(GamePMUi_Spr::spr_GamePMUi);
        pm.isOpen = [] { return GamePMUi_Spr::GamePMUiOff; };
        GameUiList::registerScreen("GamePMUi", pm);
    }
    // Disposed trees stay in the holders' statics, so a non-null pointer alone doesn't mean that a
    // screen is showing.
    static bool alive(const plat::DisplayPtr& t) { return t && !t->disposed() && t->parent(); }
};

using Lines = std::vector<std::string>;
}  // namespace

TEST_F(RouterTest, UnknownNamesDoNothing) {
    // Names match exactly: a different case or a trailing space makes another name.
    for (const char* name : {"", "GameXXUi", "gamebbui", "GameBBUi "}) {
        // The braces matter. With parentheses this statement would declare a new variable called
        // name instead of building a GameUiList.
        GameUiList{name};
        GameUiList(name, false);
        EXPECT_EQ(GameUiList::tree(name), nullptr) << name;
        GameUiList::registerScreen(name, GameUiHolder::route<GameZYUi_Spr>(GameZYUi_Spr::spr));
        EXPECT_FALSE(GameUiList::routed(name)) << name;
    }
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(McConstant::GameMaxSUi->children().empty());
    // The four refused registrations did not add to the list of names.
    EXPECT_EQ(GameUiList::screenNames.size(), 11u);
}

TEST_F(RouterTest, OpenBuildsOnTopAtStageSizeAndTheLogicBindsTheView) {
    // A screen already open underneath gives the check for the top place something to tell apart.
    GameUiList("GameZYUi");
    GameUiList("GameBBUi");
    auto tree = GameBBUi_Spr::spr_GameBBUi;
    ASSERT_TRUE(alive(tree));
    EXPECT_EQ(GameUiList::tree("GameBBUi"), tree);
    EXPECT_EQ(McConstant::GameMaxSUi->children().back(), tree);
    EXPECT_DOUBLE_EQ(tree->width(), Engine::get().stageWidth());
    EXPECT_DOUBLE_EQ(tree->height(), Engine::get().stageHeight());
    EXPECT_EQ(GameUiHolder::child<plat::TextField>(tree, "wz")->text(), "bag");

    // The screen's own touch handler closes it: the tree goes with its handlers.
    Engine::get().queueTouch(plat::TouchPhase::Began, 100, 100);
    // Both touches are handled within the single frame below, so the Ended arrives after the Began
    // has closed the screen.
    Engine::get().queueTouch(plat::TouchPhase::Ended, 100, 100);
    frames(1);
    EXPECT_TRUE(tree->disposed());
    EXPECT_FALSE(tree->hasTouchHandlers());
    EXPECT_FALSE(GameUiList::isOpen("GameBBUi"));
    EXPECT_EQ(GameUiList::tree("GameBBUi"), tree);  // kept until the next open
    EXPECT_EQ(lines, (Lines{"open GameZYUi", "open GameBBUi", "close GameBBUi"}));
}

TEST_F(RouterTest, UnguardedScreensIgnoreASecondOpenAndACloseWhileClosed) {
    GameUiList("GameBBUi", false);
    GameUiList("GameBBUi");
    auto first = GameBBUi_Spr::spr_GameBBUi;
    GameUiList("GameBBUi");
    EXPECT_EQ(GameBBUi_Spr::spr_GameBBUi, first);
    EXPECT_EQ(McConstant::GameMaxSUi->children().size(), 1u);
    GameUiList("GameBBUi", false);
    GameUiList("GameBBUi", false);
    GameUiList("GameBBUi");
    EXPECT_NE(GameBBUi_Spr::spr_GameBBUi, first);  // a fresh tree at each opening
    // Six calls leave three lines: the close while closed, the second open and the second close
    // are dropped without a record.
    EXPECT_EQ(lines, (Lines{"open GameBBUi", "close GameBBUi", "open GameBBUi"}));
}

TEST_F(RouterTest, DialogOpenedWhileOpenClosesAtOnceAndReopensLater) {
    ListConstant::公告标题 = "first";
    GameUiList("GameGGUi");
    auto first = GameGGUi_Spr::spr_GameGGUi;
    ListConstant::公告标题 = "second";
    GameUiList("GameGGUi");
    ListConstant::公告标题 = "third";  // too late for the reopened dialog
    EXPECT_TRUE(first->disposed());
    EXPECT_FALSE(GameUiList::isOpen("GameGGUi"));
    // A frame is 1000/60 ms, so 17 frames stop short of the 300 ms timer and the 18th reaches it.
    // Until then the static still points to the disposed first tree.
    frames(17);  // 283 ms
    EXPECT_EQ(GameGGUi_Spr::spr_GameGGUi, first);
    frames(1);
    auto second = GameGGUi_Spr::spr_GameGGUi;
    ASSERT_TRUE(alive(second));
    EXPECT_EQ(GameUiHolder::child<plat::TextField>(second, "wz")->text(), "second");
    // The two lines are the two requests. The close inside the holder and the timer's call to show
    // don't pass through the router, so neither writes a line.
    EXPECT_EQ(lines, (Lines{"open GameGGUi", "open GameGGUi"}));
}

TEST_F(RouterTest, ArenaPanelSitsInTheMainScreenOnceAndClosesOnce) {
    GameUiList("GameZYUi");
    GameUiList("GamePMUi", false);  // closed already: nothing
    GameUiList("GamePMUi");
    GameUiList("GamePMUi");
    auto main = GameZYUi_Spr::spr;
    auto panel = GamePMUi_Spr::spr_GamePMUi;
    ASSERT_TRUE(alive(panel));
    EXPECT_EQ(panel->parent(), main.get());
    EXPECT_EQ(main->children().back(), panel);
    EXPECT_DOUBLE_EQ(panel->y, 205);
    // Scale 1 shows that the panel keeps its own size, where a screen opened on the stage is
    // stretched to fill it.
    EXPECT_DOUBLE_EQ(panel->scaleX, 1);
    EXPECT_EQ(std::count_if(main->children().begin(), main->children().end(),
                            [](auto& c) { return c->name == "spr_TestPanel"; }),
              1);
    GameUiList("GamePMUi", false);
    GameUiList("GamePMUi", false);
    EXPECT_TRUE(panel->disposed());
    EXPECT_EQ(lines, (Lines{"open GameZYUi", "open GamePMUi", "close GamePMUi"}));
}

// Closing has to go by the holder's own tree. A search by symbol name could take the other
// screen's tree, since both come from spr_TestUi.
TEST_F(RouterTest, ScreensSharingASymbolEachKeepTheirOwnTree) {
    GameUiList("GameYXUi");
    GameUiList("GameYXRWUi");
    auto a = GameYXUi_Spr::spr, b = GameYXRWUi_Spr::spr;
    ASSERT_NE(a, b);
    GameUiList("GameYXUi", false);
    EXPECT_TRUE(a->disposed());
    EXPECT_TRUE(alive(b));
}

TEST_F(RouterTest, ScreenUpOpensTheNewScreenBeforeClosingTheOld) {
    GameUiList("GameCJUi");
    auto creation = GameCJUi_Spr::spr;
    bool creationStillThere = false;
    // The hook fires inside GameZYUi's opening, the one moment that tells open-then-close from
    // close-then-open.
    GameZYUi_Spr::onOpen = [&] { creationStillThere = alive(creation); };
    GameUiUp("GameZYUi", "GameCJUi");
    // The hook refers to locals of this case and sits in a static, so it is cleared before they go
    // out of scope.
    GameZYUi_Spr::onOpen = nullptr;
    EXPECT_TRUE(creationStillThere);
    EXPECT_TRUE(creation->disposed());
    EXPECT_EQ(McConstant::GameMaxSUi->children().back(), GameZYUi_Spr::spr);
    EXPECT_EQ(lines, (Lines{"open GameCJUi", "open GameZYUi", "close GameCJUi"}));
}
