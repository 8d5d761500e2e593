/*
 * Shows the passive skills from the store and spends points on raising them. The holder finds root
 * and box before it creates the logic, because the view's constructor reads both statics. After
 * that GameNGEvent rewrites all rows every frame, while a touch on a row's icon runs upgrade and
 * lets the ledger do the raise. No redraw follows an upgrade, as the next frame picks up the new
 * level.
 */
#include "hero/GameNGUi.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "hero/Add_RoleNum.h"
#include "hero/Bd_SKill.h"
#include "shell/Convert.h"
#include "shell/GameUiList.h"
#include "shell/ListConstant.h"
#include "shell/Pelmor_GameTips.h"
#include "shell/Pelmor_Tween.h"
#include "shell/StoredKeys.h"
#include "shell/tefaUi.h"

using vantor::toInt;
using L = ListConstant;

namespace {

// Skills count from 1 but the record from 0, so skill 6 reads element 5. A missing or short record
// counts as level 0.
int32_t levelOf(int k) {
    const nlohmann::json& a = L::被动技能记录;
    const size_t i = size_t(k - 1);
    return a.is_array() && i < a.size() ? toInt(a[i]) : 0;
}

void tip(const std::string& text, int colour) { Pelmor_GameTips(80, text, {colour}); }

}  // namespace

// ---------------------------------------------------------------- holder

GameNGUi_Spr::GameNGUi_Spr(bool Off_On) {
    if (!Off_On) {
        // The secret realm stays reachable without the announcement.
        tefaUi::showEntry(true);
        GameUiHolder::close(spr_GameNGUi);
        return;
    }
    spr_GameNGUi = GameUiHolder::open("spr_GameNGUi");
    onui = GameUiHolder::child<plat::Sprite>(spr_GameNGUi, "onui");
    GameNGUiAs::create();
    Pelmor_Tween::tweenPopupOn(spr_GameNGUi, onui);
}

// ---------------------------------------------------------------- view

GameNGUi::GameNGUi() {
    off = GameUiHolder::child(GameNGUi_Spr::spr_GameNGUi, "off");
    const plat::DisplayPtr box = GameNGUi_Spr::onui;
    wx = GameUiHolder::child<plat::TextField>(box, "wx");
    for (size_t k = 1; k < id.size(); ++k) {
        const std::string n = std::to_string(k);
        idn[k] = GameUiHolder::child<plat::TextField>(box, "idn" + n);
        idm[k] = GameUiHolder::child<plat::TextField>(box, "idm" + n);
        id[k] = GameUiHolder::child(box, "id" + n);
    }
}

// ---------------------------------------------------------------- logic

const std::array<std::string, 7> GameNGUiAs::SkillName = {"", "气血", "真气", "外功", "内功", "轻功", "全属性"};

std::shared_ptr<GameNGUiAs> GameNGUiAs::create() {
    std::shared_ptr<GameNGUiAs> self(new GameNGUiAs);
    const auto& root = GameNGUi_Spr::spr_GameNGUi;
    if (!root) return self;
    root->addTouchHandler([self](plat::TouchEvent& e) { self->onTouch(e); });
    root->addEnterFrame([self] { self->GameNGEvent(); });
    return self;
}

// At level 3, skill 2 shows 100 × SkillNum[3] and skill 3 shows SkillNum[3] itself. A level
// outside the table shows +0 instead of reading past it.
std::string GameNGUiAs::bonusText(int k, int32_t level) {
    const bool known = level >= 0 && level <= Bd_SKill::MaxLevel;
    // 气血 and 真气 count in hundreds, like their stored values.
    const int64_t scale = k <= 2 ? 100 : 1;
    const int64_t bonus = known ? scale * Bd_SKill::SkillNum[size_t(level)] : 0;
    return SkillName[size_t(k)] + " +" + std::to_string(bonus);
}

// The entry read is the one after the current level: level 4 reads SkillArr[5], and a negative
// level reads entry 1. At MaxLevel the index is MaxLevel + 1, so SkillArr must keep an entry
// beyond the last level.
std::string GameNGUiAs::costText(int32_t level) {
    const size_t next = level < 0 ? 1 : size_t(std::min(level, Bd_SKill::MaxLevel)) + 1;
    return "升级点：" + vantor::toText(Bd_SKill::SkillArr[next]);
}

void GameNGUiAs::GameNGEvent() {
    // Each mirror is reloaded before it is read, so a change in the store shows in the same frame.
    StoredKeys::技能点记录.reload();
    plat::setText(wx, std::to_string(L::技能点记录));
    StoredKeys::被动技能记录.reload();
    for (int k = 1; k <= 6; ++k) {
        const int32_t level = levelOf(k);
        plat::setText(idn[size_t(k)], bonusText(k, level));
        plat::setText(idm[size_t(k)], costText(level));
    }
}

void GameNGUiAs::onTouch(plat::TouchEvent& e) {
    if (e.beganOn(off)) {
        GameUiList("GameNGUi", false);
        return;
    }
    for (int k = 1; k <= 6; ++k)
        if (e.beganOn(id[size_t(k)])) return upgrade(k);
}

void GameNGUiAs::upgrade(int k) {
    const int32_t level = levelOf(k);
    if (level == Bd_SKill::MaxLevel) return tip("该被动技能已经满级", 4);
    // The next level costs its own number in points, so going from 4 to 5 needs 5. The points come
    // from the store and not from the mirror, and the sum is in 64 bits so that it cannot wrap.
    if (int64_t(StoredKeys::技能点记录.asInt()) < int64_t(level) + 1) return tip("对不起，您的技能点不足。", 4);
    if (Add_RoleNum::getRoleNum->add_skills_L(k)) tip("该被动技能提升成功", 1);
    else tip("技能点不足，该被动技能提升失败", 4);
}
