#include "batch_records.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdio>

#include "field_reading.hpp"

namespace velmora {

namespace {

static_assert(offsetof(page_record, texts) == record_numbers * sizeof(double),
              "the page reads the numbers of a record as one run of doubles");

// The verdict of the console's check on a record's pair; accepted where no pair was refused.
pair_verdict verdict_of(const dialogue_record& record) {
    return record.kind == record_kind::refused
               ? verdict_on_pair(record.start_value, record.end_value)
               : pair_verdict::accepted;
}

// Writes one number of a result as the console writes it, without its padding blanks, at the
// start of into; gives its length, or 0 when it does not fit.
std::size_t write_result_text(double value, std::span<char> into) {
    std::array<char, record_text_size / 3> text{};
    const int length = std::snprintf(text.data(), text.size(), "%6.3g", value);
    if (length <= 0 || static_cast<std::size_t>(length) >= text.size()) {
        return 0;
    }
    const std::string_view written(text.data(), static_cast<std::size_t>(length));
    const std::string_view unpadded = written.substr(written.find_first_not_of(' '));
    std::copy(unpadded.begin(), unpadded.end(), into.begin());
    return unpadded.size();
}

// Writes a result's three numbers and their lengths into a page record.
void write_result(const remaining_ratio_result& result, page_record& into) {
    into.start_fraction = result.start_fraction;
    into.end_fraction = result.end_fraction;
    into.ratio = result.ratio;
    const std::span<char> texts(into.texts);
    const std::size_t first = write_result_text(result.start_fraction, texts);
    const std::size_t second = write_result_text(result.end_fraction, texts.subspan(first));
    const std::size_t third = write_result_text(result.ratio, texts.subspan(first + second));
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
    return "";
}

void write_page_record(const dialogue_record& record, page_record& into) {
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
        write_result(record.result, into);
    }
}

std::string_view result_text_of(const page_record& record, std::size_t part) {
    const std::array<double, 3> lengths = {record.start_fraction_text_length,
                                           record.end_fraction_text_length,
                                           record.ratio_text_length};
    std::size_t first = 0;
    for (std::size_t before = 0; before < part; ++before) {
        first += static_cast<std::size_t>(lengths.at(before));
    }
    return {record.texts.data() + first, static_cast<std::size_t>(lengths.at(part))};
}

}  // namespace velmora
