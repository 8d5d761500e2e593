/*
 * Copies the shell's static fields during static initialisation and writes the copies back
 * whenever restoreShellStatics() runs. Each closure made by keep() holds a reference to its field
 * beside the copy, so restoring can be repeated. A static left out of these lists is not touched
 * by it.
 */
#include "shell/LaunchValues.h"

#include "platform/assets/Assets.h"
#include "shell/FirstBlood.h"
#include "shell/ListConstant.h"
#include "shell/Pelmor_Sprite.h"
#include "shell/ScreenHolds.h"
#include "shell/Servers.h"
#include "shell/TimeList.h"
#include "shell/Vantor.h"
#include "shell/tefaUi.h"

namespace vantor {
namespace {

LaunchValues take() {
    using L = ListConstant;
    LaunchValues i;
    i.keep(L::时间记录, L::每日奖励记录, L::关卡记录, L::每日在线任务, L::每日在线任务进度, L::银币记录, L::元宝记录,
           L::姓名记录, L::正室记录, L::结交记录, L::门派记录, L::绝学记录, L::仇敌记录, L::等级记录, L::修为记录,
           L::善恶记录, L::气血记录, L::真气记录, L::外功记录, L::内功记录, L::轻功记录, L::武器记录, L::帽子记录,
           L::衣服记录, L::裤子记录, L::鞋子记录, L::护腕记录, L::首饰记录, L::项链记录, L::装备等级记录,
           L::游戏道具记录, L::游戏材料记录, L::游戏物品记录, L::技能点记录, L::被动技能记录, L::经验记录, L::道具记录,
           L::道具上限记录, L::VIP记录, L::总属性记录, L::活动月卡, L::未鉴定记录, L::任务地图进度记录,
           L::每日活动礼包, L::竞技场记录);
    i.keep(L::ProgressBar, L::当前版本号, L::进度百分比记录, L::系统加速, L::获得掉落奖励记录, L::礼包在线时间,
           L::续命露);
    // Several of these do not start at zero: 等级附加值, for one, goes back to 100000.
    i.keep(L::等级附加值, L::双倍经验, L::附加值参数离线设置, L::附加值速度加速, L::附加值掉落设置, L::附加值经验设置,
           L::附加值购物设置, L::附加值银币设置, L::道具速度加速, L::道具掉落设置, L::道具经验设置, L::道具银币设置,
           L::道具购物设置, L::经验获得公式, L::附加值离线设置);
    i.keep(L::公告标题, L::公告内容, L::公告标记, L::公告模式, L::Ip地址);
    // The loaders are null pointers at launch, so restoring drops this class's share in each
    // loaded table.
    i.keep(L::武器装备信息, L::角色姓信息, L::角色名信息, L::战场描述, L::我方描述, L::对方描述, L::BossPK, L::合成公式);
    i.keep(L::地图信息, L::怪物信息, L::Boss信息, L::道具信息);
    // root() has to give a reference to the stored value: keep() binds to it and assigns through
    // it later.
    i.keep(Servers::game, Servers::notice, plat::AssetManager::root());

    // Start-up, the native overlays and the hooks the game floor fills in.
    i.keep(Starup::stageTextUi, Game::root, Game::firstBlood, Game::loaded, Game::onGameOn, FirstBlood::syncWaiting,
           FirstBlood::idleCycleBuilt, TimeList::offlineReward, TimeList::newDay, tefaUi::spr, tefaUi::newSecretRealm,
           Pelmor_Sprite::Vis_Null);

    // The pause flag and the main screen's tree.
    i.keep(ScreenHolds::pause, ScreenHolds::mainScreen);
    return i;
}

const LaunchValues values = take();

}  // namespace

void restoreShellStatics() { values.restore(); }

}  // namespace vantor
