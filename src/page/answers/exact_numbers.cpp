#include "exact_numbers.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace velmora {

namespace {

constexpr unsigned limb_bits = 32;

// Twice the limbs of a whole number: room for any product of two before it is checked.
struct wide_whole {
    std::array<std::uint32_t, 2 * exact_limbs> limbs;
};

// Drops the zero limbs at the top, so that used counts the significant ones.
void trim(exact_whole& whole) {
    while (whole.used > 0 && whole.limbs.at(whole.used - 1) == 0) {
        --whole.used;
    }
}

// A whole number of at most 64 bits.
exact_whole whole_of(std::uint64_t value) {
    exact_whole whole{};
    whole.limbs.at(0) = static_cast<std::uint32_t>(value);
    whole.limbs.at(1) = static_cast<std::uint32_t>(value >> limb_bits);
    whole.used = 2;
    trim(whole);
    return whole;
}

// True for 0.
bool is_zero(const exact_whole& whole) {
    return whole.used == 0;
}

// Below 0, 0 or above 0 as a is below, equal to or above b.
int compare_wholes(const exact_whole& a, const exact_whole& b) {
    if (a.used != b.used) {
        return a.used < b.used ? -1 : 1;
    }
    for (std::size_t index = a.used; index-- > 0;) {
        if (a.limbs.at(index) != b.limbs.at(index)) {
            return a.limbs.at(index) < b.limbs.at(index) ? -1 : 1;
        }
    }
    return 0;
}

// sum = a + b; false when it finds no room.
bool add_wholes(const exact_whole& a, const exact_whole& b, exact_whole& sum) {
    const std::size_t longer = std::max(a.used, b.used);
    exact_whole result{};
    std::uint64_t carry = 0;
    for (std::size_t index = 0; index < longer; ++index) {
        carry += std::uint64_t{a.limbs.at(index)} + b.limbs.at(index);
        result.limbs.at(index) = static_cast<std::uint32_t>(carry);
        carry >>= limb_bits;
    }
    result.used = longer;
    if (carry != 0) {
        if (longer == exact_limbs) {
            return false;
        }
        result.limbs.at(longer) = static_cast<std::uint32_t>(carry);
        result.used = longer + 1;
    }
    sum = result;
    return true;
}

// difference = a - b, for a at or above b.
void subtract_wholes(const exact_whole& a, const exact_whole& b, exact_whole& difference) {
    exact_whole result{};
    std::uint64_t borrow = 0;
    for (std::size_t index = 0; index < a.used; ++index) {
        const std::uint64_t taken = std::uint64_t{b.limbs.at(index)} + borrow;
        const std::uint64_t limb = a.limbs.at(index);
        result.limbs.at(index) = static_cast<std::uint32_t>(limb - taken);
        borrow = limb < taken ? 1 : 0;
    }
    result.used = a.used;
    trim(result);
    difference = result;
}

// The product a * b, which always fits in twice the limbs.
wide_whole multiply_wide(const exact_whole& a, const exact_whole& b) {
    wide_whole wide{};
    for (std::size_t i = 0; i < a.used; ++i) {
        std::uint64_t carry = 0;
        for (std::size_t j = 0; j < b.used; ++j) {
            carry += std::uint64_t{a.limbs.at(i)} * b.limbs.at(j) + wide.limbs.at(i + j);
            wide.limbs.at(i + j) = static_cast<std::uint32_t>(carry);
            carry >>= limb_bits;
        }
        wide.limbs.at(i + b.used) = static_cast<std::uint32_t>(carry);
    }
    return wide;
}

// product = a * b; false when it finds no room.
bool multiply_wholes(const exact_whole& a, const exact_whole& b, exact_whole& product) {
    const wide_whole wide = multiply_wide(a, b);
    const auto top = wide.limbs.begin() + static_cast<std::ptrdiff_t>(exact_limbs);
    if (std::any_of(top, wide.limbs.end(), [](std::uint32_t limb) { return limb != 0; })) {
        return false;
    }
    exact_whole result{};
    std::copy(wide.limbs.begin(), top, result.limbs.begin());
    result.used = exact_limbs;
    trim(result);
    product = result;
    return true;
}

// whole = whole * factor + addend; false when it finds no room.
bool multiply_add_small(exact_whole& whole, std::uint32_t factor, std::uint32_t addend) {
    std::uint64_t carry = addend;
    for (std::size_t index = 0; index < whole.used; ++index) {
        carry += std::uint64_t{whole.limbs.at(index)} * factor;
        whole.limbs.at(index) = static_cast<std::uint32_t>(carry);
        carry >>= limb_bits;
    }
    if (carry != 0) {
        if (whole.used == exact_limbs) {
            return false;
        }
        whole.limbs.at(whole.used++) = static_cast<std::uint32_t>(carry);
    }
    return true;
}

// whole = whole * 10^power; false when it finds no room.
bool multiply_by_power_of_ten(exact_whole& whole, int power) {
    constexpr std::uint32_t billion = 1000000000;
    bool fits = true;
    for (; power >= 9 && fits; power -= 9) {
        fits = multiply_add_small(whole, billion, 0);
    }
    for (; power > 0 && fits; --power) {
        fits = multiply_add_small(whole, 10, 0);
    }
    return fits;
}

// shifted = whole * 2^bits, for bits below 64; false when it finds no room.
bool shift_left(const exact_whole& whole, unsigned bits, exact_whole& shifted) {
    exact_whole result = whole;
    for (; bits >= 16; bits -= 16) {
        if (!multiply_add_small(result, 1U << 16, 0)) {
            return false;
        }
    }
    if (bits > 0 && !multiply_add_small(result, 1U << bits, 0)) {
        return false;
    }
    shifted = result;
    return true;
}

// An exact number that was not worked out.
exact_number not_worked_out() {
    return {whole_of(0), whole_of(1), false};
}

// The fraction numerator / denominator, worked out when both parts are.
exact_number fraction(const exact_whole& numerator, const exact_whole& denominator, bool parts) {
    if (!parts || is_zero(denominator)) {
        return not_worked_out();
    }
    return {numerator, denominator, true};
}

// A number's significant digits as "%e" would write them before rounding: the quotient of
// numerator * 10^shift by denominator * 10^-shift, between 10^(digits - 1) and 10^digits,
// with what remains of the division.
struct leading_digits {
    std::uint64_t quotient;
    exact_whole remainder;
    exact_whole divisor;
    int exponent;  // the power of ten of the first digit
};

// Scales a number above 0 to [1, 10) times a power of ten: numerator and denominator such
// that their quotient is in [1, 10), and that power; false when it finds no room.
bool scale_to_one_digit(const exact_number& value, exact_whole& numerator, exact_whole& denominator,
                        int& exponent) {
    numerator = value.numerator;
    denominator = value.denominator;
    exponent = 0;
    if (compare_wholes(numerator, denominator) >= 0) {
        exact_whole next = denominator;
        while (multiply_add_small(next, 10, 0) && compare_wholes(numerator, next) >= 0) {
            denominator = next;
            ++exponent;
        }
        return true;
    }
    while (compare_wholes(numerator, denominator) < 0) {
        if (!multiply_add_small(numerator, 10, 0)) {
            return false;
        }
        --exponent;
    }
    return true;
}

// The first digits of a number above 0, with what remains; false when it finds no room.
bool divide_out_digits(const exact_number& value, int digits, leading_digits& out) {
    exact_whole numerator{};
    exact_whole denominator{};
    if (!scale_to_one_digit(value, numerator, denominator, out.exponent) ||
        !multiply_by_power_of_ten(numerator, digits - 1)) {
        return false;
    }
    // The quotient is below 10^17, below 2^57: long division bit by bit.
    constexpr unsigned highest_bit = 56;
    std::uint64_t quotient = 0;
    for (unsigned bit = highest_bit + 1; bit-- > 0;) {
        exact_whole shifted{};
        if (!shift_left(denominator, bit, shifted)) {
            return false;
        }
        if (compare_wholes(shifted, numerator) <= 0) {
            subtract_wholes(numerator, shifted, numerator);
            quotient |= std::uint64_t{1} << bit;
        }
    }
    out.quotient = quotient;
    out.remainder = numerator;
    out.divisor = denominator;
    return true;
}

// Rounds the digits as asked by what remains of them.
std::uint64_t rounded_quotient(const leading_digits& digits, rounding how) {
    if (is_zero(digits.remainder)) {
        return digits.quotient;
    }
    if (how == rounding::up) {
        return digits.quotient + 1;
    }
    // Twice the remainder against the divisor, as the remainder against the rest of it.
    exact_whole rest{};
    subtract_wholes(digits.divisor, digits.remainder, rest);
    const int half = compare_wholes(digits.remainder, rest);
    const bool odd = digits.quotient % 2 == 1;
    return half > 0 || (half == 0 && odd) ? digits.quotient + 1 : digits.quotient;
}

// The decimal digits of a whole number below 10^18, the most significant first.
std::string_view decimal_digits(std::uint64_t value, std::array<char, 20>& room) {
    std::size_t first = room.size();
    do {
        room.at(--first) = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    return {room.data() + first, room.size() - first};
}

}  // namespace

exact_number exact_whole_number(std::uint64_t value) {
    return {whole_of(value), whole_of(1), true};
}

exact_number exact_decimal_of(double value) {
    number_text text{};
    if (value == 0) {
        return exact_whole_number(0);  // -0 too, which the console takes as a distance of 0
    }
    if (!std::isfinite(value) || value < 0 || !write_exactly(value, text)) {
        return not_worked_out();
    }
    return exact_decimal_of(std::string_view(text.data()));
}

exact_number exact_decimal_of(std::string_view text) {
    exact_whole numerator = whole_of(0);
    exact_whole denominator = whole_of(1);
    bool fits = true;
    bool point = false;
    bool digit = false;
    for (const char character : text) {
        if (character == '.' && !point) {
            point = true;
            continue;
        }
        if (character < '0' || character > '9') {
            return not_worked_out();
        }
        digit = true;
        fits =
            fits && multiply_add_small(numerator, 10, static_cast<std::uint32_t>(character - '0'));
        fits = fits && (!point || multiply_add_small(denominator, 10, 0));
    }
    return fraction(numerator, denominator, fits && digit);
}

exact_number plus(const exact_number& a, const exact_number& b) {
    exact_whole first{};
    exact_whole second{};
    exact_whole numerator{};
    exact_whole denominator{};
    const bool parts = a.worked_out && b.worked_out &&
                       multiply_wholes(a.numerator, b.denominator, first) &&
                       multiply_wholes(b.numerator, a.denominator, second) &&
                       add_wholes(first, second, numerator) &&
                       multiply_wholes(a.denominator, b.denominator, denominator);
    return fraction(numerator, denominator, parts);
}

exact_number minus(const exact_number& a, const exact_number& b) {
    exact_whole first{};
    exact_whole second{};
    exact_whole denominator{};
    const bool parts =
        a.worked_out && b.worked_out && multiply_wholes(a.numerator, b.denominator, first) &&
        multiply_wholes(b.numerator, a.denominator, second) && compare_wholes(first, second) >= 0 &&
        multiply_wholes(a.denominator, b.denominator, denominator);
    if (!parts) {
        return not_worked_out();
    }
    exact_whole numerator{};
    subtract_wholes(first, second, numerator);
    return fraction(numerator, denominator, true);
}

exact_number times(const exact_number& a, const exact_number& b) {
    exact_whole numerator{};
    exact_whole denominator{};
    const bool parts = a.worked_out && b.worked_out &&
                       multiply_wholes(a.numerator, b.numerator, numerator) &&
                       multiply_wholes(a.denominator, b.denominator, denominator);
    return fraction(numerator, denominator, parts);
}

exact_number divided_by(const exact_number& a, const exact_number& b) {
    exact_whole numerator{};
    exact_whole denominator{};
    const bool parts = a.worked_out && b.worked_out &&
                       multiply_wholes(a.numerator, b.denominator, numerator) &&
                       multiply_wholes(a.denominator, b.numerator, denominator);
    return fraction(numerator, denominator, parts);
}

int compare(const exact_number& a, const exact_number& b) {
    const wide_whole first = multiply_wide(a.numerator, b.denominator);
    const wide_whole second = multiply_wide(b.numerator, a.denominator);
    for (std::size_t index = first.limbs.size(); index-- > 0;) {
        if (first.limbs.at(index) != second.limbs.at(index)) {
            return first.limbs.at(index) < second.limbs.at(index) ? -1 : 1;
        }
    }
    return 0;
}

bool write_exact(const exact_number& value, int digits, rounding how, number_text& text) {
    text.front() = '\0';
    if (!value.worked_out || digits < 1 || digits > most_significant_digits) {
        return false;
    }
    if (is_zero(value.numerator)) {
        return write_digits_in_full("0", 0, text);
    }
    leading_digits leading{};
    if (!divide_out_digits(value, digits, leading)) {
        return false;
    }
    std::array<char, 20> room{};
    std::string_view written = decimal_digits(rounded_quotient(leading, how), room);
    int exponent = leading.exponent;
    if (written.size() > static_cast<std::size_t>(digits)) {
        written.remove_suffix(1);  // rounded up to the next power of ten: 10...0, a digit more
        ++exponent;
    }
    return write_digits_in_full(written, exponent, text);
}

double nearest_double(const exact_number& value) {
    number_text text{};
    if (!write_exact(value, most_significant_digits, rounding::nearest_even, text)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return std::strtod(text.data(), nullptr);
}

}  // namespace velmora
