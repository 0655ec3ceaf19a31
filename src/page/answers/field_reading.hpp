// What the text of one of the page's fields holds, read by the console's own token rules, and
// why the console takes or refuses a pair of distances. Free of the page itself, so that the
// page's engines and, natively, the unit tests run the same code.
#pragma once

#include "input_tokens.hpp"

namespace velmora {

// What a field's text holds.
enum class field_status {
    empty,          // nothing but white space: the user has not typed the number yet
    number,         // one number token, whose value is kept
    not_a_number,   // a token that the console would not take as a number
    more_than_one,  // a number followed by more tokens
};

// The status's name, as the page's scripts know it: "empty", "number", ...
const char* name_of(field_status status);

// A field's text as read; value is meaningful only with field_status::number.
struct field_reading {
    field_status status;
    double value;
};

// Reads a field's whole text from an input stream that has read nothing yet.
field_reading read_field(input_stream& text);

// Why the console takes or refuses a pair of distances.
enum class pair_verdict {
    accepted,
    start_below_zero,
    end_below_start,
    not_a_number,  // a NaN, which fails every comparison
    not_written,   // accepted, but its numbers could not be written
};

// The verdict's name, as the page's scripts know it: "accepted", "start_below_zero", ...
const char* name_of(pair_verdict verdict);

// Why the console's check takes or refuses a starting point and an ending; never not_written.
pair_verdict verdict_on_pair(double start, double end);

}  // namespace velmora
