#include "shock_curve.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>

namespace velmora {

namespace {

// One node of the reference figure: distance from the source and percent remaining there.
struct figure_node {
    double distance;  // inch
    double percent;   // of the peak shock level
};

// The 41 nodes read off the reference figure, from the source outwards.
constexpr figure_node figure_nodes[] = {
    {0, 100},          // node 0
    {5.3659, 100},     // node 1
    {8.2927, 88.179},  // node 2
    {10.854, 80.469},  // node 3
    {12.805, 73.714},  // node 4
    {15.732, 66.504},  // node 5
    {18.78, 59.317},   // node 6
    {21.341, 53.925},  // node 7
    {23.902, 49.21},   // node 8
    {26.463, 45.079},  // node 9
    {29.024, 40.981},  // node 10
    {31.829, 37.541},  // node 11
    {33.902, 35.319},  // node 12
    {37.073, 31.987},  // node 13
    {40.976, 28.53},   // node 14
    {44.268, 26.035},  // node 15
    {47.805, 24.124},  // node 16
    {50.732, 22.524},  // node 17
    {53.415, 21.191},  // node 18
    {56.951, 19.636},  // node 19
    {60.488, 18.404},  // node 20
    {63.293, 17.514},  // node 21
    {66.829, 16.29},   // node 22
    {70.976, 15.21},   // node 23
    {74.756, 14.31},   // node 24
    {78.537, 13.514},  // node 25
    {82.317, 12.715},  // node 26
    {85.366, 12.239},  // node 27
    {88.415, 11.781},  // node 28
    {91.341, 11.384},  // node 29
    {94.39, 11},       // node 30
    {96.951, 10.751},  // node 31
    {99.756, 10.428},  // node 32
    {102.68, 10.27},   // node 33
    {105.49, 10.154},  // node 34
    {107.32, 10.077},  // node 35
    {150, 9},          // node 36
    {200, 8},          // node 37
    {300, 6.4},        // node 38
    {400, 5},          // node 39
    {500, 4},          // node 40
};
static_assert(std::size(figure_nodes) == 41);

// True when the distances start at the source and strictly increase.
constexpr bool distances_start_at_zero_and_increase() {
    return std::begin(figure_nodes)->distance == 0 &&
           std::adjacent_find(std::begin(figure_nodes), std::end(figure_nodes),
                              [](figure_node lower, figure_node upper) {
                                  return upper.distance <= lower.distance;
                              }) == std::end(figure_nodes);
}

// True when the percentages never rise from one node to the next.
constexpr bool percentages_never_rise() {
    return std::adjacent_find(std::begin(figure_nodes), std::end(figure_nodes),
                              [](figure_node lower, figure_node upper) {
                                  return upper.percent > lower.percent;
                              }) == std::end(figure_nodes);
}

static_assert(distances_start_at_zero_and_increase(), "every interval must have a positive width");
static_assert(percentages_never_rise(), "the curve must never rise");
static_assert(figure_nodes[0].percent == 100 && figure_nodes[40].percent == 4);
static_assert(std::size(figure_nodes) <= shock_curve_capacity);

// The table filled with the figure's nodes, the other slots zero.
constexpr shock_curve_table filled_table() {
    shock_curve_table table{};
    for (std::size_t i = 0; i < std::size(figure_nodes); ++i) {
        table.node_distance[i] = figure_nodes[i].distance;
        table.node_percent[i] = figure_nodes[i].percent;
    }
    table.last_node = static_cast<int>(std::size(figure_nodes)) - 1;
    return table;
}

// The curve's storage, holding the figure's nodes from before the program starts, so that
// a lookup is right even before the first fill.
constinit shock_curve_table curve_storage = filled_table();

// Linear interpolation on the straight piece from node (lower, a) to node (upper, b), as the
// curve defines it, in double: t, then (1 - t) * a + t * b. The value is kept within the two
// nodes' percents, which the curve promises and the formula's rounding need not keep: where
// both nodes hold the same percent it is that percent itself (the bare formula gives
// 99.99999999999999 at 1.5 inches, in the flat stretch from the source).
double interpolate_on_piece(figure_node from, figure_node to, double distance) {
    const double t = (distance - from.distance) / (to.distance - from.distance);
    return std::clamp((1 - t) * from.percent + t * to.percent, to.percent,
                      from.percent);  // to.percent <= from.percent: the percentages never rise
}

// Linear interpolation inside the interval from node i to node i + 1 of the table.
double interpolate_in_interval(std::size_t i, double distance) {
    return interpolate_on_piece(
        {curve_storage.node_distance[i], curve_storage.node_percent[i]},
        {curve_storage.node_distance[i + 1], curve_storage.node_percent[i + 1]}, distance);
}

// The array lookup finds a distance's interval through an index instead of a pass over the
// nodes. The distances from the source to the last node are cut into cells of a quarter inch:
// a distance's cell is the distance times 4, which is exact in binary, so that no rounding ever
// puts a distance in a neighbouring cell. Each cell holds the interval in which it starts.
// Every interval is wider than a cell, so a distance lies in its cell's interval or in the
// next one, and one comparison tells which. The index and the nodes it reads are constant
// data, made when the program is compiled, so the lookup never writes or waits on anything.
constexpr double cells_per_inch = 4;
constexpr std::size_t last_figure_node = std::size(figure_nodes) - 1;
constexpr std::size_t cell_count =
    static_cast<std::size_t>(figure_nodes[last_figure_node].distance * cells_per_inch) + 1;

// True when every interval between two nodes is wider than a cell of the index.
constexpr bool every_interval_wider_than_a_cell() {
    return std::adjacent_find(std::begin(figure_nodes), std::end(figure_nodes),
                              [](figure_node lower, figure_node upper) {
                                  return upper.distance - lower.distance <= 1 / cells_per_inch;
                              }) == std::end(figure_nodes);
}
static_assert(every_interval_wider_than_a_cell(), "one comparison must find the interval");
static_assert(last_figure_node - 1 <= UINT8_MAX, "an interval's index must fit a byte");

// For each cell of the index, the interval from node i to node i + 1 in which it starts.
constexpr std::array<std::uint8_t, cell_count> interval_of_each_cell() {
    std::array<std::uint8_t, cell_count> cells{};
    std::size_t i = 0;
    for (std::size_t k = 0; k < cell_count; ++k) {
        const double cell_start = static_cast<double>(k) / cells_per_inch;
        while (i + 1 < last_figure_node && figure_nodes[i + 1].distance <= cell_start) {
            ++i;
        }
        cells[k] = static_cast<std::uint8_t>(i);
    }
    return cells;
}
constexpr std::array<std::uint8_t, cell_count> interval_of_cell = interval_of_each_cell();

// percent_remaining_at of one distance, its interval found through the index.
double percent_through_index(double distance) {
    if (!(distance >= 0)) {
        return std::numeric_limits<double>::quiet_NaN();  // negative or NaN: off the curve
    }
    if (distance >= figure_nodes[last_figure_node].distance) {
        return figure_nodes[last_figure_node].percent;  // flat beyond the last node
    }
    std::size_t i = interval_of_cell[static_cast<std::size_t>(distance * cells_per_inch)];
    i += static_cast<std::size_t>(distance >= figure_nodes[i + 1].distance);
    if (distance == figure_nodes[i].distance) {
        return figure_nodes[i].percent;
    }
    return interpolate_on_piece(figure_nodes[i], figure_nodes[i + 1], distance);
}

// True for a distance on the curve: finite, and 0 or more.
bool is_distance_on_curve(double distance) {
    return std::isfinite(distance) && distance >= 0;
}

// Index of the first node whose percent is at or below level, which must be at least the
// last node's percent. Every node up to a distance where the curve is above level is above
// it too, since the nodes never rise, so the curve crosses level beyond that distance, on
// the piece that ends at this node.
std::size_t first_node_at_or_below(double level) {
    std::size_t node = 1;
    while (curve_storage.node_percent[node] > level) {
        ++node;
    }
    return node;
}

// The distance where the straight piece from node j - 1 to node j is at level, which lies
// below node j - 1's percent and not below node j's.
double distance_on_piece_at(std::size_t j, double level) {
    const double a = curve_storage.node_percent[j - 1];
    const double b = curve_storage.node_percent[j];
    const double lower = curve_storage.node_distance[j - 1];
    const double upper = curve_storage.node_distance[j];
    return std::min(lower + (a - level) / (a - b) * (upper - lower), upper);
}

// The first distance from d on, by steps of a last bit, where the lookup is at or below
// level: the inverted piece and the lookup's own rounding may disagree by a few last bits.
// Node j is at or below level, so the steps end there at the latest.
double settle_at_or_below(double d, double level, std::size_t j) {
    const double upper = curve_storage.node_distance[j];
    constexpr int most_steps = 64;
    for (int step = 0; step < most_steps && d < upper && percent_remaining_at(d) > level; ++step) {
        d = std::nextafter(d, upper);
    }
    return percent_remaining_at(d) <= level ? d : upper;
}

}  // namespace

const shock_curve_table& shock_curve = curve_storage;

void fill_shock_curve() {
    curve_storage = filled_table();
}

double percent_remaining_at(double distance) {
    const auto last = static_cast<std::size_t>(curve_storage.last_node);
    for (std::size_t i = 0; i < last; ++i) {
        const double lower = curve_storage.node_distance[i];
        if (distance == lower) {
            return curve_storage.node_percent[i];
        }
        if (lower < distance && distance < curve_storage.node_distance[i + 1]) {
            return interpolate_in_interval(i, distance);
        }
    }
    if (distance >= curve_storage.node_distance[last]) {
        return curve_storage.node_percent[last];  // flat beyond the last node
    }
    return std::numeric_limits<double>::quiet_NaN();  // negative or NaN: off the curve
}

std::size_t percent_remaining_at_each(std::span<const double> distances,
                                      std::span<double> percents) {
    const std::size_t count = std::min(distances.size(), percents.size());
    for (std::size_t k = 0; k < count; ++k) {
        percents[k] = percent_through_index(distances[k]);
    }
    return count;
}

remaining_ratio_result evaluate_remaining_ratio(double start, double end) {
    const double start_fraction = percent_remaining_at(start) * 0.01;
    const double end_fraction = percent_remaining_at(end) * 0.01;
    const double ratio = end_fraction / start_fraction;
    // The curve never rises, so an ending at or beyond the starting point keeps at most all of
    // the shock; two neighbouring distances on one piece can still differ by a last bit the
    // wrong way, and their quotient would be 1.0000000000000002.
    return {start_fraction, end_fraction, start <= end ? std::min(ratio, 1.0) : ratio};
}

double distance_where_percent_falls_to(double percent, double from) {
    if (!is_distance_on_curve(from) || !std::isfinite(percent) || percent < 0) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    if (percent_remaining_at(from) <= percent) {
        return from;  // already at or below the level
    }
    const auto last = static_cast<std::size_t>(curve_storage.last_node);
    if (percent < curve_storage.node_percent[last]) {
        return std::numeric_limits<double>::infinity();  // the curve stays above it for ever
    }
    const std::size_t j = first_node_at_or_below(percent);
    return settle_at_or_below(std::max(distance_on_piece_at(j, percent), from), percent, j);
}

}  // namespace velmora
