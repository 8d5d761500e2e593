#pragma once
// The activities panel, a part of the main screen living in its child "huodong":
// the names of the daily activities, the page of the one chosen, and its claim.
// The page builders redraw one page each from its stored record; construct one to
// redraw (`id5_yingzhan();`). Without a panel a builder does nothing.
#include <array>
#include <memory>

#include "platform/display/Display.h"

// The children of GameZYUiAs::huodong, bound by name. Numbered children sit at the
// index of their number (id[3] is "id3"); id[0], id[2] and jl[0] stay empty.
class HuoDongUi {
public:
    using Text = std::shared_ptr<plat::TextField>;
    HuoDongUi();

    std::array<Text, 10> id;  // page names 1 and 3 to 9, touched to choose a page
    Text bt, wz, time;        // title, description, action line
    std::array<Text, 5> jl;   // reward lines 1 to 4
    std::shared_ptr<plat::Button> an;  // claim
};

class HuoDongUiAs : public HuoDongUi, public std::enable_shared_from_this<HuoDongUiAs> {
public:
    // Built once by the main screen; the builders' openNum keep it alive. Draws no page.
    static std::shared_ptr<HuoDongUiAs> create();

    // The selected page: the claim button and the action line act on it.
    static inline int RewardMax = 1;

private:
    HuoDongUiAs() = default;
    void build();
    void onTouch(plat::TouchEvent& e);
    void choose(int page);
    void claim();
};

// Every builder has its own openNum, the panel it draws on.
template <int Page>
struct HuoDongPage {
    static inline std::shared_ptr<HuoDongUiAs> openNum;
};

// Month card.
class id1_yueka : public HuoDongPage<1> {
public:
    id1_yueka();
};
// Sign-in.
class id3_qiandao : public HuoDongPage<3> {
public:
    id3_qiandao();
};
// Blessing.
class id4_zhufu : public HuoDongPage<4> {
public:
    id4_zhufu();
};
// Accept-challenge duel.
class id5_yingzhan : public HuoDongPage<5> {
public:
    id5_yingzhan();
};
// Money tree.
class id6_yaoqianshu : public HuoDongPage<6> {
public:
    id6_yaoqianshu();
};
// Old mine.
class id7_kuangshidong : public HuoDongPage<7> {
public:
    id7_kuangshidong();
};
