#include "shock_levels.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "shock_curve.hpp"

namespace velmora {

const char* name_of(level_verdict verdict) {
    switch (verdict) {
        case level_verdict::accepted:
            return "accepted";
        case level_verdict::not_above_zero:
            return "not_above_zero";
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
    return level > highest_level ? level_verdict::above_limit : level_verdict::accepted;
}

level_falls where_level_falls_to(double level, double allowed, double start) {
    const auto last = static_cast<std::size_t>(shock_curve.last_node);
    const double last_distance = shock_curve.node_distance.at(last);
    level_falls answer{falls_kind::off_the_curve, start, 0, -1, 0};
    if (!(start >= 0) || check_level(level) != level_verdict::accepted ||
        check_level(allowed) != level_verdict::accepted) {
        return answer;
    }
    const double at_start = percent_remaining_at(start);
    answer.percent = allowed / level * at_start;
    // Beyond the last node the curve is flat, so an infinite starting point reads as the last
    // node, where the curve already has the value it keeps.
    answer.lowest_level =
        level * evaluate_remaining_ratio(start, std::max(start, last_distance)).ratio;
    if (allowed >= level) {
        answer.kind = falls_kind::met_at_start;
        return answer;
    }
    const double from = std::min(start, last_distance);
    const double distance = distance_where_percent_falls_to(answer.percent, from);
    if (std::isnan(distance)) {
        return answer;
    }
    if (std::isinf(distance)) {
        answer.kind = falls_kind::never;
        answer.distance = distance;
        return answer;
    }
    if (distance == from) {
        answer.kind = falls_kind::met_at_start;
        return answer;
    }
    std::size_t node = 1;
    while (node < last && shock_curve.node_distance.at(node) < distance) {
        ++node;
    }
    answer.distance = distance;
    answer.node = static_cast<int>(node);
    answer.kind = shock_curve.node_distance.at(node) == distance ? falls_kind::at_node
                                                                 : falls_kind::between_nodes;
    return answer;
}

}  // namespace velmora
