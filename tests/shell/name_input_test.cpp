// The name entry's input box: size, place and colour from its arguments, and the
// characters it takes.
#include <gtest/gtest.h>

#include "platform/time/Engine.h"
#include "shell/Pelmor_Input.h"
#include "ui_fixture.h"

using plat::Engine;

namespace {
// setHeight(900) squeezes a 615 by 1024 image, so sizer's height differs from the size its picture
// was made at and shows which of the two the box uses.
struct NameInputTest : UiTest {
    std::shared_ptr<plat::Sprite> sizer = plat::Sprite::create();
    void SetUp() override {
        UiTest::SetUp();
        sizer->addChild(plat::Image::create(615, 1024));
        sizer->setHeight(900);
    }
    // The whole string travels in one Text event, and the frame that follows delivers it. A queued
    // event has no effect before that frame.
    static void type(const std::string& text) {
        plat::InputEvent e;
        e.type = plat::InputEvent::Type::Text;
        e.x = e.y = -1;
        e.text = text;
        Engine::get().queueInput(e);
        frames(1);
    }
};
}  // namespace

TEST_F(NameInputTest, BoxTakesSizePlaceColourAndLength) {
    Pelmor_Input in;
    in.set_InputOne("逍遥", sizer, 0.25, 0.4);
    // Holding the first box keeps its memory in use, so a later box can't get the same address and
    // the last comparison means something.
    auto box = in.stageText;
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), "逍遥");
    EXPECT_DOUBLE_EQ(box->fontSize(), 900 * 0.028);
    EXPECT_DOUBLE_EQ(box->x, 540 * 0.25);
    EXPECT_DOUBLE_EQ(box->y, 900 * 0.4);
    EXPECT_DOUBLE_EQ(box->boxWidth(), 400);
    EXPECT_DOUBLE_EQ(box->boxHeight(), 60);
    EXPECT_EQ(box->maxChars, 12u);
    EXPECT_EQ(box->color(), 0x999999u);  // colour code 1

    struct Case { int code; uint32_t rgb; };
    // Codes 0 and 6 lie just outside 1 to 5 and pin the fallback, the same green as code 3.
    for (auto c : {Case{1, 0x999999}, Case{2, 0xFFFFFF}, Case{3, 0x00FF00}, Case{4, 0x000000}, Case{5, 0xFF0000},
                   Case{0, 0x00FF00}, Case{6, 0x00FF00}}) {
        in.set_InputOne("", sizer, 0, 0, c.code, 8, 3, 300, 50);
        EXPECT_EQ(in.stageText->color(), c.rgb) << c.code;
        EXPECT_EQ(in.stageText->maxChars, 8u);
        EXPECT_DOUBLE_EQ(in.stageText->boxWidth(), 300);
    }
    EXPECT_NE(in.stageText, box);  // a new box each call
}

TEST_F(NameInputTest, CharacterRestrictions) {
    struct Case { int LNum; char32_t c; bool ok; };
    // LNum 1 takes digits, 2 takes ASCII letters and digits, and 3 and 0 refuse just the small a
    // and the space among the characters tried.
    const Case cases[] = {
        {1, U'7', true},  {1, U'a', false}, {1, U'张', false},
        {2, U'0', true},  {2, U'z', true},  {2, U'Q', true},  {2, U'_', false}, {2, U'张', false},
        {3, U'a', false}, {3, U' ', false}, {3, U'A', true},  {3, U'b', true},  {3, U'张', true}, {3, U'!', true},
        {0, U'a', false}, {0, U' ', false}, {0, U'A', true},
    };
    for (const auto& c : cases) EXPECT_EQ(Pelmor_Input::accepts(c.LNum, c.c), c.ok) << c.LNum << " " << int(c.c);
}

TEST_F(NameInputTest, NameBoxRefusesSmallAAndSpaceUpToItsLength) {
    Pelmor_Input in;
    in.set_InputOne("", sizer, 0.2, 0.3, 1, 12, 0);
    Engine::get().topStage().addChild(in.stageText);
    type("a A");
    EXPECT_EQ(in.stageText->text(), "A");
    // The event replaces the text, so the earlier A is gone. Without the small a and the spaces,
    // 张三丰 and Abc make 6 characters and ABCDEF fills the 12; G to J are dropped. The limit counts
    // characters, not UTF-8 bytes.
    type("张 三a丰Abc ABCDEFGHIJ");
    EXPECT_EQ(in.stageText->text(), "张三丰AbcABCDEF");
    EXPECT_EQ(in.stageText->length(), 12u);
}
