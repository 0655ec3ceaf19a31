// The curve as printed in the reference figure, transcribed for the tests
// independently of the program, and two readings of it written here from the
// figure alone: the curve's own formula in double, which is what the program
// must print digit for digit, and the same straight pieces in extended
// precision, the yardstick of accuracy.
#pragma once

#include <cmath>
#include <cstddef>
#include <iterator>

namespace velmora_test {

// One node of the figure: distance from the source in inches, percent remaining there.
struct figure_node {
    double distance;
    double percent;
};

inline constexpr figure_node figure_nodes[] = {
    {0, 100},         {5.3659, 100},    {8.2927, 88.179}, {10.854, 80.469}, {12.805, 73.714},
    {15.732, 66.504}, {18.78, 59.317},  {21.341, 53.925}, {23.902, 49.21},  {26.463, 45.079},
    {29.024, 40.981}, {31.829, 37.541}, {33.902, 35.319}, {37.073, 31.987}, {40.976, 28.53},
    {44.268, 26.035}, {47.805, 24.124}, {50.732, 22.524}, {53.415, 21.191}, {56.951, 19.636},
    {60.488, 18.404}, {63.293, 17.514}, {66.829, 16.29},  {70.976, 15.21},  {74.756, 14.31},
    {78.537, 13.514}, {82.317, 12.715}, {85.366, 12.239}, {88.415, 11.781}, {91.341, 11.384},
    {94.39, 11},      {96.951, 10.751}, {99.756, 10.428}, {102.68, 10.27},  {105.49, 10.154},
    {107.32, 10.077}, {150, 9},         {200, 8},         {300, 6.4},       {400, 5},
    {500, 4}};

// Index of the last node, 40.
inline constexpr std::size_t last_figure_node = std::size(figure_nodes) - 1;

// Index of the node at or below a distance of 0 or more and below the last node's; the
// last node's index for a distance at or beyond it. Found by a search from the far end.
inline std::size_t node_at_or_below(double distance) {
    std::size_t node = last_figure_node;
    while (figure_nodes[node].distance > distance) {
        --node;
    }
    return node;
}

// A value rounded to double on its own: stored in a volatile object and read back, so that
// no compiler fuses the product it holds with the sum that follows into a multiply-add,
// whatever the compiler's contraction of floating-point expressions is set to.
inline double rounded_alone(double value) {
    volatile double stored = value;
    return stored;
}

// The percent remaining at a distance of 0 or more as the curve's formula gives it, in
// double all the way, one rounded step at a time: a node's own percent at the node, beyond
// the last node, and where both nodes of the piece hold the same percent; otherwise t, then
// (1 - t) * a + t * b, each product rounded before the sum.
inline double formula_percent_at(double distance) {
    const std::size_t lower = node_at_or_below(distance);
    const figure_node a = figure_nodes[lower];
    if (distance == a.distance || lower == last_figure_node) {
        return a.percent;
    }
    const figure_node b = figure_nodes[lower + 1];
    if (a.percent == b.percent) {
        return a.percent;
    }
    const double t = (distance - a.distance) / (b.distance - a.distance);
    return rounded_alone((1 - t) * a.percent) + rounded_alone(t * b.percent);
}

// A double widened to long double, said so.
inline long double extended(double value) {
    return static_cast<long double>(value);
}

// The percent remaining at a distance of 0 or more, on the same straight pieces in long
// double: the value the program's should lie within a few last bits of.
inline long double reference_percent_at(double distance) {
    const std::size_t lower = node_at_or_below(distance);
    if (lower == last_figure_node) {
        return extended(figure_nodes[last_figure_node].percent);
    }
    const figure_node a = figure_nodes[lower];
    const figure_node b = figure_nodes[lower + 1];
    const long double t =
        (extended(distance) - extended(a.distance)) / (extended(b.distance) - extended(a.distance));
    return extended(a.percent) + t * (extended(b.percent) - extended(a.percent));
}

// The distance at or beyond from where the figure's straight pieces fall to level, in long
// double: from itself when they are already at or below it there, and infinity when they
// never get there (below the last node's percent). For from of 0 or more and level of 0 or more.
inline long double reference_distance_where_percent_falls_to(double level, double from) {
    const long double wanted = extended(level);
    if (reference_percent_at(from) <= wanted) {
        return extended(from);
    }
    if (level < figure_nodes[last_figure_node].percent) {
        return static_cast<long double>(INFINITY);
    }
    std::size_t upper = 1;
    while (figure_nodes[upper].distance <= from || figure_nodes[upper].percent > level) {
        ++upper;
    }
    const figure_node a = figure_nodes[upper - 1];
    const figure_node b = figure_nodes[upper];
    const long double crossing =
        extended(a.distance) + (extended(a.percent) - wanted) /
                                   (extended(a.percent) - extended(b.percent)) *
                                   (extended(b.distance) - extended(a.distance));
    return crossing > extended(from) ? crossing : extended(from);
}

}  // namespace velmora_test
