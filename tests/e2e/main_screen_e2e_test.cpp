// Ten minutes of idle play for a returning hero on the headless driver, against a
// real vantor-server on a free loopback port.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "server/Server.h"
#include "support/FreshGame.h"
#include "support/GameServerFixture.h"
#include "support/ReturningHero.h"
#include "support/TempFolder.h"
#include "tools/headless/Driver.h"

namespace {

struct MainScreenE2E : vantor::testing::FreshGame {
    std::filesystem::path dir;
    std::unique_ptr<vantor::server::Server> server;

    void SetUp() override {
        FreshGame::SetUp();
        dir = vantor::testing::makeTempFolder("vantor-idle");
        ASSERT_FALSE(dir.empty());
        server = std::make_unique<vantor::server::Server>(vantor::testing::serverSettings(dir));
        std::string error;
        ASSERT_TRUE(server->start(error)) << error;
    }
    void TearDown() override {
        FreshGame::TearDown();
        if (server) server->stop();
        vantor::testing::removeFolder(dir);
    }

    // The save a first run leaves: the new-game defaults, then the returning-hero mark.
    std::string returningHeroSave() {
        const std::string save = (dir / "save").string();
        vantor::testing::writeReturningHeroSave(save);
        return save;
    }

    std::vector<std::string> run(const std::string& save, const std::string& script) {
        headless::Options opt;
        opt.saveDir = save;
        opt.gameServer = opt.noticeServer = "http://127.0.0.1:" + std::to_string(server->port());
        std::istringstream in(script);
        std::ostringstream out, err;
        EXPECT_EQ(headless::run(opt, in, out, err), 0) << err.str();
        std::vector<std::string> lines;
        std::istringstream text(out.str());
        for (std::string l; std::getline(text, l);) lines.push_back(l);
        return lines;
    }
};

// One letter per idle event: T travel, F fight, R return to town, S sell, B buy.
std::string cycleOf(const std::vector<std::string>& lines) {
    std::string events;
    for (const auto& l : lines) {
        if (l.rfind("idle ", 0) != 0) continue;
        if (l.find("回城中...") != std::string::npos) events += 'R';
        else if (l.find("移动事件：") != std::string::npos) events += 'T';
        else if (l.find("地图事件：") != std::string::npos) events += 'F';
        else if (l.find("出售事件：") != std::string::npos) events += 'S';
        else if (l.find("购买事件：") != std::string::npos) events += 'B';
    }
    return events;
}

int countStarting(const std::vector<std::string>& lines, const std::string& prefix) {
    int n = 0;
    for (const auto& l : lines) n += l.rfind(prefix, 0) == 0;
    return n;
}

TEST_F(MainScreenE2E, TenMinutesTravelFightReturnSellAndBuy) {
    const auto lines = run(returningHeroSave(), "wait 600000\nget Vantor_等级记录\nget Vantor_银币记录\n");
    const std::string events = cycleOf(lines);
    // Thirty fights fill the bag, thirty sales empty it, then the buy and the next trip.
    const std::string oneVisit = "T" + std::string(30, 'F') + "R" + std::string(30, 'S') + "B";
    ASSERT_GE(events.size(), 2 * oneVisit.size());
    EXPECT_EQ(events.substr(0, 2 * oneVisit.size()), oneVisit + oneVisit);
    EXPECT_GE(countStarting(lines, "toast 87 0x00FFFF 经验 +"), 60);
    EXPECT_GE(countStarting(lines, "toast 83 0xFFFFFF 银币 +"), 60);
    EXPECT_GE(countStarting(lines, "post http://127.0.0.1:" + std::to_string(server->port()) + "/game/gameTime.php"), 3);
    EXPECT_EQ(countStarting(lines, "open GameZYUi"), 1);
}

}  // namespace
