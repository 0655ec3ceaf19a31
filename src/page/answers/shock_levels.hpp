// Shock levels in g on the curve: whether a level can be taken, and where a shock of a level
// at a starting point falls to an allowed level. Free of the page itself, so that the page's
// engines and, natively, the unit tests run the same code.
#pragma once

namespace velmora {

// The highest level the page takes, in g: far above any pyrotechnic shock.
inline constexpr double highest_level = 1e7;

// Whether a level in g can be taken.
enum class level_verdict {
    accepted,        // above 0 and at most highest_level
    not_above_zero,  // 0 or below: no shock to speak of
    above_limit,     // above highest_level, infinity included
    not_a_number,    // a NaN, which no comparison takes
};

// The verdict's name, as the page's scripts know it: "accepted", "not_above_zero", ...
const char* name_of(level_verdict verdict);

// Tells whether a level in g is above 0 and at most highest_level.
level_verdict check_level(double level);

// How the shock comes to an allowed level, from a starting point on.
enum class falls_kind {
    met_at_start,   // the level at the starting point is at or below the allowed level
    between_nodes,  // the curve falls to it between two nodes
    at_node,        // the curve falls to it exactly at a node
    never,          // the curve levels off above it beyond its last node
    off_the_curve,  // a starting point or level that the curve cannot be read at
};

// The kind's name, as the page's scripts know it: "met_at_start", "between_nodes", ...
const char* name_of(falls_kind kind);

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
