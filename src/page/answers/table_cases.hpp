// A table of pairs as a spreadsheet saves it, read into the console's cases text: comma,
// semicolon or tab between cells, quoted cells as RFC 4180 has them, an optional header row,
// a byte order mark, and rows ended by CR LF, LF or a lone CR. The first two cells of a row
// are the starting point and the ending, each read by the console's own token rules. Free of
// the page itself, so that the page's engines and, natively, the unit tests run the same code.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "input_tokens.hpp"

namespace velmora {

// What reading a table found.
enum class table_status {
    read,             // every row is a pair, the header or blank
    not_two_numbers,  // a row whose first two cells are not two numbers
    decimal_comma,    // a row whose starting point or ending has a decimal comma (12,5)
    unicode_text,     // the file is UTF-16, as a spreadsheet saves "Unicode text"
};

// The status's name, as the page's scripts know it: "read", "not_two_numbers", ...
const char* name_of(table_status status);

// The most bytes of a cell kept; a longer cell is never a number, whatever its white space.
inline constexpr std::size_t cell_capacity = 8192;

// The first bytes of a cell, kept to show it.
struct shown_cell {
    std::array<char, 48> bytes;
    std::size_t length;
    bool cut;  // the cell goes on beyond bytes
};

// What a table held.
struct table_reading {
    table_status status;
    char separator;           // ',', ';' or '\t', found in the first row that is not blank
    bool header;              // the first row that is not blank is a header, left out
    std::size_t pairs;        // rows read as pairs, each written as one line of cases
    std::size_t refused;      // pairs of them that the console's check refuses
    std::size_t faulty_rows;  // rows that are not pairs
    std::size_t line;         // the line of the first faulty row, the first being 1; else 0
    shown_cell first_cell;    // the first two cells of the first faulty row
    shown_cell second_cell;
};

// Takes the next piece of the cases text.
using text_writer = void (*)(std::span<const char> text);

// Reads a table through read and writes its pairs through write as the console's cases text,
// one line each: the two cells' tokens, then the answer 1 after a pair the console accepts,
// or 2 when that pair is the table's last, and no answer after a pair it refuses, since it
// then asks for a pair again. Writes nothing more from the first faulty row on, and reads on
// only to count the faulty rows.
table_reading read_table(block_reader read, text_writer write);

}  // namespace velmora
