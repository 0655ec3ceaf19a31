// The engine's batch calls (batch_calls.hpp) over the dialogue's records and the table reader.
#include "batch_calls.hpp"

#include <algorithm>
#include <array>
#include <span>

#include "batch_records.hpp"
#include "dialogue_records.hpp"
#include "field_reading.hpp"
#include "standard_streams.hpp"
#include "table_cases.hpp"

namespace velmora {

namespace {

// The record handed to the page last, and the table read last with a cell of it as text.
constinit page_record record{};
constinit table_reading table{};
constinit std::array<char, sizeof(shown_cell::bytes) + 1> cell_text{};

// The page's observer of the dialogue: hands each record over as the page reads it.
void hand_record_to_page(const dialogue_record& met) {
    write_page_record(met, record);
    velmora_page_record(&record.kind, record.texts.data());
}

// Writes the table's cases text to standard output, which the page takes.
void write_cases_out(std::span<const char> text) {
    write_standard_output(text);
}

// One of the first faulty row's two kept cells.
const shown_cell& table_cell(int cell) {
    return cell == 0 ? table.first_cell : table.second_cell;
}

}  // namespace

}  // namespace velmora

using namespace velmora;

void velmora_watch_batch() {
    observe_dialogue(hand_record_to_page);
}

const char* velmora_record_name(int list, int number) {
    if (list == 0 && number >= 0 &&
        number <= static_cast<int>(record_kind::answer_not_an_integer)) {
        return name_of(static_cast<record_kind>(number));
    }
    if (list == 1 && number >= 0 && number <= static_cast<int>(pair_verdict::not_written)) {
        return name_of(static_cast<pair_verdict>(number));
    }
    return "";
}

const char* velmora_read_table() {
    table = read_table(read_standard_input, write_cases_out);
    return name_of(table.status);
}

double velmora_table_number(int part) {
    const std::array<double, 8> numbers = {
        static_cast<double>(table.separator),   table.header ? 1.0 : 0.0,
        static_cast<double>(table.pairs),       static_cast<double>(table.refused),
        static_cast<double>(table.faulty_rows), static_cast<double>(table.line),
        table.first_cell.cut ? 1.0 : 0.0,       table.second_cell.cut ? 1.0 : 0.0};
    if (part < 0 || static_cast<std::size_t>(part) >= numbers.size()) {
        return 0;
    }
    return numbers.at(static_cast<std::size_t>(part));
}

const char* velmora_table_cell(int cell) {
    const shown_cell& shown = table_cell(cell);
    const auto end = std::copy_n(shown.bytes.begin(), shown.length, cell_text.begin());
    *end = '\0';
    return cell_text.data();
}
