#include "shock_levels.hpp"

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "exact_numbers.hpp"
#include "shock_curve.hpp"
#include "typed_decimals.hpp"

namespace velmora {

const char* name_of(level_verdict verdict) {
    switch (verdict) {
        case level_verdict::accepted:
            return "accepted";
        case level_verdict::not_above_zero:
            return "not_above_zero";
        case level_verdict::below_lowest:
            return "below_lowest";
        case level_verdict::above_limit:
            return "above_limit";
        case level_verdict::not_a_number:
            return "not_a_number";
    }
    return "";
}

const char* name_of(falls_kind kind) {
    switch (kind) {
        case falls_kind::met_at_start:
            return "met_at_start";
        case falls_kind::between_nodes:
            return "between_nodes";
        case falls_kind::at_node:
            return "at_node";
        case falls_kind::never:
            return "never";
        case falls_kind::off_the_curve:
            return "off_the_curve";
        case falls_kind::not_worked_out:
            return "not_worked_out";
    }
    return "";
}

level_verdict check_level(double level) {
    if (std::isnan(level)) {
        return level_verdict::not_a_number;
    }
    if (!(level > 0)) {
        return level_verdict::not_above_zero;
    }
    if (level < lowest_level) {
        return level_verdict::below_lowest;
    }
    return level > highest_level ? level_verdict::above_limit : level_verdict::accepted;
}

level_verdict check_typed_level(double level, std::string_view token) {
    const level_verdict verdict = check_level(level);
    if (verdict == level_verdict::not_a_number || verdict == level_verdict::not_above_zero) {
        return verdict;  // the sign, and whether it is a number, are the double's as typed
    }
    if (compare_typed_magnitude(level, token, "0.001") < 0) {
        return level_verdict::below_lowest;
    }
    return compare_typed_magnitude(level, token, "10000000") > 0 ? level_verdict::above_limit
                                                                 : level_verdict::accepted;
}

namespace {

// Significant digits of the numbers the answer works out.
constexpr int shown_digits = 3;

// A node's distance (inch) and percent as the decimals of the curve's table.
struct exact_node {
    exact_number distance;
    exact_number percent;
};

// A node of the curve's table, by its index.
exact_node node_of(std::size_t node) {
    return {exact_decimal_of(shock_curve.node_distance.at(node)),
            exact_decimal_of(shock_curve.node_percent.at(node))};
}

// The index of the curve's last node.
std::size_t last_node() {
    return static_cast<std::size_t>(shock_curve.last_node);
}

// The percent at a distance of 0 or more, exactly on the straight piece between the decimals
// of its nodes; the last node's from it on, infinity included. The piece is found by the
// distance's double and then by its decimals, which may lie across a node from it.
exact_number exact_percent_at(const typed_distance& distance) {
    const std::size_t last = last_node();
    if (std::isinf(distance.value)) {
        return node_of(last).percent;
    }
    const exact_number inches = exact_inches_of(distance);
    if (!inches.worked_out) {
        return inches;
    }
    const double near = inches_of(distance);
    std::size_t lower = 0;
    while (lower < last && shock_curve.node_distance.at(lower + 1) <= near) {
        ++lower;
    }
    while (lower > 0 && compare(node_of(lower).distance, inches) > 0) {
        --lower;
    }
    while (lower < last && compare(node_of(lower + 1).distance, inches) <= 0) {
        ++lower;
    }
    const exact_node a = node_of(lower);
    if (lower == last ||
        shock_curve.node_percent.at(lower) == shock_curve.node_percent.at(lower + 1)) {
        return a.percent;
    }
    const exact_node b = node_of(lower + 1);
    const exact_number part = divided_by(minus(inches, a.distance), minus(b.distance, a.distance));
    return minus(a.percent, times(part, minus(a.percent, b.percent)));
}

// The first node at or below percent, which must be at or above the last node's: the node
// that ends the piece where the curve falls to it.
std::size_t first_node_at_or_below(const exact_number& percent) {
    std::size_t node = 1;
    while (node < last_node() && compare(node_of(node).percent, percent) > 0) {
        ++node;
    }
    return node;
}

// Where the straight piece that ends at node falls to percent, which lies between its two
// nodes' percents.
exact_number crossing_on_piece(std::size_t node, const exact_number& percent) {
    const exact_node a = node_of(node - 1);
    const exact_node b = node_of(node);
    const exact_number part = divided_by(minus(a.percent, percent), minus(a.percent, b.percent));
    return plus(a.distance, times(part, minus(b.distance, a.distance)));
}

// Writes a crossing rounded up with the fewest digits, three or more, that keep it at or
// before bound, the node that ends its piece.
bool write_crossing(const exact_number& crossing, const exact_number& bound, number_text& text) {
    for (int digits = shown_digits; digits <= most_significant_digits; ++digits) {
        if (write_exact(crossing, digits, rounding::up, text) &&
            compare(exact_decimal_of(std::string_view(text.data())), bound) <= 0) {
            return true;
        }
    }
    text.front() = '\0';
    return false;
}

// Writes a level above bound rounded up, checked to read above bound.
bool write_level_above(const exact_number& level, const exact_number& bound, number_text& text) {
    return write_level(level, text) &&
           compare(exact_decimal_of(std::string_view(text.data())), bound) > 0;
}

// Writes the peak that level at a starting point of percent stands for, and whether the text
// is the peak exactly.
bool write_peak(const exact_number& level, const exact_number& percent, level_falls& answer) {
    const exact_number peak = divided_by(times(level, exact_whole_number(100)), percent);
    if (!write_exact(peak, shown_digits, rounding::nearest_even, answer.peak_text)) {
        return false;
    }
    answer.peak_exact =
        compare(exact_decimal_of(std::string_view(answer.peak_text.data())), peak) == 0;
    return true;
}

// Decides where the shock falls to percent from start on, past start's piece, and writes the
// distance in unit and the percent; false when it cannot.
bool decide_crossing(const exact_number& percent, distance_unit unit, level_falls& answer) {
    const std::size_t node = first_node_at_or_below(percent);
    const exact_node upper = node_of(node);
    const exact_number upper_in_unit = exact_in_unit(upper.distance, unit);
    answer.node = static_cast<int>(node);
    if (compare(upper.percent, percent) == 0) {
        answer.kind = falls_kind::at_node;
        answer.distance = shock_curve.node_distance.at(node);
        return write_exact(upper_in_unit, most_significant_digits, rounding::nearest_even,
                           answer.distance_text) &&
               write_exactly(shock_curve.node_percent.at(node), answer.percent_text);
    }
    const exact_number crossing = crossing_on_piece(node, percent);
    answer.kind = falls_kind::between_nodes;
    answer.distance = nearest_double(crossing);
    return crossing.worked_out &&
           write_crossing(exact_in_unit(crossing, unit), upper_in_unit, answer.distance_text) &&
           write_exact(percent, shown_digits, rounding::nearest_even, answer.percent_text);
}

// An answer for a starting point: nothing decided yet.
level_falls empty_answer(double start) {
    level_falls answer{};
    answer.kind = falls_kind::off_the_curve;
    answer.distance = start;
    answer.node = -1;
    return answer;
}

// Marks an answer as not worked out, its texts empty.
level_falls not_worked_out(double start) {
    level_falls answer = empty_answer(start);
    answer.kind = falls_kind::not_worked_out;
    return answer;
}

}  // namespace

level_falls where_level_falls_to(double level, double allowed, const typed_distance& start_typed) {
    const double start = inches_of(start_typed);
    level_falls answer = empty_answer(start);
    if (!(start_typed.value >= 0) || check_level(level) != level_verdict::accepted ||
        check_level(allowed) != level_verdict::accepted) {
        return answer;
    }
    const exact_number exact_level = exact_decimal_of(level);
    const exact_number exact_allowed = exact_decimal_of(allowed);
    const exact_number at_start = exact_percent_at(start_typed);
    const exact_number percent = divided_by(times(exact_allowed, at_start), exact_level);
    const exact_number last_percent = node_of(last_node()).percent;
    const exact_number lowest = divided_by(times(exact_level, last_percent), at_start);
    if (!percent.worked_out || !lowest.worked_out || !write_peak(exact_level, at_start, answer)) {
        return not_worked_out(start);
    }
    answer.percent = nearest_double(percent);
    answer.lowest_level = nearest_double(lowest);
    bool written = true;
    if (compare(exact_allowed, exact_level) >= 0) {
        answer.kind = falls_kind::met_at_start;
    } else if (compare(percent, last_percent) < 0) {
        answer.kind = falls_kind::never;
        answer.distance = std::numeric_limits<double>::infinity();
        written = write_level_above(lowest, exact_allowed, answer.lowest_text);
    } else {
        written = decide_crossing(percent, start_typed.unit, answer);
    }
    return written ? answer : not_worked_out(start);
}

exact_number exact_level_at_ending(double level, const typed_distance& start,
                                   const typed_distance& end) {
    if (check_level(level) != level_verdict::accepted || !(start.value >= 0) || !(end.value >= 0)) {
        return {};  // not worked out
    }
    return divided_by(times(exact_decimal_of(level), exact_percent_at(end)),
                      exact_percent_at(start));
}

bool write_level(const exact_number& level, number_text& text) {
    return write_exact(level, shown_digits, rounding::up, text);
}

}  // namespace velmora
