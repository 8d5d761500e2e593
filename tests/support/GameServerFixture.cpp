#include "support/GameServerFixture.h"

#include <httplib.h>

#include "game/GameReset.h"
#include "platform/Transcript.h"
#include "platform/assets/Assets.h"
#include "platform/net/Http.h"
#include "platform/time/Engine.h"
#include "shell/ListConstant.h"
#include "shell/McConstant.h"
#include "shell/Vantor.h"

namespace vantor::testing {

void GameServerTest::SetUp() {
    vantor::resetGame();
    std::string pattern = (std::filesystem::temp_directory_path() / "vantor-game-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    vantor::server::Settings s;
    s.port = 0;
    s.dbPath = (dir / "arena.db").string();
    s.testClock = true;
    s.threads = 2;
    server = std::make_unique<vantor::server::Server>(s);
    std::string error;
    ASSERT_TRUE(server->start(error)) << error;
    setServerClock(1767225600);  // 2026-01-01 00:00 UTC, a day stamp of 20260101 at UTC+8

    plat::AssetManager::root() = VANTOR_SOURCE_DIR "/assets";
    plat::Engine::get().setWindowSize(540, 900);
    plat::Engine::get().startAccelerated(480);
    Game::symbols().load(R"({"includeFolder": "symbols"})");
    plat::Engine::get().stage().addChild(McConstant::GameMaxSUi);
    plat::HttpClient::get().setBlocking(true);
    plat::HttpClient::get().timeoutSeconds = 5;
    plat::setTranscriptSink([this](const std::string& l) { transcript.push_back(l); });
    ListConstant::Ip地址 = timeUrl();
}

void GameServerTest::TearDown() {
    vantor::resetGame();
    if (server) server->stop();
    server.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

void GameServerTest::setServerClock(long long unixSeconds) {
    httplib::Client c("127.0.0.1", server->port());
    auto r = c.Post("/test/clock", "set=" + std::to_string(unixSeconds), "application/x-www-form-urlencoded");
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

std::string GameServerTest::deadUrl() {
    // Port 9 (discard) on loopback: nothing listens, the connection is refused at once.
    return "http://127.0.0.1:9/game/gameTime.php";
}

void GameServerTest::frames(int n) {
    for (int i = 0; i < n; ++i) plat::Engine::get().frame();
}

void GameServerTest::frameUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames && !done(); ++i) plat::Engine::get().frame();
    ASSERT_TRUE(done());
}

int GameServerTest::count(const std::string& text) const {
    int n = 0;
    for (auto& l : transcript)
        if (l.find(text) != std::string::npos) ++n;
    return n;
}

}  // namespace vantor::testing
