/*
 * Shows a short text that pops up, rises and removes itself, and holds the fixed toast texts. The
 * constructor breaks the text with fitLines(), sizes the band to the widest line and starts the
 * first tween; two chained enter-frame handlers run the rest after it has returned. The
 * Pelmor_GameTips object keeps nothing: the tree lives as a child of McConstant::GameMaxSUi until
 * the second handler disposes it.
 */
#include "shell/Pelmor_GameTips.h"

#include <algorithm>
#include <cstdio>

#include "platform/Transcript.h"
#include "platform/native/HtmlText.h"
#include "platform/native/TextMeasure.h"
#include "platform/time/Engine.h"
#include "platform/tween/Tween.h"
#include "shell/Convert.h"
#include "shell/McConstant.h"
#include "shell/Vantor.h"

using plat::Engine;

uint32_t Pelmor_GameTips::colourOf(int code) {
    switch (code) {
        case 0:
        case 1: return 0x00FF00;
        case 2: return 0x00CCFF;
        case 3: return 0xFF9933;
        case 4: return 0xFF0000;
        case 5: return 0xFF00FF;
        case 6: return 0x999999;
        case 7: return 0xFFFF00;
        case 8: return 0x00FFFF;
        default: return 0xFFFFFF;
    }
}

namespace {
// The band reaches one font size past the text on each side, and keeps half a size
// clear of the stage's edges.
double bandPadding(double size) { return size; }
constexpr double kLineSpacing = 1.3;  // of a toast broken into lines, in font sizes
// On a stage 640 wide with size 24 the room is 640 - 48 - 24 = 568, so the widest band is 616 and
// 12 stays free on each side.
double roomFor(double size, double stageWidth) { return stageWidth - 2 * bandPadding(size) - size; }
}  // namespace

std::vector<std::string> Pelmor_GameTips::fitLines(const std::string& text, double size, double stageWidth) {
    const double room = roomFor(size, stageWidth);
    const double width = plat::measureText(text, size);
    // With no room at all the text stays whole, as there is no width to wrap it at.
    if (width <= room || room <= 0) return {text};
    const auto runs = plat::plainRuns(text, plat::HtmlStyle{0xFFFFFF, size, false});
    auto wrapAt = [&](double w) { return plat::layoutRuns(runs, w, size); };
    const size_t fewest = wrapAt(room).size();
    // A full line over a stub reads badly: the narrowest wrap that needs no more lines.
    double lo = width / double(fewest), hi = room;
    // hi is a width known to need no more than `fewest` lines. With width 1000, room 568 and two
    // lines, the search spans 500 to 568 and stops after eight halvings, less than 0.5 apart.
    for (int i = 0; i < 16 && hi - lo > 0.5; ++i) {
        const double mid = (lo + hi) / 2;
        (wrapAt(mid).size() <= fewest ? hi : lo) = mid;
    }
    std::vector<std::string> lines;
    // Wrapped at hi, since the last mid may have needed one line more.
    for (const auto& l : wrapAt(hi)) lines.push_back(l.text());
    return lines;
}

Pelmor_GameTips::Pelmor_GameTips(double WZY, const std::string& WenZiNR, Pelmor_GameTipsAll all) {
    Engine& e = Engine::get();
    const double W = e.stageWidth(), H = e.stageHeight();
    const double y0 = H * (1 - WZY / 100);
    // Smaller y is higher: the toast rises by 15 percent of the stage height, 144 on a stage 960
    // high.
    const double y1 = double(vantor::toInt(H * (1 - WZY / 100 - 0.15)));
    const uint32_t colour = colourOf(all.YanSe);

    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%06X", unsigned(colour));
    plat::transcript("toast " + vantor::realText(WZY) + " " + hex + " " + WenZiNR);

    std::shared_ptr<plat::Sprite> tip = Game::symbols().build("spr_TipsGG");
    tip->x = W / 2;
    tip->y = y0;
    McConstant::GameMaxSUi->addChild(tip);
    const double size = H * 0.025;
    if (auto wz = plat::as<plat::TextField>(tip->childByName("wz"))) {
        const std::vector<std::string> lines = fitLines(WenZiNR, size, W);
        std::string shown;
        double widest = 0;
        for (const auto& l : lines) {
            shown += (shown.empty() ? "" : "\n") + l;
            widest = std::max(widest, plat::measureText(l, size));
        }
        wz->setText(shown);
        wz->setFontSize(size);
        wz->setColor(colour);
        // Two lines at size 24 give 24 × 2.3 + 10 = 65.2, so y becomes -32.6.
        wz->h = size * (1 + kLineSpacing * double(lines.size() - 1)) + 10;
        wz->y = -wz->h / 2;  // the lines centred on the origin
        if (lines.size() > 1) {
            // Already broken to fit the room inside the band; the stage's width leaves the
            // renderer slack so that it breaks them nowhere else.
            wz->multiline = true;
            wz->w = W;
            wz->x = -W / 2;
        }
        if (auto band = plat::as<plat::Image>(tip->childByName("bj"))) {
            band->w = widest + 2 * bandPadding(size);
            band->h = wz->h;
            band->x = -band->w / 2;
            band->y = wz->y;
        }
    }
    tip->setScale(0.01);
    // Touches pass through to the screen beneath.
    tip->touchable = false;
    e.tweens().to(tip, 0.2, plat::TweenProps().toScale(1));

    // Grown: rise for 1.5 s while fading a little; risen: gone.
    std::weak_ptr<plat::Sprite> weak = tip;
    // The handler's number is known only once addEnterFrame() returns, so the handler reads it
    // through a shared int. The weak pointer keeps the sprite from owning itself through its own
    // handler.
    auto grown = std::make_shared<int>(0);
    *grown = tip->addEnterFrame([weak, grown, y1] {
        auto t = weak.lock();
        if (!t || t->scaleX < 1) return;
        t->removeEnterFrame(*grown);
        Engine::get().tweens().to(t, 1.5, plat::TweenProps().toY(y1).toAlpha(0.8));
        auto risen = std::make_shared<int>(0);
        *risen = t->addEnterFrame([weak, risen, y1] {
            auto toast = weak.lock();
            // Still below its end point, so the rise is not over.
            if (!toast || toast->y > y1) return;
            toast->removeEnterFrame(*risen);
            toast->dispose();
        });
    });
}

const std::map<int, std::string>& TipsScript::Tips_Script() {
    static const std::map<int, std::string> table = {
        {101, "您所需要的元宝不足"},
        {102, "对不起，请输入一个名字"},
        {10002, "元宝-10 背包扩充+1"},
        {10003, "元宝-10 未鉴定栏扩充+1"},
        {10004, "对不起，该功能未开放"},
        {10005, "元宝-1 洗髓成功"},
        {20001, "选择成功"},
        {20002, "角色创建成功"},
    };
    // The map is const: look up with find() or at(), as operator[] does not compile.
    return table;
}
