#include "hero/GameZYUi.h"
#include "shell/FirstBlood.h"
#include "shell/McConstant.h"

void FirstBlood::lognEvent() {
    GameZYUiAs::speedEvent = 1;
    if (auto bar = McConstant::maxStagea->findPath("gamelog")) bar->visible = false;
}
