#include "shell/FirstBlood.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/TextMarks.h"
#include "platform/native/Utf8.h"
#include "shell/AnswerReader.h"
#include "shell/GameJZUi_Spr.h"
#include "shell/GameUiList.h"
#include "shell/ListConstant.h"
#include "shell/Pelmor_GameTips.h"
#include "shell/Pelmor_Json.h"
#include "shell/Pelmor_SaveALoad.h"
#include "shell/ScreenHolds.h"
#include "shell/StoredKeys.h"

using nlohmann::json;
using K = StoredKeys;

namespace {
json nine0() { return json::array({0, 0, 0, 0, 0, 0, 0, 0, 0}); }

const char* const kUnsavedTip = "存档无法写入，本次进度将不会保存！";
// The damaged file is kept beside the save; what plays now is a new game or, when an
// older record still read back, the hero as that record left it.
const char* const kDamagedNewTip = "存档已损坏，已另存备份，将开始新游戏！";
const char* const kDamagedOlderTip = "存档已损坏，已另存备份，已读取较早的进度！";

constexpr int32_t kBagCapacity = 30;  // a new hero's; bought room only adds to it

// The name without what the name box no longer takes in; broken bytes become U+FFFD.
std::string typedOnly(const std::string& name) {
    std::u32string kept;
    for (char32_t c : plat::utf8::decode(name))
        if (plat::text::typable(c)) kept += c;
    return plat::utf8::encode(kept);
}

std::shared_ptr<Pelmor_Json> startLoad(const std::string& path, std::function<void(Pelmor_Json&)> done = {}) {
    auto loader = std::make_shared<Pelmor_Json>();
    loader->onComplete = std::move(done);
    loader->setOne(path);
    return loader;
}
}  // namespace

FirstBlood::FirstBlood() = default;

std::shared_ptr<FirstBlood> FirstBlood::create() {
    auto fb = std::make_shared<FirstBlood>();
    fb->start();
    return fb;
}

void FirstBlood::start() {
    GameJZUi = std::make_shared<GameJZUi_Spr>();
    const json first = K::是否第一次登录记录.value();
    returning = first.is_number() && vantor::toInt(first) == 1 && vantor::toReal(first) == 1;
    if (returning) {
        loadPath();
        Typefalse();
    } else {
        FirstBloodAll();
        Typetrue();
    }
    loadTables();
}

void FirstBlood::FirstBloodAll() {
    // The defaults go in first; the mirrors below are read back after them, the others
    // by the main screen's first frame.
    K::姓名记录.storeOnly("");
    for (const K::Text* k : {&K::正室记录, &K::结交记录, &K::门派记录, &K::绝学记录, &K::仇敌记录}) k->storeOnly("无");
    K::等级记录.storeOnly(1);
    // Needs the stored level.
    K::经验记录.storeOnly(json::array({0, K::等级记录.asInt() * ListConstant::等级附加值}));
    for (const K::Int* k : {&K::修为记录, &K::善恶记录, &K::气血记录, &K::真气记录, &K::外功记录, &K::内功记录, &K::轻功记录})
        k->storeOnly(0);
    K::总属性记录.storeOnly(100);
    for (int k = 1; k <= 8; ++k) K::slots[size_t(k)]->storeOnly(json::array({"无", 0, 0, 0, 0, 0, 0}));
    K::装备等级记录.storeOnly(nine0());
    K::元宝记录.storeOnly(0);
    K::银币记录.storeOnly(0.0);
    K::道具上限记录.storeOnly(kBagCapacity);
    // Needs the stored capacity.
    K::道具记录.storeOnly(json::array({0, K::道具上限记录.asInt()}));
    K::未鉴定记录.storeOnly(json::array({0, 3}));
    K::游戏道具记录.storeOnly(json::array({0, 0}));
    K::游戏材料记录.storeOnly(nine0());
    K::游戏物品记录.storeOnly(json::array({200000, 0, 0, 0, 0, 0, 0, 0, 0}));
    K::技能点记录.storeOnly(0);
    K::被动技能记录.storeOnly(json::array({0, 0, 0, 0, 0, 0}));
    K::VIP记录.storeOnly(0);
    K::任务地图进度记录.storeOnly(json::array({1, 0}));
    K::关卡记录.storeOnly(1);
    K::每日在线任务.storeOnly(1);
    K::每日在线任务进度.storeOnly(0);
    K::时间记录.storeOnly(0);
    K::每日奖励记录.storeOnly(0);
    K::每日活动礼包.storeOnly(json::array({0, 0}));
    K::竞技场记录.storeOnly(json::array({0, 0}));
    K::活动月卡.storeOnly(json::array({false, false, 0}));
    K::每日活动签到.write(json::array({true, 1}));
    K::每日活动祝福.write(json::array({0, 0}));
    K::每日活动摇钱树.write(json::array({0, 0}));
    K::每日活动古矿洞.write(json::array({0, 0}));
    K::每日活动应战.write(true);

    K::竞技场记录.reload();
    K::技能点记录.reload();
    K::被动技能记录.reload();
    K::游戏材料记录.reload();
    K::游戏物品记录.reload();
    K::任务地图进度记录.reload();
    K::时间记录.reload();
    K::每日奖励记录.reload();
    K::总属性记录.reload();
    K::关卡记录.reload();
    K::每日在线任务.reload();
    K::每日在线任务进度.reload();
    K::装备等级记录.reload();
    K::每日活动礼包.reload();
}

void FirstBlood::loadPath() {
    K::总属性记录.reload();
    K::时间记录.reload();
    K::银币记录.reload();
    // Below level 1 a fight is worth nothing or less, so the hero could never rise again.
    if (K::等级记录.asInt() < 1) K::等级记录.storeOnly(1);
    // Loot carried when the game was left is lost; the capacity stays. A capacity that is
    // no count would leave a bag that never fills, and the hero would never go to town;
    // one of 0 is full at every fill, and the hero would go nowhere else.
    if (!vantor::answer::whole(K::道具上限记录.value(), 1, INT32_MAX)) K::道具上限记录.storeOnly(kBagCapacity);
    K::道具记录.write(json::array({0, K::道具上限记录.asInt()}));
    K::游戏道具记录.reload();
    K::游戏材料记录.reload();
    K::游戏物品记录.reload();
    K::每日奖励记录.reload();
    K::关卡记录.reload();
    K::每日在线任务.reload();
    K::每日在线任务进度.reload();
    K::任务地图进度记录.reload();
    K::每日活动礼包.reload();
    if (K::竞技场记录.value().is_null()) K::竞技场记录.storeOnly(json::array({0, 0}));
    // A name typed before the box dropped control characters and direction marks: the
    // game server refuses every arena write under it, which would read as a lost network.
    if (const json name = K::姓名记录.value(); name.is_string()) {
        const std::string clean = typedOnly(name.get<std::string>());
        if (clean != name.get<std::string>()) K::姓名记录.storeOnly(clean);
    }
    // The sync sends this back as settime, which the server takes only as a decimal
    // integer: anything else would be refused at every attempt and hold the game paused.
    if (!vantor::answer::serverTime(K::时间记录.value())) K::时间记录.write("0");
    // The online gift's start goes back as setQuestTime under the same rule. A start the
    // server would refuse becomes 0, a clock not started: the next answer starts it anew.
    json gift = K::每日活动礼包.value();
    if (gift.is_array() && !gift.empty() && !vantor::answer::serverTime(gift[0])) {
        gift[0] = 0;
        K::每日活动礼包.write(gift);
    }
    if (K::被动技能记录.value().is_null()) {
        K::技能点记录.storeOnly(0);
        K::被动技能记录.storeOnly(json::array({0, 0, 0, 0, 0, 0}));
    }
    K::技能点记录.reload();
    K::被动技能记录.reload();
}

void FirstBlood::waitForPlaces(bool newGame) {
    std::weak_ptr<FirstBlood> weak = weak_from_this();
    places_ = startLoad("assets/data/maplist/MapName.json", [weak, newGame](Pelmor_Json& table) {
        auto self = weak.lock();
        if (!self || !table.loaded()) return;  // without place names the loading screen stays
        Pelmor_Json::fillNames(table, ListConstant::地图信息);
        self->lognEvent();
        if (newGame) {
            GameUiList("GameCJUi");
        } else {
            GameUiList("GameZYUi");
            ScreenHolds::take(syncHolds);  // held until the start-up sync answers
        }
        // The run goes on in memory; the player should know before playing that it is lost
        // at exit. Over the first screen, and above the start-up sync's message at 80.
        if (Pelmor_SaveALoad::unsaved()) Pelmor_GameTips(85, kUnsavedTip, {.YanSe = 4});
        // Without a word the player would take the hero for lost for good.
        if (!Pelmor_SaveALoad::damagedCopy().empty())
            Pelmor_GameTips(85, newGame ? kDamagedNewTip : kDamagedOlderTip, {.YanSe = 4});
    });
}

void FirstBlood::Typetrue() { waitForPlaces(true); }
void FirstBlood::Typefalse() { waitForPlaces(false); }

void FirstBlood::loadTables() {
    auto names = [](std::vector<std::string>& list) {
        return [&list](Pelmor_Json& t) { Pelmor_Json::fillNames(t, list); };
    };
    // Kept alive by the loaders' own timers through these statics and locals.
    static std::vector<std::shared_ptr<Pelmor_Json>> nameLoaders;
    nameLoaders = {startLoad("assets/data/monster/NpcName.json", names(ListConstant::怪物信息)),
                   startLoad("assets/data/monster/BossName.json", names(ListConstant::Boss信息)),
                   startLoad("assets/data/itemlsit/ItemList.json", names(ListConstant::道具信息))};
    ListConstant::武器装备信息 = startLoad("assets/data/itemlsit/EquipmentList.json");
    ListConstant::角色姓信息 = startLoad("assets/data/rolescript/nameA.json");
    ListConstant::角色名信息 = startLoad("assets/data/rolescript/nameB.json");
    ListConstant::战场描述 = startLoad("assets/data/battle/MapPresent.json");
    ListConstant::我方描述 = startLoad("assets/data/battle/NpcAPresent.json");
    ListConstant::对方描述 = startLoad("assets/data/battle/NpcBPresent.json");
    ListConstant::BossPK = startLoad("assets/data/battle/BossPK.json");
    ListConstant::合成公式 = startLoad("assets/data/itemlsit/Compose.json");
}
