// Shock levels in g on the curve: whether a level can be taken, and where a shock of a level
// at a starting point falls to an allowed level. Where it falls is decided as the typed
// decimals say, in exact fractions of them (exact_numbers), and written on the safe side.
// Free of the page itself, so that the page's engines and, natively, the unit tests and the
// fuzzer run the same code.
#pragma once

#include <string_view>

#include "distance_units.hpp"
#include "exact_numbers.hpp"
#include "number_text.hpp"

namespace velmora {

// The lowest level the page takes, in g: below any shock worth a calculation, and with it
// every number the page works out from levels stays a few digits long.
inline constexpr double lowest_level = 0.001;

// The highest level the page takes, in g: far above any pyrotechnic shock.
inline constexpr double highest_level = 1e7;

// Whether a level in g can be taken.
enum class level_verdict {
    accepted,        // at least lowest_level and at most highest_level
    not_above_zero,  // 0 or below: no shock to speak of
    below_lowest,    // above 0 but below lowest_level
    above_limit,     // above highest_level, infinity included
    not_a_number,    // a NaN, which no comparison takes
};

// The verdict's name, as the page's scripts know it: "accepted", "not_above_zero", ...
const char* name_of(level_verdict verdict);

// Tells whether a level in g is at least lowest_level and at most highest_level.
level_verdict check_level(double level);

// Tells the same of a level as typed: its double, and its token, whose decimals decide at the
// limits ("10000000.000000001" is above the highest level, though its double is not).
level_verdict check_typed_level(double level, std::string_view token);

// How the shock comes to an allowed level, from a starting point on.
enum class falls_kind {
    met_at_start,    // the level at the starting point is at or below the allowed level
    between_nodes,   // the curve falls to it between two nodes
    at_node,         // the curve falls to it exactly at a node
    never,           // the curve levels off above it beyond its last node
    off_the_curve,   // a starting point or level that the curve cannot be read at
    not_worked_out,  // exact arithmetic ran out of room: never for levels that are taken
};

// The kind's name, as the page's scripts know it: "met_at_start", "between_nodes", ...
const char* name_of(falls_kind kind);

// The most characters a number of the answer takes: the allowed level's 17 digits with the
// zeros of 0.001 g before them, and a point.
inline constexpr int longest_answer_number = 24;

// Where the shock falls to an allowed level, decided on the decimals of the level, the allowed
// level and the starting point, and the numbers of the answer written out in full. A text is
// empty where the kind has no such number.
struct level_falls {
    falls_kind kind;
    double distance;      // the crossing (inch), at_node the node's; the starting point when met
    int node;             // at_node the node itself; between_nodes the one that ends the piece
    double percent;       // the allowed level as a percent of the peak shock
    double lowest_level;  // the level from the curve's last node on (g)
    // The crossing in the starting point's unit, rounded up, away from the source, to three
    // significant digits or more, so that the curve is at or below the allowed level there: as
    // many more as keep it at or before the node that ends its piece. At a node, the node's
    // own distance in that unit.
    number_text distance_text;
    // The allowed level as a percent of the peak: three significant digits, to the nearest,
    // a tie to the even digit; at a node the node's own percent.
    number_text percent_text;
    // The peak shock, at the source, that the level at the starting point stands for: three
    // significant digits, to the nearest; peak_exact when that is the peak exactly.
    number_text peak_text;
    bool peak_exact;
    // never: the lowest level, rounded up to three significant digits (write_level), which
    // then reads above the allowed level as the lowest level itself is.
    number_text lowest_text;
};

// Where a shock of level g at start falls to allowed g; off_the_curve for bad values.
level_falls where_level_falls_to(double level, double allowed, const typed_distance& start);

// The level at the ending of a shock of level g at start, exactly: the level times the curve's
// percent at the ending over its percent at the starting point, each on the straight piece
// between the decimals of its nodes. Not worked out for a level not taken, or distances
// below 0 or NaN.
exact_number exact_level_at_ending(double level, const typed_distance& start,
                                   const typed_distance& end);

// Writes a level in g that the shock has somewhere, on the safe side: rounded up to three
// significant digits, never below the level itself; false, with the text empty, when it cannot.
bool write_level(const exact_number& level, number_text& text);

}  // namespace velmora
