#pragma once
// A fresh new-game save in a store that records every write, over the game state of a
// fresh launch: the world of the hero and adventure tests, with small data tables and
// scripted randomness.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "hero/Add_RoleNum.h"
#include "platform/store/LocalStore.h"
#include "platform/time/Engine.h"
#include "shell/Convert.h"
#include "shell/ListConstant.h"
#include "shell/McConstant.h"
#include "shell/Pelmor_Json.h"
#include "shell/Pelmor_SaveALoad.h"
#include "shell/Random.h"
#include "shell/Vantor.h"
#include "support/FreshGame.h"

namespace vantor::testing {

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

struct NewGameTest : FreshGame {
    std::shared_ptr<RecordingStore> store = std::make_shared<RecordingStore>();
    json baseline;
    std::vector<std::string> transcript;

    void SetUp() override {
        FreshGame::SetUp();
        newGame();
    }

    // Back to a fresh new-game save and an empty stage, for tables whose rows each need
    // one; the data tables, name lists and routes set up so far stay.
    void newGame();

    // Toasts so far with exactly this text, whatever their place and colour.
    int toasts(const std::string& text) const { return count([&](const Toast& t) { return t.text == text; }); }
    // Toasts so far at this height, in this colour code, with exactly this text.
    int toasts(double height, int colourCode, const std::string& text) const;
    // Some transcript line holds `text`.
    bool saw(const std::string& text) const;

    // Changes a stored value as the load path would: no write counted, mirror refreshed.
    void seed(const std::string& key, json value) {
        store->dict[key] = std::move(value);
        mirrorAll();
        mark();
    }

    // The mirrors the load path and the main screen keep in step with the store.
    void mirrorAll();

    // What the store holds now is where writes() starts counting.
    void mark() {
        baseline = store->dict;
        store->snapshots.clear();
    }

    json saved(const std::string& key) const { return store->dict.at(key); }

    // For every write since the last mark, the key whose value it changed ("" for none).
    std::vector<std::string> writes() const;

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

    // A stand-in main screen that fills the stage, in the screen container: what the
    // screens opened over it pause and lock.
    static std::shared_ptr<plat::Sprite> standInMainScreen();

    // Scripts randomInt(a, b) to give each r in turn.
    static void script(const std::vector<Draw>& draws);

    // One shipped data table under assets/data/.
    static std::shared_ptr<Pelmor_Json> shippedTable(const std::string& file);

    // Equipment base names "N0".."N55" and the shipped recipes 1..8.
    static void loadTables();
};

}  // namespace vantor::testing
