// Levels in g taken or refused, and where a shock falls to an allowed level, against the tests'
// own reading of the figure.
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "figure_curve.hpp"
#include "number_text.hpp"
#include "shock_curve.hpp"
#include "shock_levels.hpp"

namespace {

using velmora::falls_kind;
using velmora::level_verdict;
using velmora::number_text;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(check_level, takes_levels_above_zero_up_to_ten_million_g) {
    struct verdict_case {
        double level;
        level_verdict verdict;
    };
    const verdict_case cases[] = {
        {5000, level_verdict::accepted},
        {std::numeric_limits<double>::denorm_min(), level_verdict::accepted},
        {1e7, level_verdict::accepted},
        {0, level_verdict::not_above_zero},
        {-0.0, level_verdict::not_above_zero},
        {-5000, level_verdict::not_above_zero},
        {-inf, level_verdict::not_above_zero},
        {std::nextafter(1e7, inf), level_verdict::above_limit},
        {inf, level_verdict::above_limit},
        {nan, level_verdict::not_a_number},
    };
    for (const verdict_case& c : cases) {
        EXPECT_EQ(velmora::check_level(c.level), c.verdict) << c.level;
    }
}

// The allowed level as a percent of the peak, by the tests' own reading of the figure.
double figure_percent_of(double level, double allowed, double start) {
    return allowed / level * velmora_test::formula_percent_at(std::min(start, 500.0));
}

TEST(where_level_falls_to, every_kind) {
    struct falls_case {
        const char* what;
        double level;
        double allowed;
        double start;
        falls_kind kind;
        double distance;  // to a micro-inch
        int node;
    };
    const falls_case cases[] = {
        {"sloped, the worked example", 5000, 1000, 12, falls_kind::between_nodes, 70.629516, 23},
        {"from the flat stretch at the source", 1000, 950, 2, falls_kind::between_nodes, 6.603866,
         2},
        {"between 107.32 and 150 inches", 1000, 95, 0, falls_kind::between_nodes, 130.185701, 36},
        {"at a node", 1000, 90, 0, falls_kind::at_node, 150, 36},
        {"at the last node", 2500, 100, 0, falls_kind::at_node, 500, 40},
        {"already met: the same level", 5000, 5000, 12, falls_kind::met_at_start, 12, -1},
        {"already met: a higher level", 5000, 6000, 12, falls_kind::met_at_start, 12, -1},
        {"already met beyond the last node", 1000, 1000, 600, falls_kind::met_at_start, 600, -1},
        {"already met at an infinite starting point", 1000, 1000, inf, falls_kind::met_at_start,
         inf, -1},
        {"never: below the curve's last level", 5000, 200, 12, falls_kind::never, inf, -1},
        {"never: from beyond the last node", 1000, 500, 600, falls_kind::never, inf, -1},
        {"never: from an infinite starting point", 1000, 500, inf, falls_kind::never, inf, -1},
        {"a negative starting point", 5000, 1000, -1, falls_kind::off_the_curve, -1, -1},
        {"a NaN starting point", 5000, 1000, nan, falls_kind::off_the_curve, nan, -1},
        {"a level of 0", 0, 1000, 12, falls_kind::off_the_curve, 12, -1},
        {"an allowed level above the limit", 5000, 2e7, 12, falls_kind::off_the_curve, 12, -1},
    };
    for (const falls_case& c : cases) {
        const velmora::level_falls falls =
            velmora::where_level_falls_to(c.level, c.allowed, c.start);
        EXPECT_EQ(falls.kind, c.kind) << c.what;
        EXPECT_EQ(falls.node, c.node) << c.what;
        EXPECT_TRUE(falls.distance == c.distance || std::fabs(falls.distance - c.distance) < 1e-6 ||
                    (std::isnan(c.distance) && std::isnan(falls.distance)))
            << c.what << ": " << falls.distance;
        if (c.kind != falls_kind::off_the_curve) {
            EXPECT_NEAR(falls.percent, figure_percent_of(c.level, c.allowed, c.start), 1e-12)
                << c.what;
        }
    }
}

TEST(where_level_falls_to, the_lowest_level_is_the_level_beyond_the_last_node) {
    // 5000 g at 12 inches: 5000 x 4 / 76.501 g from 500 inches on.
    EXPECT_NEAR(velmora::where_level_falls_to(5000, 200, 12).lowest_level, 261.43389900808484,
                1e-9);
    EXPECT_EQ(velmora::where_level_falls_to(1000, 500, 600).lowest_level, 1000);
    EXPECT_EQ(velmora::where_level_falls_to(1000, 500, inf).lowest_level, 1000);
}

// Levels and starting points as people type them: where the shock never falls to the allowed
// level, its lowest level can always be written above it; where it falls between two nodes
// or at one, the node given is the one at or just past the distance.
TEST(where_level_falls_to, typed_levels_keep_their_promises) {
    for (const double start : {0.0, 2.5, 12.0, 66.829, 100.0, 250.0, 499.9, 500.0, 650.0}) {
        for (const double level : {1.0, 50.0, 1000.0, 5000.0, 12345.6, 1e7}) {
            for (int thousandths = 1; thousandths <= 1000; ++thousandths) {
                const double allowed = level * thousandths / 1000;
                const velmora::level_falls falls =
                    velmora::where_level_falls_to(level, allowed, start);
                const auto node = static_cast<std::size_t>(falls.node);
                switch (falls.kind) {
                    case falls_kind::never: {
                        number_text text{};
                        ASSERT_TRUE(velmora::write_above(falls.lowest_level, allowed, text))
                            << level << " g at " << start << " to " << allowed << " g";
                        break;
                    }
                    case falls_kind::between_nodes:
                    case falls_kind::at_node:
                        ASSERT_GT(falls.distance, start);
                        ASSERT_LT(velmora_test::figure_nodes[node - 1].distance, falls.distance);
                        ASSERT_EQ(falls.kind == falls_kind::at_node,
                                  velmora_test::figure_nodes[node].distance == falls.distance);
                        ASSERT_LE(falls.distance, velmora_test::figure_nodes[node].distance);
                        break;
                    case falls_kind::met_at_start:
                        ASSERT_EQ(falls.distance, start);
                        ASSERT_LE(velmora_test::formula_percent_at(start), falls.percent);
                        break;
                    case falls_kind::off_the_curve:
                        FAIL() << level << " g at " << start << " to " << allowed << " g";
                }
            }
        }
    }
}

}  // namespace
