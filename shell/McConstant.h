#pragma once
// The two display roots: the native overlay root and the container of every
// accelerated screen and toast. Never instantiated.

#include <memory>

#include "platform/display/Display.h"

class McConstant {
public:
    McConstant() = delete;
    // Native-layer root: an instance of the editor-made symbol "GameMaxUi"
    // (its children are built in at start-up, see Starup).
    static inline std::shared_ptr<plat::Sprite> maxStagea = plat::Sprite::create();
    // Container of the accelerated layer's screens, overlays and toasts.
    static inline std::shared_ptr<plat::Sprite> GameMaxSUi = plat::Sprite::create();
};
