// The offscreen renderer: what lands on which pixel, text drawing and its cache.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/assets/Textures.h"
#include "platform/display/Display.h"
#include "platform/native/TextMeasure.h"
#include "platform/render/Renderer.h"
#include "platform/time/Engine.h"

using namespace plat;

namespace {
Engine& E() { return Engine::get(); }

constexpr uint32_t kBackground = 0x000000;
const std::string kFont = VANTOR_SOURCE_DIR "/assets/fonts/wqy-microhei.ttc";

struct Picture {
    int w = 0, h = 0;
    std::vector<uint32_t> px;  // 0xRRGGBB
    uint32_t at(int x, int y) const { return px[size_t(y) * size_t(w) + size_t(x)]; }
    int red(int x, int y) const { return int(at(x, y) >> 16 & 0xFF); }
    // Bounding box of pixels brighter than the background in a region; false when none.
    bool ink(int x0, int y0, int x1, int y1, int& minX, int& minY, int& maxX, int& maxY, int* count = nullptr) const {
        minX = minY = 1 << 30;
        maxX = maxY = -1;
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                if (red(x, y) < 100) continue;
                ++n;
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
        if (count) *count = n;
        return n > 0;
    }
};

struct RenderTest : ::testing::Test {
    std::unique_ptr<Renderer> r;

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(Renderer::loadFont(kFont, error)) << error;
        open(400, 300);
    }

    void open(int w, int h) {
        E().reset();
        E().setWindowSize(w, h);
        E().backgroundColor = kBackground;
        r = Renderer::createOffscreen(w, h);
        ASSERT_TRUE(r);
    }

    // Draws, writes the PNG and reads it back as a picture would be seen.
    Picture shot() {
        const std::string path = ::testing::TempDir() + "render_test_" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".png";
        r->draw();
        EXPECT_TRUE(r->savePng(path));
        Picture pic;
        SDL_Surface* loaded = IMG_Load(path.c_str());
        if (!loaded) {
            ADD_FAILURE() << "cannot read " << path;
            return pic;
        }
        SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
        SDL_FreeSurface(loaded);
        pic.w = s->w;
        pic.h = s->h;
        for (int y = 0; y < s->h; ++y) {
            auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < s->w; ++x) pic.px.push_back(row[x] & 0xFFFFFF);
        }
        SDL_FreeSurface(s);
        return pic;
    }
};

std::shared_ptr<Image> rect(DisplayObject& parent, double x, double y, double w, double h, uint32_t rgb) {
    auto img = Image::create(w, h, rgb);
    img->x = x;
    img->y = y;
    parent.addChild(img);
    return img;
}

std::shared_ptr<TextField> label(DisplayObject& parent, double x, double y, double w, double h, const std::string& text,
                                 double size = 20) {
    auto t = TextField::create(w, h, text, size, 0xFFFFFF);
    t->x = x;
    t->y = y;
    parent.addChild(t);
    return t;
}
}  // namespace

TEST_F(RenderTest, EachLayerDrawsAtItsScaleAndInItsOrder) {
    open(540, 300);
    E().startAccelerated(480);  // wider than 480: content scale 2
    ASSERT_EQ(E().contentScale(), 2);
    rect(E().stage(), 10, 10, 20, 20, 0xFF0000);   // pixels 20..60
    rect(E().stage(), 50, 10, 20, 20, 0xFF0000);   // pixels 100..140, partly under the native layer
    rect(E().nativeStage(), 100, 20, 30, 30, 0x00FF00);
    rect(E().topStage(), 110, 30, 10, 10, 0x0000FF);
    Picture p = shot();
    EXPECT_EQ(p.at(20, 20), 0xFF0000u);
    EXPECT_EQ(p.at(59, 59), 0xFF0000u);
    EXPECT_EQ(p.at(19, 40), kBackground);
    EXPECT_EQ(p.at(60, 40), kBackground);
    EXPECT_EQ(p.at(105, 25), 0x00FF00u);   // native above accelerated
    EXPECT_EQ(p.at(135, 55), 0xFF0000u);
    EXPECT_EQ(p.at(115, 35), 0x0000FFu);   // top above native
}

// A window resized after launch shows the whole layout scaled to fit between black
// bars, draws nothing into the bars, and a touch on a drawn object reaches it.
TEST_F(RenderTest, AResizedWindowShowsTheWholeLayoutBetweenBarsAndTouchesHitWhatIsDrawn) {
    E().reset();
    E().setWindowSize(540, 900);  // the layout, fixed at launch
    E().backgroundColor = 0x333333;
    E().startAccelerated(480);
    r = Renderer::createOffscreen(900, 700);
    ASSERT_TRUE(r);
    E().setViewSize(900, 700);
    // The stage's bottom-right corner, and a strip that runs off its left edge.
    auto corner = rect(E().stage(), 250, 430, 20, 20, 0xFF0000);
    rect(E().stage(), -50, 100, 60, 10, 0xFF0000);
    rect(E().nativeStage(), 0, 0, 40, 40, 0x00FF00);
    int hits = 0;
    corner->addTouchHandler([&](TouchEvent& e) { hits += e.began(); });

    Picture p = shot();
    // 700 / 900 of the size, centred: x from 240 to 660, the full height.
    EXPECT_EQ(p.at(100, 350), 0x000000u);  // the left bar
    EXPECT_EQ(p.at(800, 350), 0x000000u);  // the right bar
    EXPECT_EQ(p.at(245, 350), 0x333333u);
    EXPECT_EQ(p.at(655, 350), 0x333333u);
    EXPECT_EQ(p.at(245, 5), 0x00FF00u);
    int minX, minY, maxX, maxY;
    EXPECT_FALSE(p.ink(0, 0, 240, 700, minX, minY, maxX, maxY)) << "drawn into the bar at " << minX << "," << minY;
    ASSERT_TRUE(p.ink(400, 400, 900, 700, minX, minY, maxX, maxY));
    EXPECT_NEAR(minX, 240 + 500 * 7.0 / 9, 1);
    EXPECT_NEAR(maxX, 659, 1);
    EXPECT_NEAR(minY, 860 * 7.0 / 9, 1);
    EXPECT_EQ(maxY, 699);
    ASSERT_TRUE(p.ink(240, 140, 300, 180, minX, minY, maxX, maxY));  // the strip, cut at the layout's edge
    EXPECT_EQ(minX, 240);

    ASSERT_TRUE(p.ink(400, 400, 900, 700, minX, minY, maxX, maxY));
    E().queueTouch(TouchPhase::Began, (minX + maxX) / 2.0, (minY + maxY) / 2.0);
    E().queueTouch(TouchPhase::Ended, (minX + maxX) / 2.0, (minY + maxY) / 2.0);
    E().frame();
    EXPECT_EQ(hits, 1);
}

TEST_F(RenderTest, NestedScaleAndAlphaMultiply) {
    auto parent = Sprite::create();
    parent->x = 100;
    parent->y = 100;
    parent->pivotX = parent->pivotY = 10;
    parent->setScale(2);
    parent->alpha = 0.5;
    E().nativeStage().addChild(parent);
    rect(*parent, 10, 10, 20, 20, 0xFFFFFF)->alpha = 0.5;  // lands on 100..140
    Picture p = shot();
    EXPECT_NEAR(p.red(100, 100), 64, 2);
    EXPECT_NEAR(p.red(139, 139), 64, 2);
    EXPECT_EQ(p.at(99, 120), kBackground);
    EXPECT_EQ(p.at(140, 120), kBackground);
}

TEST_F(RenderTest, ClipRectsIntersectWithTheirParents) {
    auto outer = Sprite::create();
    outer->clip = true;
    outer->clipRect = {0, 0, 100, 100};
    auto inner = Sprite::create();
    inner->x = inner->y = 50;
    inner->clip = true;
    inner->clipRect = {0, 0, 100, 100};
    outer->addChild(inner);
    E().nativeStage().addChild(outer);
    rect(*inner, -50, -50, 200, 200, 0xFFFFFF);
    Picture p = shot();
    EXPECT_EQ(p.at(50, 50), 0xFFFFFFu);
    EXPECT_EQ(p.at(99, 99), 0xFFFFFFu);
    EXPECT_EQ(p.at(49, 75), kBackground);   // the inner clip
    EXPECT_EQ(p.at(100, 75), kBackground);  // the outer clip
    EXPECT_EQ(p.at(75, 120), kBackground);
}

TEST_F(RenderTest, HiddenOrTransparentObjectsAreNotDrawn) {
    rect(E().nativeStage(), 0, 0, 20, 20, 0xFF0000)->visible = false;
    rect(E().nativeStage(), 30, 0, 20, 20, 0xFF0000)->alpha = 0;
    auto hiddenParent = Sprite::create();
    hiddenParent->visible = false;
    E().nativeStage().addChild(hiddenParent);
    rect(*hiddenParent, 60, 0, 20, 20, 0xFF0000);
    rect(E().nativeStage(), 90, 0, 20, 20, 0xFF0000);
    Picture p = shot();
    EXPECT_EQ(p.at(10, 10), kBackground);
    EXPECT_EQ(p.at(40, 10), kBackground);
    EXPECT_EQ(p.at(70, 10), kBackground);
    EXPECT_EQ(p.at(100, 10), 0xFF0000u);
}

TEST_F(RenderTest, RoundedRectangleShowsFillBorderAndCutCorners) {
    auto box = rect(E().nativeStage(), 20, 20, 100, 60, 0x00FF00);
    box->radius = 20;
    box->borderWidth = 4;
    box->borderColor = 0xFF0000;
    Picture p = shot();
    EXPECT_EQ(p.at(70, 50), 0x00FF00u);
    EXPECT_EQ(p.at(70, 21), 0xFF0000u);   // top border, between the corners
    EXPECT_EQ(p.at(21, 50), 0xFF0000u);   // left border
    EXPECT_EQ(p.at(21, 21), kBackground); // cut corner
}

TEST_F(RenderTest, TexturesAreTintedAndMissingOnesDrawNothing) {
    const std::string file = ::testing::TempDir() + "render_test_white.png";
    SDL_Surface* white = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA8888);
    SDL_FillRect(white, nullptr, 0xFFFFFFFF);
    ASSERT_EQ(IMG_SavePNG(white, file.c_str()), 0);
    SDL_FreeSurface(white);
    textureFiles()["white"] = file;

    auto tinted = rect(E().nativeStage(), 10, 10, 20, 20, 0xFF0000);
    tinted->texture = "white";
    auto natural = rect(E().nativeStage(), 50, 10, 0, 0, 0xFFFFFF);  // no size: the picture's own
    natural->texture = "white";
    rect(E().nativeStage(), 90, 10, 20, 20, 0xFFFFFF)->texture = "no-such-picture";
    Picture p = shot();
    EXPECT_EQ(p.at(20, 20), 0xFF0000u);
    EXPECT_EQ(p.at(51, 11), 0xFFFFFFu);
    EXPECT_EQ(p.at(55, 15), kBackground);
    EXPECT_EQ(p.at(100, 20), kBackground);
}

TEST_F(RenderTest, ChineseTextIsAlignedInItsBox) {
    struct Case { Align align; VAlign valign; };
    const Case cases[] = {{Align::Left, VAlign::Top}, {Align::Center, VAlign::Middle}, {Align::Right, VAlign::Bottom}};
    for (const Case& c : cases) {
        E().reset();
        auto t = label(E().nativeStage(), 20, 20, 300, 80, "系统资源加载  100");
        t->align = c.align;
        t->valign = c.valign;
        Picture p = shot();
        int x0, y0, x1, y1, n;
        ASSERT_TRUE(p.ink(0, 0, p.w, p.h, x0, y0, x1, y1, &n));
        EXPECT_GT(n, 100);
        EXPECT_GT(x1 - x0, 120);   // about 9 em of 20 pixels
        EXPECT_LT(y1 - y0, 26);
        EXPECT_GE(x0, 20);
        EXPECT_LT(x1, 320);
        EXPECT_GE(y0, 20);
        EXPECT_LT(y1, 100);
        const int cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
        switch (c.align) {
        case Align::Left: EXPECT_LT(x0, 24); break;
        case Align::Center: EXPECT_NEAR(cx, 170, 4); break;
        case Align::Right: EXPECT_GT(x1, 314); break;
        }
        switch (c.valign) {
        case VAlign::Top: EXPECT_LT(y0, 28); break;
        case VAlign::Middle: EXPECT_NEAR(cy, 60, 4); break;
        case VAlign::Bottom: EXPECT_GT(y1, 92); break;
        }
    }
}

TEST_F(RenderTest, SingleLineOverflowsWhileMultilineWrapsInsideItsBox) {
    const std::string text = "超出盒子的单行标签超出盒子";
    label(E().nativeStage(), 20, 20, 40, 30, text);
    auto area = label(E().nativeStage(), 20, 100, 80, 150, text + "\n下一段");
    area->multiline = true;
    area->valign = VAlign::Top;
    Picture p = shot();
    int x0, y0, x1, y1;
    ASSERT_TRUE(p.ink(0, 0, p.w, 60, x0, y0, x1, y1));
    EXPECT_GT(x1, 200);              // far past its 40-pixel box
    ASSERT_TRUE(p.ink(0, 90, p.w, p.h, x0, y0, x1, y1));
    EXPECT_LT(x1, 100);              // wrapped at the box width
    EXPECT_GT(y1 - y0, 4 * 20);      // 13 glyphs of 20 pixels in 80 need 4 lines, plus one
    EXPECT_LT(y1, 250);
}

TEST_F(RenderTest, ALineThatFillsItsBoxBeforeALineBreakLeavesNoEmptyLine) {
    // Four glyphs of 20 pixels fill the 80-pixel box exactly, then the text breaks.
    for (const char* text : {"一二三四\n五", "一二三四五\n六"}) {
        E().reset();
        auto area = label(E().nativeStage(), 20, 20, 80, 200, text);
        area->multiline = true;
        area->valign = VAlign::Top;
        Picture p = shot();
        int x0, y0, x1, y1;
        ASSERT_TRUE(p.ink(0, 0, p.w, p.h, x0, y0, x1, y1));
        const int lines = std::string(text).find("五\n") != std::string::npos ? 3 : 2;
        EXPECT_LT(y1 - y0, lines * 20 + 14) << text;  // no empty line between them
        EXPECT_GT(y1 - y0, (lines - 1) * 20) << text;
        EXPECT_LT(x1, 100) << text;
    }
}

TEST_F(RenderTest, ClosingPunctuationNeverStartsALine) {
    // "、" would be the fifth glyph of an 80-pixel line: it goes down with the glyph before it.
    auto area = label(E().nativeStage(), 20, 20, 80, 200, "一二三四、五");
    area->multiline = true;
    area->valign = VAlign::Top;
    Picture p = shot();
    int x0, y0, x1, y1;
    ASSERT_TRUE(p.ink(0, 0, p.w, p.h, x0, y0, x1, y1));
    int lx0, ly0, lx1, ly1;
    ASSERT_TRUE(p.ink(0, y1 - 18, p.w, y1 + 1, lx0, ly0, lx1, ly1));
    EXPECT_GT(lx1 - lx0, 40);  // the last line holds 四、五, not a lone 五
}

TEST_F(RenderTest, UnchangedTextIsNotRenderedAgain) {
    auto a = label(E().nativeStage(), 10, 10, 200, 30, "江湖");
    label(E().nativeStage(), 10, 50, 200, 30, "江湖");  // same look: shares the rendering
    auto b = label(E().nativeStage(), 10, 90, 200, 30, "挂机");
    r->draw();
    EXPECT_EQ(r->textRenders(), 2u);
    r->draw();
    EXPECT_EQ(r->textRenders(), 2u);

    a->setText("江湖路");
    r->draw();
    EXPECT_EQ(r->textRenders(), 3u);
    a->setText("江湖");        // still cached
    r->draw();
    EXPECT_EQ(r->textRenders(), 3u);
    b->setColor(0xFF0000);
    r->draw();
    EXPECT_EQ(r->textRenders(), 4u);
    b->setScale(2);            // a new pixel size
    r->draw();
    EXPECT_EQ(r->textRenders(), 5u);
    r->draw();
    EXPECT_EQ(r->textRenders(), 5u);

    // Texts no longer drawn are forgotten after a while.
    const size_t cached = r->cachedTexts();
    b->visible = false;
    for (int i = 0; i < 300; ++i) r->draw();
    EXPECT_LT(r->cachedTexts(), cached);
    EXPECT_EQ(r->textRenders(), 5u);
}

// An announcement in 999 font sizes, or many distinct strings, may not pile up
// rendered texts and open fonts: both caches stay within their counts and bytes.
TEST_F(RenderTest, TextAndFontCachesStayWithinTheirBounds) {
    open(540, 900);
    auto line = label(E().nativeStage(), 0, 0, 540, 900, "游戏公告：欢迎来到江湖");
    size_t most = 0;
    for (int size = 2; size <= 1000; ++size) {
        line->setFontSize(size);
        r->draw();
        ASSERT_LE(r->cachedTexts(), Renderer::kMaxTexts);
        ASSERT_LE(r->openFonts(), Renderer::kMaxFonts);
        // The newest entry stays even when it alone is over the byte bound.
        if (r->cachedTexts() > 1) {
            ASSERT_LE(r->cachedTextBytes(), Renderer::kMaxTextBytes);
        }
        if (r->openFonts() > 1) {
            ASSERT_LE(r->openFontBytes(), Renderer::kMaxFontBytes);
        }
        most = std::max(most, r->cachedTextBytes() + r->openFontBytes());
    }
    EXPECT_LE(most, Renderer::kMaxTextBytes + Renderer::kMaxFontBytes + (size_t(64) << 20));
    // Many distinct strings on show at once: bounded by count.
    line->dispose();
    std::vector<std::shared_ptr<TextField>> many;
    for (int i = 0; i < int(Renderer::kMaxTexts) + 300; ++i)
        many.push_back(label(E().nativeStage(), 0, 0, 540, 30, "第" + std::to_string(i) + "条", 12));
    r->draw();
    EXPECT_EQ(r->cachedTexts(), Renderer::kMaxTexts);
    EXPECT_LE(r->cachedTextBytes(), Renderer::kMaxTextBytes);
    // What was forgotten is drawn again when it shows again.
    for (size_t i = 1; i < many.size(); ++i) many[i]->visible = false;
    const uint64_t before = r->textRenders();
    Picture p = shot();
    EXPECT_EQ(r->textRenders(), before + 1);
    int x0, y0, x1, y1;
    EXPECT_TRUE(p.ink(0, 0, p.w, p.h, x0, y0, x1, y1));
}

// Lines of a long text area far outside its box are not rasterised at all.
TEST_F(RenderTest, TextFarOutsideItsClipIsNotRasterised) {
    auto view = Sprite::create();
    view->clip = true;
    view->clipRect = {0, 0, 400, 100};
    auto content = Sprite::create();
    view->addChild(content);
    E().nativeStage().addChild(view);
    for (int i = 0; i < 50; ++i) label(*content, 0, i * 30, 400, 30, "第" + std::to_string(i) + "行");
    r->draw();
    EXPECT_LE(r->textRenders(), 6u);  // the lines in or next to the 100 pixels that show
    content->y = -600;                // scrolled: other lines come into view
    Picture p = shot();
    EXPECT_LE(r->textRenders(), 12u);
    int x0, y0, x1, y1;
    EXPECT_TRUE(p.ink(0, 0, p.w, 100, x0, y0, x1, y1));
}

// The measure that lays text out agrees with what is drawn: the ink of a label is
// about as wide as the measured width, for plain and bold, Chinese and Latin.
TEST_F(RenderTest, MeasuredWidthsMatchTheDrawnText) {
    Renderer::useFontMetrics();
    struct Case { const char* text; double size; bool bold; };
    const Case cases[] = {{"系统资源加载", 24, false}, {"网络连接异常，请重试！", 20, true},
                          {"Vantor v0.1.22 online", 24, false}, {"经验 +12345", 37, true}};
    for (const Case& c : cases) {
        E().reset();
        auto t = label(E().nativeStage(), 10, 10, 380, 80, c.text, c.size);
        t->bold = c.bold;
        Picture p = shot();
        int x0, y0, x1, y1;
        ASSERT_TRUE(p.ink(0, 0, p.w, p.h, x0, y0, x1, y1)) << c.text;
        const double measured = measureText(c.text, c.size, c.bold);
        EXPECT_NEAR(measured, x1 - x0 + 1, c.size * 0.4 + 2) << c.text;
        // Widths add up, as the layout that places one run after another needs.
        const std::string whole = c.text;
        const size_t cut = whole.find(' ') != std::string::npos ? whole.find(' ') : 6;
        EXPECT_NEAR(measureText(whole.substr(0, cut), c.size) + measureText(whole.substr(cut), c.size),
                    measureText(whole, c.size), 0.01) << c.text;
    }
    plat::textMeasure = nullptr;
}

TEST(RenderFont, AMissingOrForeignFileIsRefusedWithAReason) {
    const std::string notAFont = ::testing::TempDir() + "not-a-font.ttc";
    {
        FILE* f = std::fopen(notAFont.c_str(), "wb");
        ASSERT_TRUE(f);
        std::fputs("this is no font", f);
        std::fclose(f);
    }
    for (const std::string& path : {std::string("/no/such/folder/font.ttc"), notAFont, ::testing::TempDir()}) {
        std::string error;
        EXPECT_FALSE(Renderer::loadFont(path, error)) << path;
        EXPECT_NE(error.find(path), std::string::npos) << error;
    }
    std::string error;
    EXPECT_TRUE(Renderer::loadFont(kFont, error)) << error;
    EXPECT_TRUE(Renderer::fontLoaded());
}

// The save lives in SDL's per-user folder for "Vantor" (~/.local/share/Vantor/vantor).
TEST(RenderFolders, TheSaveFolderIsTheUsersDataFolderForVantor) {
    const std::string data = ::testing::TempDir() + "render_test_data";
    const char* before = std::getenv("XDG_DATA_HOME");
    const std::string saved = before ? before : "";
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    const std::string dir = Renderer::prefPath();
    if (before) setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(dir, data + "/Vantor/vantor");  // no trailing '/': callers add their own
    FILE* f = std::fopen((dir + "/probe").c_str(), "wb");
    EXPECT_TRUE(f) << "the folder is made when asked for";
    if (f) std::fclose(f);
    std::remove((dir + "/probe").c_str());
}
