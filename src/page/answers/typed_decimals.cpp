#include "typed_decimals.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <optional>
#include <string>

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

}  // namespace

int compare_typed_magnitude(double value, std::string_view token, std::string_view plain) {
    if (const std::optional<decimal_digits> typed = typed_magnitude(token)) {
        return compare_digits(*typed, digits_of(plain, 0));
    }
    const double magnitude = std::fabs(value);
    const double bound = std::strtod(std::string(plain).c_str(), nullptr);
    return magnitude < bound ? -1 : (magnitude > bound ? 1 : 0);
}

}  // namespace velmora
