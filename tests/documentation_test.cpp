// What the README and the man page show of the program, held against what the
// program writes: the README's example session run through it line by line, and
// the man page's examples run as a shell would run them.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "child_process.hpp"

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

// The README's session: what is typed is shown after "> ", all else is the program's.
struct session {
    std::string typed;
    std::vector<std::string> screen;
};

session split_session(const std::vector<std::string>& block) {
    session s;
    for (const std::string& line : block) {
        if (line.starts_with("> ")) {
            s.typed += line.substr(2) + "\n";
        } else {
            s.screen.push_back(line);
        }
    }
    return s;
}

TEST(readme, example_session_is_what_the_program_writes) {
    const std::vector<std::string> block =
        block_after(source_file("README.md"), "## Example session", "```text", "```");
    ASSERT_FALSE(block.empty()) << "no example session in the README";
    const session example = split_session(block);
    const finished_run run = run_without_terminal(example.typed);
    EXPECT_EQ(shown_lines(run.output), example.screen);
    EXPECT_TRUE(exited_with_status_1(run.wait_status)) << describe_status(run.wait_status);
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

TEST(man_page, result_lines_are_the_programs) {
    const std::vector<std::string> example = man_page_example("the result lines read");
    ASSERT_FALSE(example.empty());
    const std::vector<std::string> output = shown_lines(run_without_terminal("12 100 2\n").output);
    const auto found = std::search(output.begin(), output.end(), example.begin(), example.end());
    EXPECT_NE(found, output.end()) << "the man page's result lines are not in the output";
}

}  // namespace
