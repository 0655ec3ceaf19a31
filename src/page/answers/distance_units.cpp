/*
 * Converts typed distances between inches, millimetres and metres, both in double and exactly
 * through exact_number. A decimal token in metres is not multiplied in double:
 * millimetres_of_metres rewrites its text so that strtod reads millimetres directly. Only
 * hexadecimal tokens, infinities and NaNs are multiplied by 1000.
 */
#include "distance_units.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>

namespace velmora {

namespace {

constexpr double millimetres_per_inch = 25.4;

// The most bytes of a number token the token reader takes, and room for the point moved.
constexpr std::size_t longest_token = 4096;
// The move adds at most four bytes, three zeros and a point, as "12" becomes "12000."; moved
// starts zeroed, so the byte after the text ends it for strtod.
constexpr std::size_t moved_room = longest_token + 8;

// True for a token of a sign or none, then a decimal digit or a point: not hexadecimal, an
// infinity or a NaN.
bool is_decimal(std::string_view unsigned_token) {
    if (unsigned_token.empty()) {
        return false;
    }
    const char first = unsigned_token.front();
    const bool hexadecimal =
        first == '0' && unsigned_token.size() > 1 && (unsigned_token[1] | 0x20) == 'x';
    return (first == '.' || (first >= '0' && first <= '9')) && !hexadecimal;
}

}  // namespace

const char* name_of(distance_unit unit) {
    switch (unit) {
        case distance_unit::inch:
            return "in";
        case distance_unit::millimetre:
            return "mm";
        case distance_unit::metre:
            return "m";
    }
    return "";
}

bool unit_at(int index, distance_unit& unit) {
    if (index < 0 || index >= distance_unit_count) {
        return false;
    }
    unit = static_cast<distance_unit>(index);
    return true;
}

double millimetres_of_metres(std::string_view token) {
    std::array<char, moved_room> moved{};
    if (token.size() > longest_token) {
        // A token too long for moved gives NaN.
        return std::strtod("nan", nullptr);
    }
    std::size_t out = 0;
    const auto put = [&moved, &out](std::string_view text) {
        for (const char character : text) {
            moved.at(out++) = character;
        }
    };
    const std::size_t sign = token.starts_with('+') || token.starts_with('-') ? 1 : 0;
    // The sign stays at the front of the whole part; only what follows it is tested.
    if (!is_decimal(token.substr(sign))) {
        put(token);
        // Keeps the token's own text and scales in double: "0x1p1" reads 2 and gives 2000.
        return std::strtod(moved.data(), nullptr) * 1000;
    }
    const std::size_t exponent = std::min(token.find_first_of("eE"), token.size());
    const std::string_view mantissa = token.substr(0, exponent);
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::string_view fraction = mantissa.substr(std::min(point + 1, mantissa.size()));
    const std::size_t moved_digits = std::min<std::size_t>(fraction.size(), 3);
    // The whole part, three digits of the fraction padded with zeros, the point, the rest.
    put(mantissa.substr(0, point));
    put(fraction.substr(0, moved_digits));
    put(std::string_view("000").substr(moved_digits));
    put(".");
    put(fraction.substr(moved_digits));
    put(token.substr(exponent));
    // For "1.5e2" the text becomes "1500.e2", 150000 mm; "-2", which has no point, becomes
    // "-2000.".
    return std::strtod(moved.data(), nullptr);
}

double inches_of(const typed_distance& distance) {
    return distance.unit == distance_unit::inch ? distance.value
                                                : distance.value / millimetres_per_inch;
}

exact_number exact_inches_of(const typed_distance& distance) {
    const exact_number value = exact_decimal_of(distance.value);
    // 25.4 is read from its decimal text as 254 over 10, so the division is exact, unlike the
    // double millimetres_per_inch.
    return distance.unit == distance_unit::inch ? value
                                                : divided_by(value, exact_decimal_of("25.4"));
}

exact_number exact_in_unit(const exact_number& inches, distance_unit unit) {
    switch (unit) {
        case distance_unit::millimetre:
            return times(inches, exact_decimal_of("25.4"));
        case distance_unit::metre:
            return times(inches, exact_decimal_of("0.0254"));
        case distance_unit::inch:
            break;
    }
    // Inches come back unchanged.
    return inches;
}

}  // namespace velmora
