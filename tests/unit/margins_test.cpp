// A margin in dB: taken from -20 to +20 dB as the typed decimals say, what it is by the margins
// that have a meaning, and its factor 10^(margin / 20), exact at 0 and 20 dB either way and
// otherwise just above the factor itself, checked against the tests' own powers of it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "exact_figure.hpp"
#include "margins.hpp"

namespace {

using velmora::margin_kind;
using velmora::margin_verdict;
using velmora_test::compare;
using velmora_test::exact;

exact exact_whole_one() {
    return velmora_test::exact_whole(1);
}

// A margin as the page reads its field: the double the token reader gives, and the text.
velmora::margin_reading margin_of(const std::string& text) {
    return velmora::read_margin(std::strtod(text.c_str(), nullptr), text);
}

// An exact number of the engine's, of 32-bit limbs, as the tests' own.
exact as_exact(const velmora::exact_number& value) {
    const auto whole = [](const velmora::exact_whole& limbs) {
        velmora_test::big_whole result;
        for (std::size_t index = limbs.used; index-- > 0;) {
            result = velmora_test::add_big(
                velmora_test::multiply_big(result, velmora_test::big_of(std::uint64_t{1} << 32)),
                velmora_test::big_of(limbs.limbs.at(index)));
        }
        return result;
    };
    return {false, whole(value.numerator), whole(value.denominator)};
}

TEST(read_margin, takes_margins_from_minus_twenty_to_twenty_db_as_typed) {
    struct verdict_case {
        const char* text;
        margin_verdict verdict;
    };
    const verdict_case cases[] = {
        {"6", margin_verdict::accepted},
        {"0", margin_verdict::accepted},
        {"-0", margin_verdict::accepted},
        {"20", margin_verdict::accepted},
        {"-20", margin_verdict::accepted},
        {"2e1", margin_verdict::accepted},
        {"200e-1", margin_verdict::accepted},
        {"0.2E+2", margin_verdict::accepted},
        {"0x14", margin_verdict::accepted},
        {"19.9999999999999999", margin_verdict::accepted},      // its double is 20
        {"20.0000000000000001", margin_verdict::beyond_limit},  // so is this one's
        {"-20.0000000000000001", margin_verdict::beyond_limit},
        {"2.00000000000000000001e1", margin_verdict::beyond_limit},
        {"20.5", margin_verdict::beyond_limit},
        {"-21", margin_verdict::beyond_limit},
        {"0x14.01p0", margin_verdict::beyond_limit},
        {"inf", margin_verdict::beyond_limit},
        {"-infinity", margin_verdict::beyond_limit},
        {"1e400", margin_verdict::beyond_limit},
        {"nan", margin_verdict::not_a_number},
    };
    for (const verdict_case& c : cases) {
        EXPECT_EQ(margin_of(c.text).verdict, c.verdict) << c.text;
    }
}

TEST(read_margin, names_the_margins_that_have_a_meaning_as_typed) {
    struct kind_case {
        const char* text;
        margin_kind kind;
    };
    const kind_case cases[] = {
        {"6", margin_kind::qualification},
        {"6.0", margin_kind::qualification},
        {"+6", margin_kind::qualification},
        {"60e-1", margin_kind::qualification},
        {"0x6", margin_kind::qualification},
        {"10.5", margin_kind::qualification},
        {"4.5", margin_kind::predicted_environment},
        {"4.50", margin_kind::predicted_environment},
        {"6.00000000000000001", margin_kind::other},  // its double is 6
        {"4.4999999999999999", margin_kind::other},
        {"-6", margin_kind::other},
        {"3", margin_kind::other},
        {"0", margin_kind::other},
    };
    for (const kind_case& c : cases) {
        EXPECT_EQ(margin_of(c.text).kind, c.kind) << c.text;
    }
}

TEST(read_margin, gives_the_factor_exactly_where_it_is_a_fraction) {
    struct exact_case {
        const char* text;
        exact factor;
    };
    const exact ten = velmora_test::exact_whole(10);
    const exact_case cases[] = {
        {"0", velmora_test::exact_whole(1)},
        {"-0.000", velmora_test::exact_whole(1)},
        {"20", ten},
        {"2e1", ten},
        {"-20", velmora_test::exact_whole(1) / ten},
    };
    for (const exact_case& c : cases) {
        const velmora::margin_reading reading = margin_of(c.text);
        ASSERT_TRUE(reading.factor.worked_out) << c.text;
        EXPECT_EQ(compare(as_exact(reading.factor), c.factor), 0) << c.text;
    }
    // Margins whose doubles are 0 or 20 dB, but whose decimals are not: above the factor.
    EXPECT_GT(compare(as_exact(margin_of("1e-400").factor), velmora_test::exact_whole(1)), 0);
    EXPECT_GT(compare(as_exact(margin_of("19.9999999999999999").factor), ten), 0);
    EXPECT_FALSE(margin_of("21").factor.worked_out);
}

// Other margins, every half dB and a few tenths: the factor's q-th power at or above 10^p, for
// margin / 20 = p / q, and a factor less by 2^-38 of it below: the factor lies above
// 10^(margin / 20), and within 2^-38 of it.
TEST(read_margin, gives_a_factor_just_above_ten_to_the_margin_over_twenty) {
    std::vector<long long> tenths{1, -1, 3, 199, -199, 45, 105};  // of a dB
    for (long long half = -40; half <= 40; ++half) {
        if (half % 20 != 0) {  // all but 0 and 20 dB either way, whose factors are exact
            tenths.push_back(5 * half);
        }
    }
    for (const long long margin : tenths) {
        const long long common = std::gcd(margin, 200LL);
        const long long p = margin / common;
        const auto q = static_cast<unsigned>(200 / common);
        const std::string text =
            std::to_string(margin / 10) + "." + std::to_string(std::llabs(margin % 10));
        const std::string typed = margin < 0 && margin > -10 ? "-" + text : text;
        const velmora::margin_reading reading = margin_of(typed);
        ASSERT_TRUE(reading.factor.worked_out) << typed;
        const exact factor = as_exact(reading.factor);
        const exact ten_to_p = velmora_test::exact_power(velmora_test::exact_whole(10),
                                                         static_cast<unsigned>(std::llabs(p)));
        const exact less = factor * (velmora_test::exact_whole((1ULL << 38) - 1) /
                                     velmora_test::exact_whole(1ULL << 38));
        const auto versus_ten_to_p = [&](const exact& value) {
            const exact power = velmora_test::exact_power(value, q);
            return p >= 0 ? compare(power, ten_to_p) : compare(power * ten_to_p, exact_whole_one());
        };
        EXPECT_GE(versus_ten_to_p(factor), 0) << typed;
        EXPECT_LT(versus_ten_to_p(less), 0) << typed;
    }
}

}  // namespace
