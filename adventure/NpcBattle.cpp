/*
 * Plays an automatic duel as a chain of timers. NpcXmlList turns the attributes of both sides into
 * hit chances, damage and initiative; BattleRoutine then tells the introduction and repeats
 * exchanges until one blow decides. Each step schedules the next through later(), which drops it
 * once the fight was stopped or its screen is no longer live. HP lives outside the routine and is
 * read and written through the setup's callbacks. Fights that drag on are finished in one go by
 * fightOut(), and every ending passes through decide().
 */
#include "adventure/NpcBattle.h"

#include <algorithm>
#include <cmath>

#include "hero/Add_RoleNum.h"
#include "shell/Convert.h"
#include "shell/ListConstant.h"
#include "shell/Pelmor_GameTips.h"
#include "shell/Pelmor_Json.h"
#include "shell/Random.h"

using vantor::capInt;

namespace {
// A combat number past the 32-bit range stops at its end: wrapped, a huge attack or
// chance (an arena record may hold any value) would turn negative and lose the fight.
int32_t combatInt(double v) {
    // A zero power or two zero agilities divide by zero, giving infinity or NaN. Both count as 0,
    // since clamping would let NaN through to an undefined cast.
    if (!std::isfinite(v)) return 0;
    return int32_t(std::trunc(std::clamp(v, double(INT32_MIN), double(INT32_MAX))));
}
}  // namespace

BattleNumbers NpcXmlList(const BattleSide& hero, const BattleSide& opponent, int32_t H, int32_t F) {
    const double q = hero.agility, qo = opponent.agility;
    BattleNumbers n;
    // Division first: the rounding of 100 / x × y is part of the game's balance.
    n.MeSDNum = std::min(combatInt(100.0 / opponent.power * q + H), 100);
    n.YouSDNum = std::min(combatInt(100.0 / hero.power * qo + H), 100);
    // Outer 300 against inner 120 strikes with 180 at an unchanged chance. Outer 100 against 120
    // strikes with the full 100, but a chance of 65 drops by H = 40 to 25. It changes the chance
    // in place, so the capped chances must be computed first.
    const auto strike = [H](int32_t outer, int32_t inner, int32_t& chance) {
        const int64_t through = int64_t(outer) - inner;
        if (through > 0) return double(through);
        chance = capInt(int64_t(chance) - H);  // no penetration: the whole outer force, but harder to land
        return double(outer);
    };
    n.MeGJNum = combatInt(strike(hero.outer, opponent.inner, n.MeSDNum) * F);
    n.YouGJNum = combatInt(strike(opponent.outer, hero.inner, n.YouSDNum) * F);
    const double both = double(opponent.agility) + hero.agility;
    // The thresholds heroStrikes() rolls against, each built from the other side's agility. Hero
    // 60 against opponent 40 gives MeCSNum 41 and YouCSNum 60.
    n.MeCSNum = combatInt(100.0 / both * qo + 1);
    n.YouCSNum = combatInt(100.0 / both * q);
    return n;
}

// Agility 50 with chance 65 reads "50(65%命中)"; with plainAtZero and chance 0 it is just "50".
std::string hitSuffixText(int32_t agility, int32_t chance, bool plainAtZero) {
    if (plainAtZero && chance == 0) return std::to_string(agility);
    return std::to_string(agility) + "(" + std::to_string(chance) + "%命中)";
}

// HP and MP count for a hundredth, so 5000 HP adds 50. The sum stays a double and keeps its
// fraction until heroFightPower() cuts it.
double heroCombatPower() {
    using L = ListConstant;
    return double(L::气血记录) / 100 + double(L::真气记录) / 100 + L::外功记录 + L::内功记录 + L::轻功记录;
}

int32_t heroFightPower() { return combatInt(heroCombatPower()); }

std::string defeatAdvice(const std::string& opponentName) {
    return "您可以通过以下内容提升自己：\n1、属性洗髓来配出一个适合的属性。\n2、通过锻造来升级您的装备。\n"
           "3、提升等级穿上更高级的装备. \n4、说不定是您的运气不好，要不在挑战一次？\n\n【" +
           opponentName + "】把您打败了！";
}

void battleWinExp(const std::function<void(const std::string&)>& log, int32_t n) {
    const std::string amount = std::to_string(n);
    if (log) log("您获得了" + amount + "经验\n\n");
    Add_RoleNum::getRoleNum->add_Exp(n);
    Pelmor_GameTips(30, "+" + amount + "经验", {.YanSe = 8});
}

// Every landed hit costs at least 1 HP, so a side that can hit makes progress even with zero or
// negative attack.
int32_t boundedDamage(int32_t drawn) { return std::max(drawn, 1); }

namespace {
std::string row(const std::shared_ptr<Pelmor_Json>& table, int32_t i) {
    // A negative index is raised to 0 before the cast, which would otherwise make it huge; a
    // missing table gives empty text.
    return table ? table->field(size_t(std::max(i, 0)), "name") : std::string();
}
int32_t hpOf(const std::function<int32_t()>& hp) { return hp ? hp() : 0; }
}  // namespace

std::shared_ptr<BattleRoutine> BattleRoutine::create(BattleSetup setup) {
    // The routine must be owned by a shared_ptr: later() takes a weak pointer to it, and without
    // an owner no step would ever run.
    std::shared_ptr<BattleRoutine> r(new BattleRoutine());
    r->setup = std::move(setup);
    return r;
}

void BattleRoutine::start() {
    stop();
    exchanges = 0;
    buzhou = 1;
    NpcBattle(1);
}

void BattleRoutine::stop() {
    // Steps of the old fight carry its number, so even one that escapes clearTimeout finds a
    // mismatch and does nothing.
    ++fight_;
    if (pending_) plat::clearTimeout(pending_);
    pending_ = {};
}

bool BattleRoutine::alive() const { return !setup.live || setup.live(); }

// There is one pending_ slot because each step schedules just one successor. The callbacks capture
// a bare this, which holds because the locked self outlives the call.
void BattleRoutine::later(double ms, std::function<void()> fn) {
    std::weak_ptr<BattleRoutine> weak = weak_from_this();
    const uint64_t fight = fight_;
    pending_ = plat::setTimeout(ms, [weak, fight, fn = std::move(fn)] {
        auto self = weak.lock();
        if (!self || self->fight_ != fight) return;
        // Cleared before fn runs, since fn usually stores the next timer here.
        self->pending_ = {};
        if (self->alive()) fn();
    });
}

void BattleRoutine::say(const std::string& line) {
    if (setup.log) setup.log(line);
}
std::string BattleRoutine::heroName() const { return setup.heroName ? setup.heroName() : ListConstant::姓名记录; }
std::string BattleRoutine::opponentName() const { return setup.opponentName ? setup.opponentName() : std::string(); }

// Step 1 sets the scene, step 2 introduces both sides, and step 3 is one exchange, entered again
// after every blow.
void BattleRoutine::NpcBattle(int32_t BattleNum) {
    if (setup.onStep) setup.onStep();
    if (BattleNum == 1) {
        const int32_t s = vantor::randomInt(0, 99);
        buzhou = 2;
        later(1000, [this, s] {
            NpcBattle(2);  // only starts its timer, so the scene line is shown first
            say("【场景:】 " + row(ListConstant::战场描述, s) + "\n\n\n\n");
        });
    } else if (BattleNum == 2) {
        const int32_t a = vantor::randomInt(0, 25);
        const int32_t b = vantor::randomInt(0, 21);
        later(setup.intro[0], [this, a, b] {
            say("我【" + heroName() + "】 " + row(ListConstant::我方描述, a) + "\n\n");
            later(setup.intro[1], [this, b] {
                buzhou = 3;
                say("\n【" + opponentName() + "】 " + row(ListConstant::对方描述, b) + "\n\n");
                later(setup.intro[2], [this] { NpcBattle(3); });
            });
        });
    } else if (BattleNum == 3) {
        if (buzhou == 4) return;
        // The starting HPs are taken at the first exchange; fightOut() measures losses against
        // them.
        if (exchanges == 0) {
            heroStartHp_ = hpOf(setup.heroHp);
            opponentStartHp_ = hpOf(setup.opponentHp);
        }
        // If neither side can ever land a blow, the hero loses after hopelessExchanges. Otherwise
        // a long fight is handed to fightOut() after slowExchanges.
        if (!canDecide(true) && !canDecide(false)) {
            if (exchanges >= setup.hopelessExchanges) {
                buzhou = 4;
                decide(false);
                return;
            }
        } else if (exchanges >= setup.slowExchanges) {
            fightOut();
            return;
        }
        ++exchanges;
        if (heroStrikes())
            MeBattle();
        else
            YouBattle();
    }
}

bool BattleRoutine::heroStrikes() const {
    const BattleNumbers& n = setup.numbers;
    const int32_t c = vantor::percentRoll();
    // With 41 and 60 the hero strikes on rolls 1 to 60. Reversed agilities give 61 and 40, and the
    // hero strikes on 62 to 100, 39 percent.
    return n.MeCSNum <= n.YouCSNum ? c <= n.YouCSNum : c > n.MeCSNum;
}

BattleRoutine::Blow BattleRoutine::blow(bool hero) const {
    const BattleNumbers& n = setup.numbers;
    const int32_t r = vantor::percentRoll();
    const int32_t G = hero ? n.MeGJNum : n.YouGJNum;
    // An attack of 100 draws 90 to 100. The subtraction runs in 64 bits, so an attack near the
    // bottom of the range cannot wrap.
    const int32_t d = boundedDamage(vantor::randomInt(capInt(int64_t(G) - 10), G));
    return {r <= (hero ? n.MeSDNum : n.YouSDNum), d};
}

// Mirrors the comparisons of heroStrikes() and has to change with them: a side must be able to win
// the roll and have a hit chance above 0.
bool BattleRoutine::canDecide(bool hero) const {
    // The initiative roll runs from 1 to 100; a share outside that range gives one side
    // every exchange.
    const BattleNumbers& n = setup.numbers;
    const bool heroFirst = n.MeCSNum <= n.YouCSNum;
    const bool strikes = hero ? (heroFirst ? n.YouCSNum >= 1 : n.MeCSNum < 100)
                              : (heroFirst ? n.YouCSNum < 100 : n.MeCSNum >= 1);
    return strikes && (hero ? n.MeSDNum : n.YouSDNum) > 0;
}

void BattleRoutine::fightOut() {
    // HPs are kept here and written once: no frame passes, so nothing else can change them.
    int32_t heroHp = hpOf(setup.heroHp), opponentHp = hpOf(setup.opponentHp);
    const int32_t heroBefore = heroHp, opponentBefore = opponentHp;
    int32_t fought = 0;
    int winner = -1;  // 1 hero, 0 opponent
    // Bounded by quickExchanges, because the hero's healing can outpace the damage and keep both
    // sides standing.
    while (winner < 0 && fought < setup.quickExchanges) {
        ++fought;
        const bool hero = heroStrikes();
        const Blow b = blow(hero);
        int32_t& h = hero ? opponentHp : heroHp;
        // Decided at the draw, as on screen; the pause's healing comes before the wound.
        if (b.hit && int64_t(h) - b.d < 0) {
            winner = hero;
            break;
        }
        if (setup.pauseHeal) heroHp = setup.pauseHeal(heroHp);
        if (b.hit) h -= b.d;
    }
    exchanges += fought;
    if (heroHp != heroBefore && setup.setHeroHp) setup.setHeroHp(heroHp);
    if (opponentHp != opponentBefore && setup.setOpponentHp) setup.setOpponentHp(opponentHp);
    if (setup.pauseHealed) setup.pauseHealed();
    say("\n-->【我】与【" + opponentName() + "】缠斗不休，转眼又过了" + std::to_string(fought) + "回合。\n\n");
    if (winner < 0) {
        // Shares of the starting HP, compared crosswise; every factor fits 32 bits, so
        // the products fit 64.
        const int64_t byHero = int64_t(opponentStartHp_) - opponentHp, byOpponent = int64_t(heroStartHp_) - heroHp;
        // Hero lost 30 of 100 and opponent 50 of 200: 50 × 100 = 5000 against 30 × 200 = 6000, so
        // the hero loses although he dealt more damage.
        const int64_t heroShare = byHero * std::max(heroStartHp_, 1);
        const int64_t opponentShare = byOpponent * std::max(opponentStartHp_, 1);
        winner = heroShare > opponentShare;  // equal shares: given up
    }
    buzhou = 4;
    decide(winner == 1);
}

namespace {
// Written when the line shows; the exploration heal may have raised the HP meanwhile.
void wound(const std::function<int32_t()>& hp, const std::function<void(int32_t)>& set, int32_t d) {
    if (set) set(std::max(capInt(int64_t(hpOf(hp)) - d), 0));
}
}  // namespace

void BattleRoutine::MeBattle() { strike(true); }
void BattleRoutine::YouBattle() { strike(false); }

// Draws the blow at once but shows it and writes the wound after BattleSD. A deciding blow skips
// that and goes straight to decide().
void BattleRoutine::strike(bool hero) {
    const auto& hp = hero ? setup.opponentHp : setup.heroHp;
    const int32_t h = hpOf(hp);
    const Blow b = blow(hero);
    const bool hit = b.hit;
    const int32_t d = b.d;
    // In 64 bits: an HP near the bottom of the range (an arena record's) must not wrap.
    if (hit && int64_t(h) - d < 0) {
        buzhou = 4;
        decide(hero);
        return;
    }
    later(BattleSD, [this, hero, hit, d] {
        const std::string o = opponentName(), dmg = std::to_string(d);
        if (hero)
            say(hit ? "\n-->【我】的攻击对【" + o + "】造成了 -" + dmg + "\n\n" : "\n-->【我】的攻击被【" + o + "】躲开了。\n\n");
        else
            say(hit ? "【" + o + "】的攻击对【我】造成了 -" + dmg + "\n" : "【" + o + "】对【我】的攻击，被我轻而易举的躲开了。\n");
        if (hit) {
            if (hero)
                wound(setup.opponentHp, setup.setOpponentHp, d);
            else
                wound(setup.heroHp, setup.setHeroHp, d);
        }
        // Comes after the wound is written, so the next exchange reads the reduced HP.
        NpcBattle(3);
    });
}

void BattleRoutine::decide(bool heroWins) {
    // Reported before the closing lines, so the result is known even if the screen closes during
    // them. The loser's HP drops to 0 after one delay, the verdict and lostFirst follow after two,
    // won or lostSecond after three.
    if (setup.decided) setup.decided(heroWins);
    later(BattleSD, [this, heroWins] {
        const std::string o = opponentName();
        say(heroWins ? "【我】的攻击对【" + o + "】造成了终极伤害，他拜倒在我的权威之下。\n\n"
                     : "【" + o + "】的攻击,对我【我】造成了终极伤害，我已无力挽回败局。\n");
        if (const auto& set = heroWins ? setup.setOpponentHp : setup.setHeroHp) set(0);
        later(BattleSD, [this, heroWins] {
            const std::string o = opponentName();
            say(heroWins ? "您战胜了【" + o + "】\n\n" : "【" + o + "】把您打败了！\n\n");
            if (!heroWins && setup.lostFirst) setup.lostFirst();
            later(BattleSD, [this, heroWins] {
                if (const auto& done = heroWins ? setup.won : setup.lostSecond) done();
            });
        });
    });
}
