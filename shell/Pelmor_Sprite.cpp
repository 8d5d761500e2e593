/*
 * Chains scale tweens and timeouts to bounce a panel in or shrink it out. Vis_Null is one flag for
 * all panels and flips only in the last timeout, so OffVis does nothing until a pop-in has run its
 * course. The timeouts hold weak pointers: a panel destroyed midway is skipped, yet the flag still
 * flips.
 */
#include "shell/Pelmor_Sprite.h"

#include <memory>

#include "platform/time/Engine.h"
#include "platform/tween/Tween.h"

namespace {
using Weak = std::weak_ptr<plat::DisplayObject>;

// The native layer's tweens take the engine's default easing.
void scaleTo(const Weak& panel, double scale, double seconds) {
    if (auto p = panel.lock()) plat::Engine::get().tweens().to(p, seconds, plat::TweenProps().toScale(scale), plat::kDefaultEasing);
}
}  // namespace

void Pelmor_Sprite::OnVis(const plat::DisplayPtr& AnNiuObj, const plat::DisplayPtr& bj) {
    if (!Vis_Null || !AnNiuObj) return;
    plat::setShown(bj, true);
    AnNiuObj->visible = true;
    plat::Engine::get().tweens().killTweensOf(AnNiuObj.get());
    AnNiuObj->setScale(0.1);
    const Weak panel = AnNiuObj;
    scaleTo(panel, 1.2, 0.3);
    // Each timeout lasts as long as the tween before it: 300 ms up to 1.2, 100 ms back to 1, 100
    // ms to 1.04. The flag flips as the last settle starts.
    plat::setTimeout(300, [panel] {
        scaleTo(panel, 1, 0.1);
        plat::setTimeout(100, [panel] {
            scaleTo(panel, 1.04, 0.1);
            plat::setTimeout(100, [panel] {
                scaleTo(panel, 1, 0.1);
                Vis_Null = false;
            });
        });
    });
}

void Pelmor_Sprite::OffVis(const plat::DisplayPtr& AnNiuObj, const plat::DisplayPtr& bj) {
    if (Vis_Null || !AnNiuObj) return;
    plat::Engine::get().tweens().killTweensOf(AnNiuObj.get());  // the pop-in's last settle
    AnNiuObj->setScale(1);
    const Weak panel = AnNiuObj, back = bj;
    scaleTo(panel, 1.08, 0.2);
    plat::setTimeout(200, [panel, back] {
        scaleTo(panel, 0, 0.1);
        plat::setTimeout(100, [panel, back] {
            if (auto p = panel.lock()) p->visible = false;
            if (auto b = back.lock()) b->visible = false;
            Vis_Null = true;
        });
    });
}
