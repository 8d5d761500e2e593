// The cost of one save-store set in a save the size of a real game's, beside a raw
// 60-byte pwrite on the same file system in the same run. Counters: p50_us and max_us
// of the sets, raw_p50_us of the raw writes, x_raw the ratio of the medians.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/store/FileStore.h"
#include "shell/Pelmor_SaveALoad.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;

// A directory of its own for each benchmark, deleted with its contents at the end of the scope.
// Declare it before whatever uses its files, so that it is destroyed last.
struct TempDir {
    fs::path path;
    TempDir() {
        std::string name = (fs::temp_directory_path() / "bench-store-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs the writable buffer of name.
        path = ::mkdtemp(name.data());
    }
    ~TempDir() { fs::remove_all(path); }
};

// Sixty values as a hero a few hours into the game holds them.
Json heroSave() {
    const Json gear = Json::array({"青锋剑", 1200, 35, 880, 410, 95, 30125});
    // Each outer pair starts with a string, so nlohmann::json builds an object; an inner list such
    // as {17, 30} becomes an array.
    Json save = {
        {"Vantor_是否第一次登录记录", 1}, {"Vantor_姓名记录", "李逍遥"}, {"Vantor_正室记录", "无"},
        {"Vantor_结交记录", "无"}, {"Vantor_门派记录", "无"}, {"Vantor_绝学记录", "无"}, {"Vantor_仇敌记录", "无"},
        {"Vantor_等级记录", 37}, {"Vantor_经验记录", {1234567, 3700000}}, {"Vantor_修为记录", 0},
        {"Vantor_善恶记录", -12}, {"Vantor_气血记录", 48210}, {"Vantor_真气记录", 3120}, {"Vantor_外功记录", 2875},
        {"Vantor_内功记录", 2010}, {"Vantor_轻功记录", 1544}, {"Vantor_总属性记录", 11659},
        {"Vantor_装备等级记录", {0, 3, 2, 2, 1, 4, 0, 1, 2}}, {"Vantor_元宝记录", 120},
        {"Vantor_银币记录", 98765.25}, {"Vantor_道具上限记录", 30}, {"Vantor_道具记录", {17, 30}},
        {"Vantor_未鉴定记录", {2, 3}}, {"Vantor_游戏道具记录", {14, 0}},
        {"Vantor_游戏材料记录", {0, 12, 8, 5, 1, 30, 22, 9, 2}},
        {"Vantor_游戏物品记录", {185000.5, 3, 0, 0, 0, 0, 0, 0, 0}}, {"Vantor_技能点记录", 4},
        {"Vantor_被动技能记录", {3, 2, 5, 1, 0, 1}}, {"Vantor_VIP记录", 0}, {"Vantor_任务地图进度记录", {3, 4521}},
        {"Vantor_关卡记录", 12}, {"Vantor_每日在线任务", 3}, {"Vantor_每日在线任务进度", 45},
        {"Vantor_TX_进度记录", 6200}, {"Vantor_TX_血条记录", 40210}, {"Vantor_TX_怪物等级记录", 36},
        {"Vantor_时间记录", "2024-06-01 12:30:05"}, {"Vantor_每日奖励记录", 20240601},
        {"Vantor_每日活动礼包", {"2024-06-01 12:00:00", 30}}, {"Vantor_竞技场记录", {7, 0}},
        {"Vantor_活动月卡", {true, false, 21}}, {"Vantor_每日活动签到", {false, 6}},
        {"Vantor_每日活动祝福", {100, 2}}, {"Vantor_每日活动摇钱树", {50, 1}}, {"Vantor_每日活动古矿洞", {80, 3}},
        {"Vantor_每日活动应战", true}, {"Vantor_竞技场校验记录", {7, 118250, "a93f"}},
    };
    for (const char* slot : {"武器", "帽子", "衣服", "裤子", "鞋子", "护腕", "首饰", "项链"})
        save[std::string("Vantor_") + slot + "记录"] = gear;
    // Tops the save up to 60 keys. Each pass adds a new key, so the size grows and the loop ends.
    for (int i = 1; save.size() < 60; ++i) save["Vantor_秘境层数" + std::to_string(i) + "记录"] = i * 3;
    return save;
}

struct Latencies {
    double p50 = 0, max = 0;  // microseconds
};

// Takes the samples by value because it sorts them. For 10000 samples p50 is element 5000, the
// upper of the two middle ones; no samples give zeros, since back() needs an element.
Latencies summarise(std::vector<double> us) {
    if (us.empty()) return {};
    std::sort(us.begin(), us.end());
    return {us[us.size() / 2], us.back()};
}

// Makes count writes of 60 bytes one after another, so the file grows as it goes. The file is
// opened outside the timed part, and each write is timed separately to allow a median.
std::vector<double> rawWrites(const fs::path& file, int count) {
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const char line[60] = {};
    std::vector<double> us;
    for (long i = 0; i < count; ++i) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(::pwrite(fd, line, sizeof line, i * 60));
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    ::close(fd);
    return us;
}

// The argument is the interval of the background fdatasync in milliseconds: the game's
// 1000, and 1 to see what a sync running beside the writes costs them.
void BM_SetOneInteger(benchmark::State& state) {
    TempDir dir;
    Pelmor_SaveALoad::reset();
    Pelmor_SaveALoad::setStore(
        plat::FileStore::open(dir.path.string(), "LSODB", std::chrono::milliseconds(state.range(0))));
    const Json save = heroSave();
    // Filled before timing starts, so the measured sets meet a save that already holds all its
    // keys.
    for (const auto& [key, value] : save.items()) Pelmor_SaveALoad::set(key, value);

    std::vector<double> us;
    // Room for every sample up front, so the vector does not reallocate between sets.
    us.reserve(static_cast<std::size_t>(state.max_iterations));
    int ingots = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        // The number rises each time, so no set repeats the value already stored.
        Pelmor_SaveALoad::set("Vantor_元宝记录", ++ingots);
        // Each set is timed by hand because a median and a maximum need the single samples, not
        // the library's average over the loop.
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    const Latencies set = summarise(us);
    // Same number of writes in the same directory, so both medians come from one file system and
    // equal sample sizes.
    const Latencies raw = summarise(rawWrites(dir.path / "raw", static_cast<int>(us.size())));
    state.counters["p50_us"] = set.p50;
    state.counters["max_us"] = set.max;
    state.counters["raw_p50_us"] = raw.p50;
    // A set median of 12 µs beside a raw median of 4 µs gives 3; a raw median of 0 gives 0 instead
    // of a division by zero.
    state.counters["x_raw"] = raw.p50 > 0 ? set.p50 / raw.p50 : 0;
    state.counters["file_bytes"] = static_cast<double>(fs::file_size(dir.path / "LSODB"));
    // Lets go of the store while its directory still exists; dir is removed after this, at the end
    // of the scope.
    Pelmor_SaveALoad::reset();
}
// The iteration count is fixed, so both sync intervals are judged on 10000 samples.
BENCHMARK(BM_SetOneInteger)->Arg(1000)->Arg(1)->Iterations(10000)->Unit(benchmark::kMicrosecond);

// The same raw write timed by the library's own loop, as a plain reference beside raw_p50_us. The
// offset moves on by 60 bytes, so each write extends the file.
void BM_RawPwrite60(benchmark::State& state) {
    TempDir dir;
    const int fd = ::open((dir.path / "raw").c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const char line[60] = {};
    long offset = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(::pwrite(fd, line, sizeof line, offset));
        offset += 60;
    }
    ::close(fd);
}
BENCHMARK(BM_RawPwrite60)->Iterations(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
