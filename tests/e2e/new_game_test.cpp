// A new game on the headless driver against a real vantor-server: the questionnaire,
// a refused and an accepted name, the main screen, and a second launch of the same
// save that goes straight to the main screen.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "server/Server.h"
#include "support/FreshGame.h"
#include "support/GameServerFixture.h"
#include "support/TempFolder.h"
#include "tools/headless/Driver.h"

namespace {

using Lines = std::vector<std::string>;

struct NewGameE2E : vantor::testing::FreshGame {
    std::filesystem::path dir;

    void SetUp() override {
        FreshGame::SetUp();
        dir = vantor::testing::makeTempFolder("vantor-newgame");
        ASSERT_FALSE(dir.empty());
    }
    void TearDown() override {
        vantor::testing::removeFolder(dir);
        FreshGame::TearDown();
    }

    // One launch of the game on `save`, in a child process so that every launch starts
    // with fresh statics, as a real one does. Returns the transcript; `code` the exit code.
    Lines launch(const std::string& save, const std::string& script, int& code) {
        const std::filesystem::path out = dir / "transcript.txt", err = dir / "errors.txt";
        const pid_t child = fork();
        if (child == 0) {
            vantor::server::Server server(vantor::testing::serverSettings(dir));
            std::string error;
            if (!server.start(error)) _exit(3);
            headless::Options opt;
            opt.saveDir = save;
            opt.gameServer = opt.noticeServer = "http://127.0.0.1:" + std::to_string(server.port());
            std::istringstream in(script);
            std::ofstream o(out), e(err);
            const int rc = headless::run(opt, in, o, e);
            o.close();
            e.close();
            server.stop();
            _exit(rc);
        }
        int status = 0;
        waitpid(child, &status, 0);
        code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream e(err);
        std::cerr << e.rdbuf();
        Lines lines;
        std::ifstream text(out);
        for (std::string l; std::getline(text, l);) lines.push_back(l);
        return lines;
    }

    static int count(const Lines& lines, const std::string& line) {
        return int(std::count(lines.begin(), lines.end(), line));
    }
    // The quoted texts of the "show PATH ..." lines, in order.
    static Lines shown(const Lines& lines, const std::string& path) {
        Lines texts;
        for (const auto& l : lines) {
            const size_t a = l.find(" text=\"");
            if (l.rfind("show " + path + " ", 0) == 0 && a != std::string::npos)
                texts.push_back(l.substr(a + 7, l.size() - a - 8));
        }
        return texts;
    }
};

// The announcement board covers the screens at first; its close button frees them.
const char* const Start = R"(
until "open GameCJUi"
wait 1500
click native/ggx
wait 600
)";

TEST_F(NewGameE2E, QuestionnaireNameAndMainScreenThenARestartSkipsCreation) {
    const std::string save = (dir / "save").string();
    int code = 0;
    const Lines first = launch(save, std::string(Start) + R"(
show GameCJUi/id3
tap GameCJUi/xz2
tap GameCJUi/xz1
tap GameCJUi/xz5
tap GameCJUi/xz4
tap GameCJUi/xz3
get Vantor_是否第一次登录记录
tap GameCJUi/xz2
show top/stageText/text
type
tap GameCJUi/xz
get Vantor_姓名记录
tap GameCJUi/id1/id1
show top/stageText/text
tap GameCJUi/xz
get Vantor_姓名记录
get Vantor_是否第一次登录记录
frames 5
show GameZYUi/name1
)",
                               code);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(shown(first, "GameCJUi/id3"), Lines{"初入江湖，你是否愿意行侠仗义？"});
    EXPECT_EQ(count(first, "toast 80 0x00FF00 选择成功"), 5);
    EXPECT_EQ(count(first, "store Vantor_是否第一次登录记录 = absent"), 1);
    const Lines names = shown(first, "top/stageText/text");
    ASSERT_EQ(names.size(), 2u);
    for (const auto& n : names) {
        EXPECT_FALSE(n.empty());
        EXPECT_NE(n, "输入您的名字");
    }

    // The cleared box is refused and stores nothing.
    EXPECT_EQ(count(first, "toast 80 0xFF0000 对不起，请输入一个名字"), 1);
    EXPECT_EQ(count(first, "store Vantor_姓名记录 = \"\""), 1);

    // A fresh random name is accepted as it stands.
    const std::string& name = names[1];
    EXPECT_EQ(count(first, "store Vantor_姓名记录 = \"" + name + "\""), 1);
    EXPECT_EQ(count(first, "store Vantor_是否第一次登录记录 = 1"), 1);
    const auto opened = std::find(first.begin(), first.end(), "open GameZYUi");
    const auto closed = std::find(first.begin(), first.end(), "close GameCJUi");
    EXPECT_LT(opened, closed);
    EXPECT_NE(closed, first.end());
    EXPECT_EQ(count(first, "toast 80 0x00CCFF 角色创建成功"), 1);
    EXPECT_EQ(shown(first, "GameZYUi/name1"), Lines{name});

    const Lines second = launch(save, R"(
until "open GameZYUi"
frames 5
get Vantor_姓名记录
show GameZYUi/name1
)",
                                code);
    ASSERT_EQ(code, 0);
    EXPECT_EQ(count(second, "open GameCJUi"), 0);
    EXPECT_EQ(count(second, "store Vantor_姓名记录 = \"" + name + "\""), 1);
    EXPECT_EQ(shown(second, "GameZYUi/name1"), Lines{name});
}

}  // namespace
