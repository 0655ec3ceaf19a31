// Micro-benchmarks of the curve lookup and of one remaining-ratio calculation, and of a
// million typed distances looked up one by one against the array lookup.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "shock_curve.hpp"

namespace {

// A lookup at one distance: on a node, between near nodes, between far nodes, beyond the last.
void percent_remaining_at(benchmark::State& state, double distance) {
    velmora::fill_shock_curve();
    for (auto _ : state) {
        benchmark::DoNotOptimize(distance);
        benchmark::DoNotOptimize(velmora::percent_remaining_at(distance));
    }
}
BENCHMARK_CAPTURE(percent_remaining_at, source, 0.0);
BENCHMARK_CAPTURE(percent_remaining_at, between_nodes_3_and_4, 12.0);
BENCHMARK_CAPTURE(percent_remaining_at, between_nodes_32_and_33, 100.0);
BENCHMARK_CAPTURE(percent_remaining_at, between_nodes_39_and_40, 450.0);
BENCHMARK_CAPTURE(percent_remaining_at, beyond_the_last_node, 1000.0);

// One calculation as the dialogue makes it: fill the curve, then the ratio from 12 to 100 inches.
void fill_and_evaluate_remaining_ratio(benchmark::State& state) {
    double start = 12;
    double end = 100;
    for (auto _ : state) {
        benchmark::DoNotOptimize(start);
        benchmark::DoNotOptimize(end);
        velmora::fill_shock_curve();
        benchmark::DoNotOptimize(velmora::evaluate_remaining_ratio(start, end));
    }
}
BENCHMARK(fill_and_evaluate_remaining_ratio);

// The ratio alone, on a filled curve.
void evaluate_remaining_ratio(benchmark::State& state) {
    velmora::fill_shock_curve();
    double start = 12;
    double end = 100;
    for (auto _ : state) {
        benchmark::DoNotOptimize(start);
        benchmark::DoNotOptimize(end);
        benchmark::DoNotOptimize(velmora::evaluate_remaining_ratio(start, end));
    }
}
BENCHMARK(evaluate_remaining_ratio);

// A million distances as people type them, with up to three decimals from 0 to 520 inches, in
// a random order from a fixed seed: the same set on every run.
const std::vector<double>& million_typed_distances() {
    static const std::vector<double> distances = [] {
        std::mt19937_64 random(27);
        std::uniform_int_distribution<int> thousandths(0, 520'000);
        std::vector<double> typed(1'000'000);
        for (double& d : typed) {
            d = thousandths(random) / 1000.0;
        }
        return typed;
    }();
    return distances;
}

// The library's own loop: percent_remaining_at, a pass over the nodes, for each distance.
void million_typed_distances_one_by_one(benchmark::State& state) {
    const std::vector<double>& distances = million_typed_distances();
    std::vector<double> percents(distances.size());
    for (auto _ : state) {
        for (std::size_t k = 0; k < distances.size(); ++k) {
            percents[k] = velmora::percent_remaining_at(distances[k]);
        }
        benchmark::DoNotOptimize(percents.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(distances.size()));
}
BENCHMARK(million_typed_distances_one_by_one)->Unit(benchmark::kMillisecond);

// The same distances through the array lookup and its index.
void million_typed_distances_through_the_array_lookup(benchmark::State& state) {
    const std::vector<double>& distances = million_typed_distances();
    std::vector<double> percents(distances.size());
    for (auto _ : state) {
        velmora::percent_remaining_at_each(distances, percents);
        benchmark::DoNotOptimize(percents.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(distances.size()));
}
BENCHMARK(million_typed_distances_through_the_array_lookup)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
