/*
 * Shows a floating text that grows, rises while fading a little and then disposes itself, and
 * holds the table of fixed toast texts. The constructor does all the display work and chains two
 * tweens through enter-frame handlers that watch the sprite's scale and position. The
 * Pelmor_GameTips object has no state of its own, so it can be a temporary.
 */
#include "shell/Pelmor_GameTips.h"

#include <cstdio>

#include "platform/Transcript.h"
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
        // White also serves negative codes and those above 8.
        default: return 0xFFFFFF;
    }
}

Pelmor_GameTips::Pelmor_GameTips(double WZY, const std::string& WenZiNR, Pelmor_GameTipsAll all) {
    Engine& e = Engine::get();
    const double W = e.stageWidth(), H = e.stageHeight();
    const double y0 = H * (1 - WZY / 100);
    // The rise is 15 % of the stage height, ending on a whole number: with H = 800 and WZY = 50
    // the toast starts at 400 and ends at 280.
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
        wz->setText(WenZiNR);
        wz->setFontSize(size);
        wz->setColor(colour);
        wz->h = size + 10;
        wz->y = -wz->h / 2;  // one line centred on the origin
        if (auto band = plat::as<plat::Image>(tip->childByName("bj"))) {
            // One font size of margin on each side: at size 20 a text 100 wide gets a band 140
            // wide, starting at x = -70.
            band->w = plat::measureText(WenZiNR, size) + size * 2;
            band->h = wz->h;
            band->x = -band->w / 2;
            band->y = wz->y;
        }
    }
    tip->setScale(0.01);
    tip->touchable = false;
    e.tweens().to(tip, 0.2, plat::TweenProps().toScale(1));

    // Grown: rise for 1.5 s while fading a little; risen: gone.
    std::weak_ptr<plat::Sprite> weak = tip;
    // The handler's id is known only once addEnterFrame() returns, after the lambda has been made,
    // so both share it through this int. The sprite is captured weakly because its own handler
    // must not keep it alive.
    auto grown = std::make_shared<int>(0);
    *grown = tip->addEnterFrame([weak, grown, y1] {
        auto t = weak.lock();
        if (!t || t->scaleX < 1) return;
        // Removed at once, since the scale stays at 1 and each later frame would start another
        // rise.
        t->removeEnterFrame(*grown);
        Engine::get().tweens().to(t, 1.5, plat::TweenProps().toY(y1).toAlpha(0.8));
        auto risen = std::make_shared<int>(0);
        *risen = t->addEnterFrame([weak, risen, y1] {
            auto toast = weak.lock();
            // y grows downwards, so a larger y means the toast is still below its end point.
            if (!toast || toast->y > y1) return;
            toast->removeEnterFrame(*risen);
            toast->dispose();
        });
    });
}

// The table is built on the first call and then shared. Look codes up with find() or at(), since a
// const map has no operator[].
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
    return table;
}
