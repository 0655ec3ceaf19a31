// A table of pairs from a spreadsheet read into the console's cases text: separators, quotes,
// a header row, a byte order mark, line ends, refused pairs without their answer, and the rows
// that stop the table from running, with their line; read whole and a byte at a time.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "memory_input.hpp"
#include "table_cases.hpp"

namespace {

using velmora::table_status;

// The cases text written by the table reader.
std::string written_cases;

// Sink handed to read_table below; it appends each piece of cases text it is given to the shared
// written_cases, so a read must clear that string first or texts from earlier reads pile up.
void write_to_string(std::span<const char> text) {
    written_cases.append(text.data(), text.size());
}

// A shown cell as text, with "..." where it was cut.
std::string shown_text(const velmora::shown_cell& cell) {
    // Only the first cell.length bytes are taken, and "..." marks a cut cell: a 60-digit cell
    // ending in x is expected back as 48 nines and "...".
    return std::string(cell.bytes.data(), cell.length) + (cell.cut ? "..." : "");
}

// Reads a table given in pieces; gives what it held, and its cases text in written_cases.
velmora::table_reading read_pieces(const std::vector<std::string_view>& pieces) {
    // written_cases is global and shared by every read, so it is emptied here before the reader
    // writes into it.
    written_cases.clear();
    // The pieces are loaded before read_table starts, so read_from_memory has them to hand out in
    // order.
    velmora_test::give_pieces(pieces);
    return velmora::read_table(velmora_test::read_from_memory, write_to_string);
}

// The text in pieces of one byte each, as the slowest pipe would give it.
std::vector<std::string_view> bytewise(std::string_view text) {
    std::vector<std::string_view> pieces;
    // Empty text yields no pieces, so "nothing at all" read bytewise is an empty list; each piece
    // views text, which must outlive the read.
    for (std::size_t at = 0; at < text.size(); ++at) {
        pieces.push_back(text.substr(at, 1));
    }
    return pieces;
}

// One table that reads without faults, with the cases text and the counts the reader must report
// for it.
struct table_case {
    const char* what;
    std::string table;
    std::string cases;  // the cases text written, for a table that is read
    char separator;
    bool header;
    // Counts every pair row, refused ones included: "only refused pairs" expects 2 pairs and 2
    // refused.
    std::size_t pairs;
    std::size_t refused;
};

TEST(read_table, turns_rows_into_cases_with_their_answers) {
    // In the cases texts an accepted pair ends in 1 when rows follow and 2 when it is the last
    // row; a refused pair is written bare, so "12,100\n20,10\n" gives "12 100 1\n20 10\n" and no 2
    // at all.
    const table_case cases[] = {
        {"CSV with a header row and CR LF", "Start,End\r\n12,100\r\n0,500\r\n",
         "12 100 1\n0 500 2\n", ',', true, 2, 0},
        {"semicolons", "12;100\n20;20\n", "12 100 1\n20 20 2\n", ';', false, 2, 0},
        {"tabs, with further columns left out", "12\t100\tnear the bolt\n0\t500\t\n",
         "12 100 1\n0 500 2\n", '\t', false, 2, 0},
        {"quoted cells, blanks around the numbers",
         "\"start\",\"end\"\n\"12\",\"100\"\n\" 0 \", 500\n", "12 100 1\n0 500 2\n", ',', true, 2,
         0},
        {"a quoted header with a separator, doubled quotes and a line end in it",
         "\"Start, in\",\"End \"\"B\"\"\r\nsecond line\"\n12,100\n", "12 100 2\n", ',', true, 1, 0},
        {"a byte order mark",
         "\xEF\xBB\xBF"
         "12,100\n",
         "12 100 2\n", ',', false, 1, 0},
        {"a refused pair in the middle goes without its answer", "12,100\n-1,5\n0,500\n",
         "12 100 1\n-1 5\n0 500 2\n", ',', false, 3, 1},
        {"a refused last pair ends the cases", "12,100\n20,10\n", "12 100 1\n20 10\n", ',', false,
         2, 1},
        {"only refused pairs", "20,10\nnan,5\n", "20 10\nnan 5\n", ',', false, 2, 2},
        {"blank rows and old Mac line ends", "12,100\r\r,\r  \r0,500\r", "12 100 1\n0 500 2\n", ',',
         false, 2, 0},
        {"every form the console reads", "inf,INFINITY\n0x10,0x1p5\n+1.2e1,1E2\n",
         "inf INFINITY 1\n0x10 0x1p5 1\n+1.2e1 1E2 2\n", ',', false, 3, 0},
        {"no line end after the last row", "12,100", "12 100 2\n", ',', false, 1, 0},
        {"a header and nothing else", "Start;End\n", "", ';', true, 0, 0},
        {"a header row of one cell", "Locations\n12,100\n", "12 100 2\n", ',', true, 1, 0},
        {"nothing at all", "", "", ',', false, 0, 0},
    };
    for (const table_case& c : cases) {
        // Each table is read whole and then one byte per read, so a line end, quote or byte order
        // mark split across reads must give the same result.
        for (const bool one_byte_at_a_time : {false, true}) {
            const velmora::table_reading table =
                one_byte_at_a_time ? read_pieces(bytewise(c.table)) : read_pieces({c.table});
            // The label names the table and the way it was read, so a failure shows which of the
            // two readings broke.
            const std::string what = std::string(c.what) + (one_byte_at_a_time ? ", bytewise" : "");
            EXPECT_EQ(velmora::name_of(table.status), std::string("read")) << what;
            EXPECT_EQ(written_cases, c.cases) << what;
            EXPECT_EQ(table.separator, c.separator) << what;
            EXPECT_EQ(table.header, c.header) << what;
            EXPECT_EQ(table.pairs, c.pairs) << what;
            EXPECT_EQ(table.refused, c.refused) << what;
            // Refused pairs are not faulty rows, so this stays zero even where refused is not.
            EXPECT_EQ(table.faulty_rows, 0U) << what;
        }
    }
}

struct faulty_case {
    const char* what;
    std::string table;
    table_status status;
    std::size_t line;
    std::size_t faulty_rows;
    std::string first_cell;
    std::string second_cell;
};

TEST(read_table, refuses_rows_that_are_not_two_numbers_with_their_line) {
    const faulty_case cases[] = {
        {"a row of one number", "12,100\n12\n", table_status::not_two_numbers, 2, 1, "12", ""},
        {"a decimal comma", "Start;End\n12;100\n12,5;100\n", table_status::decimal_comma, 3, 1,
         "12,5", "100"},
        {"a quoted decimal comma in the first row is no header", "\"12,5\",\"100,25\"\n",
         table_status::decimal_comma, 1, 1, "12,5", "100,25"},
        {"a first row of a number and a word is no header", "12,abc\n",
         table_status::not_two_numbers, 1, 1, "12", "abc"},
        {"every faulty row counted, the first kept", "a,b\n1,x\n2,3\n4,y\n",
         table_status::not_two_numbers, 2, 2, "1", "x"},
        {"two numbers in one cell", "12 100,5\n", table_status::not_two_numbers, 1, 1, "12 100",
         "5"},
        {"a thousands separator", "Start;End\n1,000.5;2000\n", table_status::not_two_numbers, 2, 1,
         "1,000.5", "2000"},
        {"a byte order mark inside the table",
         "12,100\n\xEF\xBB\xBF"
         "0,500\n",
         table_status::not_two_numbers, 2, 1,
         "\xEF\xBB\xBF"
         "0",
         "500"},
        {"lines counted as the console counts them", "a,b\r\n1,2\r\n\r\nx,3\r\n",
         table_status::not_two_numbers, 4, 1, "x", "3"},
        {"a long cell shown cut", "Start,End\n" + std::string(60, '9') + "x,1\n",
         table_status::not_two_numbers, 2, 1, std::string(48, '9') + "...", "1"},
        {"a table saved as UTF-16",
         std::string("\xFF\xFE"
                     "1\0,\0"
                     "2\0",
                     8),
         table_status::unicode_text, 0, 0, "", ""},
    };
    for (const faulty_case& c : cases) {
        for (const bool one_byte_at_a_time : {false, true}) {
            const velmora::table_reading table =
                one_byte_at_a_time ? read_pieces(bytewise(c.table)) : read_pieces({c.table});
            const std::string what = std::string(c.what) + (one_byte_at_a_time ? ", bytewise" : "");
            // Both sides go through name_of, so a mismatch prints two status names.
            EXPECT_EQ(velmora::name_of(table.status), std::string(velmora::name_of(c.status)))
                << what;
            EXPECT_EQ(table.line, c.line) << what;
            EXPECT_EQ(table.faulty_rows, c.faulty_rows) << what;
            EXPECT_EQ(shown_text(table.first_cell), c.first_cell) << what;
            EXPECT_EQ(shown_text(table.second_cell), c.second_cell) << what;
        }
    }
}

// A table beyond the reader's blocks: every row counts, and the lines of a faulty row beyond
// them are right.
TEST(read_table, reads_tables_larger_than_its_blocks) {
    std::string table = "Start,End\r\n";
    std::string cases;
    // row % 500 keeps the numbers short and end is start plus 7, so every pair is accepted.
    for (int row = 0; row < 20000; ++row) {
        const std::string start = std::to_string(row % 500);
        const std::string end = std::to_string(row % 500 + 7);
        table.append(start).append(",").append(end).append("\r\n");
        // Only the last of the 20000 rows gets answer 2.
        cases.append(start).append(" ").append(end).append(row + 1 < 20000 ? " 1\n" : " 2\n");
    }
    const velmora::table_reading read = read_pieces({table});
    EXPECT_EQ(read.pairs, 20000U);
    EXPECT_EQ(written_cases, cases);
    const velmora::table_reading faulty = read_pieces({table + "1,\r\n"});
    EXPECT_EQ(velmora::name_of(faulty.status), std::string("not_two_numbers"));
    EXPECT_EQ(faulty.line, 20002U);
}

}  // namespace
