/*
 * Drives the quest panel from the main screen's frame handler. Each frame copies the stored stage
 * and progress into the mirrors, redraws the rows, areas and bars from them, and completes the
 * stage once progress reaches 100. Progress comes from GameRWrwti, which works on the store
 * without a panel object, or for stage 4 from a touch. The static rwti is shared by these paths
 * and is changed together with the store through storeProgress.
 */
#include "adventure/GameRWAs.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "adventure/GameYXUi.h"
#include "hero/Add_RoleNum.h"
#include "hero/GameZYUi.h"
#include "shell/Convert.h"
#include "shell/GameUiList.h"
#include "shell/ListConstant.h"
#include "shell/Pelmor_GameTips.h"
#include "shell/Pelmor_Json.h"
#include "shell/Random.h"
#include "shell/StoredKeys.h"

using nlohmann::json;
using vantor::randomInt;
using vantor::toInt;
using L = ListConstant;
using K = StoredKeys;

namespace {

constexpr uint32_t kGreen = 0x00FF00;
constexpr const char* kDone = "(已完成)";

int32_t intAt(const json& a, size_t i) { return a.is_array() && i < a.size() ? toInt(a[i]) : 0; }

template <class T>
std::shared_ptr<T> childOfHost(const std::string& name) {
    return GameUiHolder::child<T>(GameZYUiAs::renwu, name);
}

// A broken layout may lack a child: the panel then runs without it.
using plat::setColour;
using plat::setShown;
using plat::setText;
// The fraction is clamped because progress may pass 100 before the stage completes; the bar then
// stays at full width.
void barWidth(const std::shared_ptr<plat::Image>& bar, double full, double fraction) {
    if (bar) bar->setWidth(full * std::clamp(fraction, 0.0, 1.0));
}

void tip(const std::string& text, int colour) { Pelmor_GameTips(30, text, {colour}); }

// Used for both the row's text and the payment, so the two agree: level 3 gives 150000.
int32_t stageExp() { return vantor::capTimes(L::等级记录, 50000); }

// The reward and progress text of the current stage's row.
std::string stageText(int32_t stage, int32_t progress) {
    // The tail closes the bracket that each case opens: stage 1 at level 3 with progress 40 reads
    // "+150000  (40%)".
    const std::string p = std::to_string(progress) + "%)";
    switch (stage) {
        case 1: return "+" + std::to_string(stageExp()) + "  (" + p;
        case 2: return "+1000 (" + p;
        case 3: return "+10  (" + p;
        case 4: return "请点击挑战";
        case 5: return "+100  (" + p;
        default: return kDone;
    }
}

// Changes made with storeOnly, such as the daily reset's stage, reach the L:: mirrors through this
// reload.
void reloadQuestMirrors() {
    K::每日在线任务.reload();
    K::每日在线任务进度.reload();
}

void storeProgress(int32_t progress) {
    GameRWAs::rwti = progress;
    K::每日在线任务进度.write(progress);
}

}  // namespace

// ---------------------------------------------------------------- view

GameRWUi::GameRWUi() {
    for (size_t i = 1; i < id.size(); ++i) id[i] = childOfHost<plat::TextField>("id" + std::to_string(i));
    for (size_t i = 1; i < ida.size(); ++i) {
        ida[i] = childOfHost<plat::TextField>("ida" + std::to_string(i));
        idan[i] = childOfHost<plat::TextField>("idan" + std::to_string(i));
    }
    zxt = childOfHost<plat::Image>("zxt");
    rwt = childOfHost<plat::Image>("rwt");
    for (auto [field, name] : {std::pair{&zxb, "zxb"}, {&rwb, "rwb"}, {&idb, "idb"}, {&idb1, "idb1"},
                               {&idbn1, "idbn1"}, {&idb2, "idb2"}, {&idbn2, "idbn2"}})
        *field = childOfHost<plat::TextField>(name);
}

// ---------------------------------------------------------------- build

std::shared_ptr<GameRWAs> GameRWAs::create() {
    std::shared_ptr<GameRWAs> self(new GameRWAs);
    self->build();
    return self;
}

void GameRWAs::build() {
    setText(idb, "-特殊事件");
    setShown(id[11], false);
    setShown(idb2, false);
    setShown(idbn2, false);

    for (size_t i = 1; i <= 10; ++i) setShown(id[i], false);
    // The layout's full widths have to be taken before the bars are set to zero, since every later
    // width is a fraction of them.
    if (zxt) zxtn = zxt->width();
    barWidth(zxt, zxtn, 0);

    rwti = L::每日在线任务进度;
    if (rwt) rwtn = rwt->width();
    barWidth(rwt, rwtn, 0);

    setColour(idb1, kGreen);
    for (int32_t s = 1; s <= 5; ++s) setText(idan[size_t(s)], stageText(s, rwti));

    // The host's handlers own the panel: it goes when the main screen's tree is disposed.
    const auto& host = GameZYUiAs::renwu;
    if (!host) return;
    auto self = shared_from_this();
    host->addEnterFrame([self] { self->GameRWEvent(); });
    host->addTouchHandler([self](plat::TouchEvent& e) { self->onTouch(e); });
}

// ---------------------------------------------------------------- tick

void GameRWAs::GameRWrwti() {
    // Reads the store rather than the mirrors, so the tick does not depend on a frame having run
    // since the last change.
    rwti = K::每日在线任务进度.asInt();
    // Percent roll ≤ pass adds a random amount from 1 to most; stage 5 adds 1.
    struct Tick {
        int32_t pass, most;
    };
    // Indexed by stage; row 0 is a filler that the range check below keeps out. In stage 3 a roll
    // of 60 passes and adds 1 to 3, while a roll of 61 adds nothing. Stage 4 has no row because
    // ticks do not advance it.
    static constexpr Tick ticks[] = {{0, 0}, {80, 5}, {70, 5}, {60, 3}};
    const int32_t stage = K::每日在线任务.asInt();
    int32_t gain = 0;
    if (stage >= 1 && stage <= 3) {
        const int32_t roll = vantor::percentRoll();
        const int32_t amount = randomInt(1, ticks[stage].most);
        if (roll <= ticks[stage].pass) gain = amount;
    } else if (stage == 5) {
        if (vantor::percentRoll() <= 30) gain = 1;
    }
    storeProgress(toInt(double(rwti) + gain));
}

// ---------------------------------------------------------------- the frame

void GameRWAs::GameRWEvent() {
    writeGift();

    reloadQuestMirrors();
    // The stage is held in a local for the whole frame, so the rows are drawn for the stage that
    // complete() may end below; the next stage's row appears on the following frame.
    rwti = L::每日在线任务进度;
    const int32_t stage = L::每日在线任务;
    writeStageRows(stage);

    writeChallenge();

    if (L::等级记录 <= 1) {
        // Read back below, after the area button's text.
        K::任务地图进度记录.storeOnly(json::array({1, intAt(K::任务地图进度记录.value(), 1)}));
    }

    if (id[11]) {
        id[11]->visible = true;
        id[11]->setColor(kGreen);
        // zxb is rewritten later in writeAreas, so the button shows the percentage of the frame
        // before.
        id[11]->setText("前往-区域探险 " + plat::textOf(zxb));
    }

    K::任务地图进度记录.reload();
    writeAreas();
    writeQuestBar();

    // Comes last because completing resets the progress that the steps above have drawn. A tick
    // can overshoot, for example from 98 to 103; complete() stores 0, so the surplus is not
    // carried over.
    if (rwti >= 100 && stage >= 1 && stage <= 5) complete(stage);
}

void GameRWAs::writeGift() {
    const bool pending = intAt(L::每日活动礼包, 1) > 0;
    setShown(idb2, pending);
    setShown(idbn2, pending);
    if (!pending) return;
    const int32_t minutes = L::礼包在线时间;
    setText(idb2, "在线礼包");
    // From 120 minutes on, whole hours are shown: 150 reads as 2 hours, while 119 still reads as
    // 119 minutes.
    setText(idbn2, "剩余时间： " + (minutes >= 120 ? std::to_string(minutes / 60) + "小时" : std::to_string(minutes) + "分"));
}

// Stage 3 shows rows 1 and 2 as done, row 3 with its progress, and hides 4 and 5. A stage outside
// 1 to 5, such as the 6 stored after the last one, shows all five as done.
void GameRWAs::writeStageRows(int32_t stage) {
    const bool running = stage >= 1 && stage <= 5;
    for (int32_t s = 1; s <= 5; ++s) {
        const auto i = size_t(s);
        const bool shown = !running || s <= stage;
        setShown(ida[i], shown);
        setShown(idan[i], shown);
        if (!running || s < stage) setText(idan[i], kDone);
        else if (s == stage) setText(idan[i], stageText(s, rwti));
    }
}

void GameRWAs::writeChallenge() {
    const int32_t level = L::关卡记录;
    // The opponent the stage challenge fights, past the table's last row that row's.
    const size_t row = bossRow(level);
    const std::string name = row >= 1 ? L::BossPK->field(row, "name") : std::string();
    setText(idb1, "挑战 Lv" + std::to_string(level) + (name.empty() ? "" : " " + name));
    setText(idbn1, "Exp: " + std::to_string(vantor::capTimes(level, 50000)));
}

// Rows are only ever switched on here, and the exploration entry sits 20 below the last open one.
// Progress counts hundredths of a percent: 2550 is 25.5% and fills 0.255 of the bar.
void GameRWAs::writeAreas() {
    const int32_t area = intAt(L::任务地图进度记录, 0);
    if (area >= 1 && area <= 10) {
        for (size_t i = 1; i <= size_t(area); ++i) setShown(id[i], true);
        if (id[11] && id[size_t(area)]) id[11]->y = id[size_t(area)]->y + 20;
    }
    const int32_t progress = intAt(L::任务地图进度记录, 1);
    setText(zxb, vantor::realText(progress / 100.0) + "%");
    barWidth(zxt, zxtn, progress / 10000.0);
}

void GameRWAs::writeQuestBar() {
    setText(rwb, std::to_string(rwti) + "%");
    barWidth(rwt, rwtn, rwti / 100.0);
}

// Progress and stage are stored before the reward is paid, so the same stage does not qualify
// again on the next frame. Stage 4 pays nothing here and only moves on.
void GameRWAs::complete(int32_t stage) {
    storeProgress(0);
    K::每日在线任务.write(stage + 1);
    Add_RoleNum& ledger = *Add_RoleNum::getRoleNum;
    switch (stage) {
        case 1: {
            // Taken once before add_Exp, so the toast names the amount granted even if that call
            // raises the level.
            const int32_t exp = stageExp();
            ledger.add_Exp(exp);
            tip("+" + std::to_string(exp), 8);
            break;
        }
        case 2:
            ledger.add_ingot(1000);
            tip("+1000银币", 99);
            break;
        case 3:
            ledger.add_stoneEquipmen(10, 0);
            tip("+10升级石", 5);
            break;
        case 5:
            ledger.add_gold(100);
            tip("+100元宝", 7);
            break;
        default: break;
    }
    setText(idan[size_t(stage)], kDone);
}

// ---------------------------------------------------------------- touches

void GameRWAs::onTouch(plat::TouchEvent& e) {
    if (!e.began()) return;
    if (e.beganOn(idb1)) {
        GameUiList("GameYXRWUi");
    } else if (e.beganOn(ida[4])) {
        if (K::每日在线任务.asInt() != 4) return;
        // Opening the challenge is what fulfils stage 4: the 100 stored here makes the next frame
        // complete it, whatever the fight's result.
        storeProgress(100);
        GameUiList("GameYXUi");
    } else if (e.beganOn(id[11])) {
        GameUiList("GameTXUi");
    }
}
