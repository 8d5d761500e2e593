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
#include "shell/StoreMirror.h"

using nlohmann::json;
using vantor::stored;
using vantor::storedInt;
using vantor::storedText;

namespace {
void put(const std::string& name, json v) { Pelmor_SaveALoad::set("Vantor_" + name, std::move(v)); }
json nine0() { return json::array({0, 0, 0, 0, 0, 0, 0, 0, 0}); }

const char* const kSlots[] = {"武器记录", "帽子记录", "衣服记录", "裤子记录", "鞋子记录", "护腕记录", "首饰记录", "项链记录"};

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
    auto first = Pelmor_SaveALoad::get("Vantor_是否第一次登录记录");
    returning = first && first->is_number() && vantor::toInt(*first) == 1 && vantor::toReal(*first) == 1;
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
    put("姓名记录", "");
    for (const char* k : {"正室记录", "结交记录", "门派记录", "绝学记录", "仇敌记录"}) put(k, "无");
    put("等级记录", 1);
    // Needs the stored level.
    put("经验记录", json::array({0, storedInt("Vantor_等级记录") * ListConstant::等级附加值}));
    for (const char* k : {"修为记录", "善恶记录", "气血记录", "真气记录", "外功记录", "内功记录", "轻功记录"}) put(k, 0);
    put("总属性记录", 100);
    for (const char* k : kSlots) put(k, json::array({"无", 0, 0, 0, 0, 0, 0}));
    put("装备等级记录", nine0());
    put("元宝记录", 0);
    put("银币记录", 0.0);
    put("道具上限记录", kBagCapacity);
    // Needs the stored capacity.
    put("道具记录", json::array({0, storedInt("Vantor_道具上限记录")}));
    put("未鉴定记录", json::array({0, 3}));
    put("游戏道具记录", json::array({0, 0}));
    put("游戏材料记录", nine0());
    put("游戏物品记录", json::array({200000, 0, 0, 0, 0, 0, 0, 0, 0}));
    put("技能点记录", 0);
    put("被动技能记录", json::array({0, 0, 0, 0, 0, 0}));
    put("VIP记录", 0);
    put("任务地图进度记录", json::array({1, 0}));
    put("关卡记录", 1);
    put("每日在线任务", 1);
    put("每日在线任务进度", 0);
    put("时间记录", 0);
    put("每日奖励记录", 0);
    put("每日活动礼包", json::array({0, 0}));
    put("竞技场记录", json::array({0, 0}));
    put("活动月卡", json::array({false, false, 0}));
    put("每日活动签到", json::array({true, 1}));
    put("每日活动祝福", json::array({0, 0}));
    put("每日活动摇钱树", json::array({0, 0}));
    put("每日活动古矿洞", json::array({0, 0}));
    put("每日活动应战", true);

    ListConstant::竞技场记录 = stored("Vantor_竞技场记录");
    ListConstant::技能点记录 = storedInt("Vantor_技能点记录");
    ListConstant::被动技能记录 = stored("Vantor_被动技能记录");
    ListConstant::游戏材料记录 = stored("Vantor_游戏材料记录");
    ListConstant::游戏物品记录 = stored("Vantor_游戏物品记录");
    ListConstant::任务地图进度记录 = stored("Vantor_任务地图进度记录");
    ListConstant::时间记录 = storedText("Vantor_时间记录");
    ListConstant::每日奖励记录 = storedInt("Vantor_每日奖励记录");
    ListConstant::总属性记录 = storedInt("Vantor_总属性记录");
    ListConstant::关卡记录 = storedInt("Vantor_关卡记录");
    ListConstant::每日在线任务 = storedInt("Vantor_每日在线任务");
    ListConstant::每日在线任务进度 = storedInt("Vantor_每日在线任务进度");
    ListConstant::装备等级记录 = stored("Vantor_装备等级记录");
    ListConstant::每日活动礼包 = stored("Vantor_每日活动礼包");
}

void FirstBlood::loadPath() {
    ListConstant::总属性记录 = storedInt("Vantor_总属性记录");
    ListConstant::时间记录 = storedText("Vantor_时间记录");
    ListConstant::银币记录 = vantor::storedReal("Vantor_银币记录");
    // Below level 1 a fight is worth nothing or less, so the hero could never rise again.
    if (storedInt("Vantor_等级记录") < 1) put("等级记录", 1);
    // Loot carried when the game was left is lost; the capacity stays. A capacity that is
    // no count would leave a bag that never fills, and the hero would never go to town;
    // one of 0 is full at every fill, and the hero would go nowhere else.
    if (!vantor::answer::whole(stored("Vantor_道具上限记录"), 1, INT32_MAX)) put("道具上限记录", kBagCapacity);
    put("道具记录", json::array({0, storedInt("Vantor_道具上限记录")}));
    ListConstant::道具记录 = stored("Vantor_道具记录");
    ListConstant::游戏道具记录 = stored("Vantor_游戏道具记录");
    ListConstant::游戏材料记录 = stored("Vantor_游戏材料记录");
    ListConstant::游戏物品记录 = stored("Vantor_游戏物品记录");
    ListConstant::每日奖励记录 = storedInt("Vantor_每日奖励记录");
    ListConstant::关卡记录 = storedInt("Vantor_关卡记录");
    ListConstant::每日在线任务 = storedInt("Vantor_每日在线任务");
    ListConstant::每日在线任务进度 = storedInt("Vantor_每日在线任务进度");
    ListConstant::任务地图进度记录 = stored("Vantor_任务地图进度记录");
    ListConstant::每日活动礼包 = stored("Vantor_每日活动礼包");
    if (stored("Vantor_竞技场记录").is_null()) put("竞技场记录", json::array({0, 0}));
    // A name typed before the box dropped control characters and direction marks: the
    // game server refuses every arena write under it, which would read as a lost network.
    if (const json name = stored("Vantor_姓名记录"); name.is_string()) {
        const std::string clean = typedOnly(name.get<std::string>());
        if (clean != name.get<std::string>()) put("姓名记录", clean);
    }
    // The sync sends this back as settime, which the server takes only as a decimal
    // integer: anything else would be refused at every attempt and hold the game paused.
    if (!vantor::answer::serverTime(stored("Vantor_时间记录"))) {
        put("时间记录", "0");
        ListConstant::时间记录 = storedText("Vantor_时间记录");
    }
    // The online gift's start goes back as setQuestTime under the same rule. A start the
    // server would refuse becomes 0, a clock not started: the next answer starts it anew.
    json gift = stored("Vantor_每日活动礼包");
    if (gift.is_array() && !gift.empty() && !vantor::answer::serverTime(gift[0])) {
        gift[0] = 0;
        put("每日活动礼包", gift);
        ListConstant::每日活动礼包 = stored("Vantor_每日活动礼包");
    }
    if (stored("Vantor_被动技能记录").is_null()) {
        put("技能点记录", 0);
        put("被动技能记录", json::array({0, 0, 0, 0, 0, 0}));
    }
    ListConstant::技能点记录 = storedInt("Vantor_技能点记录");
    ListConstant::被动技能记录 = stored("Vantor_被动技能记录");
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
