// The save file, as any file in its place may be: FileStore opens it, then a write,
// a reopen, a write and a reopen; each write reported done is exactly what the next
// open loads. The input is the file; when its last byte is odd the checksums of the
// directory entries and records it names are made right first, so that the fuzzer
// also reaches the files whose checksums hold and whose contents lie.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

#include "fuzz/Check.h"
#include "platform/store/FileStore.h"
#include "platform/store/MsgPack.h"

namespace {

constexpr const char* kName = "LSODB";

// CRC-32C, bit by bit.
std::uint32_t crc32c(const std::uint8_t* p, std::size_t n) {
    std::uint32_t c = ~0u;
    while (n--) {
        c ^= *p++;
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0x82F63B78u & (0u - (c & 1u)));
    }
    return ~c;
}

std::uint64_t read64(const std::vector<std::uint8_t>& f, std::size_t at) {
    std::uint64_t v;
    std::memcpy(&v, f.data() + at, 8);
    return v;
}

void write32(std::vector<std::uint8_t>& f, std::size_t at, std::uint32_t v) { std::memcpy(f.data() + at, &v, 4); }

// Four directory entries 512 bytes apart (magic, slot, offset, capacity, CRC), each
// naming a record (magic, sequence, length, payload CRC, header CRC, payload).
void seal(std::vector<std::uint8_t>& f) {
    for (std::size_t entry = 0; entry < 4 * 512; entry += 512) {
        if (entry + 36 > f.size() || std::memcmp(f.data() + entry, "KVSTDIR1", 8) != 0) continue;
        write32(f, entry + 32, crc32c(f.data() + entry, 32));
        const std::uint64_t at = read64(f, entry + 16);
        if (at > f.size() || f.size() - at < 32 || std::memcmp(f.data() + at, "KVSTREC1", 8) != 0) continue;
        std::uint32_t length;
        std::memcpy(&length, f.data() + at + 16, 4);
        if (f.size() - at - 32 >= length) write32(f, at + 20, crc32c(f.data() + at + 32, length));
        write32(f, at + 28, crc32c(f.data() + at, 28));
    }
}

std::vector<std::uint8_t> packed(const nlohmann::json& v) {
    std::vector<std::uint8_t> out;
    FUZZ_CHECK(plat::appendMsgPack(v, out));
    return out;
}

std::shared_ptr<plat::FileStore> open(const std::string& folder) {
    std::string why;
    auto store = plat::FileStore::open(folder, kName, std::chrono::seconds(1), &why);
    if (!store) std::printf("refused: %s\n", why.c_str());
    FUZZ_CHECK(store != nullptr);
    FUZZ_CHECK(store->data().is_object());
    return store;
}

// Changes the dictionary by `grow` bytes of padding (so writes also move to bigger
// regions), writes it, closes the store and opens it again: a write reported done
// must come back as it was.
std::shared_ptr<plat::FileStore> writeAndReopen(std::shared_ptr<plat::FileStore> store, const std::string& folder,
                                                std::size_t grow, int round) {
    store->data()["fuzz round"] = round;
    store->data()["fuzz pad"] = std::string(grow, char('a' + round));
    const bool done = store->write() == plat::WriteOutcome::Done;
    const auto written = packed(store->data());
    store.reset();
    store = open(folder);
    if (done) FUZZ_CHECK(packed(store->data()) == written);
    return store;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string folder = fuzz::scratchFolder() + "/store";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);

    std::vector<std::uint8_t> file(data, data + size);
    if (size > 0 && (data[size - 1] & 1)) seal(file);
    {
        std::ofstream out(folder + "/" + kName, std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
        FUZZ_CHECK(out.good());
    }

    auto store = open(folder);
    // Sizes from the input: sometimes the record outgrows its region, sometimes it shrinks.
    const std::size_t first = size > 1 ? std::size_t(data[0]) * 16 : 0;
    const std::size_t second = size > 2 ? std::size_t(data[1]) * 16 : 4000;
    store = writeAndReopen(std::move(store), folder, first, 1);
    store = writeAndReopen(std::move(store), folder, second, 2);
    return 0;
}
