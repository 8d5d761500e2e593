#include "shell/Pelmor_Tween.h"

#include <memory>

#include "platform/time/Engine.h"
#include "platform/tween/Tween.h"

void Pelmor_Tween::tweenPopupOn(const plat::DisplayPtr& tree, const plat::DisplayPtr& box) {
    if (!tree || !box) return;
    box->setScale(0);
    plat::Engine::get().tweens().to(box, 0.2, plat::TweenProps().toScale(1));
    // The handler belongs to the screen's tree, so a screen closed mid-way takes it along.
    std::weak_ptr<plat::DisplayObject> weakTree = tree, weakBox = box;
    auto id = std::make_shared<int>(0);
    *id = tree->addEnterFrame([weakTree, weakBox, id] {
        auto t = weakTree.lock();
        auto b = weakBox.lock();
        if (!t || !b || b->scaleX != 1) return;
        t->removeEnterFrame(*id);
        plat::Engine::get().tweens().to(b, 0.02, plat::TweenProps().toScale(0.9));
    });
}
