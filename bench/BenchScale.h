#pragma once
// Times a benchmark's work at 1000 and 6000 branches and reports how much
// longer the larger case takes, so that a pass growing faster than the mine
// shows at once.

#include <benchmark/benchmark.h>

#include <ctime>
#include <map>
#include <string>

namespace bench_scale {

// The thread's processor time in seconds, so that other work on the
// machine does not count.
inline double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Runs `prepare` untimed and `run` timed in every iteration; reports the
// processor time of `run` (ms) and, for the 6000 case, its ratio to the
// 1000 case's.
template <class Prepare, class Run>
inline void timeScaled(benchmark::State& state, const std::string& name, Prepare prepare, Run run) {
    static std::map<std::string, double> at1000;
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        prepare();
        state.ResumeTiming();
        const double t0 = threadSeconds();
        run();
        total += threadSeconds() - t0;
    }
    const double each = total / double(state.iterations());
    state.counters["ms"] = each * 1e3;
    if (state.range(0) == 1000)
        at1000[name] = each;
    else if (const auto it = at1000.find(name); it != at1000.end() && it->second > 0)
        state.counters["x_vs_1000"] = each / it->second;
}

} // namespace bench_scale
