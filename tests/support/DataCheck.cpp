/*
 * Compares a folder of JSON tables with expectations built into the code and gathers the
 * deviations as text instead of stopping at the first. Each table is read, parsed and checked for
 * form, and only a well-formed one goes on to the checks for recipes, boss rows or questions.
 * Those checks read values through a lookup that yields empty text for anything absent or not a
 * string, so they need no error handling of their own. Boss names are loaded ahead of the loop
 * because the boss rows are compared with them. A separate entry point returns just the names of
 * one table.
 */
#include "DataCheck.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string_view>

namespace {

using nlohmann::json;

// These three bytes are cut off before parsing, and their presence is demanded only of tables
// flagged for it.
constexpr std::string_view kBom = "\xEF\xBB\xBF";

// Where ids start: the opponents' table and the recipes have a placeholder row 0.
enum class Ids { None, Position, PositionPlusOne };

// One table's expectations. A false bom flag accepts the file with or without the mark. For the
// recipes, the order of fields is also the column order of kRecipes.
struct Table {
  const char* file;
  std::size_t minRecords;  // records the readers draw from
  std::vector<std::string> fields;
  Ids ids;
  bool bom;
};

const std::vector<std::string> kNameFields = {"id", "name"};

// Built on the first call and kept, so the returned reference stays valid. The special checks are
// picked by comparing the path text, so a path changed here must be changed in checkDataFolder
// too.
const std::vector<Table>& tables() {
  static const std::vector<Table> all = {
      {"maplist/MapName.json", 108, kNameFields, Ids::PositionPlusOne, true},
      {"monster/NpcName.json", 118, kNameFields, Ids::PositionPlusOne, true},
      {"monster/BossName.json", 402, kNameFields, Ids::PositionPlusOne, false},
      {"itemlsit/ItemList.json", 40, kNameFields, Ids::PositionPlusOne, false},
      {"itemlsit/EquipmentList.json", 56, kNameFields, Ids::PositionPlusOne, false},
      {"itemlsit/Compose.json", 10,
       {"id", "name", "type", "item1", "item2", "item3", "item4", "pro", "ingot"}, Ids::Position,
       false},
      {"rolescript/nameA.json", 1024, kNameFields, Ids::PositionPlusOne, false},
      {"rolescript/nameB.json", 2441, kNameFields, Ids::PositionPlusOne, false},
      {"rolescript/role.json", 6,
       {"Title", "Content1", "Content2", "Content3", "Content4", "Content5"}, Ids::None, true},
      {"battle/MapPresent.json", 100, kNameFields, Ids::PositionPlusOne, false},
      {"battle/NpcAPresent.json", 26, kNameFields, Ids::PositionPlusOne, false},
      {"battle/NpcBPresent.json", 22, kNameFields, Ids::PositionPlusOne, false},
      {"battle/BossPK.json", 401, {"id", "name", "zs", "hp", "mp", "wg", "ng", "qg"},
       Ids::Position, false},
  };
  return all;
}

// The recipes as shipped: id, name, type, item1..item4, pro, ingot.
const std::array<std::array<const char*, 9>, 10> kRecipes = {{
    {"0", "0", "0", "0", "0", "0", "0", "0", "0"},
    {"1", "打造武器", "1", "20", "5", "5", "1", "100", "100"},
    {"2", "打造帽子", "1", "5", "20", "5", "1", "100", "100"},
    {"3", "打造衣服", "1", "5", "5", "20", "1", "100", "100"},
    {"4", "打造裤子", "1", "5", "10", "15", "1", "100", "100"},
    {"5", "打造鞋子", "1", "10", "5", "15", "1", "100", "100"},
    {"6", "打造护腕", "1", "10", "10", "10", "1", "100", "100"},
    {"7", "打造首饰", "1", "10", "15", "5", "1", "100", "100"},
    {"8", "打造项链", "1", "15", "10", "5", "1", "100", "100"},
    {"9", "续命露", "2", "10", "0", "0", "0", "100", "10"},
}};

// Rows 1 to 400 follow the formulas below; with placeholder row 0 that makes the 401 records the
// table must have.
constexpr int kBossRows = 400;
// Rows 1 to 9 take wg and ng from these lists, not from the formula: row 1 expects wg 70, where
// the formula would give 94.
constexpr std::array<int, 9> kEarlyWg = {70, 80, 100, 120, 150, 200, 208, 320, 376};
constexpr std::array<int, 9> kEarlyNg = {15, 17, 22, 28, 36, 49, 61, 78, 89};
// Indexed by question, in file order.
constexpr std::array<int, 6> kAnswerCounts = {2, 2, 5, 4, 5, 5};

class Report {
 public:
  void add(const std::string& file, const std::string& what) {
    problems_.push_back(file + ": " + what);
  }
  // Moves the list out, so it is meant as the last call on a report.
  std::vector<std::string> take() { return std::move(problems_); }

 private:
  std::vector<std::string> problems_;
};

// Binary mode keeps the bytes unchanged, including the mark at the start. An empty file gives an
// empty string, not nullopt, and is caught later as a parse failure.
std::optional<std::string> readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A text shorter than the mark simply compares unequal, so no length check is needed.
bool startsWithBom(const std::string& text) { return text.compare(0, kBom.size(), kBom) == 0; }

// The parsed "info" array, or nothing (with the reason) when the file is unusable.
std::optional<json> loadInfo(const std::string& dataDir, const std::string& file,
                             std::string& why) {
  // The reason is written only on failure; after a success the caller's string still holds
  // whatever it had before.
  const auto text = readText(dataDir + "/" + file);
  if (!text) {
    why = "cannot be read";
    return std::nullopt;
  }
  json doc;
  try {
    doc = json::parse(startsWithBom(*text) ? text->substr(kBom.size()) : *text);
  } catch (const json::parse_error& e) {
    // Turning the exception into a reason lets the remaining tables still be checked.
    why = std::string("does not parse: ") + e.what();
    return std::nullopt;
  }
  // The member's existence is tested before it is indexed, because indexing a non-const JSON
  // object would insert a null member.
  if (!doc.is_object() || !doc.contains("info") || !doc["info"].is_array()) {
    why = "has no array member \"info\"";
    return std::nullopt;
  }
  // The member is an lvalue, so without the move the whole array would be copied.
  return std::move(doc["info"]);
}

// Only digits pass: a sign, a decimal point, a space or an empty string is refused, while leading
// zeros are accepted.
bool isNumericText(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Absent, non-string and empty values all come back as empty text. Callers that must tell them
// apart have to look at the record itself, as checkForm does.
std::string field(const json& record, const char* name) {
  const auto it = record.find(name);
  return it != record.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Form, size, fields and ids shared by every table. Returns whether the records
// are well-formed enough for the table-specific checks.
bool checkForm(const Table& t, const std::string& text, const json& info, Report& report) {
  // A missing mark or too few records is reported but leaves the result true, so the
  // table-specific checks still run.
  if (t.bom && !startsWithBom(text)) report.add(t.file, "lacks its UTF-8 byte-order mark");
  if (info.size() < t.minRecords) {
    report.add(t.file, std::to_string(info.size()) + " records, readers need " +
                           std::to_string(t.minRecords));
  }
  bool wellFormed = true;
  for (std::size_t i = 0; i < info.size(); ++i) {
    const json& r = info[i];
    const std::string at = "record " + std::to_string(i);
    if (!r.is_object()) {
      report.add(t.file, at + " is not an object");
      wellFormed = false;
      // The field checks below need an object, so a record of another kind gets this one problem
      // only.
      continue;
    }
    for (const auto& [key, value] : r.items()) {
      // Numbers must be stored as text too: 5 instead of "5" makes the table malformed, even in a
      // field that is not listed.
      if (!value.is_string()) {
        report.add(t.file, at + " field \"" + key + "\" is not text");
        wellFormed = false;
      }
    }
    for (const auto& f : t.fields) {
      if (!r.contains(f)) {
        report.add(t.file, at + " lacks field \"" + f + "\"");
        wellFormed = false;
      }
    }
    if (t.ids != Ids::None) {
      // Record 0 must have id "1" in most tables but "0" where ids equal the position. A wrong id
      // is reported without making the table malformed.
      const std::size_t want = i + (t.ids == Ids::PositionPlusOne ? 1 : 0);
      if (field(r, "id") != std::to_string(want)) {
        report.add(t.file, at + " has id \"" + field(r, "id") + "\", want " + std::to_string(want));
      }
    }
    // Only row 0 of a table whose ids equal the position may have an empty name.
    const bool placeholder = t.ids == Ids::Position && i == 0;
    if (r.contains("name") && !placeholder && field(r, "name").empty()) {
      report.add(t.file, at + " has an empty name");
    }
  }
  return wellFormed;
}

void checkRecipes(const Table& t, const json& info, Report& report) {
  if (info.size() != kRecipes.size()) {
    report.add(t.file, std::to_string(info.size()) + " recipes, want " +
                           std::to_string(kRecipes.size()));
  }
  // With differing counts only the rows present on both sides are compared, which keeps both
  // indexes in range.
  for (std::size_t i = 0; i < std::min(info.size(), kRecipes.size()); ++i) {
    for (std::size_t k = 0; k < t.fields.size(); ++k) {
      const char* name = t.fields[k].c_str();
      if (field(info[i], name) != kRecipes[i][k]) {
        report.add(t.file, "recipe " + std::to_string(i) + " field \"" + name + "\" is \"" +
                               field(info[i], name) + "\", want \"" + kRecipes[i][k] + "\"");
      }
    }
  }
}

// Rounds a non-negative quotient to the nearest whole number, halves upwards, without floating
// point: 5 over 10 gives (10 + 10) / 20 = 1, and 1028 over 10 gives 2066 / 20 = 103.
int halfUp(int num, int den) { return (2 * num + den) / (2 * den); }

void checkBossRows(const Table& t, const json& info, const std::optional<json>& bossNames,
                   Report& report) {
  for (std::size_t i = 0; i < info.size(); ++i) {
    // Starts behind id and name, and covers every row, including those past the range of the
    // formulas.
    for (std::size_t k = 2; k < t.fields.size(); ++k) {  // zs .. qg
      if (!isNumericText(field(info[i], t.fields[k].c_str()))) {
        report.add(t.file, "row " + std::to_string(i) + " field \"" + t.fields[k] +
                               "\" is not a whole number");
      }
    }
  }
  for (int i = 0; i <= kBossRows && i < static_cast<int>(info.size()); ++i) {
    std::map<std::string, std::string> want;
    if (i == 0) {
      // The placeholder row holds "0" in every field, its name included.
      for (const auto& f : t.fields) want[f] = "0";
    } else {
      // Row 10 gives zs 148 + 880 = 1028, hp 25700, mp 5140, wg 411, ng 103 and qg 206.
      const int zs = 148 + 88 * i;
      want = {{"zs", std::to_string(zs)},
              {"hp", std::to_string(25 * zs)},
              {"mp", std::to_string(5 * zs)},
              {"wg", std::to_string(i <= 9 ? kEarlyWg[i - 1] : halfUp(4 * zs, 10))},
              {"ng", std::to_string(i <= 9 ? kEarlyNg[i - 1] : halfUp(zs, 10))},
              {"qg", std::to_string(halfUp(zs, 5))}};
      // Row i is named after the i-th boss; skip when the boss table has its own problem.
      if (bossNames && i - 1 < static_cast<int>(bossNames->size())) {
        // Row 1 pairs with record 0 of the boss table, because that table has no placeholder row.
        // Without an entry here the name is left out of the comparison.
        want["name"] = field((*bossNames)[i - 1], "name");
      }
    }
    // For rows after the first, id is not among the wanted values, since checkForm has already
    // compared it.
    for (const auto& [name, value] : want) {
      const std::string got = field(info[i], name.c_str());
      if (got != value) {
        report.add(t.file, "row " + std::to_string(i) + " field \"" + name + "\" is \"" + got +
                               "\", want \"" + value + "\"");
      }
    }
  }
}

void checkQuestions(const Table& t, const json& info, Report& report) {
  if (info.size() != kAnswerCounts.size()) {
    report.add(t.file, std::to_string(info.size()) + " questions, want " +
                           std::to_string(kAnswerCounts.size()));
  }
  for (std::size_t i = 0; i < info.size(); ++i) {
    const std::string at = "question " + std::to_string(i);
    if (field(info[i], "Title").empty()) report.add(t.file, at + " has no title");
    int answers = 0;
    bool ended = false;
    for (int k = 1; k <= 5; ++k) {
      const std::string text = field(info[i], ("Content" + std::to_string(k)).c_str());
      // Only the first two answers are always shown; "0" marks a missing one after them.
      if (text.empty() || (text == "0" && k <= 2)) {
        report.add(t.file, at + " answer " + std::to_string(k) + " is missing");
      } else if (text == "0") {
        // Once set, this stays set for the question. Contents "a", "b", "0", "d", "0" report
        // answer 4 as following a gap and count two answers.
        ended = true;
      } else if (ended) {
        report.add(t.file, at + " answer " + std::to_string(k) + " follows a missing one");
      } else {
        ++answers;
      }
    }
    // Questions beyond the expected number have no count to compare with, and the bound keeps the
    // index in range.
    if (i < kAnswerCounts.size() && answers != kAnswerCounts[i]) {
      report.add(t.file, at + " has " + std::to_string(answers) + " answers, want " +
                             std::to_string(kAnswerCounts[i]));
    }
  }
}

}  // namespace

std::vector<std::string> checkDataFolder(const std::string& dataDir) {
  Report report;
  std::string why;
  // A failure here is not reported at this point, because the loop meets the same file again and
  // reports it then.
  const auto bossNames = loadInfo(dataDir, "monster/BossName.json", why);
  for (const Table& t : tables()) {
    // The raw text is kept beside the parsed array because the byte-order mark can no longer be
    // seen after parsing.
    const auto text = readText(dataDir + "/" + t.file);
    const auto info = loadInfo(dataDir, t.file, why);
    if (!text || !info) {
      report.add(t.file, why);
      continue;
    }
    // A malformed table has its problems recorded already, and going on would mostly repeat them
    // as wrong values.
    if (!checkForm(t, *text, *info, report)) continue;
    const std::string_view file = t.file;
    if (file == "itemlsit/Compose.json") checkRecipes(t, *info, report);
    if (file == "battle/BossPK.json") checkBossRows(t, *info, bossNames, report);
    if (file == "rolescript/role.json") checkQuestions(t, *info, report);
  }
  return report.take();
}

std::vector<std::string> readDataNames(const std::string& dataDir, const std::string& file) {
  std::string why;
  const auto info = loadInfo(dataDir, file, why);
  std::vector<std::string> names;
  if (!info) return names;
  // A record that is not an object still adds an empty name, so positions in the result match
  // positions in the file.
  for (const json& r : *info) names.push_back(r.is_object() ? field(r, "name") : std::string());
  return names;
}
