// The page's engine calls (page_calls.hpp) over the page's answers, the console's token reader
// and check of a pair, and the curve. Each answer is kept in the little static data below
// until the next call.
#include "page_calls.hpp"

#include <array>
#include <cstddef>
#include <cstdio>
#include <limits>
#include <span>
#include <string_view>

#include "console.hpp"
#include "distance_units.hpp"
#include "exact_numbers.hpp"
#include "field_reading.hpp"
#include "input_tokens.hpp"
#include "margins.hpp"
#include "number_text.hpp"
#include "shock_curve.hpp"
#include "shock_levels.hpp"
#include "standard_streams.hpp"
#include "unread_cases.hpp"
#include "web/page_io.hpp"

namespace velmora {

namespace {

// The three numbers of a result, in the order the console writes them; then the parts that
// give its distances in inches.
constexpr std::size_t result_parts = 3;
constexpr int start_inches_part = 3;
constexpr int end_inches_part = 4;

// What a call gives for a number that does not exist.
constexpr double missing_number = std::numeric_limits<double>::quiet_NaN();

// The last field read, the last accepted pair with its result and numbers as written, the
// last margin read, where a level falls as worked out last, the number written last, and the
// unread cases found last.
struct page_answers {
    field_reading field;
    typed_distance start;
    typed_distance end;
    std::array<double, result_parts> result;
    std::array<std::array<char, 32>, result_parts> result_text;
    margin_reading margin;
    level_falls falls;
    number_text written;
    unread_cases unread;
};

constinit page_answers answers{};

// A field's text as a token stream, started afresh for every field.
constinit input_stream field_input = input_stream_over(read_standard_input);

// Keeps a result's three numbers and writes each as the console's result lines do; false
// when one cannot be written whole.
bool keep_result(const remaining_ratio_result& result) {
    answers.result = {result.start_fraction, result.end_fraction, result.ratio};
    bool written = true;
    for (std::size_t part = 0; part < result_parts; ++part) {
        std::array<char, 32>& text = answers.result_text.at(part);
        const int length =
            std::snprintf(text.data(), text.size(), "%6.3g", answers.result.at(part));
        written = written && length > 0 && static_cast<std::size_t>(length) < text.size();
    }
    return written;
}

// The longest field text looked at whole; a longer one is never a single unfinished number.
constexpr std::size_t longest_field_text = 8192;

// The text the page handed in last, as far as a field's text is looked at whole.
struct field_text {
    std::array<char, longest_field_text> bytes;
    std::size_t length;
    bool whole;  // the text ended within bytes
};

constinit field_text handed_text{};

// Reads the text the page handed in last into handed_text.
void read_handed_text() {
    handed_text.length = 0;
    for (;;) {
        const std::span<char> room = std::span(handed_text.bytes).subspan(handed_text.length);
        if (room.empty()) {
            handed_text.whole = read_standard_input(std::span(handed_text.bytes).first(1)) == 0;
            return;
        }
        const std::size_t got = read_standard_input(room);
        if (got == 0) {
            handed_text.whole = true;
            return;
        }
        handed_text.length += got;
    }
}

// The longest number token the token reader takes.
constexpr std::size_t longest_token = 4096;

// The first token of the text handed in last, as the token reader finds tokens: after white
// space, up to the next; as far as longest_token bytes, beyond which it is never a number.
struct handed_token {
    std::array<char, longest_token> bytes;
    std::size_t length;
};

constinit handed_token token{};

// Reads the first token of the text the page handed in last into token.
std::string_view read_handed_token() {
    token.length = 0;
    std::array<char, 256> piece{};
    for (std::size_t got = 0; (got = read_standard_input(piece)) > 0;) {
        for (const char byte : std::span(piece).first(got)) {
            if (is_white_space(byte) && token.length > 0) {
                return {token.bytes.data(), token.length};
            }
            if (!is_white_space(byte) && token.length < token.bytes.size()) {
                token.bytes.at(token.length++) = byte;
            }
        }
    }
    return {token.bytes.data(), token.length};
}

// Writes a result text kept in answers.written, or gives "" when it was not written.
const char* written_or_empty(bool written) {
    return written ? answers.written.data() : "";
}

// True for an index of one of the curve's nodes.
bool is_node(int node) {
    return node >= 0 && node <= shock_curve.last_node;
}

}  // namespace

}  // namespace velmora

using namespace velmora;

const char* velmora_read_field() {
    field_input = input_stream_over(read_standard_input);
    answers.field = read_field(field_input);
    return name_of(answers.field.status);
}

double velmora_field_value() {
    return answers.field.value;
}

int velmora_field_is_unfinished() {
    read_handed_text();
    const bool unfinished = handed_text.whole && is_unfinished_number(std::string_view(
                                                     handed_text.bytes.data(), handed_text.length));
    return unfinished ? 1 : 0;
}

const char* velmora_unit_name(int unit) {
    distance_unit named{};
    return unit_at(unit, named) ? name_of(named) : "";
}

double velmora_read_metres() {
    return millimetres_of_metres(read_handed_token());
}

const char* velmora_calculate(double start, double end, int unit) {
    distance_unit named{};
    const pair_verdict verdict = verdict_on_pair(start, end);
    if (verdict != pair_verdict::accepted) {
        return name_of(verdict);
    }
    if (!unit_at(unit, named)) {
        return name_of(pair_verdict::not_written);
    }
    answers.start = {start, named};
    answers.end = {end, named};
    const remaining_ratio_result result =
        evaluate_remaining_ratio(inches_of(answers.start), inches_of(answers.end));
    return name_of(keep_result(result) ? pair_verdict::accepted : pair_verdict::not_written);
}

double velmora_result_value(int part) {
    if (part == start_inches_part || part == end_inches_part) {
        return inches_of(part == start_inches_part ? answers.start : answers.end);
    }
    if (part < 0 || static_cast<std::size_t>(part) >= result_parts) {
        return missing_number;
    }
    return answers.result.at(static_cast<std::size_t>(part));
}

const char* velmora_result_text(int part) {
    if (part < 0 || static_cast<std::size_t>(part) >= result_parts) {
        return "";
    }
    return answers.result_text.at(static_cast<std::size_t>(part)).data();
}

const char* velmora_check_level(double level) {
    return name_of(check_typed_level(level, read_handed_token()));
}

double velmora_lowest_level() {
    return lowest_level;
}

double velmora_highest_level() {
    return highest_level;
}

const char* velmora_level_at_ending(double level) {
    return written_or_empty(
        write_level(exact_level_at_ending(level, answers.start, answers.end), answers.written));
}

const char* velmora_read_margin(double margin) {
    answers.margin = read_margin(margin, read_handed_token());
    return name_of(answers.margin.verdict);
}

const char* velmora_margin_kind() {
    return name_of(answers.margin.kind);
}

const char* velmora_test_level(double level) {
    const exact_number at_ending = exact_level_at_ending(level, answers.start, answers.end);
    return written_or_empty(write_level(times(at_ending, answers.margin.factor), answers.written));
}

const char* velmora_where_level_falls(double level, double allowed, double start, int unit) {
    distance_unit named{};
    if (!unit_at(unit, named)) {
        return "";
    }
    answers.falls = where_level_falls_to(level, allowed, {start, named});
    return name_of(answers.falls.kind);
}

double velmora_falls_distance() {
    return answers.falls.distance;
}

int velmora_falls_node() {
    return answers.falls.node;
}

const char* velmora_falls_text(int part) {
    switch (part) {
        case 0:
            return answers.falls.distance_text.data();
        case 1:
            return answers.falls.percent_text.data();
        case 2:
            return answers.falls.peak_text.data();
        case 3:
            return answers.falls.lowest_text.data();
        default:
            return "";
    }
}

int velmora_falls_peak_exact() {
    return answers.falls.peak_exact ? 1 : 0;
}

const char* velmora_write_number(double value, int digits) {
    return written_or_empty(digits == 0 ? write_exactly(value, answers.written)
                                        : write_in_full(value, digits, answers.written));
}

const char* velmora_write_distance(double inches, int unit, int digits) {
    distance_unit named{};
    const int written_digits = digits == 0 ? most_significant_digits : digits;
    return written_or_empty(unit_at(unit, named) &&
                            write_exact(exact_in_unit(exact_decimal_of(inches), named),
                                        written_digits, rounding::nearest_even, answers.written));
}

int velmora_last_node() {
    return shock_curve.last_node;
}

double velmora_node_distance(int node) {
    if (!is_node(node)) {
        return missing_number;
    }
    return shock_curve.node_distance.at(static_cast<std::size_t>(node));
}

double velmora_node_percent(int node) {
    if (!is_node(node)) {
        return missing_number;
    }
    return shock_curve.node_percent.at(static_cast<std::size_t>(node));
}

double velmora_percent_remaining_at(double distance) {
    return percent_remaining_at(distance);
}

double velmora_input_bytes_used() {
    const input_stream& input = console_input();
    return static_cast<double>(standard_input_bytes_read() - (input.length - input.position));
}

int velmora_find_unread(double used) {
    answers.unread = find_unread_cases(read_standard_input, static_cast<std::size_t>(used));
    return answers.unread.any ? 1 : 0;
}

double velmora_unread_offset() {
    return static_cast<double>(answers.unread.offset);
}

double velmora_unread_line() {
    return static_cast<double>(answers.unread.line);
}
