// The dialogue's records of a batch (dialogue_records.hpp) as the page reads them: where each
// token stands, the distances, the result also as the console writes it, and why a refused
// pair was refused. Free of the page itself, so that the page's engines and, natively, the
// unit tests run the same code.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "dialogue_records.hpp"

namespace velmora {

// The kind's name, as the page's scripts know it: "calculated", "refused", ...
const char* name_of(record_kind kind);

// Room for the three texts of a result, one after another.
inline constexpr std::size_t record_text_size = 3 * sizeof(result_text);

// A record as the page reads it from memory: the numbers first, all doubles, in the order
// declared here (record_numbers of them), then the three texts of the result.
struct page_record {
    double kind;     // a record_kind, named by name_of
    double verdict;  // a pair_verdict (field_reading.hpp) for a pair of numbers; else accepted
    double start_line;
    double start_offset;
    double start_length;
    double end_line;
    double end_offset;
    double end_length;
    double start_value;
    double end_value;
    double start_fraction;
    double end_fraction;
    double ratio;
    // The lengths of the result's three texts in texts: the fractions' and the ratio's.
    double start_fraction_text_length;
    double end_fraction_text_length;
    double ratio_text_length;
    // The result's three numbers as the console wrote them with "%6.3g", without the padding
    // blanks, one after another; nothing but for a calculated pair.
    std::array<char, record_text_size> texts;
};

// The count of numbers before a page record's texts.
inline constexpr std::size_t record_numbers = 16;

// Writes a dialogue record as the page reads it.
void write_page_record(const dialogue_record& record, page_record& into);

// One of the result's texts in a page record: 0 the starting point's fraction, 1 the
// ending's, 2 the ratio.
std::string_view result_text_of(const page_record& record, std::size_t part);

}  // namespace velmora
