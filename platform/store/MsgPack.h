#pragma once
// MessagePack for the store's dictionary. The writer is our own because the store
// serialises the whole dictionary on every write and nlohmann's writer costs several
// times more; reading happens once per run and uses nlohmann's reader.

#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

namespace plat {

// Appends `value` to `out`; false (with `out` in an unspecified state) for a string,
// array or object too long for the format.
bool appendMsgPack(const nlohmann::json& value, std::vector<std::uint8_t>& out);

// Reads one value filling all of `bytes`; false for anything else, including nesting
// deeper than any save holds. Integers read back signed where they fit, as they were written.
bool readMsgPack(const std::uint8_t* bytes, std::size_t size, nlohmann::json& out);

}  // namespace plat
