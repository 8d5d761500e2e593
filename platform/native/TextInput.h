#pragma once
// The native single-line text-input box. It lives on Engine::topStage() (window
// pixels, above both layers), takes the input before the layers do, and draws its
// text, the IME composition (underlined, at the caret) and a blinking caret.
// A click into it focuses it; a press elsewhere lets it go.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/display/Display.h"
#include "platform/time/Engine.h"

namespace plat {

// The renderer's SDL text input, reached through hooks so this layer stays free of
// SDL: the app sets them to Renderer::startTextInput(x, y, w, h) / stopTextInput().
struct TextInputHooks {
    std::function<void(const Rect& windowRect)> start;
    std::function<void()> stop;
};
TextInputHooks& textInputHooks();

class TextInput : public Sprite {
public:
    static std::shared_ptr<TextInput> create(double w, double h, double fontSize, uint32_t color);
    ~TextInput() override;

    const std::string& text() const { return text_; }
    // Sets the text as the program gives it (no restriction, no length limit).
    void setText(std::string_view utf8);
    // What the player types: without control characters and text direction marks
    // (TextMarks.h), filtered by `accepts` and cut at `maxChars`, inserted at the caret.
    void insert(std::string_view utf8);
    // Replaces the whole text as typing would (the headless driver's `type`).
    void replace(std::string_view utf8);
    void setComposition(std::string_view utf8);
    const std::string& composition() const { return composition_; }
    // "Backspace", "Delete", "Left", "Right", "Home", "End"; false for other keys.
    bool key(std::string_view name);

    size_t caret() const { return caret_; }  // in characters
    size_t length() const { return chars_.size(); }
    bool focused() const { return focused_; }
    void focus();
    void blur();

    uint32_t color() const;
    void setColor(uint32_t rgb);
    double fontSize() const;
    double boxWidth() const { return w_; }
    double boxHeight() const { return h_; }
    Rect localBounds() const override { return {0, 0, w_, h_}; }

    std::function<bool(char32_t)> accepts;  // empty: every character
    size_t maxChars = 0;                    // 0: no limit
    std::function<void()> onChange;

    // One input event, as the engine hands it over; true when the box took it.
    bool handle(const InputEvent& e);

    static constexpr double kPadding = 8;

private:
    void changed();
    void redraw();
    size_t caretAt(double localX) const;
    double prefixWidth(size_t chars) const;

    double w_ = 0, h_ = 0;
    std::u32string chars_;
    std::string text_, composition_;
    size_t caret_ = 0;
    bool focused_ = false, pressed_ = false;
    double scrollX_ = 0, lastEdit_ = 0;
    std::shared_ptr<Sprite> view_;
    std::shared_ptr<TextField> field_;
    std::shared_ptr<Image> caretBar_, underline_;
    int hook_ = 0, blink_ = 0;
};

}  // namespace plat
