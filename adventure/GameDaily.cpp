#include "adventure/GameDaily.h"

#include "adventure/HuoDongRecords.h"
#include "shell/ListConstant.h"
#include "shell/StoredKeys.h"

using namespace huodong;
using nlohmann::json;
using L = ListConstant;
using K = StoredKeys;

// Renews the activities' records; draws nothing, so a page on show keeps its texts
// until it is drawn again while its claim already reads the new records.
GameDaily::GameDaily() {
    // The card's mirror is reloaded every frame by the main screen; before its first
    // frame (the start-up sync) it is still unset and the store holds the card.
    const json card = L::活动月卡.is_array() ? L::活动月卡 : K::活动月卡.value();
    const json& active = element(card, 0);
    K::活动月卡.write(json::array({active.is_null() ? json(false) : active, true, num(card, 2)}));

    K::每日活动签到.write(json::array({true, num(K::每日活动签到.value(), 1)}));
    for (const K::Plain* key : {&K::每日活动祝福, &K::每日活动摇钱树, &K::每日活动古矿洞}) key->write(json::array({0, 0}));
    K::每日活动应战.write(true);

    // The stage's mirror is the quest panel's, reloaded on its next frame.
    K::每日在线任务.storeOnly(1);
    K::每日在线任务进度.write(0);
}
