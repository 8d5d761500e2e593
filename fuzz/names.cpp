// The name tables the server draws its first fighters' names from, as any file may
// hold them: every name drawn is a name a player could have chosen. The input is the
// family-name table, a NUL byte, then the given-name table (without one, the given
// names are the built-in ones).
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <random>
#include <string_view>

#include "fuzz/Check.h"
#include "server/Names.h"

namespace {

void put(const std::filesystem::path& file, std::string_view text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), std::streamsize(text.size()));
    FUZZ_CHECK(out.good());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::filesystem::path assets = fuzz::scratchFolder();
    const auto folder = assets / "data" / "rolescript";
    std::filesystem::create_directories(folder);
    const std::size_t cut = input.find('\0');
    put(folder / "nameA.json", input.substr(0, cut));
    std::filesystem::remove(folder / "nameB.json");
    if (cut != std::string_view::npos) put(folder / "nameB.json", input.substr(cut + 1));

    const auto book = vantor::server::NameBook::load(assets);
    FUZZ_CHECK(!book.families().empty() && !book.givens().empty());
    // The longest halves together make the longest name there is.
    auto longest = [](const std::vector<std::string>& halves) {
        std::string best;
        std::u32string chars;
        std::size_t most = 0;
        for (const auto& h : halves) {
            FUZZ_CHECK(fuzz::wellFormed(h, &chars));
            if (chars.size() >= most) most = chars.size(), best = h;
        }
        return best;
    };
    FUZZ_CHECK(fuzz::goodName(longest(book.families()) + longest(book.givens())));
    for (const auto* halves : {&book.families(), &book.givens()})
        for (const auto& h : *halves) FUZZ_CHECK(fuzz::goodName(h));

    std::mt19937 random{std::uint32_t(size)};
    for (int i = 0; i < 64; ++i) FUZZ_CHECK(fuzz::goodName(book.draw(random)));
    return 0;
}
