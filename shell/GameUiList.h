#pragma once
// The screen router: opens or closes a screen by name through its holder.
//
// Routing: the router knows the screens of one table, the route table of the floor that
// knows every screen (game/GameUiScreens.cpp), one line per screen:
//
//     {"GameBBUi", GameUiHolder::route<GameBBUi_Spr>(GameBBUi_Spr::spr_GameBBUi)},
//
// That floor hands the table in with setRouteTable() at each reset and launch; the router
// loads it on first use, so neither start-up nor tests load it themselves. registerScreen()
// routes a name of the table to another holder (a test's stand-in).
// (A table rather than static registrars: the game is a static library, and a holder
// whose object file nothing else references would silently never register.)
//
// Holder pattern, per screen "GameXXUi" (hero/GameXXUi.h and .cpp):
//   - GameXXUi_Spr, the holder: `static inline std::shared_ptr<plat::Sprite> spr_GameXXUi;`
//     and a constructor taking Off_On that runs GameUiHolder::open / close;
//   - GameXXUi, the view: binds the tree's named children with GameUiHolder::child<T>;
//   - GameXXUiAs, the logic: extends the view, registers the touch handlers, owned by
//     shared_ptr and kept alive by what its handlers capture.
// A second open of an open screen, or a close of a closed one, is ignored here unless
// the holder keeps its own guard (the dialog's GGOn reopens; GamePMUiOff is reported
// through isOpen). Unknown or not yet routed names do nothing.
//
// Holds: a route declares what its screen pauses, locks or covers, and until when (see
// ScreenHolds.h). The router takes them once the open step has run and lets go of them
// after the close step (those held while open) and as GameUiHolder::close disposes the
// closing tree (those held until it has gone); the holders themselves write no flag.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/display/Display.h"
#include "shell/ScreenHolds.h"

struct GameUiScreen {
    std::function<void()> open;               // the holder's open step
    std::function<void()> close;              // the holder's close step
    std::function<plat::DisplayPtr()> tree;   // the holder's static tree
    // For holders with their own open flag; otherwise the router's record of its
    // own opens and closes, and a tree that is still alive.
    std::function<bool()> isOpen;
    // An open while open goes to the holder (which closes and reopens) instead of
    // being ignored.
    bool reopens = false;
    // What the screen holds while open or until its tree has gone.
    Holds holds;
};

// One line of the route table.
struct GameUiRoute {
    std::string name;
    GameUiScreen screen;
};

class GameUiList {
public:
    // Used as a command. With a variable write GameUiList{name}: GameUiList(name);
    // alone would declare a variable called name.
    GameUiList(const std::string& listName, bool Off_On = true);
    // The open tree of a routed screen, or null (tools and tests).
    static plat::DisplayPtr tree(const std::string& listName);

    // The route table's screen names, in its order.
    static const std::vector<std::string>& screenNames;
    // Routes one of the table's names (a later registration replaces an earlier one).
    static void registerScreen(const std::string& listName, GameUiScreen screen);
    static bool routed(const std::string& listName);
    static bool isOpen(const std::string& listName);
    // The routed screens, one line each; the router loads them on first use. Drops every
    // registration as resetRoutes() does.
    static void setRouteTable(std::vector<GameUiRoute> table);
    // Drops every registration, stand-ins of tests included, and every open record;
    // the table loads again on next use.
    static void resetRoutes();
    // Whether a routed screen holds `what` now (ScreenHolds asks).
    static bool holding(Holds::Until Holds::*what);
};

// Opens Str1, then closes Str2.
class GameUiUp {
public:
    GameUiUp(const std::string& Str1, const std::string& Str2);
};

// The steps every holder shares.
class GameUiHolder {
public:
    GameUiHolder() = delete;
    // Open steps 1 to 3: a fresh tree of the symbol, sized to the logical stage and
    // added on top of McConstant::GameMaxSUi.
    static std::shared_ptr<plat::Sprite> open(const std::string& symbol);
    // The same for a tree placed inside another screen's tree: the last child of
    // `parent`, at (0, y), size as built.
    static std::shared_ptr<plat::Sprite> openInside(const std::string& symbol, plat::DisplayObject& parent, double y);
    // Close step: removed from its parent and disposed with its children and handlers;
    // what its route held until the tree had gone is let go. The holder's static keeps
    // pointing at it until the next open.
    static void close(const plat::DisplayPtr& tree);
    // The close step after a slide-out of `ms`.
    static void closeAfter(const plat::DisplayPtr& tree, double ms);

    // A named child of the tree ("a/b" paths too) for the view classes; null when missing.
    template <class T = plat::DisplayObject>
    static std::shared_ptr<T> child(const plat::DisplayPtr& tree, std::string_view path) {
        if (!tree) return nullptr;
        if constexpr (std::is_same_v<T, plat::DisplayObject>) return tree->findPath(path);
        else return plat::as<T>(tree->findPath(path));
    }

    // The router entry of a holder whose constructor takes Off_On and whose tree is `spr`.
    template <class Holder, class Tree>
    static GameUiScreen route(std::shared_ptr<Tree>& spr, Holds holds = {}) {
        GameUiScreen s;
        s.open = [] { Holder{true}; };
        s.close = [] { Holder{false}; };
        s.tree = [p = &spr]() -> plat::DisplayPtr { return *p; };
        s.holds = holds;
        return s;
    }
};
