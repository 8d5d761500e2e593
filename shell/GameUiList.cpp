/*
 * Turns a screen name into its holder's open or close step and keeps an open record for each
 * route. The table fills from the handed-in lines on the first lookup after a reset, so lookups go
 * through routes(), not the bare table. A step runs after the record has changed and before holds
 * are taken or released; holding() works them out afresh from records and trees.
 */
#include "shell/GameUiList.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "platform/Transcript.h"
#include "platform/time/Engine.h"
#include "shell/McConstant.h"
#include "shell/Vantor.h"

namespace {

struct Route {
    GameUiScreen screen;
    bool open = false;  // the router's own record, for holders without a flag
};

struct Table {
    std::map<std::string, Route> routes;
    bool loaded = false;
    // Closing trees whose routes hold something until they have gone.
    std::vector<std::weak_ptr<plat::DisplayObject>> leaving;
};
Table& table() {
    static Table t;
    return t;
}

// The route table as handed in, and its names.
std::vector<GameUiRoute>& lines() {
    static std::vector<GameUiRoute> l;
    return l;
}
std::vector<std::string>& names() {
    static std::vector<std::string> n;
    return n;
}

std::map<std::string, Route>& routes() {
    Table& t = table();
    if (!t.loaded) {
        t.loaded = true;
        for (const GameUiRoute& line : lines()) t.routes[line.name] = Route{line.screen, false};
    }
    return t.routes;
}

}  // namespace

// Bound to the local static, which setRouteTable() empties and refills in place, so the reference
// stays valid.
const std::vector<std::string>& GameUiList::screenNames = names();

void GameUiList::setRouteTable(std::vector<GameUiRoute> table) {
    names().clear();
    for (const GameUiRoute& line : table) names().push_back(line.name);
    lines() = std::move(table);
    resetRoutes();
}

void GameUiList::registerScreen(const std::string& listName, GameUiScreen screen) {
    if (std::find(screenNames.begin(), screenNames.end(), listName) == screenNames.end()) {
        std::fprintf(stderr, "GameUiList: %s is not a screen name\n", listName.c_str());
        return;
    }
    // routes() loads the table first; written into an unloaded table, this entry would be
    // overwritten by the later load.
    routes()[listName] = Route{std::move(screen), false};
}

namespace {
Route* find(const std::string& name) {
    auto it = routes().find(name);
    return it == routes().end() ? nullptr : &it->second;
}

bool openNow(const Route& r) {
    if (r.screen.isOpen) return r.screen.isOpen();
    if (!r.open) return false;
    // A route without a tree rests on the record alone; with one, a tree disposed elsewhere counts
    // as closed, so the screen can open again.
    if (!r.screen.tree) return true;
    plat::DisplayPtr t = r.screen.tree();
    return t && !t->disposed();
}

bool treeAlive(const Route& r) {
    plat::DisplayPtr t = r.screen.tree ? r.screen.tree() : nullptr;
    return t && !t->disposed();
}
}  // namespace

void GameUiList::resetRoutes() { table() = Table{}; }

bool GameUiList::routed(const std::string& listName) { return find(listName) != nullptr; }

bool GameUiList::isOpen(const std::string& listName) {
    const Route* r = find(listName);
    return r && openNow(*r);
}

bool GameUiList::holding(Holds::Until Holds::*what) {
    for (const auto& [name, r] : routes()) {
        const Holds::Until until = r.screen.holds.*what;
        // A close with a 300 ms slide-out clears the record at once but leaves the tree alive: a
        // WhileOpen hold ends immediately, an UntilGone hold about 300 ms later.
        if ((until == Holds::WhileOpen && openNow(r)) || (until == Holds::UntilGone && treeAlive(r))) return true;
    }
    return false;
}

GameUiList::GameUiList(const std::string& listName, bool Off_On) {
    Route* r = find(listName);
    if (!r) return;
    const bool open = openNow(*r);
    if (Off_On ? open && !r->screen.reopens : !open) return;
    // The holder may route other screens; the table entry stays put, but copy the step.
    auto step = Off_On ? r->screen.open : r->screen.close;
    // Copied too, so nothing after the step reads r, which a step that resets the table would
    // leave dangling.
    const Holds holds = r->screen.holds;
    // Watched before the step, which may dispose it at once.
    if (!Off_On && holds.lasts(Holds::UntilGone) && r->screen.tree) {
        auto& leaving = table().leaving;
        std::erase_if(leaving, [](const auto& t) { return t.expired(); });
        if (plat::DisplayPtr closing = r->screen.tree()) leaving.push_back(closing);
    }
    // Flipped before the step, so a step that closes its own screen again is ignored unless the
    // route has its own isOpen.
    r->open = Off_On;
    plat::transcript((Off_On ? "open " : "close ") + listName);
    if (step) step();
    if (Off_On) ScreenHolds::take(holds);
    else if (holds.lasts(Holds::WhileOpen) || holds.letGoOnClose) ScreenHolds::release();
}

plat::DisplayPtr GameUiList::tree(const std::string& listName) {
    const Route* r = find(listName);
    return r && r->screen.tree ? r->screen.tree() : nullptr;
}

GameUiUp::GameUiUp(const std::string& Str1, const std::string& Str2) {
    // Opened first, so Str1 already counts as open when closing Str2 releases, and a hold both
    // declare has no gap.
    GameUiList(Str1, true);
    GameUiList(Str2, false);
}

std::shared_ptr<plat::Sprite> GameUiHolder::open(const std::string& symbol) {
    auto tree = Game::symbols().build(symbol);
    plat::Engine& e = plat::Engine::get();
    tree->setWidth(e.stageWidth());
    tree->setHeight(e.stageHeight());
    McConstant::GameMaxSUi->addChild(tree);
    return tree;
}

std::shared_ptr<plat::Sprite> GameUiHolder::openInside(const std::string& symbol, plat::DisplayObject& parent,
                                                       double y) {
    auto tree = Game::symbols().build(symbol);
    tree->y = y;
    parent.addChild(tree);
    return tree;
}

void GameUiHolder::close(const plat::DisplayPtr& tree) {
    if (!tree) return;
    // Disposed before the release, so holding() no longer counts this tree.
    tree->dispose();
    auto& leaving = table().leaving;
    const auto gone = std::find_if(leaving.begin(), leaving.end(), [&](const auto& t) { return t.lock() == tree; });
    // Trees whose route has no UntilGone hold are not listed and release nothing here.
    if (gone == leaving.end()) return;
    leaving.erase(gone);
    ScreenHolds::release();
}

void GameUiHolder::closeAfter(const plat::DisplayPtr& tree, double ms) {
    if (!tree) return;
    // The timer owns the tree, so after a reopen has replaced the holder's pointer the old tree is
    // still the one disposed.
    plat::setTimeout(ms, [tree] { close(tree); });
}
