// The tests' own exact reading of the figure, written here from the figure alone and not from
// the page's code: numbers read from the texts people type ("47.805", "804.69", "1e7") as
// fractions of whole numbers of any size, the figure's straight pieces between the decimals
// of its nodes, and where a shock of a level at a starting point falls to an allowed level,
// all without rounding; and 10^(margin / 20) between two decimals as close as asked.
#pragma once

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "figure_curve.hpp"

namespace velmora_test {

// A whole number of 0 or more of any size: digits in base 10^9, least significant first, no
// zero digit at the top (0 has none).
using big_whole = std::vector<std::uint32_t>;

inline constexpr std::uint64_t big_base = 1000000000;

// Below 0, 0 or above 0 as a is below, equal to or above b.
inline int compare_big(const big_whole& a, const big_whole& b) {
    if (a.size() != b.size()) {
        return a.size() < b.size() ? -1 : 1;
    }
    for (std::size_t index = a.size(); index-- > 0;) {
        if (a[index] != b[index]) {
            return a[index] < b[index] ? -1 : 1;
        }
    }
    return 0;
}

inline big_whole add_big(const big_whole& a, const big_whole& b) {
    big_whole sum;
    std::uint64_t carry = 0;
    for (std::size_t index = 0; index < std::max(a.size(), b.size()) || carry != 0; ++index) {
        carry += (index < a.size() ? a[index] : 0) + std::uint64_t{index < b.size() ? b[index] : 0};
        sum.push_back(static_cast<std::uint32_t>(carry % big_base));
        carry /= big_base;
    }
    return sum;
}

// a - b, for a at or above b.
inline big_whole subtract_big(const big_whole& a, const big_whole& b) {
    big_whole difference;
    std::int64_t borrow = 0;
    for (std::size_t index = 0; index < a.size(); ++index) {
        std::int64_t digit = std::int64_t{a[index]} - borrow -
                             (index < b.size() ? std::int64_t{b[index]} : std::int64_t{0});
        borrow = digit < 0 ? 1 : 0;
        digit += borrow * static_cast<std::int64_t>(big_base);
        difference.push_back(static_cast<std::uint32_t>(digit));
    }
    while (!difference.empty() && difference.back() == 0) {
        difference.pop_back();
    }
    return difference;
}

inline big_whole multiply_big(const big_whole& a, const big_whole& b) {
    if (a.empty() || b.empty()) {
        return {};
    }
    std::vector<std::uint64_t> wide(a.size() + b.size() + 1, 0);
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::uint64_t carry = 0;
        for (std::size_t j = 0; j < b.size() || carry != 0; ++j) {
            const std::uint64_t term =
                wide[i + j] + carry + (j < b.size() ? std::uint64_t{a[i]} * b[j] : 0);
            wide[i + j] = term % big_base;
            carry = term / big_base;
        }
    }
    big_whole product(wide.begin(), wide.end());
    while (!product.empty() && product.back() == 0) {
        product.pop_back();
    }
    return product;
}

// A whole number below 10^18.
inline big_whole big_of(std::uint64_t value) {
    big_whole whole;
    for (; value > 0; value /= big_base) {
        whole.push_back(static_cast<std::uint32_t>(value % big_base));
    }
    return whole;
}

// 10^power.
inline big_whole big_power_of_ten(int power) {
    big_whole whole = big_of(1);
    for (; power > 0; --power) {
        whole = multiply_big(whole, big_of(10));
    }
    return whole;
}

// A fraction with a sign; the denominator is above 0.
struct exact {
    bool negative;
    big_whole numerator;
    big_whole denominator;
};

inline exact exact_whole(std::uint64_t value) {
    return {false, big_of(value), big_of(1)};
}

inline int compare(const exact& a, const exact& b) {
    const int sign_a = a.numerator.empty() ? 0 : (a.negative ? -1 : 1);
    const int sign_b = b.numerator.empty() ? 0 : (b.negative ? -1 : 1);
    if (sign_a != sign_b) {
        return sign_a < sign_b ? -1 : 1;
    }
    const int magnitudes = compare_big(multiply_big(a.numerator, b.denominator),
                                       multiply_big(b.numerator, a.denominator));
    return sign_a < 0 ? -magnitudes : magnitudes;
}

inline exact operator-(exact value) {
    value.negative = !value.negative;
    return value;
}

inline exact operator+(const exact& a, const exact& b) {
    const big_whole first = multiply_big(a.numerator, b.denominator);
    const big_whole second = multiply_big(b.numerator, a.denominator);
    const big_whole denominator = multiply_big(a.denominator, b.denominator);
    if (a.negative == b.negative) {
        return {a.negative, add_big(first, second), denominator};
    }
    if (compare_big(first, second) >= 0) {
        return {a.negative, subtract_big(first, second), denominator};
    }
    return {b.negative, subtract_big(second, first), denominator};
}

inline exact operator-(const exact& a, const exact& b) {
    return a + -b;
}

inline exact operator*(const exact& a, const exact& b) {
    return {a.negative != b.negative, multiply_big(a.numerator, b.numerator),
            multiply_big(a.denominator, b.denominator)};
}

// a / b, for b other than 0.
inline exact operator/(const exact& a, const exact& b) {
    return {a.negative != b.negative, multiply_big(a.numerator, b.denominator),
            multiply_big(a.denominator, b.numerator)};
}

// A decimal as typed: a sign, digits with at most one point, and an exponent (e or E with a
// sign or none); nothing for any other text.
inline std::optional<exact> exact_of_text(std::string_view text) {
    exact value{false, {}, big_of(1)};
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        value.negative = text[at++] == '-';
    }
    int fraction_digits = 0;
    bool point = false;
    bool digits = false;
    for (; at < text.size() && text[at] != 'e' && text[at] != 'E'; ++at) {
        if (text[at] == '.' && !point) {
            point = true;
        } else if (text[at] >= '0' && text[at] <= '9') {
            digits = true;
            value.numerator = add_big(multiply_big(value.numerator, big_of(10)),
                                      big_of(static_cast<std::uint64_t>(text[at] - '0')));
            fraction_digits += point ? 1 : 0;
        } else {
            return std::nullopt;
        }
    }
    int exponent = 0;
    if (at < text.size()) {
        std::string_view power = text.substr(at + 1);
        if (!power.empty() && power.front() == '+') {
            power.remove_prefix(1);
        }
        const auto [end, error] =
            std::from_chars(power.data(), power.data() + power.size(), exponent);
        if (error != std::errc{} || end != power.data() + power.size()) {
            return std::nullopt;
        }
    }
    if (!digits) {
        return std::nullopt;
    }
    exponent -= fraction_digits;
    if (exponent >= 0) {
        value.numerator = multiply_big(value.numerator, big_power_of_ten(exponent));
    } else {
        value.denominator = big_power_of_ten(-exponent);
    }
    return value;
}

// The shortest decimal text that reads back as a double.
inline std::string shortest_text(double value) {
    std::string text(32, '\0');
    const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value);
    text.resize(error == std::errc{} ? static_cast<std::size_t>(end - text.data()) : 0);
    return text;
}

// A double as the shortest decimal that reads back as it: what was typed, for short decimals.
inline exact exact_of_double(double value) {
    return exact_of_text(shortest_text(value)).value_or(exact{false, {}, big_of(1)});
}

// A node of the figure as its decimals.
struct exact_node {
    exact distance;
    exact percent;
};

inline exact_node exact_figure_node(std::size_t node) {
    return {exact_of_double(figure_nodes[node].distance),
            exact_of_double(figure_nodes[node].percent)};
}

// The figure's percent at a distance of 0 or more, on the straight piece between the
// decimals of its nodes; the last node's beyond it.
inline exact exact_percent_at(const exact& distance) {
    std::size_t upper = 1;
    while (upper <= last_figure_node && compare(exact_figure_node(upper).distance, distance) <= 0) {
        ++upper;
    }
    if (upper > last_figure_node) {
        return exact_figure_node(last_figure_node).percent;
    }
    const exact_node a = exact_figure_node(upper - 1);
    const exact_node b = exact_figure_node(upper);
    return a.percent +
           (distance - a.distance) / (b.distance - a.distance) * (b.percent - a.percent);
}

// The level in g at a distance of a shock of level at start: level times the percents' ratio.
inline exact exact_level_at(const exact& level, const exact& start, const exact& distance) {
    return level * exact_percent_at(distance) / exact_percent_at(start);
}

// How the figure says a shock falls to an allowed level: the kind's name as the page's engine
// names it, the node at the crossing or ending its piece, and the crossing.
struct exact_falls {
    std::string kind;  // "met_at_start", "at_node", "between_nodes" or "never"
    std::size_t node;
    exact crossing;
};

// Where a shock of level at start falls to allowed, by the figure's decimals.
inline exact_falls exact_falls_to(const exact& level, const exact& allowed, const exact& start) {
    if (compare(allowed, level) >= 0) {
        return {"met_at_start", 0, start};
    }
    const exact percent = allowed / level * exact_percent_at(start);
    if (compare(percent, exact_figure_node(last_figure_node).percent) < 0) {
        return {"never", 0, start};
    }
    std::size_t node = 1;
    while (compare(exact_figure_node(node).percent, percent) > 0) {
        ++node;
    }
    const exact_node a = exact_figure_node(node - 1);
    const exact_node b = exact_figure_node(node);
    if (compare(b.percent, percent) == 0) {
        return {"at_node", node, b.distance};
    }
    return {
        "between_nodes", node,
        a.distance + (a.percent - percent) / (a.percent - b.percent) * (b.distance - a.distance)};
}

// value^power, for a power of 1 or more.
inline exact exact_power(const exact& value, unsigned power) {
    exact result = exact_whole(1);
    exact square = value;
    for (; power > 0; power >>= 1) {
        if ((power & 1U) != 0) {
            result = result * square;
        }
        if (power > 1) {
            square = square * square;
        }
    }
    return result;
}

// 10^(p / q), q above 0, below 10, between lower and lower + 10^-digits: lower's digits as a
// whole number over 10^digits, found digit by digit as the greatest whose q-th power is at or
// below 10^p.
inline big_whole digits_of_ten_to(long long p, unsigned q, int digits) {
    const big_whole ten_to_p = big_power_of_ten(p > 0 ? static_cast<int>(p) : 0);
    const big_whole ten_to_minus_p = big_power_of_ten(p < 0 ? static_cast<int>(-p) : 0);
    big_whole lower;
    for (int place = 0; place <= digits; ++place) {
        // (candidate / 10^place)^q <= 10^p, as whole numbers.
        const big_whole scale = big_power_of_ten(place * static_cast<int>(q));
        const big_whole bound = multiply_big(ten_to_p, scale);
        const auto fits = [&](const big_whole& candidate) {
            return compare_big(multiply_big(exact_power({false, candidate, big_of(1)}, q).numerator,
                                            ten_to_minus_p),
                               bound) <= 0;
        };
        const big_whole base = multiply_big(lower, big_of(10));
        std::uint64_t digit = 0;
        for (std::uint64_t step = 8; step > 0; step /= 2) {
            if (digit + step <= 9 && fits(add_big(base, big_of(digit + step)))) {
                digit += step;
            }
        }
        lower = add_big(base, big_of(digit));
    }
    return lower;
}

}  // namespace velmora_test
