// The page's numbers beyond the console's: shock levels in g, the level at the ending, where
// the shock falls to an allowed level, and numbers written out in full with the C library's
// rounding. Free of the page itself, so that the same code runs in the page's engines and,
// natively, in the unit tests.
#pragma once

#include <array>
#include <cstddef>

#include "shock_curve.hpp"

namespace velmora {

// Room for any finite double written out in full: a sign, "0.", the 323 zeros before the
// smallest one's first digit, 17 significant digits and the terminating NUL.
inline constexpr std::size_t number_text_size = 352;

// A number written for people, NUL-terminated.
using number_text = std::array<char, number_text_size>;

// The most significant digits a double needs to be read back exactly.
inline constexpr int most_significant_digits = 17;

// The highest level the page takes, in g: far above any pyrotechnic shock.
inline constexpr double highest_level = 1e7;

// Writes a finite value rounded to digits (1 to 17) significant digits as the C library's
// "%e" rounds it, without exponent (1630, 12.3, 0.00005), trailing zeros and point dropped.
bool write_in_full(double value, int digits, number_text& text);

// Writes a finite value in full with the fewest significant digits that read back as it.
bool write_exactly(double value, number_text& text);

// Writes a value above bound in full with the fewest digits, three or more, that read above it.
bool write_above(double value, double bound, number_text& text);

// Whether a level in g can be taken.
enum class level_verdict : int {
    accepted = 0,        // above 0 and at most highest_level
    not_above_zero = 1,  // 0 or below: no shock to speak of
    above_limit = 2,     // above highest_level, infinity included
    not_a_number = 3,    // a NaN, which no comparison takes
};

// Tells whether a level in g is above 0 and at most highest_level.
level_verdict check_level(double level);

// How the shock comes to an allowed level, from a starting point on.
enum class falls_kind : int {
    met_at_start = 0,   // the level at the starting point is at or below the allowed level
    between_nodes = 1,  // the curve falls to it between two nodes
    at_node = 2,        // the curve falls to it exactly at a node
    never = 3,          // the curve levels off above it beyond its last node
    off_the_curve = 4,  // a starting point or level that the curve cannot be read at
};

// Where the shock falls to an allowed level.
struct level_falls {
    falls_kind kind;
    double distance;      // where the curve falls to it (inch); the starting point when met there
    double percent;       // the allowed level as a percent of the peak shock
    int node;             // at_node the node itself; between_nodes the one past distance; else -1
    double lowest_level;  // the level from the curve's last node on (g)
};

// Where a shock of level g at start (inch) falls to allowed g; off_the_curve for bad values.
level_falls where_level_falls_to(double level, double allowed, double start);

}  // namespace velmora
