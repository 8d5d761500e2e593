/*
 * Runs the main screen: binds the layout's named children, then uses the display's frame event to
 * drive the idle cycle. GameZYUi_Spr opens the tree before create(), because the view's
 * constructor looks its children up there and build() hangs the frame and touch handlers on it.
 * GameZYEvent refreshes the L:: mirrors, writes the texts, advances the bar and, when it is full,
 * pays out the fight and runs the event in Checkpoint. Touches pass through the table in onTouch.
 * Much of the state is static and shared with GameType and other screens, so the order of steps
 * within a frame matters.
 */
#include "hero/GameZYUi.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "hero/Add_RoleNum.h"
#include "hero/Bd_SKill.h"
#include "hero/GameType.h"
#include "shell/Convert.h"
#include "shell/GameUiList.h"
#include "shell/ListConstant.h"
#include "shell/Pelmor_GameTips.h"
#include "shell/Random.h"
#include "shell/ScreenHolds.h"
#include "shell/StoredKeys.h"
#include "shell/tefaUi.h"
#include "platform/time/Engine.h"

using nlohmann::json;
using vantor::numText;
using vantor::toInt;
using L = ListConstant;

// ---------------------------------------------------------------- holder

GameZYUi_Spr::GameZYUi_Spr(bool Off_On) {
    if (Off_On) {
        // spr_GameZYUi is a reference to ScreenHolds::mainScreen, so this assignment also gives
        // the shell the tree. childNamed reads it during create().
        spr_GameZYUi = GameUiHolder::open("spr_GameZYUi");
        GameZYUiAs::create();
    } else {
        GameUiHolder::close(spr_GameZYUi);
    }
}

// ---------------------------------------------------------------- view

namespace {
template <class T = plat::TextField>
std::shared_ptr<T> childNamed(const std::string& name) {
    return GameUiHolder::child<T>(GameZYUi_Spr::spr_GameZYUi, name);
}
// N is one more than the highest number, because element 0 stays empty: an array of 7 binds
// prefix1 to prefix6.
template <class T, size_t N>
void bindNumbered(std::array<std::shared_ptr<T>, N>& a, const std::string& prefix, size_t from = 1) {
    for (size_t i = from; i < N; ++i) a[i] = childNamed<T>(prefix + std::to_string(i));
}
}  // namespace

// Runs as the base part of GameZYUiAs, before build(). The lookups happen once here; later code
// uses the kept pointers, so a child added to the tree afterwards is not picked up.
GameZYUi::GameZYUi() {
    // Only the first entry spells out std::pair: the element type is deduced from it, and the
    // other braces convert to that type.
    for (auto [field, childName] : {std::pair{&vip, "vip"}, {&gold, "gold"}, {&ingot, "ingot"}, {&id2, "id2"},
                                    {&sj1, "sj1"}, {&sj2, "sj2"}, {&maxjdb, "maxjdb"}, {&exp, "exp"},
                                    {&item, "item"}, {&zb, "zb"}, {&zbw, "zbw"}, {&dzzb, "dzzb"},
                                    {&dzzbw, "dzzbw"}, {&dzdz, "dzdz"}, {&xx, "xx"}})
        *field = childNamed(childName);
    maxjdt = childNamed<plat::Image>("maxjdt");
    expt = childNamed<plat::Image>("expt");
    itemt = childNamed<plat::Image>("itemt");
    bindNumbered(name, "name");
    bindNumbered(num, "num");
    bindNumbered(its, "its");
    bindNumbered(itw, "itw");
    bindNumbered(dj, "dj");
    bindNumbered(djn, "djn");
    bindNumbered(buff, "buff");
    bindNumbered(bfn, "bfn");
    bindNumbered(it, "it", 2);
    bindNumbered(mcan, "mcan");
}

// ---------------------------------------------------------------- helpers

namespace {
// A broken layout may lack a child: the screen then runs without it.
using plat::setColour;
using plat::setShown;
using plat::setText;
// The share is held between 0 and 1, so an overfull value cannot push the bar past its layout
// width, and a whole of 0 gives an empty bar instead of a division by zero. Full 200, part 30,
// whole 120 gives 0.25 and a width of 50.
void barWidth(const std::shared_ptr<plat::Image>& bar, double full, double part, double whole) {
    if (!bar) return;
    const double f = whole > 0 ? std::clamp(part / whole, 0.0, 1.0) : 0.0;
    bar->setWidth(full * f);
}

// A value that is no array, or too short, reads as 0, so callers need no check of their own on
// stored lists.
int32_t at(const json& a, size_t i) { return a.is_array() && i < a.size() ? toInt(a[i]) : 0; }

void tip(double height, const std::string& text, int colour) { Pelmor_GameTips(height, text, {colour}); }
// An id without a text shows nothing.
void scriptTip(double height, int id, int colour) {
    const auto& texts = TipsScript::Tips_Script();
    const auto found = texts.find(id);
    if (found != texts.end()) tip(height, found->second, colour);
}

// Dereferenced without a test: Add_RoleNum::getRoleNum must be set before the first fight is
// settled or a shop control is touched.
Add_RoleNum& ledger() { return *Add_RoleNum::getRoleNum; }

// The bonus of passive skill k at its current level.
int64_t skillBonus(size_t k) {
    const int32_t level = at(L::被动技能记录, k);
    // The level is itself the index into SkillNum; a level outside the table counts as no bonus.
    return level >= 0 && size_t(level) < Bd_SKill::SkillNum.size() ? Bd_SKill::SkillNum[size_t(level)] : 0;
}
// The sum is made in 64 bits, so it cannot wrap before toInt narrows it.
int32_t withBonus(const StoredKeys::Int& key, int64_t bonus) {
    return toInt(double(int64_t(key.asInt()) + bonus));
}

constexpr uint32_t kGrey = 0x999999, kGreen = 0x00FF00, kRed = 0xFF0000, kWhite = 0xFFFFFF, kOrange = 0xFF9933,
                   kLightBlue = 0x00CCFF, kCyan = 0x00FFFF;
constexpr uint32_t kMonthCardColours[] = {0x00FFFF, 0x33CCFF, 0x99FF00, 0xFF6633, 0xFFFF00, 0x00FFFF, 0xFF00FF};

// Calls into the panels the main screen hosts, which live on the floor above.
void run(const std::function<void()>& call) {
    // Calling an empty std::function throws, so a hook the floor above has not filled in is
    // skipped.
    if (call) call();
}
// The quest panel builds itself on GameZYUiAs::renwu.
void questPanel() { run(GameZYUiAs::panels.quests); }
// The activities panel builds itself on GameZYUiAs::huodong.
void activitiesPanel() { run(GameZYUiAs::panels.activities); }
// The activities panel's month-card page becomes the selected page.
void monthCardPage() { run(GameZYUiAs::panels.monthCard); }
// The secret-realm entry label on the native layer, whatever the board did with it.
void secretRealmLabel(bool shown) { tefaUi::showEntry(shown); }
// Closing an arena panel that is not open does nothing.
void closeArena() { GameUiList("GamePMUi", false); }
}  // namespace

// ---------------------------------------------------------------- build

std::shared_ptr<GameZYUiAs> GameZYUiAs::create() {
    std::shared_ptr<GameZYUiAs> self(new GameZYUiAs);
    // Set before build(), so the panels started from there can already reach the logic through
    // spr.
    spr = self;
    // Kept out of the constructor because build() calls weak_from_this(), which yields nothing
    // until a shared_ptr owns the object.
    self->build();
    return self;
}

void GameZYUiAs::build() {
    // A roll of 2 gives the first name, 5 the second and 7 none. While BossName is empty,
    // EquipmenEvent cannot make a boss-grade piece.
    const int32_t r = vantor::percentRoll();
    BossName = r <= 3 ? "狂躁石墩 " : r <= 6 ? "凶悍铁牛 " : "";
    StateName = 4;

    Checkpoint3Bj = true;
    // The first travel runs here, without waiting for the bar to fill.
    GameType::GameTypeOn(1);
    // Runs at once, a new hero's too while the start-up sync still waits or retries (only
    // a returning hero's waits for it, held by the load path); a secret realm opened
    // before keeps its own hold.
    ScreenHolds::release();
    // Holds for the first frame only, as RoleSpeed sets a new pace towards the end of each frame.
    TimerNum = 0.1;

    // The layout widths must be read before the barWidth calls below: read afterwards, expt and
    // itemt would report 0 as their full width and stay empty for good.
    if (maxjdt) maxjdtW = maxjdt->width();
    if (expt) exptW = expt->width();
    if (itemt) itemtW = itemt->width();
    barWidth(expt, exptW, 0, 1);
    barWidth(itemt, itemtW, 0, 1);
    setText(id2, L::当前版本号);

    const auto& tree = GameZYUi_Spr::spr_GameZYUi;
    // The handlers hold the logic weakly, so the tree does not keep it alive, and they do nothing
    // once it is gone.
    std::weak_ptr<GameZYUiAs> weak = weak_from_this();
    if (tree) {
        tree->addEnterFrame([weak] {
            if (auto self = weak.lock()) self->GameZYEvent();
        });
        tree->addTouchHandler([weak](plat::TouchEvent& e) {
            if (auto self = weak.lock()) self->onTouch(e);
        });
    }
    // Both hosts must be bound before questPanel() and activitiesPanel() below, which build on
    // them.
    renwu = childNamed<plat::Sprite>("renwu");
    huodong = childNamed<plat::Sprite>("huodong");

    setShown(buff[5], false);
    setShown(bfn[5], false);
    setText(buff[4], "经济");

    // xxXY and it6XY must be taken before collapseShopRow() moves both labels, or the open
    // positions are lost.
    if (xx) xxXY = toInt(xx->x);
    if (it[6]) it6XY = toInt(it[6]->x);
    collapseShopRow();

    questPanel();
    cycleMonthCardColour(0);
    activitiesPanel();
}

// ---------------------------------------------------------------- the frame

void GameZYUiAs::GameZYEvent() {
    // Comes first because the texts, bars and rows below read the mirrors it refreshes.
    reloadMirrors();
    writeTexts();
    // Stops at the 32-bit end: past it a fight would be worth a negative amount.
    L::经验获得公式 = vantor::capReal((double(L::双倍经验) + L::等级记录) * (1 + boosts::exp() / 10.0));
    writeProgressText();
    // The pause stops only the bar; texts, bars and rows are still refreshed every frame.
    if (speedEvent == 0) L::进度百分比记录 += TimerNum;
    if (L::进度百分比记录 >= 100) {
        // The overshoot is dropped, not carried over: at 1.5 a frame the 67th step reaches 100.5
        // and the bar restarts from 0.
        L::进度百分比记录 = 0;
        // Settled before GameTypeOn runs the next event. An empty MonsterType means no opponent is
        // on show, as after a travel, so such a fill pays nothing.
        if (Checkpoint == 2 && !GameType::MonsterType.empty()) settleFight();
        // Checked after settleFight, so the item just won can fill the bag and send the cycle to
        // town on the same fill. Clearing Checkpoint3Bj keeps later fills from starting the trip
        // again while the bag is still full.
        if (at(L::道具记录, 0) == at(L::道具记录, 1) && Checkpoint3Bj) {
            Checkpoint = 3;
            Checkpoint3Bj = false;
        }
        GameType::GameTypeOn(Checkpoint);
    }
    drawBars();
    RoleSpeed();
    writeBagLines();
    writeEquipmentRows();
    showSidePanel();
}

void GameZYUiAs::reloadMirrors() {
    using K = StoredKeys;
    // The skill levels come first because skillBonus reads their mirror for the attribute sums
    // below.
    K::被动技能记录.reload();
    K::技能点记录.reload();
    K::银币记录.reload();
    K::元宝记录.reload();
    for (const K::Text* k : {&K::姓名记录, &K::正室记录, &K::结交记录, &K::门派记录, &K::绝学记录, &K::仇敌记录})
        k->reload();
    K::等级记录.reload();
    K::修为记录.reload();
    // The attributes shown are the stored base plus the passive-skill bonus.
    const int64_t all = skillBonus(5);
    // Each sum starts from the stored base, so the bonus does not pile up from frame to frame. 气血
    // and 真气 count a bonus point a hundredfold, the other three once: base 500 with bonuses 3 and
    // 2 gives 500 + 300 + 200 = 1000.
    L::气血记录 = withBonus(K::气血记录, 100 * skillBonus(0) + 100 * all);
    L::真气记录 = withBonus(K::真气记录, 100 * skillBonus(1) + 100 * all);
    L::外功记录 = withBonus(K::外功记录, skillBonus(2) + all);
    L::内功记录 = withBonus(K::内功记录, skillBonus(3) + all);
    L::轻功记录 = withBonus(K::轻功记录, skillBonus(4) + all);
    K::善恶记录.reload();
    K::关卡记录.reload();
    for (const K::Array* k : {&K::活动月卡, &K::任务地图进度记录, &K::装备等级记录, &K::游戏道具记录, &K::经验记录,
                              &K::道具记录, &K::未鉴定记录})
        k->reload();
    K::VIP记录.reload();
    // A dew never takes health away, however high the level.
    L::续命露 = vantor::capInt(int64_t(1000) * L::等级记录);
}

void GameZYUiAs::writeTexts() {
    // The order must match the numbers of the name children; the null entry stands for the empty
    // element 0, which the loop skips.
    const std::string* names[] = {nullptr, &L::姓名记录, &L::正室记录, &L::结交记录,
                                  &L::门派记录, &L::绝学记录, &L::仇敌记录};
    for (size_t i = 1; i < name.size(); ++i) setText(name[i], *names[i]);
    setText(vip, "VIP: " + numText(L::VIP记录));
    const int32_t nums[] = {0, L::等级记录, L::修为记录, L::气血记录, L::真气记录,
                            L::外功记录, L::内功记录, L::轻功记录, L::善恶记录};
    for (size_t i = 1; i < num.size(); ++i) setText(num[i], numText(nums[i]));

    const int32_t unidentified = at(L::未鉴定记录, 0);
    setText(zbw, "(" + numText(unidentified) + "/" + numText(at(L::未鉴定记录, 1)) + ") ");
    setColour(zb, unidentified <= 0 ? kGrey : kGreen);
    setColour(zbw, unidentified <= 0 ? kGrey : kGreen);
    // The field gold shows 元宝 and ingot shows 银币, so go by the mirror and not by the field name.
    setText(gold, numText(L::元宝记录));
    setText(ingot, vantor::realText(L::银币记录));
    setText(sj1, plotTitle);
    setText(sj2, plot);

    const double levels[] = {0, boosts::speed(), double(boosts::drop()), double(boosts::exp()),
                             double(boosts::economy()), double(boosts::shopping())};
    // Level 1 shows as 100%, level 6 as 150%.
    for (size_t i = 1; i < bfn.size(); ++i) setText(bfn[i], vantor::realText(boosts::percent(levels[i])) + "%");
    setText(dzzbw, numText(at(L::游戏道具记录, 0)));

    const int32_t e = at(L::经验记录, 0), cap = at(L::经验记录, 1);
    // Widened to 64 bits so the difference cannot overflow; 120 of 500 shows 380.
    setText(exp, "剩余经验: " + std::to_string(int64_t(cap) - e));
    setColour(exp, kCyan);
    setText(item, numText(at(L::道具记录, 0)) + "/" + numText(at(L::道具记录, 1)));
}

void GameZYUiAs::writeProgressText() { setText(maxjdb, numText(toInt(L::进度百分比记录)) + "%"); }

// The item is added for every settled fight; of the three extras at most one is paid, tested in
// the order piece, 元宝, stone. With D at 1, a first roll of 8 drops a piece even if the second is
// 1; with D at 6 the first limit rises from 10 to 60 of 300.
void GameZYUiAs::settleFight() {
    ledger().add_item(1);
    const int32_t e = vantor::randomInt(1, 300), g = vantor::randomInt(1, 1000), s = vantor::randomInt(1, 1000);
    const int32_t D = boosts::drop();
    if (e <= 10 * D) {
        EquipmenEvent(false);
        ledger().add_Equipment_itemWP(1, 1);
        plat::setTimeout(300, [] { tip(80, "获得一颗草", 2); });
    } else if (g <= D) {
        ledger().add_gold(1);
        tip(80, "您从尸体中发现了1元宝", 7);
    } else if (s <= 10 * D) {
        ledger().add_stoneEquipmen(1, 0);
        tip(80, "您从破烂的装备中发现了1颗升级石", 5);
    }
}

void GameZYUiAs::drawBars() {
    barWidth(maxjdt, maxjdtW, L::进度百分比记录, 100);
    barWidth(expt, exptW, at(L::经验记录, 0), at(L::经验记录, 1));
    barWidth(itemt, itemtW, at(L::道具记录, 0), at(L::道具记录, 1));
}

void GameZYUiAs::RoleSpeed() {
    // With no boosts the bar gains 1 percent a frame; a sum of 10 doubles that, so a fill takes 50
    // frames instead of 100.
    TimerNum = 1 * (1 + (L::道具速度加速 + L::附加值速度加速 + L::系统加速) / 10);
    const double T = L::总属性记录;
    // Colours rate an attribute against 总属性: with T at 1000, 外功 turns orange from 500, light blue
    // from 200 and is white below. 气血 and 真气 are measured against 100 times T, so orange starts at
    // 50000.
    auto colour = [](double v, double base) { return v >= base / 2 ? kOrange : v >= base / 5 ? kLightBlue : kWhite; };
    setColour(num[3], colour(L::气血记录, 100 * T));
    setColour(num[4], colour(L::真气记录, 100 * T));
    setColour(num[5], colour(L::外功记录, T));
    setColour(num[6], colour(L::内功记录, T));
    setColour(num[7], colour(L::轻功记录, T));
}

void GameZYUiAs::writeBagLines() {
    const int32_t c = at(L::道具记录, 0);
    for (int32_t i = 1; i <= 6; ++i) setShown(its[size_t(i)], i <= c);
    setShown(its[7], c >= 7);
    if (c >= 1 && c <= 6) setText(its[size_t(c)], GameZYList::item + "X" + "1");
    for (size_t i = 1; i < itw.size(); ++i) setShown(itw[i], false);
}

void GameZYUiAs::writeEquipmentRows() {
    L::附加值离线设置 = vantor::capInt(int64_t(L::附加值参数离线设置) * L::等级记录);
    for (int32_t k = 1; k <= 8; ++k) StoredKeys::slots[size_t(k)]->reload();
    for (size_t k = 1; k <= 8; ++k) {
        const json& slot = Add_RoleNum::slotMirror(int32_t(k));
        const int32_t u = at(L::装备等级记录, k), c = at(slot, 6);
        const double tenth = c / 10.0;
        // The last digit of c is the quality tier: 347 gives 34.7, then 7. lround is needed
        // because the fraction is inexact in binary and truncation could land one tier too low. A
        // digit of 0, as for an absent slot, counts as not worn.
        const long q = std::lround(10 * (tenth - std::trunc(tenth)));
        const bool worn = q >= 1 && q <= 9;
        setShown(dj[k], worn);
        setShown(djn[k], worn);
        if (!worn) continue;
        const auto& tier = Add_RoleNum::qualityTier(int32_t(q));
        const std::string slotName = slot.is_array() && !slot.empty() ? vantor::toText(slot[0]) : std::string();
        setText(dj[k], std::string(tier.name) + " " + slotName + " + " + numText(u));
        // The upgrade level u is added only for display: 347 with u at 5 shows 352, yet the tier
        // stays 7 because q comes from c alone.
        setText(djn[k], std::to_string(int64_t(c) + u));
        setColour(dj[k], tier.colour);
        setColour(djn[k], tier.colour);
    }
}

// Applies StateName each frame, so a screen switches panels by setting that value alone; values
// other than 4 and 11 leave both panels as they are.
void GameZYUiAs::showSidePanel() {
    if (StateName == 4) {
        setShown(renwu, true);
        setShown(huodong, false);
    } else if (StateName == 11) {
        setShown(renwu, false);
        setShown(huodong, true);
    }
}

// ---------------------------------------------------------------- controls

void GameZYUiAs::onTouch(plat::TouchEvent& e) {
    // Only the start of a touch counts, so holding or dragging does not repeat an action.
    if (!e.began()) return;
    // Each control with its action, in the order they are looked at; the first one
    // touched acts.
    struct Control {
        // Raw pointers suffice because the table lives only for this call, while the view's
        // members own the controls.
        const plat::DisplayObject* control;
        void (*action)(GameZYUiAs&);
    };
    const Control controls[] = {
        {it[2].get(),
         [](GameZYUiAs&) {
             if (ledger().add_itemMax(1, 10)) scriptTip(80, 10002, 1);
             else scriptTip(80, 101, 4);
         }},
        {it[3].get(),
         [](GameZYUiAs&) {
             if (ledger().add_RoleNullMaxEquipmen(1, 10)) scriptTip(80, 10003, 1);
             else scriptTip(80, 101, 4);
         }},
        {it[4].get(), [](GameZYUiAs&) { scriptTip(80, 10004, 4); }},
        {it[5].get(), [](GameZYUiAs& s) { s.reroll(80); }},
        {zb.get(), [](GameZYUiAs& s) { s.identify(); }},
        {mcan[1].get(),
         [](GameZYUiAs&) {
             secretRealmLabel(false);
             StateName = 11;
             monthCardPage();
             closeArena();
         }},
        {mcan[2].get(),
         [](GameZYUiAs&) {
             secretRealmLabel(false);
             GameUiList("GamePMUi");
         }},
        {mcan[3].get(),
         [](GameZYUiAs&) {
             secretRealmLabel(false);
             GameUiList("GameBBUi");
             closeArena();
         }},
        {mcan[4].get(),
         [](GameZYUiAs&) {
             // The one control here that shows the entry label again, together with the quest
             // panel.
             secretRealmLabel(true);
             StateName = 4;
             closeArena();
         }},
        {mcan[5].get(),
         [](GameZYUiAs& s) {
             s.reroll(20);
             closeArena();
         }},
        {mcan[6].get(),
         [](GameZYUiAs&) {
             secretRealmLabel(false);
             GameUiList("GameNGUi");
             closeArena();
         }},
        {it[6].get(),
         [](GameZYUiAs&) {
             StateName = 11;
             monthCardPage();
         }},
        {xx.get(), [](GameZYUiAs& s) { s.toggleShopRow(); }},
        {dzzb.get(), [](GameZYUiAs&) { GameUiList("GameDZUi"); }},
        {buff[1].get(), [](GameZYUiAs& s) { s.offerBoost(1); }},
        {buff[2].get(), [](GameZYUiAs& s) { s.offerBoost(2); }},
        {buff[3].get(), [](GameZYUiAs& s) { s.offerBoost(3); }},
        {buff[4].get(), [](GameZYUiAs& s) { s.offerBoost(4); }},
        {dzdz.get(), [](GameZYUiAs&) { GameUiList("GameBBUi"); }},
    };
    // A null entry is a child the layout lacks. Returning after the first hit keeps overlapping
    // controls from both acting, so table order is priority.
    for (const Control& c : controls)
        if (c.control && e.beganOn(c.control)) return c.action(*this);
}

// Shared by it[5] and mcan[5], which differ only in the tip's height.
void GameZYUiAs::reroll(double height) {
    if (ledger().add_RoleQuality(1)) scriptTip(height, 10005, 1);
    else scriptTip(height, 101, 4);
}

void GameZYUiAs::identify() {
    if (at(L::未鉴定记录, 0) <= 0) {
        tip(80, "您当前没有未鉴定装备", 4);
        return;
    }
    // One unidentified piece is used up first; whatever the rolls give, a piece is generated at
    // the end.
    ledger().add_RoleNullEquipmen(1, false);
    const int32_t a = vantor::percentRoll(), r = vantor::percentRoll(), n = vantor::randomInt(1, 3);
    // 元宝 goes before the scroll, so r at 4 and a at 90 pays only 元宝. The limit grows with the drop
    // boost, from 5 at level 1 to 30 at level 6.
    if (r <= 5 * boosts::drop()) {
        ledger().add_gold(n);
        tip(70, "在鉴定的时候，从装备中招到" + numText(n) + "元宝", 1);
    } else if (a >= 80) {
        ledger().add_Equipment_itemWP(8, 1);
        tip(70, "在鉴定的时候，获得了1张首领卷", 1);
    }
    EquipmenEvent(true);
}

// Only prepares the notice and opens it; nothing is charged and no boost is raised here.
void GameZYUiAs::offerBoost(int mark) {
    struct Offer {
        const char *title, *first, *second, *label;
    };
    static const Offer offers[] = {
        {"在线挂机加速", "支付5元宝，可以增加10%的加速效果，这个效果直到你退出游戏后取消。", "请确认是否要加速!",
         "当前加速： "},
        {"在线掉落增加", "支付5元宝，可以增加10%的掉落效果，这个效果直到你退出游戏后取消。", "请确认是否要加速!",
         "当前掉落： "},
        {"在线经验增加", "支付5元宝，可以增加10%的经验加成，这个效果直到你退出游戏后取消。", "请确认是否要增加效果!",
         "当前经验： "},
        {"在线经济增加", "支付5元宝，可以增加10%的银币和购买未鉴定的装备数量，这个效果直到你退出游戏后取消。",
         "请确认是否要增加效果!", "当前掉落： "},
    };
    // Guards the index mark - 1 into the four offers.
    if (mark < 1 || mark > 4) return;
    const Offer& o = offers[mark - 1];
    const double level = mark == 1 ? boosts::speed()
                         : mark == 2 ? boosts::drop()
                         : mark == 3 ? boosts::exp()
                                     : boosts::economy();
    // The notice fields are filled before GameGGUi opens, so they are in place while it builds;
    // the mark records which boost is on offer.
    L::公告标题 = o.title;
    L::公告标记 = mark;
    L::公告模式 = 1;
    L::公告内容 = std::string("    ") + o.first + "\n    " + o.second + "\n\n当前元宝： " + numText(L::元宝记录) +
                  "\n使用剩余： " + std::to_string(int64_t(L::元宝记录) - 5) + "\n" + o.label +
                  vantor::realText(boosts::percent(level)) + "%";
    GameUiList("GameGGUi");
}

void GameZYUiAs::collapseShopRow() {
    for (size_t i = 2; i <= 5; ++i) setShown(it[i], false);
    // it[6] moves first, because xx is placed relative to its new position: with it[2] at 200,
    // it[6] goes to 175 and xx to 145.
    if (it[6] && it[2]) it[6]->x = it[2]->x - 25;
    if (xx && it[6]) xx->x = it[6]->x - 30;
    setText(xx, "开启");
    setColour(xx, kGreen);
}

void GameZYUiAs::toggleShopRow() {
    if (!xx) return;
    // The position of xx is the open flag. Opening puts it back at exactly xxXY, so the equality
    // test holds; code that moves xx otherwise would break the toggle.
    if (xx->x == xxXY) {
        collapseShopRow();
        tip(80, "商城关闭", 4);
        return;
    }
    for (size_t i = 2; i <= 5; ++i) setShown(it[i], true);
    setShown(xx, true);
    xx->x = xxXY;
    if (it[6]) it[6]->x = it6XY;
    setText(xx, "关闭");
    setColour(xx, kRed);
    tip(80, "商城开启", 2);
}

// Each call queues the next one 300 ms later, so it is started once, from build(); a second start
// would run two chains at the same time. The step wraps at seven colours, step 8 using index 1,
// and the chain ends when the logic is gone.
void GameZYUiAs::cycleMonthCardColour(size_t step) {
    setColour(it[6], kMonthCardColours[step % std::size(kMonthCardColours)]);
    std::weak_ptr<GameZYUiAs> weak = weak_from_this();
    plat::setTimeout(300, [weak, step] {
        if (auto self = weak.lock()) self->cycleMonthCardColour(step + 1);
    });
}
