// A margin in dB over the level at the ending: whether it is taken, what it is, and the factor
// 10^(margin / 20) it multiplies the level by, decided as the typed decimals say. Free of the
// page itself, so that the page's engines and, natively, the unit tests run the same code.
#pragma once

#include <string_view>

#include "exact_numbers.hpp"

namespace velmora {

// The largest margin taken either way, in dB.
inline constexpr double largest_margin = 20;

// Whether a margin can be taken.
enum class margin_verdict {
    accepted,      // from -20 to +20 dB as typed
    beyond_limit,  // below -20 or above +20 dB as typed, infinities included
    not_a_number,  // a NaN
};

// The verdict's name, as the page's scripts know it: "accepted", "beyond_limit", ...
const char* name_of(margin_verdict verdict);

// What the level with a margin is, by the margins that have a meaning.
enum class margin_kind {
    qualification,          // 6 dB over the maximum predicted environment, or 10.5 dB over
                            // a prediction without its 4.5 dB margin of uncertainty
    predicted_environment,  // 4.5 dB of uncertainty over a prediction
    other,                  // any other margin: the level at the ending with it
};

// The kind's name, as the page's scripts know it: "qualification", "predicted_environment", ...
const char* name_of(margin_kind kind);

// A margin as typed, read.
struct margin_reading {
    margin_verdict verdict;
    margin_kind kind;
    // 10^(margin / 20), exactly where that is a fraction (margins of exactly 0 and 20 dB
    // either way); otherwise a fraction above it by less than 2^-48 of it. Not worked out
    // unless the margin is taken.
    exact_number factor;
};

// Reads a margin: its value as the token reader read it, and the token's text.
margin_reading read_margin(double margin, std::string_view token);

}  // namespace velmora
