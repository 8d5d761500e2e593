#pragma once
// Start-up: the document class, the loading screen and the accelerated root.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/Assets.h"
#include "platform/display/Display.h"
#include "platform/symbols/Symbols.h"

class FirstBlood;
class tefaUi;

struct Game_UiList {
    static inline const std::vector<std::string> uiList = {"assets/comp", "assets/gameUi", "assets/GGUi"};
};

// The native root the runtime creates at launch; its constructor starts everything.
class Vantor : public plat::Sprite {
public:
    Vantor();
    static std::shared_ptr<Vantor> launch();  // creates it on the native stage
private:
    void packsLoaded();
};

class Starup : public plat::Sprite {
public:
    static inline std::shared_ptr<plat::Sprite> stageTextUi;  // the native stage
    static inline const std::string version = "v0.1.22";
    // The game's one font, a Chinese TrueType file in the asset folder.
    static inline const std::string font = "fonts/wqy-microhei.ttc";
    void onAddedToStage();

private:
    int openListener_ = 0;
};

class LoadingAi {
public:
    explicit LoadingAi(bool logo);
};

// Root of the accelerated layer.
class Game : public plat::Sprite {
public:
    Game();
    static inline std::shared_ptr<Game> root;
    static inline std::unique_ptr<plat::AssetManager> assets;
    static plat::SymbolLibrary& symbols();
    // Runs onGameOn, a second after the assets are in.
    static void GameOn();
    // The game's start: the start-up, the secret realm behind its entry, the native
    // overlays. Filled in by the floor that knows every screen (game/).
    static inline std::function<void()> onGameOn;
    static inline std::shared_ptr<FirstBlood> firstBlood;
    // True once the asset queue has reported 1 (the library is built and the container added).
    static inline bool loaded = false;
    // One progress report of the asset queue (0 to 1).
    void onProgress(double p);
};

// The loading group's children on the native root.
namespace loading {
std::shared_ptr<plat::TextField> text();
plat::DisplayPtr bar();
plat::DisplayPtr barEnd();
}  // namespace loading
