// The name entry's input box: size, place and colour from its arguments, and the
// characters it takes.
#include <gtest/gtest.h>

#include "platform/TextMarks.h"
#include "platform/native/Utf8.h"
#include "platform/time/Engine.h"
#include "server/Form.h"
#include "shell/Pelmor_Input.h"
#include "ui_fixture.h"

using plat::Engine;

namespace {
struct NameInputTest : UiTest {
    std::shared_ptr<plat::Sprite> sizer = plat::Sprite::create();
    void SetUp() override {
        UiTest::SetUp();
        sizer->addChild(plat::Image::create(615, 1024));
        sizer->setHeight(900);
    }
    // Sends text as one event and runs a frame, so that the event is handled before the caller
    // reads the box. In the tests below each call replaces what the box held, so the texts don't
    // add up.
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
    // The later arguments are left out, so the checks on colour, 12 characters and 400 by 60 pin
    // their defaults. The font follows the height: 900 * 0.028 is 25.2.
    in.set_InputOne("逍遥", sizer, 0.25, 0.4);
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
    // Codes 0 and 6 lie outside 1 to 5 and fall back to the green of code 3.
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
    // LNum picks the rule: 1 takes digits, 2 ASCII letters and digits, while 0 and 3 refuse just
    // small a and space among the characters tried here.
    struct Case { int LNum; char32_t c; bool ok; };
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
    // The refused characters go first, then the limit applies: 16 characters are left and GHIJ is
    // cut. Cut to 12 first, the text would end up with only 9.
    type("张 三a丰Abc ABCDEFGHIJ");
    EXPECT_EQ(in.stageText->text(), "张三丰AbcABCDEF");
    EXPECT_EQ(in.stageText->length(), 12u);
}

// The game server refuses an arena write whose name holds a control character or a text
// direction mark; typed, such a name would fail every arena win as a lost network.
TEST_F(NameInputTest, NameBoxDropsWhatTheServerRefusesInAName) {
    Pelmor_Input in;
    // A length of 0 sets no limit: the three-character names below stay whole.
    in.set_InputOne("", sizer, 0.2, 0.3, 1, 0, 0);
    Engine::get().topStage().addChild(in.stageText);
    // Neighbours on both sides of an edge are tried: 0x9F goes and 0xA0 stays, 0x202E goes and
    // 0x202F stays, 0x2065 stays and 0x2066 goes.
    const struct {
        char32_t c;
        bool kept;
    } cases[] = {
        {U'\t', false},  {0x1B, false},    {0x7F, false},    {0x80, false},    {0x85, false},
        {0x9F, false},    {0x202A, false},  {0x202D, false},  {0x202E, false},  {0x2066, false},
        {0x2069, false},  {0xA0, true},     {0x2029, true},   {0x202F, true},   {0x2065, true},
        {0x206A, true},   {U'张', true},    {U'!', true},
    };
    for (const auto& c : cases) {
        const std::string mid = plat::utf8::encode(c.c);
        type("李" + mid + "王");
        EXPECT_EQ(in.stageText->text(), c.kept ? "李" + mid + "王" : "李王") << std::hex << uint32_t(c.c);
        EXPECT_EQ(vantor::server::isValidName(in.stageText->text()), true) << std::hex << uint32_t(c.c);
    }
    type("李\u202E王\u0085四");
    EXPECT_EQ(in.stageText->text(), "李王四");

    // Every character: the box keeps it exactly when the server takes a name holding it.
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        // Surrogate halves are no characters and have no valid UTF-8 form.
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const bool serverTakes = vantor::server::isValidName("李" + plat::utf8::encode(c));
        ASSERT_EQ(plat::text::typable(c), serverTakes) << std::hex << uint32_t(c);
    }
}
