// Numbers written out in full with the C library's rounding, decimal ties included, and
// exactly.
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "number_text.hpp"
#include "shock_curve.hpp"

namespace {

using velmora::number_text;

constexpr double inf = std::numeric_limits<double>::infinity();
// Refused values: write_in_full and write_exactly give no text for infinity or NaN.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The text write_in_full gives, or "(refused)" when it gives none.
std::string in_full(double value, int digits) {
    number_text text{};
    // The text is filled with 'x' first. For a refused case to read back as "(refused)" alone, the
    // writer must leave a terminating NUL at the start. A text left zero-filled would pass without
    // that.
    text.fill('x');
    const bool written = velmora::write_in_full(value, digits, text);
    // On refusal, whatever the writer left is appended after "(refused)", so a refusal that still
    // wrote digits fails the comparison.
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
    // The text is always positional, never with an exponent. 681 to one digit gives "700", and the
    // largest double gives "180" followed by 306 zeros.
    const write_case cases[] = {
        {"three digits of 680.696...", 680.6964442357462, 3, "681"},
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
        {"tie at the third digit of 1225, to the even 2", 1225, 3, "1220"},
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
    // Digit counts 1 and 17 are written elsewhere, while 0, -1 and 18 are refused here.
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
    // 0.30000000000000004 keeps all 17 digits because "0.3" reads back as a different double. 0.1
    // needs only "0.1".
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
    // A fresh number_text{} is zero-filled, so an empty text after a refusal holds whether the
    // writer clears the text or leaves it alone.
    EXPECT_EQ(std::string(text.data()), "");
}

}  // namespace
