#include "game/GameWiring.h"

#include "adventure/GameDaily.h"
#include "adventure/GameRWAs.h"
#include "adventure/HuoDongUiAs.h"
#include "adventure/mj_zy.h"
#include "hero/Add_RoleNum.h"
#include "hero/GameType.h"
#include "hero/GameZYUi.h"
#include "shell/FirstBlood.h"
#include "shell/TimeList.h"
#include "shell/Vantor.h"
#include "shell/tefaUi.h"

namespace vantor {

void wireGame() {
    GameUiList::setRouteTable(routeTable());

    // The start, a second after the assets are in. The secret realm fills in the entry's
    // panel here and not at each reset: until the game starts the entry opens nothing.
    Game::onGameOn = [] {
        Game::firstBlood = FirstBlood::create();
        mj_zy::install();
        tefaUi::create();
    };
    FirstBlood::idleCycleBuilt = [] { return GameZYUiAs::spr != nullptr; };

    // The time sync's answer: the role ledger pays the minutes away, the activities and
    // the online quest start over on a new day.
    TimeList::offlineReward = [](int32_t awayMinutes) { Add_RoleNum::getRoleNum->add_OffReward(awayMinutes); };
    TimeList::newDay = [] { GameDaily(); };

    // The panels the main screen hosts, and the quest's count of the idle cycle's fights.
    GameZYUiAs::panels = {
        .quests = [] { GameRWAs::create(); },
        .activities = [] { HuoDongUiAs::create(); },
        .monthCard =
            [] {
                id1_yueka();
                HuoDongUiAs::RewardMax = 1;
            },
    };
    GameType::questTick = [] { GameRWAs::GameRWrwti(); };
}

std::shared_ptr<Vantor> launchGame() {
    wireGame();
    return Vantor::launch();
}

}  // namespace vantor
