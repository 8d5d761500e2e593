// Toasts on the virtual clock: placement, growth, rise, fade and disposal, the
// colour codes, two toasts in one frame, and the fixed toast texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/native/TextMeasure.h"
#include "shell/Pelmor_GameTips.h"
#include "shell/Vantor.h"
#include "ui_fixture.h"

using plat::Engine;

namespace {
struct ToastTest : UiTest {
    // The fixture puts an empty container on the stage, so its children are just the toasts a case
    // has made, oldest first. This is the live list: it shrinks as toasts go.
    static const std::vector<plat::DisplayPtr>& toasts() { return McConstant::GameMaxSUi->children(); }
    static std::shared_ptr<plat::TextField> text(const plat::DisplayPtr& t) {
        return plat::as<plat::TextField>(t->childByName("wz"));
    }
};
}  // namespace

TEST_F(ToastTest, AtEightyItGrowsRisesFadesAndGoes) {
    // The first argument is a height in percent of the stage, measured from the bottom: 80 on a
    // stage 450 high gives y = 450 × 0.2 = 90.
    Pelmor_GameTips(80, "经验 +12");
    EXPECT_EQ(lines, (std::vector<std::string>{"toast 80 0x00FF00 经验 +12"}));
    ASSERT_EQ(toasts().size(), 1u);
    auto tip = toasts().back();
    EXPECT_DOUBLE_EQ(tip->x, 135);
    EXPECT_DOUBLE_EQ(tip->y, 450 * (1 - 0.8));  // 20 % of the height from the top
    EXPECT_DOUBLE_EQ(tip->scaleX, 0.01);
    EXPECT_DOUBLE_EQ(tip->scaleY, 0.01);
    EXPECT_FALSE(tip->touchable);
    EXPECT_EQ(text(tip)->text(), "经验 +12");
    // The font is 2.5 % of the stage height, here 11.25, and the text box adds 10 to it, giving
    // 21.25.
    EXPECT_DOUBLE_EQ(text(tip)->fontSize(), 450 * 0.025);
    EXPECT_DOUBLE_EQ(text(tip)->h, 450 * 0.025 + 10);

    // 0.2 s of growth, 12 frames.
    frames(11);
    // One frame short of the 12 (0.2 s × 60), so the growth must neither end early nor run late.
    EXPECT_LT(tip->scaleX, 1);
    frames(1);
    EXPECT_DOUBLE_EQ(tip->scaleX, 1);
    EXPECT_DOUBLE_EQ(tip->y, 90);

    // Then 1.5 s up to the truncated end height (450 × 0.05 = 22.5 → 22), alpha to 0.8.
    double lastY = tip->y;
    int rising = 0;
    // The cap of 200 frames ends the loop for a toast that never goes; the count of 91 below would
    // then fail.
    while (!tip->disposed() && rising < 200) {
        frames(1);
        ++rising;
        // Leaves before lastY is updated, so lastY keeps the height of the last frame in which the
        // toast was still there.
        if (tip->disposed()) break;
        EXPECT_LE(tip->y, lastY);
        lastY = tip->y;
        if (rising == 45) {  // half way, linear
            // The way is 90 − 22 = 68, so after 45 of 90 frames y is 56, and alpha, going from 1
            // to 0.8, is at 0.9.
            EXPECT_NEAR(tip->y, 90 - 68 * 0.5, 1e-9);
            EXPECT_NEAR(tip->alpha, 0.9, 1e-9);
        }
    }
    EXPECT_DOUBLE_EQ(lastY, 22);
    EXPECT_DOUBLE_EQ(tip->alpha, 0.8);
    EXPECT_EQ(rising, 91);  // 90 frames of rise, gone on the next
    EXPECT_TRUE(toasts().empty());
    // The count covers the whole engine: a finished toast must leave no frame handler behind.
    EXPECT_EQ(Engine::get().frameHandlerCount(), 0u);
}

TEST_F(ToastTest, ColourCodes) {
    // Each colour stands twice, as the number the text field holds and as the text the transcript
    // prints.
    struct Case { int code; uint32_t rgb; const char* hex; };
    const Case cases[] = {
        {0, 0x00FF00, "0x00FF00"}, {1, 0x00FF00, "0x00FF00"}, {2, 0x00CCFF, "0x00CCFF"},
        {3, 0xFF9933, "0xFF9933"}, {4, 0xFF0000, "0xFF0000"}, {5, 0xFF00FF, "0xFF00FF"},
        {6, 0x999999, "0x999999"}, {7, 0xFFFF00, "0xFFFF00"}, {8, 0x00FFFF, "0x00FFFF"},
        {9, 0xFFFFFF, "0xFFFFFF"}, {99, 0xFFFFFF, "0xFFFFFF"}, {-1, 0xFFFFFF, "0xFFFFFF"},
    };
    for (const auto& c : cases) {
        // Emptied for each row so that the first line belongs to this toast. The toasts themselves
        // pile up, as no frame runs here, and the newest is the last child.
        lines.clear();
        Pelmor_GameTips(43.5, "t", {c.code});
        EXPECT_EQ(text(toasts().back())->color(), c.rgb) << c.code;
        EXPECT_EQ(lines.at(0), std::string("toast 43.5 ") + c.hex + " t") << c.code;
    }
    // Leaving the code out gives the same green as codes 0 and 1.
    Pelmor_GameTips(50, "no code");
    EXPECT_EQ(text(toasts().back())->color(), 0x00FF00u);
}

TEST_F(ToastTest, TwoToastsInOneFrameOverlapAndRiseTogether) {
    Pelmor_GameTips(80, "银币 +5");
    Pelmor_GameTips(80, "经验 +7", {2});
    ASSERT_EQ(toasts().size(), 2u);
    // Both are taken out of the live list first, since they are still asked for their state after
    // the list has emptied.
    auto a = toasts()[0], b = toasts()[1];
    // 120 frames are enough for a whole toast, which takes 12 to grow and 91 to rise and go.
    for (int i = 0; i < 120 && !a->disposed(); ++i) {
        frames(1);
        EXPECT_EQ(a->disposed(), b->disposed());
        if (a->disposed()) break;
        EXPECT_DOUBLE_EQ(a->y, b->y);
        EXPECT_DOUBLE_EQ(a->scaleX, b->scaleX);
    }
    EXPECT_TRUE(a->disposed());
    EXPECT_TRUE(toasts().empty());
}

TEST_F(ToastTest, FixedToastTexts) {
    const std::map<int, std::string> expected = {
        {101, "您所需要的元宝不足"},       {102, "对不起，请输入一个名字"}, {10002, "元宝-10 背包扩充+1"},
        {10003, "元宝-10 未鉴定栏扩充+1"}, {10004, "对不起，该功能未开放"}, {10005, "元宝-1 洗髓成功"},
        {20001, "选择成功"},               {20002, "角色创建成功"},
    };
    // The whole map is compared, so an extra id fails as much as a missing or changed one.
    EXPECT_EQ(TipsScript::Tips_Script(), expected);
}

// A toast whose band would be wider than the stage is broken into lines that fit;
// every character stays, and the band stays inside the stage.
TEST_F(ToastTest, ALongToastIsBrokenIntoLinesThatFitTheStage) {
    const std::string welcome3 = "欢迎回来，大侠离开了3分钟，获得：600 的经验奖励";
    const std::string welcome1440 = "欢迎回来，大侠离开了1440分钟，获得：144000 的经验奖励";
    struct Case {
        std::string text;
        int windowW, windowH;
        size_t fewest, most;  // lines
    };
    const Case cases[] = {
        {"经验 +12", 540, 900, 1, 1},
        {"对不起，请输入一个名字", 540, 900, 1, 1},
        {welcome3, 540, 900, 2, 2},
        {welcome1440, 540, 900, 2, 2},
        {welcome1440, 405, 720, 2, 2},  // content scale 1
        {welcome1440 + welcome1440 + welcome1440, 540, 900, 4, 6},
    };
    // Blanks are left out on both sides of the comparison, so one dropped at a line break does not
    // count as a lost character.
    auto withoutBlanks = [](std::string s) {
        std::erase(s, ' ');
        return s;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " at " + std::to_string(c.windowW));
        Engine::get().setWindowSize(c.windowW, c.windowH);
        // Repeated for each row because the window decides the stage: 540 × 900 gives 270 × 450
        // with a font of 11.25, while 405 × 720 at scale 1 gives a font of 18.
        Engine::get().startAccelerated(480);
        const double W = Engine::get().stageWidth(), size = Engine::get().stageHeight() * 0.025;

        const auto lines = Pelmor_GameTips::fitLines(c.text, size, W);
        EXPECT_GE(lines.size(), c.fewest);
        EXPECT_LE(lines.size(), c.most);
        std::string joined;
        for (const auto& l : lines) {
            joined += l;
            if (lines.size() > 1) {
                // Three font sizes are kept free for the band's margins: on a stage 270 wide with
                // a font of 11.25, a line may measure at most 236.25.
                EXPECT_LE(plat::measureText(l, size) + 3 * size, W) << l;
            }
        }
        EXPECT_EQ(withoutBlanks(joined), withoutBlanks(c.text));
        if (lines.size() == 1) {
            EXPECT_EQ(lines[0], c.text);  // as it was given
        }

        // The toast on the stage has to agree with the lines that fitLines returned for the same
        // text, size and width.
        Pelmor_GameTips(80, c.text);
        auto tip = toasts().back();
        auto wz = text(tip);
        auto band = plat::as<plat::Image>(tip->childByName("bj"));
        ASSERT_TRUE(band);
        EXPECT_EQ(wz->multiline, lines.size() > 1);
        // Each further line adds 1.3 font sizes: two lines at 11.25 need 11.25 × 2.3 + 10 =
        // 35.875.
        EXPECT_DOUBLE_EQ(wz->h, size * (1 + 1.3 * double(lines.size() - 1)) + 10);
        // Positions inside the toast are added unscaled, so this checks the band at full size
        // although the toast has only just started to grow.
        EXPECT_GE(tip->x + band->x, 0);
        EXPECT_LE(tip->x + band->x + band->w, W);
        if (lines.size() > 1) {
            EXPECT_GE(tip->x + wz->x, -1e-9);  // a box wide enough for every line, on the stage
            EXPECT_LE(tip->x + wz->x + wz->w, W + 1e-9);
        }
    }
}
