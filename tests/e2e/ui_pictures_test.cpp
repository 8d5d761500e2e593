// Pictures of the toasts over the loading screen and of the announcement panel with
// a long, scrolled HTML text, drawn by the offscreen renderer into the build folder
// (pictures/) for a look.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/assets/Assets.h"
#include "platform/native/HtmlTextArea.h"
#include "platform/native/NativeKit.h"
#include "platform/native/Pointer.h"
#include "platform/render/Renderer.h"
#include "platform/time/Engine.h"
#include "shell/McConstant.h"
#include "shell/Pelmor_GameTips.h"
#include "shell/Pelmor_Input.h"
#include "shell/Vantor.h"
#include "support/FreshGame.h"

using plat::Engine;

namespace {
// The game's font for drawing, and its real glyph widths, as the window build measures them.
void measureWithTheFont() {
    // The loader fills this string, and the assertion prints it when the font cannot be loaded.
    // The metrics are switched on after the load because they measure with the loaded glyphs.
    std::string error;
    ASSERT_TRUE(plat::Renderer::loadFont(plat::AssetManager::path(Starup::font), error)) << error;
    plat::Renderer::useFontMetrics();
}

struct UiPictureTest : vantor::testing::FreshGame {
    std::shared_ptr<Vantor> root;
    const std::string dir = VANTOR_BINARY_DIR "/pictures";

    void SetUp() override {
        FreshGame::SetUp();
        shippedAssets();
        measureWithTheFont();
        Engine::get().setWindowSize(540, 900);
        root = Vantor::launch();
        for (int i = 0; i < 2000 && !Game::loaded; ++i) Engine::get().frame();
        ASSERT_TRUE(Game::loaded);
        std::filesystem::create_directories(dir);
    }
    bool shot(const std::string& name) {
        auto r = plat::Renderer::createOffscreen(540, 900);
        if (!r) return false;
        r->draw();
        return r->savePng(dir + "/" + name);
    }
};
}  // namespace

TEST_F(UiPictureTest, ToastsOverTheLoadingScreen) {
    Pelmor_GameTips(80, "经验 +12");
    Pelmor_GameTips(70, "银币 +300", {7});
    Pelmor_GameTips(50, "您所需要的元宝不足", {4});
    frames(20);  // the later ones still growing
    Pelmor_GameTips(43, "元宝-10 背包扩充+1", {2});
    Pelmor_GameTips(20, "选择成功", {99});
    // By now the first three toasts have had 34 frames and the last two 14, so the picture holds
    // several stages of the animation.
    frames(14);
    EXPECT_EQ(McConstant::GameMaxSUi->children().size(), 5u);
    EXPECT_TRUE(shot("toasts.png"));
}

// The longest welcome-back toast, broken into two lines: every green pixel of its
// text lies inside the window, clear of both edges.
TEST_F(UiPictureTest, LongWelcomeBackToastShowsWhole) {
    Pelmor_GameTips(80, "欢迎回来，大侠离开了1440分钟，获得：144000 的经验奖励");
    frames(12);  // grown to full size
    ASSERT_TRUE(shot("toast_long.png"));
    SDL_Surface* loaded = IMG_Load((dir + "/toast_long.png").c_str());
    ASSERT_TRUE(loaded);
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(loaded);
    int minX = s->w, maxX = -1, rows = 0;
    bool lastRowInked = false;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
        bool inked = false;
        for (int x = 0; x < s->w; ++x) {
            const uint32_t p = row[x];
            if ((p >> 8 & 0xFF) < 160 || (p >> 16 & 0xFF) > 80) continue;  // the toast's green
            inked = true;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
        }
        rows += inked && !lastRowInked;  // runs of inked rows: lines of text
        lastRowInked = inked;
    }
    const int width = s->w;
    SDL_FreeSurface(s);
    EXPECT_EQ(rows, 2);
    EXPECT_GT(minX, 10);
    EXPECT_LT(maxX, width - 10);
}

TEST_F(UiPictureTest, AnnouncementPanelWithALongTextScrolled) {
    auto board = plat::NativeKit::layout("gg_ym_UI");
    McConstant::maxStagea->addChild(board);
    auto wz = plat::as<plat::HtmlTextArea>(board->findPath("gg/wz"));
    ASSERT_TRUE(wz);
    std::string html = "<p align=\"center\"><font color=\"#FFD24A\" size=\"30\"><b>江湖公告</b></font></p>";
    const char* items[] = {"新区「青城」今日开放，诸位少侠可前往一试身手。", "秘境活动每日午时开启，<font color=\"#00FF00\">掉落翻倍</font>。",
                           "竞技场排名<b>每周一</b>结算，奖励以元宝发放。", "Version 0.1.22: fixes & tuning for idle rewards.",
                           "背包扩充价格下调，<font color=\"#FF9933\">元宝-10 扩充+1</font>。"};
    // Three rounds of five items give 15 paragraphs, enough to overflow the text area.
    for (int round = 0; round < 3; ++round)
        for (const char* item : items) html += "<p>◆ " + std::string(item) + "</p>";
    html += "<br><font color=\"#999999\">—— 江湖挂机录 运营团队</font>";
    wz->setHtml(html);
    // Without overflow the expected offset below would be 0, and the wheel check would pass
    // without any scrolling.
    ASSERT_GT(wz->maxScroll(), 0);

    // Two wheel steps down over the text, as the mouse would.
    const plat::Rect area = plat::localToWindow(*wz, wz->localBounds());
    plat::InputEvent wheel;
    wheel.type = plat::InputEvent::Type::Wheel;
    wheel.x = area.x + area.w / 2;
    wheel.y = area.y + area.h / 2;
    // Negative steps scroll down, towards a larger scrollY.
    wheel.wheel = -2;
    Engine::get().queueInput(wheel);
    frames(1);
    // The offset stops at the end of the text if less than two steps are left to scroll.
    EXPECT_DOUBLE_EQ(wz->scrollY(), std::min(wz->maxScroll(), 2 * wz->wheelStep()));
    EXPECT_TRUE(shot("announcement.png"));
}

TEST_F(UiPictureTest, NameBoxTypingWithAComposition) {
    Pelmor_Input in;
    in.set_InputOne("", McConstant::maxStagea, 0.13, 0.45, 3, 12, 0);
    Engine::get().topStage().addChild(in.stageText);
    const plat::Rect r = plat::localToWindow(*in.stageText, in.stageText->localBounds());
    // The text events below name no target, so the box is touched first, 5 pixels inside its right
    // edge.
    Engine::get().queueTouch(plat::TouchPhase::Began, r.x + r.w - 5, r.y + r.h / 2);
    Engine::get().queueTouch(plat::TouchPhase::Ended, r.x + r.w - 5, r.y + r.h / 2);
    // The first text is committed and the second is still being composed, so text() must return
    // the first alone.
    for (auto [text, composing] : {std::pair{"独孤", false}, std::pair{"qiu", true}}) {
        plat::InputEvent e;
        e.type = plat::InputEvent::Type::Text;
        e.text = text;
        e.composing = composing;
        Engine::get().queueInput(e);
    }
    frames(1);
    EXPECT_EQ(in.stageText->text(), "独孤");
    EXPECT_TRUE(shot("name_box.png"));
}
