/*
 * Runs three kinds of duel on one layout: a stage boss, an accepted challenge and an arena rival,
 * with the kind choosing tree, rules, opponent and reward. Opening a duel drops its tree into view
 * and creates the logic, which fills the labels, builds a battle routine and shows the reward. The
 * fight button starts the routine, whose callbacks keep both sides' health in labels, and a win
 * reveals the claim button. A claim pays once per reset of a shared record, which stage and accept
 * clear at each fight and the arena when its screen opens.
 */
#include "adventure/GameYXUi.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "adventure/GamePMUi.h"
#include "adventure/HuoDongUiAs.h"
#include "hero/Add_RoleNum.h"
#include "platform/time/Engine.h"
#include "platform/tween/Tween.h"
#include "shell/Convert.h"
#include "shell/GameUiList.h"
#include "shell/ListConstant.h"
#include "shell/McConstant.h"
#include "shell/Pelmor_GameTips.h"
#include "shell/Pelmor_Json.h"
#include "shell/Pelmor_SaveALoad.h"
#include "shell/Random.h"
#include "shell/StoredKeys.h"

using vantor::randomInt;
using vantor::toInt;
using L = ListConstant;

namespace {

// Disposal at 600 ms comes after the 400 ms rise, so the tree is not removed while it is still
// moving.
constexpr double DropSeconds = 0.8, RiseSeconds = 0.4, DisposeMs = 600, SilverMs = 300;
constexpr double LogX = 5, LogY = 300, LogW = 350, LogH = 210, LogInset = 4;

bool open(const std::shared_ptr<plat::Sprite>& t) { return t && !t->disposed(); }

using plat::setShown;
using plat::setText;
using plat::textOf;
int32_t numberIn(const GameYXDuelUi::Text& t) { return t ? toInt(std::string_view(t->text())) : 0; }

std::string bossField(int32_t stage, const char* field) {
    return L::BossPK ? L::BossPK->field(bossRow(stage), field) : std::string();
}

std::string tableName(const std::shared_ptr<Pelmor_Json>& t, int32_t row) {
    return t ? t->field(size_t(std::max(0, row)), "name") : std::string();
}

void openDuel(DuelKind kind);
void closeDuel(DuelKind kind);

}  // namespace

// ---------------------------------------------------------------- holders

size_t bossRow(int32_t stage) {
    const auto& t = L::BossPK;
    if (!t || t->records() < 2) return 0;
    // Row 0 is passed over and a stage past the end keeps the last row: with 50 records, stage 0
    // reads row 1 and stage 80 reads row 49.
    return size_t(std::clamp<int64_t>(stage, 1, int64_t(t->records()) - 1));
}

std::shared_ptr<plat::Sprite>& duelTree(DuelKind kind) {
    switch (kind) {
        case DuelKind::Stage: return GameYXRWUi_Spr::spr_GameYXRWUi;
        case DuelKind::Accept: return GameYXUi_Spr::spr_GameYXUi;
        default: return GameYXPVPUi_Spr::spr_GameYXPVPUi;
    }
}

// The accept challenge has hit and damage values of its own and gives no advice after a defeat;
// the other two kinds use the same values.
const DuelRules& duelRules(DuelKind kind) {
    static const DuelRules stage{kBattleHitExplore, kBattleDamageExplore, true},
        accept{kBattleHitAccept, kBattleDamageAccept, false},
        arena{kBattleHitExplore, kBattleDamageExplore, true};
    return kind == DuelKind::Stage ? stage : kind == DuelKind::Accept ? accept : arena;
}

GameYXRWUi_Spr::GameYXRWUi_Spr(bool Off_On) { Off_On ? GameYXRWUi_On() : GameYXRWUi_Off(); }
void GameYXRWUi_Spr::GameYXRWUi_On() { openDuel(DuelKind::Stage); }
void GameYXRWUi_Spr::GameYXRWUi_Off() { closeDuel(DuelKind::Stage); }
GameYXUi_Spr::GameYXUi_Spr(bool Off_On) { Off_On ? GameYXUi_On() : GameYXUi_Off(); }
void GameYXUi_Spr::GameYXUi_On() { openDuel(DuelKind::Accept); }
void GameYXUi_Spr::GameYXUi_Off() { closeDuel(DuelKind::Accept); }
GameYXPVPUi_Spr::GameYXPVPUi_Spr(bool Off_On) { Off_On ? GameYXPVPUi_On() : GameYXPVPUi_Off(); }
void GameYXPVPUi_Spr::GameYXPVPUi_On() { openDuel(DuelKind::Arena); }
void GameYXPVPUi_Spr::GameYXPVPUi_Off() { closeDuel(DuelKind::Arena); }

namespace {

void openDuel(DuelKind kind) {
    auto& spr = duelTree(kind);
    // Must be stored before the logic is created below, since the view's constructor takes its
    // tree from duelTree.
    spr = GameUiHolder::open("spr_GameYXUi");
    plat::Engine& e = plat::Engine::get();
    spr->y = -e.stageHeight();
    switch (kind) {
        case DuelKind::Stage: GameYXRWUiAs::create(); break;
        case DuelKind::Accept: GameYXUiAs::create(); break;
        case DuelKind::Arena: GameYXPVPUiAs::create(); break;
    }
    e.tweens().to(spr, DropSeconds, plat::TweenProps().toY(0), plat::Easing::EaseOutBounce);
}

void closeDuel(DuelKind kind) {
    auto root = duelTree(kind);
    if (!open(root)) return;
    // Keeps the buttons from being pressed while the tree rises.
    root->touchable = false;
    plat::Engine& e = plat::Engine::get();
    e.tweens().to(root, RiseSeconds, plat::TweenProps().toY(-e.stageHeight()));
    GameUiHolder::closeAfter(root, DisposeMs);
}

}  // namespace

// ---------------------------------------------------------------- view

GameYXDuelUi::GameYXDuelUi(DuelKind k) : kind(k), tree(duelTree(k)) {
    auto text = [this](const std::string& n) { return GameUiHolder::child<plat::TextField>(tree, n); };
    for (size_t i = 1; i <= 9; ++i) {
        ad[i] = text("ad" + std::to_string(i));
        bd[i] = text("bd" + std::to_string(i));
    }
    bt1 = text("bt1");
    it = text("it");
    for (size_t i = 1; i <= 4; ++i) itn[i] = text("it" + std::to_string(i));
    an4 = GameUiHolder::child<plat::Button>(tree, "an4");
    an5 = GameUiHolder::child<plat::Button>(tree, "an5");
    an6 = GameUiHolder::child<plat::Button>(tree, "an6");
    GameYXTextList();
}

// Hides the reward lines until showRewards and the claim button until a win, then moves the log
// into a clipped box, where its position counts from the box's corner.
void GameYXDuelUi::GameYXTextList() {
    setShown(it, false);
    for (size_t i = 1; i <= 4; ++i) setShown(itn[i], false);
    setShown(an4, false);
    if (!tree) return;
    // The log scrolls by dragging inside a clipped box on top of the screen.
    auto layer = plat::Sprite::create();
    scroll = plat::Sprite::create();
    scroll->x = LogX;
    scroll->y = LogY;
    scroll->clip = true;
    scroll->clipRect = {0, 0, LogW, LogH};
    layer->addChild(scroll);
    tree->addChild(layer);
    if (bt1) {
        bt1->valign = plat::VAlign::Top;
        // The field gets the height of the whole tree; wireDrag works out from it how far the log
        // can be dragged up.
        bt1->h = tree->localBounds().h;
        bt1->x = LogInset;
        bt1->y = 0;
        bt1->w = LogW - 2 * LogInset;
        scroll->addChild(bt1);
    }
}

// ---------------------------------------------------------------- the accept-challenge opponent

int32_t acceptBand(int32_t Lv) {
    if (Lv < 0 || Lv > 55) return 60;
    // Rounds the level up to a multiple of 5 and draws from the three values ending there: level
    // 12 gives 13 to 15, level 0 gives 3 to 5.
    const int32_t hi = Lv <= 5 ? 5 : 5 + 5 * ((Lv - 1) / 5);
    return randomInt(hi - 2, hi);
}

// Rolls an opponent whose outer, inner, agility, hp / 100 and mp / 100 add up to its power. The 14
// and n taken off first come back at the end: n + 10 on outer and 1 on each of the other four.
// With b 15 and n 200, power is 1468 and 1254 points are left to spread.
DuelOpponent acceptOpponent(int32_t Lv, int32_t n) {
    DuelOpponent o;
    const int32_t f = randomInt(0, 1023);
    const int32_t g = randomInt(0, 2440);
    o.name = tableName(L::角色姓信息, f) + tableName(L::角色名信息, g);
    // A hero of level 12 meets level 11 to 14. Power does not follow this draw but the band of the
    // hero's own level.
    o.level = Lv >= 3 ? randomInt(Lv - 1, Lv + 2) : Lv;
    const int32_t b = acceptBand(Lv);
    o.power = 88 * b + 148;
    // In 64 bits: a hero's inner force may stand anywhere up to the top of the range.
    int32_t R = vantor::capInt(int64_t(o.power) - 14 - n);
    std::array<int32_t, 5> s{};
    // Each draw takes from 1 up to all that is left, so an early one may use everything and leave
    // 0 for the later ones. What remains after the fourth goes to mp.
    for (size_t i = 1; i <= 4; ++i) {
        if (R > 0) {
            s[i] = randomInt(1, R);
            R -= s[i];
        }
    }
    const int32_t s5 = R;
    o.goodEvil = randomInt(-10, 10);
    o.hp = (s[3] + 1) * 100;
    o.mp = vantor::capInt((int64_t(s5) + 1) * 100);
    o.outer = vantor::capInt(int64_t(s[1]) + n + 10);
    o.inner = s[4] + 1;
    o.agility = s[2] + 1;
    return o;
}

// ---------------------------------------------------------------- logic

GameYXRWUiAs::GameYXRWUiAs() : GameYXDuelAs(DuelKind::Stage) {}
GameYXUiAs::GameYXUiAs() : GameYXDuelAs(DuelKind::Accept) {}
GameYXPVPUiAs::GameYXPVPUiAs() : GameYXDuelAs(DuelKind::Arena) {}

// Set-up is a separate step because it calls shared_from_this, which needs a shared_ptr that
// already owns the object and so cannot work in the constructor.
std::shared_ptr<GameYXRWUiAs> GameYXRWUiAs::create() {
    std::shared_ptr<GameYXRWUiAs> self(new GameYXRWUiAs);
    self->setUp();
    return self;
}
std::shared_ptr<GameYXUiAs> GameYXUiAs::create() {
    std::shared_ptr<GameYXUiAs> self(new GameYXUiAs);
    self->setUp();
    return self;
}
std::shared_ptr<GameYXPVPUiAs> GameYXPVPUiAs::create() {
    std::shared_ptr<GameYXPVPUiAs> self(new GameYXPVPUiAs);
    // For the arena, fight does not clear the claim record, so it is cleared here, together with
    // taking the snapshot of the hero that fight compares against.
    L::获得掉落奖励记录 = 0;
    storeCheckRecord();
    self->setUp();
    return self;
}

void GameYXDuelAs::setUp() {
    // The tree's handlers keep the logic alive until the tree is disposed.
    if (tree) tree->addTouchHandler([self = shared_from_this()](plat::TouchEvent& e) { self->ButtonTouch(e); });
    wireDrag();
    // Comes first: it sets the stage or rolls the opponent that the next call reads.
    RoleNumList();
    if (kind == DuelKind::Accept) NpcRoleNumList();
    else NpcXmlList();
}

void GameYXDuelAs::wireDrag() {
    if (!scroll || !bt1) return;
    auto start = std::make_shared<std::pair<double, double>>();  // touch y, log y at the start
    // Weak, since the handler belongs to the box: a strong pointer back to it would form a cycle
    // and keep it alive.
    std::weak_ptr<plat::TextField> weakLog = bt1;
    std::weak_ptr<plat::Sprite> weakBox = scroll;
    scroll->addTouchHandler([start, weakLog, weakBox](plat::TouchEvent& e) {
        auto log = weakLog.lock();
        auto box = weakBox.lock();
        if (!log || !box) return;
        double lx, ly;
        box->globalToLocal(e.stageX, e.stageY, lx, ly);
        if (e.began()) {
            *start = {ly, log->y};
            return;
        }
        // A log 800 high moves between -590 and 0; one no higher than the 210 box stays at 0. From
        // log position -50, a drag from 100 to 60 gives -90.
        log->y = std::clamp(start->second + ly - start->first, std::min(0.0, LogH - log->h), 0.0);
    });
}

void GameYXDuelAs::RoleNumList() {
    setText(ad[1], L::姓名记录);
    setText(ad[2], std::to_string(L::等级记录));
    setText(ad[3], vantor::realText(heroCombatPower()));
    const int32_t hero[] = {L::气血记录, L::真气记录, L::外功记录, L::内功记录, L::轻功记录, L::善恶记录};
    for (size_t i = 0; i < 6; ++i) setText(ad[4 + i], std::to_string(hero[i]));
    switch (kind) {
        case DuelKind::Stage:
            stage = L::关卡记录;
            setText(bd[1], bossField(stage, "name"));
            setText(bd[2], std::to_string(stage));
            break;
        case DuelKind::Accept: {
            // Rolled once per screen, so a repeated fight meets the same opponent, and Lo stays
            // the level that claim pays by.
            opponent = acceptOpponent(L::等级记录, L::内功记录);
            Lo = opponent.level;
            setText(bd[1], opponent.name);
            setText(bd[2], std::to_string(Lo));
            break;
        }
        case DuelKind::Arena:
            setText(bd[1], GamePMUiAs::PMid1);
            setText(bd[2], std::to_string(GamePMUiAs::PMid2));
            break;
    }
    setText(bt1, textOf(bd[1]) + "向你发起比武挑战请求，您是否愿意比武！");
}

void GameYXDuelAs::NpcXmlList() {
    if (kind == DuelKind::Stage) {
        const char* fields[] = {"zs", "hp", "mp", "wg", "ng", "qg"};
        for (size_t i = 0; i < 6; ++i) setText(bd[3 + i], bossField(stage, fields[i]));
        // Full health is kept apart from bd4, which the fight counts down; fight restores the
        // label from it.
        NpcHp = toInt(std::string_view(bossField(stage, "hp")));
    } else {
        const int32_t rec[] = {GamePMUiAs::PMid3, GamePMUiAs::PMid4, GamePMUiAs::PMid5,
                               GamePMUiAs::PMid6, GamePMUiAs::PMid7, GamePMUiAs::PMid8};
        for (size_t i = 0; i < 6; ++i) setText(bd[3 + i], std::to_string(rec[i]));
        NpcHp = GamePMUiAs::PMid4;
    }
    setText(bd[9], "--");
    // Only after bd3 to bd8 are filled, because the routine takes the rival's strength from those
    // labels.
    makeRoutine();
    // The silver promised here has to agree with what claim pays: stage 12 shows 12000 and pays
    // 12000.
    if (kind == DuelKind::Stage)
        showRewards("银币" + std::to_string(vantor::capTimes(stage, 1000)), "一件 【" + textOf(bd[1]) + "】 装备");
    else
        showRewards("替换当前大侠名次", "");
}

void GameYXDuelAs::NpcRoleNumList() {
    const DuelOpponent& o = opponent;
    const int32_t values[] = {o.power, o.hp, o.mp, o.outer, o.inner, o.agility, o.goodEvil};
    for (size_t i = 0; i < 7; ++i) setText(bd[3 + i], std::to_string(values[i]));
    NpcHp = o.hp;
    makeRoutine();
    showRewards("银币" + std::to_string(vantor::capTimes(Lo, 100)), "一件 【" + textOf(bd[1]) + "】 装备");
}

void GameYXDuelAs::showRewards(const std::string& first, const std::string& second) {
    setText(itn[1], first);
    setText(itn[2], second);
    setText(itn[3], "");
    setText(itn[4], "");
    setShown(it, true);
    for (size_t i = 1; i <= 4; ++i) setShown(itn[i], true);
}

void GameYXDuelAs::ButtonTouch(plat::TouchEvent& e) {
    if (!e.began()) return;
    if (e.beganOn(an6)) fight();
    else if (e.beganOn(an5)) GameUiList(screenName(), false);
    else if (e.beganOn(an4)) claim();
}

const char* GameYXDuelAs::screenName() const {
    return kind == DuelKind::Stage ? "GameYXRWUi" : kind == DuelKind::Accept ? "GameYXUi" : "GameYXPVPUi";
}

void GameYXDuelAs::fight() {
    if (kind == DuelKind::Arena) {
        // If the hero's checked figures have changed since the screen was created, the screen
        // closes without a fight.
        if (!GameYXPVPUiAs::checkRecord()) {
            GameUiList(screenName(), false);
            return;
        }
    } else {
        L::获得掉落奖励记录 = 0;
    }
    // Both labels go back to full health, as they still hold the losses of the last fight and a
    // lost duel can be tried again.
    setText(ad[4], std::to_string(L::气血记录));
    setText(bd[4], std::to_string(NpcHp));
    setShown(an5, false);
    setShown(an6, false);
    if (routine) routine->start();
}

void GameYXDuelAs::NpcBattle(int32_t BattleNum) {
    if (routine) routine->NpcBattle(BattleNum);
}

void GameYXDuelAs::makeRoutine() {
    const DuelRules& rules = duelRules(kind);
    const BattleSide hero{heroFightPower(), L::外功记录, L::内功记录, L::轻功记录};
    const BattleSide rival{numberIn(bd[3]), numberIn(bd[6]), numberIn(bd[7]), numberIn(bd[8])};
    BattleSetup s;
    // The leading :: is needed, since the member function of the same name hides the free one.
    // Both sides are read before the labels below gain their hit suffixes.
    s.numbers = ::NpcXmlList(hero, rival, rules.hitBase, rules.damageFactor);
    setText(ad[8], hitSuffixText(hero.agility, s.numbers.MeSDNum));
    setText(bd[8], hitSuffixText(rival.agility, s.numbers.YouSDNum));
    s.intro = {2000, 3000, 2000};

    // The routine lives as long as this logic and must not keep it alive.
    std::weak_ptr<GameYXDuelAs> w = weak_from_this();
    s.log = [w](const std::string& line) {
        if (auto self = w.lock()) self->log(line);
    };
    s.opponentName = [w] {
        auto self = w.lock();
        return self ? textOf(self->bd[1]) : std::string();
    };
    s.heroHp = [w] {
        auto self = w.lock();
        return self ? numberIn(self->ad[4]) : 0;
    };
    // Writes the label and not the hero's record, so damage taken in a duel lasts only until the
    // label is filled again.
    s.setHeroHp = [w](int32_t v) {
        if (auto self = w.lock()) setText(self->ad[4], std::to_string(v));
    };
    s.opponentHp = [w] {
        auto self = w.lock();
        return self ? numberIn(self->bd[4]) : 0;
    };
    s.setOpponentHp = [w](int32_t v) {
        auto self = w.lock();
        if (!self) return;
        setText(self->bd[4], std::to_string(v));
        // The arena's claim shows with the final-blow line.
        if (self->kind == DuelKind::Arena && self->routine && self->routine->buzhou == 4) setShown(self->an4, true);
    };
    // Turns false once the logic is gone or its tree is disposed, so the routine can tell that its
    // screen has closed.
    s.live = [w] {
        auto self = w.lock();
        return self && open(self->tree);
    };
    s.won = [w] {
        if (auto self = w.lock()) self->won();
    };
    s.lostFirst = [w] {
        if (auto self = w.lock()) {
            setShown(self->an5, true);
            setShown(self->an6, true);
        }
    };
    s.lostSecond = [w] {
        auto self = w.lock();
        if (self && duelRules(self->kind).advice) setText(self->bt1, defeatAdvice(textOf(self->bd[1])));
    };
    routine = BattleRoutine::create(std::move(s));
}

void GameYXDuelAs::won() {
    // The arena gives no experience here, and its claim button is shown by setOpponentHp instead.
    if (kind == DuelKind::Arena) return;
    // A win on stage 3 is worth 150000, one over an accepted opponent of level 17 is worth 17000.
    const int32_t n = kind == DuelKind::Stage ? vantor::capTimes(L::关卡记录, 50000) : vantor::capTimes(numberIn(bd[2]), 1000);
    std::weak_ptr<GameYXDuelAs> w = weak_from_this();
    battleWinExp(
        [w](const std::string& line) {
            if (auto self = w.lock()) self->log(line);
        },
        n);
    setShown(an4, true);
}

void GameYXDuelAs::claim() {
    if (L::获得掉落奖励记录 != 0) return;
    // Set before anything is paid, so that a second press on the claim button stops at the test
    // above.
    L::获得掉落奖励记录 = 1;
    if (kind == DuelKind::Arena) {
        GameYXPVPUiAs::get_namePVP(GamePMUiAs::PMidOn);
        return;
    }
    Add_RoleNum::getRoleNum->add_Equipment_Boss(textOf(bd[1]));
    GameUiList(screenName(), false);
    int32_t silver;
    if (kind == DuelKind::Stage) {
        // Copied before the record moves on, so that a win on stage 7 pays 7000 and stores 8.
        const int32_t fought = L::关卡记录;
        StoredKeys::关卡记录.write(vantor::capInt(int64_t(fought) + 1));
        silver = vantor::capTimes(fought, 1000);
    } else {
        StoredKeys::每日活动应战.write(false);
        id5_yingzhan();
        silver = vantor::capTimes(Lo, 100);
    }
    // Captures the amount alone and nothing of the logic, so the silver still arrives when the
    // screen is already closing.
    plat::setTimeout(SilverMs, [silver] {
        Add_RoleNum::getRoleNum->add_ingot(silver);
        Pelmor_GameTips(30, "+" + std::to_string(silver) + "银币", {99});
    });
}

void GameYXDuelAs::log(const std::string& line) { plat::prependText(bt1, line); }

// ---------------------------------------------------------------- arena

void GameYXPVPUiAs::get_namePVP(int32_t PMidOn) { GamePMUiAs::get_namePVP(PMidOn, &GameYXPVPUiAs::checkRecord); }

namespace {
// The snapshot is saved and compared as a whole array, so both uses must share this one order of
// fields. The hero's level is not in it, and a change of level alone does not make the check fail.
nlohmann::json heroCheck() {
    return nlohmann::json::array({L::姓名记录, L::气血记录, L::真气记录, L::外功记录, L::内功记录, L::轻功记录});
}
}  // namespace

void GameYXPVPUiAs::storeCheckRecord() { StoredKeys::PVP校验记录.write(heroCheck()); }

bool GameYXPVPUiAs::checkRecord() { return StoredKeys::PVP校验记录.value() == heroCheck(); }
