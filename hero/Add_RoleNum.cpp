/*
 * Applies gains, payments and rewards to the player's stored amounts and worn equipment. A call
 * reads the present value from a stored key or its mirror, refuses or limits the new one, and
 * writes the whole record back. The larger rewards are built on these calls: a piece from an
 * event, boss, duel or recipe goes to add_Equipmen, which wears it only when it beats the slot.
 * Wearing one runs add_RoleQuality, which sets the attributes to a fresh base and then has
 * add_RoleEquipmen add every slot's points, so those two belong together in that order. The
 * offline reward pays part of its amounts from timers, after its call has returned.
 */
#include "hero/Add_RoleNum.h"

#include <algorithm>
#include <array>
#include <limits>

#include "hero/Bd_SKill.h"
#include "hero/GameBBUi.h"
#include "platform/display/Display.h"
#include "platform/time/Engine.h"
#include "shell/GameUiList.h"
#include "shell/Pelmor_GameTips.h"
#include "shell/Pelmor_Json.h"
#include "shell/Random.h"
#include "shell/StoredKeys.h"
#include "shell/TimeList.h"

using nlohmann::json;
using vantor::randomInt;
using vantor::toInt;
using K = StoredKeys;

const std::shared_ptr<Add_RoleNum> Add_RoleNum::getRoleNum = std::make_shared<Add_RoleNum>();

namespace {

constexpr int64_t SkillPointCap = 2000000000;
constexpr int32_t AreaLength = 10000;

// Element i of a stored array as an integer; 0 when missing.
int32_t at(const json& a, size_t i) { return a.is_array() && i < a.size() ? toInt(a[i]) : 0; }

// A fresh array of n elements copied from a (stored arrays are never changed in place).
json copyOf(const json& a, size_t n) {
    // The result has exactly n elements: [4, 7] copied with n = 4 gives [4, 7, 0, 0], longer
    // arrays lose their tail, and a value that is no array gives zeros.
    json c = json::array();
    for (size_t i = 0; i < n; ++i) c.push_back(a.is_array() && i < a.size() ? a[i] : json(0));
    return c;
}

// Sums and products of amounts stop at the ends of the 32-bit range.
int32_t cut(int64_t v) { return vantor::capInt(v); }

// An adding call never takes anything away: a negative amount changes nothing.
bool negativeGain(int32_t n, bool add = true) { return add && n < 0; }

// A balance after adding or paying n: pay mode refuses a result below 0, adding one
// above cap.
std::optional<int32_t> balance(int32_t have, int32_t n, bool add,
                               int64_t cap = std::numeric_limits<int64_t>::max()) {
    // Widened before adding, so the sum cannot overflow ahead of the test. Paying 8 from 5 gives
    // -3 and is refused, while a result equal to the cap passes. Without a cap, a sum past the
    // 32-bit range is cut, not refused.
    const int64_t r = add ? int64_t(have) + n : int64_t(have) - n;
    if (add ? r > cap : r < 0) return std::nullopt;
    return cut(r);
}

// Unlike balance() this refuses nothing: paying 5 out of 3 leaves -2, which is why the crafting
// calls compare stock and need before they pay.
int32_t plus(int32_t have, int32_t n, bool add) { return cut(int64_t(have) + (add ? n : -int64_t(n))); }

// Element i of a stored array of n elements ± amount, written as a fresh array; the
// other elements are carried over as they stand.
void adjust(const K::Array& key, size_t n, int32_t i, int32_t amount, bool add) {
    // Works on the mirror, so a caller that can't rely on it reloads the key first. The index must
    // be below n, because operator[] on a json array would otherwise grow it.
    json rec = copyOf(key.mirror(), n);
    rec[size_t(i)] = plus(at(rec, size_t(i)), amount, add);
    key.write(std::move(rec));
}

void tip(double height, const std::string& text, int colour) { Pelmor_GameTips(height, text, {.YanSe = colour}); }

// Reroll order: the five attributes as stored, 气血 and 真气 in points × 100.
const std::array<const K::Int*, 5> attrs{&K::气血记录, &K::真气记录, &K::外功记录, &K::内功记录, &K::轻功记录};

void reloadSlots() {
    for (int k = 1; k <= 8; ++k) K::slots[size_t(k)]->reload();
}
void reloadAttributesAndSlots() {
    for (const K::Int* a : attrs) a->reload();
    reloadSlots();
}

// Splits `points` over n shares: each draw takes 1 to what is left, the last share
// the remainder, so the first share can take everything.
template <size_t N>
std::array<int32_t, N> split(int32_t points) {
    // The shares sum to the points given. With 95 points, draws of 40 and 55 leave nothing, and
    // the remaining shares stay 0. Zero or negative points skip the draws and go whole to the last
    // share.
    std::array<int32_t, N> s{};
    for (size_t i = 0; i + 1 < N; ++i) {
        if (points > 0) {
            s[i] = randomInt(1, points);
            points -= s[i];
        }
    }
    s[N - 1] = points;
    return s;
}

// Null when the table is not loaded, the number is negative or the record is missing. Callers test
// this first, because recipeValue() uses the table without a check of its own.
const json* recipe(int32_t r) {
    const auto& t = ListConstant::合成公式;
    return t && r >= 0 ? t->record(size_t(r)) : nullptr;
}

// The online gift's start stamp is the number 0 until its clock starts; a server time
// text that merely does not read as a number is a started clock.
bool clockNotStarted(const json& stamp) {
    if (stamp.is_null()) return true;
    if (stamp.is_number()) return stamp.get<double>() == 0;
    if (stamp.is_string()) {
        const auto& s = stamp.get_ref<const std::string&>();
        return s.empty() || s == "0";
    }
    return false;
}

// Recipe values are texts in the table.
int64_t recipeValue(int32_t r, const char* field) {
    return toInt(std::string_view(ListConstant::合成公式->field(size_t(r), field)));
}

// A price of 0 counts as paid and writes nothing. Otherwise the result is that of add_gold in pay
// mode, where true means the gold was taken.
bool payGold(int32_t n) { return n == 0 || Add_RoleNum::getRoleNum->add_gold(n, false); }
bool paySilver(int32_t n) { return n == 0 || Add_RoleNum::getRoleNum->add_ingot(n, false); }

}  // namespace

// ---------------------------------------------------------------- currencies

bool Add_RoleNum::add_gold(Num NameNum, bool add) {
    if (negativeGain(NameNum, add)) return false;
    const auto r = balance(K::元宝记录.asInt(), NameNum, add);
    if (!r) return false;
    K::元宝记录.write(*r);
    // True means a payment went through. Adding returns false even when it worked, so its result
    // says nothing about success.
    return !add;
}

bool Add_RoleNum::add_ingot(Num NameNum, bool add) {
    if (negativeGain(NameNum, add)) return false;
    const double have = K::银币记录.asReal();
    // Reckoned as a real number so that a balance beyond 32 bits can be held. Adding 1000 to
    // 2147483000 stops at 2147483647.
    double r = have + (add ? 1.0 : -1.0) * NameNum;
    if (!add && r < 0) return false;
    // Silver is a whole 32-bit amount too; a balance already past the top is not cut down.
    if (r > INT32_MAX) r = std::max(have, double(INT32_MAX));
    K::银币记录.write(r);
    return !add;
}

// ---------------------------------------------------------------- experience

void Add_RoleNum::add_Exp(Num NameNum) {
    if (negativeGain(NameNum)) return;
    const int32_t e = at(K::经验记录.value(), 0);
    const int32_t L = ListConstant::等级记录;
    // The record is [experience, need]. At level 10 with 100 per level the need is 1000: 950 + 50
    // just fills it and the level stays, while 950 + 80 leaves [30, 1100] and level 11. One call
    // raises the level by one at most.
    const int64_t need = int64_t(L) * ListConstant::等级附加值;
    const int64_t sum = int64_t(e) + NameNum;
    if (sum <= need) {
        K::经验记录.write(json::array({cut(sum), cut(need)}));
    } else {
        K::经验记录.write(json::array({cut(sum - need), cut((int64_t(L) + 1) * ListConstant::等级附加值)}));
        K::等级记录.write(cut(int64_t(L) + 1));
    }
}

// ---------------------------------------------------------------- bag and unidentified store

bool Add_RoleNum::add_item(Num NameNum, bool add) {
    if (negativeGain(NameNum, add)) return false;
    // The capacity comes from its own key, not from element 1 of the bag record; the write below
    // refreshes that copy along with the count.
    const int32_t cap = K::道具上限记录.asInt();
    const auto r = balance(at(K::道具记录.value(), 0), NameNum, add, cap);
    if (!r) return false;
    K::道具记录.write(json::array({*r, cap}));
    return true;
}

bool Add_RoleNum::add_itemMax(Num NameNum, Num goldJ, bool add) {
    // The amount is tested before the price is paid, so a refused amount costs no gold, and a
    // payment that fails leaves the capacity as it was.
    if (negativeGain(NameNum, add) || !payGold(goldJ)) return false;
    const int32_t cap = plus(K::道具上限记录.asInt(), NameNum, add);
    K::道具上限记录.write(cap);
    K::道具记录.write(json::array({at(K::道具记录.value(), 0), cap}));
    return true;
}

bool Add_RoleNum::add_RoleNullEquipmen(Num NameNum, bool add) {
    if (negativeGain(NameNum, add)) return false;
    const auto& m = ListConstant::未鉴定记录;
    // Here the capacity is element 1 of the record itself. [19, 20] takes one more piece and [20,
    // 20] none; a missing record reads as capacity 0 and refuses every positive gain.
    const int32_t cap = at(m, 1);
    const auto r = balance(at(m, 0), NameNum, add, cap);
    if (!r) return false;
    K::未鉴定记录.write(json::array({*r, cap}));
    return true;
}

bool Add_RoleNum::add_RoleNullMaxEquipmen(Num NameNum, Num goldJ, bool add) {
    if (negativeGain(NameNum, add) || !payGold(goldJ)) return false;
    const auto& m = ListConstant::未鉴定记录;
    const int32_t cap = plus(at(m, 1), NameNum, add);
    K::未鉴定记录.write(json::array({at(m, 0), cap}));
    return true;
}

bool Add_RoleNum::add_stoneEquipmen(Num NameNum, Num ingot, bool add) {
    if (negativeGain(NameNum, add) || !paySilver(ingot)) return false;
    adjust(K::游戏道具记录, 2, 0, NameNum, add);
    return true;
}

// ---------------------------------------------------------------- materials and consumables

void Add_RoleNum::add_Equipment_itemWP(Num NumMax, Num itemNum, bool additem) {
    K::游戏材料记录.reload();
    // Materials are numbered 1 to 8, and element 0 of the nine is only carried over. The reload
    // comes before this test, so the mirror is refreshed even when the call changes nothing.
    if (NumMax < 1 || NumMax > 8 || negativeGain(itemNum, additem)) return;
    adjust(K::游戏材料记录, 9, NumMax, itemNum, additem);
}

void Add_RoleNum::add_BB_item(Num NumMax, Num item0Num, bool item0Boo) {
    K::游戏物品记录.reload();
    if (NumMax < 0 || NumMax > 8 || negativeGain(item0Num, item0Boo)) return;
    adjust(K::游戏物品记录, 9, NumMax, item0Num, item0Boo);
    // Only items 0 and 1 have a name here; for 2 to 8 the notice shows the bare amount.
    const std::string name = NumMax == 0 ? "灵芝露" : NumMax == 1 ? "续命露" : "";
    tip(70, (item0Boo ? "+" : "-") + std::to_string(item0Num.v) + name, item0Boo ? 1 : 4);
}

// ---------------------------------------------------------------- area progress

void Add_RoleNum::add_TaskStrip(Num NumMax, bool NumBoo) {
    K::任务地图进度记录.reload();
    const auto& m = ListConstant::任务地图进度记录;
    const int32_t area = at(m, 0);
    json rec;
    if (NumBoo) {
        // Moving on to the next area starts it at 0 and ignores NumMax.
        rec = json::array({cut(int64_t(area) + 1), 0});
    } else {
        if (negativeGain(NumMax)) return;
        const int64_t p = int64_t(at(m, 1)) + NumMax;
        // Progress stops at the area's length: [3, 9900] plus 250 gives [3, 10000]. A full area
        // does not advance by itself; that takes a call with NumBoo set.
        rec = json::array({area, p >= AreaLength ? AreaLength : cut(p)});
    }
    K::任务地图进度记录.write(std::move(rec));
}

void Add_RoleNum::add_TaskStrip_Del() {
    K::任务地图进度记录.reload();
    K::任务地图进度记录.write(json::array({at(ListConstant::任务地图进度记录, 0), 0}));
}

// ---------------------------------------------------------------- online gift

void Add_RoleNum::add_LB_item(Num NumMax, bool LBitemDle) {
    const auto& m = ListConstant::每日活动礼包;
    // Clearing stores [0, 0] whatever NumMax is. A new gift is stored as [0, NumMax], where the 0
    // marks a clock that has not started, so a second gift that comes before the stamp replaces
    // the first.
    if (LBitemDle) {
        K::每日活动礼包.storeOnly(json::array({0, 0}));
        ListConstant::礼包在线时间 = 0;
    } else if (clockNotStarted(m.is_array() && !m.empty() ? m[0] : json())) {
        // A found gift whose clock has not started yet is simply replaced.
        K::每日活动礼包.storeOnly(json::array({0, NumMax.v}));
        tip(80, "您获得了1个礼包", 8);
    } else {
        tip(80, "您有一个及时礼包，无法再次获得", 4);
    }
    // Also when nothing was written: the sync below sends the mirror's start stamp.
    K::每日活动礼包.reload();
    // The sync stamps a new gift with the server time and counts its minutes down.
    TimeList::set_lognEvent();
}

// ---------------------------------------------------------------- passive skills

bool Add_RoleNum::add_skills(Num KillNum, bool KillBoo) {
    K::技能点记录.reload();
    if (negativeGain(KillNum, KillBoo)) return false;
    // A gain that would pass the cap is refused whole, not topped up. Unlike the currencies, this
    // call returns true on success in both directions.
    const auto r = balance(ListConstant::技能点记录, KillNum, KillBoo, SkillPointCap);
    if (!r) return false;
    K::技能点记录.write(*r);
    return true;
}

bool Add_RoleNum::add_skills_L(Num KillNum) {
    K::被动技能记录.reload();
    if (KillNum < 1 || KillNum > 6) return false;
    const size_t i = size_t(KillNum - 1);
    const int32_t l = at(ListConstant::被动技能记录, i);
    // Keeps the price index l + 1 at MaxLevel or below.
    if (l < 0 || l >= Bd_SKill::MaxLevel) return false;
    // Raising level 3 to 4 needs at least 4 points in hand and then costs entry 4 of the price
    // list. The level is written only after that payment, so a refused one leaves it unchanged.
    if (K::技能点记录.asInt() < l + 1) return false;
    if (!add_skills(toInt(Bd_SKill::SkillArr[size_t(l) + 1]), false)) return false;
    json levels = copyOf(ListConstant::被动技能记录, 6);
    levels[i] = l + 1;
    K::被动技能记录.write(std::move(levels));
    return true;
}

// ---------------------------------------------------------------- offline reward

void Add_RoleNum::add_OffReward(Num timeNum) {
    const int32_t m = timeNum;
    // Read before add_Exp, which can raise the level. The experience and the notice's skill points
    // use this rate: 120 minutes at 50 give 6000 experience, 240 silver and 600 points in the
    // notice, while the timer below reads the rate again when it pays.
    const int32_t F = ListConstant::附加值离线设置;
    const int32_t exp = cut(int64_t(m) * F);
    const int32_t silver = cut(int64_t(m) * 2);
    add_Exp(exp);

    // The skill points use the rate current 300 ms later, after a level gained above.
    plat::setTimeout(300, [m] {
        const int32_t points = cut(int64_t(m) * ListConstant::附加值离线设置 / 10);
        getRoleNum->add_skills(points);
        tip(87, "离线获得被动技能点 " + std::to_string(points), 7);
    });
    add_ingot(silver);

    // Unidentified pieces u and upgrade stones s by the time away. Past 200 minutes the
    // pieces follow the bands below them one step further (3, 4, 6, then 8).
    int32_t u = 0, s = 0;
    // Below 5 minutes there are neither pieces nor stones. From 101 to 200 minutes one draw sets
    // both, so their numbers match; above that the stones are fixed at 10.
    if (m == 5) {
        u = 1;
    } else if (m >= 6 && m <= 10) {
        u = randomInt(1, 3);
    } else if (m >= 11 && m <= 100) {
        u = randomInt(1, 4);
    } else if (m >= 101 && m <= 200) {
        u = s = randomInt(1, 6);
    } else if (m >= 201) {
        u = randomInt(1, 8);
        s = 10;
    }
    // A piece refused at the capacity is not tried again; the notice counts the pieces granted.
    int32_t granted = 0;
    // Added one at a time so that a nearly full store takes what fits: at 18 of 20, five pieces
    // grant 2, where a single call for five would be refused whole.
    for (int32_t i = 0; i < u; ++i) granted += add_RoleNullEquipmen(1);

    // The silver is already paid and only its notice waits. The stones are credited in the inner
    // timer, 600 ms after the call. Both lambdas copy their values, since the locals are gone by
    // then.
    plat::setTimeout(300, [silver, s] {
        tip(80, "奇遇奖励：银币 +" + std::to_string(silver), 99);
        plat::setTimeout(300, [s] {
            if (s < 1) return;
            getRoleNum->add_stoneEquipmen(s, 0);
            tip(80, "奇遇奖励：升级石 +" + std::to_string(s), 5);
        });
    });

    const auto& bosses = ListConstant::Boss信息;
    const int32_t b = randomInt(1, 402);
    // The list may be shorter than the range drawn; the notice then shows an empty name instead of
    // reading past the end.
    const std::string B = b >= 0 && size_t(b) < bosses.size() ? bosses[size_t(b)] : std::string();
    const std::string expText = std::to_string(exp);
    std::string text = "    过去的这段时间里（" + std::to_string(m) +
                       "分钟），有好几位江湖人物想与你结识,因此你获得了些江湖经验" + expText + "，其中 【" + B +
                       "】 最为大方托人留了些东西给你。" + "\n\n 角色经验：" + expText +
                       "\n 被动技能：" + std::to_string(cut(int64_t(m) * F / 10)) +
                       "\n 角色银币：" + std::to_string(silver);
    if (s > 0) text += "\n 升级石：" + std::to_string(s);
    if (granted > 0) text += "\n 未鉴定装备：" + std::to_string(granted);
    ListConstant::公告标题 = "奇遇奖励发放";
    ListConstant::公告内容 = text;
    ListConstant::公告标记 = 0;
    ListConstant::公告模式 = 2;
    GameUiList("GameGGUi");
}

// ---------------------------------------------------------------- equipment

const std::string& Add_RoleNum::slotKey(int32_t slot) {
    // A returned reference needs an object that outlives the call, so slots outside 1 to 8 share
    // one static empty key; slotMirror does the same with an array.
    static const std::string none;
    return slot >= 1 && slot <= 8 ? K::slots[size_t(slot)]->key() : none;
}

ListConstant::Array& Add_RoleNum::slotMirror(int32_t slot) {
    static ListConstant::Array none;
    return slot >= 1 && slot <= 8 ? K::slots[size_t(slot)]->mirror() : none;
}

Add_RoleNum::LevelBand Add_RoleNum::levelBand(int32_t playerLevel) {
    static const std::array<LevelBand, 12> bands{{
        {1, 5, 5, 7, 8},
        {5, 10, 10, 12, 13},
        {10, 15, 15, 17, 18},
        {15, 20, 20, 22, 23},
        {20, 25, 25, 27, 28},
        {25, 30, 30, 32, 33},
        {30, 35, 35, 37, 38},
        {30, 40, 40, 42, 43},  // deliberately wider than its neighbours
        {40, 45, 45, 47, 48},
        {45, 50, 50, 52, 53},
        {50, 55, 55, 57, 58},
        {55, 0, 60, 65, 66},  // the drops reach up to the player's own level
    }};
    // Five levels to a band: 1 to 5 give 0, 6 to 10 give 1, and 56 upward give 11. The first test
    // also catches levels of 0 and below.
    const int32_t i = playerLevel <= 5 ? 0 : std::min(11, (playerLevel - 1) / 5);
    // A copy, because the top band's upper end is filled in for this player and the shared table
    // must stay as it is.
    LevelBand b = bands[size_t(i)];
    if (i == 11) b.eventHi = playerLevel;
    return b;
}

const Add_RoleNum::QualityTier& Add_RoleNum::qualityTier(int32_t quality) {
    static const QualityTier plain{"普通", 0xFFFFFF, 100}, fine{"高级", 0x00CCFF, 2}, rare{"极品", 0xFF9933, 3},
        epic{"史诗", 0xFF00FF, 5};
    // Tiers do not rise with the number: 7 is only 高级, below 5 and 6. Event pieces (3 to 6) are
    // thus 高级 or 极品, boss pieces (7 to 9) one of the three upper tiers, and unlisted values plain.
    switch (quality) {
        case 3: case 4: case 7: return fine;
        case 5: case 6: case 8: return rare;
        case 9: return epic;
        default: return plain;
    }
}

bool Add_RoleNum::equipmentNamesLoaded() {
    const auto& t = ListConstant::武器装备信息;
    return t && t->records() > 0;
}

Add_RoleNum::Equipmen Add_RoleNum::makeEquipmen(int32_t slot, int32_t nameIndex, int32_t quality, int32_t level) {
    Equipmen e;
    e.slot = slot;
    e.level = level;
    e.quality = quality;
    const auto& t = ListConstant::武器装备信息;
    const std::string base = t && nameIndex >= 0 ? t->field(size_t(nameIndex), "name") : std::string();
    e.plain = "Lv" + std::to_string(level) + " " + base;
    e.display = e.plain;
    // Level and quality are joined as digits: level 27 with quality 9 gives 279, level 28 with
    // quality 1 gives 281. As quality is one digit, a higher level wins over any quality. The same
    // number is later the count of attribute points the piece brings.
    e.code = std::to_string(level) + std::to_string(quality);
    return e;
}

bool Add_RoleNum::add_Equipmen(const Equipmen& piece, const EquipStyle& style) {
    const int32_t k = piece.slot;
    if (k < 1 || k > 8) return false;
    const K::Array& worn = *K::slots[size_t(k)];
    // Element 6 is the worn piece's code. An empty slot reads as 0 and loses to any real piece,
    // while an equal code keeps the old one.
    const bool better = at(worn.value(), 6) < toInt(std::string_view(piece.code));
    std::string text;
    int colour = 6;
    if (better) {
        // The record is the name, five attribute parts and the code. The parts are written as 0
        // because the free reroll on the next line deals them out, for this slot and the seven
        // others.
        worn.write(json::array({piece.display, 0, 0, 0, 0, 0, piece.code}));
        add_RoleQuality(0);
        text = "您获得了一件  【" + piece.display + "】  ";
        colour = qualityTier(piece.quality).toastColour;
    } else if (style.discard == Discard::Trash) {
        text = "您获得了一件  【" + piece.plain + "】 丢掉了垃圾装备";
    } else {
        text = "您获得了一件垃圾  【" + piece.plain + "】 被丢弃了。";
    }
    if (style.toastDelayMs > 0) {
        // The delayed notice copies its height and text, as both the style and the local string
        // may be gone when it runs.
        plat::setTimeout(style.toastDelayMs, [h = style.height, text, colour] { tip(h, text, colour); });
    } else {
        tip(style.height, text, colour);
    }
    return better;
}

void Add_RoleNum::add_Equipment_HD() {
    if (!equipmentNamesLoaded()) return;
    // The draws run left to right: slot, name, quality. Changing their order changes the piece a
    // given seed yields.
    const int32_t slot = randomInt(1, 8), name = randomInt(0, 55), quality = randomInt(3, 6);
    add_Equipmen(makeEquipmen(slot, name, quality, levelBand(ListConstant::等级记录).hdBoss), {40, Discard::Trash});
}

void Add_RoleNum::add_Equipment_Boss(const std::string& BossName) {
    if (!equipmentNamesLoaded()) return;
    const int32_t slot = randomInt(1, 8), name = randomInt(0, 55), quality = randomInt(7, 9);
    Equipmen e = makeEquipmen(slot, name, quality, levelBand(ListConstant::等级记录).hdBoss);
    // The prefixed name is stored and shown when the piece is worn; the notice of a discarded
    // piece uses the plain one.
    e.display = BossName + " " + e.plain;
    add_Equipmen(e, {40, Discard::Trash});
}

void Add_RoleNum::add_Equipment_pvp(const std::string& NamePvp, bool goodNum) {
    if (!equipmentNamesLoaded()) return;
    const int32_t slot = randomInt(1, 8), name = randomInt(0, 55);
    const int32_t quality = goodNum ? 9 : randomInt(1, 9);
    Equipmen e = makeEquipmen(slot, name, quality, levelBand(ListConstant::等级记录).pvp);
    e.display = NamePvp + " " + e.plain;
    add_Equipmen(e, {70, Discard::Junk, 300});
}

void Add_RoleNum::add_Equipment_BB(Num EquipmenSuiJi) {
    const int32_t r = EquipmenSuiJi;
    if (r < 1 || r > 8 || !equipmentNamesLoaded() || !recipe(r)) return;
    const int32_t L = levelBand(ListConstant::等级记录).crafting;
    // Drawn before the materials are checked, so an attempt that stops for lack of them still
    // advances the random sequence.
    const int32_t name = randomInt(0, 55), quality = randomInt(1, 9), roll = randomInt(1, 100);
    Equipmen e = makeEquipmen(r, name, quality, L);
    e.display = ListConstant::姓名记录 + " " + e.plain;

    // 矿石, 材料, 麻 and 首领卷 are materials 5 to 8.
    static const char* const fields[4] = {"item1", "item2", "item3", "item4"};
    std::array<int64_t, 4> need{};
    const json mats = K::游戏材料记录.value();
    for (size_t j = 0; j < 4; ++j) {
        // Costs grow with the piece's level: a recipe value of 3 at level 20 needs 60. All four
        // are checked before the first is paid, so a shortage takes nothing.
        need[j] = recipeValue(r, fields[j]) * L;
        if (at(mats, 5 + j) < need[j]) return;
    }
    for (size_t j = 0; j < 4; ++j) add_Equipment_itemWP(int32_t(5 + j), cut(need[j]), false);

    // The level lowers the chance: a value of 90 at level 20 succeeds on rolls of 1 to 70. The
    // materials are gone either way, and a made piece must still beat the worn one.
    if (roll <= recipeValue(r, "pro") - L) {
        if (add_Equipmen(e, {70, Discard::Junk}))
            bagLog("您获得了一件  【" + e.display + "】  装备，并且装备在身上。\n");
        else
            bagLog("您获得了一件  【" + e.display + "】 装备，属性太垃圾，丢弃了。  \n");
    } else {
        bagLog("合成失败，材料消失\n");
    }
}

bool Add_RoleNum::add_Equipment_WZ(Num EquipmenNum, bool /*demoBoo*/, Num demoNum) {
    K::游戏物品记录.reload();
    // Only recipe 9 is made here. Its costs are taken as they stand, without the level factor used
    // for equipment.
    if (EquipmenNum != 9 || !recipe(EquipmenNum)) return false;
    // 野草, 山草, 水草 and 仙草 are materials 1 to 4.
    static const char* const fields[4] = {"item1", "item2", "item3", "item4"};
    for (size_t j = 0; j < 4; ++j)
        if (at(ListConstant::游戏材料记录, 1 + j) < recipeValue(EquipmenNum, fields[j])) return false;
    for (size_t j = 0; j < 4; ++j)
        add_Equipment_itemWP(int32_t(1 + j), cut(recipeValue(EquipmenNum, fields[j])), false);

    // The name is read from the open bag screen; without one it stays empty and the goods are
    // credited all the same.
    const std::string name = openBB && openBB->it1 ? openBB->it1->text() : std::string();
    const std::string made = "成功制造 +" + std::to_string(demoNum.v) + name;
    tip(70, made, 1);
    bagLog(made + " \n");
    adjust(K::游戏物品记录, 9, 1, demoNum, true);
    return true;
}

void Add_RoleNum::bagLog(const std::string& line) {
    plat::prependText(openBB_nr, line);
}

// ---------------------------------------------------------------- reroll and upgrades

bool Add_RoleNum::add_RoleQuality(Num goldJ) {
    if (!payGold(goldJ)) return false;
    K::总属性记录.write(100);
    // One point of each attribute is fixed; the other 95 are drawn.
    const auto share = split<5>(95);  // 气血, 轻功, 外功, 内功, then 真气 takes the rest
    // The shares are drawn in another order than attrs lists them, hence the crossed indexes.
    // Shares of 40, 20, 15, 10 and 10 give 4100, 1100, 16, 11 and 21, which is 100 points in all.
    const std::array<int32_t, 5> base{(1 + share[0]) * 100, (1 + share[4]) * 100, 1 + share[2], 1 + share[3],
                                      1 + share[1]};
    // These writes replace the attributes and so drop what the slots had added; the loop over all
    // eight slots puts it back. A slot left out would lose its points.
    for (size_t i = 0; i < attrs.size(); ++i) attrs[i]->write(base[i]);
    reloadSlots();
    for (int k = 1; k <= 8; ++k) add_RoleEquipmen(k);
    return true;
}

void Add_RoleNum::add_RoleEquipmen(Num idNum) {
    reloadAttributesAndSlots();
    const int32_t k = idNum;
    if (k < 1 || k > 8) return;
    const K::Array& slot = *K::slots[size_t(k)];
    const json& rec = slot.mirror();
    // Parts [1] 气血, [2] 轻功, [3] 外功, [4] 内功, [5] 真气 take the rest.
    const auto part = split<5>(at(rec, 6));
    json next = copyOf(rec, 7);
    for (size_t i = 0; i < 5; ++i) next[i + 1] = part[i];
    slot.write(std::move(next));

    const std::array<int64_t, 5> gain{int64_t(part[0]) * 100, int64_t(part[4]) * 100, part[2], part[3], part[1]};
    // Adds to the present attributes without taking off the slot's earlier share, so it relies on
    // the base having just been rewritten. A second run for the same slot would count its points
    // twice.
    for (size_t i = 0; i < attrs.size(); ++i) attrs[i]->write(cut(attrs[i]->mirror() + gain[i]));
    const double total = ListConstant::气血记录 / 100.0 + ListConstant::真气记录 / 100.0 + ListConstant::外功记录 +
                         ListConstant::内功记录 + ListConstant::轻功记录;
    K::总属性记录.write(toInt(total));
}

void Add_RoleNum::add_EquipmenUP(Num EquipmenNum, Num EquipmenLV, bool add) {
    const int32_t k = EquipmenNum;
    if (k < 1 || k > 8 || negativeGain(EquipmenLV, add)) return;
    // Element 0 is not a slot and is carried over as it stands.
    json levels = copyOf(ListConstant::装备等级记录, 9);
    // Turns slots 1 to 8 into integers, with a missing entry becoming 0, before the one level is
    // changed.
    for (size_t i = 1; i < 9; ++i) levels[i] = at(levels, i);
    levels[size_t(k)] = plus(at(levels, size_t(k)), EquipmenLV, add);
    K::装备等级记录.write(std::move(levels));
    add_RoleQuality(0);
}
