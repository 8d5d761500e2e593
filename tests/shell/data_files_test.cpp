/*
 * Checks the game's data tables as committed, and checks the checker itself. The committed folder
 * must pass checkDataFolder without a problem; then each broken case copies the folder, damages
 * one table and expects problems that name the right file. The copy keeps the committed tables
 * unchanged, and the clean pass is what ties a reported problem to the damage. The last tests read
 * the names out of the tables, for duplicates and against the server's own rules for a fighter's
 * name.
 */
#include "support/DataCheck.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <unistd.h>

#include "server/Form.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

const std::string kDataDir = VANTOR_SOURCE_DIR "/assets/data";
const std::string kBom = "\xEF\xBB\xBF";

// Binary mode keeps the byte-order mark and line ends as they are. A file that can't be opened
// reads as empty text.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const fs::path& p, const std::string& text) {
  // The stream is a temporary, closed at the end of this statement, so the text is on file before
  // the check reads it.
  std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& l : lines) all += l + "\n";
  return all;
}

// Rewrites one table's "info" through the parser, keeping its byte-order mark.
std::function<void(const fs::path&)> editInfo(std::function<void(json&)> edit) {
  // Holds `edit` by value, because the closure is stored in kBroken and runs long after editInfo
  // has returned. The mark goes back on as it was found; without it each edited table would also
  // be one with a missing mark. Spacing and key order are not kept.
  return [edit](const fs::path& p) {
    const std::string text = readFile(p);
    const bool bom = text.rfind(kBom, 0) == 0;
    json doc = json::parse(bom ? text.substr(kBom.size()) : text);
    edit(doc["info"]);
    writeFile(p, (bom ? kBom : "") + doc.dump());
  };
}

struct BrokenCase {
  const char* label;
  const char* file;  // the table to break
  std::function<void(const fs::path&)> breakIt;
  const char* reportedIn = nullptr;  // the file every problem must name, when not `file`
};

// GoogleTest finds this through the type's namespace and prints the label instead of the struct's
// raw bytes.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.label; }

// Rows are counted from 0 in the committed tables. On an array that is too short, the parser's []
// adds null rows instead of failing, so check the row numbers when a table shrinks. The label
// becomes both the test's name and part of a folder name: keep it unique, in letters and digits.
const BrokenCase kBroken[] = {
    {"TruncatedFile", "maplist/MapName.json",
     [](const fs::path& p) { const auto t = readFile(p); writeFile(p, t.substr(0, t.size() / 2)); }},
    {"DroppedRecord", "monster/NpcName.json",
     editInfo([](json& info) { info.erase(info.size() - 1); })},
    {"CorruptBossNumber", "battle/BossPK.json",
     editInfo([](json& info) { info[39]["hp"] = "89501"; })},
    {"NonNumericBossNumber", "battle/BossPK.json",
     editInfo([](json& info) { info[200]["qg"] = "七十"; })},
    {"RowZeroNotPlaceholder", "battle/BossPK.json",
     editInfo([](json& info) { info[0]["hp"] = "1"; })},
    {"BossRenamed", "monster/BossName.json",
     editInfo([](json& info) { info[5]["name"] = "无名氏"; }), "battle/BossPK.json"},
    {"MissingBom", "rolescript/role.json",
     [](const fs::path& p) { writeFile(p, readFile(p).substr(kBom.size())); }},
    {"AnswerDropped", "rolescript/role.json",
     editInfo([](json& info) { info[2]["Content3"] = "0"; })},
    {"MissingFile", "rolescript/nameB.json",
     [](const fs::path& p) { fs::remove(p); }},
    {"TooFewFamilyNames", "rolescript/nameA.json",
     editInfo([](json& info) { info.erase(info.size() - 1); })},
    {"MissingField", "battle/MapPresent.json",
     editInfo([](json& info) { info[99].erase("name"); })},
    {"NumberNotText", "itemlsit/EquipmentList.json",
     editInfo([](json& info) { info[0]["id"] = 1; })},
    {"WrongId", "battle/NpcAPresent.json",
     editInfo([](json& info) { info[3]["id"] = "3"; })},
    {"RecipeChanged", "itemlsit/Compose.json",
     editInfo([](json& info) { info[1]["pro"] = "90"; })},
    {"InfoNotArray", "itemlsit/ItemList.json",
     [](const fs::path& p) { writeFile(p, R"({"info":{}})"); }},
};

// Gives each case its own copy of the data folder to damage, so the cases can run in any order.
class BrokenDataFolder : public testing::TestWithParam<BrokenCase> {
 protected:
  void SetUp() override {
    // The process id keeps test runs going on at the same time apart, and the label does so for
    // the cases within one run.
    dir_ = fs::temp_directory_path() /
           ("vantor-data-" + std::to_string(getpid()) + "-" + GetParam().label);
    // Clears what a run that was cut short may have left under the same name; fs::copy fails on
    // files that already exist.
    fs::remove_all(dir_);
    fs::copy(kDataDir, dir_, fs::copy_options::recursive);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
};

}  // namespace

TEST(DataFiles, CommittedTablesPassTheCheck) {
  const auto problems = checkDataFolder(kDataDir);
  EXPECT_TRUE(problems.empty()) << joined(problems);
}

TEST_P(BrokenDataFolder, ProblemIsReportedAgainstTheRightFile) {
  GetParam().breakIt(dir_ / GetParam().file);
  const auto problems = checkDataFolder(dir_.string());
  // Without this an empty list would pass, as the loop below would have nothing to check.
  ASSERT_FALSE(problems.empty());
  for (const auto& p : problems) {
    const char* file = GetParam().reportedIn ? GetParam().reportedIn : GetParam().file;
    // rfind from position 0 can match only at the start, so this asks whether the problem begins
    // with the file's name.
    EXPECT_EQ(p.rfind(std::string(file) + ": ", 0), 0u) << p;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenDataFolder, testing::ValuesIn(kBroken),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(DataFiles, NamesAreUnique) {
  for (const char* file : {"rolescript/nameA.json", "rolescript/nameB.json",
                           "maplist/MapName.json", "monster/NpcName.json",
                           "monster/BossName.json", "itemlsit/EquipmentList.json"}) {
    const auto names = readDataNames(kDataDir, file);
    // An empty list has no duplicates and would pass unnoticed.
    ASSERT_FALSE(names.empty()) << file;
    std::set<std::string> seen;
    for (const auto& n : names) EXPECT_TRUE(seen.insert(n).second) << file << ": " << n;
  }
}

// A generated name (character creation's random name, the fighter left in a slot) goes to
// the game server as a fighter's name: every family and given name must be one it takes,
// and so must the longest pair.
TEST(DataFiles, GeneratedNamesAreNamesTheServerTakes) {
  std::size_t longest[2] = {0, 0};
  int half = 0;
  for (const char* file : {"rolescript/nameA.json", "rolescript/nameB.json"}) {
    for (const auto& n : readDataNames(kDataDir, file)) {
      std::size_t length = 0;
      // `length` is filled in only if isValidName accepts the name; a refused one counts as 0 and
      // fails here anyway.
      EXPECT_TRUE(vantor::server::isValidName(n) && vantor::server::isValidUtf8(n, &length)) << file << ": " << n;
      longest[half] = std::max(longest[half], length);
    }
    ++half;
  }
  // The two longest need not occur together in play, but any pair can be drawn: with a longest
  // family name of 2 and a longest given name of 3, the server must take 5.
  EXPECT_LE(longest[0] + longest[1], vantor::server::kMaxNameLength);
}
