// Levels in g taken or refused, where a shock falls to an allowed level, and the level at the
// ending, against the tests' own exact reading of the figure on the texts typed: the node ties
// from many starting points, in inches, millimetres and metres; the distance written on the
// safe side in each unit; the levels a shock has, the floor and the level at the ending,
// rounded up; and the peak.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "exact_figure.hpp"
#include "figure_curve.hpp"
#include "margins.hpp"
#include "shock_levels.hpp"

namespace {

using velmora::distance_unit;
using velmora::falls_kind;
using velmora::level_verdict;
using velmora_test::compare;
using velmora_test::exact;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(check_level, takes_levels_from_a_thousandth_up_to_ten_million_g) {
    struct verdict_case {
        double level;
        level_verdict verdict;
    };
    const verdict_case cases[] = {
        {5000, level_verdict::accepted},
        {0.001, level_verdict::accepted},
        {1e7, level_verdict::accepted},
        {std::nextafter(0.001, 0.0), level_verdict::below_lowest},
        {0.0009, level_verdict::below_lowest},
        {1e-300, level_verdict::below_lowest},
        {std::numeric_limits<double>::denorm_min(), level_verdict::below_lowest},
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

// At the limits a level is taken or refused as its typed decimals say, where its double would
// round onto the limit and say otherwise.
TEST(check_typed_level, decides_at_the_limits_as_the_decimals_typed) {
    struct typed_verdict_case {
        const char* typed;
        level_verdict verdict;
        bool double_says_so;  // whether the double alone gives the same verdict
    };
    const typed_verdict_case cases[] = {
        {"10000000", level_verdict::accepted, true},
        {"1e7", level_verdict::accepted, true},
        {"10000000.000000000", level_verdict::accepted, true},
        {"10000000.0000000001", level_verdict::above_limit, false},
        {"1.00000000000000000001e7", level_verdict::above_limit, false},
        {"9999999.9999999999", level_verdict::accepted, true},
        {"0x989680", level_verdict::accepted, true},
        {"0x989681", level_verdict::above_limit, true},
        {"inf", level_verdict::above_limit, true},
        {"0.001", level_verdict::accepted, true},
        {"1e-3", level_verdict::accepted, true},
        {"0.00100000000000000000001", level_verdict::accepted, true},
        {"0.00099999999999999999999", level_verdict::below_lowest, false},
        {"+0.000999999999999999999", level_verdict::below_lowest, false},
        {"1e-400", level_verdict::not_above_zero, true},
        {"-0", level_verdict::not_above_zero, true},
        {"-10000000.0000000001", level_verdict::not_above_zero, true},
        {"nan", level_verdict::not_a_number, true},
    };
    for (const typed_verdict_case& c : cases) {
        const double level = std::strtod(c.typed, nullptr);
        EXPECT_EQ(velmora::check_typed_level(level, c.typed), c.verdict) << c.typed;
        EXPECT_EQ(velmora::check_level(level) == c.verdict, c.double_says_so) << c.typed;
    }
}

// A case as typed: the starting point (inch), the level at it and the allowed level (g).
struct typed_case {
    std::string start;
    std::string level;
    std::string allowed;
};

std::ostream& operator<<(std::ostream& out, const typed_case& c) {
    return out << "start " << c.start << ", level " << c.level << ", allowed " << c.allowed;
}

// A distance typed in a unit as the page reads it: the nearest double, in millimetres for a
// distance in metres, its point moved three places.
velmora::typed_distance distance_of(const std::string& text, distance_unit unit) {
    return {unit == distance_unit::metre ? velmora::millimetres_of_metres(text)
                                         : std::strtod(text.c_str(), nullptr),
            unit};
}

// The engine's answer for the texts, read as the page reads its fields, the starting point
// typed in unit.
velmora::level_falls falls_of(const typed_case& c, distance_unit unit = distance_unit::inch) {
    return velmora::where_level_falls_to(std::strtod(c.level.c_str(), nullptr),
                                         std::strtod(c.allowed.c_str(), nullptr),
                                         distance_of(c.start, unit));
}

// A typed text, or a written one, read exactly.
exact exactly(const std::string& text) {
    const std::optional<exact> value = velmora_test::exact_of_text(text);
    EXPECT_TRUE(value.has_value()) << text;
    return value.value_or(velmora_test::exact_whole(0));
}

// The figure's answer for the texts, by the tests' own exact reading.
velmora_test::exact_falls figure_falls_of(const typed_case& c) {
    return velmora_test::exact_falls_to(exactly(c.level), exactly(c.allowed), exactly(c.start));
}

// A decimal as text: units of 10^-decimals, trailing zeros and point dropped.
std::string decimal_text(std::int64_t units, int decimals) {
    std::string digits = std::to_string(units);
    if (decimals == 0) {
        return digits;
    }
    const auto places = static_cast<std::size_t>(decimals);
    if (digits.size() <= places) {
        digits.insert(0, places + 1 - digits.size(), '0');
    }
    digits.insert(digits.size() - places, ".");
    while (digits.back() == '0') {
        digits.pop_back();
    }
    if (digits.back() == '.') {
        digits.pop_back();
    }
    return digits;
}

// A node's distance in 10^-4 inch and its percent in 10^-3 percent: whole numbers, which the
// figure's decimals are, as the check below each one's use makes sure.
std::int64_t distance_units(std::size_t node) {
    return std::llround(velmora_test::figure_nodes[node].distance * 1e4);
}
std::int64_t percent_units(std::size_t node) {
    return std::llround(velmora_test::figure_nodes[node].percent * 1e3);
}

// 10^power, exactly.
exact power_of_ten(int power) {
    exact value = velmora_test::exact_whole(1);
    for (; power > 0; --power) {
        value = value * velmora_test::exact_whole(10);
    }
    for (; power < 0; ++power) {
        value = value / velmora_test::exact_whole(10);
    }
    return value;
}

// The power of ten of a value's first significant digit, for a value above 0.
int exponent_of(const exact& value) {
    int exponent = 0;
    while (compare(value, power_of_ten(exponent)) < 0) {
        --exponent;
    }
    while (compare(value, power_of_ten(exponent + 1)) >= 0) {
        ++exponent;
    }
    return exponent;
}

// True when a text is within a unit of the third significant digit of a value above it or below
// it, as asked: the most a written number may lie from what it stands for.
bool within_a_third_digit(const exact& written, const exact& value) {
    const exact unit = power_of_ten(exponent_of(value) - 2);
    const exact gap = compare(written, value) >= 0 ? written - value : value - written;
    return compare(gap, unit) < 0;
}

// The significant digits of a decimal text without exponent, trailing zeros of a whole number
// included.
int significant_digits(const std::string& text) {
    const std::size_t first = text.find_first_of("123456789");
    int count = 0;
    for (std::size_t at = first; at < text.size(); ++at) {
        count += text[at] == '.' ? 0 : 1;
    }
    return count;
}

// The digits a decimal text without exponent is written to: its significant digits but for the
// zeros that only place a whole number's digits (5240 is written to three).
int digits_written(std::string text) {
    while (text.find('.') == std::string::npos && text.size() > 1 && text.back() == '0') {
        text.pop_back();
    }
    return significant_digits(text);
}

// A decimal text without exponent rounded up to digits significant digits, as text.
std::string rounded_up(const std::string& text, int digits) {
    std::string all;  // the digits without the point
    std::size_t point = text.find('.');
    point = point == std::string::npos ? text.size() : point;
    for (const char c : text) {
        if (c != '.') {
            all += c;
        }
    }
    const std::size_t first = all.find_first_not_of('0');
    const std::size_t keep = first + static_cast<std::size_t>(digits);
    if (keep >= all.size()) {
        return text;
    }
    const bool cut = all.find_first_not_of('0', keep) != std::string::npos;
    all.replace(keep, all.size() - keep, all.size() - keep, '0');
    for (std::size_t at = keep; cut && at-- > 0;) {
        if (all[at] != '9') {
            ++all[at];
            break;
        }
        all[at] = '0';
        if (at == 0) {
            all.insert(0, "1");
            ++point;
        }
    }
    return all.substr(0, point) + (point < all.size() ? "." + all.substr(point) : "");
}

// True when written is value rounded up to three significant digits: at or above it, with at
// most three significant digits, and less than a unit of value's third digit above it.
bool is_rounded_up(const std::string& written, const exact& value) {
    const exact unit = power_of_ten(exponent_of(value) - 2);
    const exact text = exactly(written);
    return digits_written(written) <= 3 && compare(text, value) >= 0 &&
           compare(text - unit, value) < 0;
}

const distance_unit units[] = {distance_unit::inch, distance_unit::millimetre,
                               distance_unit::metre};

// The size of a unit in inches, exactly: 1, 1 / 25.4 or 1 / 0.0254.
exact inches_per(distance_unit unit) {
    switch (unit) {
        case distance_unit::millimetre:
            return velmora_test::exact_whole(10) / velmora_test::exact_whole(254);
        case distance_unit::metre:
            return velmora_test::exact_whole(10000) / velmora_test::exact_whole(254);
        case distance_unit::inch:
            break;
    }
    return velmora_test::exact_whole(1);
}

// A distance typed in inches, of digits and at most one point, typed in a unit: the same
// distance exactly, 25.4 mm or 0.0254 m to the inch.
std::string typed_in(const std::string& inches, distance_unit unit) {
    if (unit == distance_unit::inch) {
        return inches;
    }
    const std::size_t point = inches.find('.');
    const int decimals =
        point == std::string::npos ? 0 : static_cast<int>(inches.size() - point - 1);
    std::string digits = inches;
    if (point != std::string::npos) {
        digits.erase(point, 1);
    }
    const int more = unit == distance_unit::millimetre ? 1 : 4;
    return decimal_text(std::stoll(digits) * 254, decimals + more);
}

TEST(where_level_falls_to, the_issues_cases_and_every_kind) {
    struct falls_case {
        const char* what;
        typed_case typed;
        falls_kind kind;
        int node;
        const char* distance;
        const char* percent;
        const char* peak;
        const char* lowest;
    };
    const falls_case cases[] = {
        {"the worked example, rounded up",
         {"12", "5000", "1000"},
         falls_kind::between_nodes,
         23,
         "70.7",
         "15.3",
         "6540",
         ""},
        {"exactly 4 %, reached at 500 in (never, by doubles)",
         {"47.805", "24124", "4000"},
         falls_kind::at_node,
         40,
         "500",
         "4",
         "100000",
         ""},
        {"exactly 4 %, from node 8 (an error, by doubles)",
         {"23.902", "492.1", "40"},
         falls_kind::at_node,
         40,
         "500",
         "4",
         "1000",
         ""},
        {"exactly node 3's level from the source",
         {"0", "1000", "804.69"},
         falls_kind::at_node,
         3,
         "10.854",
         "80.469",
         "1000",
         ""},
        {"just past node 11, rounded up past it",
         {"26.04", "15974", "13101"},
         falls_kind::between_nodes,
         12,
         "31.9",
         "37.5",
         "34900",
         ""},
        {"four digits where three pass the node",
         {"0", "1000", "593.2"},
         falls_kind::between_nodes,
         6,
         "18.78",
         "59.3",
         "1000",
         ""},
        {"from the flat stretch at the source",
         {"2", "1000", "950"},
         falls_kind::between_nodes,
         2,
         "6.61",
         "95",
         "1000",
         ""},
        {"between 107.32 and 150 inches",
         {"0", "1000", "95"},
         falls_kind::between_nodes,
         36,
         "131",
         "9.5",
         "1000",
         ""},
        {"at a node", {"0", "1000", "90"}, falls_kind::at_node, 36, "150", "9", "1000", ""},
        {"at the last node", {"0", "2500", "100"}, falls_kind::at_node, 40, "500", "4", "2500", ""},
        {"on the starting point's own piece",
         {"12", "5000", "4900"},
         falls_kind::between_nodes,
         4,
         "12.5",
         "75",
         "6540",
         ""},
        {"already met: the same level",
         {"12", "5000", "5000"},
         falls_kind::met_at_start,
         -1,
         "",
         "",
         "6540",
         ""},
        {"already met: a higher level",
         {"12", "5000", "6000"},
         falls_kind::met_at_start,
         -1,
         "",
         "",
         "6540",
         ""},
        {"already met beyond the last node",
         {"600", "1000", "1000"},
         falls_kind::met_at_start,
         -1,
         "",
         "",
         "25000",
         ""},
        {"already met at an infinite starting point",
         {"inf", "1000", "1000"},
         falls_kind::met_at_start,
         -1,
         "",
         "",
         "25000",
         ""},
        {"never: the floor of 261.43... g rounded up, not to the nearest 261",
         {"12", "5000", "200"},
         falls_kind::never,
         -1,
         "",
         "",
         "6540",
         "262"},
        {"never, by less than a g: the floor rounded up reads above",
         {"12", "5000", "261"},
         falls_kind::never,
         -1,
         "",
         "",
         "6540",
         "262"},
        {"never, by less than a tenth of a g",
         {"12", "5000", "261.4"},
         falls_kind::never,
         -1,
         "",
         "",
         "6540",
         "262"},
        {"never, by a thousandth of a g",
         {"12", "5000", "261.433"},
         falls_kind::never,
         -1,
         "",
         "",
         "6540",
         "262"},
        {"never: a floor of exactly 1000 g is written as it is",
         {"600", "1000", "999"},
         falls_kind::never,
         -1,
         "",
         "",
         "25000",
         "1000"},
        {"never: 999.9999 g below 1000 g",
         {"600", "1000", "999.9999"},
         falls_kind::never,
         -1,
         "",
         "",
         "25000",
         "1000"},
        {"never: from beyond the last node",
         {"600", "1000", "500"},
         falls_kind::never,
         -1,
         "",
         "",
         "25000",
         "1000"},
        {"never: from an infinite starting point",
         {"inf", "1000", "500"},
         falls_kind::never,
         -1,
         "",
         "",
         "25000",
         "1000"},
        {"never: the least levels",
         {"0", "10000000", "0.001"},
         falls_kind::never,
         -1,
         "",
         "",
         "10000000",
         "400000"},
        {"a negative starting point",
         {"-1", "5000", "1000"},
         falls_kind::off_the_curve,
         -1,
         "",
         "",
         "",
         ""},
        {"a NaN starting point",
         {"nan", "5000", "1000"},
         falls_kind::off_the_curve,
         -1,
         "",
         "",
         "",
         ""},
        {"a level below a thousandth of a g",
         {"0", "0.0009", "0.0001"},
         falls_kind::off_the_curve,
         -1,
         "",
         "",
         "",
         ""},
        {"an allowed level of 1e-300 g",
         {"0", "10000000", "1e-300"},
         falls_kind::off_the_curve,
         -1,
         "",
         "",
         "",
         ""},
        {"an allowed level above the limit",
         {"12", "5000", "2e7"},
         falls_kind::off_the_curve,
         -1,
         "",
         "",
         "",
         ""},
    };
    for (const falls_case& c : cases) {
        const velmora::level_falls falls = falls_of(c.typed);
        EXPECT_EQ(falls.kind, c.kind) << c.what;
        EXPECT_EQ(falls.node, c.node) << c.what;
        EXPECT_STREQ(falls.distance_text.data(), c.distance) << c.what;
        EXPECT_STREQ(falls.percent_text.data(), c.percent) << c.what;
        EXPECT_STREQ(falls.peak_text.data(), c.peak) << c.what;
        EXPECT_STREQ(falls.lowest_text.data(), c.lowest) << c.what;
        if (c.kind == falls_kind::at_node) {
            EXPECT_EQ(falls.distance,
                      velmora_test::figure_nodes[static_cast<std::size_t>(c.node)].distance);
        }
    }
    // The peak is exact where the level is at the source's flat stretch or the last node's.
    EXPECT_TRUE(falls_of({"0", "1000", "90"}).peak_exact);
    EXPECT_TRUE(falls_of({"47.805", "24124", "4000"}).peak_exact);
    EXPECT_FALSE(falls_of({"12", "5000", "1000"}).peak_exact);
}

// The ties: a level and an allowed level whose decimals put the allowed level exactly on a later
// node's percent, from a starting point at each node, halfway along each sloped piece, and at the
// source with several levels. Each tie is that node, written as the node's own distance.
std::vector<typed_case> node_ties() {
    std::vector<typed_case> ties;
    const std::size_t last = velmora_test::last_figure_node;
    // From node i, of percent p_i: the level p_i or 1000 p_i, the allowed p_j or 1000 p_j.
    for (std::size_t i = 0; i < last; ++i) {
        const std::string start =
            velmora_test::shortest_text(velmora_test::figure_nodes[i].distance);
        for (std::size_t j = i + 1; j <= last; ++j) {
            if (percent_units(j) < percent_units(i)) {
                ties.push_back(
                    {start, decimal_text(percent_units(i), 0), decimal_text(percent_units(j), 0)});
                ties.push_back(
                    {start, decimal_text(percent_units(i), 3), decimal_text(percent_units(j), 3)});
            }
        }
    }
    // From halfway along the piece from node i to node i + 1, where the percent is the mean of
    // theirs: the level 1000 times it.
    for (std::size_t i = 1; i < last; ++i) {
        const std::string start = decimal_text(5 * (distance_units(i) + distance_units(i + 1)), 5);
        const std::int64_t mean = 5 * (percent_units(i) + percent_units(i + 1));  // 10^-4 %
        for (std::size_t j = i + 1; j <= last; ++j) {
            if (10 * percent_units(j) < mean) {
                ties.push_back({start, decimal_text(mean, 1), decimal_text(percent_units(j), 0)});
            }
        }
    }
    // From the source and the flat stretch: 1000 g, 5000 g and 1 g.
    for (const char* start : {"0", "2.5", "5.3659"}) {
        for (std::size_t j = 2; j <= last; ++j) {
            ties.push_back({start, "1000", decimal_text(percent_units(j), 2)});
            ties.push_back({start, "5000", decimal_text(50 * percent_units(j), 3)});
            ties.push_back({start, "1", decimal_text(percent_units(j), 5)});
        }
    }
    return ties;
}

// Each tie in inches, and from the same starting point typed in millimetres and in metres,
// whose decimals are the same distance: the node, written in the unit as its exact size.
TEST(where_level_falls_to, every_node_tie_is_the_node_from_any_starting_point_in_any_unit) {
    for (std::size_t node = 0; node <= velmora_test::last_figure_node; ++node) {
        ASSERT_EQ(compare(exactly(decimal_text(distance_units(node), 4)),
                          velmora_test::exact_figure_node(node).distance),
                  0);
        ASSERT_EQ(compare(exactly(decimal_text(percent_units(node), 3)),
                          velmora_test::exact_figure_node(node).percent),
                  0);
    }
    for (const typed_case& tie : node_ties()) {
        const velmora_test::exact_falls figure = figure_falls_of(tie);
        ASSERT_EQ(figure.kind, "at_node") << tie;  // the test's own ties are ties
        const velmora_test::figure_node node = velmora_test::figure_nodes[figure.node];
        for (const distance_unit unit : units) {
            const typed_case typed{typed_in(tie.start, unit), tie.level, tie.allowed};
            const velmora::level_falls falls = falls_of(typed, unit);
            ASSERT_EQ(falls.kind, falls_kind::at_node) << typed;
            ASSERT_EQ(falls.node, static_cast<int>(figure.node)) << typed;
            ASSERT_EQ(falls.distance, node.distance) << typed;
            ASSERT_EQ(compare(exactly(falls.distance_text.data()) * inches_per(unit),
                              velmora_test::exact_figure_node(figure.node).distance),
                      0)
                << typed << ": " << falls.distance_text.data();
            ASSERT_EQ(falls.percent_text.data(), velmora_test::shortest_text(node.percent))
                << typed;
        }
        ASSERT_EQ(falls_of(tie).distance_text.data(), velmora_test::shortest_text(node.distance))
            << tie;
    }
}

// Checks where a level falls from a starting point typed in unit against the figure's answer
// for the same case in inches.
void check_typed_levels(const typed_case& c, const typed_case& typed, distance_unit unit) {
    const velmora::level_falls falls = falls_of(typed, unit);
    if (std::strtod(c.allowed.c_str(), nullptr) < velmora::lowest_level) {
        ASSERT_EQ(falls.kind, falls_kind::off_the_curve) << typed;
        return;
    }
    const velmora_test::exact_falls figure = figure_falls_of(c);
    ASSERT_STREQ(velmora::name_of(falls.kind), figure.kind.c_str()) << typed;
    const exact level_at_start = exactly(c.level);
    const exact allowed = exactly(c.allowed);
    const exact start = exactly(c.start);
    const exact peak =
        level_at_start * velmora_test::exact_whole(100) / velmora_test::exact_percent_at(start);
    ASSERT_TRUE(within_a_third_digit(exactly(falls.peak_text.data()), peak)) << typed;
    if (falls.kind == falls_kind::never) {
        const exact lowest =
            velmora_test::exact_level_at(level_at_start, start, velmora_test::exact_whole(500));
        ASSERT_GT(compare(exactly(falls.lowest_text.data()), allowed), 0) << typed;
        ASSERT_TRUE(is_rounded_up(falls.lowest_text.data(), lowest))
            << typed << ": " << falls.lowest_text.data();
    }
    if (falls.kind != falls_kind::between_nodes) {
        return;
    }
    ASSERT_EQ(falls.node, static_cast<int>(figure.node)) << typed;
    const std::string text = falls.distance_text.data();
    const exact size = velmora_test::exact_whole(1) / inches_per(unit);
    const exact written = exactly(text) * inches_per(unit);
    const exact upper = velmora_test::exact_figure_node(figure.node).distance;
    ASSERT_GE(compare(written, figure.crossing), 0) << typed << ": " << text;
    ASSERT_LE(compare(velmora_test::exact_level_at(level_at_start, start, written), allowed), 0)
        << typed << ": " << text;
    ASSERT_LE(compare(written, upper), 0) << typed << ": " << text;
    ASSERT_TRUE(within_a_third_digit(exactly(text), figure.crossing * size))
        << typed << ": " << text;
    const int digits = digits_written(text);
    if (digits > 3) {
        ASSERT_GT(compare(exactly(rounded_up(text, digits - 1)) * inches_per(unit), upper), 0)
            << typed << ": " << text << " has more digits than it needs";
    }
}

// Levels and starting points as people type them, the starting points in inches and the same
// distances in millimetres and metres, and allowed levels from a thousandth of the level to all
// of it: the kind and node are the figure's; a crossing between nodes is written in the unit
// rounded up, the curve at or below the allowed level there, no further than the third digit
// asks and never past the node that ends its piece but where three digits would pass it; a
// floor is rounded up, above the allowed level; the peak is the nearest.
TEST(where_level_falls_to, typed_levels_are_decided_exactly_and_written_on_the_safe_side) {
    struct typed_level {
        std::int64_t units;
        int decimals;
    };
    const typed_level levels[] = {{1, 0},      {50, 0}, {1000, 0},    {5000, 0},
                                  {123456, 1}, {1, 3},  {10000000, 0}};
    const char* starts[] = {"0",      "2.5", "12",    "26.04", "47.805",
                            "66.829", "100", "107.3", "250",   "499.9"};
    for (const distance_unit unit : units) {
        // Every allowed level in inches; in the other units, one in three of them.
        const std::int64_t step = unit == distance_unit::inch ? 13 : 39;
        for (const char* start : starts) {
            for (const typed_level level : levels) {
                for (std::int64_t thousandths = 1; thousandths <= 1000; thousandths += step) {
                    const typed_case c{start, decimal_text(level.units, level.decimals),
                                       decimal_text(level.units * thousandths, level.decimals + 3)};
                    check_typed_levels(c, {typed_in(start, unit), c.level, c.allowed}, unit);
                }
            }
        }
    }
}

// The longest numbers: seventeen digits typed in every field, where the exact fractions grow
// largest, are still worked out, and every number written fits its box.
TEST(where_level_falls_to, seventeen_digits_are_worked_out_and_written_short_enough) {
    const typed_case cases[] = {
        {"12.345678901234567", "9999999.9999999981", "0.0012345678901234567"},
        {"499.99999999999994", "1234567.8901234567", "1234567.8901234566"},
        {"5.3659000000000008", "0.0010000000000000002", "0.0010000000000000001"},
        {"70.976000000000013", "9876543.2109876543", "1234567.8901234567"},
        {"12", "5000", "261.43389900808483"},
    };
    for (const typed_case& c : cases) {
        const velmora::level_falls falls = falls_of(c);
        EXPECT_NE(falls.kind, falls_kind::not_worked_out) << c;
        EXPECT_NE(falls.kind, falls_kind::off_the_curve) << c;
        for (const velmora::number_text* text :
             {&falls.distance_text, &falls.percent_text, &falls.peak_text, &falls.lowest_text}) {
            EXPECT_LE(std::string(text->data()).size(),
                      static_cast<std::size_t>(velmora::longest_answer_number))
                << c << ": " << text->data();
        }
    }
}

// The level at the ending written by the engine for texts typed in a unit.
std::string level_at_ending_text(const std::string& level, const std::string& start,
                                 const std::string& end, distance_unit unit) {
    velmora::number_text text{};
    text.fill('x');
    const bool written = velmora::write_level(
        velmora::exact_level_at_ending(std::strtod(level.c_str(), nullptr),
                                       distance_of(start, unit), distance_of(end, unit)),
        text);
    return written ? std::string(text.data()) : "(not written)";
}

// The level at the ending is the exact product of the typed decimals rounded up, never below
// it, and the same from the same distances typed in any unit: where the double product, or a
// rounding to the nearest, gives less (1625 g gives 1620 to the nearest even digit).
TEST(level_at_ending, is_the_exact_product_rounded_up_in_every_unit) {
    struct ending_case {
        const char* level;
        const char* start;
        const char* end;
        const char* known;
    };
    const ending_case cases[] = {
        {"5000", "12", "100", "681"},       {"1625", "20", "20", "1630"},
        {"30625", "0", "500", "1230"},      {"5000", "12", "500", "262"},
        {"10000000", "0", "5", "10000000"}, {"4000", "600", "700", "4000"},
        {"0.75", "12", "300", "0.0628"},    {"12345.6", "3", "128.66", "1180"},
        {"10000", "12", "100", "1370"},     {"1000", "0", "100", "105"},
        {"0.001", "0", "500", "0.00004"},   {"24124", "47.805", "500", "4000"},
        {"1000", "0", "10.854", "804.69"},  {"999.5", "0", "0", "1000"},
        {"1", "107.32", "107.32", "1"},     {"7", "499.9", "1000", "7"},
    };
    for (const ending_case& c : cases) {
        const exact level_there =
            velmora_test::exact_level_at(exactly(c.level), exactly(c.start), exactly(c.end));
        for (const distance_unit unit : units) {
            const std::string text =
                level_at_ending_text(c.level, typed_in(c.start, unit), typed_in(c.end, unit), unit);
            EXPECT_TRUE(is_rounded_up(text, level_there))
                << c.level << " g from " << c.start << " to " << c.end << ": " << text;
            if (significant_digits(c.known) <= 3) {
                EXPECT_EQ(text, c.known) << c.level << " g from " << c.start << " to " << c.end;
            }
        }
    }
    // A starting point of -0, which the console takes as 0, in every unit.
    for (const distance_unit unit : units) {
        EXPECT_EQ(level_at_ending_text("5000", "-0", typed_in("100", unit), unit), "521")
            << velmora::name_of(unit);
        EXPECT_EQ(falls_of({"-0", "1000", "804.69"}, unit).kind, falls_kind::at_node)
            << velmora::name_of(unit);
    }
    // Infinite distances, which the console takes, hold the last node's percent.
    EXPECT_EQ(level_at_ending_text("5000", "12", "inf", distance_unit::inch), "262");
    EXPECT_EQ(level_at_ending_text("5000", "inf", "inf", distance_unit::metre), "5000");
    // Nothing for a level not taken or a distance below 0.
    EXPECT_EQ(level_at_ending_text("0", "12", "100", distance_unit::inch), "(not written)");
    EXPECT_EQ(level_at_ending_text("5000", "-1", "100", distance_unit::millimetre),
              "(not written)");
}

// Levels and distances as people type them, from the source to beyond the last node: each level
// at the ending is the exact product rounded up.
TEST(level_at_ending, typed_levels_and_distances_are_rounded_up) {
    const char* levels[] = {"1", "2.5", "50", "1625", "5000", "12345.6", "0.003", "10000000"};
    for (const char* level : levels) {
        for (std::int64_t start = 0; start <= 5200; start += 233) {
            for (std::int64_t end = start; end <= 5300; end += 317) {
                const std::string start_text = decimal_text(start, 1);
                const std::string end_text = decimal_text(end, 1);
                const std::string text =
                    level_at_ending_text(level, start_text, end_text, distance_unit::inch);
                ASSERT_TRUE(is_rounded_up(
                    text, velmora_test::exact_level_at(exactly(level), exactly(start_text),
                                                       exactly(end_text))))
                    << level << " g from " << start_text << " to " << end_text << ": " << text;
            }
        }
    }
}

// The test level for a margin: the level at the ending times 10^(margin / 20), rounded up,
// against the tests' own product: the exact level at the ending times 10^(margin / 20) taken
// between two decimals 10^-30 apart, whose products round up alike. At 0 dB it is the level at
// the ending exactly, at 20 dB ten times it; a margin below 0 lowers it.
TEST(test_level, is_the_level_at_the_ending_times_the_margin_rounded_up) {
    struct margin_case {
        const char* level;
        const char* start;
        const char* end;
        const char* margin;
        long long tenths;  // the margin in tenths of a dB
        const char* known;
    };
    const margin_case cases[] = {
        {"5000", "12", "100", "6", 60, "1360"},     {"5000", "12", "100", "4.5", 45, "1150"},
        {"5000", "12", "100", "10.5", 105, "2290"}, {"1625", "20", "20", "6", 60, "3250"},
        {"5000", "12", "100", "-3", -30, "482"},    {"30625", "0", "500", "6", 60, "2450"},
        {"0.001", "0", "500", "-19.5", -195, ""},   {"10000000", "0", "0", "19.9", 199, ""},
        {"1234.5", "26.04", "131", "13", 130, ""},  {"5000", "12", "100", "0.1", 1, ""},
    };
    constexpr int digits = 30;
    for (const margin_case& c : cases) {
        const long long common = std::gcd(c.tenths, 200LL);
        const velmora_test::big_whole lower = velmora_test::digits_of_ten_to(
            c.tenths / common, static_cast<unsigned>(200 / common), digits);
        const exact scale = power_of_ten(digits);
        const exact level_there =
            velmora_test::exact_level_at(exactly(c.level), exactly(c.start), exactly(c.end));
        const exact below = level_there * exact{false, lower, velmora_test::big_of(1)} / scale;
        const exact above = level_there *
                            exact{false, velmora_test::add_big(lower, velmora_test::big_of(1)),
                                  velmora_test::big_of(1)} /
                            scale;
        const velmora::margin_reading margin =
            velmora::read_margin(std::strtod(c.margin, nullptr), c.margin);
        velmora::number_text text{};
        ASSERT_TRUE(velmora::write_level(
            velmora::times(velmora::exact_level_at_ending(std::strtod(c.level, nullptr),
                                                          distance_of(c.start, distance_unit::inch),
                                                          distance_of(c.end, distance_unit::inch)),
                           margin.factor),
            text))
            << c.margin;
        const std::string written = text.data();
        // Rounded up from below the product and from above it alike: the product's own.
        EXPECT_TRUE(is_rounded_up(written, below) && is_rounded_up(written, above))
            << c.level << " g from " << c.start << " to " << c.end << " with " << c.margin
            << " dB: " << written;
        if (*c.known != '\0') {
            EXPECT_EQ(written, c.known) << c.margin;
        }
    }
    // 0 dB gives the level at the ending exactly, 20 dB ten times it, -20 dB a tenth of it.
    for (const char* start : {"0", "12", "26.04", "100.5", "499.9"}) {
        for (const char* level : {"1625", "5000", "0.75", "1234.5"}) {
            const exact level_there =
                velmora_test::exact_level_at(exactly(level), exactly(start), exactly("500"));
            const velmora::exact_number at_ending = velmora::exact_level_at_ending(
                std::strtod(level, nullptr), distance_of(start, distance_unit::inch),
                distance_of("500", distance_unit::inch));
            for (const auto& [margin, factor] :
                 {std::pair{"0", exactly("1")}, std::pair{"20", exactly("10")},
                  std::pair{"-20", exactly("0.1")}}) {
                velmora::number_text text{};
                ASSERT_TRUE(velmora::write_level(
                    velmora::times(
                        at_ending,
                        velmora::read_margin(std::strtod(margin, nullptr), margin).factor),
                    text));
                EXPECT_TRUE(is_rounded_up(text.data(), level_there * factor))
                    << level << " g at " << start << " with " << margin << " dB: " << text.data();
            }
        }
    }
}

}  // namespace
