#pragma once

#include <benchmark/benchmark.h>

// Reports throughput of a benchmark that processed `samplesPerIteration`
// samples per channel per iteration at `sampleRate`, as samples per second
// and as a multiple of real time.
inline void reportRealTime (benchmark::State& state, double samplesPerIteration, double sampleRate)
{
    const double samples = samplesPerIteration * (double) state.iterations();
    state.counters["samples/s"] = benchmark::Counter (samples, benchmark::Counter::kIsRate);
    state.counters["x_realtime"] = benchmark::Counter (samples / sampleRate, benchmark::Counter::kIsRate);
}
