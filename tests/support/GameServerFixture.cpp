/*
 * Runs a server inside the test process and points the game's time address at it. The order in
 * SetUp matters: the server must be started before its port is known, and both the clock requests
 * and the time address need that port.
 */
#include "support/GameServerFixture.h"

#include <httplib.h>

#include "platform/Transcript.h"
#include "platform/net/Http.h"
#include "platform/time/Engine.h"
#include "shell/ListConstant.h"
#include "support/TempFolder.h"

namespace vantor::testing {

vantor::server::Settings serverSettings(const std::filesystem::path& dir) {
    vantor::server::Settings s;
    // Port 0 lets the system pick a free port, so tests running side by side do not collide;
    // port() tells which one it was.
    s.port = 0;
    s.dbPath = (dir / "arena.db").string();
    s.threads = 2;
    return s;
}

void GameServerTest::SetUp() {
    FreshGame::SetUp();
    dir = makeTempFolder("vantor-game");
    ASSERT_FALSE(dir.empty());
    vantor::server::Settings s = serverSettings(dir);
    s.testClock = true;
    server = std::make_unique<vantor::server::Server>(s);
    std::string error;
    ASSERT_TRUE(server->start(error)) << error;
    setServerClock(1767225600);  // 2026-01-01 00:00 UTC, a day stamp of 20260101 at UTC+8

    onStage();
    plat::HttpClient::get().setBlocking(true);
    plat::HttpClient::get().timeoutSeconds = 5;
    plat::setTranscriptSink([this](const std::string& l) { transcript.push_back(l); });
    ListConstant::Ip地址 = timeUrl();
}

void GameServerTest::TearDown() {
    FreshGame::TearDown();
    // GoogleTest calls TearDown even when an assertion in SetUp failed, so there may be no server
    // yet.
    if (server) server->stop();
    server.reset();
    // Comes after the server is stopped and destroyed, as its database path lies in this folder.
    removeFolder(dir);
}

void GameServerTest::setServerClock(long long unixSeconds) {
    httplib::Client c("127.0.0.1", server->port());
    auto r = c.Post("/test/clock", "set=" + std::to_string(unixSeconds), "application/x-www-form-urlencoded");
    // A failed assertion here leaves only this helper; the calling case is marked as failed but
    // runs on.
    ASSERT_TRUE(r && r->status == 200);
}

void GameServerTest::advanceServerClock(long long seconds) {
    httplib::Client c("127.0.0.1", server->port());
    auto r = c.Post("/test/clock", "advance=" + std::to_string(seconds), "application/x-www-form-urlencoded");
    ASSERT_TRUE(r && r->status == 200);
}

std::string GameServerTest::timeUrl() const {
    return "http://127.0.0.1:" + std::to_string(server->port()) + "/game/gameTime.php";
}

int GameServerTest::count(const std::string& text) const {
    int n = 0;
    for (auto& l : transcript)
        if (l.find(text) != std::string::npos) ++n;
    return n;
}

}  // namespace vantor::testing
