// What the page asks of velmora beside a whole batch: a field's text read by the
// console's token rules, whether a text is a number still being typed, the
// console's check of the pair, the remaining fractions and ratio written with the
// console's "%6.3g", the levels in g with where the shock falls to an allowed one and
// their numbers written out in full, the curve's nodes to draw, and after a batch how
// much of its input the program read.
// The page calls these by name; a field is read from the text the page handed in
// last, and each answer is kept in the little static data below until the next call.
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>

#include "calculation_dialogue.hpp"
#include "console.hpp"
#include "input_tokens.hpp"
#include "shock_curve.hpp"
#include "standard_streams.hpp"
#include "web/page_io.hpp"
#include "web/page_numbers.hpp"

namespace velmora {

namespace {

// What a field's text holds.
enum class field_status : int {
    empty = 0,          // nothing but white space: the user has not typed the number yet
    number = 1,         // one number token, whose value is kept
    not_a_number = 2,   // a token that the console would not take as a number
    more_than_one = 3,  // a number followed by more tokens
};

// Why a pair of distances is or is not accepted.
enum class pair_verdict : int {
    accepted = 0,
    start_below_zero = 1,
    end_below_start = 2,
    not_a_number = 3,  // a NaN, which fails every comparison
    not_written = 4,   // accepted, but its numbers could not be written
};

// The three numbers of a result, in the order the console writes them.
constexpr int result_parts = 3;
constexpr std::size_t ratio_part = 2;

// The numbers of where a level falls, as velmora_falls_value gives them.
enum class falls_part : int {
    distance = 0,
    percent = 1,
    node = 2,
    lowest_level = 3,
};

// What a call gives for a number that does not exist.
constexpr double missing_number = std::numeric_limits<double>::quiet_NaN();

// The last field read, the last accepted pair's result with its numbers as written, where
// a level falls as worked out last, and the number written last.
struct page_answers {
    double field_value;
    std::array<double, result_parts> result;
    std::array<std::array<char, 32>, result_parts> result_text;
    level_falls falls;
    number_text written;
};

constinit page_answers answers{};

// A field's text as a token stream, started afresh for every field.
constinit input_stream field_input = input_stream_over(read_standard_input);

// Reads the field's first token; a number's value is kept in answers.field_value.
field_status read_first_token() {
    const number_reading first = read_number_from(field_input);
    if (first.status == input_status::ended) {
        return field_status::empty;
    }
    if (first.status == input_status::not_a_value) {
        return field_status::not_a_number;
    }
    answers.field_value = first.value;
    return field_status::number;
}

// True when nothing but white space follows the tokens read so far.
bool nothing_follows() {
    return read_number_from(field_input).status == input_status::ended;
}

// Why the console's check takes or refuses the pair, in the page's terms.
pair_verdict verdict_on(double start, double end) {
    if (is_acceptable_pair(start, end)) {
        return pair_verdict::accepted;
    }
    if (std::isnan(start) || std::isnan(end)) {
        return pair_verdict::not_a_number;
    }
    return start < 0 ? pair_verdict::start_below_zero : pair_verdict::end_below_start;
}

// Keeps a result's three numbers and writes each as the console's result lines do; false
// when one cannot be written whole.
bool keep_result(const remaining_ratio_result& result) {
    answers.result = {result.start_fraction, result.end_fraction, result.ratio};
    bool written = true;
    for (int part = 0; part < result_parts; ++part) {
        std::array<char, 32>& text = answers.result_text.at(static_cast<std::size_t>(part));
        const int length = std::snprintf(text.data(), text.size(), "%6.3g",
                                         answers.result.at(static_cast<std::size_t>(part)));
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

// True for an index of one of the curve's nodes.
bool is_node(int node) {
    return node >= 0 && node <= shock_curve.last_node;
}

}  // namespace

// The page's calls, by their C names.
extern "C" {

// Reads the text the page handed in last as one distance field; gives a field_status.
int velmora_read_field() {
    field_input = input_stream_over(read_standard_input);
    field_status status = read_first_token();
    if (status == field_status::number && !nothing_follows()) {
        status = field_status::more_than_one;
    }
    return static_cast<int>(status);
}

// True when the text the page handed in last is one token that is not a number yet but
// the start of one, as while a number is being typed ("-", "1e", "nan(").
int velmora_field_is_unfinished() {
    read_handed_text();
    const bool unfinished = handed_text.whole && is_unfinished_number(std::string_view(
                                                     handed_text.bytes.data(), handed_text.length));
    return unfinished ? 1 : 0;
}

// The value of the number in the field read last.
double velmora_field_value() {
    return answers.field_value;
}

// Checks the pair as the console does and, when it is accepted, works out and keeps its
// result; gives a pair_verdict.
int velmora_calculate(double start, double end) {
    const pair_verdict verdict = verdict_on(start, end);
    if (verdict != pair_verdict::accepted) {
        return static_cast<int>(verdict);
    }
    if (!keep_result(evaluate_remaining_ratio(start, end))) {
        return static_cast<int>(pair_verdict::not_written);
    }
    return static_cast<int>(pair_verdict::accepted);
}

// One number of the result kept last: 0 the starting point's fraction, 1 the ending's,
// 2 the ratio; NaN for any other part.
double velmora_result_value(int part) {
    if (part < 0 || part >= result_parts) {
        return missing_number;
    }
    return answers.result.at(static_cast<std::size_t>(part));
}

// The same number of the result kept last, written with "%6.3g"; empty for any other part.
const char* velmora_result_text(int part) {
    if (part < 0 || part >= result_parts) {
        return "";
    }
    return answers.result_text.at(static_cast<std::size_t>(part)).data();
}

// Whether a level in g can be taken; gives a level_verdict.
int velmora_check_level(double level) {
    return static_cast<int>(check_level(level));
}

// The highest level the page takes, in g.
double velmora_highest_level() {
    return highest_level;
}

// The level at the ending in g for a level at the starting point: the level times the full
// ratio of the result kept last, not the ratio as written.
double velmora_level_at_ending(double level) {
    return level * answers.result.at(ratio_part);
}

// Works out where a shock of level g at start (inch) falls to allowed g and keeps it; gives
// a falls_kind.
int velmora_where_level_falls(double level, double allowed, double start) {
    answers.falls = where_level_falls_to(level, allowed, start);
    return static_cast<int>(answers.falls.kind);
}

// One number of where a level falls, as worked out last: a falls_part; NaN for any other.
double velmora_falls_value(int part) {
    switch (static_cast<falls_part>(part)) {
        case falls_part::distance:
            return answers.falls.distance;
        case falls_part::percent:
            return answers.falls.percent;
        case falls_part::node:
            return answers.falls.node;
        case falls_part::lowest_level:
            return answers.falls.lowest_level;
    }
    return missing_number;
}

// A number written out in full with digits significant digits (1 to 17), or with 0 the
// fewest that read back as it; empty when it cannot be written.
const char* velmora_write_number(double value, int digits) {
    const bool written = digits == 0 ? write_exactly(value, answers.written)
                                     : write_in_full(value, digits, answers.written);
    return written ? answers.written.data() : "";
}

// A number written out in full with the fewest digits, three or more, that read above bound;
// empty when none do.
const char* velmora_write_above(double value, double bound) {
    return write_above(value, bound, answers.written) ? answers.written.data() : "";
}

// The index of the curve's last node.
int velmora_last_node() {
    return shock_curve.last_node;
}

// The distance of a node from the shock source, in inches; NaN for no node.
double velmora_node_distance(int node) {
    if (!is_node(node)) {
        return missing_number;
    }
    return shock_curve.node_distance.at(static_cast<std::size_t>(node));
}

// The remaining percent at a node; NaN for no node.
double velmora_node_percent(int node) {
    if (!is_node(node)) {
        return missing_number;
    }
    return shock_curve.node_percent.at(static_cast<std::size_t>(node));
}

// The remaining percent at a distance of 0 or more inches, by the curve's own lookup.
double velmora_percent_remaining_at(double distance) {
    return percent_remaining_at(distance);
}

// The bytes of standard input the program has taken as tokens or white space, or skipped
// with a rejected line, so far: those read from the page less those still unread in the
// token reader's buffer. After a batch, what lies beyond them was never read.
double velmora_input_bytes_used() {
    const input_stream& input = console_input();
    return static_cast<double>(standard_input_bytes_read() - (input.length - input.position));
}
}

}  // namespace velmora
