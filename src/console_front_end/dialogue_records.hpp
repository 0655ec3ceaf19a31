// Records of what the dialogue read, for a front end that watches the program run a batch
// (the page does, to count input errors and to write a table of the results). Each record is
// told as the dialogue meets it, between the program's reads and writes, to an observer that
// the console program never sets: what the program writes stays the same byte for byte.
#pragma once

#include <array>

#include "input_tokens.hpp"
#include "shock_curve.hpp"

namespace velmora {

// What the dialogue met.
enum class record_kind {
    calculated,             // a pair of distances accepted, and its result written
    refused,                // a pair of numbers that the check refused: "Input error"
    start_not_a_number,     // the starting point's token was no number: "Input error"
    end_not_a_number,       // the ending's token was no number: "Input error"
    ended_after_start,      // standard input ended after a starting point, before its ending
    answer_not_an_integer,  // an answer to "Another calculation?" that is no integer: asked again
};

// A number of a result as the console writes it, with "%6.3g", NUL-terminated.
using result_text = std::array<char, 32>;

// One thing the dialogue met: the tokens where it stands, the distances and the result. A
// token not read has a place of zeros; a value not read is 0.
struct dialogue_record {
    record_kind kind;
    token_place start;  // the starting point's token; the answer's for answer_not_an_integer
    token_place end;    // the ending's token
    double start_value;
    double end_value;
    // With record_kind::calculated only: the result, and, as the observer is told of it, its
    // three numbers as the console wrote them, padding and all.
    remaining_ratio_result result;
    std::array<result_text, 3> result_texts;
};

// Told of each record as the dialogue meets it. It runs inside the dialogue: it must not read
// standard input or write standard output, nor end the process.
using dialogue_observer = void (*)(const dialogue_record& record);

// Makes observer the one told of every record from now on; null, as the console program
// leaves it, tells no one.
void observe_dialogue(dialogue_observer observer);

// Tells the observer, if there is one, of a record; a calculated one with its result's numbers
// written as the result lines write them.
void tell_observer(dialogue_record record);

}  // namespace velmora
