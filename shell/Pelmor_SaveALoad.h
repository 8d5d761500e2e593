#pragma once
// The save: one local persistent dictionary "LSODB" holding all lasting state of the hero.

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace plat {
class LocalStore;
enum class WriteStatus;
}  // namespace plat

class Pelmor_SaveALoad {
public:
    using Value = nlohmann::json;

    // The value stored under key, or nullopt when absent. Opens the store on first use.
    static std::optional<Value> get(const std::string& key);
    // Stores value, writes the dictionary, returns the previous value (nullopt for a new key).
    static std::optional<Value> set(const std::string& key, Value value);
    // The folder of the save file; before first use. "" (the default) keeps it in memory only.
    static void setFolder(const std::string& dir);
    // True when the save folder's file could not be opened (another copy of the game
    // holds it, the folder is not writable): this run plays in memory only.
    static bool unsaved();
    // Where a save file found damaged at opening was kept aside (".../LSODB.damaged-N"):
    // none of its records read back, or more than the one write a kill can cut short
    // failed. "" when it opened whole or lost only its last write.
    static const std::string& damagedCopy();
    // Makes every write durable now (on exit).
    static void flushToDisk();

    // Tests and tools: use this platform store instead of the file (before first use).
    static void setStore(std::shared_ptr<plat::LocalStore> store);
    // Tests and tools: flushes and drops the open store so that the next use opens it
    // again. The game itself keeps its store open until it exits.
    static void reset();

private:
    static Value& dictionary();
    static void writeDictionary();
    static void statusReported(plat::WriteStatus status);

    static std::string folder_;
    static bool opened_;
    static bool unsaved_;
    static std::string damaged_;
    static std::shared_ptr<plat::LocalStore> store_;    // null: the in-memory dictionary
    static std::shared_ptr<plat::LocalStore> pending_;  // a store whose write is pending
    static Value memory_;
};
