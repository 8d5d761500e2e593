// The announcement, the methods each endpoint takes, and start-up failures.
#include <gtest/gtest.h>

#include <fstream>

#include "ServerFixture.h"
#include "server/Notice.h"

namespace vantor::server {
namespace {

using Http = testing::ServerTest;

// Returns null when no answer comes, so a caller's `is_array()` check fails instead of the test
// crashing. ASSERT macros cannot be used here because the function returns a value.
nlohmann::json getNotice(int port) {
  httplib::Client client("127.0.0.1", port);
  auto res = client.Get("/games/listGG/vantor.json");
  if (!res) return nullptr;
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->get_header_value("Content-Type"), "application/json; charset=utf-8");
  return nlohmann::json::parse(res->body, nullptr, false);
}

TEST_F(Http, AnnouncesTheBuiltInWelcome) {
  start();
  auto notice = getNotice(server->port());
  ASSERT_TRUE(notice.is_array());
  ASSERT_EQ(notice.size(), 1u);
  EXPECT_EQ(notice[0], defaultNotice());
  EXPECT_NE(defaultNotice().find("<br>"), std::string::npos);
  EXPECT_NE(defaultNotice().find("<font color="), std::string::npos);
}

TEST_F(Http, AnnouncesTheNoticeFile) {
  settings.noticeFile = (dir / "notice.html").string();
  // The byte order mark and the final newline must be gone from the answer, while the quotes
  // inside the text survive the trip through JSON.
  std::ofstream(settings.noticeFile) << "\xEF\xBB\xBF" << "<font color='#FF0000'>停服维护</font><br>\"今晚\"\n";
  start();
  EXPECT_EQ(getNotice(server->port()), nlohmann::json::array({"<font color='#FF0000'>停服维护</font><br>\"今晚\""}));
}

TEST_F(Http, RefusesToStartWithoutItsNoticeOrDatabase) {
  std::string error;
  settings.noticeFile = (dir / "missing.html").string();
  EXPECT_FALSE(Server(settings).start(error));
  EXPECT_NE(error.find("notice"), std::string::npos) << error;

  // 0xC3 opens a two-byte UTF-8 sequence, but 0x28 cannot continue it.
  std::ofstream(dir / "bad.html", std::ios::binary) << "\xC3\x28";
  settings.noticeFile = (dir / "bad.html").string();
  EXPECT_FALSE(Server(settings).start(error));

  // Under 64 KB as text, past it as the answer the game reads.
  std::ofstream(dir / "quoted.html", std::ios::binary) << std::string(40 * 1024, '"');
  // The file has 40960 quotes, and JSON escapes each as two bytes, so the answer needs over 81920
  // bytes against a limit of 65536.
  settings.noticeFile = (dir / "quoted.html").string();
  EXPECT_FALSE(Server(settings).start(error));
  EXPECT_NE(error.find("64 KB"), std::string::npos) << error;

  // Without a notice file the built-in welcome applies, which leaves the database path as the
  // cause of the failure.
  settings.noticeFile.clear();
  settings.dbPath = (dir / "no" / "such" / "folder" / "arena.db").string();
  EXPECT_FALSE(Server(settings).start(error));
  EXPECT_FALSE(error.empty());
}

TEST_F(Http, GameScriptsTakePostAndTheAnnouncementGet) {
  start();
  httplib::Client client("127.0.0.1", server->port());
  for (const char* path : {"/game/gameTime.php", "/game/namePK.php", "/game/gamePvP.php"}) {
    auto res = client.Get(path);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 405) << path;
    // A 405 answer names the accepted method in its Allow header.
    EXPECT_EQ(res->get_header_value("Allow"), "POST");
  }
  auto res = client.Post("/games/listGG/vantor.json", "", "application/x-www-form-urlencoded");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 405);
  res = client.Get("/game/other.php");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 404);
  // An unknown path also gets a JSON error body.
  EXPECT_EQ(nlohmann::json::parse(res->body, nullptr, false), (nlohmann::json{{"error", "not found"}}));
}

TEST_F(Http, StopsAndStartsAgainOnTheSameDatabase) {
  start();
  // Kept because the test still needs the old port after the stop, to see that nothing answers
  // there.
  int first = server->port();
  EXPECT_GT(first, 0);
  server->stop();
  httplib::Client client("127.0.0.1", first);
  EXPECT_FALSE(client.Get("/games/listGG/vantor.json"));
  // This builds a new Server on the same settings, and so the same database file. Its port may
  // differ, so it is asked for again below.
  start();
  EXPECT_TRUE(getNotice(server->port()).is_array());
}

}  // namespace
}  // namespace vantor::server
