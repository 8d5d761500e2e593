/*
 * Records the launch values of the statics behind the exploration, duel, arena, quest and activity
 * screens, and puts them back on request.
 */
#include "adventure/LaunchValues.h"

#include "adventure/GamePMUi.h"
#include "adventure/GameRWAs.h"
#include "adventure/GameTXUi.h"
#include "adventure/GameYXUi.h"
#include "adventure/HuoDongUiAs.h"
#include "shell/LaunchValues.h"

namespace vantor {
namespace {

// Only statics listed here are restored, so a new one that must return to its launch value has to
// be added.
LaunchValues take() {
    LaunchValues i;
    // Exploration, duels, arena, quests, activities.
    i.keep(GameTXUi_Spr::spr_GameTXUi, GameTXUi_Spr::me, GameTXUi_Spr::npc, GameTXUi_Spr::PKOn, GameTXUiAs::current,
           GameTXUiAs::get_TaskStrip);
    i.keep(GameYXRWUi_Spr::spr_GameYXRWUi, GameYXUi_Spr::spr_GameYXUi, GameYXPVPUi_Spr::spr_GameYXPVPUi);
    i.keep(GamePMUi_Spr::spr_GamePMUi, GamePMUi_Spr::GamePMUiOff, GamePMUiAs::PMid1, GamePMUiAs::PMid2,
           GamePMUiAs::PMid3, GamePMUiAs::PMid4, GamePMUiAs::PMid5, GamePMUiAs::PMid6, GamePMUiAs::PMid7,
           GamePMUiAs::PMid8, GamePMUiAs::PMid9, GamePMUiAs::PMidOn);
    i.keep(GameRWAs::rwti, GameRWAs::rwtn, HuoDongUiAs::RewardMax);
    i.keep(HuoDongPage<1>::openNum, HuoDongPage<3>::openNum, HuoDongPage<4>::openNum, HuoDongPage<5>::openNum,
           HuoDongPage<6>::openNum, HuoDongPage<7>::openNum);
    return i;
}

// Filled once during static initialisation, before play can change the statics, and constant from
// then on.
const LaunchValues values = take();

}  // namespace

void restoreAdventureStatics() { values.restore(); }

}  // namespace vantor
