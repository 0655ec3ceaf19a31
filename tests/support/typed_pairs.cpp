#include "typed_pairs.hpp"

#include <cstdio>
#include <cstdlib>

#include "child_process.hpp"
#include "dialogue_text.hpp"
#include "figure_curve.hpp"

namespace velmora_test {

namespace {

// A number's six-character field, as the result lines write it.
std::string field_of(double value) {
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%6.3g", value);
    return length > 0 ? std::string(text, static_cast<std::size_t>(length)) : "(unwritable)";
}

// The double a typed distance reads as; the program reads it with strtod too.
double typed_value(const std::string& text) {
    return std::strtod(text.c_str(), nullptr);
}

// The input for all pairs: each pair on a line with the answer to the repeat question.
std::string input_for(const std::vector<typed_pair>& pairs) {
    std::string input;
    for (std::size_t k = 0; k < pairs.size(); ++k) {
        input += pairs[k].start + " " + pairs[k].end + (k + 1 < pairs.size() ? " 1\n" : " 2\n");
    }
    return input;
}

// What the program writes for one calculation, its prompts and repeat question included.
std::string calculation_output(const typed_pair& pair) {
    return ask_both + formula_result_lines(pair) + ask_again;
}

// The program's output from offset on, as long as what was expected there, for a message.
std::string written_at(const std::string& output, std::size_t offset, std::size_t length) {
    return offset < output.size() ? output.substr(offset, length) : "(nothing)";
}

}  // namespace

std::string formula_result_lines(const typed_pair& pair) {
    const double start_fraction = formula_percent_at(typed_value(pair.start)) * 0.01;
    const double end_fraction = formula_percent_at(typed_value(pair.end)) * 0.01;
    return result_lines(field_of(start_fraction).c_str(), field_of(end_fraction).c_str(),
                        field_of(end_fraction / start_fraction).c_str());
}

std::optional<std::string> first_pair_printed_otherwise(const std::vector<typed_pair>& pairs) {
    const finished_run run = run_without_terminal(input_for(pairs));
    if (run.output.compare(0, banner.size(), banner) != 0) {
        return "the banner differs: " + written_at(run.output, 0, banner.size());
    }
    std::size_t offset = banner.size();
    for (const typed_pair& pair : pairs) {
        const std::string expected = calculation_output(pair);
        if (run.output.compare(offset, expected.size(), expected) != 0) {
            return "typed " + pair.start + " " + pair.end + ", expected\n" + expected +
                   "\nbut the program wrote\n" + written_at(run.output, offset, expected.size());
        }
        offset += expected.size();
    }
    if (run.output.compare(offset, std::string::npos, closing) != 0) {
        return "the closing differs: " + written_at(run.output, offset, closing.size() + 40);
    }
    if (!exited_with_status_1(run.wait_status)) {
        return "the run ended " + describe_status(run.wait_status);
    }
    return std::nullopt;
}

std::vector<std::string> decimal_distances(int highest_thousandths, int step_thousandths) {
    std::vector<std::string> distances;
    for (int k = 0; k <= highest_thousandths; k += step_thousandths) {
        std::string text =
            std::to_string(k / 1000) + "." + std::to_string(1000 + k % 1000).substr(1);
        text.erase(text.find_last_not_of('0') + 1);
        if (text.ends_with('.')) {
            text.pop_back();
        }
        distances.push_back(text);
    }
    return distances;
}

}  // namespace velmora_test
