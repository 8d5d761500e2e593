/*
 * Records the launch value of the game's static fields during static initialisation and puts them
 * back on each resetGame() call. takeInitial() lists the fields, Initial stores one restoring
 * closure per field, and resetGame() runs the closures between clearing the engine and making new
 * display roots. Pending requests and timers go first, so that none of their callbacks can write
 * to a field that has just been restored.
 */
#include "shell/GameReset.h"

#include <functional>
#include <vector>

#include "adventure/GamePMUi.h"
#include "adventure/GameRWAs.h"
#include "adventure/GameTXUi.h"
#include "adventure/GameYXUi.h"
#include "adventure/HuoDongUiAs.h"
#include "hero/Add_RoleNum.h"
#include "hero/GameBBUi.h"
#include "hero/GameCJUi.h"
#include "hero/GameDZUi.h"
#include "hero/GameGGUi.h"
#include "hero/GameNGUi.h"
#include "hero/GameType.h"
#include "hero/GameZYUi.h"
#include "platform/Transcript.h"
#include "platform/assets/Assets.h"
#include "platform/net/Http.h"
#include "platform/time/Engine.h"
#include "shell/FirstBlood.h"
#include "shell/GameUiList.h"
#include "shell/ListConstant.h"
#include "shell/McConstant.h"
#include "shell/Pelmor_SaveALoad.h"
#include "shell/Pelmor_Sprite.h"
#include "shell/Random.h"
#include "shell/Servers.h"
#include "shell/Vantor.h"
#include "shell/tefaUi.h"

namespace vantor {
namespace {

// Each static with the value it held when the program started. Taken during static
// initialisation, after the inline statics of the headers above (they are defined
// earlier in this file), so before any code could change them.
class Initial {
public:
    // Each closure holds the field by reference and its present value by copy, so the fields must
    // have static lifetime. Of a shared_ptr the pointer is copied, not the object behind it: a
    // restore brings back the same object in whatever state it is by then.
    template <class... T>
    void keep(T&... fields) {
        (restore_.push_back([&field = fields, value = fields] { field = value; }), ...);
    }
    void restoreAll() const {
        // The closures assign by copy and leave their stored value intact, so the same set serves
        // any number of resets.
        for (const auto& r : restore_) r();
    }

private:
    std::vector<std::function<void()>> restore_;
};

// The values are those the fields hold at the moment of this call. A static left out of the list
// gives no error; it simply carries its last value into the next run. The closures refer to the
// fields and not to the local object, so returning it by value is fine.
Initial takeInitial() {
    using L = ListConstant;
    Initial i;
    // A new field of ListConstant or a new static of a screen belongs here too.
    i.keep(L::时间记录, L::每日奖励记录, L::关卡记录, L::每日在线任务, L::每日在线任务进度, L::银币记录, L::元宝记录,
           L::姓名记录, L::正室记录, L::结交记录, L::门派记录, L::绝学记录, L::仇敌记录, L::等级记录, L::修为记录,
           L::善恶记录, L::气血记录, L::真气记录, L::外功记录, L::内功记录, L::轻功记录, L::武器记录, L::帽子记录,
           L::衣服记录, L::裤子记录, L::鞋子记录, L::护腕记录, L::首饰记录, L::项链记录, L::装备等级记录,
           L::游戏道具记录, L::游戏材料记录, L::游戏物品记录, L::技能点记录, L::被动技能记录, L::经验记录, L::道具记录,
           L::道具上限记录, L::VIP记录, L::总属性记录, L::活动月卡, L::未鉴定记录, L::任务地图进度记录,
           L::每日活动礼包, L::竞技场记录);
    i.keep(L::ProgressBar, L::当前版本号, L::进度百分比记录, L::系统加速, L::获得掉落奖励记录, L::礼包在线时间,
           L::续命露);
    // For example, 双倍经验 is recorded as 10 here; if a run sets it to 20, the next resetGame() makes
    // it 10 again.
    i.keep(L::等级附加值, L::双倍经验, L::附加值参数离线设置, L::附加值速度加速, L::附加值掉落设置, L::附加值经验设置,
           L::附加值购物设置, L::附加值银币设置, L::道具速度加速, L::道具掉落设置, L::道具经验设置, L::道具银币设置,
           L::道具购物设置, L::经验获得公式, L::附加值离线设置);
    i.keep(L::公告标题, L::公告内容, L::公告标记, L::公告模式, L::Ip地址);
    i.keep(L::武器装备信息, L::角色姓信息, L::角色名信息, L::战场描述, L::我方描述, L::对方描述, L::BossPK, L::合成公式);
    i.keep(L::地图信息, L::怪物信息, L::Boss信息, L::道具信息);
    // keep() binds non-const references, so root() must return an lvalue; the reference obtained
    // here is the one written at each reset.
    i.keep(Servers::game, Servers::notice, plat::AssetManager::root());

    // Start-up and the native overlays.
    i.keep(Starup::stageTextUi, Game::root, Game::firstBlood, Game::loaded, FirstBlood::syncWaiting, tefaUi::spr, tefaUi::newSecretRealm,
           Pelmor_Sprite::Vis_Null);

    // Hero screens and the idle cycle.
    i.keep(GameZYUi_Spr::spr_GameZYUi, GameZYList::item, GameZYUiAs::spr, GameZYUiAs::speedEvent,
           GameZYUiAs::StateName, GameZYUiAs::TimerNum, GameZYUiAs::BossName, GameZYUiAs::Checkpoint,
           GameZYUiAs::Checkpoint3Bj, GameZYUiAs::plotTitle, GameZYUiAs::plot, GameZYUiAs::renwu,
           GameZYUiAs::huodong);
    i.keep(GameType::MonsterExp, GameType::MapType, GameType::MonsterType, GameType::BuyItemstrue);
    i.keep(GameCJUi_Spr::spr_GameCJUi, GameCJUi_Spr::id1, GameCJUi_Spr::timu);
    i.keep(GameGGUi_Spr::spr_GameGGUi, GameGGUi_Spr::id1, GameGGUi_Spr::GGOn, GameGGUi_Spr::GGMark,
           GameGGUiAs::exploreProgress);
    i.keep(GameNGUi_Spr::spr_GameNGUi, GameNGUi_Spr::onui, GameDZUi_Spr::spr_GameDZUi, GameDZUi_Spr::id1);
    i.keep(GameBBUi_Spr::spr_GameBBUi, Add_RoleNum::openBB, Add_RoleNum::openBB_nr);

    // Adventure: exploration, duels, arena, quests, activities.
    i.keep(GameTXUi_Spr::spr_GameTXUi, GameTXUi_Spr::me, GameTXUi_Spr::npc, GameTXUi_Spr::PKOn, GameTXUiAs::current,
           GameTXUiAs::get_TaskStrip);
    i.keep(GameYXRWUi_Spr::spr_GameYXRWUi, GameYXUi_Spr::spr_GameYXUi, GameYXPVPUi_Spr::spr_GameYXPVPUi);
    i.keep(GamePMUi_Spr::spr_GamePMUi, GamePMUi_Spr::GamePMUiOff, GamePMUiAs::PMid1, GamePMUiAs::PMid2,
           GamePMUiAs::PMid3, GamePMUiAs::PMid4, GamePMUiAs::PMid5, GamePMUiAs::PMid6, GamePMUiAs::PMid7,
           GamePMUiAs::PMid8, GamePMUiAs::PMid9, GamePMUiAs::PMidOn);
    i.keep(GameRWAs::rwti, GameRWAs::rwtn, HuoDongUiAs::RewardMax);
    // Each instantiation of HuoDongPage has an openNum of its own, so the pages are named one by
    // one, and a page with a further number needs its own entry.
    i.keep(HuoDongPage<1>::openNum, HuoDongPage<3>::openNum, HuoDongPage<4>::openNum, HuoDongPage<5>::openNum,
           HuoDongPage<6>::openNum, HuoDongPage<7>::openNum);
    return i;
}

const Initial initial = takeInitial();

}  // namespace

void resetGame() {
    // Nothing sent or scheduled before may land after.
    plat::HttpClient::get().reset();
    plat::Engine& engine = plat::Engine::get();
    engine.reset();
    engine.resetSettings();
    plat::setTranscriptSink(nullptr);

    // A closed screen's static still points at its disposed tree until the next open; this
    // assignment lets go of it.
    initial.restoreAll();
    // Fresh roots: the old ones may still hold children, handlers or a touch lock.
    McConstant::maxStagea = plat::Sprite::create();
    // Neither root is listed in takeInitial(): a recorded shared_ptr would bring back the same
    // Sprite along with its children, not an empty one.
    McConstant::GameMaxSUi = plat::Sprite::create();
    Game::assets.reset();
    // symbols() gives a reference, so this replaces the library that the holders build their trees
    // from.
    Game::symbols() = plat::SymbolLibrary{};
    GameUiList::resetRoutes();

    Pelmor_SaveALoad::reset();
    Pelmor_SaveALoad::setFolder("");
    resetRandom();
}

}  // namespace vantor
