// Exact numbers for the decisions that rest on typed decimals. A double is taken as the
// shortest decimal that reads back as it, which for the short decimals people type is the
// decimal typed (406.5, 804.69, 0.001); fractions of such decimals are then added, taken
// apart, multiplied, divided, compared and written out without any rounding but the one
// asked for at the end. Fixed storage, no allocation: a step that finds no room, or that is
// undefined, marks its result as not worked out, and everything worked out from it too.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "number_text.hpp"

namespace velmora {

// Limbs of 32 bits in a whole number: 1536 bits, over three times the 448 or fewer that the
// page's answers were found to need with seventeen digits typed in every field.
inline constexpr std::size_t exact_limbs = 48;

// A whole number of 0 or more, least significant limb first; the limbs from used on are 0.
struct exact_whole {
    std::array<std::uint32_t, exact_limbs> limbs;
    std::size_t used;
};

// A fraction of 0 or more, numerator over denominator, which is above 0 once worked out.
struct exact_number {
    exact_whole numerator;
    exact_whole denominator;
    bool worked_out;  // false for good once a step found no room or was undefined
};

// A whole number as an exact number.
exact_number exact_whole_number(std::uint64_t value);

// The shortest decimal that reads back as a double of 0 or more, -0 as 0; not worked out for a
// negative or not finite double.
exact_number exact_decimal_of(double value);

// A decimal written with digits and at most one point ("12", "0.5", "70.7", ".5"); not worked
// out for any other text.
exact_number exact_decimal_of(std::string_view text);

// The sum a + b.
exact_number plus(const exact_number& a, const exact_number& b);

// The difference a - b; not worked out when b is above a.
exact_number minus(const exact_number& a, const exact_number& b);

// The product a * b.
exact_number times(const exact_number& a, const exact_number& b);

// The quotient a / b; not worked out when b is 0.
exact_number divided_by(const exact_number& a, const exact_number& b);

// Below 0, 0 or above 0 as a is below, equal to or above b; both must be worked out.
int compare(const exact_number& a, const exact_number& b);

// How a number is rounded to the digits written.
enum class rounding {
    nearest_even,  // to the nearer, a tie to the even digit, as the C library's "%e"
    up,            // to the next written value at or above it
};

// Writes a worked-out number in full with digits (1 to 17) significant digits, rounded as
// asked, without exponent and with trailing zeros and point dropped; false, with the text
// empty, when it cannot.
bool write_exact(const exact_number& value, int digits, rounding how, number_text& text);

// The double nearest a worked-out number, to within a last bit; NaN when not worked out.
double nearest_double(const exact_number& value);

}  // namespace velmora
