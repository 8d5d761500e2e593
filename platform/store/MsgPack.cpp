/*
 * Turns a JSON value into MessagePack bytes by one recursive walk, and turns such bytes back into
 * a JSON value with nlohmann's parser. While packing, the output vector is kept larger than the
 * bytes written, and a separate position marks where the real data ends. The packer's destructor
 * cuts the vector to that position, so the caller sees the exact length once appendMsgPack
 * returns. A false result climbs out of the recursion at once and leaves the bytes packed so far
 * in place.
 */
#include "platform/store/MsgPack.h"

#include "platform/BoundedDom.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <exception>
#include <limits>
#include <string>

namespace plat {
namespace {

using Json = nlohmann::json;

constexpr int kMaxDepth = 64;

class Packer {
public:
    // Packing starts at the vector's current end, so bytes already there, such as a header, stay
    // in front.
    explicit Packer(std::vector<std::uint8_t>& out) : out_(out), pos_(out.size()) {}
    ~Packer() { out_.resize(pos_); }

    bool pack(const Json& j) {
        switch (j.type()) {
        case Json::value_t::null:
        case Json::value_t::discarded: return tag(0xC0);
        case Json::value_t::boolean: return tag(*j.get_ptr<const Json::boolean_t*>() ? 0xC3 : 0xC2);
        case Json::value_t::number_integer: return integer(*j.get_ptr<const Json::number_integer_t*>());
        case Json::value_t::number_unsigned: return unsignedInteger(*j.get_ptr<const Json::number_unsigned_t*>());
        case Json::value_t::number_float:
            // The bits are copied unchanged and always as 64 bits, so a double reads back exactly.
            return big<std::uint64_t>(0xCB, std::bit_cast<std::uint64_t>(*j.get_ptr<const Json::number_float_t*>()));
        case Json::value_t::string: return string(*j.get_ptr<const Json::string_t*>());
        case Json::value_t::binary: {
            const auto& b = j.get_binary();
            return length(b.size(), 0, 0, 0xC4, 0xC5, 0xC6) && bytes(b.data(), b.size());
        }
        case Json::value_t::array: {
            const auto& a = *j.get_ptr<const Json::array_t*>();
            // The element count goes first and the elements follow with no end mark. 15 elements
            // give the single byte 9F, 16 give DC 00 10.
            if (!length(a.size(), 0x90, 15, 0, 0xDC, 0xDD)) return false;
            for (const Json& e : a)
                if (!pack(e)) return false;
            return true;
        }
        case Json::value_t::object: {
            const auto& o = *j.get_ptr<const Json::object_t*>();
            // The count is of key and value pairs, not of single items.
            if (!length(o.size(), 0x80, 15, 0, 0xDE, 0xDF)) return false;
            for (const auto& [key, value] : o)
                if (!string(key) || !pack(value)) return false;
            return true;
        }
        }
        return false;
    }

private:
    // Room for n more bytes; grows geometrically so a big dictionary is not copied often.
    std::uint8_t* room(std::size_t n) {
        // Doubling rules for big buffers, the extra 256 for small ones: an empty vector asked for
        // 1 byte grows to 257, a full one of 1000 asked for 9 grows to 2000. The resize may move
        // the storage, so a returned pointer holds only until the next call.
        if (pos_ + n > out_.size()) out_.resize(std::max(out_.size() * 2, pos_ + n + 256));
        std::uint8_t* p = out_.data() + pos_;
        pos_ += n;
        return p;
    }
    bool tag(std::uint8_t t) {
        *room(1) = t;
        return true;
    }
    // `t` followed by `v` big-endian.
    template <class T>
    bool big(std::uint8_t t, T v) {
        std::uint8_t* p = room(1 + sizeof v);
        *p = t;
        // The swap assumes a little-endian machine. 300 is 0x012C and goes out as CD 01 2C; a
        // one-byte value matches none of these branches and needs no swap.
        if constexpr (sizeof v == 2) v = __builtin_bswap16(v);
        if constexpr (sizeof v == 4) v = __builtin_bswap32(v);
        if constexpr (sizeof v == 8) v = __builtin_bswap64(v);
        std::memcpy(p + 1, &v, sizeof v);
        return true;
    }
    bool bytes(const void* p, std::size_t n) {
        // An empty binary value may have a null data pointer, which memcpy must not be given.
        if (n > 0) std::memcpy(room(n), p, n);
        return true;
    }
    bool unsignedInteger(std::uint64_t v) {
        if (v < 0x80) return tag(static_cast<std::uint8_t>(v));
        if (v <= 0xFF) return big<std::uint8_t>(0xCC, static_cast<std::uint8_t>(v));
        if (v <= 0xFFFF) return big<std::uint16_t>(0xCD, static_cast<std::uint16_t>(v));
        if (v <= 0xFFFFFFFF) return big<std::uint32_t>(0xCE, static_cast<std::uint32_t>(v));
        return big<std::uint64_t>(0xCF, v);
    }
    bool integer(std::int64_t v) {
        // Non-negative values share the unsigned forms, so 5 packs to the same byte whether it is
        // held signed or unsigned.
        if (v >= 0) return unsignedInteger(static_cast<std::uint64_t>(v));
        const auto bits = static_cast<std::uint64_t>(v);
        // The low byte of -1 to -32 is FF to E0, which is already the one-byte form. Below that
        // the narrowest width that fits is cut from the two's complement bits: -200 becomes D1 FF
        // 38.
        if (v >= -32) return tag(static_cast<std::uint8_t>(bits));
        if (v >= std::numeric_limits<std::int8_t>::min()) return big<std::uint8_t>(0xD0, static_cast<std::uint8_t>(bits));
        if (v >= std::numeric_limits<std::int16_t>::min()) return big<std::uint16_t>(0xD1, static_cast<std::uint16_t>(bits));
        if (v >= std::numeric_limits<std::int32_t>::min()) return big<std::uint32_t>(0xD2, static_cast<std::uint32_t>(bits));
        return big<std::uint64_t>(0xD3, bits);
    }
    // The shortest length header; a zero tag marks a form the kind does not have.
    bool length(std::size_t n, std::uint8_t fix, std::size_t fixMax, std::uint8_t t8, std::uint8_t t16,
                std::uint8_t t32) {
        // The OR works because the low bits of `fix` that hold n are clear: a 5-byte string gives
        // A0 | 5 = A5. A 40-byte string is past 31 and gives D9 28.
        if (fix != 0 && n <= fixMax) return tag(static_cast<std::uint8_t>(fix | n));
        if (t8 != 0 && n <= 0xFF) return big<std::uint8_t>(t8, static_cast<std::uint8_t>(n));
        if (n <= 0xFFFF) return big<std::uint16_t>(t16, static_cast<std::uint16_t>(n));
        if (n <= 0xFFFFFFFF) return big<std::uint32_t>(t32, static_cast<std::uint32_t>(n));
        return false;
    }
    bool string(const std::string& s) { return length(s.size(), 0xA0, 31, 0xD9, 0xDA, 0xDB) && bytes(s.data(), s.size()); }

    std::vector<std::uint8_t>& out_;
    std::size_t pos_;
};

}  // namespace

bool appendMsgPack(const Json& value, std::vector<std::uint8_t>& out) { return Packer(out).pack(value); }

bool readMsgPack(const std::uint8_t* bytes, std::size_t size, Json& out) {
    // Parsing fills a local value, so `out` is unchanged when the read fails.
    Json value;
    BoundedDom sax(value, kMaxDepth);
    try {
        // The last argument makes the parser refuse bytes left over after the value.
        if (!Json::sax_parse(bytes, bytes + size, &sax, Json::input_format_t::msgpack, true)) return false;
    } catch (const std::exception&) {
        return false;  // a claimed length beyond what a container can hold
    }
    out = std::move(value);
    return true;
}

}  // namespace plat
