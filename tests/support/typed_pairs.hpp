// Many calculations typed into one run of the program, each result line held against
// what the curve's own formula prints for the same typed distances.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace velmora_test {

// One calculation as a user types it: the starting point's text and the ending's.
struct typed_pair {
    std::string start;
    std::string end;
};

// The result lines the curve's formula gives for a typed pair, each distance read from its
// text as the program reads it.
std::string formula_result_lines(const typed_pair& pair);

// Runs every pair through the program in one run, answering 1 after each but the last, and
// compares each calculation's output with the formula's result lines. Gives nothing when
// all agree and the run ends normally; otherwise an account of the first pair that differs,
// or of how the run went wrong.
std::optional<std::string> first_pair_printed_otherwise(const std::vector<typed_pair>& pairs);

// Each distance from 0 to highest_thousandths / 1000 inches in steps of one thousandth,
// written as a user types it: no trailing zeros and no trailing point (406.5, 72.068, 12).
std::vector<std::string> decimal_distances(int highest_thousandths, int step_thousandths);

}  // namespace velmora_test
