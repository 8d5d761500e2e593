#pragma once
// The one turn-based text fight of exploration and the three duels: the combat numbers
// (NpcXmlList) and the step routine (NpcBattle with MeBattle / YouBattle). A screen
// fills a BattleSetup with its pauses, HP places and endings, keeps the BattleRoutine
// alive as long as its screen and starts a fight with start(). Every step is a
// one-shot timer; a fight has one pending step at a time (after a defeat the second
// defeat action may still be pending while the first has run).
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/time/Engine.h"

// One side's statistics as the fight reads them; the screen converts its fields with
// vantor::toInt, so a text that is not a number counts as 0.
struct BattleSide {
    int32_t power = 0;    // P (hero: heroFightPower()) or Po
    int32_t outer = 0;    // 外功
    int32_t inner = 0;    // 内功
    int32_t agility = 0;  // 轻功
};

// The six combat numbers, computed once per opponent and kept for rematches.
struct BattleNumbers {
    int32_t MeSDNum = 0;   // hero's hit chance, percent
    int32_t YouSDNum = 0;  // opponent's hit chance, percent
    int32_t MeGJNum = 0;   // hero's attack value: a hit does MeGJNum − 10 .. MeGJNum
    int32_t YouGJNum = 0;  // opponent's attack value
    int32_t MeCSNum = 0;   // opponent's share of the agilities in percent, plus 1
    int32_t YouCSNum = 0;  // hero's share of the agilities in percent
};

// Hit base H and damage factor F of the four fight screens.
inline constexpr int32_t kBattleHitExplore = 60, kBattleDamageExplore = 20;  // also stage and arena
inline constexpr int32_t kBattleHitAccept = 50, kBattleDamageAccept = 8;

// The combat numbers from both sides (division before multiplication, in doubles, as
// the game has always computed them; a division by zero stores 0, and a number past
// the 32-bit range stops at its end instead of wrapping).
BattleNumbers NpcXmlList(const BattleSide& hero, const BattleSide& opponent, int32_t H, int32_t F);

// Field 8 text: agility + "(" + chance + "%命中)"; with plainAtZero (exploration) a
// chance of exactly 0 shows the bare agility.
std::string hitSuffixText(int32_t agility, int32_t chance, bool plainAtZero = false);

// 气血 / 100 + 真气 / 100 + 外功 + 内功 + 轻功 of the effective attributes, as a real;
// field ad3 shows it with vantor::realText, the fight uses it truncated.
double heroCombatPower();
// P: heroCombatPower() truncated, stopping at the 32-bit ends like the combat numbers.
int32_t heroFightPower();

// The log's replacement 1500 ms after a defeat (all users but the accept-challenge duel).
std::string defeatAdvice(const std::string& opponentName);

// Duel win at +1500 ms: prepends "您获得了<n>经验", grants n experience and toasts
// "+<n>经验" (height 30, colour 8). Showing the claim button stays with the screen.
void battleWinExp(const std::function<void(const std::string&)>& log, int32_t n);

// What a user supplies. Getters read the screen at the moment of use (the opponent's
// name is field bd1's text on every line); unset callbacks do nothing.
struct BattleSetup {
    BattleNumbers numbers;
    // Intro pauses 1..3 of the openings: 500 each on exploration, 2000/3000/2000 on duels.
    std::array<double, 3> intro{500, 500, 500};

    std::function<void(const std::string&)> log;  // prepend one line to the log (bt1)
    std::function<std::string()> heroName;        // default ListConstant::姓名记录
    std::function<std::string()> opponentName;    // bd1

    // HP places, read at each strike and written at once on each change.
    std::function<int32_t()> heroHp;
    std::function<void(int32_t)> setHeroHp;
    std::function<int32_t()> opponentHp;
    std::function<void(int32_t)> setOpponentHp;

    // Before every step and every exchange (exploration hides its moves and walk bar).
    std::function<void()> onStep;
    // False once the screen closed: no pending step takes effect any more. Unset: always live.
    std::function<bool()> live;

    // Exploration heals the hero in the frames of every strike pause, between a strike's
    // draw and its wound. The part fought at once has no frames, so it asks pauseHeal for
    // the HP that one pause of healing leaves, and calls pauseHealed once at its end for
    // the screen to settle what the healing used. Unset: no healing.
    std::function<int32_t(int32_t heroHp)> pauseHeal;
    std::function<void()> pauseHealed;

    // At the final blow itself, before the decisive chain's lines.
    std::function<void(bool heroWins)> decided;
    std::function<void()> won;         // +1500 ms after the hero's final blow
    std::function<void()> lostFirst;   // +1000 ms after the opponent's final blow
    std::function<void()> lostSecond;  // +1500 ms after it

    // A fight ends by a decisive hit. A side can decide it when the initiative gives it
    // strikes at all and its chance is above 0 (every landed hit does at least 1). When
    // neither side can, the fight is given up after hopelessExchanges, as the
    // opponent's final blow, so nobody is held on a screen whose leave is hidden.
    int32_t hopelessExchanges = 10;
    // Any other fight still running after slowExchanges is fought out at once: the
    // same draws without pauses or lines, one line telling how many exchanges, then the
    // decisive chain. At most quickExchanges are fought so; past them the side that
    // has taken the larger share of the other's starting HP deals the final blow, and
    // equal shares are given up.
    int32_t slowExchanges = 200;
    int32_t quickExchanges = 5'000'000;
};

// A landed hit never does less than 1: attack values below 10 would otherwise heal.
int32_t boundedDamage(int32_t drawn);

class BattleRoutine : public std::enable_shared_from_this<BattleRoutine> {
public:
    static constexpr double BattleSD = 500;  // the strike pause
    static std::shared_ptr<BattleRoutine> create(BattleSetup setup);

    BattleSetup setup;
    // 0 idle, 1 scene, 2 openings, 3 exchanges, 4 decided.
    int32_t buzhou = 0;
    int32_t exchanges = 0;  // of the running fight, the ones fought at once included

    // Sets buzhou to 1 and runs step 1; a fight still pending is dropped first, so a
    // rematch starts clean with the same numbers (refill both HPs before).
    void start();
    // Drops the pending step: nothing of the running fight takes effect afterwards.
    void stop();

    // Step 1, 2 or 3.
    void NpcBattle(int32_t BattleNum);
    void MeBattle();   // one strike of the hero
    void YouBattle();  // one strike of the opponent

private:
    BattleRoutine() = default;
    bool alive() const;
    // One-shot timer bound to this fight: it does nothing after stop(), a new start(),
    // the screen's close or the routine's end.
    void later(double ms, std::function<void()> fn);
    void strike(bool hero);
    // Who strikes this exchange: the initiative roll c.
    bool heroStrikes() const;
    struct Blow {
        bool hit;
        int32_t d;
    };
    // The hit roll and the damage of one strike, drawn in this order.
    Blow blow(bool hero) const;
    bool canDecide(bool hero) const;
    // The rest of the fight without pauses, ending with the decisive chain.
    void fightOut();
    // The decisive chain of the side that dealt the final blow.
    void decide(bool heroWins);
    void say(const std::string& line);
    std::string heroName() const;
    std::string opponentName() const;

    uint64_t fight_ = 0;  // generation of the running fight
    int32_t heroStartHp_ = 0, opponentStartHp_ = 0;  // at the first exchange
    plat::TimerId pending_{};
};
