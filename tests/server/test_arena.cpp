// The fifteen arena slots: seeds, writes, refusals, concurrent writers and restarts.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <thread>

#include "ServerFixture.h"
#include "server/Arena.h"
#include "server/Names.h"

namespace vantor::server {
namespace {

using Arena = testing::ServerTest;

// Builds a complete write: id1 is the name, id3 the fill with ".5" appended, and the other seven
// fields the fill itself. A fill of "-7" sends id3 as "-7.5".
httplib::Params recordParams(const std::string& slot, const std::string& name, const std::string& fill) {
  httplib::Params params{{"select", slot}, {"id1", name}, {"id3", fill + ".5"}};
  for (const char* key : {"id2", "id4", "id5", "id6", "id7", "id8", "id9"}) params.emplace(key, fill);
  return params;
}

// The JSON that should come back for `recordParams` with the same name and fill. The fraction is
// appended as text because -7 must become -7.5, while adding 0.5 would give -6.5.
nlohmann::json expectedRecord(const std::string& name, int fill) {
  nlohmann::json record{{"id1", name}, {"id3", std::stod(std::to_string(fill) + ".5")}};
  for (const char* key : {"id2", "id4", "id5", "id6", "id7", "id8", "id9"}) record[key] = fill;
  return record;
}

TEST_F(Arena, SeedsLowLevelFightersThatReadTheSameEveryTime) {
  start();
  auto slots = allSlots();
  for (int slot = 1; slot <= 15; ++slot) {
    const auto& record = slots[slot - 1];
    ASSERT_TRUE(record.is_object()) << slot;
    EXPECT_TRUE(isValidName(record["id1"].get<std::string>())) << slot;
    // Levels run against slot numbers: slot 1 holds level 15 and slot 15 level 1.
    EXPECT_EQ(record["id2"], 16 - slot);
    // Level 1 gives 148 + 88 = 236 and level 15 gives 148 + 88 x 15 = 1468.
    EXPECT_EQ(record["id3"], 148 + 88 * (16 - slot));
    EXPECT_TRUE(record["id3"].is_number_integer()) << "a whole power is written without a fraction";
  }
  // The weakest seed carries the opponents' table row 1: zs 236, hp 5900, mp 1180, wg 70, ng 15, qg 47.
  EXPECT_EQ(slots[14], (nlohmann::json{{"id1", slots[14]["id1"]}, {"id2", 1}, {"id3", 236}, {"id4", 5900},
                                       {"id5", 1180}, {"id6", 70}, {"id7", 15}, {"id8", 47}, {"id9", 0}}));
  // 0.4 x 1468 is 587.2, which rounds to 587.
  EXPECT_EQ(seededFighter(1, "x").outer, 587);  // level 15: round(0.4 x 1468)
  // A second pass must match the first, names included, so reading may not draw a seed again.
  EXPECT_EQ(allSlots(), slots);
}

TEST_F(Arena, StoresAWriteAndIgnoresVerName) {
  start();
  auto before = allSlots();
  auto stored = postJson("/game/gamePvP.php", recordParams("4", "慕容复", "-7"));
  EXPECT_EQ(stored, expectedRecord("慕容复", -7));
  EXPECT_EQ(readSlot(4), expectedRecord("慕容复", -7));
  // The read gives the same record with VerName absent, different, or not a number at all.
  for (const char* form : {"select=4", "select=4&VerName=2", "select=4&VerName=%E4%B8%AD"})
    EXPECT_EQ(postJson("/game/namePK.php", std::string(form)), expectedRecord("慕容复", -7)) << form;

  auto after = allSlots();
  // Index 3 is slot 4. Taking over its new value leaves the comparison to judge the other
  // fourteen.
  before[3] = after[3];
  EXPECT_EQ(after, before) << "other slots unchanged";
}

TEST_F(Arena, ReadsBackTheCombatPowerAsTheGameSentIt) {
  start();
  // The last value lies above the largest 32-bit integer but its whole part still fits, so it is
  // accepted. JSON numbers compare by value here, so 12000000 matches whether it comes back as an
  // integer or a float.
  const std::pair<const char*, nlohmann::json> cases[] = {
      {"523.45", 523.45}, {"523", 523}, {"1.2e+07", 12000000}, {"2147483647.5", 2147483647.5}};
  for (const auto& [sent, read] : cases) {
    auto params = recordParams("9", "王五", "1");
    // Params is a multimap: emplacing would add a second id3, so the existing entry is
    // overwritten.
    params.find("id3")->second = sent;
    postJson("/game/gamePvP.php", params);
    EXPECT_EQ(readSlot(9)["id3"], read) << sent;
  }
}

TEST_F(Arena, RefusesEveryBadRequestAndChangesNothing) {
  start();
  auto before = allSlots();
  const std::string goodRecord = "&id1=abc&id2=1&id3=1&id4=1&id5=1&id6=1&id7=1&id8=1&id9=1";
  // Cuts "key=value&" out of a good body. For id9, the last field, there is no following '&', so
  // the cut runs to the end and leaves a trailing '&' behind.
  auto without = [&](const std::string& key) {
    std::string body = "select=2" + goodRecord;
    std::size_t at = body.find(key + "=");
    std::size_t end = body.find('&', at);
    return body.erase(at, end == std::string::npos ? std::string::npos : end - at + 1);
  };
  // Moves the field to the end with a new value. The value is pasted in as it is, so callers
  // percent-encode it themselves. The '&' check covers id9, whose removal already left one.
  auto with = [&](const std::string& key, const std::string& value) {
    std::string body = without(key);
    return body + (body.ends_with('&') ? "" : "&") + key + "=" + value;
  };
  struct Case {
    const char* path;
    std::string body;
    int status = 400;
    const char* type = "application/x-www-form-urlencoded";
  };
  // Each body breaks one thing while the rest stays good, so the refusal can be put down to that
  // fault. Note the three long names: 33 characters is one past the limit, 10000 still fits the 16
  // KB body cap and gets 400, and 20000 exceeds the cap and gets 413.
  const Case cases[] = {
      {"/game/namePK.php", "select=0&VerName=1"},
      {"/game/namePK.php", "select=16&VerName=1"},
      {"/game/namePK.php", "select=1%20OR%201%3D1&VerName=1"},
      {"/game/namePK.php", "VerName=1"},
      {"/game/namePK.php", "select=1&select=2"},
      {"/game/gamePvP.php", "select=0" + goodRecord},
      {"/game/gamePvP.php", "select=16" + goodRecord},
      {"/game/gamePvP.php", "select=1%20OR%201%3D1" + goodRecord},
      {"/game/gamePvP.php", "select=-1" + goodRecord},
      {"/game/gamePvP.php", goodRecord.substr(1)},
      {"/game/gamePvP.php", with("id1", std::string(10000, 'x'))},
      {"/game/gamePvP.php", with("id1", std::string(33, 'x'))},
      {"/game/gamePvP.php", with("id1", "")},
      {"/game/gamePvP.php", with("id1", "%C3%28")},
      {"/game/gamePvP.php", with("id1", "a%0Ab")},
      {"/game/gamePvP.php", with("id1", "a%C2%85b")},
      {"/game/gamePvP.php", with("id1", "%E2%80%AEabc")},
      {"/game/gamePvP.php", with("id1", "abc%E2%81%A6")},
      {"/game/gamePvP.php", with("id1", "x%27%3B%20DROP%20TABLE%20arena%3B--") + "&id1=y"},
      {"/game/gamePvP.php", without("id1")},
      {"/game/gamePvP.php", without("id3")},
      {"/game/gamePvP.php", without("id5")},
      {"/game/gamePvP.php", without("id9")},
      {"/game/gamePvP.php", with("id2", "abc")},
      {"/game/gamePvP.php", with("id2", "1%20OR%201%3D1")},
      {"/game/gamePvP.php", with("id4", "12abc")},
      {"/game/gamePvP.php", with("id6", "1.5")},
      {"/game/gamePvP.php", with("id7", "2147483648")},
      {"/game/gamePvP.php", with("id8", "")},
      {"/game/gamePvP.php", with("id3", "inf")},
      {"/game/gamePvP.php", with("id3", "nan")},
      {"/game/gamePvP.php", with("id3", "3e9")},
      {"/game/gamePvP.php", with("id9", "%zz")},
      {"/game/gamePvP.php", R"({"select":2,"id1":"abc"})", 400, "application/json"},
      {"/game/gamePvP.php", with("id1", std::string(20000, 'x')), 413},
  };
  for (const auto& c : cases) {
    auto res = post(c.path, c.body, c.type);
    ASSERT_TRUE(res) << c.body.substr(0, 80);
    EXPECT_EQ(res->status, c.status) << c.path << " " << c.body.substr(0, 80);
    // A body that is not JSON parses to a discarded value, for which `contains` is false, so the
    // check fails without throwing.
    EXPECT_TRUE(nlohmann::json::parse(res->body, nullptr, false).contains("error")) << res->body;
  }
  // Compares all fifteen slots, so a refused write that stored even part of its record would show
  // up.
  EXPECT_EQ(allSlots(), before);
}

TEST_F(Arena, ConcurrentWritersOfOneSlotLeaveOneWholeRecord) {
  start();
  const nlohmann::json seed = readSlot(7);
  // The two records differ in every field, so a mixture of them equals neither.
  const nlohmann::json a = expectedRecord("甲", 111), b = expectedRecord("乙乙乙", 222);
  // Both writer threads may set this; it is checked once they have been joined.
  std::atomic<bool> failed{false};
  auto writer = [&](const httplib::Params& params) {
    // Each thread has its own client, so the writers do not queue behind one connection.
    httplib::Client client("127.0.0.1", server->port());
    for (int i = 0; i < 150; ++i) {
      auto res = client.Post("/game/gamePvP.php", params);
      if (!res || res->status != 200) failed = true;
    }
  };
  std::vector<nlohmann::json> seen;
  std::thread first(writer, recordParams("7", "甲", "111"));
  std::thread second(writer, recordParams("7", "乙乙乙", "222"));
  // Reads while both threads are writing. The seed is an allowed result because a read may come
  // before the first write.
  for (int i = 0; i < 150; ++i) seen.push_back(readSlot(7));
  first.join();
  second.join();

  EXPECT_FALSE(failed);
  for (const auto& record : seen) EXPECT_TRUE(record == seed || record == a || record == b) << record;
  // Both writers are done, so the seed is no longer acceptable; which of the two wrote last is
  // left open.
  auto last = readSlot(7);
  EXPECT_TRUE(last == a || last == b) << last;
}

TEST_F(Arena, KeepsItsSlotsOverARestart) {
  start();
  postJson("/game/gamePvP.php", recordParams("3", "令狐冲", "42"));
  auto before = allSlots();
  // The new server opens the same database file. Slot 3 checks a stored write, and the other slots
  // check that existing seeds are not drawn anew.
  restart();
  EXPECT_EQ(allSlots(), before);
  EXPECT_EQ(readSlot(3), expectedRecord("令狐冲", 42));
}

TEST_F(Arena, NamesSeedsFromTheGamesNameTablesWhenGiven) {
  auto folder = dir / "assets" / "data" / "rolescript";
  std::filesystem::create_directories(folder);
  // The file starts with a UTF-8 byte order mark, which must not upset the parser. The entry
  // without a name and the 19-character one are to be dropped, leaving one family name.
  std::ofstream(folder / "nameA.json") << "\xEF\xBB\xBF" << R"({"info":[{"id":"1","name":"欧阳"},{"id":"2"},)"
                                       << R"({"id":"3","name":"这个姓氏实在是太长了根本不能用来起名字"}]})";
  std::ofstream(folder / "nameB.json") << R"({"info":[{"id":"1","name":"锋"},{"id":"2","name":"克"}]})";
  EXPECT_EQ(readNameTable(folder / "nameA.json"), (std::vector<std::string>{"欧阳"}));
  EXPECT_TRUE(readNameTable(folder / "missing.json").empty());

  // Must come before `start()`, which builds the server from `settings`.
  settings.assetsDir = (dir / "assets").string();
  start();
  // One family name and two given names allow two full names, so the fifteen slots repeat them.
  for (const auto& record : allSlots()) {
    auto name = record["id1"].get<std::string>();
    EXPECT_TRUE(name == "欧阳锋" || name == "欧阳克") << name;
  }
}

TEST(NameBook, FallsBackToBuiltInNamesForAMissingOrBrokenTable) {
  // The process id keeps test processes running side by side out of each other's folder.
  auto folder = std::filesystem::temp_directory_path() / ("vantor-names-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder / "data" / "rolescript");
  // This JSON stops before its closing brackets and nameB.json does not exist, so one table is
  // broken and the other missing. The readable 欧阳 must not survive from the broken one.
  std::ofstream(folder / "data" / "rolescript" / "nameA.json") << R"({"info":[{"id":"1","name":"欧阳"})";
  NameBook book = NameBook::load(folder);
  // Removed before the checks, so the book has to work without its files.
  std::filesystem::remove_all(folder);
  EXPECT_EQ(book.families(), NameBook::builtIn().families());
  EXPECT_EQ(book.givens(), NameBook::builtIn().givens());
  // A fixed seed draws the same 200 names on each run.
  std::mt19937 random(1);
  for (int i = 0; i < 200; ++i) EXPECT_TRUE(isValidName(book.draw(random)));
}

}  // namespace
}  // namespace vantor::server
