/*
 * Supplies random fighter names made of a family half and a given half. load starts from the
 * built-in lists and replaces each one for which readNameTable finds usable entries; draw then
 * joins one entry from each list. Both lists must hold at least one entry when draw runs, which
 * builtIn and load ensure.
 */
#include "server/Names.h"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "server/Form.h"

namespace vantor::server {
namespace {

const char* const kFamilies[] = {"李", "王", "张", "刘", "陈", "杨", "赵", "黄", "周", "吴", "林", "萧",
                                 "段", "乔", "燕", "岳", "韦", "沈", "陆", "叶", "慕容", "欧阳",
                                 "上官", "令狐", "独孤", "东方", "南宫", "诸葛", "西门", "司马"};
const char* const kGivens[] = {"逍遥", "无忌", "寻欢", "飞燕", "青云", "长风", "若水", "天行", "剑心",
                               "孤鸿", "清扬", "不败", "晓峰", "云鹤", "惊鸿", "无痕", "凌霜", "破军",
                               "星河", "子陵", "雪儿", "楚留", "一刀", "玉龙", "少白", "中原", "傲天"};

// Halves of at most 16 characters, so that any pair is a valid name.
bool usableHalf(const std::string& text) {
  std::size_t length = 0;
  return isValidName(text) && isValidUtf8(text, &length) && length <= 16;
}

}  // namespace

std::vector<std::string> readNameTable(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
  // With exceptions turned off, broken JSON comes back as a discarded value, which is then treated
  // like a missing table.
  auto json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object() || !json.contains("info") || !json["info"].is_array()) return {};
  std::vector<std::string> names;
  for (const auto& record : json["info"]) {
    // An unfit record is skipped alone; if none is left, the empty result makes load keep its
    // built-in list.
    if (!record.is_object()) continue;
    auto name = record.find("name");
    if (name != record.end() && name->is_string() && usableHalf(name->get<std::string>()))
      names.push_back(name->get<std::string>());
  }
  return names;
}

NameBook NameBook::builtIn() {
  NameBook book;
  book.families_.assign(std::begin(kFamilies), std::end(kFamilies));
  book.givens_.assign(std::begin(kGivens), std::end(kGivens));
  return book;
}

NameBook NameBook::load(const std::filesystem::path& assetsDir) {
  NameBook book = builtIn();
  // Without this return, an empty path would look for data/rolescript under the working directory.
  if (assetsDir.empty()) return book;
  auto folder = assetsDir / "data" / "rolescript";
  // The two tables are independent: one may come from the assets while the other stays built in.
  if (auto families = readNameTable(folder / "nameA.json"); !families.empty()) book.families_ = std::move(families);
  if (auto givens = readNameTable(folder / "nameB.json"); !givens.empty()) book.givens_ = std::move(givens);
  return book;
}

std::string NameBook::draw(std::mt19937& random) const {
  // Both bounds are inclusive, hence size() - 1, which would wrap to a huge index for an empty
  // list.
  std::uniform_int_distribution<std::size_t> family(0, families_.size() - 1);
  std::uniform_int_distribution<std::size_t> given(0, givens_.size() - 1);
  return families_[family(random)] + givens_[given(random)];
}

}  // namespace vantor::server
