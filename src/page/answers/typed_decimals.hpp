// Numbers compared as the decimals typed, not as their doubles: a token such as
// "10000000.000000001" is above ten million though its double is ten million itself. Free of
// the page itself, so that the page's engines and, natively, the unit tests run the same code.
#pragma once

#include <string_view>

namespace velmora {

// Below 0, 0 or above 0 as the magnitude of a number token as typed is below, equal to or above
// a plain decimal (digits and at most one point); value is the token's double, which decides
// where the token is not decimal (hexadecimal, an infinity): it holds such a token exactly
// unless the token carries more hexadecimal digits than a double has.
int compare_typed_magnitude(double value, std::string_view token, std::string_view plain);

}  // namespace velmora
