#include "table_cases.hpp"

#include <algorithm>
#include <array>
#include <string_view>

#include "calculation_dialogue.hpp"
#include "field_reading.hpp"

namespace velmora {

namespace {

// The table's bytes, read a block at a time, and its lines, counted as the console counts them.
struct table_source {
    block_reader read;
    std::array<char, 65536> bytes;
    std::size_t length;
    std::size_t position;
    bool ended;
    line_count lines;
};

constinit table_source source{};

// A cell's bytes, its quotes taken off, as far as cell_capacity keeps them.
struct cell_text {
    std::array<char, cell_capacity> bytes;
    std::size_t length;
    bool too_long;
    bool blank;   // white space only, or nothing
    bool quoted;  // a quoted part has begun
};

// The cells of the row being read: the first two, and one that each further cell passes through.
constexpr std::size_t kept_cells = 2;
struct table_row {
    std::array<cell_text, kept_cells + 1> cells;
    std::size_t count;
    std::size_t line;
};

constinit table_row row{};

// The cases text not yet handed on, and whether the last pair written waits for its answer.
struct cases_output {
    text_writer write;
    std::array<char, 65536> bytes;
    std::size_t length;
    bool answer_pending;
};

constinit cases_output output{};

// A cell's bytes read through the console's token rules.
constinit std::string_view cell_unread;
constinit input_stream cell_input = input_stream_over(nullptr);

// --- The table's bytes ---

// Reads more of the table after what the block holds, up to the block's end; false once the
// table has ended.
bool read_more() {
    const std::size_t got =
        source.ended ? 0 : source.read(std::span(source.bytes).subspan(source.length));
    source.length += got;
    source.ended = got == 0;
    return got > 0;
}

// True when a byte is ready, reading the next block once the block is used up.
bool byte_ready() {
    if (source.position < source.length) {
        return true;
    }
    source.position = 0;
    source.length = 0;
    return read_more();
}

// The next byte, which byte_ready has made ready.
char next_byte() {
    return source.bytes.at(source.position);
}

// Takes the next byte, counting it for the lines.
void take_byte() {
    count_line_ends(source.lines, std::span(source.bytes).subspan(source.position, 1));
    ++source.position;
}

// Fills the first block as far as it goes, so that the table's start can be looked at.
void read_first_block() {
    while (source.length < source.bytes.size() && read_more()) {
    }
}

// The bytes of the first block not yet taken.
std::string_view first_block() {
    return {source.bytes.data() + source.position, source.length - source.position};
}

// True for a table saved as UTF-16, which starts with its byte order mark.
bool starts_as_utf16() {
    const std::string_view start = first_block();
    return start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF");
}

// Skips the UTF-8 byte order mark at the table's start, if there is one.
void skip_byte_order_mark() {
    if (first_block().starts_with("\xEF\xBB\xBF")) {
        source.position += 3;
    }
}

// The separator of cells, by the first row that is not blank in the first block: a tab when
// the row has one outside quotes, else a semicolon when it has one, else a comma.
char find_separator() {
    bool quoted = false;
    bool semicolon = false;
    bool content = false;
    for (const char byte : first_block()) {
        if (byte == '"') {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (byte == '\t') {
            return '\t';
        } else if (byte == ';') {
            semicolon = true;
        } else if ((byte == '\n' || byte == '\r') && content) {
            break;
        }
        content = content || !is_white_space(byte);
    }
    return semicolon ? ';' : ',';
}

// --- Cells and rows ---

// Starts a cell afresh.
void clear_cell(cell_text& cell) {
    cell.length = 0;
    cell.too_long = false;
    cell.blank = true;
    cell.quoted = false;
}

// Adds one byte to a cell, or marks it too long once it is full.
void keep_byte(cell_text& cell, char byte) {
    cell.blank = cell.blank && is_white_space(byte);
    if (cell.length == cell.bytes.size()) {
        cell.too_long = true;
        return;
    }
    cell.bytes.at(cell.length) = byte;
    ++cell.length;
}

// Takes a line end whose first byte is next: CR LF as one.
void take_line_end() {
    const bool carriage_return = next_byte() == '\r';
    take_byte();
    if (carriage_return && byte_ready() && next_byte() == '\n') {
        take_byte();
    }
}

// What ended a cell.
enum class cell_end { separator, line_end, table_end };

// Reads a quoted part of a cell, its opening quote taken: up to the closing quote, with a
// doubled quote as one, and separators and line ends kept as they are.
void read_quoted_part(cell_text& cell) {
    while (byte_ready()) {
        const char byte = next_byte();
        take_byte();
        if (byte != '"') {
            keep_byte(cell, byte);
        } else if (byte_ready() && next_byte() == '"') {
            take_byte();
            keep_byte(cell, '"');
        } else {
            return;
        }
    }
}

// Reads one cell into cell; a quote opens a quoted part where the cell so far is blank.
cell_end read_cell(cell_text& cell, char separator) {
    clear_cell(cell);
    while (byte_ready()) {
        const char byte = next_byte();
        if (byte == separator) {
            take_byte();
            return cell_end::separator;
        }
        if (byte == '\n' || byte == '\r') {
            take_line_end();
            return cell_end::line_end;
        }
        take_byte();
        if (byte == '"' && cell.blank && !cell.quoted) {
            cell.quoted = true;
            read_quoted_part(cell);
        } else {
            keep_byte(cell, byte);
        }
    }
    return cell_end::table_end;
}

// Reads one row, keeping its first two cells; false when the table ended before it began.
bool read_row(char separator) {
    if (!byte_ready()) {
        return false;
    }
    row.line = source.lines.line_ends + 1;
    row.count = 0;
    bool blank = true;
    cell_end end = cell_end::separator;
    while (end == cell_end::separator) {
        cell_text& cell = row.cells.at(std::min(row.count, kept_cells));
        end = read_cell(cell, separator);
        blank = blank && cell.blank;
        ++row.count;
    }
    row.count = blank ? 0 : std::min(row.count, kept_cells);
    return true;
}

// --- A cell read by the console's token rules ---

// Gives the cell's bytes to the token reader.
std::size_t read_cell_bytes(std::span<char> into) {
    const std::size_t count = std::min(into.size(), cell_unread.size());
    std::copy_n(cell_unread.begin(), count, into.begin());
    cell_unread.remove_prefix(count);
    return count;
}

// A text read as a field is, as the console reads a token in the middle of its input.
field_reading read_as_field(std::string_view text) {
    cell_unread = text;
    start_over(cell_input, read_cell_bytes);
    // Past the input's start, a byte order mark is a token's byte, as the console has it.
    cell_input.started = true;
    return read_field(cell_input);
}

// What a kept cell holds.
struct cell_number {
    bool number;
    bool decimal_comma;  // no number, but one with its commas made points
    double value;
};

// Reads a kept cell of the row; a cell the row lacks holds no number.
cell_number read_cell_number(std::size_t index) {
    if (index >= row.count || row.cells.at(index).too_long) {
        return {false, false, 0};
    }
    const cell_text& cell = row.cells.at(index);
    const std::string_view text(cell.bytes.data(), cell.length);
    const field_reading reading = read_as_field(text);
    if (reading.status == field_status::number) {
        return {true, false, reading.value};
    }
    if (text.find(',') == std::string_view::npos) {
        return {false, false, 0};
    }
    std::array<char, cell_capacity> pointed{};
    std::replace_copy(text.begin(), text.end(), pointed.begin(), ',', '.');
    const bool number = read_as_field({pointed.data(), text.size()}).status == field_status::number;
    return {false, number, 0};
}

// The token of a kept cell that holds a number: the cell without its white space.
std::string_view token_of(std::size_t index) {
    const cell_text& cell = row.cells.at(index);
    std::string_view text(cell.bytes.data(), cell.length);
    while (is_white_space(text.front())) {
        text.remove_prefix(1);
    }
    while (is_white_space(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// --- The cases text ---

// Hands on the cases text kept so far.
void flush_cases() {
    if (output.length > 0) {
        output.write(std::span(output.bytes).first(output.length));
        output.length = 0;
    }
}

// Adds text to the cases text.
void write_cases(std::string_view text) {
    if (output.length + text.size() > output.bytes.size()) {
        flush_cases();
    }
    std::copy(text.begin(), text.end(),
              output.bytes.begin() + static_cast<std::ptrdiff_t>(output.length));
    output.length += text.size();
}

// Writes the answer that the last pair written waits for, if any: 1 when another pair
// follows, 2 after the last.
void write_pending_answer(std::string_view answer) {
    if (output.answer_pending) {
        write_cases(answer);
        output.answer_pending = false;
    }
}

// Writes a pair as one line of cases; an accepted pair's answer waits for what follows it.
void write_pair(bool accepted) {
    write_pending_answer(" 1\n");
    write_cases(token_of(0));
    write_cases(" ");
    write_cases(token_of(1));
    if (accepted) {
        output.answer_pending = true;
    } else {
        write_cases("\n");
    }
}

// --- The rows' meaning ---

// Keeps the first bytes of a kept cell to show it.
shown_cell shown(std::size_t index) {
    shown_cell kept{};
    if (index >= row.count) {
        return kept;
    }
    const cell_text& cell = row.cells.at(index);
    kept.length = std::min(cell.length, kept.bytes.size());
    kept.cut = cell.too_long || cell.length > kept.bytes.size();
    std::copy_n(cell.bytes.begin(), kept.length, kept.bytes.begin());
    return kept;
}

// Counts a row that is not a pair, and keeps it when it is the first.
void count_faulty_row(table_reading& table, bool decimal_comma) {
    if (table.faulty_rows == 0) {
        table.status = decimal_comma ? table_status::decimal_comma : table_status::not_two_numbers;
        table.line = row.line;
        table.first_cell = shown(0);
        table.second_cell = shown(1);
    }
    ++table.faulty_rows;
}

// Takes one row that is not blank: the header, a pair or a faulty row.
void take_row(table_reading& table, bool first) {
    const cell_number start = read_cell_number(0);
    const cell_number end = read_cell_number(1);
    const bool decimal_comma = start.decimal_comma || end.decimal_comma;
    if (first && !start.number && !end.number && !decimal_comma) {
        table.header = true;
        return;
    }
    if (!start.number || !end.number) {
        count_faulty_row(table, decimal_comma);
        return;
    }
    ++table.pairs;
    const bool accepted = is_acceptable_pair(start.value, end.value);
    table.refused += accepted ? 0 : 1;
    if (table.faulty_rows == 0) {
        write_pair(accepted);
    }
}

// Starts reading a table from source, its cases going to write.
void start_table(block_reader read, text_writer write) {
    source.read = read;
    source.length = 0;
    source.position = 0;
    source.ended = false;
    source.lines = {0, false};
    output.write = write;
    output.length = 0;
    output.answer_pending = false;
}

}  // namespace

const char* name_of(table_status status) {
    switch (status) {
        case table_status::read:
            return "read";
        case table_status::not_two_numbers:
            return "not_two_numbers";
        case table_status::decimal_comma:
            return "decimal_comma";
        case table_status::unicode_text:
            return "unicode_text";
    }
    return "";
}

table_reading read_table(block_reader read, text_writer write) {
    start_table(read, write);
    table_reading table{table_status::read, ',', false, 0, 0, 0, 0, {}, {}};
    read_first_block();
    if (starts_as_utf16()) {
        table.status = table_status::unicode_text;
        return table;
    }
    skip_byte_order_mark();
    table.separator = find_separator();
    bool first = true;
    while (read_row(table.separator)) {
        if (row.count > 0) {
            take_row(table, first);
            first = false;
        }
    }
    if (table.faulty_rows == 0) {
        write_pending_answer(" 2\n");
        flush_cases();
    }
    return table;
}

}  // namespace velmora
