/*
 * Reads one field's whole text as at most one number token and names what it found, then sorts the
 * console's take or refusal of a pair of distances into a reason. Both name_of functions give the
 * names the page's scripts compare against.
 */
#include "field_reading.hpp"

#include <cmath>

#include "calculation_dialogue.hpp"

namespace velmora {

const char* name_of(field_status status) {
    switch (status) {
        case field_status::empty:
            return "empty";
        case field_status::number:
            return "number";
        case field_status::not_a_number:
            return "not_a_number";
        case field_status::more_than_one:
            return "more_than_one";
    }
    // Reached only for a value outside the enum, which gets an empty name.
    return "";
}

field_reading read_field(input_stream& text) {
    const number_reading first = read_number_from(text);
    if (first.status == input_status::ended) {
        return {field_status::empty, 0};
    }
    if (first.status == input_status::not_a_value) {
        return {field_status::not_a_number, 0};
    }
    // The first token is judged before this second read, so "abc 5" is not_a_number while "5 abc"
    // is more_than_one.
    if (read_number_from(text).status != input_status::ended) {
        return {field_status::more_than_one, 0};
    }
    return {field_status::number, first.value};
}

const char* name_of(pair_verdict verdict) {
    switch (verdict) {
        case pair_verdict::accepted:
            return "accepted";
        case pair_verdict::start_below_zero:
            return "start_below_zero";
        case pair_verdict::end_below_start:
            return "end_below_start";
        case pair_verdict::not_a_number:
            return "not_a_number";
        case pair_verdict::not_written:
            return "not_written";
    }
    return "";
}

pair_verdict verdict_on_pair(double start, double end) {
    if (is_acceptable_pair(start, end)) {
        return pair_verdict::accepted;
    }
    // NaN is checked before the sign because it fails every comparison: a NaN start would
    // otherwise fall through to end_below_start.
    if (std::isnan(start) || std::isnan(end)) {
        return pair_verdict::not_a_number;
    }
    // Any other refusal with start at 0 or more is reported as end_below_start, e.g. start 5 and
    // end 3.
    return start < 0 ? pair_verdict::start_below_zero : pair_verdict::end_below_start;
}

}  // namespace velmora
