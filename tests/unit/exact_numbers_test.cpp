// Exact numbers: doubles read as the decimals typed, sums and quotients without rounding, the
// room they have, and numbers written to a few digits, rounded up or to the nearest.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "exact_numbers.hpp"

namespace {

using velmora::exact_decimal_of;
using velmora::exact_number;
using velmora::rounding;

// Infinity and NaN are doubles with no typed decimal, so exact_decimal_of must refuse them.
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// Reads a number from its decimal text, the form each double below is compared against.
exact_number text(const char* decimal) {
    return exact_decimal_of(std::string_view(decimal));
}

// The text write_exact gives, or "(refused)".
std::string written(const exact_number& value, int digits, rounding how) {
    // The buffer starts full of 'x', so any byte write_exact leaves unset shows in the compared
    // text.
    velmora::number_text out{};
    out.fill('x');
    // On a refusal the text is "(refused)" plus whatever out holds, so the refusal cases match
    // only if write_exact also leaves an empty string in out.
    return velmora::write_exact(value, digits, how, out) ? std::string(out.data())
                                                         : "(refused)" + std::string(out.data());
}

TEST(exact_decimal_of, reads_a_double_as_the_decimal_typed) {
    struct read_case {
        double value;
        const char* decimal;
    };
    // Each double must read as the short decimal it was typed as, not as its full binary
    // expansion; 0.30000000000000004 is a double whose shortest decimal is long, and -0.0 reads as
    // plain 0.
    const read_case cases[] = {
        {0.1, "0.1"},       {804.69, "804.69"},
        {47.805, "47.805"}, {406.5, "406.5"},
        {0.001, "0.001"},   {1e7, "10000000"},
        {0, "0"},           {0.30000000000000004, "0.30000000000000004"},
        {5.3659, "5.3659"}, {12, "12"},
        {-0.0, "0"},
    };
    for (const read_case& c : cases) {
        const exact_number value = exact_decimal_of(c.value);
        ASSERT_TRUE(value.worked_out) << c.decimal;
        EXPECT_EQ(velmora::compare(value, text(c.decimal)), 0) << c.decimal;
    }
    // 0.1 + 0.2 is 0.3 exactly, as it is not in doubles.
    EXPECT_EQ(velmora::compare(velmora::plus(exact_decimal_of(0.1), exact_decimal_of(0.2)),
                               exact_decimal_of(0.3)),
              0);
    // The smallest subnormal must still be read, far below any typed distance.
    EXPECT_TRUE(exact_decimal_of(std::numeric_limits<double>::denorm_min()).worked_out);
    // Negatives, both infinities and NaN are refused.
    for (const double refused : {-1.0, inf, -inf, nan}) {
        EXPECT_FALSE(exact_decimal_of(refused).worked_out) << refused;
    }
    // Text must be digits with at most one point, a leading point allowed: no sign, exponent,
    // stray space or empty text.
    for (const char* refused : {"", ".", "1.2.3", "-1", "1e3", "12 "}) {
        EXPECT_FALSE(text(refused).worked_out) << refused;
    }
    EXPECT_TRUE(text(".5").worked_out);
}

TEST(exact_arithmetic, works_out_without_rounding_or_says_it_could_not) {
    // One third is held exactly: times 3 it gives 1 again, and it lies strictly between two long
    // decimals that differ only in their last digit.
    const exact_number third = velmora::divided_by(text("1"), text("3"));
    EXPECT_EQ(velmora::compare(velmora::times(third, text("3")), text("1")), 0);
    EXPECT_GT(velmora::compare(third, text("0.33333333333333333333333333")), 0);
    EXPECT_LT(velmora::compare(third, text("0.33333333333333333333333334")), 0);
    EXPECT_EQ(velmora::compare(velmora::minus(text("80.469"), text("80.469")), text("0")), 0);
    // 88.179 - 80.469 is exactly 7.71, so it compares below 7.711.
    EXPECT_LT(velmora::compare(velmora::minus(text("88.179"), text("80.469")), text("7.711")), 0);
    // Undefined steps, and every step after them.
    const exact_number below_zero = velmora::minus(text("1"), text("1.5"));
    EXPECT_FALSE(below_zero.worked_out);
    EXPECT_FALSE(velmora::plus(below_zero, text("2")).worked_out);
    EXPECT_FALSE(velmora::divided_by(text("1"), text("0")).worked_out);
    // A number near the top of the room, and one past it.
    exact_number big = text("1");
    // Twenty products of 2^63 give 2^1260, which fits; squaring it needs 2520 bits, past the room,
    // so it must be refused.
    for (int step = 0; step < 20; ++step) {
        big = velmora::times(big, velmora::exact_whole_number(std::uint64_t{1} << 63));
    }
    ASSERT_TRUE(big.worked_out);                        // 2^1260 fits in 1536 bits
    EXPECT_FALSE(velmora::times(big, big).worked_out);  // 2^2520 does not
    EXPECT_GT(velmora::compare(big, text("1")), 0);
}

TEST(write_exact, rounds_up_or_to_the_nearest_even_digit) {
    struct write_case {
        const char* what;
        exact_number value;
        int digits;
        rounding how;
        std::string text;
    };
    const exact_number third = velmora::divided_by(text("1"), text("3"));
    // Rounding up takes any remainder past the kept digits, however small, to the next digit;
    // nearest_even sends a tie to the even digit. For 70.6295 to 3 digits the kept 70.6 leaves
    // 0.0295, under half a unit, so nearest gives 70.6 and up gives 70.7. Trailing zeros after the
    // point are dropped (9.995 gives 10), and values too small or large for the digits are written
    // out in full.
    const write_case cases[] = {
        {"up, past the crossing", text("70.6295"), 3, rounding::up, "70.7"},
        {"to the nearest", text("70.6295"), 3, rounding::nearest_even, "70.6"},
        {"up, exactly three digits stay", text("70.6"), 3, rounding::up, "70.6"},
        {"up by a last bit's worth", text("70.600000000000000000001"), 3, rounding::up, "70.7"},
        {"up, more digits", text("18.7787"), 4, rounding::up, "18.78"},
        {"up into the next power of ten", text("999.5"), 3, rounding::up, "1000"},
        {"a third up", third, 3, rounding::up, "0.334"},
        {"a third to the nearest", third, 3, rounding::nearest_even, "0.333"},
        {"a third to 17 digits", third, 17, rounding::nearest_even, "0.33333333333333333"},
        {"a tie to the even 2", text("1625"), 3, rounding::nearest_even, "1620"},
        {"a tie to the even 4", text("1635"), 3, rounding::nearest_even, "1640"},
        {"a tie into the next power of ten", text("9.995"), 3, rounding::nearest_even, "10"},
        {"just above a tie", text("1625.0000000000000000001"), 3, rounding::nearest_even, "1630"},
        {"small, written out in full", text("0.00004"), 3, rounding::up, "0.00004"},
        {"zero", text("0"), 3, rounding::up, "0"},
        {"large, written out in full", text("250000000"), 3, rounding::nearest_even, "250000000"},
    };
    for (const write_case& c : cases) {
        EXPECT_EQ(written(c.value, c.digits, c.how), c.text) << c.what;
    }
    // Digit counts of 0 and 18 are refused; 17 is the most any case above uses.
    for (const int digits : {0, 18}) {
        EXPECT_EQ(written(text("12"), digits, rounding::up), "(refused)") << digits;
    }
    // A number that was not worked out is refused as well.
    EXPECT_EQ(written(velmora::minus(text("1"), text("2")), 3, rounding::up), "(refused)");
}

// The result is the double nearest the exact value, the same one the compiler reads for the
// decimal or computes as 2.0 / 3.0; a failed number gives NaN.
TEST(nearest_double, is_the_double_within_a_last_bit) {
    EXPECT_EQ(velmora::nearest_double(text("0.1")), 0.1);
    EXPECT_EQ(velmora::nearest_double(velmora::divided_by(text("2"), text("3"))), 2.0 / 3.0);
    EXPECT_EQ(velmora::nearest_double(text("70.976")), 70.976);
    EXPECT_TRUE(std::isnan(velmora::nearest_double(velmora::minus(text("1"), text("2")))));
}

}  // namespace
