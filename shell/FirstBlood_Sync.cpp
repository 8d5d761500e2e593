// The start-up server time sync: behind the busy overlay, five automatic retries
// one second apart, then the retry button.
#include "platform/time/Engine.h"
#include "shell/FirstBlood.h"
#include "shell/GameJZUi_Spr.h"
#include "shell/ListConstant.h"
#include "shell/McConstant.h"
#include "shell/ScreenHolds.h"
#include "shell/TimeList.h"
#include "shell/qdr_HttpClient.h"

namespace {
void hideLoadingBar() {
    if (auto bar = McConstant::maxStagea->findPath("gamelog")) bar->visible = false;
}
}  // namespace

// Every attempt and the last failure pause the idle cycle: a returning hero's until the
// answer, and a new hero's only until the main screen is built at the end of creation,
// which starts it even while the sync still waits or retries.
void FirstBlood::holdIdleCycle() const {
    if (returning || !(idleCycleBuilt && idleCycleBuilt())) ScreenHolds::take(syncHolds);
}

void FirstBlood::lognEvent() {
    if (returning) syncWaiting = weak_from_this();
    holdIdleCycle();
    auto request = TimeList::request(1);
    hideLoadingBar();
    std::weak_ptr<FirstBlood> weak = weak_from_this();
    if (!retryHandler_ && GameJZUi && GameJZUi->spr_GameJZUi) {
        retryHandler_ = GameJZUi->spr_GameJZUi->addTouchHandler([weak](plat::TouchEvent& e) {
            auto self = weak.lock();
            if (!self || !self->GameJZUi || !e.beganOn(self->GameJZUi->an) || !self->GameJZUi->an->visible) return;
            plat::setText(self->GameJZUi->wz, "网络连接中...");
            self->GameJZUi->an->visible = false;
            self->lognEventNum = 0;
            self->lognEvent();
        });
    }
    auto failed = [weak] {
        auto self = weak.lock();
        if (!self) return;
        ++self->lognEventNum;
        if (self->GameJZUi) self->GameJZUi->toFront();
        hideLoadingBar();
        if (self->lognEventNum <= 5) {
            plat::setTimeout(1000, [weak] {
                if (auto s = weak.lock()) s->lognEvent();
            });
            return;
        }
        if (self->GameJZUi) {
            plat::setShown(self->GameJZUi->an, true);
            plat::setText(self->GameJZUi->wz, "网络连接异常，请重试！");
        }
        self->holdIdleCycle();
    };
    qdr_HttpClient::send(
        ListConstant::Ip地址, request,
        [weak, failed](const std::string& text) {
            auto self = weak.lock();
            if (!self) return;
            auto server = TimeList::readAnswer(text);
            if (!server) {  // an unreadable answer counts as a failed attempt
                failed();
                return;
            }
            TimeList::handleAnswer(*server, [self] {
                if (self->GameJZUi) self->GameJZUi->remove();
                // The secret realm opened meanwhile keeps the idle cycle paused.
                FirstBlood::syncWaiting.reset();
                ScreenHolds::release();
            });
        },
        [failed](const std::string&) { failed(); }, "post");
}
