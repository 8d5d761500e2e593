/*
 * Builds a new-game save in a recording store and reads results back from two records: the
 * snapshots the store takes at each write and the lines of the transcript. newGame and seed both
 * refresh the mirrors and then mark the baseline, so writes() reports only what the code under
 * test did afterwards. The tables and scripted draws replace what would otherwise vary.
 */
#include "support/GameWorld.h"

#include <cstdio>
#include <deque>
#include <fstream>
#include <sstream>

#include "hero/GameZYUi.h"
#include "platform/Transcript.h"
#include "shell/FirstBlood.h"
#include "shell/Pelmor_GameTips.h"

namespace vantor::testing {

void NewGameTest::newGame() {
    plat::Engine::get().reset();
    transcript.clear();
    plat::setTranscriptSink([this](const std::string& line) { transcript.push_back(line); });
    Pelmor_SaveALoad::setStore(store);
    // The save a new game writes, with its mirrors; none of these writes is counted.
    store->dict = json::object();
    // Runs on an empty dictionary, so the save consists of what this call writes.
    FirstBlood().FirstBloodAll();
    mirrorAll();
    mark();
}

int NewGameTest::toasts(double height, int colourCode, const std::string& text) const {
    char hex[16];
    // The transcript holds text, so height and colour are put into its form before comparing: code
    // 2 becomes "0x00CCFF".
    std::snprintf(hex, sizeof hex, "0x%06X", unsigned(Pelmor_GameTips::colourOf(colourCode)));
    return count([&](const Toast& t) {
        return t.text == text && t.height == vantor::realText(height) && t.colour == hex;
    });
}

bool NewGameTest::saw(const std::string& text) const {
    for (const auto& line : transcript)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

void NewGameTest::mirrorAll() {
    // Reading through a const reference cannot add a key, but it requires each key below to exist:
    // a missing one is undefined behaviour in nlohmann::json.
    const json& d = store->dict;
    ListConstant::等级记录 = d["Vantor_等级记录"].get<int>();
    ListConstant::未鉴定记录 = d["Vantor_未鉴定记录"];
    ListConstant::游戏道具记录 = d["Vantor_游戏道具记录"];
    ListConstant::每日活动礼包 = d["Vantor_每日活动礼包"];
    ListConstant::装备等级记录 = d["Vantor_装备等级记录"];
    ListConstant::技能点记录 = d["Vantor_技能点记录"].get<int>();
    ListConstant::被动技能记录 = d["Vantor_被动技能记录"];
    ListConstant::游戏材料记录 = d["Vantor_游戏材料记录"];
    ListConstant::游戏物品记录 = d["Vantor_游戏物品记录"];
    ListConstant::任务地图进度记录 = d["Vantor_任务地图进度记录"];
    for (int k = 1; k <= 8; ++k) Add_RoleNum::slotMirror(k) = d[Add_RoleNum::slotKey(k)];
}

std::vector<std::string> NewGameTest::writes() const {
    std::vector<std::string> keys;
    // Each snapshot is compared with the one before it, the first with the baseline. A write that
    // changes two keys gives both names run together in one entry, and a removed key goes
    // unnoticed.
    json before = baseline;
    for (const json& after : store->snapshots) {
        std::string changed;
        for (auto it = after.begin(); it != after.end(); ++it)
            if (!before.contains(it.key()) || before[it.key()] != it.value()) changed += it.key();
        keys.push_back(changed);
        before = after;
    }
    return keys;
}

std::shared_ptr<plat::Sprite> NewGameTest::standInMainScreen() {
    auto s = plat::Sprite::create();
    // 270 × 450 is the stage of a 540 × 900 window at content scale 2.
    s->addChild(plat::Image::create(270, 450));
    GameZYUi_Spr::spr_GameZYUi = s;
    McConstant::GameMaxSUi->addChild(s);
    return s;
}

void NewGameTest::script(const std::vector<Draw>& draws) {
    std::deque<double> us;
    // Each wanted result is turned into the random number that makes randomInt(a, b) return it, so
    // the draws must be listed in the order and with the bounds the code uses.
    for (const Draw& d : draws) us.push_back(vantor::uFor(d.r, d.a, d.b));
    vantor::scriptRandom(us);
}

std::shared_ptr<Pelmor_Json> NewGameTest::shippedTable(const std::string& file) {
    std::ifstream in(std::string(VANTOR_SOURCE_DIR) + "/assets/data/" + file);
    std::stringstream text;
    text << in.rdbuf();
    auto t = std::make_shared<Pelmor_Json>();
    t->jsonObj = Pelmor_Json::parse(text.str());
    return t;
}

void NewGameTest::loadTables() {
    json names = json::array();
    // Ids start at 1 and names at 0, so id "1" is "N0" and id "56" is "N55".
    for (int i = 0; i < 56; ++i) names.push_back({{"id", std::to_string(i + 1)}, {"name", "N" + std::to_string(i)}});
    ListConstant::武器装备信息 = std::make_shared<Pelmor_Json>();
    ListConstant::武器装备信息->jsonObj = json{{"info", names}};
    // The row index is the recipe's id. Row 0 is blank, with zero amounts and a "pro" of "0", so
    // that recipe 1 sits at index 1 with 20, 5, 5 and 1.
    const int amounts[9][4] = {{0, 0, 0, 0},  {20, 5, 5, 1},  {5, 20, 5, 1},  {5, 5, 20, 1}, {5, 10, 15, 1},
                               {10, 5, 15, 1}, {10, 10, 10, 1}, {10, 15, 5, 1}, {15, 10, 5, 1}};
    json rows = json::array();
    for (int r = 0; r < 9; ++r)
        rows.push_back({{"id", std::to_string(r)},
                        {"item1", std::to_string(amounts[r][0])},
                        {"item2", std::to_string(amounts[r][1])},
                        {"item3", std::to_string(amounts[r][2])},
                        {"item4", std::to_string(amounts[r][3])},
                        {"pro", r ? "100" : "0"}});
    ListConstant::合成公式 = std::make_shared<Pelmor_Json>();
    ListConstant::合成公式->jsonObj = json{{"info", rows}};
}

}  // namespace vantor::testing
