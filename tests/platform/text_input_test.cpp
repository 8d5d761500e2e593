// The native single-line text-input box: typing, editing keys, the IME composition,
// focus by clicking, and the renderer's text-input hooks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/native/TextInput.h"
#include "platform/native/TextMeasure.h"
#include "platform/time/Engine.h"
#include "support/Stage.h"

using namespace plat;

namespace {
Engine& E() { return Engine::get(); }

// Each test gets one empty box covering x 100 to 300 and y 300 to 340. That is why a tap at
// 150,320 hits it and one at 10,10 misses.
struct TextInputTest : ::testing::Test, vantor::testing::Stage {
    std::shared_ptr<TextInput> box;
    std::vector<std::string> hookLog;

    void SetUp() override {
        // The engine is shared by all tests in the process, so state from an earlier one has to go
        // before the window is launched.
        E().reset();
        launchWindow();
        // Cleared so that no measure set earlier changes the widths the caret test counts on: 20
        // for a Chinese character, 220 for forty digits.
        textMeasure = nullptr;
        textInputHooks().start = [this](const Rect& r) {
            hookLog.push_back("start " + std::to_string(int(r.x)) + "," + std::to_string(int(r.y)) + " " +
                              std::to_string(int(r.w)) + "x" + std::to_string(int(r.h)));
        };
        textInputHooks().stop = [this] { hookLog.push_back("stop"); };
        box = TextInput::create(200, 40, 20, 0x00FF00);
        box->x = 100;
        box->y = 300;
        E().topStage().addChild(box);
    }
    // The hooks capture this, so they must not outlive the fixture and its hookLog.
    void TearDown() override { textInputHooks() = {}; }

    // Runs a frame after queueing, so the event has been handled when this returns and callers can
    // check the box at once.
    void send(InputEvent::Type type, const std::string& text, bool composing = false) {
        InputEvent e;
        e.type = type;
        e.text = text;
        e.composing = composing;
        E().queueInput(e);
        E().frame();
    }
    // Reads the child field that is drawn, which includes an unfinished composition; box->text()
    // holds committed text only.
    std::string shown() const { return as<TextField>(box->findDescendant("text"))->text(); }
};
}  // namespace

TEST_F(TextInputTest, ClickFocusesAndStartsTextInputPressElsewhereStops) {
    send(InputEvent::Type::Text, "x");
    EXPECT_EQ(box->text(), "");  // no focus, no typing
    tap(150, 320);
    EXPECT_TRUE(box->focused());
    EXPECT_EQ(hookLog, (std::vector<std::string>{"start 100,300 200x40"}));
    send(InputEvent::Type::Text, "江湖");
    EXPECT_EQ(box->text(), "江湖");
    tap(10, 10);
    EXPECT_FALSE(box->focused());
    EXPECT_EQ(hookLog.back(), "stop");
    // The fixture still owns the box through its pointer, so it can be asked about focus after
    // leaving the stage.
    box->removeFromParent();
    tap(150, 320);
    EXPECT_FALSE(box->focused());  // a detached box takes nothing
}

TEST_F(TextInputTest, EditingKeysMoveTheCaretAndDelete) {
    struct Step { const char* key; const char* text; size_t caret; };
    box->setText("abcd");
    tap(150, 320);
    // The tap puts the caret wherever the click falls, so End fixes it at 4, the start the table
    // assumes. The steps build on each other, and those at either end of the text must change
    // nothing.
    box->key("End");
    const Step steps[] = {
        {"Backspace", "abc", 3}, {"Left", "abc", 2},  {"Left", "abc", 1},   {"Delete", "ac", 1},
        {"Home", "ac", 0},       {"Backspace", "ac", 0}, {"Left", "ac", 0}, {"End", "ac", 2},
        {"Delete", "ac", 2},     {"Right", "ac", 2},
    };
    for (const auto& s : steps) {
        send(InputEvent::Type::Key, s.key);
        EXPECT_EQ(box->text(), s.text) << s.key;
        EXPECT_EQ(box->caret(), s.caret) << s.key;
    }
    send(InputEvent::Type::Key, "Home");
    send(InputEvent::Type::Text, "剑");
    EXPECT_EQ(box->text(), "剑ac");
    // The caret counts characters, not bytes: this one takes three bytes in UTF-8 but moves it by
    // one.
    EXPECT_EQ(box->caret(), 1u);
}

TEST_F(TextInputTest, CompositionShowsAtTheCaretUntilCommitted) {
    box->setText("李");
    // Far right of the single character, so the caret lands after it and the composition appears
    // there.
    tap(290, 320);
    send(InputEvent::Type::Text, "xiao", true);
    EXPECT_EQ(box->text(), "李");
    EXPECT_EQ(shown(), "李xiao");
    send(InputEvent::Type::Key, "Backspace");  // the IME's, while composing
    EXPECT_EQ(box->text(), "李");
    send(InputEvent::Type::Text, "逍", false);
    EXPECT_EQ(box->text(), "李逍");
    EXPECT_EQ(box->composition(), "");
    EXPECT_EQ(shown(), "李逍");
}

TEST_F(TextInputTest, RestrictionAndLengthApplyToTypingNotToTheProgram) {
    box->accepts = [](char32_t c) { return c >= U'0' && c <= U'9'; };
    box->maxChars = 4;
    box->setText("name");  // the program's own text stands
    EXPECT_EQ(box->text(), "name");
    tap(150, 320);
    send(InputEvent::Type::Key, "Home");
    send(InputEvent::Type::Text, "1x2");
    EXPECT_EQ(box->text(), "name");  // already at the limit
    InputEvent set;               // the driver's `type`: no pointer, the whole text
    set.type = InputEvent::Type::Text;
    set.x = set.y = -1;
    // The filter has to run before the limit: dropping the letters leaves 98765, cut to 9876.
    // Cutting to four first would leave just 98.
    set.text = "9a8b7c6d5";
    E().queueInput(set);
    E().frame();
    EXPECT_EQ(box->text(), "9876");
}

TEST_F(TextInputTest, CaretFollowsTheClickAndStaysInsideALongText) {
    box->setText("一二三四五");  // 20 wide each, from x 100 + padding
    // Two characters end at 40, so a click at 41 is nearest the boundary after the second.
    tap(100 + TextInput::kPadding + 41, 320);
    EXPECT_EQ(box->caret(), 2u);
    box->setText(std::string(40, '9'));  // 220 wide, more than the box
    auto caret = box->findDescendant("caret");
    // Caret x is relative to the box; the tiny margin allows for floating-point rounding.
    EXPECT_LE(caret->x, 200 - TextInput::kPadding + 1e-9);
    EXPECT_GE(caret->x, TextInput::kPadding - 1e-9);
}
