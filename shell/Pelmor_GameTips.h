#pragma once
// Floating toasts and the fixed toast texts.
#include <map>
#include <string>
#include <vector>

// Options of a toast; only the colour code is read (0 counts as 1, green).
struct Pelmor_GameTipsAll {
    int YanSe = 1;
};

class Pelmor_GameTips {
public:
    // WZY: start height in percent of the stage height, measured from the bottom edge.
    Pelmor_GameTips(double WZY, const std::string& WenZiNR, Pelmor_GameTipsAll all = {});
    static uint32_t colourOf(int code);
    // The lines a toast's text shows on at font `size` on a stage `stageWidth` wide:
    // the text itself while its band fits the stage, else the fewest lines that do,
    // of about equal width. Every character is kept; a blank where a line breaks goes.
    static std::vector<std::string> fitLines(const std::string& text, double size, double stageWidth);
};

class TipsScript {
public:
    static const std::map<int, std::string>& Tips_Script();
};
