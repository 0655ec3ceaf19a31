#include "calculation_dialogue.hpp"

#include "console.hpp"
#include "dialogue_records.hpp"
#include "shock_curve.hpp"

namespace velmora {

namespace {

// What one round of asking for the two distances gave.
enum class pair_status { accepted, rejected, input_ended };

// The two distances in inches from the shock source, whether they can be used, and where
// their tokens stand.
struct distance_pair {
    pair_status status;
    double start;
    double end;
    token_place start_place;
    token_place end_place;
};

// The pair status for a distance that could not be read.
pair_status status_of_unread(input_status status) {
    return status == input_status::ended ? pair_status::input_ended : pair_status::rejected;
}

// Tells the observer what a round of asking met: a token that was no number, input that
// ended after the starting point, or a pair of numbers that the check refused.
void tell_about_pair(record_kind kind, const distance_pair& pair) {
    tell_observer({kind, pair.start_place, pair.end_place, pair.start, pair.end, {0, 0, 0}, {}});
}

// Asks for the starting point and reads it into pair; false, with pair's status set, when
// it is no number or the input has ended.
bool ask_for_start(distance_pair& pair) {
    write_text("\n\n Enter the starting point (inch): \n");
    const number_reading start = read_number();
    if (start.status == input_status::value) {
        pair.start = start.value;
        pair.start_place = last_token_place();
        return true;
    }
    pair.status = status_of_unread(start.status);
    if (start.status == input_status::not_a_value) {
        pair.start_place = last_token_place();
        tell_about_pair(record_kind::start_not_a_number, pair);
    }
    return false;
}

// Asks for the ending and reads it into pair; false, with pair's status set, when it is no
// number or the input has ended.
bool ask_for_end(distance_pair& pair) {
    write_text("\n Enter the ending (inch): \n");
    const number_reading end = read_number();
    if (end.status == input_status::value) {
        pair.end = end.value;
        pair.end_place = last_token_place();
        return true;
    }
    pair.status = status_of_unread(end.status);
    if (end.status == input_status::not_a_value) {
        pair.end_place = last_token_place();
        tell_about_pair(record_kind::end_not_a_number, pair);
    } else {
        tell_about_pair(record_kind::ended_after_start, pair);
    }
    return false;
}

// Asks for the starting point and then the ending, reads them, and checks them.
distance_pair ask_for_distances() {
    distance_pair pair{pair_status::accepted, 0, 0, {0, 0, 0}, {0, 0, 0}};
    if (!ask_for_start(pair) || !ask_for_end(pair)) {
        return pair;
    }
    if (!is_acceptable_pair(pair.start, pair.end)) {
        pair.status = pair_status::rejected;
        tell_about_pair(record_kind::refused, pair);
    }
    return pair;
}

// Writes the two remaining fractions, starting point first, and the remaining ratio.
void write_result(const remaining_ratio_result& result) {
    write_text("\n  %6.3g  %6.3g \n", result.start_fraction, result.end_fraction);
    write_text("\n\n  %6.3g remaining ratio\n", result.ratio);
}

}  // namespace

bool is_acceptable_pair(double start, double end) {
    return start >= 0 && end >= start;
}

calculation_outcome run_calculation() {
    fill_shock_curve();
    distance_pair pair = ask_for_distances();
    while (pair.status == pair_status::rejected) {
        write_text("\n\n Input error.  Try again. \n");
        pair = ask_for_distances();
    }
    if (pair.status == pair_status::input_ended) {
        return calculation_outcome::input_ended;
    }
    const remaining_ratio_result result = evaluate_remaining_ratio(pair.start, pair.end);
    write_result(result);
    tell_observer({record_kind::calculated,
                   pair.start_place,
                   pair.end_place,
                   pair.start,
                   pair.end,
                   result,
                   {}});
    return calculation_outcome::completed;
}

}  // namespace velmora
