#pragma once
// Native-layer overlays: the announcement board and the secret-realm entry.
#include <functional>
#include <memory>
#include <string>

#include "platform/display/Display.h"
#include "shell/ScreenHolds.h"

namespace plat {
class HtmlTextArea;
}

// The announcement board (layout gg_ym_UI): a backdrop over the whole design and the
// panel gg (gg_ditu_UI) that pops in around its middle.
class gg_Ai : public plat::Sprite {
public:
    // Builds the board showing `text` (simple HTML) and wires its close image.
    static std::shared_ptr<gg_Ai> create(const std::string& text);

    plat::DisplayPtr bj, gg, ggx;
    std::shared_ptr<plat::HtmlTextArea> wz;

    // Click on ggx: pops the panel out, lifts the touch lock and removes the board
    // 500 ms later. Runs once; later clicks do nothing.
    void gg_Ai_off();
    bool closing() const { return closing_; }
    // From the board's arrival until its close begins.
    static constexpr Holds holds{.lockScreens = Holds::WhileOpen};

private:
    bool closing_ = false;
};

class tefaUi {
public:
    static inline std::shared_ptr<tefaUi> spr;
    // Places the entry label (hidden) and fetches the announcement.
    static std::shared_ptr<tefaUi> create();

    // The secret-realm entry label (gm_mijingUI); other screens show and hide it.
    std::shared_ptr<plat::Sprite> game_mj;
    // The secret-realm panel while it is open; it removes itself when it closes.
    plat::DisplayPtr game_mj_ai;
    static constexpr Holds realmHolds{.pause = Holds::WhileOpen, .lockScreens = Holds::WhileOpen};
    // The board from the announcement's arrival until 500 ms after its close.
    std::shared_ptr<gg_Ai> ggSpr;

    // Click on the label: hides it, locks the screens, pauses the idle cycle and
    // opens the secret-realm panel.
    void mj_an();
    // The announcement server's answer: a JSON array whose element 0 is the text.
    // Anything else is ignored like a missing answer.
    void onAnnouncement(const std::string& body);

    // The entry label as its users last asked for it (shown or hidden). It is shown only
    // while nothing covers the main screen (a hold of Holds::cover).
    bool entryWanted = false;
    static void showEntry(bool shown);
    // Places the label again after a covering screen opened or went.
    static void refreshEntry();

    // Builds the secret-realm panel. Empty until the secret realm exists: the entry
    // then opens no panel.
    static inline std::function<plat::DisplayPtr()> newSecretRealm;

    static std::string announcementUrl();
};
