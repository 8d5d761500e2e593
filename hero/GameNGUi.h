#pragma once
// The passive-skill screen: holder GameNGUi_Spr, view GameNGUi, logic GameNGUiAs.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/display/Display.h"

// Builds the screen over everything with its box popping in; closing shows the
// secret-realm entry again and drops the tree at once.
class GameNGUi_Spr {
public:
    explicit GameNGUi_Spr(bool Off_On = true);
    static inline std::shared_ptr<plat::Sprite> spr_GameNGUi;
    static inline std::shared_ptr<plat::Sprite> onui;
};

// The screen's children, bound by name. Numbered children sit at the index of their
// number (idn[1] is "idn1"); element 0 stays empty.
class GameNGUi {
public:
    using Text = std::shared_ptr<plat::TextField>;
    GameNGUi();

    plat::DisplayPtr off;
    Text wx;
    std::array<Text, 7> idn, idm;
    std::array<plat::DisplayPtr, 7> id;
};

class GameNGUiAs : public GameNGUi, public std::enable_shared_from_this<GameNGUiAs> {
public:
    // The logic of a freshly built tree; its handlers on the root keep it alive until
    // the tree is disposed.
    static std::shared_ptr<GameNGUiAs> create();

    // Per frame: points, bonuses and costs from the store.
    void GameNGEvent();

    // Skill names in the order of the stored levels, 1 to 6 ([0] is empty).
    static const std::array<std::string, 7> SkillName;
    // Text of the bonus and of the next level's cost of skill k (1..6) at `level`.
    static std::string bonusText(int k, int32_t level);
    static std::string costText(int32_t level);

private:
    GameNGUiAs() = default;
    void onTouch(plat::TouchEvent& e);
    void upgrade(int k);
};
