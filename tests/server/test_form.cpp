// Parsers of what the game posts: broken input must be refused, never half-read.
#include <gtest/gtest.h>

#include "server/Form.h"

namespace vantor::server {
namespace {

TEST(ParseForm, DecodesFieldsAndRefusesAmbiguousBodies) {
  struct Case {
    const char* body;
    std::optional<Form> expected;
  };
  const Case cases[] = {
      {"select=3&VerName=1", Form{{"select", "3"}, {"VerName", "1"}}},
      {"id1=%E5%BC%A0%E4%B8%89", Form{{"id1", "张三"}}},
      {"id1=a+b%2Bc%26d%3D", Form{{"id1", "a b+c&d="}}},
      {"&&select=1&", Form{{"select", "1"}}},
      {"flag", Form{{"flag", ""}}},
      {"", Form{}},
      {"select=1&select=2", std::nullopt},
      {"id1=%E5%B", std::nullopt},
      {"id1=%zz", std::nullopt},
      {"id1=%", std::nullopt},
      {"=3", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parseForm(c.body), c.expected) << c.body;
}

TEST(ParseInt32, TakesDecimalIntegersWithin32Bits) {
  const std::pair<const char*, std::optional<std::int32_t>> cases[] = {
      {"0", 0}, {"-0", 0}, {"007", 7}, {"-10", -10}, {"2147483647", INT32_MAX}, {"-2147483648", INT32_MIN},
      {"2147483648", {}}, {"-2147483649", {}}, {"99999999999999999999", {}}, {"", {}}, {"-", {}}, {"+1", {}},
      {" 1", {}}, {"1 ", {}}, {"1.0", {}}, {"1e3", {}}, {"0x10", {}}, {"abc", {}}, {"1 OR 1=1", {}},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(parseInt32(text), expected) << text;
}

TEST(ParseReal, TakesTheGamesCombatPowerForms) {
  const std::pair<const char*, std::optional<double>> cases[] = {
      {"523.45", 523.45}, {"523", 523.0}, {"-1.5", -1.5}, {"1.2e+07", 1.2e7}, {"1E3", 1000.0},
      {"2147483647.9", 2147483647.9}, {"-2147483648.5", -2147483648.5}, {"0.000001", 0.000001},
      {"2147483648", {}}, {"-2147483649", {}}, {"1e400", {}}, {"inf", {}}, {"nan", {}}, {"0x1p3", {}},
      {"1.", {}}, {".5", {}}, {"1e", {}}, {"1e+", {}}, {"", {}}, {"1,5", {}}, {"+1", {}}, {"1.5 ", {}},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(parseReal(text), expected) << text;
}

TEST(IsValidName, OneTo32CharactersOfCleanUtf8) {
  std::string sword32, sword33;
  for (int i = 0; i < 32; ++i) sword32 += "剑";
  sword33 = sword32 + "剑";
  const std::pair<std::string, bool> cases[] = {
      {"张三", true}, {"a", true}, {sword32, true}, {"慕容 复", true}, {std::string(32, 'x'), true},
      {"", false}, {sword33, false}, {std::string(33, 'x'), false}, {"a\tb", false}, {"a\nb", false},
      {"a\x7F", false}, {std::string("a\0b", 3), false},
      {"\xC3\x28", false},          // broken continuation
      {"\xC0\xAF", false},          // overlong '/'
      {"\xED\xA0\x80", false},      // surrogate
      {"\xE5\xBC", false},          // cut short
      {"\xF4\x90\x80\x80", false},  // beyond U+10FFFF
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(isValidName(name), expected) << name;
}

TEST(FormReader, KeepsTheFirstReason) {
  Form form{{"select", "16"}, {"id2", "abc"}};
  FormReader reader(form);
  EXPECT_FALSE(reader.integer("select", 1, 15));
  EXPECT_FALSE(reader.integer("id2"));
  EXPECT_FALSE(reader.name("id1"));
  EXPECT_FALSE(reader.ok());
  EXPECT_EQ(reader.reason(), "select is out of range (1 to 15)");
}

}  // namespace
}  // namespace vantor::server
