// What the README, docs/ and the man page show of the program, held against what the
// program writes: the README's example session run through it line by line, the man
// page's examples run as a shell would run them, and the library's calls shown in
// docs/library.md against what the library gives.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "child_process.hpp"
#include "shock_curve.hpp"

namespace {

using namespace velmora_test;

// The whole of a file of the source tree.
std::string source_file(const std::string& relative_path) {
    std::ifstream in(std::string(VELMORA_SOURCE_DIR) + "/" + relative_path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// The lines of a text, each without its line end and without blanks at its end, as the
// documents show them; the empty rest after a final line end is no line.
std::vector<std::string> shown_lines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string line(text.substr(0, end));
        line.erase(line.find_last_not_of(' ') + 1);
        lines.push_back(line);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

// The lines between the first line that is opening after marker and the next line that
// is closing; empty if there is no such block.
std::vector<std::string> block_after(const std::string& document, std::string_view marker,
                                     std::string_view opening, std::string_view closing) {
    const std::vector<std::string> lines = shown_lines(document);
    std::vector<std::string> block;
    bool marker_seen = false;
    bool inside = false;
    for (const std::string& line : lines) {
        if (inside && line == closing) {
            return block;
        }
        if (inside) {
            block.push_back(line);
        }
        marker_seen = marker_seen || line.find(marker) != std::string::npos;
        inside = inside || (marker_seen && line == opening);
    }
    return {};
}

// The README's session, replayed as a user types it: what is typed is shown after "> ",
// all else is the program's. Each typed line is sent only once the program waits for input,
// and by then the program must have written exactly the screen lines above it, so that an
// answer shown before its prompt, or a prompt shown after it, fails.
TEST(readme, example_session_is_what_the_program_writes_in_order) {
    const std::vector<std::string> block =
        block_after(source_file("README.md"), "## Example session", "```text", "```");
    ASSERT_FALSE(block.empty()) << "no example session in the README";
    child_process child = start_without_terminal();
    std::string output;
    std::vector<std::string> screen;
    for (const std::string& line : block) {
        if (!line.starts_with("> ")) {
            screen.push_back(line);
            continue;
        }
        ASSERT_TRUE(wait_until_waiting_for_input(child)) << "no wait for input before " << line;
        output += read_until_quiet(child.output, 10ms);
        ASSERT_EQ(shown_lines(output), screen) << "the screen when " << line << " is typed";
        ASSERT_TRUE(send(child.input, line.substr(2) + "\n"));
    }
    const finished_run run = finish_run(child, output);
    EXPECT_EQ(shown_lines(run.output), screen);
    EXPECT_TRUE(exited_with_status_1(run.wait_status)) << describe_status(run.wait_status);
}

// The README's example of a value on a decimal tie names the digits the program prints.
TEST(readme, tie_example_is_what_the_program_prints) {
    const std::string readme = source_file("README.md");
    std::smatch example;
    ASSERT_TRUE(std::regex_search(
        readme, example,
        std::regex(
            R"(at ([0-9.]+) inches the fraction is [0-9.]+, and\s+velmora prints ([0-9.]+))")))
        << "no example of a tie in the README";
    const std::string output = run_without_terminal("0 " + example[1].str() + " 2\n").output;
    EXPECT_NE(output.find(" " + example[2].str() + " \n"), std::string::npos)
        << "the program does not print " << example[2] << " for " << example[1] << " inches";
}

// A line of an example as the man page's source writes it, with its escapes read.
std::string without_roff_escapes(std::string_view line) {
    struct escape {
        std::string_view roff;
        std::string_view text;
    };
    constexpr escape escapes[] = {{"\\(aq", "'"}, {"\\(dq", "\""}, {"\\-", "-"}, {"\\e", "\\"}};
    std::string text;
    while (!line.empty()) {
        bool replaced = false;
        for (const escape& e : escapes) {
            if (line.starts_with(e.roff)) {
                text += e.text;
                line.remove_prefix(e.roff.size());
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            text += line.front();
            line.remove_prefix(1);
        }
    }
    return text;
}

// The man page's example after marker, its escapes read.
std::vector<std::string> man_page_example(std::string_view marker) {
    std::vector<std::string> block =
        block_after(source_file("docs/velmora.1"), marker, ".EX", ".EE");
    for (std::string& line : block) {
        line = without_roff_escapes(line);
    }
    return block;
}

// Runs the "$ " lines of a shell example in a fresh folder, one after the other as a user
// would type them, with the built program first on the PATH; gives the lines they printed.
std::vector<std::string> run_shell_example(const std::vector<std::string>& example) {
    std::string script = "cd \"$(mktemp -d)\" || exit 99\n";
    for (const std::string& line : example) {
        if (line.starts_with("$ ")) {
            script += line.substr(2) + "\n";
        }
    }
    const std::string program = VELMORA_EXECUTABLE;
    ::setenv("velmora_folder", program.substr(0, program.rfind('/')).c_str(), 1);
    ::setenv("example_script", script.c_str(), 1);
    std::FILE* shell = ::popen("PATH=\"$velmora_folder:$PATH\" sh -c \"$example_script\"", "r");
    std::string output;
    char chunk[256];
    while (shell != nullptr && std::fgets(chunk, sizeof chunk, shell) != nullptr) {
        output += chunk;
    }
    EXPECT_TRUE(shell != nullptr && ::pclose(shell) == 0) << script;
    return shown_lines(output);
}

// The batch example and the one after it, which runs the same batch again for its status.
TEST(man_page, batch_examples_print_what_the_program_prints) {
    std::vector<std::string> commands_and_output;
    for (const char* marker : {"A batch of calculations", "such a batch ends without"}) {
        const std::vector<std::string> example = man_page_example(marker);
        ASSERT_FALSE(example.empty()) << "no example after: " << marker;
        commands_and_output.insert(commands_and_output.end(), example.begin(), example.end());
    }
    std::vector<std::string> printed;
    std::copy_if(commands_and_output.begin(), commands_and_output.end(),
                 std::back_inserter(printed),
                 [](const std::string& line) { return !line.starts_with("$ "); });
    EXPECT_EQ(run_shell_example(commands_and_output), printed);
}

// The man page names the distances of its result lines in the sentence before them.
TEST(man_page, result_lines_are_the_programs) {
    const std::string marker = "the result lines read";
    const std::string page = source_file("docs/velmora.1");
    std::smatch sentence;
    ASSERT_TRUE(
        std::regex_search(page, sentence, std::regex("For ([^ ]+) and ([^ ]+) inches " + marker)))
        << "no sentence naming the distances of the result lines";
    const std::vector<std::string> example = man_page_example(marker);
    ASSERT_FALSE(example.empty());
    const std::string typed = sentence[1].str() + " " + sentence[2].str() + " 2\n";
    const std::vector<std::string> output = shown_lines(run_without_terminal(typed).output);
    const auto found = std::search(output.begin(), output.end(), example.begin(), example.end());
    EXPECT_NE(found, output.end()) << "the man page's result lines are not those for " << typed;
}

// A value as a document writes it: the library's value rounded to as many decimals as the
// document's text has.
std::string as_written_like(double value, const std::string& written) {
    const std::size_t point = written.find('.');
    const int decimals =
        point == std::string::npos ? 0 : static_cast<int>(written.size() - point - 1);
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), "%.*f", decimals, value);
    return text.data();
}

// docs/library.md's example calls, each with the value its comment says it gives.
TEST(library_document, example_calls_give_what_their_comments_say) {
    const std::string document = source_file("docs/library.md");
    std::smatch ratio;
    ASSERT_TRUE(std::regex_search(
        document, ratio,
        std::regex(R"(evaluate_remaining_ratio\(([0-9.]+), ([0-9.]+)\);\n// r\.start_fraction )"
                   R"(([0-9.]+), r\.end_fraction ([0-9.]+), r\.ratio ([0-9.]+))")))
        << "no example of evaluate_remaining_ratio";
    const velmora::remaining_ratio_result result =
        velmora::evaluate_remaining_ratio(std::stod(ratio[1]), std::stod(ratio[2]));
    EXPECT_EQ(as_written_like(result.start_fraction, ratio[3]), ratio[3]);
    EXPECT_EQ(as_written_like(result.end_fraction, ratio[4]), ratio[4]);
    EXPECT_EQ(as_written_like(result.ratio, ratio[5]), ratio[5]);

    std::smatch lookup;
    ASSERT_TRUE(std::regex_search(
        document, lookup, std::regex(R"(percent_remaining_at\(([0-9.]+)\);\s+// ([0-9.]+))")))
        << "no example of percent_remaining_at";
    EXPECT_EQ(as_written_like(velmora::percent_remaining_at(std::stod(lookup[1])), lookup[2]),
              lookup[2]);

    std::smatch falls;
    ASSERT_TRUE(std::regex_search(
        document, falls,
        std::regex(R"(distance_where_percent_falls_to\(([0-9.]+), ([0-9.]+)\);\s+// ([0-9.]+))")))
        << "no example of distance_where_percent_falls_to";
    const double at =
        velmora::distance_where_percent_falls_to(std::stod(falls[1]), std::stod(falls[2]));
    EXPECT_EQ(as_written_like(at, falls[3]), falls[3]);
}

}  // namespace
