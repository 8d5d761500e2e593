// The save's MessagePack reader and writer, on any bytes: what the reader takes, the
// writer writes, and those bytes read back and written again are the same bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/Check.h"
#include "platform/store/MsgPack.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    nlohmann::json first;
    if (!plat::readMsgPack(data, size, first)) return 0;
    std::vector<std::uint8_t> written;
    FUZZ_CHECK(plat::appendMsgPack(first, written));
    nlohmann::json second;
    FUZZ_CHECK(plat::readMsgPack(written.data(), written.size(), second));
    std::vector<std::uint8_t> again;
    FUZZ_CHECK(plat::appendMsgPack(second, again));
    FUZZ_CHECK(again == written);
    return 0;
}
