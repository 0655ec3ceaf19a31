// The built program driven through pipes with no controlling terminal: its
// whole standard output is compared byte for byte, and its exit status checked.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "child_process.hpp"
#include "dialogue_text.hpp"
#include "typed_pairs.hpp"

namespace {

using namespace velmora_test;
using namespace std::string_literals;

// One parameterized case: the bytes given on standard input and the output expected after the
// banner. The name becomes the test's name, so it must be unique in its suite and hold only
// letters, digits and underscores.
struct transcript_case {
    std::string name;
    std::string input;
    std::string expected_after_banner;
};

// Google Test finds this through argument lookup and prints only the name in failure messages, not
// the raw input bytes.
void PrintTo(const transcript_case& c, std::ostream* out) {
    *out << c.name;
}

// Each input ends with the answer 2. Every way of typing 12 and 100 (sign, exponent, one line,
// CRLF, byte order mark at the start, no final line end) must print the same result as the plain
// form.
std::vector<transcript_case> calculation_cases() {
    return {
        {"worked_example_12_to_100", "12\n100\n2\n",
         ask_both + result_12_to_100 + ask_again + closing},
        {"both_at_the_source", "0\n0\n2\n",
         ask_both + result_lines("     1", "     1", "     1") + ask_again + closing},
        {"source_to_last_node", "0\n500\n2\n",
         ask_both + result_lines("     1", "  0.04", "  0.04") + ask_again + closing},
        {"equal_distances", "20\n20\n2\n",
         ask_both + result_lines(" 0.567", " 0.567", "     1") + ask_again + closing},
        {"both_beyond_the_last_node", "600\n700\n2\n",
         ask_both + result_lines("  0.04", "  0.04", "     1") + ask_again + closing},
        {"exponent_and_sign", "+1.2e1\n1E2\n2\n",
         ask_both + result_12_to_100 + ask_again + closing},
        {"infinite_distances", "inf\ninf\n2\n",
         ask_both + result_lines("  0.04", "  0.04", "     1") + ask_again + closing},
        {"both_numbers_on_one_line", "12 100\n2\n",
         ask_both + result_12_to_100 + ask_again + closing},
        {"windows_line_ends", "12\r\n100\r\n2\r\n",
         ask_both + result_12_to_100 + ask_again + closing},
        {"byte_order_mark_at_the_start",
         "\xEF\xBB\xBF"
         "12\n100\n2\n",
         ask_both + result_12_to_100 + ask_again + closing},
        {"no_line_end_after_last_answer", "12\n100\n2",
         ask_both + result_12_to_100 + ask_again + closing},
    };
}

// These pairs parse but are refused: a negative or NaN start, or an end below the start. The error
// appears only after both numbers are read, and both are asked for again. A third number on the
// same line, as in "20 10 12", becomes the next start.
std::vector<transcript_case> rejected_pair_cases() {
    const std::string retry = ask_both + result_12_to_100 + ask_again + closing;
    return {
        {"negative_start_is_rejected_after_both_are_read", "-0.5\n3\n12\n100\n2\n",
         ask_both + input_error + retry},
        {"end_below_start", "20\n10\n12\n100\n2\n", ask_both + input_error + retry},
        {"nan_start", "nan\n5\n12\n100\n2\n", ask_both + input_error + retry},
        {"nan_end", "0\nnan\n12\n100\n2\n", ask_both + input_error + retry},
        {"rejected_pair_keeps_the_rest_of_its_line", "20 10 12\n100\n2\n",
         ask_both + input_error + retry},
        {"rejected_twice", "-1 0\n5 4\n12 100\n2\n",
         ask_both + input_error + ask_both + input_error + retry},
    };
}

// A token that is not a number prints the error after the prompt showing at that moment, and the
// rest of its line is dropped, so "abc 99" never uses 99. A nan whose parentheses hold only
// letters, digits and underscores reads as a number. Its error then comes after the second token,
// as a refused pair. The limit is 4096 characters: "0." plus 4094 zeros is exactly 4096 and reads
// as 0.
std::vector<transcript_case> bad_token_cases() {
    const std::string retry = ask_both + result_12_to_100 + ask_again + closing;
    return {
        {"word_at_start_discards_its_line", "abc 99\n12\n100\n2\n",
         ask_start + input_error + retry},
        {"trailing_letters_at_end", "12\n12abc 5\n12\n100\n2\n", ask_both + input_error + retry},
        {"comma_as_decimal_mark", "1,5\n12\n100\n2\n", ask_start + input_error + retry},
        {"nul_inside_a_token",
         "1\0"
         "2\n12\n100\n2\n"s,
         ask_start + input_error + retry},
        {"byte_order_mark_later",
         "12\n\xEF\xBB\xBF"
         "100\n12 100 2\n",
         ask_both + input_error + retry},
        {"old_mac_line_ends", "abc 99\r12\r100\r2\r", ask_start + input_error + retry},
        {"nan_with_a_minus_in_parentheses", "nan(-1) 5\n12\n100\n2\n",
         ask_start + input_error + retry},
        {"nan_with_a_point_in_parentheses_at_end", "12 nan(.) 5\n12\n100\n2\n",
         ask_both + input_error + retry},
        {"nan_with_letters_digits_and_underscore_is_a_number", "nan(abc_1) 5\n12\n100\n2\n",
         ask_both + input_error + retry},
        {"nan_with_the_last_letter_is_a_number", "nan(z) 5\n12\n100\n2\n",
         ask_both + input_error + retry},
        {"upper_case_nan_with_a_minus_in_parentheses", "NAN(-1) 5\n12\n100\n2\n",
         ask_start + input_error + retry},
        {"signed_nan_with_a_point_in_parentheses_at_end", "12 -nan(.) 5\n12\n100\n2\n",
         ask_both + input_error + retry},
        {"token_over_4096_characters", std::string(4097, '1') + " 5\n12\n100\n2\n",
         ask_start + input_error + retry},
        {"token_of_4096_characters_is_a_number", "0." + std::string(4094, '0') + "\n100\n2\n",
         ask_both + result_lines("     1", " 0.104", " 0.104") + ask_again + closing},
    };
}

// Only the integer 1, with or without a plus sign, calculates again, and the banner is not printed
// again. Any other integer ends the program. Answers that are not whole numbers, or that are too
// large for an int, are asked again with the rest of their line dropped.
std::vector<transcript_case> repeat_question_cases() {
    const std::string first = ask_both + result_12_to_100 + ask_again;
    return {
        {"answer_1_calculates_again_without_banner", "12\n100\n1\n0\n500\n2\n",
         first + ask_both + result_lines("     1", "  0.04", "  0.04") + ask_again + closing},
        {"answer_plus_1", "12\n100\n+1\n12\n100\n2\n", first + first + closing},
        {"answer_0", "12\n100\n0\n", first + closing},
        {"answer_3", "12\n100\n3\n", first + closing},
        {"answer_minus_1", "12\n100\n-1\n", first + closing},
        {"answer_1_0_is_asked_again", "12\n100\n1.0\n2\n", first + ask_again + closing},
        {"answer_yes_is_asked_again_with_its_line", "12\n100\nyes 1\n2\n",
         first + ask_again + closing},
        {"answer_too_big_for_int", "12\n100\n99999999999\n2\n", first + ask_again + closing},
        {"answer_on_the_result_line", "12 100 2\n", first + closing},
    };
}

// End of input at any prompt prints the closing text, even right after an error.
std::vector<transcript_case> end_of_input_cases() {
    return {
        {"nothing_at_all", "", ask_start + closing},
        {"only_white_space", " \n\t\n", ask_start + closing},
        {"at_the_ending_prompt", "12\n", ask_both + closing},
        {"at_the_repeat_question", "12\n100\n", ask_both + result_12_to_100 + ask_again + closing},
        {"after_a_bad_token", "abc", ask_start + input_error + ask_start + closing},
        {"after_a_rejected_pair", "20 10", ask_both + input_error + ask_start + closing},
        {"after_a_bad_answer", "12 100 yes",
         ask_both + result_12_to_100 + ask_again + ask_again + closing},
        {"in_a_second_calculation", "12 100 1\n",
         ask_both + result_12_to_100 + ask_again + ask_start + closing},
    };
}

class transcript : public testing::TestWithParam<transcript_case> {};

// Runs the program with the case's input written to its standard input by a separate thread, which
// closes the pipe after the last byte. The whole output is collected until the program ends.
TEST_P(transcript, matches) {
    const transcript_case& c = GetParam();
    const finished_run run = run_without_terminal(c.input);
    EXPECT_EQ(run.output, banner + c.expected_after_banner);
    // Every case expects exit status 1, both those that reach the closing text through answer 2
    // and those that reach it at end of input.
    EXPECT_TRUE(exited_with_status_1(run.wait_status)) << describe_status(run.wait_status);
}

// The test's name, from the case's own.
std::string case_name(const testing::TestParamInfo<transcript_case>& info) {
    return info.param.name;
}

// Test names take the form suite/transcript.matches/case name, for example
// calculations/transcript.matches/worked_example_12_to_100.
INSTANTIATE_TEST_SUITE_P(calculations, transcript, testing::ValuesIn(calculation_cases()),
                         case_name);
INSTANTIATE_TEST_SUITE_P(rejected_pairs, transcript, testing::ValuesIn(rejected_pair_cases()),
                         case_name);
INSTANTIATE_TEST_SUITE_P(bad_tokens, transcript, testing::ValuesIn(bad_token_cases()), case_name);
INSTANTIATE_TEST_SUITE_P(repeat_question, transcript, testing::ValuesIn(repeat_question_cases()),
                         case_name);
INSTANTIATE_TEST_SUITE_P(end_of_input, transcript, testing::ValuesIn(end_of_input_cases()),
                         case_name);

// Many pairs of distances drawn at random (from a fixed seed), near the source, over the
// whole curve and beyond it, in one run: every result line must be what the curve's own
// formula gives. The first pair that differs is named.
TEST(random_transcript, matches_the_curves_formula) {
    // A fixed seed gives the same 3000 pairs on every run, so a failure can be repeated.
    std::mt19937_64 random(1212);
    std::uniform_real_distribution<double> near_source(0, 120);
    std::uniform_real_distribution<double> whole_curve(0, 650);
    std::vector<typed_pair> pairs;
    for (int k = 0; k < 3000; ++k) {
        // Even k keeps the start near the source; odd k lets it fall anywhere up to 650, past the
        // last node.
        double start = k % 2 == 0 ? near_source(random) : whole_curve(random);
        double end = whole_curve(random);
        // The swap ensures end is at least start, so no pair is refused and each pair prints a
        // result line.
        if (end < start) {
            std::swap(start, end);
        }
        char start_text[32];
        char end_text[32];
        // %.17g gives enough digits that the text reads back as the same double it was printed
        // from.
        std::snprintf(start_text, sizeof start_text, "%.17g", start);
        std::snprintf(end_text, sizeof end_text, "%.17g", end);
        pairs.push_back({start_text, end_text});
    }
    const std::optional<std::string> difference = first_pair_printed_otherwise(pairs);
    // The streamed message is evaluated only when the expectation fails, that is, only when
    // difference holds a value.
    EXPECT_FALSE(difference) << *difference;
}

// The start of the input is looked at for a byte order mark; a first answer shorter than
// one, arriving on its own, must still be read at once.
TEST(pipe_conversation, a_first_answer_shorter_than_a_byte_order_mark_is_read_at_once) {
    child_process child = start_without_terminal();
    std::string seen;
    ASSERT_TRUE(read_until(child.output, ask_start, seen)) << seen;
    // These 2 bytes are fewer than the 3 of a byte order mark. A reader that waited for 3 bytes
    // before deciding would block here, and the second prompt would not arrive within the
    // patience.
    send(child.input, "0\n");
    EXPECT_TRUE(read_until(child.output, ask_end, seen)) << "the answer was not read: " << seen;
    send(child.input, "0\n2\n");
    // The rest of the output is read until the pipe ends and appended to what was already seen.
    const finished_run run = finish_run(child, seen);
    // Only the ending is checked here, since the earlier prompts were already matched one by one.
    EXPECT_TRUE(run.output.ends_with(closing)) << run.output;
    EXPECT_TRUE(exited_with_status_1(run.wait_status)) << describe_status(run.wait_status);
}

// Each prompt must reach a pipe before the program blocks on input, so that a program
// driving velmora sees it before it answers.
TEST(pipe_conversation, every_prompt_arrives_before_its_answer_is_sent) {
    child_process child = start_without_terminal();
    std::string seen;
    // Each answer is sent only after its prompt has been read. A prompt still held in a buffer
    // when the program blocks on input would make read_until time out.
    ASSERT_TRUE(read_until(child.output, ask_start, seen)) << seen;
    send(child.input, "12\n");
    ASSERT_TRUE(read_until(child.output, ask_end, seen)) << seen;
    send(child.input, "100\n");
    ASSERT_TRUE(read_until(child.output, ask_again, seen)) << seen;
    send(child.input, "1\n");
    ASSERT_TRUE(read_until(child.output, ask_start, seen)) << seen;
    // The bad token must bring the error and then a fresh start prompt before anything more is
    // sent.
    send(child.input, "x\n");
    ASSERT_TRUE(read_until(child.output, input_error + ask_start, seen)) << seen;
    send(child.input, "0 0\n2\n");
    ASSERT_TRUE(read_until(child.output, closing, seen)) << seen;
    // wait_for_exit kills a child that has not ended in time and returns no status. The
    // descriptors are closed before the assertions, because a failing ASSERT leaves the test at
    // once.
    const std::optional<int> status = wait_for_exit(child.pid);
    close_descriptors(child);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(exited_with_status_1(*status)) << describe_status(*status);
}

}  // namespace
