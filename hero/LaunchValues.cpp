/*
 * Records the hero floor's statics while the program initialises and puts those values back when
 * restoreHeroStatics() is called.
 */
#include "hero/LaunchValues.h"

#include "hero/Add_RoleNum.h"
#include "hero/GameBBUi.h"
#include "hero/GameCJUi.h"
#include "hero/GameDZUi.h"
#include "hero/GameGGUi.h"
#include "hero/GameNGUi.h"
#include "hero/GameType.h"
#include "hero/GameZYUi.h"
#include "shell/LaunchValues.h"

namespace vantor {
namespace {

// A static not listed here keeps its current value through a restore.
LaunchValues take() {
    LaunchValues i;
    // The main screen and the idle cycle (its tree and pause flag are the shell's).
    i.keep(GameZYList::item, GameZYUiAs::spr, GameZYUiAs::StateName, GameZYUiAs::TimerNum, GameZYUiAs::BossName,
           GameZYUiAs::Checkpoint, GameZYUiAs::Checkpoint3Bj, GameZYUiAs::plotTitle, GameZYUiAs::plot,
           GameZYUiAs::renwu, GameZYUiAs::huodong, GameZYUiAs::panels);
    i.keep(GameType::MonsterExp, GameType::MapType, GameType::MonsterType, GameType::BuyItemstrue, GameType::questTick);
    i.keep(GameCJUi_Spr::spr_GameCJUi, GameCJUi_Spr::id1, GameCJUi_Spr::timu);
    i.keep(GameGGUi_Spr::spr_GameGGUi, GameGGUi_Spr::id1, GameGGUi_Spr::GGOn, GameGGUi_Spr::GGMark,
           GameGGUiAs::exploreProgress);
    i.keep(GameNGUi_Spr::spr_GameNGUi, GameNGUi_Spr::onui, GameDZUi_Spr::spr_GameDZUi, GameDZUi_Spr::id1);
    i.keep(GameBBUi_Spr::spr_GameBBUi, Add_RoleNum::openBB, Add_RoleNum::openBB_nr);
    return i;
}

// The included headers define the inline statics ahead of this constant, so they are initialised
// before take() reads them. Kept statics defined in another source file would have no such
// guaranteed order.
const LaunchValues values = take();

}  // namespace

void restoreHeroStatics() { values.restore(); }

}  // namespace vantor
