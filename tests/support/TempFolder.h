#pragma once
// A case's own folder under the system's temporary one, for its saves and databases.
#include <filesystem>
#include <string>

namespace vantor::testing {

// Makes a new empty folder "<temp>/<prefix>-XXXXXX"; an empty path when it cannot.
std::filesystem::path makeTempFolder(const std::string& prefix);
// Removes `dir` with all it holds, even after a case took its owner's rights away;
// nothing when it is already gone.
void removeFolder(const std::filesystem::path& dir);

// A folder for one scope.
struct TempFolder {
    std::filesystem::path path;
    explicit TempFolder(const std::string& prefix = "vantor-test") : path(makeTempFolder(prefix)) {}
    ~TempFolder() { removeFolder(path); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::string str() const { return path.string(); }
};

}  // namespace vantor::testing
