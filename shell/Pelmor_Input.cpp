/*
 * Builds a native text box from the arguments and leaves it in stageText, where it replaces the
 * pointer to an earlier box.
 */
#include "shell/Pelmor_Input.h"

#include "platform/time/Engine.h"

bool Pelmor_Input::accepts(int LNum, char32_t c) {
    const bool digit = c >= U'0' && c <= U'9';
    const bool letter = (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
    switch (LNum) {
        case 1: return digit;
        case 2: return digit || letter;
        default: return c != U'a' && c != U' ';
    }
}

uint32_t Pelmor_Input::colourOf(int YanSe) {
    switch (YanSe) {
        case 1: return 0x999999;
        case 2: return 0xFFFFFF;
        case 3: return 0x00FF00;
        case 4: return 0x000000;
        case 5: return 0xFF0000;
        default: return 0x00FF00;
    }
}

void Pelmor_Input::set_InputOne(const std::string& WenZiNR, const plat::DisplayPtr& SizeNum, double XNum, double YNum,
                                int YanSe, int CNum, int LNum, double WNum, double HNum) {
    plat::Engine& e = plat::Engine::get();
    // Without SizeNum the window height counts: 1000 pixels give a font size of 28.
    const double size = (SizeNum ? SizeNum->height() : e.windowHeight()) * 0.028;
    auto box = plat::TextInput::create(WNum, HNum, size, 0x00FF00);
    box->setText(WenZiNR);
    // Twice the logical stage is the window at content scale 2; use the window at any scale.
    box->x = e.windowWidth() * XNum;
    box->y = e.windowHeight() * YNum;
    // A negative CNum would turn into a huge size_t, so it is passed on as 0.
    box->maxChars = CNum > 0 ? size_t(CNum) : 0;
    // LNum is captured by value because the filter outlives this call; accepts() is static, so the
    // box needs no pointer to this object.
    box->accepts = [LNum](char32_t c) { return accepts(LNum, c); };
    box->setColor(colourOf(YanSe));
    box->name = "stageText";
    stageText = box;
}
