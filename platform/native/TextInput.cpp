/*
 * Runs a single-line text box that edits a list of code points with a caret index into it. Events
 * come in through an engine interceptor to handle(), which turns them into focus changes, caret
 * moves or edits. Edits of the text end in changed(), which rebuilds the UTF-8 text, redraws and
 * then tells the listener. Text an input method is still composing is kept apart and only shown at
 * the caret until it is committed. At most one box has focus, and the start and stop hooks follow
 * it.
 */
#include "platform/native/TextInput.h"

#include <algorithm>
#include <cmath>

#include "platform/TextMarks.h"
#include "platform/native/Pointer.h"
#include "platform/native/TextMeasure.h"
#include "platform/native/Utf8.h"

namespace plat {

TextInputHooks& textInputHooks() {
    static TextInputHooks hooks;
    return hooks;
}

namespace {
// One box has the keyboard at a time.
std::weak_ptr<TextInput>& focusedBox() {
    // A weak pointer, so that having the focus does not keep a removed box alive.
    static std::weak_ptr<TextInput> box;
    return box;
}
// Half a blink period: shown for 530 ms, then hidden for 530. At 600 ms after the last edit the
// caret is off, at 1100 (40 into the next period) on again.
constexpr double kBlinkMs = 530;
}  // namespace

// The setup is done here and not in a constructor, because the weak pointer below needs a box
// already owned by a shared pointer.
std::shared_ptr<TextInput> TextInput::create(double w, double h, double fontSize, uint32_t color) {
    auto b = std::make_shared<TextInput>();
    b->w_ = w;
    b->h_ = h;
    b->view_ = Sprite::create();
    b->view_->clip = true;
    b->view_->clipRect = {0, 0, w, h};
    b->view_->touchable = false;
    b->field_ = TextField::create(w, h, "", fontSize, color);
    b->field_->name = "text";
    b->caretBar_ = Image::create(2, fontSize * 1.15, color);
    b->caretBar_->name = "caret";
    b->underline_ = Image::create(0, 2, color);
    b->underline_->visible = false;
    for (DisplayPtr c : {DisplayPtr(b->field_), DisplayPtr(b->underline_), DisplayPtr(b->caretBar_)}) b->view_->addChild(c);
    b->addChild(b->view_);
    // The engine keeps these closures. A strong pointer in them would hold the box forever, and
    // the destructor that removes the interceptor would never run.
    std::weak_ptr<TextInput> weak = b;
    b->hook_ = Engine::get().addInterceptor([weak](const InputEvent& e) {
        auto self = weak.lock();
        return self && self->handle(e);
    });
    b->blink_ = b->addEnterFrame([weak] {
        auto self = weak.lock();
        if (!self) return;
        if (self->focused_ && !takesInput(*self)) self->blur();  // detached while typing
        const double since = Engine::get().nowMs() - self->lastEdit_;
        self->caretBar_->visible = self->focused_ && std::fmod(since, 2 * kBlinkMs) < kBlinkMs;
    });
    b->redraw();
    return b;
}

TextInput::~TextInput() {
    Engine::get().removeInterceptor(hook_);
    if (focused_ && textInputHooks().stop) textInputHooks().stop();
}

uint32_t TextInput::color() const { return field_->color(); }

void TextInput::setColor(uint32_t rgb) {
    field_->setColor(rgb);
    caretBar_->color = rgb;
    underline_->color = rgb;
}

double TextInput::fontSize() const { return field_->fontSize(); }

// Takes the text as given: the character filter and the length limit apply in insert() only. It
// reports through onChange as well, so a listener that calls it enters changed() again.
void TextInput::setText(std::string_view t) {
    chars_ = utf8::decode(t);
    caret_ = chars_.size();
    changed();
}

// Refused characters are skipped and the rest still goes in, while a full box ends the loop. With
// maxChars = 5 and "abc" in the box, inserting "1\n23" gives "abc12". A maxChars of 0 means no
// limit.
void TextInput::insert(std::string_view t) {
    for (char32_t cp : utf8::decode(t)) {
        if (!text::typable(cp)) continue;
        if (accepts && !accepts(cp)) continue;
        if (maxChars && chars_.size() >= maxChars) break;
        chars_.insert(chars_.begin() + long(caret_), cp);
        ++caret_;
    }
    changed();
}

// Empties the box without calling changed(), so the listener hears once, from insert(), with the
// final text.
void TextInput::replace(std::string_view t) {
    chars_.clear();
    caret_ = 0;
    composition_.clear();
    insert(t);
}

void TextInput::setComposition(std::string_view t) {
    composition_ = std::string(t);
    lastEdit_ = Engine::get().nowMs();
    redraw();
}

// Returns true for a key the box knows even when there is nothing to do, such as Backspace at the
// start, and false for other names.
bool TextInput::key(std::string_view name) {
    if (name == "Backspace" || name == "Delete") {
        const bool back = name == "Backspace";
        if (back ? caret_ == 0 : caret_ >= chars_.size()) return true;
        // Backspace moves the caret first and then erases there: in "abc" with the caret at 2 it
        // removes "b" and leaves the caret at 1.
        chars_.erase(back ? --caret_ : caret_, 1);
        changed();
        return true;
    }
    if (name == "Left") {
        caret_ = caret_ > 0 ? caret_ - 1 : 0;
    } else if (name == "Right") {
        caret_ = std::min(caret_ + 1, chars_.size());
    } else if (name == "Home") {
        caret_ = 0;
    } else if (name == "End") {
        caret_ = chars_.size();
    } else {
        return false;
    }
    // Restarts the blink, so the caret stays visible while it moves. The text is the same, so
    // onChange is not called.
    lastEdit_ = Engine::get().nowMs();
    redraw();
    return true;
}

void TextInput::focus() {
    if (focused_) return;
    // The other box gives up the focus first, so that its stop hook runs before the start hook of
    // this one.
    if (auto other = focusedBox().lock(); other && other.get() != this) other->blur();
    focused_ = true;
    focusedBox() = std::static_pointer_cast<TextInput>(shared_from_this());
    lastEdit_ = Engine::get().nowMs();
    if (textInputHooks().start) textInputHooks().start(localToWindow(*this, localBounds()));
    redraw();
}

// Unfinished composition is thrown away, not inserted.
void TextInput::blur() {
    if (!focused_) return;
    focused_ = false;
    pressed_ = false;
    composition_.clear();
    if (textInputHooks().stop) textInputHooks().stop();
    redraw();
}

bool TextInput::handle(const InputEvent& e) {
    if (!takesInput(*this)) return false;
    switch (e.type) {
        case InputEvent::Type::Touch: {
            if (e.phase != TouchPhase::Began) {
                // Moves and the release belong to the box where the press began, even when they
                // happen outside it. The flag is read before it is cleared, so the release is
                // still claimed.
                const bool mine = pressed_;
                if (e.phase == TouchPhase::Ended) pressed_ = false;
                return mine;
            }
            double lx, ly;
            windowToLocal(*this, e.x, e.y, lx, ly);
            if (!localBounds().contains(lx, ly)) {
                // A press elsewhere ends typing but is not claimed, so it can still act on what it
                // hit.
                blur();
                return false;
            }
            focus();
            pressed_ = true;
            caret_ = caretAt(lx);
            lastEdit_ = Engine::get().nowMs();
            redraw();
            return true;
        }
        case InputEvent::Type::Text:
            // The driver sets the text outright (no pointer position); the keyboard needs focus.
            if (e.x < 0 && e.y < 0 && !e.composing) {
                replace(e.text);
                return true;
            }
            if (!focused_) return false;
            if (e.composing) {
                setComposition(e.text);
            } else {
                // Committed text takes the place of the composition, which would otherwise be
                // shown beside it.
                composition_.clear();
                insert(e.text);
            }
            return true;
        case InputEvent::Type::Key:
            if (!focused_) return false;
            // While composing, editing keys belong to the IME.
            return !composition_.empty() || key(e.text);
        case InputEvent::Type::Wheel:
            return false;
    }
    return false;
}

// The text is rebuilt before onChange runs, so a listener reads the new value.
void TextInput::changed() {
    text_ = utf8::encode(chars_);
    lastEdit_ = Engine::get().nowMs();
    redraw();
    if (onChange) onChange();
}

double TextInput::prefixWidth(size_t n) const {
    return measureText(utf8::encode(std::u32string_view(chars_).substr(0, n)), fontSize());
}

// Tries each gap between characters and takes the nearest; a tie goes to the left one. With prefix
// widths 10 and 20, x = 14 gives 1 and x = 5 gives 0. A click past the end lands after the last
// character.
size_t TextInput::caretAt(double localX) const {
    const double x = localX - kPadding + scrollX_;
    size_t best = 0;
    double bestDist = std::abs(x);
    for (size_t n = 1; n <= chars_.size(); ++n) {
        const double d = std::abs(prefixWidth(n) - x);
        if (d < bestDist) {
            bestDist = d;
            best = n;
        }
    }
    return best;
}

void TextInput::redraw() {
    const double size = fontSize();
    const std::u32string_view all(chars_);
    const std::string before = utf8::encode(all.substr(0, caret_));
    const std::string shown = before + composition_ + utf8::encode(all.substr(caret_));
    const double caretX = measureText(before, size) + measureText(composition_, size);
    const double total = measureText(shown, size);
    // The scroll moves only as far as the caret needs. With 100 inside, text 150 wide and the
    // caret at 130, it goes from 0 to 30; a caret back at 80 leaves it there, and one at 10 brings
    // it to 10.
    const double inner = std::max(1.0, w_ - 2 * kPadding);
    // Keep the caret inside the box when the text is wider than it.
    if (total <= inner) scrollX_ = 0;
    else scrollX_ = std::clamp(scrollX_, caretX - inner, caretX);
    field_->setText(shown);
    field_->x = kPadding - scrollX_;
    // The field is made wider than the text, and the clipped view around it does the cutting.
    field_->w = std::max(inner, total + size);
    caretBar_->x = kPadding - scrollX_ + caretX;
    caretBar_->y = (h_ - caretBar_->h) / 2;
    underline_->visible = !composition_.empty();
    underline_->x = kPadding - scrollX_ + measureText(before, size);
    underline_->w = measureText(composition_, size);
    underline_->y = h_ / 2 + size * 0.6;
    caretBar_->visible = focused_;
}

}  // namespace plat
