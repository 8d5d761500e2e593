#pragma once
// Damage done to a save file on disk, as a failing disk or a cut write leaves it.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace vantor::testing {

inline std::string readBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Offsets of the records in a store file, by sequence number.
inline std::map<std::uint64_t, std::size_t> recordsBySeq(const std::string& bytes) {
    std::map<std::uint64_t, std::size_t> at;
    for (std::size_t p = bytes.find("KVSTREC1"); p != std::string::npos; p = bytes.find("KVSTREC1", p + 1)) {
        std::uint64_t seq;
        std::memcpy(&seq, bytes.data() + p + 8, sizeof seq);
        at[seq] = p;
    }
    return at;
}

// Flips a payload byte of each of the `count` newest records of the store file, so that
// they fail their checks at the next opening; the file's bytes afterwards.
inline std::string damageNewestRecords(const std::filesystem::path& file, int count) {
    std::string bytes = readBytes(file);
    const auto records = recordsBySeq(bytes);
    auto it = records.rbegin();
    for (int i = 0; i < count && it != records.rend(); ++i, ++it) bytes[it->second + 32] ^= 0x10;
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    return bytes;
}

}  // namespace vantor::testing
