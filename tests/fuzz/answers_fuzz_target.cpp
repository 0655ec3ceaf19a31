// Fuzz entry for the page's answers an engineer acts on: a starting point, a level and an
// allowed level read from the input as texts by the console's token rules, as the page reads
// its fields, and where the shock falls to the allowed level checked, on every input, against
// the tests' own exact reading of the figure:
// - the kind ("already met", "never", "at a node", "between nodes") and its node are the
//   figure's, and agree with the level at the ending, the level times the exact ratio;
// - at the written falls-to distance, read back, the curve is at or below the allowed level,
//   and the distance lies no further than its piece's node;
// - a floor written for "never" reads back above the allowed level;
// - nothing written is longer than its box allows;
// - no crash, under AddressSanitizer and UndefinedBehaviorSanitizer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "exact_figure.hpp"
#include "input_tokens.hpp"
#include "memory_input.hpp"
#include "number_text.hpp"
#include "shock_curve.hpp"
#include "shock_levels.hpp"

namespace {

using velmora_test::compare;
using velmora_test::exact;

// Stops the run with a crash that the fuzzer records, when a property fails.
void require(bool holds) {
    if (!holds) {
        std::abort();
    }
}

// A text written by the engine, read back exactly; it must read.
exact read_back(const velmora::number_text& text) {
    const std::optional<exact> value = velmora_test::exact_of_text(text.data());
    require(value.has_value());
    return value.value_or(velmora_test::exact_whole(0));
}

// True when a text fits the box of a number of the answer.
bool fits_its_box(const velmora::number_text& text) {
    return std::strlen(text.data()) <= static_cast<std::size_t>(velmora::longest_answer_number);
}

// A starting point as the figure reads it: beyond the last node, where the curve is flat, as
// the last node itself, infinity included.
exact start_as_read(double start) {
    const double last = velmora_test::figure_nodes[velmora_test::last_figure_node].distance;
    return velmora_test::exact_of_double(start < last ? start : last);
}

// The three numbers of the case, or nothing when the input does not hold three.
struct typed_case {
    double start;
    double level;
    double allowed;
};

std::optional<typed_case> read_case(const std::uint8_t* data, std::size_t size) {
    static velmora::input_stream input{};
    velmora_test::give_pieces({std::string_view(reinterpret_cast<const char*>(data), size)});
    input = velmora::input_stream_over(velmora_test::read_from_memory);
    typed_case read{};
    for (double* number : {&read.start, &read.level, &read.allowed}) {
        const velmora::number_reading token = velmora::read_number_from(input);
        if (token.status != velmora::input_status::value) {
            return std::nullopt;
        }
        *number = token.value;
    }
    return read;
}

// The numbers the page writes beside the answer fit their boxes too: the levels typed, written
// exactly, and the level at the ending at the distance written, with three digits.
void check_other_numbers(const typed_case& c, double ending) {
    velmora::number_text text{};
    for (const double level : {c.level, c.allowed}) {
        require(velmora::write_exactly(level, text) && fits_its_box(text));
    }
    const double at_ending = c.level * velmora::evaluate_remaining_ratio(c.start, ending).ratio;
    require(velmora::write_in_full(at_ending, 3, text) && fits_its_box(text));
}

// Checks a crossing between nodes or at one against the figure's.
void check_crossing(const velmora::level_falls& falls, const velmora_test::exact_falls& figure,
                    const exact& level, const exact& allowed, const exact& start) {
    require(falls.node == static_cast<int>(figure.node));
    const exact written = read_back(falls.distance_text);
    const velmora_test::exact_node upper = velmora_test::exact_figure_node(figure.node);
    const velmora_test::exact_node lower = velmora_test::exact_figure_node(figure.node - 1);
    require(compare(velmora_test::exact_level_at(level, start, written), allowed) <= 0);
    require(compare(written, figure.crossing) >= 0 && compare(written, upper.distance) <= 0);
    require(compare(velmora_test::exact_level_at(level, start, lower.distance), allowed) > 0);
    if (falls.kind == velmora::falls_kind::at_node) {
        require(compare(velmora_test::exact_level_at(level, start, upper.distance), allowed) == 0);
        require(compare(written, upper.distance) == 0);
        require(falls.distance == velmora_test::figure_nodes[figure.node].distance);
    } else {
        require(compare(velmora_test::exact_level_at(level, start, upper.distance), allowed) < 0);
    }
}

void check_answer(const typed_case& c) {
    const velmora::level_falls falls = velmora::where_level_falls_to(c.level, c.allowed, c.start);
    const bool taken = c.start >= 0 &&
                       velmora::check_level(c.level) == velmora::level_verdict::accepted &&
                       velmora::check_level(c.allowed) == velmora::level_verdict::accepted;
    if (!taken) {
        require(falls.kind == velmora::falls_kind::off_the_curve);
        return;
    }
    const exact level = velmora_test::exact_of_double(c.level);
    const exact allowed = velmora_test::exact_of_double(c.allowed);
    const exact start = start_as_read(c.start);
    const velmora_test::exact_falls figure = velmora_test::exact_falls_to(level, allowed, start);
    require(figure.kind == velmora::name_of(falls.kind));
    for (const velmora::number_text* text :
         {&falls.distance_text, &falls.percent_text, &falls.peak_text, &falls.lowest_text}) {
        require(fits_its_box(*text));
    }
    const exact last = velmora_test::exact_figure_node(velmora_test::last_figure_node).distance;
    const exact lowest = velmora_test::exact_level_at(level, start, last);
    switch (falls.kind) {
        case velmora::falls_kind::met_at_start:
            require(compare(allowed, level) >= 0);
            break;
        case velmora::falls_kind::never:
            require(compare(lowest, allowed) > 0);
            require(compare(read_back(falls.lowest_text), allowed) > 0);
            break;
        case velmora::falls_kind::at_node:
        case velmora::falls_kind::between_nodes:
            check_crossing(falls, figure, level, allowed, start);
            break;
        case velmora::falls_kind::off_the_curve:
        case velmora::falls_kind::not_worked_out:
            require(false);
    }
    const double written = std::strtod(falls.distance_text.data(), nullptr);
    check_other_numbers(c, falls.distance_text.front() == '\0' ? c.start : written);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    velmora::fill_shock_curve();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (const std::optional<typed_case> read = read_case(data, size)) {
        check_answer(*read);
    }
    return 0;
}
