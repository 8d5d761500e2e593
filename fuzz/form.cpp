// The server's form reader, on a form body as a client may post it: the fields it
// takes, the integers, reals, names and UTF-8 it accepts all pass the checks of
// Check.h, and a form it reads posts again to the same fields.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/Check.h"
#include "server/Arena.h"
#include "server/Form.h"

using namespace vantor::server;

namespace {

std::string encodeComponent(std::string_view s) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '_') {
            out += char(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

void checkInteger(std::string_view text, std::int32_t lo, std::int32_t hi, std::optional<std::int32_t> got) {
    const auto expected = fuzz::int32Text(text);
    const bool inRange = expected && *expected >= lo && *expected <= hi;
    FUZZ_CHECK(got.has_value() == inRange);
    if (got) FUZZ_CHECK(*got == *expected);
}

void checkReal(std::string_view text, std::optional<double> got) {
    const auto expected = fuzz::decimalReal(text, false);
    const bool good = expected && fuzz::wholePartFits(*expected);
    if (got) FUZZ_CHECK(good && *got == *expected);
    else if (fuzz::plainDecimal(text)) FUZZ_CHECK(!good);
}

void checkName(std::string_view text, const std::optional<std::string>& got) {
    FUZZ_CHECK(got.has_value() == fuzz::goodName(text));
    if (got) FUZZ_CHECK(*got == text);
}

// Every reading of one field, as the server's handlers ask for them.
void readField(const Form& form, const std::string& key, const std::string& value) {
    FormReader integers(form);
    checkInteger(value, INT32_MIN, INT32_MAX, integers.integer(key));
    FormReader slots(form);
    checkInteger(value, 1, 15, slots.integer(key, 1, 15));
    FormReader times(form);
    checkInteger(value, 0, INT32_MAX, times.integer(key, 0));
    FormReader reals(form);
    checkReal(value, reals.real(key));
    FormReader names(form);
    const auto name = names.name(key);
    checkName(value, name);
    FUZZ_CHECK(names.ok() == name.has_value());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);

    // The pieces on their own, on the whole input.
    std::u32string decoded, expected;
    const bool valid = fuzz::wellFormed(body, &expected);
    FUZZ_CHECK(decodeUtf8(body, decoded) == valid);
    if (valid) FUZZ_CHECK(decoded == expected);
    std::size_t count = 0;
    FUZZ_CHECK(isValidUtf8(body, &count) == valid);
    if (valid) FUZZ_CHECK(count == expected.size());
    FUZZ_CHECK((nameFault(body) == nullptr) == fuzz::goodName(body));
    checkInteger(body, INT32_MIN, INT32_MAX, parseInt32(body));
    checkReal(body, parseReal(body));

    std::string reason;
    const auto form = parseForm(body, &reason);
    if (!form) {
        FUZZ_CHECK(!reason.empty());
        return 0;
    }
    std::string again;
    for (const auto& [key, value] : *form) {
        FUZZ_CHECK(!key.empty());
        readField(*form, key, value);
        again += (again.empty() ? "" : "&") + encodeComponent(key) + "=" + encodeComponent(value);
    }
    const auto reread = parseForm(again);
    FUZZ_CHECK(reread && *reread == *form);

    // An arena record as the write handler reads it: nothing it keeps breaks a rule.
    FormReader reader(*form);
    if (const auto record = vantor::server::readRecord(reader)) {
        FUZZ_CHECK(reader.ok());
        FUZZ_CHECK(fuzz::goodName(record->name));
        FUZZ_CHECK(fuzz::wholePartFits(record->power));
        FUZZ_CHECK(nlohmann::json::accept(toJson(*record)));
    } else {
        FUZZ_CHECK(!reader.ok());
    }
    return 0;
}
