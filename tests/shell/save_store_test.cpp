/*
 * Checks that saved records outlast a restart, a failing store, a damaged file and a killed
 * process. To look at a restart, a case sets values through the static calls of Pelmor_SaveALoad,
 * resets it, points it at the same folder and reads back what a new run would find. A scripted
 * store stands in where the outcome of a write has to be chosen. For the kills, a forked writer
 * reports its progress through shared memory and the parent compares the file with it.
 */
#include "shell/Pelmor_SaveALoad.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <new>
#include <random>
#include <set>
#include <stdexcept>

#include "platform/store/FileStore.h"
#include "support/FreshGame.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using Save = Pelmor_SaveALoad;
using Json = nlohmann::json;

struct TempDir : vantor::testing::TempFolder {
    TempDir() : TempFolder("save-store") {}
};

// A file that cannot be opened reads as an empty string.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// Errors end the walk rather than throw, so a root that cannot be read gives an empty set.
std::set<std::string> listing(const fs::path& root) {
    std::set<std::string> names;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        names.insert(it->path().string());
    return names;
}

class SaveStore : public vantor::testing::FreshGame {
protected:
    void SetUp() override {
        FreshGame::SetUp();
        reopen();
    }
    // What the next run of the game sees.
    void reopen() {
        // Lets go of the present store first, so that the next access reads the file and not
        // values still in memory.
        Save::reset();
        Save::setFolder(dir.path.string());
    }
    TempDir dir;
};

TEST_F(SaveStore, SetReturnsThePreviousValue) {
    EXPECT_EQ(Save::set("Vantor_等级记录", 1), std::nullopt);
    EXPECT_EQ(Save::set("Vantor_等级记录", 2), Json(1));
    EXPECT_EQ(Save::get("Vantor_等级记录"), Json(2));
    EXPECT_EQ(Save::set("Vantor_经验记录", Json::array({0, 100000})), std::nullopt);
    EXPECT_EQ(Save::set("Vantor_经验记录", Json::array({5, 100000})), Json::array({0, 100000}));
}

TEST_F(SaveStore, EveryValueTypeSurvivesARestart) {
    // Holds pairs that nlohmann's == takes for equal, such as 1 and 1.0, whole numbers at and
    // beyond the 32-bit limits, and arrays inside arrays.
    const std::vector<Json> values = {
        1, 1.0, 0, -7, 2147483647, -2147483648LL, std::int64_t{1} << 40, 2.5, -0.1, 1e300, "无", "", "李逍遥 Li",
        true, false, nullptr, Json::array(),
        Json::array({"无", 0, 0, 0, 0, 0, 0}), Json::array({false, true, 3}),
        Json::array({1, 2.0, "三", true, nullptr, Json::array({Json::array({1.5}), Json::array()})}),
    };
    for (std::size_t i = 0; i < values.size(); ++i) Save::set("Vantor_" + std::to_string(i), values[i]);
    reopen();
    for (std::size_t i = 0; i < values.size(); ++i) {
        const auto got = Save::get("Vantor_" + std::to_string(i));
        ASSERT_TRUE(got.has_value()) << values[i];
        // dump() tells 1 from 1.0 at every depth.
        EXPECT_EQ(got->dump(), values[i].dump());
    }
}

TEST_F(SaveStore, AbsentIsNotNull) {
    Save::set("Vantor_时间记录", nullptr);
    reopen();
    EXPECT_EQ(Save::get("Vantor_是否第一次登录记录"), std::nullopt);
    const auto null = Save::get("Vantor_时间记录");
    ASSERT_TRUE(null.has_value());
    EXPECT_TRUE(null->is_null());
}

struct SaveStoreFallback : vantor::testing::FreshGame {};
struct SaveStorePending : vantor::testing::FreshGame {};

// The game plays on in memory, says why on standard error and reports the run as
// unsaved, so that the player is told at start-up.
TEST_F(SaveStoreFallback, RunsInMemoryWhenTheFileCannotBeOpened) {
    // Declared outside the loop, so the second copy stays open after prepare returns and until the
    // case lets it go.
    std::shared_ptr<plat::FileStore> holder;  // a second copy of the game
    struct Case {
        const char* name;
        std::function<fs::path(const fs::path& root)> prepare;  // gives the folder
        const char* reason;                                     // "" when nothing is wrong
    };
    const std::vector<Case> cases = {
        {"LSODB is a directory", [](const fs::path& root) { fs::create_directory(root / "LSODB"); return root; },
         "something other than a file is in the way"},
        {"folder is a file", [](const fs::path& root) { writeFile(root / "f", "x"); return root / "f"; },
         "Not a directory"},
        {"no such folder", [](const fs::path& root) { return root / "missing"; }, "the save folder does not exist"},
        {"folder read-only",
         [](const fs::path& root) {
             // Without write permission no file can be created here, while read and execute still
             // let listing() walk the folder.
             fs::permissions(root, fs::perms::owner_read | fs::perms::owner_exec);
             return root;
         },
         "no permission to write the save folder or file"},
        {"held by another copy",
         [&](const fs::path& root) {
             holder = plat::FileStore::open(root.string(), "LSODB");
             return root;
         },
         "another copy of the game has the save open"},
        {"in memory by choice", [](const fs::path&) { return fs::path(); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) == "folder read-only" && ::geteuid() == 0) continue;  // root writes anyway
        TempDir root;
        Save::reset();
        Save::setFolder(c.prepare(root.path).string());
        // Taken after prepare, so the obstacle itself counts as there before and only what the
        // game adds would differ.
        const auto before = listing(root.path);
        testing::internal::CaptureStderr();
        EXPECT_EQ(Save::set("Vantor_姓名记录", "张三"), std::nullopt);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(Save::unsaved(), *c.reason != 0);
        if (*c.reason) {
            EXPECT_NE(said.find(c.reason), std::string::npos) << said;
            EXPECT_NE(said.find("will not be saved"), std::string::npos) << said;
        }
        EXPECT_EQ(Save::set("Vantor_姓名记录", "李四"), Json("张三"));
        EXPECT_EQ(Save::get("Vantor_姓名记录"), Json("李四"));
        // The reset comes first so that files left by closing count as well. The other copy is let
        // go after the comparison, as its own closing could change the folder.
        Save::reset();
        EXPECT_EQ(listing(root.path), before);
        holder.reset();
    }
}

// A store with scripted outcomes: write() uses them up in order and then answers Done. Callers
// change dict in place through data(), so it shows their values even when a write throws.
class FakeStore : public plat::LocalStore {
public:
    Json& data() override { return dict; }
    plat::WriteOutcome write() override {
        ++writes;
        if (throws) throw std::runtime_error("disk gone");
        if (outcomes.empty()) return plat::WriteOutcome::Done;
        const auto outcome = outcomes.front();
        outcomes.pop_front();
        return outcome;
    }
    void report(plat::WriteStatus status) { reportStatus(status); }

    Json dict = Json::object();
    std::deque<plat::WriteOutcome> outcomes;  // then Done
    bool throws = false;
    int writes = 0;
};

TEST_F(SaveStorePending, ASuccessReportWritesOnceMoreAnythingElseNothing) {
    struct Case {
        int pendingSets;
        plat::WriteStatus status;
        int writesAfter;
    };
    // A success report brings one more write however many sets were pending: three sets make three
    // writes and the report the fourth. After a failure the count stays at three.
    const std::vector<Case> cases = {
        {1, plat::WriteStatus::Success, 2},
        {1, plat::WriteStatus::Failure, 1},
        {3, plat::WriteStatus::Success, 4},
        {3, plat::WriteStatus::Failure, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pendingSets << " pending sets, status " << static_cast<int>(c.status));
        auto fake = std::make_shared<FakeStore>();
        // There are just as many Pending outcomes as sets, so the extra write after a success
        // finds the queue empty and gets Done, which ends the wait.
        fake->outcomes.assign(c.pendingSets, plat::WriteOutcome::Pending);
        Save::reset();
        Save::setStore(fake);
        for (int i = 1; i <= c.pendingSets; ++i) Save::set("Vantor_关卡记录", i);
        EXPECT_EQ(fake->writes, c.pendingSets);
        fake->report(c.status);
        EXPECT_EQ(fake->writes, c.writesAfter);
        fake->report(plat::WriteStatus::Success);  // the wait has ended: ignored
        EXPECT_EQ(fake->writes, c.writesAfter);
        EXPECT_EQ(Save::get("Vantor_关卡记录"), Json(c.pendingSets));
    }
    Save::reset();
}

TEST_F(SaveStorePending, AWriteThatThrowsKeepsTheValues) {
    auto fake = std::make_shared<FakeStore>();
    fake->throws = true;
    Save::setStore(fake);
    EXPECT_EQ(Save::set("Vantor_元宝记录", 10), std::nullopt);
    EXPECT_EQ(Save::set("Vantor_元宝记录", 20), Json(10));
    EXPECT_EQ(Save::get("Vantor_元宝记录"), Json(20));
    fake->throws = false;
    // The value whose write failed is still in the dictionary, so this next write carries both
    // records.
    Save::set("Vantor_银币记录", 1.5);
    EXPECT_EQ(fake->dict, Json({{"Vantor_元宝记录", 20}, {"Vantor_银币记录", 1.5}}));
    Save::reset();
}

struct Damage {
    const char* name;
    std::string (*make)(const std::string& save);
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Damage.
// A failing case then shows its name instead of raw bytes.
void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

class DamagedSave : public SaveStore, public testing::WithParamInterface<Damage> {};

TEST_P(DamagedSave, IsNoSaveAndIsKeptAside) {
    const fs::path file = dir.path / "LSODB";
    Save::set("Vantor_是否第一次登录记录", 1);
    // The second round damages the save written at the end of the first, which shows that a new
    // copy takes the next number and does not replace damaged-1.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        Save::reset();
        const std::string damaged = GetParam().make(readFile(file));
        writeFile(file, damaged);
        reopen();
        EXPECT_EQ(Save::get("Vantor_是否第一次登录记录"), std::nullopt);  // a new game
        EXPECT_EQ(readFile(dir.path / ("LSODB.damaged-" + std::to_string(round))), damaged);
        // The new save works and the old damaged copies stay.
        Save::set("Vantor_是否第一次登录记录", 1);
        reopen();
        EXPECT_EQ(Save::get("Vantor_是否第一次登录记录"), Json(1));
    }
    // In the Empty case a missing copy would read the same as an empty one, hence exists() here.
    EXPECT_TRUE(fs::exists(dir.path / "LSODB.damaged-1"));
}

// ForeignFile holds the very key the test looks up, so a loader that took any JSON would find 1
// and not a new game. The last lambda makes test names, where GoogleTest allows only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedSave,
    testing::Values(Damage{"Empty", [](const std::string&) { return std::string(); }},
                    Damage{"CutShort", [](const std::string& save) { return save.substr(0, 1000); }},
                    Damage{"RandomBytes",
                           [](const std::string& save) {
                               std::mt19937 rng(7);
                               std::string bytes(save.size(), '\0');
                               for (char& b : bytes) b = static_cast<char>(rng());
                               return bytes;
                           }},
                    Damage{"ForeignFile",
                           [](const std::string&) { return std::string(R"({"Vantor_是否第一次登录记录": 1})"); }}),
    [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

// The kill test's writer: step s stores valueOf(s) under keyOf(s), so the whole store
// after step n is known and a torn or mixed state shows.
constexpr int kKeys = 12;

std::string keyOf(std::int64_t step) { return "Vantor_k" + std::to_string(step % kKeys) + "记录"; }

// The value depends on the step alone, so the parent can work out what the writer stored. Step 370
// gives 10 characters of text; the length peaks at 1199 and falls back to 0 at step 44400. The
// first element is the step itself, which heldStep() reads back.
Json valueOf(std::int64_t step) {
    std::string text;
    for (auto n = step / 37 % 1200; n > 0; --n) text += "经";  // spans pages; grows past a slot now and then
    return Json::array({step, step * 2654435761 % 1000000007, text, step * 0.5});
}

// Lives in memory shared by parent and writer, hence the atomics. done is stored after the set
// returns, so a kill in between leaves it one step behind the store.
struct Progress {
    std::atomic<std::int64_t> done;  // last step whose set returned
    std::atomic<bool> opened;
};

// `syncing`: an fdatasync every millisecond runs beside the writes, as it does once a
// second in the game.
[[noreturn]] void runWriter(const std::string& dir, bool syncing, Progress* progress) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (syncing)
        Save::setStore(plat::FileStore::open(dir, "LSODB", std::chrono::milliseconds(1)));
    else
        Save::setFolder(dir);
    // Opens the store, so that opened turns true only once the start-up work is over.
    Save::get(keyOf(0));
    progress->opened = true;
    // The parent puts the step held by the file into done before the fork, so a new writer carries
    // on where the last one was killed.
    for (std::int64_t step = progress->done + 1;; ++step) {
        Save::set(keyOf(step), valueOf(step));
        progress->done = step;
    }
}

// The last step the store holds; fails unless it holds exactly the state after it.
std::int64_t heldStep() {
    std::int64_t held = 0;
    for (int k = 0; k < kKeys; ++k)
        if (const auto v = Save::get(keyOf(k)); v && v->is_array() && !v->empty() && (*v)[0].is_number_integer())
            held = std::max(held, (*v)[0].get<std::int64_t>());
    for (int k = 0; k < kKeys; ++k) {
        // Finds the latest step up to held that wrote key k. With held 14, k 2 gives 14 and k 3
        // gives 3. Adding kKeys mends the negative remainder when k is above held: held 0 and k 5
        // give -7, a key not written yet.
        const std::int64_t step = held - ((held - k) % kKeys + kKeys) % kKeys;
        const auto v = Save::get(keyOf(k));
        const std::string want = step < 1 ? "absent" : valueOf(step).dump();
        EXPECT_EQ(v ? v->dump() : "absent", want) << "key " << k << " at step " << held;
    }
    return held;
}

TEST_F(SaveStore, SurvivesBeingKilledAtAnyInstant) {
    // The store is closed before each fork, here and at the end of a round, or the writer would
    // inherit the parent's open one.
    Save::reset();
    void* shared = ::mmap(nullptr, sizeof(Progress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    auto* progress = new (shared) Progress{};
    std::mt19937 rng(20240601);
    std::int64_t held = 0;
    for (int kill = 0; kill < 400; ++kill) {
        progress->done = held;
        progress->opened = false;
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) runWriter(dir.path.string(), kill % 2 == 1, progress);
        // Every eighth kill lands in the start-up, the others among the writes.
        int status = 0;
        // WNOHANG ends the wait if the writer stops before it has opened the store; otherwise the
        // loop would spin for ever. Its status is kept, since the later waitpid finds no child,
        // and the check below then sees an ordinary exit.
        if (kill % 8 != 0)
            while (!progress->opened && ::waitpid(pid, &status, WNOHANG) == 0) ::sched_yield();
        ::usleep(std::uniform_int_distribution<unsigned>(0, 3000)(rng));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself";

        const std::int64_t done = progress->done;
        reopen();
        const std::int64_t now = heldStep();
        Save::reset();
        // heldStep() only records failures, so this stops the test at the first kill that left a
        // wrong state.
        ASSERT_FALSE(HasFailure()) << "after kill " << kill;
        // Everything set before the kill is there, except perhaps the set it interrupted.
        ASSERT_GE(now, done) << "after kill " << kill;
        // One step more is allowed, as the kill may fall after the value reached the file but
        // before done was stored.
        ASSERT_LE(now, done + 1) << "after kill " << kill;
        held = now;
    }
    // A single file means that no kill left a helper file behind or got the save set aside as
    // damaged.
    EXPECT_EQ(listing(dir.path), std::set<std::string>{(dir.path / "LSODB").string()});
    EXPECT_GT(held, 2000) << "too few kills landed among the writes";
    ::munmap(shared, sizeof(Progress));
}

}  // namespace
