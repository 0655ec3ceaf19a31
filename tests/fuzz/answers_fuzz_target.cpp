// Fuzz entry for the page's answers an engineer acts on: a starting point, a level and an
// allowed level read from the input as texts by the console's token rules, as the page reads
// its fields, and a fourth number, when there is one, for the starting point's unit (1
// millimetres, 2 metres, which the page reads as millimetres with the point moved, anything
// else inches). Where the shock falls to the allowed level is checked, on every input, against
// the tests' own exact reading of the figure:
// - the kind ("already met", "never", "at a node", "between nodes") and its node are the
//   figure's, and agree with the level at the ending, the level times the exact ratio;
// - at the written falls-to distance, read back in its unit, the curve is at or below the
//   allowed level, and the distance lies no further than its piece's node;
// - a floor written for "never" is the lowest level rounded up, and reads above the allowed
//   level; so is the level at the ending at the written distance, rounded up;
// - nothing written is longer than its box allows;
// - no crash, under AddressSanitizer and UndefinedBehaviorSanitizer.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "distance_units.hpp"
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

// True when a text is value, above 0, rounded up to three significant digits: of three or fewer,
// at or above it, and less than a unit of its third digit above it.
bool is_rounded_up(const velmora::number_text& text, const exact& value) {
    std::string_view digits(text.data());
    if (digits.find('.') == std::string_view::npos) {
        digits = digits.substr(0, digits.find_last_not_of('0') + 1);  // the zeros placing digits
    }
    const std::size_t first = digits.find_first_of("123456789");
    const std::size_t points = digits.find('.', first) == std::string_view::npos ? 0 : 1;
    if (first == std::string_view::npos || digits.size() - first - points > 3) {
        return false;
    }
    const exact written = read_back(text);
    exact unit = velmora_test::exact_whole(1);
    const exact ten = velmora_test::exact_whole(10);
    while (compare(value, unit * velmora_test::exact_whole(100)) < 0) {
        unit = unit / ten;
    }
    while (compare(value, unit * velmora_test::exact_whole(1000)) >= 0) {
        unit = unit * ten;
    }
    return compare(written, value) >= 0 && compare(written - unit, value) < 0;
}

// True when a text fits the box of a number of the answer.
bool fits_its_box(const velmora::number_text& text) {
    return std::strlen(text.data()) <= static_cast<std::size_t>(velmora::longest_answer_number);
}

// The size of a unit in inches, exactly: 1, 1 / 25.4 or 1 / 0.0254.
exact inches_per(velmora::distance_unit unit) {
    switch (unit) {
        case velmora::distance_unit::millimetre:
            return velmora_test::exact_whole(10) / velmora_test::exact_whole(254);
        case velmora::distance_unit::metre:
            return velmora_test::exact_whole(10000) / velmora_test::exact_whole(254);
        case velmora::distance_unit::inch:
            break;
    }
    return velmora_test::exact_whole(1);
}

// A starting point in inches as the figure reads it: millimetres, as the page reads both
// millimetres and metres, over 25.4; beyond the last node, where the curve is flat, as the
// last node itself, infinity included.
exact start_as_read(const velmora::typed_distance& start) {
    exact last = velmora_test::exact_of_double(
        velmora_test::figure_nodes[velmora_test::last_figure_node].distance);
    if (std::isinf(start.value)) {
        return last;
    }
    const bool inches = start.unit == velmora::distance_unit::inch;
    const exact read = velmora_test::exact_of_double(start.value) *
                       (inches ? velmora_test::exact_whole(1)
                               : velmora_test::exact_whole(10) / velmora_test::exact_whole(254));
    return compare(read, last) < 0 ? read : last;
}

// The numbers of the case, or nothing when the input does not hold three.
struct typed_case {
    velmora::typed_distance start;
    double level;
    double allowed;
};

std::optional<typed_case> read_case(const std::uint8_t* data, std::size_t size) {
    static velmora::input_stream input{};
    velmora_test::give_pieces({std::string_view(reinterpret_cast<const char*>(data), size)});
    input = velmora::input_stream_over(velmora_test::read_from_memory);
    typed_case read{{0, velmora::distance_unit::inch}, 0, 0};
    for (double* number : {&read.start.value, &read.level, &read.allowed}) {
        const velmora::number_reading token = velmora::read_number_from(input);
        if (token.status != velmora::input_status::value) {
            return std::nullopt;
        }
        *number = token.value;
    }
    const velmora::number_reading unit = velmora::read_number_from(input);
    if (unit.status == velmora::input_status::value && (unit.value == 1 || unit.value == 2)) {
        read.start.unit =
            unit.value == 1 ? velmora::distance_unit::millimetre : velmora::distance_unit::metre;
    }
    return read;
}

// The numbers the page writes beside the answer: the levels typed, written exactly, fit their
// boxes; the level at the ending at the distance written, read as the page reads it in its
// unit, is the exact level there rounded up, and fits its box too.
void check_other_numbers(const typed_case& c, const velmora::number_text& ending_text) {
    velmora::number_text text{};
    for (const double level : {c.level, c.allowed}) {
        require(velmora::write_exactly(level, text) && fits_its_box(text));
    }
    velmora::typed_distance ending = c.start;
    exact ending_in_inches = start_as_read(c.start);
    if (ending_text.front() != '\0') {
        ending.value = c.start.unit == velmora::distance_unit::metre
                           ? velmora::millimetres_of_metres(ending_text.data())
                           : std::strtod(ending_text.data(), nullptr);
        ending_in_inches = read_back(ending_text) * inches_per(c.start.unit);
    }
    require(velmora::write_level(velmora::exact_level_at_ending(c.level, c.start, ending), text));
    require(fits_its_box(text));
    const exact level = velmora_test::exact_level_at(velmora_test::exact_of_double(c.level),
                                                     start_as_read(c.start), ending_in_inches);
    require(is_rounded_up(text, level));
}

// Checks a crossing between nodes or at one against the figure's.
void check_crossing(const velmora::level_falls& falls, const velmora_test::exact_falls& figure,
                    const exact& level, const exact& allowed, const exact& start,
                    velmora::distance_unit unit) {
    require(falls.node == static_cast<int>(figure.node));
    const exact written = read_back(falls.distance_text) * inches_per(unit);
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
    const bool taken = c.start.value >= 0 &&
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
            require(is_rounded_up(falls.lowest_text, lowest));
            break;
        case velmora::falls_kind::at_node:
        case velmora::falls_kind::between_nodes:
            check_crossing(falls, figure, level, allowed, start, c.start.unit);
            break;
        case velmora::falls_kind::off_the_curve:
        case velmora::falls_kind::not_worked_out:
            require(false);
    }
    check_other_numbers(c, falls.distance_text);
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
