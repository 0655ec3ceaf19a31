// velmora with an observer of its dialogue, as the page's engine runs a batch: the program
// itself, unchanged, and each record the dialogue tells, as the page reads it, on standard
// error, one line each: its kind, the verdict on its pair, where its starting point's and
// ending's tokens stand (line:offset+length), and for a calculated pair the texts of its result.
#include <cstdio>
#include <string_view>

#include "batch_records.hpp"
#include "dialogue_records.hpp"
#include "field_reading.hpp"
#include "program_driver.hpp"

namespace {

// A token's place as line:offset+length.
void write_place(double line, double offset, double length) {
    std::fprintf(stderr, " %.0f:%.0f+%.0f", line, offset, length);
}

// Writes one record as the page reads it.
void write_record(const velmora::dialogue_record& met) {
    velmora::page_record record{};
    velmora::write_page_record(met, record);
    std::fprintf(stderr, "%s %s", velmora::name_of(met.kind),
                 velmora::name_of(static_cast<velmora::pair_verdict>(record.verdict)));
    write_place(record.start_line, record.start_offset, record.start_length);
    write_place(record.end_line, record.end_offset, record.end_length);
    for (std::size_t part = 0; met.kind == velmora::record_kind::calculated && part < 3; ++part) {
        const std::string_view text = velmora::result_text_of(record, part);
        std::fprintf(stderr, " %.*s", static_cast<int>(text.size()), text.data());
    }
    std::fprintf(stderr, "\n");
}

}  // namespace

int main() {
    velmora::observe_dialogue(write_record);
    velmora::run_program();
}
