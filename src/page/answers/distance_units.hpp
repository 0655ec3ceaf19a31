// Distances typed in inches, millimetres or metres, with exactly 25.4 mm to the inch. The curve
// is read in inches: a distance in millimetres becomes inches as millimetres / 25.4 in double,
// and one in metres first becomes millimetres by moving the decimal point of its typed text
// three places (0.3048 m is 304.8 mm), so that both units give the same inches. Exactly, a
// distance is the decimal of its double over 25.4. Free of the page itself, so that the page's
// engines and, natively, the unit tests run the same code.
#pragma once

#include <string_view>

#include "exact_numbers.hpp"

namespace velmora {

// The units a distance is typed in.
enum class distance_unit {
    inch,
    millimetre,
    metre,
};

// How many units there are; a unit's index is its place in distance_unit.
inline constexpr int distance_unit_count = 3;

// The unit's name as the page writes it after a number and in its link: "in", "mm" or "m".
const char* name_of(distance_unit unit);

// The unit at an index from 0 to distance_unit_count - 1; false for any other index.
bool unit_at(int index, distance_unit& unit);

// A distance as read from its field: value in inches for inch, and in millimetres for the
// other units (metres moved three places, millimetres_of_metres).
struct typed_distance {
    double value;
    distance_unit unit;
};

// The value of a number token typed in metres, in millimetres: the token's decimal point
// moved three places and the text read as strtod reads it; a hexadecimal value, an infinity
// or a NaN times 1000.
double millimetres_of_metres(std::string_view token);

// A distance in inches, in double: millimetres / 25.4.
double inches_of(const typed_distance& distance);

// A finite distance of 0 or more in inches exactly: the decimal of its value, over 25.4 for
// millimetres.
exact_number exact_inches_of(const typed_distance& distance);

// A number of inches in a unit, exactly: times 25.4 for millimetres, 0.0254 for metres.
exact_number exact_in_unit(const exact_number& inches, distance_unit unit);

}  // namespace velmora
