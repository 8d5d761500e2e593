#pragma once
// Floating toasts and the fixed toast texts.
#include <map>
#include <string>

// Options of a toast; only the colour code is read (0 counts as 1, green).
struct Pelmor_GameTipsAll {
    int YanSe = 1;
};

class Pelmor_GameTips {
public:
    // WZY: start height in percent of the stage height, measured from the bottom edge.
    Pelmor_GameTips(double WZY, const std::string& WenZiNR, Pelmor_GameTipsAll all = {});
    static uint32_t colourOf(int code);
};

class TipsScript {
public:
    static const std::map<int, std::string>& Tips_Script();
};
