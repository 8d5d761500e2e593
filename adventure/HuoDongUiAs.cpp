/*
 * Runs the activities panel: a touch selects a page, which is drawn from its stored record, and
 * the claim button pays out that page's reward. RewardMax carries the selection from choose() to
 * claim() and to the action line, so it has to change together with the page drawn. A claim
 * updates the record first and then redraws the page from it, while the delayed rewards arrive by
 * timers that do not depend on the panel.
 */
#include "adventure/HuoDongUiAs.h"

#include <functional>
#include <string>
#include <vector>

#include "adventure/HuoDongRecords.h"
#include "hero/Add_RoleNum.h"
#include "hero/GameZYUi.h"
#include "shell/GameUiList.h"
#include "shell/ListConstant.h"
#include "shell/Pelmor_GameTips.h"
#include "shell/Random.h"
#include "platform/time/Engine.h"

using namespace huodong;
using nlohmann::json;
using vantor::numText;
using L = ListConstant;
using K = StoredKeys;

// ---------------------------------------------------------------- view

HuoDongUi::HuoDongUi() {
    // The children are looked up only here, so GameZYUiAs::huodong has to be set before the panel
    // is constructed.
    auto named = [](const std::string& name) {
        return GameUiHolder::child<plat::TextField>(GameZYUiAs::huodong, name);
    };
    for (int i : {1, 3, 4, 5, 6, 7, 8, 9}) id[size_t(i)] = named("id" + std::to_string(i));
    bt = named("bt");
    wz = named("wz");
    time = named("time");
    for (size_t i = 1; i < jl.size(); ++i) jl[i] = named("jl" + std::to_string(i));
    an = GameUiHolder::child<plat::Button>(GameZYUiAs::huodong, "an");
}

// ---------------------------------------------------------------- helpers

namespace {

constexpr uint32_t kChosen = 0x02960C, kChoosable = 0x00FF00, kClosed = 0x777777, kRed = 0xFF0000;
// The pages that can be opened. 8 and 9 are left out, so choose() never repaints their closed
// colour.
constexpr int kPages[] = {1, 3, 4, 5, 6, 7};
constexpr double kChainMs = 300;

using plat::setColour;
void tip(double height, const std::string& text, int colour) { Pelmor_GameTips(height, text, {colour}); }
Add_RoleNum& ledger() { return *Add_RoleNum::getRoleNum; }

// Constructing the builder does the drawing; the temporary object itself is dropped.
void drawPage(int page) {
    switch (page) {
        case 1: id1_yueka(); break;
        case 3: id3_qiandao(); break;
        case 4: id4_zhufu(); break;
        case 5: id5_yingzhan(); break;
        case 6: id6_yaoqianshu(); break;
        case 7: id7_kuangshidong(); break;
        default: break;
    }
}

// The later rewards of a claim, each 300 ms after the one before.
void chain(std::shared_ptr<std::vector<std::function<void()>>> steps, size_t next = 0) {
    // Also ends the chain at once for an empty list. Each timer holds the shared vector, which
    // therefore lives until the last step has run.
    if (next >= steps->size()) return;
    plat::setTimeout(kChainMs, [steps, next] {
        (*steps)[next]();
        chain(steps, next + 1);
    });
}
void later(std::vector<std::function<void()>> steps) {
    chain(std::make_shared<std::vector<std::function<void()>>>(std::move(steps)));
}

// Gives the gold at once and the other four rewards through later(), at 300, 600, 900 and 1200 ms.
void claimMonthCard() {
    const json& card = L::活动月卡;
    if (!(flag(card, 0) && flag(card, 1))) {
        tip(40, "今日已经领取完成，无法再次领取！", 1);
        return;
    }
    // With 30 claims left the record becomes [true, false, 29]; with 1 left it becomes [false,
    // false, 0] and the card is gone.
    const int32_t left = num(K::活动月卡.value(), 2);
    // The card ends with its last claim.
    K::活动月卡.write(left <= 1 ? json::array({false, false, 0}) : json::array({true, false, left - 1}));
    ledger().add_gold(100);
    tip(30, "+100元宝", 7);
    later({[] {
               ledger().add_Exp(10000);
               tip(30, "+10000经验", 8);
           },
           [] {
               ledger().add_ingot(1000);
               tip(30, "+1000银币", 99);
           },
           [] {
               ledger().add_stoneEquipmen(10, 0);
               tip(30, "+10升级石", 5);
           },
           [] {
               ledger().add_skills(100000);
               tip(30, "+10万技能点", 7);
           }});
}

void claimSignIn() {
    const json signIn = K::每日活动签到.value();
    // The claim writes false into this flag, so a second touch on the same day ends here.
    if (!flag(signIn, 0)) return;
    // Day count 3 pays 6 gold and stores 4 for the next sign-in.
    const int32_t d = num(signIn, 1), gold = vantor::toInt(double(d) * 2);
    ledger().add_gold(gold);
    tip(30, "+" + numText(gold) + "元宝", 7);
    K::每日活动签到.write(json::array({false, vantor::toInt(double(d) + 1)}));
    later({[] {
        ledger().add_skills(10000);
        tip(30, "+10000技能点", 7);
    }});
}

// A paid page: its record, currency, next pair and reward.
struct PaidUse {
    const K::Plain& key;
    bool gold;  // 元宝, else 银币
    int32_t nextA;
    bool nextBIsCost;  // next b: the cost paid, else a + 2 × b
    void (*reward)();
};

// Charges the current cost, stores the pair that sets the next one, then gives the reward 300 ms
// later. Nothing is written or rewarded when the payment is refused.
void claimPaid(const PaidUse& use) {
    const json pair = use.key.value();
    const int32_t a = num(pair, 0), b = num(pair, 1);
    const int64_t price = cost(use.key);
    const char* currency = use.gold ? "元宝" : "银币";
    // The cast happens only for a price that fits 32 bits. A larger one becomes 0 here, but the
    // payable() test on the next line still refuses it.
    const int32_t c = payable(price) ? int32_t(price) : 0;
    const bool paid = payable(price) && (use.gold ? ledger().add_gold(c, false) : ledger().add_ingot(c, false));
    if (!paid) {
        tip(30, std::string("对不起，您的") + currency + "不够！", 4);
        return;
    }
    if (c != 0) tip(30, "- " + numText(c) + currency, 4);
    // The next pair stops at the top of the range, where its cost can no longer be paid.
    const int32_t nextB = use.nextBIsCost ? c : vantor::capInt(int64_t(a) + 2 * int64_t(b));
    use.key.write(json::array({use.nextA, nextB}));
    later({use.reward});
}

void bless() { ledger().add_Equipment_HD(); }
void shakeTree() {
    ledger().add_ingot(1000);
    tip(30, "+1000银币", 99);
}
void digMine() {
    // The amount is drawn when the delayed reward runs, not when the price is paid.
    const int32_t n = vantor::randomInt(1, 5);
    ledger().add_stoneEquipmen(n, 0);
    tip(30, "+" + numText(n) + "升级石", 5);
}

}  // namespace

// ---------------------------------------------------------------- logic

std::shared_ptr<HuoDongUiAs> HuoDongUiAs::create() {
    std::shared_ptr<HuoDongUiAs> self(new HuoDongUiAs);
    // build() calls shared_from_this(), which needs an owning shared_ptr, so it cannot run inside
    // the constructor.
    self->build();
    return self;
}

void HuoDongUiAs::build() {
    const auto self = shared_from_this();
    id1_yueka::openNum = self;
    id3_qiandao::openNum = self;
    id4_zhufu::openNum = self;
    id5_yingzhan::openNum = self;
    id6_yaoqianshu::openNum = self;
    id7_kuangshidong::openNum = self;
    setColour(id[8], kClosed);
    setColour(id[9], kClosed);
    // Matches the RewardMax of 1 set below; the page itself is drawn by a later choose() or
    // drawPage().
    setColour(id[1], kChosen);
    setColour(time, kRed);
    RewardMax = 1;
    if (wz) wz->valign = plat::VAlign::Top;
    if (GameZYUiAs::huodong) {
        // The handler holds the panel weakly, so the sprite does not keep it alive; once the
        // builders' openNum let go, a touch does nothing.
        std::weak_ptr<HuoDongUiAs> weak = self;
        GameZYUiAs::huodong->addTouchHandler([weak](plat::TouchEvent& e) {
            if (auto s = weak.lock()) s->onTouch(e);
        });
    }
}

void HuoDongUiAs::onTouch(plat::TouchEvent& e) {
    // Acts on the start of a touch only, so one press cannot choose or claim twice.
    if (!e.began()) return;
    for (int page : {1, 3, 4, 5, 6, 7, 8, 9})
        if (id[size_t(page)] && e.beganOn(id[size_t(page)])) return choose(page);
    // The action line reacts on two pages: on 5 it opens the duel screen and redraws the page, on
    // 1 it only redraws.
    if (time && e.beganOn(time)) {
        if (RewardMax == 5) {
            GameUiList("GameYXUi");
            id5_yingzhan();
        } else if (RewardMax == 1) {
            id1_yueka();
        }
        return;
    }
    if (an && e.beganOn(an)) claim();
}

void HuoDongUiAs::choose(int page) {
    // Returns before RewardMax changes, so the claim button keeps acting on the page still shown.
    if (page == 8 || page == 9) {
        tip(50, "暂时没有开放该系统", 4);
        return;
    }
    RewardMax = page;
    for (int p : kPages) setColour(id[size_t(p)], p == page ? kChosen : kChoosable);
    drawPage(page);
}

void HuoDongUiAs::claim() {
    switch (RewardMax) {
        case 1: claimMonthCard(); break;
        case 3: claimSignIn(); break;
        case 4: claimPaid({K::每日活动祝福, true, 50, true, bless}); break;
        case 6: claimPaid({K::每日活动摇钱树, true, 1, true, shakeTree}); break;
        case 7: claimPaid({K::每日活动古矿洞, false, 500, false, digMine}); break;
        default: return;  // the duel page has no claim
    }
    // Redraws after a refused claim as well; the page then shows its unchanged record.
    drawPage(RewardMax);
}
