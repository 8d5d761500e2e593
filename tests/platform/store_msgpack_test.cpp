#include "platform/store/MsgPack.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

using Json = nlohmann::json;

Json array(std::size_t n) { return Json(Json::array_t(n, 1)); }

Json object(std::size_t n) {
    Json o = Json::object();
    for (std::size_t i = 0; i < n; ++i) o["k" + std::to_string(i)] = i;
    return o;
}

// Each value sits at an edge between two encodings.
TEST(MsgPack, EveryEncodingEdgeReadsBackAsWritten) {
    using L = std::numeric_limits<std::int64_t>;
    const std::vector<Json> values = {
        0, 127, 128, 255, 256, 65535, 65536, 4294967295LL, 4294967296LL, L::max(),
        std::numeric_limits<std::uint64_t>::max(), -1, -32, -33, -128, -129, -32768, -32769,
        -2147483648LL, -2147483649LL, L::min(), 0.0, -0.0, 1.0, 0.1, 1e-310, 1e308, nullptr, true, false,
        std::string(31, 'a'), std::string(32, 'b'), std::string(255, 'c'), std::string(256, 'd'),
        std::string(65535, 'e'), std::string(65536, 'f'), "经验", array(15), array(16), array(65536),
        object(15), object(16), object(65536), Json::binary({1, 2, 3}),
    };
    for (const Json& v : values) {
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(plat::appendMsgPack(v, bytes));
        SCOPED_TRACE(v.dump().substr(0, 40));
        // Our writer speaks the format nlohmann reads, and our reader returns the same kind.
        EXPECT_EQ(Json::from_msgpack(bytes), v);
        Json back;
        ASSERT_TRUE(plat::readMsgPack(bytes.data(), bytes.size(), back));
        EXPECT_EQ(back.dump(), v.dump());
        EXPECT_EQ(back.is_number_float(), v.is_number_float());
    }
}

TEST(MsgPack, RefusesBrokenInput) {
    std::vector<std::uint8_t> deep(1000, 0x91);  // arrays nested a thousand deep
    deep.push_back(0xC0);
    std::vector<std::uint8_t> whole;
    plat::appendMsgPack(object(3), whole);
    const std::vector<std::vector<std::uint8_t>> inputs = {
        {},
        {0xC1},                          // never used
        {0xDD, 0xFF, 0xFF, 0xFF, 0xFF},  // an array claiming four billion entries
        {0xA5, 'a', 'b'},                // a string cut short
        {0xC0, 0xC0},                    // something after the value
        deep,
        std::vector<std::uint8_t>(whole.begin(), whole.end() - 1),
    };
    for (const auto& bytes : inputs) {
        Json out = "untouched";
        EXPECT_FALSE(plat::readMsgPack(bytes.data(), bytes.size(), out)) << bytes.size() << " bytes";
        EXPECT_EQ(out, "untouched");
    }
}

}  // namespace
