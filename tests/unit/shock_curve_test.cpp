#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iomanip>
#include <limits>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <gtest/gtest.h>

#include "figure_curve.hpp"
#include "shock_curve.hpp"

namespace {

using velmora::evaluate_remaining_ratio;
using velmora::fill_shock_curve;
using velmora::percent_remaining_at;
using velmora::shock_curve;

using velmora_test::figure_node;
using velmora_test::figure_nodes;

class shock_curve_lookup : public testing::Test {
protected:
    void SetUp() override {
        fill_shock_curve();
    }
};

TEST_F(shock_curve_lookup, every_node_distance_gives_that_nodes_percent_exactly) {
    for (const figure_node& n : figure_nodes) {
        EXPECT_EQ(percent_remaining_at(n.distance), n.percent) << "at " << n.distance << " inch";
    }
}

TEST_F(shock_curve_lookup, between_and_beyond_nodes) {
    struct lookup_case {
        const char* what;
        double distance;
        double percent;
        double tolerance;
    };
    constexpr double inf = std::numeric_limits<double>::infinity();
    const lookup_case cases[] = {
        {"flat start, inside", 2.5, 100, 0},
        {"flat start, just below node 1", 5.3658, 100, 0},
        {"smallest positive distance", std::numeric_limits<double>::denorm_min(), 100, 0},
        {"between nodes 3 and 4", 12, 76.501, 5e-4},
        {"between nodes 32 and 33", 100, 10.4148, 5e-5},
        {"between nodes 6 and 7", 20, 56.7484, 5e-5},
        {"halfway between 107.32 and 150", 128.66, 9.5385, 1e-9},
        {"halfway between 400 and 500", 450, 4.5, 1e-12},
        {"just below the last node", 499.999, 4.00001, 1e-6},
        {"flat beyond the last node", 1000, 4, 0},
        {"far beyond the last node", 1e300, 4, 0},
        {"infinitely far", inf, 4, 0},
    };
    for (const lookup_case& c : cases) {
        EXPECT_NEAR(percent_remaining_at(c.distance), c.percent, c.tolerance) << c.what;
    }
}

TEST_F(shock_curve_lookup, interpolation_stays_between_its_two_nodes) {
    for (std::size_t i = 0; i + 1 < std::size(figure_nodes); ++i) {
        const figure_node lower = figure_nodes[i];
        const figure_node upper = figure_nodes[i + 1];
        for (const double t : {0.001, 0.25, 0.5, 0.75, 0.999}) {
            const double distance = lower.distance + t * (upper.distance - lower.distance);
            const double percent = percent_remaining_at(distance);
            EXPECT_LE(percent, lower.percent) << "at " << distance << " inch";
            EXPECT_GE(percent, upper.percent) << "at " << distance << " inch";
        }
    }
}

TEST_F(shock_curve_lookup, distances_off_the_curve_give_nan) {
    EXPECT_TRUE(std::isnan(percent_remaining_at(-0.5)));
    EXPECT_TRUE(std::isnan(percent_remaining_at(std::numeric_limits<double>::quiet_NaN())));
}

TEST_F(shock_curve_lookup, negative_zero_is_the_source) {
    EXPECT_EQ(percent_remaining_at(-0.0), 100);
}

TEST(remaining_ratio, worked_cases) {
    struct ratio_case {
        double start;
        double end;
        double start_fraction;
        double end_fraction;
        double ratio;
        double tolerance;
    };
    const ratio_case cases[] = {
        {12, 100, 0.76501, 0.104148, 0.13614, 5e-6},
        {0, 500, 1, 0.04, 0.04, 1e-15},
        {0, 0, 1, 1, 1, 0},
        {600, 700, 0.04, 0.04, 1, 1e-15},
        {20, 20, 0.567484, 0.567484, 1, 5e-7},
        {1, 5, 1, 1, 1, 0},
        {10.854, 150, 0.80469, 0.09, 0.09 / 0.80469, 1e-15},
    };
    fill_shock_curve();
    for (const ratio_case& c : cases) {
        const velmora::remaining_ratio_result result = evaluate_remaining_ratio(c.start, c.end);
        EXPECT_NEAR(result.start_fraction, c.start_fraction, c.tolerance) << c.start;
        EXPECT_NEAR(result.end_fraction, c.end_fraction, c.tolerance) << c.end;
        EXPECT_NEAR(result.ratio, c.ratio, c.tolerance) << c.start << " to " << c.end;
    }
}

TEST(remaining_ratio, equal_distances_give_exactly_one) {
    fill_shock_curve();
    for (const double d : {0.0, 3.0, 12.0, 20.0, 107.32, 128.66, 499.0, 500.0, 1e6}) {
        EXPECT_EQ(evaluate_remaining_ratio(d, d).ratio, 1) << d;
    }
}

TEST(shock_curve_table, filled_curve_keeps_its_invariants) {
    fill_shock_curve();
    const int last = shock_curve.last_node;
    ASSERT_EQ(last, 40);
    const auto n = static_cast<std::size_t>(last);
    EXPECT_EQ(shock_curve.node_distance[0], 0);
    EXPECT_EQ(shock_curve.node_percent[0], 100);
    EXPECT_EQ(shock_curve.node_percent[1], 100);
    EXPECT_EQ(shock_curve.node_percent[n], 4);
    for (std::size_t i = 0; i < n; ++i) {
        EXPECT_LT(shock_curve.node_distance[i], shock_curve.node_distance[i + 1]) << i;
        EXPECT_GE(shock_curve.node_percent[i], shock_curve.node_percent[i + 1]) << i;
    }
    for (std::size_t i = n + 1; i < velmora::shock_curve_capacity; ++i) {
        ASSERT_EQ(shock_curve.node_distance[i], 0) << i;
        ASSERT_EQ(shock_curve.node_percent[i], 0) << i;
    }
}

TEST(shock_curve_table, filling_twice_leaves_it_as_after_one_fill) {
    fill_shock_curve();
    const velmora::shock_curve_table once = shock_curve;
    fill_shock_curve();
    EXPECT_EQ(shock_curve.last_node, once.last_node);
    EXPECT_EQ(shock_curve.node_distance, once.node_distance);
    EXPECT_EQ(shock_curve.node_percent, once.node_percent);
}

// Distances drawn uniformly from lowest to highest, in ascending order, from a fixed seed so
// that a failure repeats.
std::vector<double> ascending_random_distances(double lowest, double highest, std::size_t count,
                                               std::mt19937_64& random) {
    std::uniform_real_distribution<double> draw(lowest, highest);
    std::vector<double> distances(count);
    std::generate(distances.begin(), distances.end(), [&] { return draw(random); });
    std::sort(distances.begin(), distances.end());
    return distances;
}

// Interpolation may round its last bit either way, but never beyond its interval's two
// nodes: a value above the first node's percent would give a fraction above 1 near the
// source, one below the last node's a fraction below 0.04 near 500 inches. Checked at
// random distances and at the very next double after each.
TEST(shock_curve_properties, stays_between_its_nodes) {
    std::mt19937_64 random(20261212);
    for (std::size_t i = 0; i + 1 < std::size(figure_nodes); ++i) {
        const figure_node lower = figure_nodes[i];
        const figure_node upper = figure_nodes[i + 1];
        for (const double d :
             ascending_random_distances(lower.distance, upper.distance, 4000, random)) {
            for (const double at : {d, std::nextafter(d, upper.distance)}) {
                const double percent = percent_remaining_at(at);
                ASSERT_LE(percent, lower.percent) << "above its interval's first node at " << at;
                ASSERT_GE(percent, upper.percent) << "below its interval's last node at " << at;
            }
        }
    }
}

TEST(shock_curve_properties, every_ratio_is_at_most_1_and_at_least_0_04) {
    std::mt19937_64 random(7);
    const std::vector<double> distances = ascending_random_distances(0, 700, 40000, random);
    for (std::size_t k = 0; k + 1 < distances.size(); ++k) {
        const double start = distances[k];
        for (const double end : {start, distances[k + 1], std::nextafter(start, 1e9)}) {
            const velmora::remaining_ratio_result r = evaluate_remaining_ratio(start, end);
            ASSERT_LE(r.ratio, 1) << start << " to " << end;
            ASSERT_GE(r.ratio, 0.04) << start << " to " << end;
            ASSERT_LE(r.start_fraction, 1) << start;
            ASSERT_GE(r.end_fraction, 0.04) << end;
        }
    }
}

TEST(shock_curve_properties, ratio_is_exactly_1_within_each_flat_stretch) {
    struct flat_stretch {
        const char* what;
        double from;
        double to;
        double fraction;
    };
    const flat_stretch stretches[] = {
        {"from the source", 0, 5.3659, 1},
        {"beyond the last node", 500, 1e6, 4 * 0.01},
    };
    std::mt19937_64 random(3);
    for (const flat_stretch& flat : stretches) {
        const std::vector<double> distances =
            ascending_random_distances(flat.from, flat.to, 20000, random);
        for (std::size_t k = 0; k + 1 < distances.size(); ++k) {
            const velmora::remaining_ratio_result r =
                evaluate_remaining_ratio(distances[k], distances[k + 1]);
            ASSERT_EQ(r.ratio, 1) << flat.what << ": " << distances[k] << " to "
                                  << distances[k + 1];
            ASSERT_EQ(r.start_fraction, flat.fraction) << flat.what << ": " << distances[k];
            ASSERT_EQ(r.end_fraction, flat.fraction) << flat.what << ": " << distances[k + 1];
        }
    }
}

// Where (1 - t) * a + t * b misses a flat stretch's percent by its last bit: the value is
// the stretch's own percent there, so a pair from it prints its ratio as its ending's
// fraction (1.5 to 410.5 prints 0.0489 twice, not 0.0489 and 0.049).
TEST(shock_curve_properties, flat_stretch_holds_where_the_formula_misses_it) {
    const velmora::remaining_ratio_result flat =
        evaluate_remaining_ratio(1.2454767572618497, 1.2704827983643678);
    EXPECT_EQ(flat.end_fraction, 1);
    EXPECT_EQ(flat.ratio, 1);
    for (const double start : {0.5, 1.5, 2.5, 5.3}) {
        for (const double end : {302.5, 327.5, 410.5, 12.0}) {
            const velmora::remaining_ratio_result r = evaluate_remaining_ratio(start, end);
            EXPECT_EQ(r.start_fraction, 1) << start;
            EXPECT_EQ(r.ratio, r.end_fraction) << start << " to " << end;
        }
    }
}

// The distances people type, with up to three decimals, read exactly as the curve's own
// formula reads them in double: the printed digits follow from that, ties included.
TEST(shock_curve_properties, typed_distances_read_as_the_formula_gives_them) {
    for (int thousandths = 0; thousandths <= 520'000; ++thousandths) {
        const double d = thousandths / 1000.0;
        ASSERT_EQ(percent_remaining_at(d), velmora_test::formula_percent_at(d)) << d << " inch";
    }
}

// The lookup against the tests' own reading of the figure, in extended precision.
TEST(shock_curve_properties, agrees_with_an_independent_reading_of_the_figure) {
    std::mt19937_64 random(11);
    for (const double d : ascending_random_distances(0, 600, 20000, random)) {
        const long double expected = velmora_test::reference_percent_at(d);
        ASSERT_NEAR(percent_remaining_at(d), static_cast<double>(expected), 1e-12) << d;
    }
}

// The array lookup, percent_remaining_at_each, finds intervals through an index of its own:
// every value it gives must be percent_remaining_at's, bit for bit, NaN included.
using velmora::percent_remaining_at_each;

// A double written so that its bits can be read back: 17 digits and its hexadecimal form.
std::string exactly(double value) {
    std::ostringstream text;
    text << std::setprecision(17) << value << " (" << std::hexfloat << value << ")";
    return text.str();
}

// The distances, each looked up by the array lookup and by percent_remaining_at: success
// when every pair has the same bits, else the first distance where they differ.
testing::AssertionResult array_lookup_matches_the_scan(const std::vector<double>& distances) {
    std::vector<double> percents(distances.size());
    const std::size_t written = percent_remaining_at_each(distances, percents);
    if (written != distances.size()) {
        return testing::AssertionFailure()
               << "wrote " << written << " percents for " << distances.size() << " distances";
    }
    for (std::size_t k = 0; k < distances.size(); ++k) {
        const double scanned = percent_remaining_at(distances[k]);
        if (std::bit_cast<std::uint64_t>(percents[k]) != std::bit_cast<std::uint64_t>(scanned)) {
            return testing::AssertionFailure()
                   << "at " << exactly(distances[k]) << " inch the array lookup gave "
                   << exactly(percents[k]) << ", percent_remaining_at " << exactly(scanned);
        }
    }
    return testing::AssertionSuccess();
}

TEST(array_lookup, every_typed_distance_gives_the_scans_value) {
    std::vector<double> distances;
    for (int thousandths = 0; thousandths <= 520'000; ++thousandths) {
        distances.push_back(thousandths / 1000.0);
    }
    EXPECT_TRUE(array_lookup_matches_the_scan(distances));
}

// Nodes and the doubles next to them, where an interval ends and the next begins; the
// quarter inches and their neighbours, where the index passes from one cell to the next.
TEST(array_lookup, nodes_and_cell_edges_and_their_neighbours) {
    std::vector<double> distances;
    const auto add_with_neighbours = [&distances](double d) {
        distances.insert(distances.end(), {std::nextafter(d, -1.0), d, std::nextafter(d, 1e9)});
    };
    for (const figure_node& n : figure_nodes) {
        add_with_neighbours(n.distance);
    }
    for (int quarters = 0; quarters <= 2004; ++quarters) {
        add_with_neighbours(quarters / 4.0);
    }
    EXPECT_TRUE(array_lookup_matches_the_scan(distances));
}

TEST(array_lookup, off_the_curve_and_far_beyond_it) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double tiny = std::numeric_limits<double>::denorm_min();
    constexpr double huge = std::numeric_limits<double>::max();
    const std::vector<double> distances = {
        -0.0,   -tiny,   -1e-300,
        -0.001, -0.5,    -406.5,
        -500,   -huge,   -inf,
        nan,    -nan,    std::numeric_limits<double>::signaling_NaN(),
        0.0,    tiny,    std::numeric_limits<double>::min(),
        1e-300, 500.001, 520,
        1e6,    1e300,   huge,
        inf,
    };
    EXPECT_TRUE(array_lookup_matches_the_scan(distances));
}

TEST(array_lookup, random_distances_over_the_whole_curve) {
    std::mt19937_64 random(27);
    std::uniform_real_distribution<double> draw(-10, 600);
    std::vector<double> distances(1'000'000);
    std::generate(distances.begin(), distances.end(), [&] { return draw(random); });
    EXPECT_TRUE(array_lookup_matches_the_scan(distances));
}

// Spans of different lengths: as many as both hold are written, the rest left alone.
TEST(array_lookup, writes_as_many_as_both_spans_hold) {
    const std::vector<double> distances = {12, 100, 250, 600};
    constexpr double untouched = -7;
    struct length_case {
        const char* what;
        std::size_t distance_count;
        std::size_t percent_count;
        std::size_t written;
    };
    const length_case cases[] = {
        {"equal lengths", 4, 4, 4}, {"fewer percents", 4, 2, 2},       {"fewer distances", 3, 4, 3},
        {"no distances", 0, 4, 0},  {"no room for percents", 4, 0, 0},
    };
    for (const length_case& c : cases) {
        std::vector<double> percents(4, untouched);
        const std::size_t written =
            percent_remaining_at_each(std::span(distances).first(c.distance_count),
                                      std::span(percents).first(c.percent_count));
        EXPECT_EQ(written, c.written) << c.what;
        for (std::size_t k = 0; k < percents.size(); ++k) {
            EXPECT_EQ(percents[k], k < c.written ? percent_remaining_at(distances[k]) : untouched)
                << c.what << ", percent " << k;
        }
    }
}

TEST(array_lookup, in_place_over_its_own_distances) {
    std::vector<double> values = {0, 12, 100, 406.5, 600, -1};
    const std::vector<double> distances = values;
    EXPECT_EQ(percent_remaining_at_each(values, values), values.size());
    for (std::size_t k = 0; k < values.size(); ++k) {
        const double expected = percent_remaining_at(distances[k]);
        EXPECT_TRUE(values[k] == expected || (std::isnan(values[k]) && std::isnan(expected)))
            << distances[k];
    }
}

// The lookup never writes the curve's table, not even the values it already holds: in a
// child process whose pages holding the table are made read-only, a write would end it by
// SIGSEGV before it could exit normally.
TEST(array_lookup, never_writes_the_table) {
#ifdef _WIN32
    GTEST_SKIP() << "read-only pages are set up with mprotect, which Windows does not have";
#else
    // The pages from the one that holds the table's first byte to the one that holds its last.
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto* const table = reinterpret_cast<const char*>(&shock_curve);
    const std::uintptr_t offset_in_page = reinterpret_cast<std::uintptr_t>(table) % page;
    void* const first_page = const_cast<char*>(table - offset_in_page);
    const std::size_t length = (offset_in_page + sizeof shock_curve + page - 1) / page * page;
    std::vector<double> distances;
    for (int thousandths = 0; thousandths <= 520'000; thousandths += 7) {
        distances.push_back(thousandths / 1000.0);
    }
    std::vector<double> percents(distances.size());
    EXPECT_EXIT(
        {
            if (mprotect(first_page, length, PROT_READ) != 0) {
                std::_Exit(3);
            }
            percent_remaining_at_each(distances, percents);
            std::_Exit(percents.back() == percent_remaining_at(distances.back()) ? 0 : 4);
        },
        testing::ExitedWithCode(0), "");
#endif
}

// The inverse of the curve: where it falls to a level.
using velmora::distance_where_percent_falls_to;

// Holds distance_where_percent_falls_to(level, from) to its contract and to the tests' own
// inversion of the figure: at the distance it gives the curve is at most level, and a
// billionth of the distance (of an inch below one inch) before it above level, unless it is
// from itself; infinity when the figure never falls to level.
testing::AssertionResult falls_to_as_the_figure_does(double level, double from) {
    const double found = distance_where_percent_falls_to(level, from);
    const long double expected =
        velmora_test::reference_distance_where_percent_falls_to(level, from);
    testing::AssertionResult failure = testing::AssertionFailure()
                                       << "level " << level << " % from " << from << " inch gave "
                                       << found << ", the figure " << static_cast<double>(expected);
    if (std::isinf(expected)) {
        return found == std::numeric_limits<double>::infinity() ? testing::AssertionSuccess()
                                                                : failure;
    }
    const double just_before = found - 1e-9 * std::max(1.0, found);
    if (!(found >= from) || !(percent_remaining_at(found) <= level)) {
        return failure << ": the curve there is " << percent_remaining_at(found);
    }
    if (found != from && !(percent_remaining_at(just_before) > level)) {
        return failure << ": the curve is already there at " << just_before;
    }
    if (std::fabs(velmora_test::extended(found) - expected) > 1e-9L * std::max(1.0L, expected)) {
        return failure << ": too far from the figure's crossing";
    }
    return testing::AssertionSuccess();
}

TEST(distance_where_percent_falls_to, table_of_kinds) {
    struct falls_to_case {
        const char* what;
        double level;
        double from;
        double distance;
    };
    constexpr double inf = std::numeric_limits<double>::infinity();
    const falls_to_case cases[] = {
        {"sloped, between 66.829 and 70.976 inches", 15.30, 12, 70.6304167},
        {"a node's own percent", 80.469, 0, 10.854},
        {"just below the flat stretch from the source", 99.9, 0, 5.3906593},
        {"the flat stretch's own percent, from the source", 100, 0, 0},
        {"the flat stretch's own percent, inside it", 100, 3, 3},
        {"between 107.32 and 150 inches", 9.5385, 0, 128.66},
        {"the last node", 4, 0, 500},
        {"the last node's percent, from beyond it", 4, 600, 600},
        {"already met at the starting point", 80, 12, 12},
        {"above 100 percent: met at once", 150, 20, 20},
        {"below 4 percent: never", 3.99, 0, inf},
        {"0 percent: never", 0, 100, inf},
        {"below 4 percent from beyond the last node: never", 3, 700, inf},
    };
    for (const falls_to_case& c : cases) {
        const double found = distance_where_percent_falls_to(c.level, c.from);
        EXPECT_TRUE(found == c.distance || std::fabs(found - c.distance) < 1e-6)
            << c.what << ": " << found;
        EXPECT_TRUE(falls_to_as_the_figure_does(c.level, c.from)) << c.what;
    }
}

TEST(distance_where_percent_falls_to, nan_for_arguments_off_the_curve) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const std::pair<double, double> cases[] = {
        {nan, 0}, {10, nan}, {-1, 0}, {10, -0.5}, {inf, 0}, {-inf, 0}, {10, inf}, {10, -inf},
    };
    for (const auto& [level, from] : cases) {
        EXPECT_TRUE(std::isnan(distance_where_percent_falls_to(level, from)))
            << "level " << level << " from " << from;
    }
}

// Each sloped piece crossed at its middle level, from the source and from just past the
// piece's first node.
TEST(distance_where_percent_falls_to, every_piece) {
    for (std::size_t i = 0; i + 1 < std::size(figure_nodes); ++i) {
        const figure_node lower = figure_nodes[i];
        const figure_node upper = figure_nodes[i + 1];
        const double level = (lower.percent + upper.percent) / 2;
        for (const double from : {0.0, lower.distance, (lower.distance + upper.distance) / 4}) {
            EXPECT_TRUE(falls_to_as_the_figure_does(level, from)) << "piece " << i;
        }
    }
}

// Levels and starting points as people type them: levels with up to two decimals from 3 to
// 101 percent, from distances on nodes, between them and beyond the last.
TEST(distance_where_percent_falls_to, typed_levels_and_starting_points) {
    for (const char* from_text :
         {"0", "1.5", "5.3659", "12", "20.5", "66.829", "100", "107.32", "250", "499.9", "500"}) {
        const double from = std::strtod(from_text, nullptr);
        for (int hundredths = 300; hundredths <= 10'100; ++hundredths) {
            const double level = hundredths / 100.0;
            ASSERT_TRUE(falls_to_as_the_figure_does(level, from));
        }
    }
}

TEST(distance_where_percent_falls_to, random_levels_and_starting_points) {
    std::mt19937_64 random(2020);
    std::uniform_real_distribution<double> level_draw(0, 105);
    std::uniform_real_distribution<double> from_draw(0, 600);
    for (int k = 0; k < 100'000; ++k) {
        ASSERT_TRUE(falls_to_as_the_figure_does(level_draw(random), from_draw(random)));
    }
}

}  // namespace
