#pragma once
// The shared ranking: fifteen slots in SQLite, slot 1 the best.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/Form.h"
#include "server/Names.h"

struct sqlite3;
struct sqlite3_stmt;

namespace vantor::server {

constexpr int kSlotCount = 15;

// One slot's holder, the fields "id1" to "id9" of the game's protocol.
struct ArenaRecord {
  std::string name;        // id1
  std::int32_t level = 0;  // id2
  double power = 0;        // id3, the only real: the game uploads its combat power with fractions
  std::int32_t hp = 0;     // id4 气血
  std::int32_t mp = 0;     // id5 真气
  std::int32_t outer = 0;  // id6 外功
  std::int32_t inner = 0;  // id7 内功
  std::int32_t agility = 0;   // id8 轻功
  std::int32_t goodEvil = 0;  // id9 善恶

  bool operator==(const ArenaRecord&) const = default;
};

// The nine fields of a write, all checked; nullopt with reader.reason() set otherwise.
std::optional<ArenaRecord> readRecord(FormReader& reader);

// {"id1":"name","id2":level,...}; the power is written without ".0" when it is whole.
std::string toJson(const ArenaRecord& record);

// The fighter that holds a slot until a player writes it: slot 1 level 15 down to slot 15
// level 1, with the statistics the game's opponents' table gives that level.
ArenaRecord seededFighter(int slot, std::string name);

class ArenaStore {
public:
  // Opens or creates the database and fills every slot that holds nobody yet.
  static std::unique_ptr<ArenaStore> open(const std::string& path, const NameBook& names, std::string& error);
  ~ArenaStore();

  std::optional<ArenaRecord> read(int slot);
  bool write(int slot, const ArenaRecord& record);

  struct Connection;

private:
  explicit ArenaStore(std::string path);

  // One connection per request in flight: SQLite, not a lock of ours, orders the writers.
  std::unique_ptr<Connection> lease();
  void giveBack(std::unique_ptr<Connection> connection);

  const std::string path_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<Connection>> idle_;
};

}  // namespace vantor::server
