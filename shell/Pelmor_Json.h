#pragma once
// Loads one JSON data file; the parsed object lands in jsonObj when the read
// completes (at a later frame, never inside setOne).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class Pelmor_Json : public std::enable_shared_from_this<Pelmor_Json> {
public:
    std::optional<nlohmann::json> jsonObj;
    // Called once the read has completed, loaded or not.
    std::function<void(Pelmor_Json&)> onComplete;
    // Starts reading `path` (relative to the application folder, "assets/data/...").
    void setOne(const std::string& path);
    bool loaded() const { return jsonObj.has_value(); }
    const std::string& path() const { return path_; }

    // Parses a data file's text; a leading byte-order mark is skipped.
    static std::optional<nlohmann::json> parse(const std::string& text, std::string* why = nullptr);
    // Record i of "info", or null when the table is absent or i is out of range.
    const nlohmann::json* record(size_t i) const;
    size_t records() const;
    // Text of field `key` of record i; "" when missing.
    std::string field(size_t i, const char* key) const;

    // Element i + 1 of the list becomes the name of record i; element 0 holds no name.
    static void fillNames(const Pelmor_Json& table, std::vector<std::string>& list);

private:
    std::string path_;
};
