#include "adventure/GameDaily.h"

#include "adventure/HuoDongRecords.h"
#include "shell/ListConstant.h"
#include "shell/Pelmor_SaveALoad.h"

using namespace huodong;
using nlohmann::json;
using L = ListConstant;

// Renews the activities' records; draws nothing, so a page on show keeps its texts
// until it is drawn again while its claim already reads the new records.
GameDaily::GameDaily() {
    // The card's mirror is reloaded every frame by the main screen; before its first
    // frame (the start-up sync) it is still unset and the store holds the card.
    const json card = L::活动月卡.is_array() ? L::活动月卡 : vantor::stored(K月卡);
    const json& active = element(card, 0);
    Pelmor_SaveALoad::set(K月卡, json::array({active.is_null() ? json(false) : active, true, num(card, 2)}));
    L::活动月卡 = vantor::stored(K月卡);

    Pelmor_SaveALoad::set(K签到, json::array({true, num(vantor::stored(K签到), 1)}));
    for (const std::string* key : {&K祝福, &K摇钱树, &K古矿洞}) Pelmor_SaveALoad::set(*key, json::array({0, 0}));
    Pelmor_SaveALoad::set(K应战, true);

    Pelmor_SaveALoad::set("Vantor_每日在线任务", 1);
    Pelmor_SaveALoad::set("Vantor_每日在线任务进度", 0);
    L::每日在线任务进度 = vantor::storedInt("Vantor_每日在线任务进度");
}
