#pragma once
// The forge: holder GameDZUi_Spr, view GameDZUi, logic GameDZUiAs.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/display/Display.h"

// Builds the forge over everything with its box popping in; closing drops the tree
// at once, with no animation.
class GameDZUi_Spr {
public:
    explicit GameDZUi_Spr(bool Off_On = true);
    static inline std::shared_ptr<plat::Sprite> spr_GameDZUi;
    static inline std::shared_ptr<plat::Sprite> id1;
};

// The forge's children, bound by name. Row k (slot k, 1..8) sits at index k;
// element 0 stays empty.
class GameDZUi {
public:
    using Text = std::shared_ptr<plat::TextField>;
    GameDZUi();

    plat::DisplayPtr off;  // in the screen tree
    plat::DisplayPtr id1;  // the box's own close image, not the box
    std::array<Text, 9> it, itn, xqa, xqb;
    std::array<std::shared_ptr<plat::Button>, 9> an;
    Text itmn1, itsn1;
};

class GameDZUiAs : public GameDZUi, public std::enable_shared_from_this<GameDZUiAs> {
public:
    // The logic of a freshly built tree: the touch handler on the tree and the refresh
    // on the main screen's sprite (on the tree itself while there is no main screen).
    static std::shared_ptr<GameDZUiAs> create();

    // Per frame: rows, balances and shortfalls from the mirrors.
    void GameDZEvent();

    // Price of the upgrade from level L: L stones and 100 × L 银币, in 64 bits so that
    // a high level's price cannot wrap.
    static int64_t stonePrice(int32_t L) { return L; }
    static int64_t silverPrice(int32_t L) { return int64_t(100) * L; }
    // Whether the price can be paid from what the store holds now; a price past the
    // 32-bit range can never be paid.
    static bool affordable(int32_t L);

private:
    GameDZUiAs() = default;
    void onTouch(plat::TouchEvent& e);
    void stopRefresh();
    // Shortfall lines of row k.
    void EngineXQ(size_t k, int32_t L, int32_t S, double M);
    // Tier, name and number of row k.
    void EngineName(size_t k, const std::string& name, int32_t code, int32_t L);
    // Pays for and upgrades slot k, with the piece worn at the touch.
    void UpDel(int32_t k, const std::string& name, int32_t code);

    std::weak_ptr<plat::DisplayObject> refreshHost_;
    int refreshId_ = 0;
};
