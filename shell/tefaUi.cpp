#include "shell/tefaUi.h"

#include "shell/Pelmor_GameTips.h"

#include <nlohmann/json.hpp>

#include "platform/native/HtmlTextArea.h"
#include "platform/native/NativeKit.h"
#include "platform/time/Engine.h"
#include "shell/AnswerReader.h"
#include "shell/McConstant.h"
#include "shell/Pelmor_Sprite.h"
#include "shell/ScreenHolds.h"
#include "shell/Servers.h"
#include "shell/qdr_HttpClient.h"

std::shared_ptr<gg_Ai> gg_Ai::create(const std::string& text) {
    auto board = std::make_shared<gg_Ai>();
    board->name = "gg_Ai";
    auto built = plat::NativeKit::layout("gg_ym_UI");
    for (auto& c : std::vector<plat::DisplayPtr>(built->children())) board->addChild(c);
    board->bj = board->childByName("bj");
    board->gg = board->childByName("gg");
    board->ggx = board->findPath("gg/ggx");
    board->wz = plat::as<plat::HtmlTextArea>(board->findPath("gg/wz"));
    if (board->wz) board->wz->setHtml(text);
    if (board->ggx) {
        std::weak_ptr<gg_Ai> weak = board;
        board->ggx->addClickHandler([weak] {
            if (auto b = weak.lock()) b->gg_Ai_off();
        });
    }
    return board;
}

void gg_Ai::gg_Ai_off() {
    if (closing_) return;
    closing_ = true;
    // During the pop-in this does nothing and the board goes without a pop-out.
    Pelmor_Sprite::OffVis(gg, bj);
    // The secret realm may hold the lock as well.
    ScreenHolds::release();
    std::weak_ptr<gg_Ai> weak = std::static_pointer_cast<gg_Ai>(shared_from_this());
    plat::setTimeout(500, [weak] {
        auto board = weak.lock();
        if (!board) return;
        board->dispose();
        if (tefaUi::spr && tefaUi::spr->ggSpr == board) tefaUi::spr->ggSpr.reset();
    });
}

std::string tefaUi::announcementUrl() { return vantor::Servers::notice + "/games/listGG/vantor.json"; }

std::shared_ptr<tefaUi> tefaUi::create() {
    spr = std::make_shared<tefaUi>();
    auto& self = *spr;
    self.game_mj = plat::NativeKit::layout("gm_mijingUI");
    self.game_mj->name = "game_mj";
    self.game_mj->x = 470;
    self.game_mj->y = 890;
    McConstant::maxStagea->addChild(self.game_mj);
    std::weak_ptr<tefaUi> weak = spr;
    self.game_mj->addClickHandler([weak] {
        if (auto s = weak.lock()) s->mj_an();
    });
    self.game_mj->visible = false;
    // No error path: without an answer there is no board and the label waits for its other users.
    qdr_HttpClient::send(
        announcementUrl(), nlohmann::json::object(),
        [weak](const std::string& body) {
            if (auto s = weak.lock()) s->onAnnouncement(body);
        },
        nullptr, "get");
    return spr;
}

void tefaUi::onAnnouncement(const std::string& body) {
    // Anything but an array led by a text, within the answer limits, shows no board.
    const auto answer = vantor::answer::parse(body);
    if (!answer || !answer->is_array() || answer->empty()) return;
    const auto text = vantor::answer::text((*answer)[0]);
    if (!text) return;
    auto board = gg_Ai::create(*text);
    ggSpr = board;
    McConstant::maxStagea->addChild(board);
    plat::setShown(board->gg, false);
    std::weak_ptr<gg_Ai> weak = board;
    plat::setTimeout(500, [weak] {
        auto b = weak.lock();
        if (b && !b->closing()) Pelmor_Sprite::OnVis(b->gg, b->bj);
    });
    ScreenHolds::take(gg_Ai::holds);
    showEntry(true);
}

void tefaUi::showEntry(bool shown) {
    if (!spr) return;
    spr->entryWanted = shown;
    refreshEntry();
}

void tefaUi::refreshEntry() {
    if (spr && spr->game_mj) spr->game_mj->visible = spr->entryWanted && !ScreenHolds::held(&Holds::cover);
}

void tefaUi::mj_an() {
    // Without the secret realm there is nothing to enter: locking the screens and
    // pausing the idle cycle would leave the player stuck.
    if (!newSecretRealm) {
        Pelmor_GameTips(80, TipsScript::Tips_Script().at(10004), {.YanSe = 4});
        return;
    }
    showEntry(false);
    // The native panel above keeps taking clicks while the screens below are locked.
    ScreenHolds::take(realmHolds);
    plat::DisplayPtr panel = newSecretRealm ? newSecretRealm() : nullptr;
    if (!panel) return;
    panel->x = 35;
    panel->y = 700;
    McConstant::maxStagea->addChild(panel);
    game_mj_ai = panel;
}
