#include "hero/GameDZUi.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "hero/Add_RoleNum.h"
#include "hero/GameZYUi.h"
#include "shell/Convert.h"
#include "shell/GameUiList.h"
#include "shell/ListConstant.h"
#include "shell/Pelmor_GameTips.h"
#include "shell/Pelmor_Tween.h"
#include "shell/StoredKeys.h"

using vantor::toInt;
using L = ListConstant;

namespace {

// Element i of a mirror array as an integer; 0 when the record is missing or short.
int32_t intAt(const nlohmann::json& a, size_t i) { return a.is_array() && i < a.size() ? toInt(a[i]) : 0; }

// The worn piece of slot k: display name ("无" for none) and equipment code.
struct Worn {
    std::string name = "无";
    int32_t code = 0;
};
Worn wornIn(int32_t k) {
    const nlohmann::json& rec = Add_RoleNum::slotMirror(k);
    Worn w;
    if (rec.is_array() && !rec.empty()) w.name = vantor::toText(rec[0]);
    w.code = intAt(rec, 6);
    return w;
}

// The quality digit is the code's last decimal digit; 0 means no piece.
int32_t qualityDigit(int32_t code) { return int32_t(std::abs(int64_t(code) % 10)); }

// A layout may lack a child; the forge then runs without it.
void setLine(const GameDZUi::Text& t, bool shown, const std::string& text = {}, uint32_t rgb = 0) {
    if (!t) return;
    t->visible = shown;
    if (!shown) return;
    t->setText(text);
    if (rgb) t->setColor(rgb);
}

}  // namespace

// ---------------------------------------------------------------- holder

GameDZUi_Spr::GameDZUi_Spr(bool Off_On) {
    if (!Off_On) {
        GameUiHolder::close(spr_GameDZUi);
        return;
    }
    spr_GameDZUi = GameUiHolder::open("spr_GameDZUi");
    id1 = GameUiHolder::child<plat::Sprite>(spr_GameDZUi, "id1");
    GameDZUiAs::create();
    Pelmor_Tween::tweenPopupOn(spr_GameDZUi, id1);
}

// ---------------------------------------------------------------- view

GameDZUi::GameDZUi() {
    off = GameUiHolder::child(GameDZUi_Spr::spr_GameDZUi, "off");
    const plat::DisplayPtr box = GameDZUi_Spr::id1;
    id1 = GameUiHolder::child(box, "id1");
    for (size_t k = 1; k < it.size(); ++k) {
        const std::string n = std::to_string(k);
        it[k] = GameUiHolder::child<plat::TextField>(box, "it" + n);
        itn[k] = GameUiHolder::child<plat::TextField>(box, "itn" + n);
        xqa[k] = GameUiHolder::child<plat::TextField>(box, "xqa" + n);
        xqb[k] = GameUiHolder::child<plat::TextField>(box, "xqb" + n);
        an[k] = GameUiHolder::child<plat::Button>(box, "an" + n);
    }
    itmn1 = GameUiHolder::child<plat::TextField>(box, "itmn1");
    itsn1 = GameUiHolder::child<plat::TextField>(box, "itsn1");
}

// ---------------------------------------------------------------- logic

std::shared_ptr<GameDZUiAs> GameDZUiAs::create() {
    std::shared_ptr<GameDZUiAs> self(new GameDZUiAs);
    const auto& root = GameDZUi_Spr::spr_GameDZUi;
    if (!root) return self;
    root->addTouchHandler([self](plat::TouchEvent& e) { self->onTouch(e); });

    // Hung on the main screen so that it runs after the idle loop has reloaded the
    // mirrors in the same frame.
    const auto& main = GameZYUi_Spr::spr_GameZYUi;
    const plat::DisplayPtr host = main && !main->disposed() ? plat::DisplayPtr(main) : plat::DisplayPtr(root);
    self->refreshHost_ = host;
    std::weak_ptr<plat::DisplayObject> tree = root;
    self->refreshId_ = host->addEnterFrame([self, tree] {
        const auto t = tree.lock();
        // A close by the router from elsewhere ends the refresh here.
        if (!t || t->disposed()) return self->stopRefresh();
        self->GameDZEvent();
    });
    return self;
}

void GameDZUiAs::stopRefresh() {
    if (const auto host = refreshHost_.lock()) host->removeEnterFrame(refreshId_);
    refreshHost_.reset();
}

void GameDZUiAs::GameDZEvent() {
    const int32_t S = intAt(L::游戏道具记录, 0);
    const double M = std::isfinite(L::银币记录) ? L::银币记录 : 0;
    for (size_t k = 1; k <= 8; ++k) {
        const int32_t level = intAt(L::装备等级记录, k);
        const Worn w = wornIn(int32_t(k));
        plat::setShown(an[k], w.name != "无" && stonePrice(level) <= S && double(silverPrice(level)) <= M);
        EngineXQ(k, level, S, M);
        EngineName(k, w.name, w.code, level);
    }
    setLine(itmn1, true, vantor::realText(M));
    setLine(itsn1, true, std::to_string(S));
}

void GameDZUiAs::EngineXQ(size_t k, int32_t level, int32_t S, double M) {
    const double silver = double(silverPrice(level)) - M;
    setLine(xqa[k], silver > 0, "银   币： -" + vantor::realText(silver));
    const int64_t stones = stonePrice(level) - S;
    setLine(xqb[k], stones > 0, "升级石： -" + std::to_string(stones));
}

void GameDZUiAs::EngineName(size_t k, const std::string& name, int32_t code, int32_t level) {
    const int32_t q = qualityDigit(code);
    const auto& tier = Add_RoleNum::qualityTier(q);
    setLine(it[k], q != 0, std::string(tier.name) + " " + name + " + " + std::to_string(level), tier.colour);
    setLine(itn[k], q != 0, std::to_string(int64_t(code) + level), tier.colour);
}

void GameDZUiAs::onTouch(plat::TouchEvent& e) {
    if (e.beganOn(off) || e.beganOn(id1)) {
        GameUiList("GameDZUi", false);
        stopRefresh();
        return;
    }
    for (int32_t k = 1; k <= 8; ++k) {
        if (!e.beganOn(an[size_t(k)])) continue;
        const Worn w = wornIn(k);
        return UpDel(k, w.name, w.code);
    }
}

bool GameDZUiAs::affordable(int32_t level) {
    const int64_t stones = intAt(StoredKeys::游戏道具记录.value(), 0);
    const int64_t silver = silverPrice(level);
    return stonePrice(level) <= stones && silver <= INT32_MAX && double(silver) <= StoredKeys::银币记录.asReal();
}

void GameDZUiAs::UpDel(int32_t k, const std::string& name, int32_t code) {
    const int32_t level = intAt(L::装备等级记录, size_t(k));
    // Checked at the touch: a second touch in the frame of the first meets the new level,
    // which the button shown by the last refresh does not know.
    if (!affordable(level)) return;
    auto& ledger = *Add_RoleNum::getRoleNum;
    if (!ledger.add_stoneEquipmen(int32_t(stonePrice(level)), int32_t(silverPrice(level)), false)) return;
    ledger.add_EquipmenUP(k);
    const int32_t now = intAt(L::装备等级记录, size_t(k));
    Pelmor_GameTips(80, "升级成功：" + name + " + " + std::to_string(now),
                    {Add_RoleNum::qualityTier(qualityDigit(code)).toastColour});
}
