#pragma once
// A fresh new-game save in a store that records every write, small data tables and
// scripted randomness for the ledger and generator tests.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/GameReset.h"
#include "hero/Add_RoleNum.h"
#include "platform/Transcript.h"
#include "platform/assets/Assets.h"
#include "platform/native/Pointer.h"
#include "platform/store/LocalStore.h"
#include "platform/time/Engine.h"
#include "shell/ListConstant.h"
#include "shell/Convert.h"
#include "shell/Pelmor_GameTips.h"
#include "shell/Pelmor_Json.h"
#include "shell/Pelmor_SaveALoad.h"
#include "shell/Random.h"
#include "shell/McConstant.h"
#include "shell/Vantor.h"

namespace hero_test {

using nlohmann::json;

// Keeps the dictionary in memory and a copy of it after every write.
class RecordingStore : public plat::LocalStore {
public:
    json dict = json::object();
    std::vector<json> snapshots;
    json& data() override { return dict; }
    plat::WriteOutcome write() override {
        snapshots.push_back(dict);
        return plat::WriteOutcome::Done;
    }
};

// One scripted draw: randomInt(a, b) gives r.
struct Draw {
    int r, a, b;
};

struct HeroTest : ::testing::Test {
    std::shared_ptr<RecordingStore> store = std::make_shared<RecordingStore>();
    json baseline;
    std::vector<std::string> transcript;

    void SetUp() override {
        vantor::resetGame();
        newGame();
    }

    // Back to a fresh new-game save and an empty stage, for tables whose rows each need
    // one; the data tables, name lists and routes set up so far stay.
    void newGame() {
        plat::Engine::get().reset();
        transcript.clear();
        plat::setTranscriptSink([this](const std::string& line) { transcript.push_back(line); });
        Pelmor_SaveALoad::setStore(store);
        const json slot = json::array({"无", 0, 0, 0, 0, 0, 0});
        store->dict = {
            {"Vantor_等级记录", 1},
            {"Vantor_经验记录", {0, 100000}},
            {"Vantor_气血记录", 0},
            {"Vantor_真气记录", 0},
            {"Vantor_外功记录", 0},
            {"Vantor_内功记录", 0},
            {"Vantor_轻功记录", 0},
            {"Vantor_总属性记录", 100},
            {"Vantor_武器记录", slot},
            {"Vantor_帽子记录", slot},
            {"Vantor_衣服记录", slot},
            {"Vantor_裤子记录", slot},
            {"Vantor_鞋子记录", slot},
            {"Vantor_护腕记录", slot},
            {"Vantor_首饰记录", slot},
            {"Vantor_项链记录", slot},
            {"Vantor_装备等级记录", json::array({0, 0, 0, 0, 0, 0, 0, 0, 0})},
            {"Vantor_元宝记录", 0},
            {"Vantor_银币记录", 0},
            {"Vantor_道具上限记录", 30},
            {"Vantor_道具记录", {0, 30}},
            {"Vantor_未鉴定记录", {0, 3}},
            {"Vantor_游戏道具记录", {0, 0}},
            {"Vantor_游戏材料记录", json::array({0, 0, 0, 0, 0, 0, 0, 0, 0})},
            {"Vantor_游戏物品记录", json::array({200000, 0, 0, 0, 0, 0, 0, 0, 0})},
            {"Vantor_技能点记录", 0},
            {"Vantor_被动技能记录", json::array({0, 0, 0, 0, 0, 0})},
            {"Vantor_任务地图进度记录", {1, 0}},
            {"Vantor_每日活动礼包", {0, 0}},
        };
        mirrorAll();
        mark();
    }
    void TearDown() override { vantor::resetGame(); }

    // Toasts so far with exactly this text, whatever their place and colour.
    int toasts(const std::string& text) const { return count([&](const Toast& t) { return t.text == text; }); }
    // Toasts so far at this height, in this colour code, with exactly this text.
    int toasts(double height, int colourCode, const std::string& text) const {
        char hex[16];
        std::snprintf(hex, sizeof hex, "0x%06X", unsigned(Pelmor_GameTips::colourOf(colourCode)));
        return count([&](const Toast& t) {
            return t.text == text && t.height == vantor::realText(height) && t.colour == hex;
        });
    }

    // Changes a stored value as the load path would: no write counted, mirror refreshed.
    void seed(const std::string& key, json value) {
        store->dict[key] = std::move(value);
        mirrorAll();
        mark();
    }

    // The mirrors the load path and the main screen keep in step with the store.
    void mirrorAll() {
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

    void mark() {
        baseline = store->dict;
        store->snapshots.clear();
    }

    json saved(const std::string& key) const { return store->dict.at(key); }

    // For every write since the last mark, the key whose value it changed ("" for none).
    std::vector<std::string> writes() const {
        std::vector<std::string> keys;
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

    struct Toast {
        std::string height, colour, text;
    };
    // Toast lines of the transcript: "toast <height> <0xRRGGBB> <text>".
    template <class Pred>
    int count(Pred pred) const {
        int n = 0;
        for (const auto& line : transcript) {
            if (line.rfind("toast ", 0) != 0) continue;
            const size_t a = line.find(' ', 6), b = a == std::string::npos ? a : line.find(' ', a + 1);
            if (b == std::string::npos) continue;
            if (pred(Toast{line.substr(6, a - 6), line.substr(a + 1, b - a - 1), line.substr(b + 1)})) ++n;
        }
        return n;
    }

    static Add_RoleNum& ledger() { return *Add_RoleNum::getRoleNum; }

    // Scripts randomInt(a, b) to give each r in turn.
    static void script(const std::vector<Draw>& draws) {
        std::deque<double> us;
        for (const Draw& d : draws) us.push_back(vantor::uFor(d.r, d.a, d.b));
        vantor::scriptRandom(us);
    }

    static void advance(double ms) { plat::Engine::get().frame(ms); }

    // A 540 x 900 window at 60 frames a second with the shipped symbols and an empty
    // screen container, for the screen tests (again after newGame, which clears the stage).
    static void onStage() {
        plat::Engine& e = plat::Engine::get();
        e.setFrameRate(60);
        e.setWindowSize(540, 900);
        e.startAccelerated(480);
        plat::AssetManager::root() = VANTOR_SOURCE_DIR "/assets";
        Game::symbols().load(R"({"includeFolder": "symbols"})");
        McConstant::GameMaxSUi = plat::Sprite::create();
        e.stage().addChild(McConstant::GameMaxSUi);
    }
    // A touch that begins and ends at the centre of `o`, through hit testing, then one frame.
    static void tap(const plat::DisplayPtr& o, int times = 1) {
        ASSERT_TRUE(o);
        const plat::Rect b = o->localBounds();
        double gx, gy;
        o->localToGlobal(b.x + b.w / 2, b.y + b.h / 2, gx, gy);
        plat::Engine& e = plat::Engine::get();
        const int s = e.contentScale();
        for (int i = 0; i < times; ++i) {
            e.queueTouch(plat::TouchPhase::Began, gx * s, gy * s);
            e.queueTouch(plat::TouchPhase::Ended, gx * s, gy * s);
        }
        e.frame();
    }

    // A click on a native-layer control: a press and a release at its middle, then one frame.
    static void click(const plat::DisplayPtr& o) {
        ASSERT_TRUE(o);
        const plat::Rect r = plat::localToWindow(*o, o->localBounds());
        plat::Engine& e = plat::Engine::get();
        e.queueTouch(plat::TouchPhase::Began, r.x + r.w / 2, r.y + r.h / 2);
        e.queueTouch(plat::TouchPhase::Ended, r.x + r.w / 2, r.y + r.h / 2);
        e.frame();
    }

    // One shipped data table under assets/data/.
    static std::shared_ptr<Pelmor_Json> shippedTable(const std::string& file) {
        std::ifstream in(std::string(VANTOR_SOURCE_DIR) + "/assets/data/" + file);
        std::stringstream text;
        text << in.rdbuf();
        auto t = std::make_shared<Pelmor_Json>();
        t->jsonObj = Pelmor_Json::parse(text.str());
        return t;
    }

    // Equipment base names "N0".."N55" and the shipped recipes 1..8.
    static void loadTables() {
        json names = json::array();
        for (int i = 0; i < 56; ++i) names.push_back({{"id", std::to_string(i + 1)}, {"name", "N" + std::to_string(i)}});
        ListConstant::武器装备信息 = std::make_shared<Pelmor_Json>();
        ListConstant::武器装备信息->jsonObj = json{{"info", names}};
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
};

}  // namespace hero_test
