// The turn-based fight: combat numbers, the scene and openings, exchanges, the two
// decisive chains, the exploration HP rules, the end of a fight whose screen closed, and
// how every fight ends soon (given up, or fought out at once after 200 exchanges).
#include <algorithm>
#include <string>
#include <vector>

#include "adventure/NpcBattle.h"
#include "support/GameWorld.h"

using namespace vantor::testing;
using L = ListConstant;

namespace {

std::shared_ptr<Pelmor_Json> table(const std::string& prefix, int rows) {
    json info = json::array();
    for (int i = 0; i < rows; ++i) info.push_back({{"id", std::to_string(i)}, {"name", prefix + std::to_string(i)}});
    auto t = std::make_shared<Pelmor_Json>();
    t->jsonObj = json{{"info", info}};
    return t;
}

// A fight screen reduced to its log, two HPs and what the endings did.
struct CombatTest : NewGameTest {
    std::string log;
    int32_t heroHp = 1000, opponentHp = 1000;
    bool open = true;
    std::vector<std::string> endings;
    std::shared_ptr<BattleRoutine> battle;

    void SetUp() override {
        NewGameTest::SetUp();
        L::战场描述 = table("S", 100);
        L::我方描述 = table("A", 26);
        L::对方描述 = table("B", 22);
        L::姓名记录 = "侠客";
        BattleSetup s;
        s.log = [this](const std::string& line) { log = line + log; };
        s.opponentName = [] { return std::string("山贼"); };
        s.heroHp = [this] { return heroHp; };
        s.setHeroHp = [this](int32_t v) { heroHp = v; };
        s.opponentHp = [this] { return opponentHp; };
        s.setOpponentHp = [this](int32_t v) { opponentHp = v; };
        s.live = [this] { return open; };
        s.won = [this] { endings.push_back("won"); };
        s.lostFirst = [this] { endings.push_back("lost1"); };
        s.lostSecond = [this] { endings.push_back("lost2"); };
        battle = BattleRoutine::create(std::move(s));
    }
    void numbers(int32_t MeSD, int32_t YouSD, int32_t MeGJ, int32_t YouGJ, int32_t MeCS, int32_t YouCS) {
        battle->setup.numbers = BattleNumbers{MeSD, YouSD, MeGJ, YouGJ, MeCS, YouCS};
    }
    // Frames of at most 500 ms: a timer started by a timer waits for the next frame, and
    // every pause of the fight is a multiple of 500.
    static void run(double ms) {
        for (; ms > 0; ms -= 500) advance(std::min(ms, 500.0));
    }
    // Straight into the exchanges, past the scene and openings.
    void exchange() {
        battle->buzhou = 3;
        battle->exchanges = 0;
        battle->NpcBattle(3);
    }
};

const std::string heroHit(int d) { return "\n-->【我】的攻击对【山贼】造成了 -" + std::to_string(d) + "\n\n"; }
const std::string heroMiss = "\n-->【我】的攻击被【山贼】躲开了。\n\n";
const std::string foeHit(int d) { return "【山贼】的攻击对【我】造成了 -" + std::to_string(d) + "\n"; }
const std::string foeMiss = "【山贼】对【我】的攻击，被我轻而易举的躲开了。\n";
const std::string heroFinal = "【我】的攻击对【山贼】造成了终极伤害，他拜倒在我的权威之下。\n\n";
const std::string heroWon = "您战胜了【山贼】\n\n";
const std::string foeFinal = "【山贼】的攻击,对我【我】造成了终极伤害，我已无力挽回败局。\n";
const std::string foeWon = "【山贼】把您打败了！\n\n";
const std::string toldHead = "\n-->【我】与【山贼】缠斗不休，转眼又过了";
const std::string told(int64_t n) { return toldHead + std::to_string(n) + "回合。\n\n"; }

struct NumbersCase {
    BattleSide hero, opponent;
    int32_t H, F;
    BattleNumbers want;
};

std::vector<int32_t> all(const BattleNumbers& n) {
    return {n.MeSDNum, n.YouSDNum, n.MeGJNum, n.YouGJNum, n.MeCSNum, n.YouCSNum};
}
template <size_t N>
void expectNumbers(const NumbersCase (&cases)[N]) {
    for (const NumbersCase& c : cases)
        EXPECT_EQ(all(NpcXmlList(c.hero, c.opponent, c.H, c.F)), all(c.want))
            << "hero " << c.hero.power << "/" << c.hero.outer << "/" << c.hero.inner << "/" << c.hero.agility
            << ", opponent " << c.opponent.power << "/" << c.opponent.outer << "/" << c.opponent.inner << "/"
            << c.opponent.agility;
}

TEST(CombatNumbers, FollowTheOrderOfEvaluationCapsAndPenetration) {
    const NumbersCase cases[] = {
        // 100/500×50+60 = 70, 100/1000×40+60 = 64; shares 100/90×40+1 and 100/90×50.
        {{1000, 100, 20, 50}, {500, 80, 30, 40}, 60, 20, {70, 64, 1400, 1200, 45, 55}},
        // Raw 130 capped at 100, then no penetration: 40 with H 60 and 50 with H 50; an
        // opponent without outer force over the hero's inner force loses H as well.
        {{1000, 30, 0, 70}, {100, 0, 30, 0}, 60, 20, {40, 0, 600, 0, 1, 100}},
        {{1000, 30, 0, 80}, {100, 0, 30, 0}, 50, 8, {50, 0, 240, 0, 1, 100}},
        // Opponent power 0: the hero's raw chance is 0 (division by zero).
        {{1000, 100, 0, 50}, {0, 0, 0, 50}, 60, 20, {0, 5, 2000, 0, 51, 50}},
        // Opponent agility 0: 100/97×97 falls just short of 100.
        {{1000, 100, 0, 97}, {500, 0, 0, 0}, 60, 20, {79, 0, 2000, 0, 1, 99}},
        // Hero agility 0, then both 0.
        {{1000, 100, 0, 0}, {500, 0, 0, 50}, 60, 20, {60, 5, 2000, 0, 101, 0}},
        {{0, 100, 0, 0}, {500, 0, 0, 0}, 60, 20, {60, -60, 2000, 0, 0, 0}},
    };
    expectNumbers(cases);
}

TEST(CombatNumbers, StopAtThe32BitEndsInsteadOfWrapping) {
    // An arena record may hold any 32-bit value; a wrapped number would turn a huge
    // chance or attack negative (and the subtractions overflowed).
    const NumbersCase cases[] = {
        // Opponent agility 2e9 against hero power 1: raw 2e11 is a chance of 100, then 40.
        {{1, 0, 0, 50}, {1000, 0, 0, 2000000000}, 60, 20, {5, 40, 0, 0, 100, 0}},
        // Outer force across the whole range: the hero's attack stops at the top, the
        // opponent's at the bottom.
        {{1000, INT32_MAX, 10, 50}, {1000, INT32_MIN, INT32_MIN, 50}, 60, 20, {65, 5, INT32_MAX, INT32_MIN, 51, 50}},
        {{1000, 200000000, 0, 50}, {1000, 0, 0, 50}, 60, 20, {65, 5, INT32_MAX, 0, 51, 50}},
        // A chance at the bottom that cannot penetrate stays at the bottom.
        {{1, 0, 0, 50}, {1000, 0, 0, -2000000000}, 60, 20, {5, INT32_MIN, 0, 0, 101, 0}},
    };
    expectNumbers(cases);
    L::气血记录 = L::真气记录 = L::外功记录 = L::内功记录 = L::轻功记录 = INT32_MAX;
    EXPECT_EQ(heroFightPower(), INT32_MAX);
}

TEST(CombatNumbers, HitSuffixAndCombatPower) {
    EXPECT_EQ(hitSuffixText(50, 70), "50(70%命中)");
    EXPECT_EQ(hitSuffixText(50, 0), "50(0%命中)");
    EXPECT_EQ(hitSuffixText(50, -10, true), "50(-10%命中)");
    EXPECT_EQ(hitSuffixText(50, 0, true), "50");
    L::气血记录 = 150, L::真气记录 = 55, L::外功记录 = 10, L::内功记录 = 20, L::轻功记录 = 30;
    EXPECT_EQ(vantor::realText(heroCombatPower()), "62.05");
}

TEST_F(CombatTest, SceneOpeningsAndAFightWonWithAnOrdinaryHitToZeroFirst) {
    numbers(100, 0, 50, 50, 50, 50);
    opponentHp = 90;
    script({{3, 0, 99}, {1, 0, 25}, {2, 0, 21},
            {10, 1, 100}, {5, 1, 100}, {45, 40, 50},    // hero hits: 45 left
            {60, 1, 100}, {50, 1, 100}, {40, 40, 50},   // opponent misses with chance 0
            {1, 1, 100}, {100, 1, 100}, {45, 40, 50},   // a roll of 100 hits at 100: exactly 0 left
            {50, 1, 100}, {1, 1, 100}, {41, 40, 50}});  // the next hit decides
    battle->start();
    EXPECT_EQ(battle->buzhou, 2);
    struct Mark {
        double at;
        std::string top;
        int32_t opponentHp;
    };
    const Mark marks[] = {
        {999, "", 90},
        {1000, "【场景:】 S3\n\n\n\n", 90},
        {1500, "我【侠客】 A1\n\n", 90},
        {2000, "\n【山贼】 B2\n\n", 90},
        {2500, "\n【山贼】 B2\n\n", 90},
        {3000, heroHit(45), 45},
        {3500, foeMiss, 45},
        {4000, heroHit(45), 0},
        {4500, heroFinal, 0},
        {5000, heroWon, 0},
    };
    double now = 0;
    for (const Mark& m : marks) {
        run(m.at - now);
        now = m.at;
        EXPECT_EQ(log.substr(0, m.top.size()), m.top) << "at " << m.at;
        EXPECT_EQ(opponentHp, m.opponentHp) << "at " << m.at;
    }
    EXPECT_TRUE(endings.empty());
    advance(500);
    EXPECT_EQ(endings, std::vector<std::string>{"won"});
    EXPECT_EQ(battle->buzhou, 4);
    EXPECT_EQ(log, heroWon + heroFinal + heroHit(45) + foeMiss + heroHit(45) + "\n【山贼】 B2\n\n" +
                       "我【侠客】 A1\n\n" + "【场景:】 S3\n\n\n\n");
    run(10000);
    EXPECT_EQ(endings.size(), 1u);
    EXPECT_EQ(plat::Engine::get().pendingTimers(), 0u);
}

TEST_F(CombatTest, DefeatChainSetsHeroToZeroThenRunsBothDefeatActions) {
    numbers(0, 100, 50, 50, 50, 50);
    heroHp = 30;
    battle->setup.lostSecond = [this] {
        endings.push_back("lost2");
        log = defeatAdvice("山贼");
    };
    script({{70, 1, 100}, {1, 1, 100}, {31, 40, 50}});
    exchange();
    EXPECT_EQ(battle->buzhou, 4);
    advance(500);
    EXPECT_EQ(log, foeFinal);
    EXPECT_EQ(heroHp, 0);
    advance(500);
    EXPECT_EQ(log, foeWon + foeFinal);
    EXPECT_EQ(endings, std::vector<std::string>{"lost1"});
    advance(500);
    EXPECT_EQ(endings, (std::vector<std::string>{"lost1", "lost2"}));
    EXPECT_EQ(log, "您可以通过以下内容提升自己：\n1、属性洗髓来配出一个适合的属性。\n2、通过锻造来升级您的装备。\n"
                   "3、提升等级穿上更高级的装备. \n4、说不定是您的运气不好，要不在挑战一次？\n\n【山贼】把您打败了！");
}

struct StrikeCase {
    int32_t MeSD, YouSD, MeCS, YouCS, c, r, drawn;
    std::string line;
    int32_t G = 50;
};

TEST_F(CombatTest, OneExchangeIsOneStrikeByTheInitiativeRoll) {
    const StrikeCase cases[] = {
        // MeCS ≤ YouCS: the hero strikes on c ≤ YouCS.
        {80, 80, 45, 55, 55, 80, 45, heroHit(45)},
        {80, 80, 45, 55, 56, 80, 45, foeHit(45)},
        // MeCS > YouCS: the opponent strikes on c ≤ MeCS.
        {80, 80, 61, 39, 61, 81, 45, foeMiss},
        {80, 80, 61, 39, 62, 81, 45, heroMiss},
        // Both agilities 0: the opponent strikes every exchange.
        {80, 80, 0, 0, 1, 1, 45, foeHit(45)},
        // A chance of 0 or less never lands, even on a roll of 1.
        {0, 80, 50, 50, 1, 1, 45, heroMiss},
        {-20, 80, 50, 50, 1, 1, 45, heroMiss},
        // Damage below 1 is raised to 1.
        {80, 80, 50, 50, 1, 1, -5, heroHit(1), 5},
    };
    for (const StrikeCase& c : cases) {
        log.clear();
        heroHp = opponentHp = 1000;
        numbers(c.MeSD, c.YouSD, c.G, c.G, c.MeCS, c.YouCS);
        script({{c.c, 1, 100}, {c.r, 1, 100}, {c.drawn, c.G - 10, c.G}});
        exchange();
        advance(500);
        EXPECT_EQ(log, c.line) << "c " << c.c << ", r " << c.r;
        battle->stop();
    }
}

TEST_F(CombatTest, HeroHpChangedDuringThePauseIsWoundedFromItsNewValueNeverBelowZero) {
    numbers(0, 100, 50, 50, 0, 0);
    const struct {
        int32_t before, during, d, after;
    } cases[] = {{100, 200, 45, 155}, {45, 5, 40, 0}};
    for (const auto& c : cases) {
        log.clear();
        heroHp = c.before;
        script({{1, 1, 100}, {1, 1, 100}, {c.d, 40, 50}});
        exchange();
        heroHp = c.during;
        advance(500);
        EXPECT_EQ(heroHp, c.after);
        EXPECT_EQ(log, foeHit(c.d)) << "a plain hit stays a plain hit";
        battle->stop();
    }
}

TEST_F(CombatTest, NothingPendingTakesEffectAfterTheScreenClosesOrTheFightIsRestarted) {
    numbers(100, 100, 50, 50, 50, 50);
    for (double closeAt : {500.0, 1700.0, 2700.0}) {
        log.clear();
        endings.clear();
        open = true;
        battle->start();
        run(closeAt);
        open = false;
        const std::string before = log;
        const int32_t hp = opponentHp;
        run(20000);
        EXPECT_EQ(log, before) << "closed at " << closeAt;
        EXPECT_EQ(opponentHp, hp);
        EXPECT_TRUE(endings.empty());
    }
    // A fight fought out at once leaves its decisive chain pending, and a close stops it.
    battle->setup.slowExchanges = 0;
    log.clear();
    heroHp = opponentHp = 10;
    open = true;
    exchange();
    EXPECT_EQ(battle->buzhou, 4);
    open = false;
    run(20000);
    EXPECT_EQ(log, told(1));  // both always hit for 40 or more: the first strike decides
    EXPECT_TRUE(endings.empty());
    battle->setup.slowExchanges = 200;
    // A rematch drops the old fight's step and begins with the scene after 1000 ms.
    open = true;
    battle->start();
    run(1200);
    log.clear();
    script({{7, 0, 99}});
    battle->start();
    advance(999);
    EXPECT_EQ(log, "");
    advance(1);
    EXPECT_EQ(log, "【场景:】 S7\n\n\n\n");
}

// Scripted exchanges for the numbers 50/50/50/50/50/50: the hero strikes on an initiative
// roll of 1, the opponent on 100; a hit roll of 1 lands, 100 misses; damage from 40 to 50.
struct Exchanges {
    std::vector<Draw> draws;
    std::string lines;  // the lines they show, newest first
    Exchanges& add(bool hero, bool hit, int d = 45, bool shown = true) {
        draws.insert(draws.end(), {{hero ? 1 : 100, 1, 100}, {hit ? 1 : 100, 1, 100}, {d, 40, 50}});
        if (shown) lines = (hero ? (hit ? heroHit(d) : heroMiss) : (hit ? foeHit(d) : foeMiss)) + lines;
        return *this;
    }
    Exchanges& misses(int n) {
        for (int i = 0; i < n; ++i) add(i % 2 == 0, false);
        return *this;
    }
    // Drawn in the part fought at once: no line of their own.
    Exchanges& quick(bool hero, bool hit, int d = 45) { return add(hero, hit, d, false); }
};

const BattleNumbers even{50, 50, 50, 50, 50, 50};
// The hero of the arena cases: 气血 50000, 外功 100, 内功 100, 轻功 50 (power 750).
const BattleSide arenaHero{750, 100, 100, 50};

struct FightCase {
    const char* what;
    BattleNumbers numbers;
    int32_t heroHp, opponentHp;
    Exchanges script;  // no draws: the seeded source decides
    bool heroWins;
    int shown;                  // exchanges told line by line
    int64_t foughtMin = 0;      // told in one line; 0: no such line
    int64_t foughtMax = 0;
    int32_t winnerHp = -1;      // -1: whatever the draws left
    int32_t quickExchanges = BattleSetup{}.quickExchanges;
};

TEST_F(CombatTest, EveryFightEndsSoonAndAsItsOwnRulesDecideIt) {
    Exchanges normal;
    normal.misses(197).add(true, true, 45).add(true, true, 50).add(true, true, 41, false);
    const FightCase cases[] = {
        {"decided at the 200th exchange: told line by line", even, 1000, 100, normal, true, 199, 0, 0, 1000},
        // Opponent agility 0: the hero strikes every exchange and can never penetrate;
        // the record could hit but never strikes.
        {"arena record that never strikes", NpcXmlList(arenaHero, {1000000, 2000000000, 2000000000, 0}, 60, 20),
         50000, 100, {}, false, 10},
        // Stage 5 (agility 118) against a hero of agility 1: the boss strikes every
        // exchange and never hits; the hero could hit but never strikes.
        {"stage boss that always strikes and never hits", NpcXmlList({20301, 100, 200, 1}, {588, 150, 36, 118}, 60, 20),
         2000000, 14700, {}, false, 10},
        // 2147483647 HP that cannot hit the hero: days on screen, about a million
        // exchanges of 1990 to 2000 at once.
        {"record of 2147483647 HP that cannot hit", NpcXmlList(arenaHero, {10, 0, 0, 0}, 60, 20), 50000, INT32_MAX,
         {}, true, 200, 1073000, 1079000, 50000},
        {"hero wins in the part fought at once", even, 1000, 100,
         Exchanges().misses(200)
             .quick(false, true, 45).quick(true, true, 50).quick(true, false).quick(true, true, 50).quick(true, true, 41),
         true, 200, 5, 5, 955},
        {"opponent wins in the part fought at once", even, 60, 100,
         Exchanges().misses(200).quick(true, true, 45).quick(false, true, 50).quick(false, true, 45),
         false, 200, 3, 3, 55},
        // One damage a hit on 2147483647 each: never decided, the hero lands a hundred
        // times as often.
        {"bound reached: the hero took the larger share", {100, 1, 1, 1, 50, 50}, INT32_MAX, INT32_MAX, {}, true, 200,
         BattleSetup{}.quickExchanges, BattleSetup{}.quickExchanges},
        {"bound reached: the larger share wins, not the larger damage", even, 1000, 1000000,
         Exchanges().misses(200).quick(true, true, 50).quick(false, true, 40), false, 200, 2, 2, 999950, 2},
        {"bound reached with equal shares: given up", even, 1000, 1000,
         Exchanges().misses(200).quick(true, true, 45).quick(false, true, 45), false, 200, 2, 2, 955, 2},
    };
    for (const FightCase& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        endings.clear();
        vantor::seedRandom(16);
        script(c.script.draws);
        heroHp = c.heroHp;
        opponentHp = c.opponentHp;
        battle->setup.numbers = c.numbers;
        battle->setup.quickExchanges = c.quickExchanges;
        exchange();
        run(500.0 * c.shown - 1);
        EXPECT_EQ(battle->buzhou, 3);
        advance(1);
        EXPECT_EQ(battle->buzhou, 4);
        run(1500);
        const std::vector<std::string> won{"won"}, lost{"lost1", "lost2"};
        EXPECT_EQ(endings, c.heroWins ? won : lost);
        EXPECT_EQ(c.heroWins ? opponentHp : heroHp, 0);
        if (c.winnerHp >= 0) {
            EXPECT_EQ(c.heroWins ? heroHp : opponentHp, c.winnerHp);
        }

        std::string rest = log;
        const std::string chain = c.heroWins ? heroWon + heroFinal : foeWon + foeFinal;
        ASSERT_EQ(rest.rfind(chain, 0), 0u) << rest.substr(0, 300);
        rest.erase(0, chain.size());
        if (c.foughtMax > 0) {
            ASSERT_EQ(rest.rfind(toldHead, 0), 0u) << rest.substr(0, 300);
            const int64_t n = std::stoll(rest.substr(toldHead.size()));
            EXPECT_GE(n, c.foughtMin);
            EXPECT_LE(n, c.foughtMax);
            rest.erase(0, told(n).size());
            EXPECT_EQ(battle->exchanges, c.shown + n);
        }
        if (!c.script.draws.empty()) {
            EXPECT_EQ(rest, c.script.lines);
        }
        // What is left is the exchanges told one by one.
        int lines = 0;
        for (const std::string& one : {std::string("\n-->【我】的攻击"), std::string("【山贼】的攻击对【我】"),
                                       std::string("【山贼】对【我】的攻击")})
            for (size_t at = 0; (at = rest.find(one, at)) != std::string::npos; at += one.size()) ++lines;
        EXPECT_EQ(lines, c.shown);
        battle->stop();
    }
}

TEST_F(CombatTest, ExchangesFoughtAtOnceDrawAsTheSlowFightWould) {
    // The same seed fought slowly to its end and fought out after 200 exchanges: same
    // winner, same number of exchanges, same HP left, the first 200 lines alike.
    for (uint64_t seed : {1, 2, 3}) {
        struct Result {
            std::vector<std::string> endings;
            int32_t exchanges, heroHp, opponentHp;
            std::string log;
        };
        auto fight = [&](int32_t slow) {
            log.clear();
            endings.clear();
            heroHp = opponentHp = 1000;
            numbers(3, 3, 50, 50, 50, 50);
            battle->setup.slowExchanges = slow;
            vantor::seedRandom(seed);
            exchange();
            for (int i = 0; i < 100000 && battle->buzhou != 4; ++i) advance(500);
            const int32_t hp[] = {heroHp, opponentHp};
            run(1500);
            return Result{endings, battle->exchanges, hp[0], hp[1], log};
        };
        const Result slow = fight(INT32_MAX), quick = fight(200);
        ASSERT_GT(slow.exchanges, 200) << seed;
        EXPECT_EQ(quick.endings, slow.endings) << seed;
        EXPECT_EQ(quick.exchanges, slow.exchanges) << seed;
        EXPECT_EQ(quick.heroHp, slow.heroHp) << seed;
        EXPECT_EQ(quick.opponentHp, slow.opponentHp) << seed;
        const std::string line = told(slow.exchanges - 200);
        const size_t at = quick.log.find(line);
        ASSERT_NE(at, std::string::npos) << seed;
        const std::string first200 = quick.log.substr(at + line.size());
        EXPECT_EQ(slow.log.substr(slow.log.size() - first200.size()), first200) << seed;
    }
}

TEST_F(CombatTest, HpAndAttackAtThe32BitEndsStrikeWithoutWrapping) {
    // The hero strikes and hits; an arena record's HP or attack may sit at either end.
    const struct {
        int32_t hp, attack;
        std::vector<Draw> damage;
        int32_t hpAfter, step;
        std::string line;
    } cases[] = {
        {INT32_MIN, 50, {{45, 40, 50}}, 0, 4, heroFinal},  // below 0 already: the final blow
        {INT32_MAX, INT32_MAX, {{INT32_MAX, INT32_MAX - 10, INT32_MAX}}, 0, 3, heroHit(INT32_MAX)},
        {10, INT32_MIN + 5, {}, 9, 3, heroHit(1)},  // any draw of a negative attack does 1
    };
    for (const auto& c : cases) {
        log.clear();
        endings.clear();
        opponentHp = c.hp;
        numbers(100, 0, c.attack, 0, 50, 50);
        std::vector<Draw> draws{{1, 1, 100}, {1, 1, 100}};
        draws.insert(draws.end(), c.damage.begin(), c.damage.end());
        script(draws);
        exchange();
        EXPECT_EQ(battle->buzhou, c.step) << c.hp;
        advance(500);
        EXPECT_EQ(opponentHp, c.hpAfter) << c.hp;
        EXPECT_EQ(log.rfind(c.line, 0), 0u) << log;
        battle->stop();
    }
}

TEST_F(CombatTest, DuelWinGrantsExperienceWithItsLineAndToast) {
    battleWinExp(battle->setup.log, 50000);
    EXPECT_EQ(log, "您获得了50000经验\n\n");
    EXPECT_EQ(saved("Vantor_经验记录"), json::array({50000, 100000}));
    EXPECT_EQ(toasts(30, 8, "+50000经验"), 1);
}

}  // namespace
