// The dialogue's records, as the page's engine reads them while it runs a batch, from the
// program itself with an observer (watched_program.cpp): what each record says, its tokens'
// places by the console's own line rules, that the records follow the transcript event for
// event, and that the observer leaves every byte of the transcript as the program writes it.
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "child_process.hpp"
#include "dialogue_text.hpp"

namespace {

using namespace velmora_test;

// A run of the program, and of the program with the observer, on the same input.
struct watched_run {
    finished_run plain;
    finished_run watched;
};

watched_run run_both(std::string_view input) {
    watched_run runs{run_without_terminal(input), {}};
    ::setenv("VELMORA_TEST_PROGRAM", VELMORA_WATCHED_PROGRAM, 1);
    runs.watched = run_without_terminal(input);
    ::unsetenv("VELMORA_TEST_PROGRAM");
    return runs;
}

// The lines of a text, each without its LF.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream split(text);
    for (std::string line; std::getline(split, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The transcript's events in order: "result" with the three numbers of each result, and
// "input error" for each "Input error.  Try again.".
std::vector<std::string> transcript_events(const std::string& output) {
    std::vector<std::string> events;
    const std::vector<std::string> lines = lines_of(output);
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const std::string& line = lines[index];
        if (line == " Input error.  Try again. ") {
            events.emplace_back("input error");
        } else if (line.ends_with(" remaining ratio") && index >= 3) {
            std::istringstream fractions(lines[index - 3]);
            std::istringstream ratio(line);
            std::string start;
            std::string end;
            std::string quotient;
            fractions >> start >> end;
            ratio >> quotient;
            events.push_back("result " + start);
            events.back().append(" ").append(end).append(" ").append(quotient);
        }
    }
    return events;
}

// The same events as the records tell them: a result for a calculated pair, an input error
// for a refused pair and for a token that is no number.
std::vector<std::string> record_events(const std::string& records) {
    std::vector<std::string> events;
    for (const std::string& line : lines_of(records)) {
        std::istringstream words(line);
        std::string kind;
        std::string verdict;
        std::string start;
        std::string end;
        words >> kind >> verdict >> start >> end;
        if (kind == "calculated") {
            std::string texts;
            std::getline(words, texts);
            events.push_back("result" + texts);
        } else if (kind == "refused" || kind == "start_not_a_number" ||
                   kind == "end_not_a_number") {
            events.emplace_back("input error");
        }
    }
    return events;
}

// Runs both programs on an input: the observer changes no byte and no status, and its
// records follow the transcript; gives the records.
std::string checked_records(std::string_view input) {
    const watched_run runs = run_both(input);
    EXPECT_TRUE(exited_with_status_1(runs.watched.wait_status))
        << describe_status(runs.watched.wait_status);
    EXPECT_EQ(runs.watched.output, runs.plain.output) << "the observer changed the transcript";
    EXPECT_EQ(record_events(runs.watched.errors), transcript_events(runs.plain.output));
    return runs.watched.errors;
}

TEST(dialogue_records, tell_each_calculation_where_it_stands_and_how_it_ended) {
    struct records_case {
        const char* what;
        std::string input;
        std::string records;
    };
    const records_case cases[] = {
        {"the batch example", "12 100 1\n0 500 1\n20 20 2\n",
         "calculated accepted 1:0+2 1:3+3 0.765 0.104 0.136\n"
         "calculated accepted 2:9+1 2:11+3 1 0.04 0.04\n"
         "calculated accepted 3:17+2 3:20+2 0.567 0.567 1\n"},
        {"refused pairs, each with the check's verdict", "-0.5 10\n20 10\nnan 5\n5 NAN\n12 100 2\n",
         "refused start_below_zero 1:0+4 1:5+2\n"
         "refused end_below_start 2:8+2 2:11+2\n"
         "refused not_a_number 3:14+3 3:18+1\n"
         "refused not_a_number 4:20+1 4:22+3\n"
         "calculated accepted 5:26+2 5:29+3 0.765 0.104 0.136\n"},
        {"tokens that are no number, each taking the rest of its line",
         "abc 12 100 1\n12 x 5\n\n12 100 2\n",
         "start_not_a_number accepted 1:0+3 0:0+0\n"
         "end_not_a_number accepted 2:13+2 2:16+1\n"
         "calculated accepted 4:21+2 4:24+3 0.765 0.104 0.136\n"},
        {"Windows and old Mac line ends after a byte order mark",
         "\xEF\xBB\xBF"
         "12\r\n100 1\r\r0 500 2\r\n",
         "calculated accepted 1:3+2 2:7+3 0.765 0.104 0.136\n"
         "calculated accepted 4:14+1 4:16+3 1 0.04 0.04\n"},
        {"an answer that is no integer is asked again", "12 100 yes no\n1.0\n1 0 500 2\n",
         "calculated accepted 1:0+2 1:3+3 0.765 0.104 0.136\n"
         "answer_not_an_integer accepted 1:7+3 0:0+0\n"
         "answer_not_an_integer accepted 2:14+3 0:0+0\n"
         "calculated accepted 3:20+1 3:22+3 1 0.04 0.04\n"},
        {"input that ends after a starting point", "12 100 1\n7\n",
         "calculated accepted 1:0+2 1:3+3 0.765 0.104 0.136\n"
         "ended_after_start accepted 2:9+1 0:0+0\n"},
        {"a token longer than the program keeps", std::string(5000, '1') + "\n12 100 2\n",
         "start_not_a_number accepted 1:0+5000 0:0+0\n"
         "calculated accepted 2:5001+2 2:5004+3 0.765 0.104 0.136\n"},
        {"no input at all", "", ""},
    };
    for (const records_case& c : cases) {
        EXPECT_EQ(checked_records(c.input), c.records) << c.what;
    }
}

// Many cases with every kind of error among them, beyond the program's buffers: the records
// keep in step with the transcript all the way.
TEST(dialogue_records, keep_in_step_with_the_transcript_over_many_cases) {
    std::string input;
    std::size_t expected_records = 1;
    for (int index = 0; index < 20000; ++index) {
        expected_records += index % 7 == 6 ? 2 : 1;
        const int start = index % 970;
        switch (index % 7) {
            case 3:
                input += "-1 " + std::to_string(start) + "\n";
                break;
            case 5:
                input += std::to_string(start) + ",5 1\n";
                break;
            case 6:
                input += std::to_string(start) + " " + std::to_string(start + 10) + " yes\n1\r\n";
                break;
            default:
                input += std::to_string(start / 10.0) + " " + std::to_string(start + index % 13) +
                         " 1\n";
        }
    }
    input += "12 100 2\n";
    const std::string records = checked_records(input);
    EXPECT_EQ(lines_of(records).size(), expected_records);
}

}  // namespace
