// The text-input box under any sequence of typing, IME compositions, editing keys,
// clicks and focus changes: the caret stays inside the text, the text is well-formed
// UTF-8 of accepted characters only and within the box's character limit.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/Check.h"
#include "platform/native/TextInput.h"
#include "platform/time/Engine.h"

using namespace plat;

namespace {

const char* const kKeys[] = {"Backspace", "Delete", "Left", "Right", "Home", "End", "Return", "Tab", ""};

InputEvent event(InputEvent::Type type, std::string text = {}) {
    InputEvent e;
    e.type = type;
    e.text = std::move(text);
    return e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    Engine& engine = Engine::get();
    // The engine is one object shared by every input of the process, so it is emptied before the
    // box is built; otherwise a result could depend on the input run before.
    engine.reset();
    engine.setWindowSize(540, 900);
    auto box = TextInput::create(in.ConsumeIntegralInRange(1, 500), 40, in.ConsumeIntegralInRange(1, 60), 0xFFFFFF);
    box->x = 20;
    box->y = 300;
    engine.topStage().addChild(box);
    // A limit of 0 means none: the length check after each step is then skipped.
    box->maxChars = in.ConsumeIntegralInRange<std::size_t>(0, 40);
    // 0 leaves accepts unset, 1 refuses the letters a to z, and 2 applies the shared name rule.
    const int filter = in.ConsumeIntegralInRange(0, 2);
    if (filter == 1) box->accepts = [](char32_t c) { return c < U'a' || c > U'z'; };
    if (filter == 2) box->accepts = [](char32_t c) { return !fuzz::refusedInName(c); };

    for (int step = 0; step < 64 && in.remaining_bytes() > 0; ++step) {
        switch (in.ConsumeIntegralInRange(0, 9)) {
            case 0: box->insert(in.ConsumeRandomLengthString(16)); break;
            case 1: box->replace(in.ConsumeRandomLengthString(64)); break;
            case 2: box->setComposition(in.ConsumeRandomLengthString(16)); break;
            case 3: box->key(in.PickValueInArray(kKeys)); break;
            case 4: {
                InputEvent e = event(InputEvent::Type::Text, in.ConsumeRandomLengthString(16));
                e.composing = in.ConsumeBool();
                e.x = e.y = in.ConsumeBool() ? -1 : 0;  // -1: set outright, as the driver does
                box->handle(e);
                break;
            }
            case 5: box->handle(event(InputEvent::Type::Key, in.PickValueInArray(kKeys))); break;
            case 6: {
                InputEvent e = event(InputEvent::Type::Touch);
                e.phase = in.PickValueInArray({TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended});
                // The box sits at x 20 and y 300, so these ranges also reach points left of it and
                // above it.
                e.x = in.ConsumeIntegralInRange(-50, 600);
                e.y = in.ConsumeIntegralInRange(250, 350);
                box->handle(e);
                break;
            }
            case 7: in.ConsumeBool() ? box->focus() : box->blur(); break;
            case 8: engine.frame(); break;
            // While detached, the box is kept alive by the local pointer, and later steps go on
            // calling it.
            case 9: in.ConsumeBool() ? box->removeFromParent() : engine.topStage().addChild(box); break;
        }
        // Equality is allowed, since the caret may stand behind the last character.
        FUZZ_CHECK(box->caret() <= box->length());
        std::u32string chars;
        // The decoded characters feed the checks below; length() counts these, not bytes, so é is
        // one although it takes two bytes.
        FUZZ_CHECK(fuzz::wellFormed(box->text(), &chars));
        FUZZ_CHECK(chars.size() == box->length());
        if (box->maxChars) FUZZ_CHECK(box->length() <= box->maxChars);
        for (char32_t c : chars) {
            FUZZ_CHECK(c >= 0x20 && c != 0x7F);
            if (box->accepts) FUZZ_CHECK(box->accepts(c));
        }
    }
    // Both the local reference and the stage's must go, so that no box outlives its input.
    box.reset();
    engine.reset();
    return 0;
}
