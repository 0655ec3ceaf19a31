// The curve as a program sees it that never fills it: this test program calls no
// fill, so every value here comes from the table as it stands when the program starts.
#include <gtest/gtest.h>

#include "figure_curve.hpp"
#include "shock_curve.hpp"

namespace {

TEST(curve_before_any_fill, holds_every_node) {
    ASSERT_EQ(velmora::shock_curve.last_node, 40);
    for (std::size_t i = 0; i < std::size(velmora_test::figure_nodes); ++i) {
        EXPECT_EQ(velmora::shock_curve.node_distance[i], velmora_test::figure_nodes[i].distance);
        EXPECT_EQ(velmora::shock_curve.node_percent[i], velmora_test::figure_nodes[i].percent);
    }
}

TEST(curve_before_any_fill, gives_the_figures_values) {
    EXPECT_DOUBLE_EQ(velmora::percent_remaining_at(250), 7.2);
    const velmora::remaining_ratio_result result = velmora::evaluate_remaining_ratio(12, 100);
    EXPECT_NEAR(result.start_fraction, 0.76501, 5e-6);
    EXPECT_NEAR(result.end_fraction, 0.104148, 5e-6);
    EXPECT_NEAR(result.ratio, 0.13614, 5e-6);
}

}  // namespace
