// The page's numbers beyond the console's: numbers written out in full with the C library's
// rounding, decimal ties included; levels in g taken or refused; and where a shock falls to
// an allowed level, against the tests' own reading of the figure.
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "figure_curve.hpp"
#include "shock_curve.hpp"
#include "web/page_numbers.hpp"

namespace {

using velmora::falls_kind;
using velmora::level_verdict;
using velmora::number_text;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The text write_in_full gives, or "(refused)" when it gives none.
std::string in_full(double value, int digits) {
    number_text text{};
    text.fill('x');
    const bool written = velmora::write_in_full(value, digits, text);
    return written ? std::string(text.data()) : "(refused)" + std::string(text.data());
}

// A text of count zeros.
std::string zeros(std::size_t count) {
    return std::string(count, '0');
}

TEST(write_in_full, rounds_as_the_c_library_and_writes_out_every_digit) {
    struct write_case {
        const char* what;
        double value;
        int digits;
        std::string text;
    };
    const write_case cases[] = {
        {"the worked example's level at the ending", 680.6964442357462, 3, "681"},
        {"a thousand and more, never 1.63e+03", 1628.3, 3, "1630"},
        {"a fraction", 12.34, 3, "12.3"},
        {"trailing zeros dropped", 12.0, 3, "12"},
        {"a trailing zero of the fraction dropped", 0.5, 3, "0.5"},
        {"small, never 1.23e-04", 0.000123456, 3, "0.000123"},
        {"the highest level", 1e7, 3, "10000000"},
        {"rounded up into the next power of ten", 999.6, 3, "1000"},
        {"negative", -12.34, 3, "-12.3"},
        {"zero", 0, 3, "0"},
        // Exact decimal ties at the last digit written go to the even digit, where
        // JavaScript's toPrecision would round up (1.63e+3, 12.3, 0.13).
        {"tie at the third digit, to the even 2", 1625, 3, "1620"},
        {"tie at the third digit, to the even 4", 1635, 3, "1640"},
        {"tie at the third digit of a fraction", 12.25, 3, "12.2"},
        {"tie in the tenths and hundredths", 0.125, 2, "0.12"},
        {"tie at the third digit, 30625 g times the ratio 0.04", 1225, 3, "1220"},
        // Not ties: the double nearest the decimal lies on one side of it.
        {"2.675 is a little below it", 2.675, 3, "2.67"},
        {"0.145 is a little below it", 0.145, 2, "0.14"},
        {"seventeen digits", 0.1, 17, "0.10000000000000001"},
        {"one digit", 681, 1, "700"},
        {"the smallest double", std::numeric_limits<double>::denorm_min(), 1,
         "0." + zeros(323) + "5"},
        {"the largest double", std::numeric_limits<double>::max(), 3, "180" + zeros(306)},
    };
    for (const write_case& c : cases) {
        EXPECT_EQ(in_full(c.value, c.digits), c.text) << c.what;
    }
}

TEST(write_in_full, refuses_what_it_cannot_write_and_leaves_the_text_empty) {
    struct refused_case {
        double value;
        int digits;
    };
    const refused_case cases[] = {{inf, 3}, {-inf, 3}, {nan, 3}, {12, 0}, {12, 18}, {12, -1}};
    for (const refused_case& c : cases) {
        EXPECT_EQ(in_full(c.value, c.digits), "(refused)") << c.value << " " << c.digits;
    }
}

TEST(write_exactly, writes_the_fewest_digits_that_read_back) {
    struct exact_case {
        double value;
        std::string text;
    };
    const exact_case cases[] = {
        {1000, "1000"},
        {0.1, "0.1"},
        {1234.5678, "1234.5678"},
        {1e7, "10000000"},
        {261.4, "261.4"},
        {0.30000000000000004, "0.30000000000000004"},
        {std::numeric_limits<double>::denorm_min(), "0." + zeros(323) + "5"},
    };
    for (const exact_case& c : cases) {
        number_text text{};
        EXPECT_TRUE(velmora::write_exactly(c.value, text)) << c.text;
        EXPECT_EQ(std::string(text.data()), c.text);
    }
    number_text text{};
    EXPECT_FALSE(velmora::write_exactly(inf, text));
    EXPECT_EQ(std::string(text.data()), "");
}

// The lowest level a shock of 5000 g at 12 inches reaches, 261.4339 g: written so that it
// never reads as low as an allowed level it stays above.
TEST(write_above, uses_the_digits_that_keep_it_above_the_bound) {
    const double lowest = 5000 * velmora::evaluate_remaining_ratio(12, 500).ratio;
    struct above_case {
        double value;
        double bound;
        std::string text;
    };
    const above_case cases[] = {
        {lowest, 200, "261"},          {lowest, 261, "261.4"},          {lowest, 261.4, "261.43"},
        {lowest, 261.43, "261.434"},   {lowest, 261.433899, "261.434"}, {1000, 999.9999, "1000"},
        {0.00126, 0.00125, "0.00126"},
    };
    for (const above_case& c : cases) {
        number_text text{};
        EXPECT_TRUE(velmora::write_above(c.value, c.bound, text)) << c.text;
        EXPECT_EQ(std::string(text.data()), c.text) << "above " << c.bound;
    }
    // A value at or below the bound is never written above it, though its digits rounded up
    // would read so.
    for (const double bound : {lowest, 261.4339, inf}) {
        number_text text{};
        EXPECT_FALSE(velmora::write_above(lowest, bound, text)) << bound;
        EXPECT_EQ(std::string(text.data()), "");
    }
    number_text text{};
    EXPECT_FALSE(velmora::write_above(inf, 1, text));
    EXPECT_FALSE(velmora::write_above(nan, 1, text));
}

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
