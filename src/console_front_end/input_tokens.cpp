#include "input_tokens.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace velmora {

namespace {

// Longest token kept in full; any longer token is rejected without being stored.
constexpr std::size_t token_capacity = 4096;

// One token as read: its bytes, NUL-terminated, or only the fact that it was too long.
struct token_text {
    std::array<char, token_capacity + 1> bytes;
    std::size_t length;
    bool too_long;
};

// Reads more input into the buffer from offset on; false once the input has ended.
bool read_into_buffer(input_stream& input, std::size_t offset) {
    const std::size_t got =
        input.ended ? 0 : input.read_block(std::span(input.buffer).subspan(offset));
    input.length = offset + got;
    input.ended = got == 0;
    return got > 0;
}

// Counts the line ends of the buffer's bytes up to position that are not counted yet.
void count_lines_to_position(input_stream& input) {
    const std::span<const char> bytes = std::span(input.buffer).first(input.position);
    count_line_ends(input.lines, bytes.subspan(input.counted));
    input.counted = input.position;
}

// Reads the next block of input over the used-up buffer; false once the input has ended.
bool refill(input_stream& input) {
    count_lines_to_position(input);
    input.buffer_offset += input.length;
    input.position = 0;
    input.counted = 0;
    return read_into_buffer(input, 0);
}

// The offset in the input of the byte at input.position.
std::size_t offset_of_position(const input_stream& input) {
    return input.buffer_offset + input.position;
}

// True when a byte is ready at input.position, reading more input when the buffer is used up.
bool byte_available(input_stream& input) {
    return input.position < input.length || refill(input);
}

// The byte at input.position; byte_available must have returned true.
char current_byte(const input_stream& input) {
    return input.buffer[input.position];
}

// Skips white space; false when the input ends before any other byte.
bool skip_white_space(input_stream& input) {
    while (byte_available(input) && is_white_space(current_byte(input))) {
        ++input.position;
    }
    return byte_available(input);
}

// Appends one byte to the token, or marks the token too long once it is full.
void keep_token_byte(token_text& token, char byte) {
    if (token.length == token_capacity) {
        token.too_long = true;
        return;
    }
    token.bytes[token.length] = byte;
    ++token.length;
}

// The UTF-8 byte order mark that editors on Windows put at the start of a text file.
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// The bytes read so far, all of them still unread: the very start of the input.
std::string_view bytes_at_start(const input_stream& input) {
    return {input.buffer.data(), input.length};
}

// Skips one byte order mark at the very start of the input, reading until there are
// enough bytes to tell whether one is there.
void skip_byte_order_mark(input_stream& input) {
    input.started = true;
    while (input.length < byte_order_mark.size() &&
           byte_order_mark.starts_with(bytes_at_start(input)) &&
           read_into_buffer(input, input.length)) {
    }
    if (bytes_at_start(input).starts_with(byte_order_mark)) {
        input.position = byte_order_mark.size();
    }
}

// Skips white space and reads one token; false when the input ends first.
bool read_token(input_stream& input, token_text& token) {
    token.length = 0;
    token.too_long = false;
    if (!input.started) {
        skip_byte_order_mark(input);
    }
    if (!skip_white_space(input)) {
        token.bytes[0] = '\0';
        return false;
    }
    count_lines_to_position(input);
    const std::size_t first = offset_of_position(input);
    const std::size_t line = input.lines.line_ends + 1;
    while (byte_available(input) && !is_white_space(current_byte(input))) {
        keep_token_byte(token, current_byte(input));
        ++input.position;
    }
    token.bytes[token.length] = '\0';
    input.last_token = {first, offset_of_position(input) - first, line};
    return true;
}

// Discards input up to and including the next line end, or to the end of input. A line
// ends at LF, or at CR, which covers CR LF and the lone CR of old Mac files alike; the LF
// of a CR LF is left behind as white space.
void discard_rest_of_line(input_stream& input) {
    while (byte_available(input)) {
        const char byte = current_byte(input);
        ++input.position;
        if (byte == '\n' || byte == '\r') {
            return;
        }
    }
}

// True for a byte that may stand between the parentheses of "nan(...)": an ASCII letter,
// digit or '_'.
bool is_nan_payload_byte(char byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
           (byte >= '0' && byte <= '9') || byte == '_';
}

// True when a token's byte is a pattern's byte, or the pattern's lower-case letter in
// upper case.
bool same_letter_ignoring_case(char lower, char byte) {
    return byte == lower || (lower >= 'a' && lower <= 'z' && byte == lower - 'a' + 'A');
}

// True for a token of "nan(" in any case, after an optional sign, that does not go on with
// only letters, digits and '_' up to a closing ')' as its last byte. C libraries differ on
// such a token: glibc reads it only as far as "nan", MinGW-w64 whole. It is never a number
// here, so that the program reads the same input alike on every system.
bool is_malformed_nan(std::string_view token) {
    if (token.starts_with('+') || token.starts_with('-')) {
        token.remove_prefix(1);
    }
    constexpr std::string_view opening = "nan(";
    if (token.size() < opening.size() ||
        !std::equal(opening.begin(), opening.end(), token.begin(), same_letter_ignoring_case)) {
        return false;
    }
    const std::string_view payload = token.substr(opening.size());
    return !payload.ends_with(')') ||
           !std::all_of(payload.begin(), payload.end() - 1, is_nan_payload_byte);
}

// The value of a whole token read as a number, as strtod reads it in the C locale: decimal
// or hexadecimal, an infinity or a NaN (with "nan(" as glibc reads it, on every system).
std::optional<double> parse_number(const token_text& token) {
    if (token.too_long || token.length == 0) {
        return std::nullopt;
    }
    // The program never changes its locale, so strtod reads '.' as the decimal mark.
    // A NUL inside the token stops strtod early and so fails the whole-token test.
    const char* const first = token.bytes.data();
    if (is_malformed_nan(std::string_view(first, token.length))) {
        return std::nullopt;
    }
    char* last = nullptr;
    const double value = std::strtod(first, &last);
    if (last != first + token.length) {
        return std::nullopt;
    }
    return value;
}

// The value of a whole token of an optional sign and decimal digits, if it fits an int.
std::optional<int> parse_integer(const token_text& token) {
    if (token.too_long || token.length == 0) {
        return std::nullopt;
    }
    const char* const first = token.bytes.data();
    char* last = nullptr;
    errno = 0;
    const long value = std::strtol(first, &last, 10);
    if (last != first + token.length || errno == ERANGE || value < INT_MIN || value > INT_MAX) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

// Reads one token and converts it with parse; a rejected token takes the rest of its line.
template <typename Value>
token_reading<Value> read_value(input_stream& input,
                                std::optional<Value> (*parse)(const token_text&)) {
    token_text token;
    if (!read_token(input, token)) {
        return {input_status::ended, Value{}};
    }
    if (const std::optional<Value> value = parse(token)) {
        return {input_status::value, *value};
    }
    discard_rest_of_line(input);
    return {input_status::not_a_value, Value{}};
}

// text without the white space at either end.
std::string_view without_surrounding_space(std::string_view text) {
    while (!text.empty() && is_white_space(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && is_white_space(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// True when a token followed by ending reads in full as a number.
bool reads_as_number_with(std::string_view token, std::string_view ending) {
    token_text whole{};
    if (token.size() + ending.size() > token_capacity) {
        return false;
    }
    std::copy(token.begin(), token.end(), whole.bytes.begin());
    std::copy(ending.begin(), ending.end(),
              whole.bytes.begin() + static_cast<std::ptrdiff_t>(token.size()));
    whole.length = token.size() + ending.size();
    whole.bytes[whole.length] = '\0';
    whole.too_long = false;
    return parse_number(whole).has_value();
}

// True when a token, after an optional sign, is the start of a word, in any case.
bool starts_word(std::string_view token, std::string_view word) {
    if (token.starts_with('+') || token.starts_with('-')) {
        token.remove_prefix(1);
    }
    return !token.empty() && token.size() <= word.size() &&
           std::equal(token.begin(), token.end(), word.begin(),
                      [](char byte, char lower) { return same_letter_ignoring_case(lower, byte); });
}

}  // namespace

bool is_white_space(char byte) {
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\v' || byte == '\f' ||
           byte == '\r';
}

void count_line_ends(line_count& count, std::span<const char> bytes) {
    for (const char byte : bytes) {
        // An LF right after a CR belongs to the same line end, as discard_rest_of_line
        // leaves it behind as white space.
        if (byte == '\r' || (byte == '\n' && !count.after_carriage_return)) {
            ++count.line_ends;
        }
        count.after_carriage_return = byte == '\r';
    }
}

bool is_unfinished_number(std::string_view text) {
    const std::string_view token = without_surrounding_space(text);
    if (token.empty() || std::any_of(token.begin(), token.end(), is_white_space) ||
        reads_as_number_with(token, "")) {
        return false;
    }
    // A digit ends every unfinished decimal or hexadecimal form ("-", ".", "1e+", "0x",
    // "0x1p"), a ')' every "nan(" form; the words are unfinished while they are short.
    return reads_as_number_with(token, "0") || reads_as_number_with(token, ")") ||
           starts_word(token, "infinity") || starts_word(token, "nan");
}

void start_over(input_stream& input, block_reader read_block) {
    input.read_block = read_block;
    input.position = 0;
    input.length = 0;
    input.started = false;
    input.ended = false;
    input.buffer_offset = 0;
    input.counted = 0;
    input.lines = {0, false};
    input.last_token = {0, 0, 0};
}

number_reading read_number_from(input_stream& input) {
    return read_value(input, parse_number);
}

integer_reading read_integer_from(input_stream& input) {
    return read_value(input, parse_integer);
}

}  // namespace velmora
