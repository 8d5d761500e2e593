// Parsers of what the game posts: broken input must be refused, never half-read.
#include <gtest/gtest.h>

#include "server/Form.h"

namespace vantor::server {
namespace {

// An empty body is a valid form without fields, while nullopt means refused. Fields are split
// before they are decoded, so %26 and %3D become '&' and '=' inside a value without starting a new
// field or name.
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

TEST(ParseForm, SaysWhyItRefuses) {
  // %62 is 'b', so "a%62c" and "abc" are the same field: duplicates are found after decoding, and
  // the reason gives the decoded name.
  const std::pair<const char*, const char*> cases[] = {
      {"select=1&id1=a&id1=b", "id1 is given twice"},
      {"a%62c=1&abc=2", "abc is given twice"},
      {"id1=%zz", "malformed form body (broken % escape)"},
      {"=3", "malformed form body (a field without a name)"},
  };
  for (const auto& [body, reason] : cases) {
    std::string why;
    EXPECT_FALSE(parseForm(body, &why)) << body;
    EXPECT_EQ(why, reason) << body;
  }
}

TEST(ParseInt32, TakesDecimalIntegersWithin32Bits) {
  // An empty {} stands for refused. Values one past either limit are refused, not clamped, and
  // leading zeros stay decimal, so "007" is 7.
  const std::pair<const char*, std::optional<std::int32_t>> cases[] = {
      {"0", 0}, {"-0", 0}, {"007", 7}, {"-10", -10}, {"2147483647", INT32_MAX}, {"-2147483648", INT32_MIN},
      {"2147483648", {}}, {"-2147483649", {}}, {"99999999999999999999", {}}, {"", {}}, {"-", {}}, {"+1", {}},
      {" 1", {}}, {"1 ", {}}, {"1.0", {}}, {"1e3", {}}, {"0x10", {}}, {"abc", {}}, {"1 OR 1=1", {}},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(parseInt32(text), expected) << text;
}

TEST(ParseReal, TakesTheGamesCombatPowerForms) {
  // The range applies to the whole part: 2147483647.9 passes and 2147483648 does not, and likewise
  // -2147483648.5 passes and -2147483649 does not. A decimal point needs digits on both sides and
  // an exponent needs at least one, while 1e400 is too large for a double.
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
  // 32 of these take 96 bytes, so accepting them shows that the limit counts characters.
  for (int i = 0; i < 32; ++i) sword32 += "剑";
  sword33 = sword32 + "剑";
  // The string with a NUL needs its explicit length, or it would end after the "a". Literals such
  // as "a\xC2\x85" "b" are split because a hex escape would otherwise take the b as another digit.
  // The refused direction marks sit at the ends of U+202A to U+202E and U+2066 to U+2069, with
  // accepted neighbours just outside.
  const std::pair<std::string, bool> cases[] = {
      {"张三", true}, {"a", true}, {sword32, true}, {"慕容 复", true}, {std::string(32, 'x'), true},
      {"", false}, {sword33, false}, {std::string(33, 'x'), false}, {"a\tb", false}, {"a\nb", false},
      {"a\x7F", false}, {std::string("a\0b", 3), false},
      {"\xC3\x28", false},          // broken continuation
      {"\xC0\xAF", false},          // overlong '/'
      {"\xED\xA0\x80", false},      // surrogate
      {"\xE5\xBC", false},          // cut short
      {"\xF4\x90\x80\x80", false},  // beyond U+10FFFF
      {"a\xC2\x80", false},          // U+0080, the first C1 control
      {"a\xC2\x85" "b", false},         // U+0085 next line
      {"a\xC2\x9F", false},          // U+009F, the last C1 control
      {"a\xC2\xA0" "b", true},          // U+00A0 no-break space is text
      {"\xE2\x80\xAA\xE5\xBC\xA0", false},  // U+202A left-to-right embedding
      {"\xE2\x80\xAE\xE5\xBC\xA0", false},  // U+202E right-to-left override
      {"\xE2\x81\xA6\xE5\xBC\xA0", false},  // U+2066 left-to-right isolate
      {"\xE5\xBC\xA0\xE2\x81\xA9", false},  // U+2069 pop directional isolate
      {"\xE2\x80\xA9", true},                 // U+2029 lies outside both ranges
      {"\xE2\x80\xAF", true},                 // U+202F narrow no-break space
      {"\xE2\x81\xA5", true},                 // U+2065
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(isValidName(name), expected) << name;
}

TEST(NameFault, NamesWhatIsWrong) {
  // ESC (0x1B) is a C0 control and C2 9B encodes U+009B, a C1 control; both get the same message.
  const std::pair<std::string, const char*> cases[] = {
      {"\xC3\x28", "is not well-formed UTF-8"},
      {"", "must be 1 to 32 characters"},
      {std::string(33, 'x'), "must be 1 to 32 characters"},
      {"a\x1B[31m", "holds a control character"},
      {"a\xC2\x9B", "holds a control character"},
      {"\xE2\x80\xAE\xE5\xBC\xA0", "holds a text direction mark"},
  };
  for (const auto& [name, fault] : cases) EXPECT_STREQ(nameFault(name), fault) << name;
  // A null pointer, not an empty string, means the name is fine.
  EXPECT_EQ(nameFault("慕容复"), nullptr);
}

TEST(FormReader, KeepsTheFirstReason) {
  // Three faults in a row: 16 is above 15, "abc" is no number, and id1 is absent. Later faults
  // must not replace the first reason, which also states the allowed range.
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
