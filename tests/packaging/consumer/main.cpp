// Reads the curve through the installed library as another program would, first without
// filling it: the remaining ratio from 12 to 100 inches, the percent at 250 inches, and
// where the curve falls to 15.3 percent beyond 12 inches.
#include <cstdio>

#include <velmora/shock_curve.hpp>

int main() {
    const velmora::remaining_ratio_result result = velmora::evaluate_remaining_ratio(12, 100);
    std::printf("%.5f %.5f %.5f\n", result.start_fraction, result.end_fraction, result.ratio);
    std::printf("%.5f\n", velmora::percent_remaining_at(250));
    std::printf("%.5f\n", velmora::distance_where_percent_falls_to(15.3, 12));
    return 0;
}
