// An arena slot's record, as any server may send it: the reader takes "id1" as a
// text (or a number, as text) and "id2" to "id9" as numbers or decimal texts whose
// whole part fits 32 bits, refuses everything else, and the challenge takes the
// record it read as it stands.
#include <cstddef>
#include <cstdint>
#include <string>

#include "adventure/GamePMUi.h"
#include "fuzz/Check.h"
#include "game/GameReset.h"

using nlohmann::json;

namespace {

// The whole part of a number, or of a decimal text, when it fits 32 bits. `plain`
// tells whether every reader must take it.
std::optional<std::int32_t> statistic(const json& v, bool& plain) {
    std::optional<double> d;
    if (v.is_number()) d = v.get<double>();
    else if (v.is_string()) d = fuzz::decimalReal(v.get_ref<const std::string&>(), true);
    plain = plain && (!v.is_string() || fuzz::plainDecimal(v.get_ref<const std::string&>()));
    if (!d || !fuzz::wholePartFits(*d)) return std::nullopt;
    return std::int32_t(std::trunc(*d));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto record = GamePMUiAs::readRecord(text);

    const auto doc = fuzz::answerDocument(text);
    bool readable = doc && doc->is_object() && doc->contains("id1");
    if (readable) {
        const json& name = (*doc)["id1"];
        readable = name.is_string() || (name.is_number() && std::isfinite(name.get<double>()));
    }
    std::int32_t stats[10] = {};
    bool plain = true;
    for (int i = 2; readable && i <= 9; ++i) {
        const std::string key = "id" + std::to_string(i);
        const auto n = doc->contains(key) ? statistic((*doc)[key], plain) : std::nullopt;
        readable = n.has_value();
        if (n) stats[i] = *n;
    }
    if (!record) {
        FUZZ_CHECK(!readable || !plain);
        return 0;
    }
    FUZZ_CHECK(readable);

    vantor::resetGame();
    GamePMUiAs::takeChallenged(*record);
    const json& name = (*doc)["id1"];
    if (name.is_string()) FUZZ_CHECK(GamePMUiAs::PMid1 == name.get<std::string>());
    else FUZZ_CHECK(std::strtod(GamePMUiAs::PMid1.c_str(), nullptr) == name.get<double>());
    const std::int32_t got[] = {GamePMUiAs::PMid2, GamePMUiAs::PMid3, GamePMUiAs::PMid4, GamePMUiAs::PMid5,
                                GamePMUiAs::PMid6, GamePMUiAs::PMid7, GamePMUiAs::PMid8, GamePMUiAs::PMid9};
    for (int i = 2; i <= 9; ++i) FUZZ_CHECK(got[i - 2] == stats[i]);
    vantor::resetGame();
    return 0;
}
