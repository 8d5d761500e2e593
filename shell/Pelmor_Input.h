#pragma once
// The name entry's text-input box: a native single-line box above both layers.
#include <memory>
#include <string>

#include "platform/display/Display.h"
#include "platform/native/TextInput.h"

class Pelmor_Input {
public:
    // The box made by the last set_InputOne. The caller attaches it to
    // Engine::topStage(), reads its text() and detaches it.
    std::shared_ptr<plat::TextInput> stageText;

    // SizeNum's height sets the font size (× 0.028); XNum and YNum place the box at that
    // fraction of the window, whatever the content scale. YanSe picks the text colour,
    // CNum the maximum length, LNum the accepted characters; WNum × HNum in window pixels.
    void set_InputOne(const std::string& WenZiNR, const plat::DisplayPtr& SizeNum, double XNum, double YNum,
                      int YanSe = 1, int CNum = 12, int LNum = 3, double WNum = 400, double HNum = 60);

    // 1 digits; 2 digits and Latin letters; anything else every character but "a" and the space.
    static bool accepts(int LNum, char32_t c);
    // 1 grey, 2 white, 3 green, 4 black, 5 red; anything else green.
    static uint32_t colourOf(int YanSe);
};
