// Distances typed in millimetres and metres: metres read with their decimal point moved three
// places, so that a distance in metres gives the double of the same distance in millimetres,
// where the metres' double times 1000 may miss it by a last bit; inches as millimetres / 25.4;
// and exactly, 25.4 mm to the inch.
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "distance_units.hpp"
#include "exact_numbers.hpp"

namespace {

using velmora::distance_unit;

TEST(millimetres_of_metres, moves_the_typed_decimal_point_three_places) {
    struct metres_case {
        const char* metres;
        const char* millimetres;  // the same distance as typed in millimetres
    };
    const metres_case cases[] = {
        {"0.3048", "304.8"},
        {"12", "12000"},
        {"1.5", "1500"},
        {".5", "500"},
        {"5.", "5000"},
        {"0.0041", "4.1"},  // 0.0041 * 1000 is 4.1000000000000005
        {"4.13385", "4133.85"},
        {"-0.001", "-1"},
        {"+0.25", "250"},
        {"1.5e-3", "1.5"},
        {"25.4E+2", "2540000"},
        {"0.30480000000000000001", "304.8"},
        {"0", "0"},
        {"-0", "-0"},
    };
    for (const metres_case& c : cases) {
        const double millimetres = std::strtod(c.millimetres, nullptr);
        const double moved = velmora::millimetres_of_metres(c.metres);
        EXPECT_EQ(moved, millimetres) << c.metres;
        EXPECT_EQ(std::signbit(moved), std::signbit(millimetres)) << c.metres;
    }
    // Where the metres' double times 1000 misses the millimetres' double.
    EXPECT_NE(std::strtod("0.0041", nullptr) * 1000, std::strtod("4.1", nullptr));
    // A hexadecimal value, an infinity and a NaN hold no decimal point: times 1000.
    EXPECT_EQ(velmora::millimetres_of_metres("0x1p-2"), 250);
    EXPECT_EQ(velmora::millimetres_of_metres("-INF"), -std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(velmora::millimetres_of_metres("nan(7)")));
}

TEST(inches_of, is_millimetres_over_twenty_five_point_four_in_double) {
    EXPECT_EQ(velmora::inches_of({12, distance_unit::inch}), 12);
    EXPECT_EQ(velmora::inches_of({304.8, distance_unit::millimetre}), 304.8 / 25.4);
    EXPECT_EQ(velmora::inches_of({4133.85, distance_unit::metre}), 4133.85 / 25.4);
    // 4133.85 mm is 162.75 in exactly, but its double over 25.4 is not 162.75's.
    EXPECT_NE(velmora::inches_of({4133.85, distance_unit::millimetre}), 162.75);
}

TEST(exact_inches_of, reads_the_typed_decimals_at_twenty_five_point_four_mm_to_the_inch) {
    using velmora::compare;
    using velmora::exact_decimal_of;
    const auto exactly = [](const char* text) {
        return exact_decimal_of(std::string_view(text));
    };
    EXPECT_EQ(
        compare(velmora::exact_inches_of({4133.85, distance_unit::millimetre}), exactly("162.75")),
        0);
    EXPECT_EQ(
        compare(velmora::exact_inches_of({275.6916, distance_unit::metre}), exactly("10.854")), 0);
    EXPECT_EQ(
        compare(velmora::exact_in_unit(exactly("500"), distance_unit::metre), exactly("12.7")), 0);
    EXPECT_EQ(compare(velmora::exact_in_unit(exactly("66.829"), distance_unit::millimetre),
                      exactly("1697.4566")),
              0);
    EXPECT_FALSE(velmora::exact_inches_of({-1, distance_unit::millimetre}).worked_out);
}

TEST(distance_unit, names_each_unit_by_its_index) {
    distance_unit unit{};
    const char* names[] = {"in", "mm", "m"};
    for (int index = 0; index < velmora::distance_unit_count; ++index) {
        ASSERT_TRUE(velmora::unit_at(index, unit));
        EXPECT_STREQ(velmora::name_of(unit), names[index]);
    }
    EXPECT_FALSE(velmora::unit_at(-1, unit));
    EXPECT_FALSE(velmora::unit_at(velmora::distance_unit_count, unit));
}

}  // namespace
