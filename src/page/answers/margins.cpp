#include "margins.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace velmora {

namespace {

// A decimal's significant digits: its text of digits with at most one point, where its first
// and last digits other than 0 stand (first is npos for 0), and the power of ten of the first.
struct decimal_digits {
    std::string_view mantissa;
    std::size_t first;
    std::size_t last;
    long power;
};

// The significant digits of digits with at most one point, times ten to exponent.
decimal_digits digits_of(std::string_view mantissa, long exponent) {
    decimal_digits digits{mantissa, mantissa.find_first_of("123456789"),
                          mantissa.find_last_of("123456789"), 0};
    if (digits.first != std::string_view::npos) {
        const auto first = static_cast<long>(digits.first);
        const auto point = static_cast<long>(std::min(mantissa.find('.'), mantissa.size()));
        digits.power = exponent + (first < point ? point - first - 1 : point - first);
    }
    return digits;
}

// Below 0, 0 or above 0 as decimal a is below, equal to or above decimal b.
int compare_digits(const decimal_digits& a, const decimal_digits& b) {
    const bool a_zero = a.first == std::string_view::npos;
    const bool b_zero = b.first == std::string_view::npos;
    if (a_zero || b_zero) {
        return (a_zero ? 0 : 1) - (b_zero ? 0 : 1);
    }
    if (a.power != b.power) {
        return a.power < b.power ? -1 : 1;
    }
    std::size_t i = a.first;
    std::size_t j = b.first;
    for (;; ++i, ++j) {
        i += i <= a.last && a.mantissa[i] == '.' ? 1 : 0;
        j += j <= b.last && b.mantissa[j] == '.' ? 1 : 0;
        if (i > a.last || j > b.last) {
            return (i > a.last ? 0 : 1) - (j > b.last ? 0 : 1);
        }
        if (a.mantissa[i] != b.mantissa[j]) {
            return a.mantissa[i] < b.mantissa[j] ? -1 : 1;
        }
    }
}

// An exponent's digits after its sign or none, as a number, held at 10^8 either way: further
// than any token's digits reach, so that a larger one compares alike; nothing for no digits.
std::optional<long> exponent_of(std::string_view power) {
    constexpr long held_at = 100000000;
    const bool negative = power.starts_with('-');
    power.remove_prefix(power.starts_with('+') || negative ? 1 : 0);
    if (power.empty() || power.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    long exponent = 0;
    for (const char digit : power) {
        exponent = std::min(exponent * 10 + (digit - '0'), held_at);
    }
    return negative ? -exponent : exponent;
}

// The magnitude of a decimal number token, its sign dropped; nothing for a hexadecimal token,
// an infinity or a NaN.
std::optional<decimal_digits> typed_magnitude(std::string_view token) {
    if (token.starts_with('+') || token.starts_with('-')) {
        token.remove_prefix(1);
    }
    const std::size_t exponent_at = std::min(token.find_first_of("eE"), token.size());
    const std::string_view mantissa = token.substr(0, exponent_at);
    if (mantissa.empty() || mantissa.find_first_not_of("0123456789.") != std::string_view::npos) {
        return std::nullopt;
    }
    const std::optional<long> exponent =
        exponent_at < token.size() ? exponent_of(token.substr(exponent_at + 1)) : 0L;
    if (!exponent) {
        return std::nullopt;
    }
    return digits_of(mantissa, *exponent);
}

// Below 0, 0 or above 0 as the typed margin's magnitude is below, equal to or above a plain
// decimal; where the token is not decimal, its double, which then holds it exactly, decides.
int typed_against(double margin, std::string_view token, const char* plain) {
    if (const std::optional<decimal_digits> typed = typed_magnitude(token)) {
        return compare_digits(*typed, digits_of(plain, 0));
    }
    const double magnitude = std::fabs(margin);
    const double value = std::strtod(plain, nullptr);
    return magnitude < value ? -1 : (magnitude > value ? 1 : 0);
}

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
    if (typed_against(margin, token, "0") == 0) {
        return exact_whole_number(1);
    }
    if (typed_against(margin, token, "20") == 0) {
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
    if (typed_against(margin, token, "6") == 0 || typed_against(margin, token, "10.5") == 0) {
        return margin_kind::qualification;
    }
    return typed_against(margin, token, "4.5") == 0 ? margin_kind::predicted_environment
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
    if (typed_against(margin, token, "20") > 0) {
        reading.verdict = margin_verdict::beyond_limit;
        return reading;
    }
    reading.verdict = margin_verdict::accepted;
    reading.kind = kind_of(margin, token);
    reading.factor = factor_of(margin, token);
    return reading;
}

}  // namespace velmora
