/*
 * Runs the exploration map: the hero walks or scouts, a bar fills, and then a random event
 * follows. A move changes the stored progress, hides the buttons and sets xSpeedList; the frame
 * handler then counts to 100 and calls RandomEvent. Progress and health live in the store and are
 * read back each frame, so changes go through setProgress and storeHealth. The same frame heals
 * the hero from the pending revival dew and the dew pool, while pauseHeal and pauseHealed compute
 * that healing in one go for a strike pause.
 */
#include "adventure/GameTXUi.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "hero/Add_RoleNum.h"
#include "hero/GameGGUi.h"
#include "platform/time/Engine.h"
#include "platform/tween/Tween.h"
#include "shell/Convert.h"
#include "shell/GameUiList.h"
#include "shell/ListConstant.h"
#include "shell/Pelmor_GameTips.h"
#include "shell/Pelmor_SaveALoad.h"
#include "shell/Random.h"
#include "shell/StoredKeys.h"

using L = ListConstant;
using K = StoredKeys;
using plat::setColour;
using plat::setShown;
using plat::setText;
using vantor::numText;
using vantor::toInt;

namespace {

// The map's length in progress units; 100 units make one percent, so 2550 is shown as 25.5%.
constexpr int32_t AreaLength = 10000;
// DisposeMs has to match SlideOutS, 0.3 s being 300 ms, or the tree would go before its slide ends
// or linger after it.
constexpr double SlideInS = 0.5, SlideOutS = 0.3, DisposeMs = 300;

Add_RoleNum& ledger() { return *Add_RoleNum::getRoleNum; }

int32_t at(const nlohmann::json& a, size_t i) { return a.is_array() && i < a.size() ? toInt(a[i]) : 0; }

template <class T = plat::TextField>
std::shared_ptr<T> childNamed(const std::string& path) {
    return GameUiHolder::child<T>(GameTXUi_Spr::spr_GameTXUi, path);
}

std::string percentText(double progress) { return vantor::realText(progress / 100) + "%"; }

// The dialog's fields are filled before it is opened. The mark tells the requests apart: 6 for
// buying dew, 7 for returning to town.
void openDialog(const std::string& title, const std::string& content, int32_t mark) {
    L::公告标题 = title;
    L::公告内容 = content;
    L::公告标记 = mark;
    L::公告模式 = 1;
    GameUiList("GameGGUi");
}

// The index is that of the material in 游戏材料记录; entry 0 is a filler so that both count from 1.
const char* const materialNames[9] = {"", "野草 x ", "山草 x ", "水草 x ", "仙草 x ", "矿石 x ", "材料 x ", "麻 x ", "首领卷 x "};

}  // namespace

int32_t tx::numberOf(const std::shared_ptr<plat::TextField>& t) { return t ? toInt(std::string_view(t->text())) : 0; }
// Halves go up, also below zero: 2.5 becomes 3 and -2.5 becomes -2.
int32_t tx::rounded(double v) { return toInt(std::floor(v + 0.5)); }
// For an agility of 130, n = 20 gives 6.5, rounded to 7, and n = 10 gives 13.
int32_t tx::agilityBonus(int n) { return rounded(double(L::轻功记录) / n); }
void tx::tip(double height, const std::string& text, int colour) { Pelmor_GameTips(height, text, {.YanSe = colour}); }

// ---------------------------------------------------------------- holder

GameTXUi_Spr::GameTXUi_Spr(bool Off_On) {
    if (Off_On) GameTXUi_On();
    else GameTXUi_Off();
}

void GameTXUi_Spr::GameTXUi_On() {
    PKOn = true;
    spr_GameTXUi = GameUiHolder::open("spr_GameTXUi");
    // The two sprites are bound before GameTXUiAs::create(), because the view's constructor copies
    // them from the holder.
    me = childNamed<plat::Sprite>("me");
    npc = childNamed<plat::Sprite>("npc");
    plat::Engine& e = plat::Engine::get();
    spr_GameTXUi->x = -e.stageWidth();
    GameTXUiAs::create();
    e.tweens().to(spr_GameTXUi, SlideInS, plat::TweenProps().toX(0), plat::Easing::EaseInOut);
}

void GameTXUi_Spr::GameTXUi_Off() {
    auto root = spr_GameTXUi;
    // A second close during the slide ends here. Clearing PKOn makes live() false at once, so the
    // tick stops while the tree is still moving out, and the local pointer is what the tween and
    // the delayed close work on.
    if (!PKOn || !root) return;
    PKOn = false;
    root->touchable = false;
    plat::Engine& e = plat::Engine::get();
    e.tweens().to(root, SlideOutS, plat::TweenProps().toX(-e.stageWidth()));
    GameUiHolder::closeAfter(root, DisposeMs);
}

// ---------------------------------------------------------------- view

GameTXUi::GameTXUi() {
    root = GameTXUi_Spr::spr_GameTXUi;
    me = GameTXUi_Spr::me;
    npc = GameTXUi_Spr::npc;
    an1 = childNamed<plat::Button>("an1");
    an2 = childNamed<plat::Button>("an2");
    an3 = childNamed<plat::Button>("an3");
    an4 = childNamed<plat::Button>("an4");
    an = childNamed<plat::Button>("an");
    hc = childNamed("hc");
    jlhc = childNamed("jlhc");
    // The root's own pool and dew labels, not the panels' slots of the same name.
    if (root) {
        it1 = plat::as<plat::TextField>(root->childByName("it1"));
        it2 = plat::as<plat::TextField>(root->childByName("it2"));
    }
    itn1 = childNamed("itn1");
    itn2 = childNamed("itn2");
    djwz = childNamed("djwz");
    bt1 = childNamed("bt1");
    dt = childNamed<plat::Image>("dt");
    dtn = childNamed("dtn");
    xdt = childNamed<plat::Image>("xdt");
    xdk = childNamed<plat::Image>("xdk");
    xdtn = childNamed("xdtn");
    for (size_t i = 1; i < ad.size(); ++i) ad[i] = childNamed("ad" + std::to_string(i));
    for (size_t i = 1; i < bd.size(); ++i) bd[i] = childNamed("bd" + std::to_string(i));
    for (size_t i = 1; i < meIt.size(); ++i) meIt[i] = childNamed("me/it" + std::to_string(i));
    npcIt = childNamed("npc/it");
    npcBg = childNamed<plat::DisplayObject>("npc/npcbg");
    for (size_t i = 1; i < npcSlot.size(); ++i) npcSlot[i] = childNamed("npc/it" + std::to_string(i));

    for (auto* o : {&xdt, &xdk}) setShown(*o, false);
    setShown(xdtn, false);
    setShown(an, false);
    setShown(npcIt, false);
    setShown(npcBg, false);
    for (size_t i = 1; i < npcSlot.size(); ++i) setShown(npcSlot[i], false);
    if (bt1) bt1->valign = plat::VAlign::Top;
    // Parks the materials panel just past the left edge; showMaterials brings it in and puts it
    // back.
    if (me) me->x = -me->width();
}

// ---------------------------------------------------------------- logic

std::shared_ptr<GameTXUiAs> GameTXUiAs::create() {
    std::shared_ptr<GameTXUiAs> self(new GameTXUiAs);
    self->build();
    current = self;
    GameGGUiAs::exploreProgress = [] { return get_TaskStrip; };
    return self;
}

void GameTXUiAs::build() {
    // Stops at the 32-bit end: a wrapped release would take health away while healing.
    HPMaxNum = vantor::capReal(double(L::等级记录) * 10);
    djwzOn = false;
    buzhou = 0;
    xSpeedList = false;
    // Full widths are remembered before the bars are emptied; GameTXEvent scales them by progress.
    if (dt) ZtW = dt->w;
    if (xdt) xZtW = toInt(xdt->w);
    if (dt) dt->w = 0;
    if (xdt) xdt->w = 0;
    if (root) {
        // The tree's handlers keep the logic alive until the tree is disposed.
        auto self = shared_from_this();
        root->addEnterFrame([self] { self->GameTXEvent(); });
        root->addTouchHandler([self](plat::TouchEvent& e) { self->onTouch(e); });
    }
    // Each visit starts from the saved area progress, with the monster level at 0 and health at
    // its full value, whatever the last visit left behind.
    K::TX_进度记录.write(at(L::任务地图进度记录, 1));
    K::TX_怪物等级记录.write(0);
    proList = K::TX_进度记录.asInt();
    K::TX_血条记录.write(L::气血记录);
    setText(ad[8], numText(L::轻功记录));
}

// The comparison with the holder's current tree matters when the map is reopened during the
// slide-out: PKOn is true again, but the old tree is no longer the current one.
bool GameTXUiAs::live() const {
    return GameTXUi_Spr::PKOn && root && root == GameTXUi_Spr::spr_GameTXUi && !root->disposed();
}

// New lines go on top, so the latest message is the first one read.
void GameTXUiAs::log(const std::string& line) {
    if (!bt1) return;
    const std::string& old = bt1->text();
    bt1->setText(old.empty() ? line : line + "\n" + old);
}

void GameTXUiAs::showDropTitle(bool on) {
    setShown(npcIt, on);
    setShown(npcBg, on);
}

void GameTXUiAs::prepend(const std::string& text) { plat::prependText(bt1, text); }

// The store takes a whole number and the next frame reads it back, so any fraction in proList
// lasts only until then.
void GameTXUiAs::setProgress(double p) {
    proList = p;
    K::TX_进度记录.write(toInt(p));
}

void GameTXUiAs::storeHealth(int32_t hp) {
    HpList = hp;
    K::TX_血条记录.write(hp);
}

void GameTXUiAs::GameTXEvent() {
    // A visit that has closed only slides out: nothing of it runs on.
    if (!live()) return;
    proList = K::TX_进度记录.asReal();
    HpList = K::TX_血条记录.asInt();
    setText(dtn, percentText(proList));
    if (dt) dt->w = ZtW * proList / AreaLength;
    get_TaskStrip = toInt(proList);

    // Counts one percent per frame after a move. The event fires on the frame after 100 is
    // reached, and the frame after that puts the bar back to 0.
    if (xSpeedList) {
        if (xproList >= 100) {
            // ExpON is set only by a side scouting that gained ground, so plain walking earns no
            // experience here.
            if (ExpON) scoutExp();
            RandomEvent();
            xSpeedList = false;
        } else {
            ++xproList;
        }
    } else {
        xproList = 0;
    }
    setText(xdtn, numText(xproList) + "%");
    if (xdt) xdt->w = double(xZtW) * xproList / 100;

    const int32_t pool = at(L::游戏物品记录, 0);
    if (pool == 0) {
        setText(it1, "灵之露（购买）");
        setText(itn1, "");
    } else {
        setText(it1, "灵之露（自动）");
        setText(itn1, " " + numText(pool));
        setColour(itn1, 0xFF0000);
    }
    setText(itn2, "  x " + numText(at(L::游戏物品记录, 1)));
    for (size_t i = 1; i <= 8; ++i) setText(meIt[i], materialNames[i] + numText(at(L::游戏材料记录, i)));
    Me_TypeList();
}

void GameTXUiAs::scoutExp() {
    const int32_t F = L::经验获得公式;
    // For a formula value of 100 the roll runs from 95 to 110. The bounds are computed in 64 bits
    // so that a value near the 32-bit end does not wrap.
    const int32_t n = vantor::randomInt(vantor::capInt(int64_t(F) - 5), vantor::capInt(int64_t(F) + 10));
    ledger().add_Exp(n);
    tx::tip(70, "经验 +" + numText(n), 8);
    log("探到到新的区域获得 +" + numText(n) + "经验！");
}

void GameTXUiAs::Me_TypeList() {
    // A beaten hero is not healed. Health is read again afterwards so that the labels show what
    // heal() has just stored.
    if (!beaten) heal();
    HpList = K::TX_血条记录.asInt();
    writeHeroLabels();
}

namespace {
// One frame's release of the pending revival-dew heal; true when something was pending.
bool releasePendingHeal(int32_t& hp, int32_t& pending, int32_t full, int32_t step) {
    // Adds one step per frame and stops at full health, where the rest is dropped: health 80 of
    // 100 with 50 pending and a step of 30 becomes 100 with nothing pending. The sum is 64-bit so
    // that it cannot wrap before the comparison.
    const bool released = pending > 0;
    if (released) {
        const int64_t sum = int64_t(hp) + step;
        hp = sum >= full ? full : int32_t(sum);
        pending -= step;
        if (hp == full) pending = 0;
    }
    if (pending <= 0) pending = 0;
    return released;
}

// What one frame takes from the 灵芝露 pool for the deficit below `full`.
struct PoolDraw {
    int32_t taken;  // through the ledger, or all of the pool when emptied
    int32_t hp;     // the health after it
    bool emptied;   // the pool is written as 0 directly (all of it used, or below 0)
};
// With 60 of 100 health, a pool of 500 gives 40 and stays open, while a pool of 25 gives all 25,
// leaves health at 85 and is emptied. A pool of exactly 40 also counts as emptied, because the
// comparison is strict. Health above full makes the deficit negative and is brought down to full
// without using the pool, unless the pool is below 0.
PoolDraw drawPool(int32_t pool, int32_t hp, int32_t full) {
    const int64_t D = int64_t(full) - hp;
    if (pool < 0) return {0, hp, true};
    if (pool > D) return {D > 0 ? int32_t(D) : 0, D != 0 ? full : hp, false};
    if (pool > 0) return {pool, toInt(double(hp) + pool), true};
    return {0, hp, false};
}
}  // namespace

void GameTXUiAs::heal() {
    const int32_t full = L::气血记录;
    int32_t hp = HpList;
    if (releasePendingHeal(hp, HpMax, full, HPMaxNum)) storeHealth(hp);

    // The revival dew has been applied by now, and storeHealth has updated HpList, so the pool
    // pays only for what is still missing.
    const PoolDraw p = drawPool(at(L::游戏物品记录, 0), HpList, full);
    if (p.emptied) {
        emptyPool();
    } else if (p.taken > 0) {
        ledger().add_BB_item(0, p.taken, false);
    }
    if (p.hp != HpList) storeHealth(p.hp);
    if (p.taken > 0) log("使用灵之露+" + numText(p.taken) + "点气血");
}

// Copies the whole list and changes only the pool, leaving the other items alone. Callers come
// here only after a non-zero pool was read, so element 0 exists.
void GameTXUiAs::emptyPool() {
    nlohmann::json items = L::游戏物品记录;
    items[0] = 0;
    K::游戏物品记录.write(items);
}

int32_t GameTXUiAs::pauseHeal(int32_t hp) {
    // The first call of a stretch takes a snapshot of pending heal and pool; later calls continue
    // from it. Nothing is stored until pauseHealed, so the caller must keep the returned health
    // and call that at the end.
    if (!pauseHealing_) pauseHealing_ = PauseHealing{HpMax, at(L::游戏物品记录, 0)};
    PauseHealing& h = *pauseHealing_;
    const int32_t full = L::气血记录;
    // The frames of one strike pause, as they heal on screen; a frame that changes
    // nothing leaves the rest of the pause alike.
    const int frames = int(std::ceil(BattleSD / plat::Engine::get().frameMs() - 1e-9));
    // The tiny subtraction in the frame count keeps an exact quotient from being rounded up: a 500
    // ms pause at 25 ms per frame is 20 frames, not 21.
    for (int f = 0; f < frames; ++f) {
        const int32_t before = hp;
        const bool released = releasePendingHeal(hp, h.pending, full, HPMaxNum);
        const PoolDraw p = drawPool(h.pool, hp, full);
        h.pool = p.emptied ? 0 : h.pool - p.taken;
        h.emptied = h.emptied || p.emptied;
        h.used += p.taken;
        hp = p.hp;
        if (!released && !p.emptied && hp == before) break;
    }
    return hp;
}

// Settles what pauseHeal has gathered, and does nothing if there was none. The snapshot is copied
// before the reset, which would destroy it. Health is not written here.
void GameTXUiAs::pauseHealed() {
    if (!pauseHealing_) return;
    const PauseHealing h = *pauseHealing_;
    pauseHealing_.reset();
    HpMax = h.pending;
    // One ledger change and one line for the whole stretch; a pool taken to 0 is
    // written like a frame's.
    if (h.emptied) emptyPool();
    else if (h.used > 0) ledger().add_BB_item(0, vantor::capInt(h.used), false);
    if (h.used > 0) log("使用灵之露+" + std::to_string(h.used) + "点气血");
}

void GameTXUiAs::writeHeroLabels() {
    setText(ad[1], L::姓名记录);
    setText(ad[2], numText(L::等级记录));
    // The same sum as GamePMUiAs::heroPower. The agility label ad[8] is not refreshed here;
    // build() writes it once per visit.
    const double power =
        L::气血记录 / 100.0 + L::真气记录 / 100.0 + L::外功记录 + double(L::内功记录) + double(L::轻功记录);
    setText(ad[3], vantor::realText(power));
    setText(ad[4], numText(HpList) + "/" + numText(L::气血记录));
    setText(ad[5], numText(L::真气记录));
    setText(ad[6], numText(L::外功记录));
    setText(ad[7], numText(L::内功记录));
    setText(ad[9], numText(L::善恶记录));
}

void GameTXUiAs::showMoves(bool on) {
    for (auto* b : {&an1, &an2, &an3, &an4}) setShown(*b, on);
}

// With the buttons hidden, no second move can be started while the scouting bar is filling.
void GameTXUiAs::GameANOff() {
    showMoves(false);
    setShown(an, false);
    setShown(xdk, true);
    setShown(xdt, true);
    setShown(xdtn, true);
}

void GameTXUiAs::onTouch(plat::TouchEvent& e) {
    if (!e.began()) return;
    if (e.beganOn(an1)) move(1);
    else if (e.beganOn(an2)) move(2);
    else if (e.beganOn(an3)) move(3);
    else if (e.beganOn(an4)) move(4);
    else if (e.beganOn(an)) {
        setShown(an, false);
        // The one button serves two kinds of event; MonsterPKOn selects which handler runs.
        if (MonsterPKOn) an_get_Event();
        else an_get_OnEvent();
    } else if (e.beganOn(hc)) {
        ledger().add_TaskStrip_Del();
        GameUiList("GameTXUi", false);
        if (npc) npc->x = 158;
    } else if (e.beganOn(jlhc)) {
        OffTX();
    } else if (e.beganOn(it1) || e.beganOn(itn1)) {
        if (HpList > 100) buyDewPool();
    } else if (e.beganOn(it2) || e.beganOn(itn2)) {
        if (HpList > 100 && !beaten) useRevivalDew();
    } else if (e.beganOn(djwz)) {
        toggleMaterials();
    }
}

// Buttons 1 and 2 walk forward and back, 3 and 4 scout with a result that may be negative.
// Progress is held between 0 and AreaLength. Walking back from exactly 0, or scouting to below 0,
// leaves the map instead of changing the progress.
void GameTXUiAs::move(int button) {
    const double p = proList;
    bool leaves = false;
    if (button <= 2) {
        const int32_t b20 = tx::agilityBonus(20);
        // An agility of 130 adds 7, so the distance is 1 to 17.
        const int32_t d = vantor::randomInt(1, toInt(10.0 + b20));
        const std::string tail = "米。轻功加成" + numText(b20);
        if (button == 1) {
            log("往前走了" + numText(d) + tail);
            setProgress(std::min<double>(p + d, AreaLength));
        } else if (p != 0) {
            log("往回走了" + numText(d) + tail);
            setProgress(std::max<double>(p - d, 0));
        } else {
            leaves = true;
        }
        ExpON = false;
    } else {
        const int32_t b10 = tx::agilityBonus(10);
        const int32_t reach = button == 3 ? 100 : 50;
        // With the same agility the bonus is 13: button 3 draws from -100 to 113 and button 4 from
        // -50 to 63. Agility widens only the upper end.
        const int32_t d = vantor::randomInt(-reach, toInt(double(reach) + b10));
        if (d <= 0) log("往左边探路,遇到阻挡返回" + numText(-d) + "米。");
        else log("往左边探路,展示高级轻功前进" + numText(d) + "米。轻功加成" + numText(b10));
        if (p + d >= 0) setProgress(std::min<double>(p + d, AreaLength));
        else leaves = true;
        ExpON = d > 0;
    }
    xSpeedList = true;
    GameANOff();
    if (leaves) leaveMap();
}

void GameTXUiAs::leaveMap() {
    GameUiList("GameTXUi", false);
    tx::tip(70, "您离开了探险地图！", 1);
}

// Only asks; no gold is spent here. The remainder is computed in 64 bits and may be shown below
// zero: 7 gold reads as -3.
void GameTXUiAs::buyDewPool() {
    const int32_t B = L::元宝记录;
    openDialog("灵之露（购买）",
               "    支付10元宝，购买1个自动恢复为5w血的灵芝露\n    请确认是否要购买!\n\n当前元宝： " + numText(B) +
                   "\n使用剩余： " + std::to_string(int64_t(B) - 10) + "\n当前灵之露： " +
                   numText(at(L::游戏物品记录, 0)),
               6);
}

void GameTXUiAs::useRevivalDew() {
    if (at(L::游戏物品记录, 1) <= 0) {
        log("您当前没有续命露，可以通过“打造”获得。");
        return;
    }
    ledger().add_BB_item(1, 1, false);
    // The heal is only queued here and released by later frames. Dews used in quick succession add
    // up, with the total kept within 32 bits.
    HpMax = vantor::capReal(double(HpMax) + L::续命露);
    log("使用了一个续命露，可增加当前" + numText(L::续命露) + "点气血。");
}

void GameTXUiAs::showMaterials(bool on) {
    djwzOn = on;
    if (me) me->x = on ? 2 : -me->width();
}

void GameTXUiAs::toggleMaterials() { showMaterials(!djwzOn); }

// Asks for confirmation only; neither the gold nor the saved progress changes here.
void GameTXUiAs::OffTX() {
    const int32_t B = L::元宝记录;
    openDialog("回城",
               "    选择确认支付10元宝，可以记录当前探险进度然后回城，如果取消将返回城市不记录\n    "
               "请确认是否要记录后回城？\n\n当前元宝： " +
                   numText(B) + "\n使用剩余： " + std::to_string(int64_t(B) - 10) + "\n当前进度： " +
                   percentText(proList),
               7);
}
