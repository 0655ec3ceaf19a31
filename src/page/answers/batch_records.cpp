/*
 * Turns a dialogue record into the flat layout the page reads: every number as a double, then the
 * result's three texts packed end to end. write_page_record writes the texts and their lengths
 * together, in the order start fraction, end fraction, ratio. result_text_of finds a text again by
 * adding up the lengths stored before it.
 */
#include "batch_records.hpp"

#include <algorithm>
#include <cstddef>

#include "field_reading.hpp"

namespace velmora {

namespace {

// Fails the build if padding would put the texts anywhere but straight after the record_numbers
// doubles.
static_assert(offsetof(page_record, texts) == record_numbers * sizeof(double),
              "the page reads the numbers of a record as one run of doubles");

// The verdict of the console's check on a record's pair; accepted where no pair was refused.
pair_verdict verdict_of(const dialogue_record& record) {
    // Only a refused record has its pair checked again; every other kind reports accepted.
    return record.kind == record_kind::refused
               ? verdict_on_pair(record.start_value, record.end_value)
               : pair_verdict::accepted;
}

// Copies a number of a result as the console wrote it, without its padding blanks, to the
// start of into; gives its length.
std::size_t copy_unpadded(const result_text& text, std::span<char> into) {
    const std::string_view written(text.data());
    // An all-blank text gives npos, which min turns into its size, so the copy is empty; "  0.25"
    // copies "0.25" and gives 4.
    const std::string_view unpadded =
        written.substr(std::min(written.find_first_not_of(' '), written.size()));
    std::copy(unpadded.begin(), unpadded.end(), into.begin());
    return unpadded.size();
}

// Writes a result's three numbers, and their texts and lengths, into a page record.
void write_result(const dialogue_record& record, page_record& into) {
    into.start_fraction = record.result.start_fraction;
    into.end_fraction = record.result.end_fraction;
    into.ratio = record.result.ratio;
    const std::span<char> texts(into.texts);
    const std::size_t first = copy_unpadded(record.result_texts[0], texts);
    // Each text starts where the one before it ended, with nothing between them, so only the
    // stored lengths tell them apart.
    const std::size_t second = copy_unpadded(record.result_texts[1], texts.subspan(first));
    const std::size_t third = copy_unpadded(record.result_texts[2], texts.subspan(first + second));
    into.start_fraction_text_length = static_cast<double>(first);
    into.end_fraction_text_length = static_cast<double>(second);
    into.ratio_text_length = static_cast<double>(third);
}

}  // namespace

const char* name_of(record_kind kind) {
    switch (kind) {
        case record_kind::calculated:
            return "calculated";
        case record_kind::refused:
            return "refused";
        case record_kind::start_not_a_number:
            return "start_not_a_number";
        case record_kind::end_not_a_number:
            return "end_not_a_number";
        case record_kind::ended_after_start:
            return "ended_after_start";
        case record_kind::answer_not_an_integer:
            return "answer_not_an_integer";
    }
    // Reached only for a value outside the enumerators, which gets the empty name.
    return "";
}

void write_page_record(const dialogue_record& record, page_record& into) {
    // Starting from a zeroed record leaves the result numbers, texts and lengths at zero for every
    // kind but calculated, so result_text_of then gives empty views.
    into = page_record{};
    into.kind = static_cast<double>(record.kind);
    into.verdict = static_cast<double>(verdict_of(record));
    into.start_line = static_cast<double>(record.start.line);
    into.start_offset = static_cast<double>(record.start.offset);
    into.start_length = static_cast<double>(record.start.length);
    into.end_line = static_cast<double>(record.end.line);
    into.end_offset = static_cast<double>(record.end.offset);
    into.end_length = static_cast<double>(record.end.length);
    into.start_value = record.start_value;
    into.end_value = record.end_value;
    if (record.kind == record_kind::calculated) {
        write_result(record, into);
    }
}

std::string_view result_text_of(const page_record& record, std::size_t part) {
    const std::array<double, 3> lengths = {record.start_fraction_text_length,
                                           record.end_fraction_text_length,
                                           record.ratio_text_length};
    std::size_t first = 0;
    for (std::size_t before = 0; before < part; ++before) {
        // For example, lengths 4, 5 and 6 put part 2 at byte 9; a part above 2 makes at throw
        // std::out_of_range.
        first += static_cast<std::size_t>(lengths.at(before));
    }
    return {record.texts.data() + first, static_cast<std::size_t>(lengths.at(part))};
}

}  // namespace velmora
