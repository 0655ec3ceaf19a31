// Tokens read from a source of input bytes through a fixed buffer: a token is
// a run of bytes that are not white space, and at most one is held at a time.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace velmora {

// What a read of one token found.
enum class input_status {
    value,        // the token was read and its value taken
    not_a_value,  // the token was not acceptable; it and the rest of its line are gone
    ended,        // the input ended before a token began
};

// One token read from the input; value is meaningful only with input_status::value.
template <typename Value>
struct token_reading {
    input_status status;
    Value value;
};

using number_reading = token_reading<double>;
using integer_reading = token_reading<int>;

// Fills the start of into with the next bytes of the input, waiting for at least one;
// gives their count, or 0 once the input has ended.
using block_reader = std::size_t (*)(std::span<char> into);

// Lines counted as the token reader ends them: at LF, at CR LF and at a lone CR, each one end.
struct line_count {
    std::size_t line_ends;       // line ends seen so far
    bool after_carriage_return;  // the last byte seen was CR, so an LF next ends no other line
};

// Counts the line ends in the next bytes of an input, given piece by piece from its start.
void count_line_ends(line_count& count, std::span<const char> bytes);

// Where a token stands in the input: its first byte, its length, and the line it is on,
// counted as count_line_ends counts them.
struct token_place {
    std::size_t offset;  // bytes of the input before the token, a byte order mark included
    std::size_t length;  // bytes of the token, also of one too long to be kept
    std::size_t line;    // the first line being 1
};

// Bytes of one input source, read on demand into a fixed buffer.
struct input_stream {
    block_reader read_block;
    std::array<char, 65536> buffer;
    std::size_t position;  // next unread byte in buffer
    std::size_t length;    // bytes of buffer filled so far
    bool started;          // the very start of the input has been looked at for a byte order mark
    bool ended;            // the input has ended; nothing more is read
    std::size_t buffer_offset;  // bytes of the input before the first byte of buffer
    std::size_t counted;        // bytes of buffer whose line ends are in lines
    line_count lines;           // line ends in the input before buffer[counted]
    token_place last_token;     // where the token read last stands; zero before the first
};

// An input stream over a source, with nothing yet read.
constexpr input_stream input_stream_over(block_reader read_block) {
    return {read_block, {}, 0, 0, false, false, 0, 0, {0, false}, {0, 0, 0}};
}

// Starts a stream over a source afresh, as input_stream_over makes it, but leaves the bytes
// of its buffer as they are: cheap enough to read many short texts one after another.
void start_over(input_stream& input, block_reader read_block);

// Reads one token as a number; a token that is not one is discarded with the rest of its line.
number_reading read_number_from(input_stream& input);

// Reads one token as an integer; a token that is not one is discarded with the rest of its line.
integer_reading read_integer_from(input_stream& input);

// True for white space as the token reader has it, the C locale's: blank, tab, LF, vertical
// tab, form feed and CR. Tokens are the runs of bytes between.
bool is_white_space(char byte);

// True when text, white space around it aside, is one token that is not a number yet but
// is the start of one ("-", "1e", "0x", "nan(", "inf"): more typed after it can make it one.
bool is_unfinished_number(std::string_view text);

}  // namespace velmora
