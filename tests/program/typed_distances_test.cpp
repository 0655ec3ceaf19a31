// Distances as people type them, short decimals, through the built program: every
// fraction and ratio it prints must be what the curve's own formula prints. Such
// distances meet exact decimal ties at the third printed digit, which random
// doubles with seventeen digits never do; there a different rounding of the
// interpolation's last bit prints a different digit.
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "typed_pairs.hpp"

namespace {

using namespace velmora_test;

// Whole inches from the source to 20 inches beyond the curve's last node, in thousandths.
constexpr int sweep_end_thousandths = 520'000;

// Each distance of distances at or beyond start, paired with start.
std::vector<typed_pair> pairs_from(const std::string& start,
                                   const std::vector<std::string>& distances) {
    std::vector<typed_pair> pairs;
    for (const std::string& end : distances) {
        if (std::stod(end) >= std::stod(start)) {
            pairs.push_back({start, end});
        }
    }
    return pairs;
}

// The distances, one per line, where the interpolation's value lies on or next to an
// exact decimal tie at the third digit of its fraction, so that a last-bit change of
// the arithmetic prints another digit there.
std::vector<std::string> distances_on_ties() {
    std::ifstream in(std::string(VELMORA_SOURCE_DIR) + "/tests/support/distances_on_ties.txt");
    std::vector<std::string> distances;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && !line.starts_with('#')) {
            distances.push_back(line);
        }
    }
    return distances;
}

// Pairs from the source to every distance with up to three decimals: the ending's
// fraction and the ratio both print the formula's value at that distance.
TEST(typed_distances, every_distance_with_up_to_three_decimals_from_the_source) {
    const std::vector<typed_pair> pairs =
        pairs_from("0", decimal_distances(sweep_end_thousandths, 1));
    const std::optional<std::string> difference = first_pair_printed_otherwise(pairs);
    EXPECT_FALSE(difference) << *difference;
}

// Starting points inside the flat stretch before node 1, where the fraction is exactly 1
// and the ratio prints as the ending's fraction.
TEST(typed_distances, pairs_starting_in_the_flat_stretch) {
    const std::vector<std::string> ends = decimal_distances(sweep_end_thousandths, 100);
    std::vector<typed_pair> pairs;
    for (const char* start : {"0.5", "1.5", "5.3"}) {
        const std::vector<typed_pair> from_start = pairs_from(start, ends);
        pairs.insert(pairs.end(), from_start.begin(), from_start.end());
    }
    const std::optional<std::string> difference = first_pair_printed_otherwise(pairs);
    EXPECT_FALSE(difference) << *difference;
}

// Starting points on sloped pieces and beyond the last node, where the ratio is a true
// quotient of two interpolated fractions.
TEST(typed_distances, pairs_starting_along_the_curve) {
    const std::vector<std::string> ends = decimal_distances(sweep_end_thousandths, 100);
    std::vector<typed_pair> pairs;
    for (const char* start : {"12", "20.5", "107.32", "406.5", "505"}) {
        const std::vector<typed_pair> from_start = pairs_from(start, ends);
        pairs.insert(pairs.end(), from_start.begin(), from_start.end());
    }
    const std::optional<std::string> difference = first_pair_printed_otherwise(pairs);
    EXPECT_FALSE(difference) << *difference;
}

// The distances on ties, from the source and from the flat stretch, and the pairs that
// showed a different digit once: a short run for slower hosts of the program.
TEST(typed_distances, known_ties) {
    std::vector<typed_pair> pairs = {
        {"0", "406.5"}, {"0", "404.5"}, {"0", "72.068"}, {"1.5", "410.5"}};
    for (const std::string& distance : distances_on_ties()) {
        pairs.push_back({"0", distance});
        pairs.push_back({"1.5", distance});
    }
    ASSERT_GT(pairs.size(), 4U) << "no distances in distances_on_ties.txt";
    const std::optional<std::string> difference = first_pair_printed_otherwise(pairs);
    EXPECT_FALSE(difference) << *difference;
}

}  // namespace
