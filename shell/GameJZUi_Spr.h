#pragma once
// The busy overlay: covers the stage, takes every touch, says "网络连接中..." and
// offers a retry button after repeated failures. One per exchange.
#include <memory>

#include "platform/display/Display.h"

class GameJZUi_Spr {
public:
    explicit GameJZUi_Spr(bool Off_On = true);
    std::shared_ptr<plat::Sprite> spr_GameJZUi;
    std::shared_ptr<plat::TextField> wz;
    plat::DisplayPtr an;
    // Puts the overlay on top of every screen again.
    void toFront();
    // Removes and disposes the tree.
    void remove();
};
