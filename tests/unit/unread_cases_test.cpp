// Where a batch's cases were left unread: the first token after the bytes the program took,
// and its line, with lines ended as the console ends them: LF, CR LF or a lone CR.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "memory_input.hpp"
#include "unread_cases.hpp"

namespace {

// The unread cases of an input given out in pieces, as the page hands a batch's bytes over.
velmora::unread_cases unread_in(const std::vector<std::string_view>& pieces, std::size_t used) {
    velmora_test::give_pieces(pieces);
    return velmora::find_unread_cases(velmora_test::read_from_memory, used);
}

TEST(find_unread_cases, finds_the_first_token_beyond_the_used_bytes_and_its_line) {
    struct unread_case {
        const char* what;
        std::vector<std::string_view> pieces;
        std::size_t used;
        bool any;
        std::size_t offset;
        std::size_t line;
    };
    const unread_case cases[] = {
        {"LF", {"12 100 2\n0 500 1\n"}, 8, true, 9, 2},
        {"CR LF, as Notepad saves", {"12 100 2\r\n0 500 1\r\n"}, 8, true, 10, 2},
        {"a lone CR, as old Mac files", {"12 100 2\r0 500"}, 8, true, 9, 2},
        {"blank lines and blanks before it", {"1 2 2\n\n\n  7"}, 5, true, 10, 4},
        {"CR LF lines before the used bytes", {"1\r\n2\r\n3 4 2\r\n5"}, 11, true, 13, 4},
        {"on the line of the last answer", {"12 100 2 0 500"}, 8, true, 9, 1},
        {"a CR and its LF in two reads", {"12 100 2\r", "\n0"}, 8, true, 10, 2},
        {"the used bytes ending between a CR and its LF", {"1 2 2\r\n\r\n9"}, 6, true, 9, 3},
        {"nothing beyond", {"12 100 2\n"}, 8, false, 9, 2},
        {"only white space beyond", {"12 100 2\n \t\r\n\f\v"}, 8, false, 15, 3},
        {"used bytes beyond the input", {"12"}, 40, false, 2, 1},
        {"nothing at all", {}, 0, false, 0, 1},
        {"a token from the very start", {"  abc"}, 0, true, 2, 1},
    };
    for (const unread_case& c : cases) {
        const velmora::unread_cases unread = unread_in(c.pieces, c.used);
        EXPECT_EQ(unread.any, c.any) << c.what;
        EXPECT_EQ(unread.offset, c.offset) << c.what;
        EXPECT_EQ(unread.line, c.line) << c.what;
    }
}

// Inputs longer than the block the cases are read again in: the lines of every block count.
TEST(find_unread_cases, counts_lines_across_blocks) {
    const std::string blank_lines(100000, '\n');
    const std::string crlf_lines = [] {
        std::string lines;
        for (int line = 0; line < 50000; ++line) {
            lines += "\r\n";
        }
        return lines;
    }();
    const std::string input = "1 2 2" + blank_lines + crlf_lines + "x";
    const velmora::unread_cases unread = unread_in({input}, 5);
    EXPECT_TRUE(unread.any);
    EXPECT_EQ(unread.offset, input.size() - 1);
    EXPECT_EQ(unread.line, 150001U);
    const velmora::unread_cases late = unread_in({input + " y"}, input.size());
    EXPECT_EQ(late.offset, input.size() + 1);
    EXPECT_EQ(late.line, 150001U);
}

}  // namespace
