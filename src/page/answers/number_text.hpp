// Numbers written out in full for people, as the page shows them: rounded as the C library's
// "%e" rounds, a decimal tie to the even digit, and never with an exponent (1630, never
// 1.63e+03). Free of the page itself, so that the page's engines and, natively, the unit tests
// run the same code.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace velmora {

// Room for any finite double written out in full: a sign, "0.", the 323 zeros before the
// smallest one's first digit, 17 significant digits and the terminating NUL.
inline constexpr std::size_t number_text_size = 352;

// A number written for people, NUL-terminated.
using number_text = std::array<char, number_text_size>;

// The most significant digits a double needs to be read back exactly.
inline constexpr int most_significant_digits = 17;

// Writes a finite value rounded to digits (1 to 17) significant digits as the C library's
// "%e" rounds it, without exponent (1630, 12.3, 0.00005), trailing zeros and point dropped.
bool write_in_full(double value, int digits, number_text& text);

// Writes a finite value in full with the fewest significant digits that read back as it.
bool write_exactly(double value, number_text& text);

// Writes decimal digits (1 to 17 of '0' to '9') in full without exponent, the first of them
// standing for its digit times ten to the power exponent; trailing zeros and point dropped.
bool write_digits_in_full(std::string_view digits, int exponent, number_text& text);

}  // namespace velmora
