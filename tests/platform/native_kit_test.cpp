// The native layer's kit: simple HTML into lines, the scrolling text area, layouts
// built from assets/ui, clicks, and the image packs they name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/assets/Assets.h"
#include "platform/assets/Textures.h"
#include "platform/native/HtmlText.h"
#include "platform/native/HtmlTextArea.h"
#include "platform/native/NativeKit.h"
#include "platform/native/TextMeasure.h"
#include "platform/time/Engine.h"
#include "support/Stage.h"

using namespace plat;

namespace {
// Checks the native layer from the bottom up: HTML is parsed into styled runs, the runs are laid
// out into lines, and HtmlTextArea shows and scrolls those lines. Layouts are then built from the
// real files under assets/ui, and the pictures they name are looked up in the loaded packs. Text
// widths come from a fixed estimate instead of a font, so the expected line breaks can be worked
// out by hand. Input and pack loading take effect only as frames are run.
Engine& E() { return Engine::get(); }

// The text measure is a global that one test replaces, so it is put back to the estimate before
// each test. The asset root points into the source tree, which makes the result independent of the
// working directory.
struct NativeKitTest : ::testing::Test, vantor::testing::Stage {
    void SetUp() override {
        E().reset();
        launchWindow();
        AssetManager::root() = VANTOR_SOURCE_DIR "/assets";
        textMeasure = nullptr;  // the estimate: wide 1.0 em, other 0.55 em
    }
};

// Parses with a plain white default style and keeps only each line's text, joined across its
// styled segments. A width of 0 means no wrapping, so lines then end only where the markup or a
// newline breaks them.
std::vector<std::string> lineTexts(const std::string& html, double width, double size = 10) {
    std::vector<std::string> out;
    for (auto& l : layoutRuns(parseHtml(html, {0xFFFFFF, size, false}), width, size)) out.push_back(l.text());
    return out;
}

using Lines = std::vector<std::string>;
}  // namespace

TEST_F(NativeKitTest, HtmlBreaksEntitiesAndUnknownMarkup) {
    struct Case { const char* html; Lines lines; };
    // Markup that can't be understood is kept or dropped by kind: an unknown tag vanishes but its
    // text stays, while an unfinished tag, a lone "<" and an unknown or zero entity stay as typed.
    // Entities don't turn into tags, so an escaped "<b>" shows as text. A paragraph break adds no
    // empty line at the start or end, and each undecodable byte becomes its own U+FFFD, so a
    // character cut after two bytes gives two.
    const Case cases[] = {
        {"a<br>b", {"a", "b"}},
        {"a<BR/>b<br />c", {"a", "b", "c"}},
        {"a<br><br>b", {"a", "", "b"}},
        {"<p>一</p><p>二</p>", {"一", "二"}},
        {"x<p align=\"center\">y</p>z", {"x", "y", "z"}},
        {"first\r\nsecond", {"first", "second"}},
        {"&lt;b&gt; &amp; &#20320;&#x597D;", {"<b> & 你好"}},
        {"1 < 2 <blink>z</blink>", {"1 < 2 z"}},
        {"<li>one</li><li>two</li>", {"\u2022 one", "\u2022 two"}},
        {"broken <font color=", {"broken <font color="}},
        {"&bogus; &#0; &", {"&bogus; &#0; &"}},
        {"<!-- note -->seen", {"seen"}},
        {"bad\xFF byte, cut \xE4\xBD", {"bad\uFFFD byte, cut \uFFFD\uFFFD"}},
        {"", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(lineTexts(c.html, 0), c.lines) << c.html;
}

TEST_F(NativeKitTest, HtmlStylesNestAndClose) {
    // Closing a tag returns to the style outside it: after the red run both bold and the font are
    // gone. The relative size "+4" gives 20 + 4 = 24, and colours are accepted with "#" as well as
    // "0x".
    auto lines = layoutRuns(
        parseHtml("<b>粗<font color=\"#FF0000\" size=\"30\">红</font></b>常<font size=\"+4\" color=\"0x00FF00\">大</font>",
                  {0xFFFFFF, 20, false}),
        0, 20);
    ASSERT_EQ(lines.size(), 1u);
    const auto& s = lines[0].segments;
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(s[0].text, "粗");
    EXPECT_TRUE(s[0].style.bold);
    EXPECT_EQ(s[1].style, (HtmlStyle{0xFF0000, 30, true}));
    EXPECT_EQ(s[2].style, (HtmlStyle{0xFFFFFF, 20, false}));
    EXPECT_EQ(s[3].style, (HtmlStyle{0x00FF00, 24, false}));
    EXPECT_DOUBLE_EQ(lines[0].height, 30 * 1.3);  // the largest size on the line
    // Segments on a line are placed end to end, each starting where the one before it stops.
    EXPECT_DOUBLE_EQ(s[1].x, s[0].width);
}

TEST_F(NativeKitTest, LinesWrapBetweenWordsAndWideCharacters) {
    // Size 10: a wide character is 10 wide, any other 5.5.
    struct Case { const char* html; double width; Lines lines; };
    // Some widths worked out: "aaa bbb" is 7 × 5.5 = 38.5 and fits in 40, but " ccc" would make
    // 60.5. A word too long for a line is cut after 7 letters for the same reason. "一二三。" is 40
    // wide in a box of 30, and as the stop may not open a line, 三 moves down with it. The space at
    // a wrap is dropped, while one after an explicit break is kept.
    const Case cases[] = {
        {"一二三四五六七", 35, {"一二三", "四五六", "七"}},
        {"aaa bbb ccc", 40, {"aaa bbb", "ccc"}},
        {"abcdefghij", 40, {"abcdefg", "hij"}},
        {"江湖 hero 来", 40, {"江湖", "hero 来"}},
        {"<b>aaa</b> bbb", 200, {"aaa bbb"}},
        {"ab<b>cd</b>ef gh", 40, {"abcdef", "gh"}},                      // one word across styles
        {"一二三。", 30, {"一二", "三。"}},                              // no stop at a line's start
        {"一二三<font color=\"#FF0000\">，</font>四", 30, {"一二", "三，四"}},
        {"一二「三」", 30, {"一二", "「三」"}},                            // no opening bracket at its end
        {"a<br> b", 200, {"a", " b"}},
    };
    for (const auto& c : cases) EXPECT_EQ(lineTexts(c.html, c.width), c.lines) << c.html;
}

TEST_F(NativeKitTest, MeasureUsesThePluggedFunction) {
    // By the estimate the wide character takes 20 and the letter 0.55 × 20 = 11.
    EXPECT_DOUBLE_EQ(measureText("一a", 20), 20 + 11);
    textMeasure = [](std::string_view t, double size, bool) { return double(t.size()) * size; };
    EXPECT_DOUBLE_EQ(measureText("ab", 3), 6);
}

TEST_F(NativeKitTest, TextAreaScrollsByDragAndWheelWithinItsContent) {
    auto area = HtmlTextArea::create(200, 100, 10);
    area->x = 50;
    area->y = 40;
    E().nativeStage().addChild(area);
    // Content that fits shows no bar, so the longer text below also checks that the bar comes
    // back.
    area->setHtml("short");
    EXPECT_FALSE(area->scrollBarShown());
    EXPECT_FALSE(area->childByName("bar")->visible);

    std::string longText;
    for (int i = 0; i < 30; ++i) longText += "第" + std::to_string(i) + "行<br>";
    area->setHtml(longText);
    ASSERT_GT(area->contentHeight(), 100);
    EXPECT_TRUE(area->scrollBarShown());
    EXPECT_DOUBLE_EQ(area->maxScroll(), area->contentHeight() - 100);

    // Drag up by 30 pixels: the text follows the finger.
    E().queueTouch(TouchPhase::Began, 100, 120);
    // The finger moves from 120 to 90, so the scroll offset grows by 30 and the content sits at
    // minus that offset inside the clipped view.
    E().queueTouch(TouchPhase::Moved, 100, 90);
    E().frame();
    EXPECT_DOUBLE_EQ(area->scrollY(), 30);
    EXPECT_DOUBLE_EQ(area->childByName("view")->childByName("content")->y, -30);
    // The drag leaves the area, which covers y from 40 to 140, but goes on until the release. The
    // huge distance has to stop at the end of the content.
    E().queueTouch(TouchPhase::Moved, 100, -5000);
    E().queueTouch(TouchPhase::Ended, 100, -5000);
    E().frame();
    EXPECT_DOUBLE_EQ(area->scrollY(), area->maxScroll());
    auto bar = area->childByName("bar");
    EXPECT_NEAR(bar->y + bar->height(), 98, 1e-9);  // at the bottom of its track

    // Wheel: positive scrolls back up, only over the area.
    auto wheel = [&](double x, double y, double steps) {
        // Input is only queued here, so a frame is run at once for the caller to see the new
        // offset.
        InputEvent w;
        w.type = InputEvent::Type::Wheel;
        w.x = x;
        w.y = y;
        w.wheel = steps;
        E().queueInput(w);
        E().frame();
    };
    const double bottom = area->scrollY();
    // This point is outside the area, which starts at (50, 40), so the offset must not change.
    wheel(10, 10, 1);
    EXPECT_DOUBLE_EQ(area->scrollY(), bottom);
    wheel(100, 100, 1);
    EXPECT_DOUBLE_EQ(area->scrollY(), bottom - area->wheelStep());
    // A hundred steps would go far beyond the top; the offset stops at 0.
    wheel(100, 100, 100);
    EXPECT_DOUBLE_EQ(area->scrollY(), 0);
}

TEST_F(NativeKitTest, TextAreaLinesStayInsideTheBoxAndTheBarsRoom) {
    auto area = HtmlTextArea::create(120, 60, 10);
    area->setHtml(std::string(60, 'x') + "<p align=\"right\">右</p>");
    ASSERT_TRUE(area->scrollBarShown());
    // Lines must leave space for the padding on both sides, the bar and a gap of 4. The 60 letters
    // would be 330 wide in one piece, so they have to be cut to this room.
    const double room = 120 - 2 * HtmlTextArea::kPadding - HtmlTextArea::kBarWidth - 4;
    for (auto& line : area->lines()) EXPECT_LE(line.width, room + 1e-9) << line.text();
    auto content = area->childByName("view")->childByName("content");
    auto right = as<TextField>(content->children().back());
    EXPECT_EQ(right->text(), "右");
    // The right-aligned line is one wide character of 10, so it starts 10 before the right end of
    // the room and not under the bar.
    EXPECT_DOUBLE_EQ(right->x, HtmlTextArea::kPadding + room - 10);
}

TEST_F(NativeKitTest, LayoutsBuildPanelsWithTextAreaAndClickableImages) {
    // The expected numbers and texture names below belong to the layout file and have to follow it
    // when it changes.
    auto board = NativeKit::layout("gg_ym_UI");
    auto bj = as<Image>(board->childByName("bj"));
    ASSERT_TRUE(bj);
    EXPECT_EQ(bj->texture, "png.comp.blank");
    EXPECT_DOUBLE_EQ(bj->width(), 615);
    auto panel = board->childByName("gg");
    ASSERT_TRUE(panel);
    EXPECT_DOUBLE_EQ(panel->x, 304);
    auto wz = as<HtmlTextArea>(board->findPath("gg/wz"));
    ASSERT_TRUE(wz);
    EXPECT_DOUBLE_EQ(wz->boxWidth(), 417);
    EXPECT_DOUBLE_EQ(wz->boxHeight(), 546);
    EXPECT_EQ(as<Image>(wz->childByName("skin"))->texture, "png.GGUi.textarea_null");
    EXPECT_EQ(as<Image>(wz->childByName("bar"))->texture, "png.GGUi.vscroll");

    // A press and a release on the close image make one click.
    E().nativeStage().addChild(board);
    int clicks = 0;
    board->findPath("gg/ggx")->addClickHandler([&] { ++clicks; });
    // The point adds up nested offsets, beginning with the panel's x of 304 checked above: 304 +
    // 220 + 24 = 548 across and 536 - 317 + 24 = 243 down.
    const double cx = 304 + 220 + 24, cy = 536 - 317 + 24;
    E().queueTouch(TouchPhase::Began, cx, cy);
    E().queueTouch(TouchPhase::Ended, cx, cy);
    E().queueTouch(TouchPhase::Began, cx, cy);
    E().queueTouch(TouchPhase::Ended, 10, 10);  // released elsewhere: no click
    E().frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(NativeKitTest, EveryPictureTheLayoutsNameIsInALoadedPack) {
    bool done = false;
    std::vector<std::string> packs;
    for (auto p : {"comp", "gameUi", "GGUi"}) packs.push_back(AssetManager::path(p));
    NativeKit::loadPacks(packs, [&] { done = true; });
    // Loading reports back through the callback during a later frame, so a few frames are allowed
    // and the loop ends early once it has.
    for (int i = 0; i < 5 && !done; ++i) E().frame();
    ASSERT_TRUE(done);

    std::set<std::string> named;
    // Only the name is captured, as the key group is non-capturing. The raw string needs its own
    // delimiter because the pattern itself contains a parenthesis followed by a quote.
    const std::regex texture(R"re("(?:texture|skin|scrollSkin)"\s*:\s*"(png\.[^"]+)")re");
    for (auto& f : std::filesystem::directory_iterator(AssetManager::path("ui"))) {
        if (f.path().extension() != ".json") continue;
        std::ifstream in(f.path());
        std::string text((std::istreambuf_iterator<char>(in)), {});
        for (std::sregex_iterator m(text.begin(), text.end(), texture), end; m != end; ++m) named.insert((*m)[1]);
    }
    // Without this, a wrong folder or a pattern that matches nothing would let the loop below pass
    // without checking a picture.
    ASSERT_FALSE(named.empty());
    for (auto& name : named) {
        auto it = textureFiles().find(name);
        // Stops here when the name is unknown, since the next line reads through the iterator. A
        // registered name is not enough either: its file has to exist on disk.
        ASSERT_NE(it, textureFiles().end()) << name;
        EXPECT_TRUE(std::filesystem::exists(it->second)) << name;
    }
}
