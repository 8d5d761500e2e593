#pragma once
// Names for the fighters that hold the arena before any player does: family name + given
// name, from the game's own name tables when the assets are at hand.
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace vantor::server {

class NameBook {
public:
  // Reads data/rolescript/nameA.json and nameB.json under assetsDir; a list that is absent
  // or unreadable falls back to the built-in one.
  static NameBook load(const std::filesystem::path& assetsDir);
  static NameBook builtIn();

  std::string draw(std::mt19937& random) const;

  const std::vector<std::string>& families() const { return families_; }
  const std::vector<std::string>& givens() const { return givens_; }

private:
  std::vector<std::string> families_;
  std::vector<std::string> givens_;
};

// The name list of one table file ({"info":[{"id":"1","name":"..."}, ...]}, maybe with a
// byte-order mark); names that could not form a valid fighter's name are left out.
std::vector<std::string> readNameTable(const std::filesystem::path& file);

}  // namespace vantor::server
