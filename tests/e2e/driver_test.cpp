// The headless driver's own promises: the `overlay` path reaches the busy overlay of
// the start-up sync and of an arena exchange, and a missing font stops the run at
// once with a line saying why.
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "server/Server.h"
#include "support/GameServerFixture.h"
#include "support/ReturningHero.h"
#include "support/TempFolder.h"
#include "tools/headless/Driver.h"

namespace {

// Port 9 (discard) on loopback: nothing listens, every request fails at once.
const std::string kNobody = "http://127.0.0.1:9";

struct DriverE2E : ::testing::Test {
    std::filesystem::path dir;

    void SetUp() override {
        dir = vantor::testing::makeTempFolder("vantor-driver");
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override { vantor::testing::removeFolder(dir); }

    int run(headless::Options opt, const std::string& script, std::vector<std::string>& lines, std::string& errors) {
        if (opt.saveDir.empty()) opt.saveDir = (dir / "save").string();
        std::istringstream in(script);
        std::ostringstream out, err;
        const int code = headless::run(opt, in, out, err);
        errors = err.str();
        std::istringstream text(out.str());
        for (std::string l; std::getline(text, l);) lines.push_back(l);
        return code;
    }
    static bool has(const std::vector<std::string>& lines, const std::string& start) {
        for (auto& l : lines)
            if (l.rfind(start, 0) == 0) return true;
        return false;
    }
    // "visible=V text=T" of each `show PATH` line, in order.
    static std::vector<std::string> shown(const std::vector<std::string>& lines, const std::string& path) {
        std::vector<std::string> out;
        for (auto& l : lines) {
            if (l.rfind("show " + path + " ", 0) != 0) continue;
            const size_t text = l.find(" text=");
            out.push_back(l.substr(l.find("visible="), 9) + l.substr(text));
        }
        return out;
    }
};

// The overlay's text, then its retry button once the sixth attempt has failed.
const char* const kOverlayScript = R"(
until neterror
show overlay/wz
show overlay/an
wait 7000
show overlay/wz
show overlay/an
)";
const std::vector<std::string> kOverlayTexts = {"visible=1 text=\"网络连接中...\"",
                                                "visible=1 text=\"网络连接异常，请重试！\""};
const std::vector<std::string> kRetryButton = {"visible=0 text=\"重新连接\"", "visible=1 text=\"重新连接\""};

}  // namespace

TEST_F(DriverE2E, OverlayPathReachesTheStartUpSyncsOverlay) {
    headless::Options opt;
    opt.gameServer = opt.noticeServer = kNobody;
    std::vector<std::string> lines;
    std::string errors;
    ASSERT_EQ(run(opt, kOverlayScript, lines, errors), 0) << errors;
    EXPECT_EQ(shown(lines, "overlay/wz"), kOverlayTexts);
    EXPECT_EQ(shown(lines, "overlay/an"), kRetryButton);
}

TEST_F(DriverE2E, OverlayPathReachesAnArenaExchangesOverlay) {
    // The real server answers the time sync; the arena's reads fail with 500.
    vantor::server::Server real(vantor::testing::serverSettings(dir));
    std::string error;
    ASSERT_TRUE(real.start(error)) << error;
    httplib::Server front;
    front.Post("/game/gameTime.php", [&](const httplib::Request& req, httplib::Response& res) {
        httplib::Client c("127.0.0.1", real.port());
        auto r = c.Post(req.path, req.body, "application/x-www-form-urlencoded");
        res.status = r ? r->status : 502;
        if (r) res.set_content(r->body, "text/plain");
    });
    front.Post("/game/namePK.php", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
    const int port = front.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread serving([&] { front.listen_after_bind(); });
    while (!front.is_running()) std::this_thread::yield();

    // A returning hero goes straight to the main screen.
    const std::string save = (dir / "save").string();
    vantor::testing::writeReturningHeroSave(save);

    headless::Options opt;
    opt.saveDir = save;
    opt.gameServer = "http://127.0.0.1:" + std::to_string(port);
    opt.noticeServer = kNobody;  // no board over the screens
    std::vector<std::string> lines;
    std::string errors;
    const int code = run(opt, std::string("until \"open GameZYUi\"\nwait 1000\ntap GameZYUi/mcan2\n") + kOverlayScript,
                         lines, errors);
    front.stop();
    serving.join();
    real.stop();
    ASSERT_EQ(code, 0) << errors;
    EXPECT_TRUE(has(lines, "open GamePMUi"));
    EXPECT_EQ(shown(lines, "overlay/wz"), kOverlayTexts);
    EXPECT_EQ(shown(lines, "overlay/an"), kRetryButton);
}

TEST_F(DriverE2E, AMissingFontStopsTheRunWithAReason) {
    std::filesystem::create_directories(dir / "assets");  // an asset folder without the font
    headless::Options opt;
    opt.assetDir = (dir / "assets").string();
    opt.gameServer = opt.noticeServer = kNobody;
    std::vector<std::string> lines;
    std::string errors;
    EXPECT_EQ(run(opt, "frames 10\nshot " + (dir / "x.png").string() + "\n", lines, errors), 3);
    EXPECT_TRUE(lines.empty());
    EXPECT_NE(errors.find("vantor-headless: cannot read the font " + opt.assetDir + "/fonts/wqy-microhei.ttc"),
              std::string::npos)
        << errors;
    EXPECT_FALSE(std::filesystem::exists(dir / "x.png"));
}
