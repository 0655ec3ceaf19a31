#include "margins.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "typed_decimals.hpp"

namespace velmora {

namespace {

// e^x for x from 0 to ln 10, its series summed until a term no longer counts: every term is
// positive, and each step rounds within half a unit of the last place, some 90 times at most.
double exp_of(double x) {
    double term = 1;
    double sum = 1;
    for (int n = 1; sum + term != sum; ++n) {
        term = term * x / n;
        sum += term;
    }
    return sum;
}

// An upper bound of 10^(margin / 20), from a margin of -20 to 20 dB: e^(|margin| ln 10 / 20),
// inverted below 0, lies within 2^-46 of it, counting the rounding of ln 10, of the margin's
// double and of every step; raised by 2^-40 of itself, it lies above it.
exact_number factor_above(double margin) {
    constexpr double ln_10 = 2.302585092994045684;
    constexpr std::uint64_t slack = std::uint64_t{1} << 40;
    const double power = exp_of(std::fabs(margin) / largest_margin * ln_10);
    const double factor = std::signbit(margin) ? 1 / power : power;
    const exact_number raised =
        divided_by(exact_whole_number(slack + 1), exact_whole_number(slack));
    return times(exact_decimal_of(factor), raised);
}

// 10^(margin / 20) for a margin taken: exact at 0 and at 20 dB either way, as typed.
exact_number factor_of(double margin, std::string_view token) {
    if (compare_typed_magnitude(margin, token, "0") == 0) {
        return exact_whole_number(1);
    }
    if (compare_typed_magnitude(margin, token, "20") == 0) {
        const exact_number ten = exact_whole_number(10);
        return std::signbit(margin) ? divided_by(exact_whole_number(1), ten) : ten;
    }
    return factor_above(margin);
}

// What a margin taken is, by the margins that have a meaning: 6, 4.5 and 10.5 dB as typed.
margin_kind kind_of(double margin, std::string_view token) {
    if (std::signbit(margin)) {
        return margin_kind::other;
    }
    if (compare_typed_magnitude(margin, token, "6") == 0 ||
        compare_typed_magnitude(margin, token, "10.5") == 0) {
        return margin_kind::qualification;
    }
    return compare_typed_magnitude(margin, token, "4.5") == 0 ? margin_kind::predicted_environment
                                                              : margin_kind::other;
}

}  // namespace

const char* name_of(margin_verdict verdict) {
    switch (verdict) {
        case margin_verdict::accepted:
            return "accepted";
        case margin_verdict::beyond_limit:
            return "beyond_limit";
        case margin_verdict::not_a_number:
            return "not_a_number";
    }
    return "";
}

const char* name_of(margin_kind kind) {
    switch (kind) {
        case margin_kind::qualification:
            return "qualification";
        case margin_kind::predicted_environment:
            return "predicted_environment";
        case margin_kind::other:
            return "other";
    }
    return "";
}

margin_reading read_margin(double margin, std::string_view token) {
    margin_reading reading{margin_verdict::not_a_number, margin_kind::other, {}};  // no factor
    if (std::isnan(margin)) {
        return reading;
    }
    if (compare_typed_magnitude(margin, token, "20") > 0) {
        reading.verdict = margin_verdict::beyond_limit;
        return reading;
    }
    reading.verdict = margin_verdict::accepted;
    reading.kind = kind_of(margin, token);
    reading.factor = factor_of(margin, token);
    return reading;
}

}  // namespace velmora
