/*
 * Keeps the ranking's records in an SQLite table and converts them from form fields and to JSON.
 * ArenaStore::open creates the table, fills the empty slots and puts the first connection into a
 * pool. Each read or write leases a connection with its two prepared statements, uses it alone and
 * gives it back. The mutex guards only the pool, never a database call.
 */
#include "server/Arena.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

namespace vantor::server {
namespace {

// The CHECK makes a write to a slot outside 1 to 15 fail, which store() reports as false. Its
// upper bound must agree with kSlotCount, and an existing table keeps the constraint it was
// created with.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS arena ("
    " slot INTEGER PRIMARY KEY CHECK (slot BETWEEN 1 AND 15),"
    " name TEXT NOT NULL, level INTEGER NOT NULL, power REAL NOT NULL,"
    " hp INTEGER NOT NULL, mp INTEGER NOT NULL, outer_force INTEGER NOT NULL,"
    " inner_force INTEGER NOT NULL, agility INTEGER NOT NULL, good_evil INTEGER NOT NULL)";
// This order must match the parameter numbers bound in store(), for both the seeding insert and
// the upsert.
constexpr const char* kColumns = "(slot, name, level, power, hp, mp, outer_force, inner_force, agility, good_evil)";
constexpr const char* kValues = " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)";
constexpr const char* kSelect =
    "SELECT name, level, power, hp, mp, outer_force, inner_force, agility, good_evil FROM arena WHERE slot = ?1";
constexpr const char* kUpsertTail =
    " ON CONFLICT(slot) DO UPDATE SET name = excluded.name, level = excluded.level, power = excluded.power,"
    " hp = excluded.hp, mp = excluded.mp, outer_force = excluded.outer_force,"
    " inner_force = excluded.inner_force, agility = excluded.agility, good_evil = excluded.good_evil";

constexpr int kBusyTimeoutMs = 5000;

// Constant SQL only; anything from outside goes through bound parameters.
bool run(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) return false;
  int rc;
  while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
  }
  sqlite3_finalize(statement);
  return rc == SQLITE_DONE;
}

// The caller owns the result and must finalize it; the persistent flag tells SQLite that it will
// be kept and reused.
sqlite3_stmt* prepare(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
    sqlite3_finalize(statement);
    return nullptr;
  }
  return statement;
}

bool store(sqlite3_stmt* statement, int slot, const ArenaRecord& r) {
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  sqlite3_bind_int(statement, 1, slot);
  sqlite3_bind_text(statement, 2, r.name.data(), static_cast<int>(r.name.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int(statement, 3, r.level);
  sqlite3_bind_double(statement, 4, r.power);
  const std::int32_t rest[] = {r.hp, r.mp, r.outer, r.inner, r.agility, r.goodEvil};
  // Parameters 5 to 10, from hp to good_evil, in the column order.
  for (int i = 0; i < 6; ++i) sqlite3_bind_int(statement, 5 + i, rest[i]);
  int rc = sqlite3_step(statement);
  sqlite3_reset(statement);
  return rc == SQLITE_DONE;
}

// Integer fields of the opponents' table for levels 1 to 9; later levels follow the rule.
constexpr std::int32_t kOuterForce[] = {70, 80, 100, 120, 150, 200, 208, 320, 376};
constexpr std::int32_t kInnerForce[] = {15, 17, 22, 28, 36, 49, 61, 78, 89};

}  // namespace

// Owns one database handle and its statements. The statements must be finalized first, because
// sqlite3_close refuses to close a handle that still has any. Null members are harmless there, so
// a connection that only partly opened can be destroyed too.
struct ArenaStore::Connection {
  sqlite3* db = nullptr;
  sqlite3_stmt* select = nullptr;
  sqlite3_stmt* upsert = nullptr;

  ~Connection() {
    sqlite3_finalize(select);
    sqlite3_finalize(upsert);
    sqlite3_close(db);
  }

  bool open(const std::string& path, std::string& error) {
    // NOMUTEX leaves out SQLite's own locking of the connection, so only one thread may use it at
    // a time; leasing ensures that.
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
      // SQLite usually supplies a handle even when opening fails. The message is read from it, and
      // the destructor closes it.
      error = "cannot open " + path + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
      return false;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    if (!run(db, "PRAGMA journal_mode = WAL") || !run(db, "PRAGMA synchronous = NORMAL")) {
      error = std::string("cannot set up ") + path + ": " + sqlite3_errmsg(db);
      return false;
    }
    return true;
  }

  bool prepareStatements(std::string& error) {
    select = prepare(db, kSelect);
    upsert = prepare(db, std::string("INSERT INTO arena ") + kColumns + kValues + kUpsertTail);
    if (!select || !upsert) error = std::string("cannot prepare statements: ") + sqlite3_errmsg(db);
    return select && upsert;
  }
};

std::optional<ArenaRecord> readRecord(FormReader& reader) {
  ArenaRecord r;
  auto name = reader.name("id1");
  auto level = reader.integer("id2");
  auto power = reader.real("id3");
  std::int32_t* rest[] = {&r.hp, &r.mp, &r.outer, &r.inner, &r.agility, &r.goodEvil};
  const char* keys[] = {"id4", "id5", "id6", "id7", "id8", "id9"};
  for (int i = 0; i < 6; ++i) {
    if (auto value = reader.integer(keys[i])) *rest[i] = *value;
  }
  // All fields are read before this check, and name, level and power are dereferenced only after
  // it. The reader must therefore report not ok whenever it returned no value.
  if (!reader.ok()) return std::nullopt;
  r.name = std::move(*name);
  r.level = *level;
  r.power = *power;
  return r;
}

std::string toJson(const ArenaRecord& r) {
  nlohmann::json power = r.power;
  // A power of 236.0 is written as 236, while 236.5 keeps its fraction.
  if (std::trunc(r.power) == r.power) power = static_cast<std::int64_t>(r.power);
  nlohmann::json json = {{"id1", r.name}, {"id2", r.level}, {"id3", power},   {"id4", r.hp},      {"id5", r.mp},
                         {"id6", r.outer}, {"id7", r.inner}, {"id8", r.agility}, {"id9", r.goodEvil}};
  // Invalid UTF-8 in the name is replaced; the default handler would throw.
  return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

ArenaRecord seededFighter(int slot, std::string name) {
  // The slot must be 1 to 15, as the level indexes the tables. Slot 6 gives level 10 and zs 1028,
  // hence hp 25700, outer 411, inner 103 and agility 206. Adding 5 before the integer division
  // does the rounding: 2056 becomes 2061, then 206.
  const std::int32_t level = kSlotCount + 1 - slot;
  const std::int32_t zs = 148 + 88 * level;
  ArenaRecord r;
  r.name = std::move(name);
  r.level = level;
  r.power = zs;
  r.hp = 25 * zs;
  r.mp = 5 * zs;
  // Rounded with halves up, as the table is.
  r.outer = level <= 9 ? kOuterForce[level - 1] : (4 * zs + 5) / 10;
  r.inner = level <= 9 ? kInnerForce[level - 1] : (zs + 5) / 10;
  r.agility = (2 * zs + 5) / 10;
  r.goodEvil = 0;
  return r;
}

std::unique_ptr<ArenaStore> ArenaStore::open(const std::string& path, const NameBook& names, std::string& error) {
  auto connection = std::make_unique<Connection>();
  if (!connection->open(path, error)) return nullptr;
  if (!run(connection->db, kSchema)) {
    error = "cannot create the arena table in " + path + ": " + sqlite3_errmsg(connection->db);
    return nullptr;
  }
  // Seeds only the slots nobody holds, so a restart keeps every record.
  sqlite3_stmt* seed = prepare(connection->db, std::string("INSERT OR IGNORE INTO arena ") + kColumns + kValues);
  // Takes the write lock at once, so another process starting on the same file waits, and the
  // slots are filled all together or not at all.
  bool seeded = seed && run(connection->db, "BEGIN IMMEDIATE");
  std::mt19937 random{std::random_device{}()};
  // An occupied slot is ignored by the insert and still counts as success.
  for (int slot = 1; seeded && slot <= kSlotCount; ++slot) seeded = store(seed, slot, seededFighter(slot, names.draw(random)));
  // Must happen on every path before the connection can be destroyed.
  sqlite3_finalize(seed);
  if (!seeded || !run(connection->db, "COMMIT")) {
    error = "cannot seed the arena in " + path + ": " + sqlite3_errmsg(connection->db);
    // If the transaction never began this fails too, and the result is ignored.
    run(connection->db, "ROLLBACK");
    return nullptr;
  }
  if (!connection->prepareStatements(error)) return nullptr;
  std::unique_ptr<ArenaStore> arena(new ArenaStore(path));
  arena->idle_.push_back(std::move(connection));
  return arena;
}

ArenaStore::ArenaStore(std::string path) : path_(std::move(path)) {}

// Defined here because destroying the pool needs the complete Connection type.
ArenaStore::~ArenaStore() = default;

std::unique_ptr<ArenaStore::Connection> ArenaStore::lease() {
  {
    std::lock_guard lock(mutex_);
    if (!idle_.empty()) {
      auto connection = std::move(idle_.back());
      idle_.pop_back();
      return connection;
    }
  }
  // Opened outside the lock, so a slow open does not hold up other requests. The pool never
  // shrinks: it grows to the largest number of connections in use at once.
  auto connection = std::make_unique<Connection>();
  std::string error;
  if (!connection->open(path_, error) || !connection->prepareStatements(error)) return nullptr;
  return connection;
}

void ArenaStore::giveBack(std::unique_ptr<Connection> connection) {
  std::lock_guard lock(mutex_);
  idle_.push_back(std::move(connection));
}

std::optional<ArenaRecord> ArenaStore::read(int slot) {
  auto c = lease();
  if (!c) return std::nullopt;
  // Stays empty for a slot without a row and for a failed step alike.
  std::optional<ArenaRecord> result;
  sqlite3_reset(c->select);
  sqlite3_bind_int(c->select, 1, slot);
  if (sqlite3_step(c->select) == SQLITE_ROW) {
    ArenaRecord r;
    // SQLite owns this text and may free it on reset, so it is copied into the record first.
    auto text = reinterpret_cast<const char*>(sqlite3_column_text(c->select, 0));
    r.name = text ? text : "";
    r.level = sqlite3_column_int(c->select, 1);
    r.power = sqlite3_column_double(c->select, 2);
    std::int32_t* rest[] = {&r.hp, &r.mp, &r.outer, &r.inner, &r.agility, &r.goodEvil};
    for (int i = 0; i < 6; ++i) *rest[i] = sqlite3_column_int(c->select, 3 + i);
    result = std::move(r);
  }
  // Ends the read; otherwise the idle connection would hold its read transaction open.
  sqlite3_reset(c->select);
  giveBack(std::move(c));
  return result;
}

bool ArenaStore::write(int slot, const ArenaRecord& record) {
  auto c = lease();
  if (!c) return false;
  bool ok = store(c->upsert, slot, record);
  giveBack(std::move(c));
  return ok;
}

}  // namespace vantor::server
