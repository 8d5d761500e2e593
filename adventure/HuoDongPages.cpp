// The page builders of the activities panel: each redraws its page from the stored record.
#include <array>
#include <optional>
#include <string>

#include "adventure/HuoDongRecords.h"
#include "adventure/HuoDongUiAs.h"

using namespace huodong;
using vantor::numText;
using K = StoredKeys;

namespace {

// The text and visibility of one page. Fields left out of an initialiser stay empty or hidden, so
// a builder names only what its page shows.
struct PageText {
    std::string bt{}, wz{}, time{};
    std::array<std::string, 4> jl{};
    std::optional<bool> timeShown{};  // unset: as the page drawn before left it
    bool anShown = false;
};

// A broken layout may lack a child: the page is drawn without it.
using plat::setShown;
using plat::setText;

// Writes every text, the empty ones too, which wipes what the page drawn before had left behind.
// The reward lines shift by one: p.jl[0] lands in panel->jl[1], the child "jl1".
void draw(const std::shared_ptr<HuoDongUiAs>& panel, const PageText& p) {
    if (!panel) return;
    setText(panel->bt, p.bt);
    setText(panel->wz, p.wz);
    setText(panel->time, p.time);
    for (size_t i = 0; i < p.jl.size(); ++i) setText(panel->jl[i + 1], p.jl[i]);
    if (panel->time && p.timeShown) panel->time->visible = *p.timeShown;
    setShown(panel->an, p.anShown);
}

// The action line of a paid page.
std::string costLine(int64_t c, const char* currency) { return c == 0 ? "本次免费" : "-" + std::to_string(c) + currency; }

// A paid page: the description ends with the cost of the next use; one reward line.
void drawPaid(const std::shared_ptr<HuoDongUiAs>& panel, const K::Plain& key, const char* title, const char* text,
              const char* currency, size_t rewardLine, const char* reward) {
    if (!panel) return;
    // Read once, so the description and the action line name the same price.
    const int64_t c = cost(key);
    PageText p{.bt = title,
               .wz = text + std::to_string(c) + currency + "。",
               .time = costLine(c, currency),
               .timeShown = true,
               .anShown = true};
    // A zero-based index into p.jl: 2 fills the child "jl3".
    p.jl[rewardLine] = reward;
    draw(panel, p);
}

// Multiplies as a double, so a large day count cannot overflow the 32-bit product before the
// conversion.
int32_t twice(int32_t d) { return vantor::toInt(double(d) * 2); }

const char* const kCardText = "每日可领取100元宝、10000经验、1000银币、10升石、10万技能点。";

}  // namespace

id1_yueka::id1_yueka() {
    if (!openNum) return;
    const auto card = K::活动月卡.value();
    PageText p{.bt = "-月卡"};
    // The record holds [owned, claimable today, claims left].
    if (!flag(card, 0)) {
        p.wz = std::string("尚未开通月卡。开通后") + kCardText;
        p.timeShown = false;
    } else {
        const bool open = flag(card, 1);
        p.wz = std::string(kCardText) + (open ? "(当前可以领取)" : "(今日不能再次领取)");
        p.time = "剩余次数：" + numText(num(card, 2));
        // Without a claim today the reward lines stay empty and are blanked by draw().
        if (open) p.jl = {"元宝：+100", "银币：+1000", "经验：+" + numText(10000), "升石：+10"};
        p.timeShown = true;
        p.anShown = open;
    }
    draw(openNum, p);
}

id3_qiandao::id3_qiandao() {
    if (!openNum) return;
    const auto signIn = K::每日活动签到.value();
    const int32_t d = num(signIn, 1);
    PageText p{.bt = "-签到", .time = "累积登陆" + numText(d) + "天奖励"};
    // The record holds [claimable, day count d], and a claim raises d by one. With d = 3 the page
    // offers 6 now and 8 tomorrow; after the claim d is 4, and the other branch again announces 8
    // for tomorrow.
    if (flag(signIn, 0)) {
        p.wz = "今日可领取：" + numText(twice(d)) + "元宝，技能点：10000\n明日可领取：" +
               numText(twice(vantor::toInt(double(d) + 1))) + "元宝， 技能点：10000\n(当前可以领取)";
        p.jl = {"元宝：+" + numText(twice(d)), "技能点：10000", "", ""};
        p.timeShown = true;
        p.anShown = true;
    } else {
        p.wz = "明日可领取：" + numText(twice(d)) + "元宝，技能点：10000\n(今日不可以领取)";
    }
    draw(openNum, p);
}

id4_zhufu::id4_zhufu() {
    drawPaid(openNum, K::每日活动祝福, "-每日祝福", "每祝福一次可获得当前级别蓝色以上品级装备，本次祝福需要支付", "元宝", 2,
             "随机蓝色以上装备1件");
}

id5_yingzhan::id5_yingzhan() {
    if (!openNum) return;
    // The duel is entered by touching the action line, so the claim button stays hidden in both
    // cases and the line itself is shown only while an opponent waits.
    if (truth(K::每日活动应战.value()))
        draw(openNum, {.bt = "-每日应战",
                       .wz = "江湖上有一个名人在四处流荡，他找上了你，是否愿意一战？",
                       .time = "点击：同意应战",
                       .jl = {"", "", "", "一定几率获得史诗级装备"},
                       .timeShown = true});
    else
        draw(openNum, {.bt = "-每日应战", .wz = "您的四周空空如也，没有找你应战的对手，明日再来吧！", .timeShown = false});
}

id6_yaoqianshu::id6_yaoqianshu() {
    drawPaid(openNum, K::每日活动摇钱树, "-摇钱树", "每摇动一次可获得1000银币，本次需要支付", "元宝", 1, "银币：+1000");
}

id7_kuangshidong::id7_kuangshidong() {
    drawPaid(openNum, K::每日活动古矿洞, "-古矿洞", "每次挖掘可以获得一些升级石，当前挖掘需要支付", "银币", 3, "升级石：1~5（随机）");
}
