// Where each token stands in the input as the token reader reads it: its offset, its length
// and its line, with lines ended as the console ends them (LF, CR LF, a lone CR), also when a
// token, a line end or a byte order mark is split between two reads.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "input_tokens.hpp"
#include "memory_input.hpp"

namespace {

// The places of every token of an input given in pieces, read as numbers until it ends.
std::vector<velmora::token_place> places_in(const std::vector<std::string_view>& pieces) {
    velmora_test::give_pieces(pieces);
    // The stream's buffer is large: kept off the stack.
    auto stream = std::make_unique<velmora::input_stream>(
        velmora::input_stream_over(velmora_test::read_from_memory));
    std::vector<velmora::token_place> places;
    while (velmora::read_number_from(*stream).status != velmora::input_status::ended) {
        places.push_back(stream->last_token);
    }
    return places;
}

// A place as offset, length and line, for failure messages.
std::string described(const velmora::token_place& place) {
    return std::to_string(place.offset) + "+" + std::to_string(place.length) + " on line " +
           std::to_string(place.line);
}

void expect_places(const char* what, const std::vector<std::string_view>& pieces,
                   const std::vector<velmora::token_place>& expected) {
    const std::vector<velmora::token_place> got = places_in(pieces);
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (std::size_t index = 0; index < got.size(); ++index) {
        EXPECT_EQ(described(got[index]), described(expected[index])) << what << ", token " << index;
    }
}

TEST(token_places, offset_length_and_line_of_each_token) {
    struct places_case {
        const char* what;
        std::vector<std::string_view> pieces;
        std::vector<velmora::token_place> places;
    };
    const places_case cases[] = {
        {"LF lines",
         {"12 100 1\n0 500 2\n"},
         {{0, 2, 1}, {3, 3, 1}, {7, 1, 1}, {9, 1, 2}, {11, 3, 2}, {15, 1, 2}}},
        {"CR LF, as Notepad saves",
         {"12 100\r\n1\r\n\r\n7"},
         {{0, 2, 1}, {3, 3, 1}, {8, 1, 2}, {13, 1, 4}}},
        {"a lone CR, as old Mac files", {"12\r100\r\r7"}, {{0, 2, 1}, {3, 3, 2}, {8, 1, 4}}},
        {"LF CR is two line ends", {"1\n\r2"}, {{0, 1, 1}, {3, 1, 3}}},
        {"blanks, tabs, form feeds", {" \t1\f\v 22  "}, {{2, 1, 1}, {6, 2, 1}}},
        {"a byte order mark counts in the offsets",
         {"\xEF\xBB\xBF"
          "12\n100"},
         {{3, 2, 1}, {6, 3, 2}}},
        {"a byte order mark split between reads",
         {"\xEF",
          "\xBB\xBF"
          "12\n100"},
         {{3, 2, 1}, {6, 3, 2}}},
        {"a token split between reads", {"12 10", "0\n7"}, {{0, 2, 1}, {3, 3, 1}, {7, 1, 2}}},
        {"a CR and its LF in two reads", {"1\r", "\n2"}, {{0, 1, 1}, {3, 1, 2}}},
        {"a rejected token takes its line", {"abc 12 100\n7"}, {{0, 3, 1}, {11, 1, 2}}},
        {"a rejected token ended by a lone CR", {"x 1\r\n2"}, {{0, 1, 1}, {5, 1, 2}}},
        {"nothing", {}, {}},
    };
    for (const places_case& c : cases) {
        expect_places(c.what, c.pieces, c.places);
    }
}

// Tokens and lines beyond the stream's buffer: the offsets and lines of every refill count,
// and a token longer than the reader keeps has its whole length.
TEST(token_places, across_refills_and_beyond_the_longest_token) {
    const std::string lines(100000, '\n');
    const std::string crlf_lines = [] {
        std::string text;
        for (int line = 0; line < 40000; ++line) {
            text += "\r\n";
        }
        return text;
    }();
    const std::string long_token(70000, '7');
    const std::string input = "1" + lines + crlf_lines + long_token + "\n22";
    expect_places("long", {input},
                  {{0, 1, 1}, {180001, 70000, 140001}, {input.size() - 2, 2, 140002}});
    const std::string_view whole(input);
    expect_places("in pieces of 1000 bytes",
                  [&] {
                      std::vector<std::string_view> pieces;
                      for (std::size_t at = 0; at < whole.size(); at += 1000) {
                          pieces.push_back(whole.substr(at, 1000));
                      }
                      return pieces;
                  }(),
                  {{0, 1, 1}, {180001, 70000, 140001}, {input.size() - 2, 2, 140002}});
}

}  // namespace
