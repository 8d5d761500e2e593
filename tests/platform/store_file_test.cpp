/*
 * Runs FileStore against real files in temporary folders. The usual path is to open a store named
 * LSODB, change the JSON behind data(), call write(), drop the store and open the folder again to
 * see what survived. Dropping it first matters, because a second open fails while another store
 * holds the file. Later tests damage the saved bytes between the two opens and check which earlier
 * state loads, and whether a copy of the damaged file is kept.
 */
#include "platform/store/FileStore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>

#include "support/StoreFiles.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using plat::FileStore;
using plat::WriteOutcome;

// Several can live at once, as in the damage test, where a trial folder is made beside the one
// holding the original save.
struct TempDir : vantor::testing::TempFolder {
    TempDir() : TempFolder("file-store") {}
};

// Binary mode keeps the bytes exact for the comparisons below. A file that can't be opened reads
// as an empty string.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FileStore, KeepsItsDictionaryWhileItGrowsAndShrinks) {
    TempDir dir;
    // The fixed seed gives the same sequence of sizes on every run, so a failure can be repeated.
    std::mt19937 rng(3);
    // Also sets the size limit at the end: 50100 * 3 / 2 + 4096 is 79246 for a slot, and four
    // slots plus 4096 make 321080 bytes.
    const std::size_t largest = 50000;
    Json expected = Json::object();
    for (int round = 0; round < 40; ++round) {
        {
            auto store = FileStore::open(dir.str(), "LSODB");
            ASSERT_TRUE(store);
            // In round 0 this requires a new store to start as an empty object, not null.
            ASSERT_EQ(store->data(), expected);
            // Several writes a round, so that every slot outgrows its region now and then.
            for (int i = 0; i < 6; ++i) {
                // The last round writes the full 50000 characters each time, so the size limit is
                // checked after the largest text has really been stored.
                const std::size_t size = round == 39 ? largest : rng() % largest;
                store->data()["text"] = std::string(size, 'a');
                store->data()["round"] = Json::array({round, i});
                ASSERT_EQ(store->write(), WriteOutcome::Done);
            }
            expected = store->data();
        }
        auto again = FileStore::open(dir.str(), "LSODB");
        ASSERT_TRUE(again);
        ASSERT_EQ(again->data(), expected);
    }
    // Regions are reused: the file stays within four slots of the largest dictionary.
    EXPECT_LE(fs::file_size(dir.path / "LSODB"), 4096 + 4 * ((largest + 100) * 3 / 2 + 4096));
    // One entry means the save itself: no damaged copy or other file may be left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);
}

TEST(FileStore, KeepsTheLastWriteWhileSyncsRunBeside) {
    TempDir dir;
    {
        auto store = FileStore::open(dir.str(), "LSODB", std::chrono::milliseconds(0));
        ASSERT_TRUE(store);
        for (int i = 0; i < 3000; ++i) {
            store->data()["n"] = i;
            ASSERT_EQ(store->write(), WriteOutcome::Done);
        }
    }
    auto again = FileStore::open(dir.str(), "LSODB");
    ASSERT_TRUE(again);
    // The loop ends at i = 2999, so an older number here would mean that a late sync had won over
    // the last write.
    EXPECT_EQ(again->data(), Json({{"n", 2999}}));
}

TEST(FileStore, AnyCutOrFlippedByteReadsAsAStateOnceWritten) {
    TempDir dir;
    // The empty object counts as written from the start, since a file cut to nothing has to open
    // as an empty store.
    std::set<std::string> written = {"{}"};
    {
        auto store = FileStore::open(dir.str(), "LSODB");
        ASSERT_TRUE(store);
        for (int step = 1; step <= 30; ++step) {
            store->data()["step"] = step;
            // Sizes rise and then wrap: step 22 gives 8734 characters, step 23 only 131, so short
            // records follow long ones.
            store->data()["text"] = std::string(step * 397 % 9000, 'x');
            store->write();
            written.insert(store->data().dump());
        }
    }
    const std::string save = readFile(dir.path / "LSODB");
    std::vector<std::string> variants;
    // The first cut is the empty file. The added 1 keeps the step above zero for a small save and
    // limits the cuts to 97.
    for (std::size_t cut = 0; cut < save.size(); cut += save.size() / 97 + 1) variants.push_back(save.substr(0, cut));
    // Flips are dense at the front, every 29 bytes up to 4096, and then sparse, so the trials stay
    // few however large the save is.
    for (std::size_t at = 0; at < save.size(); at += at < 4096 ? 29 : save.size() / 151 + 1) {
        variants.push_back(save);
        variants.back()[at] ^= 0x10;
    }
    for (const std::string& bytes : variants) {
        // A new folder for each variant keeps one trial's files, such as a damaged copy, out of
        // the next.
        TempDir trial;
        std::ofstream(trial.path / "LSODB", std::ios::binary) << bytes;
        auto store = FileStore::open(trial.str(), "LSODB");
        ASSERT_TRUE(store) << bytes.size() << " bytes";
        ASSERT_TRUE(written.count(store->data().dump())) << "a state never written, from " << bytes.size() << " bytes";
        // An empty path means no copy was made. Where there is one, it has to hold the bytes as
        // they were before open() touched the file.
        if (!store->damagedCopy().empty()) {
            EXPECT_EQ(readFile(store->damagedCopy()), bytes);
        }
    }
}


// The newest records failing their checks: an older one loads and standard error says
// which; when more than the last write is lost, a copy of the file is kept first.
TEST(FileStore, FallingBackToAnOlderRecordKeepsACopyAndSaysSo) {
    const struct {
        const char* what;
        int damagedNewest;  // how many of the newest records get a flipped payload byte
        Json wantData;
        bool wantCopy;
        const char* wantMessage;
    } cases[] = {
        {"nothing damaged", 0, {{"n", 3}}, false, ""},
        // As a kill during the last write leaves it: that write is lost, nothing kept.
        {"the newest damaged", 1, {{"n", 2}}, false, "the last write did not complete; loaded record 3"},
        {"both recent damaged", 2, Json::object(), true,
         "the newest records failed their checks; loaded record 1 (an empty save: a new game starts) instead"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        {
            auto store = FileStore::open(dir.str(), "LSODB");
            ASSERT_TRUE(store);
            // The new store's empty state is record 1 and these writes are records 2 to 4. Record
            // 4 replaces record 2, leaving 1, 3 and 4. So one damaged record falls back to record
            // 3 with n = 2, and two fall back to the empty record 1.
            for (int n = 1; n <= 3; ++n) {
                store->data()["n"] = n;
                ASSERT_EQ(store->write(), WriteOutcome::Done);
            }
        }
        // The empty first record stays while it is the durable one; the third write
        // took the slot of the first.
        ASSERT_EQ(vantor::testing::recordsBySeq(readFile(dir.path / "LSODB")).size(), 3u);
        const std::string bytes = vantor::testing::damageNewestRecords(dir.path / "LSODB", c.damagedNewest);

        // Capture covers just this open and ends before the assertions, so said holds what loading
        // printed and nothing from the writes above.
        testing::internal::CaptureStderr();
        auto store = FileStore::open(dir.str(), "LSODB");
        const std::string said = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(store);
        EXPECT_EQ(store->data(), c.wantData);
        EXPECT_EQ(fs::exists(dir.path / "LSODB.damaged-1"), c.wantCopy);
        // An empty wantMessage is found in any text, so for the undamaged row the check that
        // counts is the one for "damaged" below.
        EXPECT_NE(said.find(c.wantMessage), std::string::npos) << said;
        if (c.wantCopy) {
            EXPECT_EQ(store->damagedCopy(), (dir.path / "LSODB.damaged-1").string());
            EXPECT_EQ(readFile(dir.path / "LSODB.damaged-1"), bytes);
            EXPECT_NE(said.find("LSODB.damaged-1"), std::string::npos) << said;
            // The store goes on in its own file; the copy is left alone.
            store->data()["n"] = 9;
            EXPECT_EQ(store->write(), WriteOutcome::Done);
            EXPECT_EQ(readFile(dir.path / "LSODB.damaged-1"), bytes);
        } else {
            EXPECT_EQ(said.find("damaged"), std::string::npos) << said;
        }
    }
}

TEST(FileStore, RefusesAFileItCannotUse) {
    TempDir dir;
    fs::create_directory(dir.path / "taken");
    // Held until the test ends, so that the third open below meets a file in use.
    auto holder = FileStore::open((dir.path / "taken").string(), "LSODB");
    ASSERT_TRUE(holder);
    fs::create_directories(dir.path / "blocked" / "LSODB");
    const auto before = readFile(dir.path / "taken" / "LSODB");

    EXPECT_FALSE(FileStore::open((dir.path / "missing").string(), "LSODB"));
    EXPECT_FALSE(FileStore::open((dir.path / "blocked").string(), "LSODB"));
    EXPECT_FALSE(FileStore::open((dir.path / "taken").string(), "LSODB"));  // another instance has it
    // A refused open leaves things as they were: no folder created, nothing put into the blocking
    // directory, and the held file unchanged.
    EXPECT_FALSE(fs::exists(dir.path / "missing"));
    EXPECT_TRUE(fs::is_empty(dir.path / "blocked" / "LSODB"));
    EXPECT_EQ(readFile(dir.path / "taken" / "LSODB"), before);
}

}  // namespace
