/*
 * Carries the program from launch to the running game in a chain of callbacks. Once the packs are
 * loaded, Starup fills the overlay root maxStagea and LoadingAi resets the progress bar in it. An
 * event sent half a second later creates Game, which loads the assets, moves the same bar and
 * finally calls GameOn().
 */
#include "shell/Vantor.h"

#include "platform/assets/Textures.h"
#include "platform/native/NativeKit.h"
#include "platform/time/Engine.h"
#include "shell/ListConstant.h"
#include "shell/McConstant.h"

using plat::Engine;

namespace loading {
// These lookups run anew at each call and may find nothing, so callers test the result.
std::shared_ptr<plat::TextField> text() {
    return plat::as<plat::TextField>(McConstant::maxStagea->findPath("gamelog/wz"));
}
plat::DisplayPtr bar() { return McConstant::maxStagea->findPath("gamelog/jd"); }
plat::DisplayPtr barEnd() { return McConstant::maxStagea->findPath("gamelog/jdr"); }
}  // namespace loading

Vantor::Vantor() {
    name = "Vantor";
}

std::shared_ptr<Vantor> Vantor::launch() {
    auto v = std::make_shared<Vantor>();
    Engine::get().nativeStage().addChild(v);
    plat::NativeKit::start(*v);
    std::weak_ptr<Vantor> weak = v;
    std::vector<std::string> packs;
    // Cuts the prefix by length without comparing it, so each entry has to begin with "assets/":
    // "assets/ui/a" becomes "ui/a". An entry shorter than the prefix would make substr throw.
    for (auto& p : Game_UiList::uiList) packs.push_back(plat::AssetManager::path(p.substr(std::string("assets/").size())));
    plat::NativeKit::loadPacks(packs, [weak] {
        if (auto self = weak.lock()) self->packsLoaded();
    });
    return v;
}

void Vantor::packsLoaded() {
    auto s = std::make_shared<Starup>();
    addChild(s);
    s->onAddedToStage();
}

void Starup::onAddedToStage() {
    Engine& e = Engine::get();
    e.setFrameRate(60);
    e.backgroundColor = 0x333333;
    stageTextUi = e.nativeStagePtr();
    // The editor-made overlay root: built into the existing maxStagea once.
    auto& root = *McConstant::maxStagea;
    if (root.children().empty()) {
        auto built = plat::NativeKit::symbols().build("GameMaxUi");
        // Loops over a copy of the list, since moving a child to root can change built's own list.
        for (auto& c : std::vector<plat::DisplayPtr>(built->children())) root.addChild(c);
        root.name = "maxStagea";
    }
    root.setWidth(e.windowWidth());
    root.setHeight(e.windowHeight());
    ListConstant::当前版本号 = version;
    addChild(McConstant::maxStagea);
    // The constructor does all the work and the object is dropped. Its event is 500 ms away, so
    // the listener added below is in place in time.
    LoadingAi(false);
    std::weak_ptr<plat::DisplayObject> weak = weak_from_this();
    openListener_ = root.addEventListener("GsLogOpenOnEvent", [weak] {
        auto self = std::static_pointer_cast<Starup>(weak.lock());
        if (!self) return;
        // Removed at the first event, so a second one cannot create another Game.
        McConstant::maxStagea->removeEventListener(self->openListener_);
        Engine::get().startAccelerated(480);
        Game::root = std::make_shared<Game>();
        Engine::get().stage().addChild(Game::root);
    });
}

LoadingAi::LoadingAi(bool logo) {
    auto& root = *McConstant::maxStagea;
    if (auto wt = root.childByName("MaxWT")) root.addChild(wt);
    if (auto img = root.childByName("imgMax")) root.addChild(img);
    auto bar = loading::bar();
    // The full width has to be noted before the bar is set to 0 below; onProgress() scales from
    // it.
    if (bar) ListConstant::ProgressBar = int32_t(bar->width());
    if (auto logoObj = root.childByName("gslog")) logoObj->visible = logo;
    if (auto wz = loading::text()) wz->setText("系统逻辑加载  0");
    if (bar) {
        bar->setWidth(0);
        if (auto end = loading::barEnd()) end->x = bar->x;
    }
    plat::setTimeout(500, [] { McConstant::maxStagea->dispatchEvent("GsLogOpenOnEvent"); });
}

plat::SymbolLibrary& Game::symbols() {
    static plat::SymbolLibrary lib;
    return lib;
}

Game::Game() {
    name = "Game";
    int scale = Engine::get().contentScale();
    assets = std::make_unique<plat::AssetManager>(scale);
    assets->enqueueFolder(plat::AssetManager::path(std::to_string(scale) + "x"));
    assets->enqueueFolder(plat::AssetManager::path("music"));
    assets->loadQueue([](double p) {
        // root is still null while the first Game is being constructed, hence the test.
        if (root) root->onProgress(p);
    });
}

void Game::onProgress(double p) {
    const int32_t percent = int32_t(p * 100);
    // With a full width of 400, p = 0.25 gives 400 / 100.0 * 25 = 100. Dividing by 100.0 keeps the
    // fraction until the final cast.
    const int32_t barWidth = int32_t(ListConstant::ProgressBar / 100.0 * (p * 100));
    if (auto wz = loading::text()) wz->setText("系统资源加载  " + std::to_string(percent));
    if (auto bar = loading::bar()) {
        bar->setWidth(barWidth);
        if (auto end = loading::barEnd()) end->x = bar->x + barWidth;
    }
    // Only exactly 1.0 counts as finished, and loaded keeps a repeated final report from running
    // the setup twice.
    if (p != 1.0 || loaded) return;
    loaded = true;
    for (auto& [name, path] : assets->textures()) plat::textureFiles()[name] = path;
    // Without this table the library stays unfilled and the start goes on.
    if (const std::string* table = assets->bytes("Pelmor_MaxUi_SL")) symbols().load(*table, "Pelmor_MaxUi_SL");
    symbols().frameRate = 30;
    addChild(McConstant::GameMaxSUi);
    McConstant::GameMaxSUi->name = "GameMaxSUi";
    plat::setTimeout(1000, [] { Game::GameOn(); });
}

void Game::GameOn() {
    // The hook is optional; if it is empty, the chain ends here.
    if (onGameOn) onGameOn();
}
