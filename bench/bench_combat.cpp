// The longest fight fought out at once: five million exchanges of one damage a hit on
// 2147483647 HP a side, so no hit decides and the bound ends it. A frame is 16.7 ms;
// one exchange must stay far below that, and the whole under half a second.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "adventure/NpcBattle.h"
#include "platform/time/Engine.h"
#include "shell/Random.h"

namespace {

void BM_FightOutToTheBound(benchmark::State& state) {
    plat::Engine::get().reset();
    vantor::resetRandom();
    int32_t heroHp = 0, opponentHp = 0;
    BattleSetup setup;
    setup.numbers = BattleNumbers{100, 1, 1, 1, 50, 50};
    setup.heroHp = [&] { return heroHp; };
    setup.setHeroHp = [&](int32_t v) { heroHp = v; };
    setup.opponentHp = [&] { return opponentHp; };
    setup.setOpponentHp = [&](int32_t v) { opponentHp = v; };
    setup.slowExchanges = 0;  // straight into the part fought at once
    auto battle = BattleRoutine::create(setup);
    for (auto _ : state) {
        heroHp = opponentHp = INT32_MAX;
        battle->buzhou = 3;
        battle->exchanges = 0;
        battle->NpcBattle(3);
        benchmark::DoNotOptimize(battle->exchanges);
        battle->stop();  // the decisive chain is not measured
    }
    if (battle->exchanges != setup.quickExchanges) state.SkipWithError("the bound was not reached");
    state.SetItemsProcessed(state.iterations() * int64_t(setup.quickExchanges));
    plat::Engine::get().reset();
}
BENCHMARK(BM_FightOutToTheBound)->Unit(benchmark::kMillisecond);

}  // namespace
