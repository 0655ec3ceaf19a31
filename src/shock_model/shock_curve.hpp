// The empirical pyrotechnic shock curve of NASA CR 116406, Figure 3.1:
// percent of peak shock remaining against distance from the source along a
// cylindrical shell, and the remaining ratio between two distances.
#pragma once

#include <array>
#include <cstddef>
#include <span>

namespace velmora {

// Slots in each node array; only nodes 0 to last_node are ever written or read.
inline constexpr std::size_t shock_curve_capacity = 1000;

// The curve's nodes: distance in inches and remaining percent at that distance.
struct shock_curve_table {
    int last_node;
    std::array<double, shock_curve_capacity> node_distance;
    std::array<double, shock_curve_capacity> node_percent;
};

// The curve itself, read-only to callers; it holds the 41 nodes from the program's start.
extern const shock_curve_table& shock_curve;

// Remaining fractions at two distances and their ratio, ending over starting.
struct remaining_ratio_result {
    double start_fraction;
    double end_fraction;
    double ratio;
};

// Writes the 41 nodes into shock_curve again; every call writes the same values it holds.
void fill_shock_curve();

// Remaining percent at a distance of 0 or more inches; NaN for a negative or NaN distance.
double percent_remaining_at(double distance);

// percent_remaining_at of each distance, as many as both spans hold (returned); thread-safe.
std::size_t percent_remaining_at_each(std::span<const double> distances,
                                      std::span<double> percents);

// Where the curve falls to percent at or past from, to 1e-9 of it; inf if never, NaN if bad.
double distance_where_percent_falls_to(double percent, double from);

// Remaining fractions at start and end (0 <= start <= end, in inches) and their ratio, at most 1.
remaining_ratio_result evaluate_remaining_ratio(double start, double end);

}  // namespace velmora
