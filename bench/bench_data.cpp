// The start-up load of every data table: read, skip the byte-order mark, parse.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/assets/Assets.h"
#include "shell/Pelmor_Json.h"

namespace {
const std::vector<std::string> kFiles = {
    "maplist/MapName.json",        "monster/NpcName.json",      "monster/BossName.json",
    "itemlsit/ItemList.json",      "itemlsit/EquipmentList.json", "itemlsit/Compose.json",
    "rolescript/nameA.json",       "rolescript/nameB.json",     "rolescript/role.json",
    "battle/MapPresent.json",      "battle/NpcAPresent.json",   "battle/NpcBPresent.json",
    "battle/BossPK.json"};

// Path building, file reading and parsing are all timed. The text is a new string for each file,
// so no buffer carries over between tables.
void BM_LoadAllThirteenTables(benchmark::State& state) {
    const std::string dir = VANTOR_SOURCE_DIR "/assets/data/";
    size_t records = 0;
    for (auto _ : state) {
        // Restarted on each pass, so the counter reports the records of one full load and does not
        // grow with the iteration count.
        records = 0;
        for (auto& f : kFiles) {
            std::string text;
            plat::AssetManager::readFile(dir + f, text);
            auto doc = Pelmor_Json::parse(text);
            // A table that yields no document adds nothing, so a failed load shows up as a lower
            // records counter.
            if (doc) records += (*doc)["info"].size();
        }
        benchmark::DoNotOptimize(records);
    }
    state.counters["records"] = double(records);
}
BENCHMARK(BM_LoadAllThirteenTables)->Unit(benchmark::kMillisecond);
}  // namespace
