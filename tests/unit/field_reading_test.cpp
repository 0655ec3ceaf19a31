// A field's text read by the console's token rules, and why a pair of distances is taken or
// refused, as the page words it.
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "field_reading.hpp"
#include "memory_input.hpp"

namespace {

using velmora::field_status;
using velmora::pair_verdict;

// read_field takes infinity and NaN as numbers; only verdict_on_pair refuses NaN.
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// A field's text read as the page's engine reads it: given out in pieces, as a pipe would.
velmora::field_reading read_text(const std::vector<std::string_view>& pieces) {
    // The memory reader hands the pieces out one per read, so a token split across pieces tests
    // how the stream joins reads.
    velmora_test::give_pieces(pieces);
    // The stream's buffer is large: kept off the stack.
    auto stream = std::make_unique<velmora::input_stream>(
        velmora::input_stream_over(velmora_test::read_from_memory));
    return velmora::read_field(*stream);
}

TEST(read_field, what_a_text_holds) {
    struct field_case {
        std::string text;
        field_status status;
        double value;  // for a number only
    };
    // A number of 5001 digits, which the reading must refuse as not a number.
    const std::string long_number = "1" + std::string(5000, '0');
    // Whitespace alone is empty, and any second token makes more_than_one. A single token counts
    // as a number only if the whole of it is one of the forms strtod reads, hexadecimal, inf and
    // NaN included, so 12in, 1,5, nan( and an embedded NUL are not numbers. A leading UTF-8 byte
    // order mark is skipped.
    const field_case cases[] = {
        {"", field_status::empty, 0},
        {" \t\r\n ", field_status::empty, 0},
        {"12", field_status::number, 12},
        {"  406.5 \n", field_status::number, 406.5},
        {"-0.5", field_status::number, -0.5},
        {".5", field_status::number, 0.5},
        {"1e2", field_status::number, 100},
        {"0x10", field_status::number, 16},
        {"inf", field_status::number, inf},
        {"NaN", field_status::number, nan},
        {"\xEF\xBB\xBF"
         "12",
         field_status::number, 12},
        {"12 in", field_status::more_than_one, 0},
        {"12 100", field_status::more_than_one, 0},
        {"12 abc", field_status::more_than_one, 0},
        {"abc", field_status::not_a_number, 0},
        {"1,5", field_status::not_a_number, 0},
        {"5,000", field_status::not_a_number, 0},
        {"12in", field_status::not_a_number, 0},
        {"-", field_status::not_a_number, 0},
        {"nan(", field_status::not_a_number, 0},
        {std::string("12\0", 3), field_status::not_a_number, 0},
        {long_number, field_status::not_a_number, 0},
    };
    for (const field_case& c : cases) {
        const velmora::field_reading reading = read_text({c.text});
        EXPECT_EQ(reading.status, c.status) << '"' << c.text.substr(0, 20) << '"';
        // Only numbers have their value checked; NaN never equals itself, so two NaNs count as
        // agreeing.
        if (c.status == field_status::number) {
            EXPECT_TRUE(reading.value == c.value ||
                        (std::isnan(c.value) && std::isnan(reading.value)))
                << c.text << " gives " << reading.value;
        }
    }
}

TEST(read_field, a_text_split_across_reads_is_read_whole) {
    // 406.5 given in two reads is one number, and an empty read between two tokens neither joins
    // them nor ends the field.
    EXPECT_EQ(read_text({"40", "6.5"}).value, 406.5);
    EXPECT_EQ(read_text({"12 ", "", "100"}).status, field_status::more_than_one);
}

TEST(verdict_on_pair, as_the_console_takes_a_pair_and_why_it_refuses_one) {
    struct pair_case {
        double start;
        double end;
        pair_verdict verdict;
    };
    // Negative zero is not below zero, and infinity is taken like any other number. A NaN gives
    // not_a_number even when the start is also below zero, so NaN is checked before the other
    // refusals, and a start below zero before an end below the start.
    const pair_case cases[] = {
        {12, 100, pair_verdict::accepted},
        {0, 0, pair_verdict::accepted},
        {20.5, 20.5, pair_verdict::accepted},
        {-0.0, 0, pair_verdict::accepted},
        {600, inf, pair_verdict::accepted},
        {inf, inf, pair_verdict::accepted},
        {-0.5, 100, pair_verdict::start_below_zero},
        {-inf, 5, pair_verdict::start_below_zero},
        {-1, -2, pair_verdict::start_below_zero},
        {20, 10, pair_verdict::end_below_start},
        {406.5, 406.49, pair_verdict::end_below_start},
        {0, -0.5, pair_verdict::end_below_start},
        {nan, 10, pair_verdict::not_a_number},
        {10, nan, pair_verdict::not_a_number},
        {-1, nan, pair_verdict::not_a_number},
    };
    for (const pair_case& c : cases) {
        // name_of puts the verdict's name into the failure message.
        EXPECT_EQ(velmora::verdict_on_pair(c.start, c.end), c.verdict)
            << c.start << " to " << c.end << ": " << velmora::name_of(c.verdict);
    }
}

}  // namespace
