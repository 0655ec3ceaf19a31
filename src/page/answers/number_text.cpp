#include "number_text.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <system_error>

namespace velmora {

namespace {

// A number rounded to a few significant digits, as "%e" writes it: its digits, the power of
// ten of the first one, and its sign.
struct rounded_digits {
    std::array<char, most_significant_digits> digits;
    std::size_t count;
    int exponent;
    bool negative;
};

// Rounds a finite value to digits significant digits through the C library's "%.*e", which
// rounds the exact binary value, a decimal tie to the even digit; false when it cannot.
bool round_to_digits(double value, int digits, rounded_digits& rounded) {
    std::array<char, 48> scientific{};
    const int length =
        std::snprintf(scientific.data(), scientific.size(), "%.*e", digits - 1, value);
    if (length <= 0 || static_cast<std::size_t>(length) >= scientific.size()) {
        return false;
    }
    const std::string_view written(scientific.data(), static_cast<std::size_t>(length));
    rounded.negative = written.front() == '-';
    rounded.count = 0;
    std::size_t at = rounded.negative ? 1 : 0;
    for (; at < written.size() && written[at] != 'e'; ++at) {
        if (written[at] == '.') {
            continue;
        }
        if (rounded.count == rounded.digits.size()) {
            return false;
        }
        rounded.digits.at(rounded.count++) = written[at];
    }
    if (at + 2 >= written.size()) {
        return false;  // no exponent after the digits
    }
    std::size_t exponent_at = at + 1;
    if (written[exponent_at] == '+') {
        ++exponent_at;  // from_chars takes a minus sign only
    }
    const char* const end = written.data() + written.size();
    const auto [stop, error] = std::from_chars(written.data() + exponent_at, end, rounded.exponent);
    return error == std::errc{} && stop == end && rounded.count == static_cast<std::size_t>(digits);
}

// Text being written into a number_text, kept NUL-terminated; fits turns false, for good,
// once a character finds no room.
struct text_writer {
    number_text& text;
    std::size_t length;
    bool fits;
};

// Appends one character, if it fits with the NUL after it.
void put(text_writer& writer, char character) {
    if (!writer.fits || writer.length + 1 >= writer.text.size()) {
        writer.fits = false;
        return;
    }
    writer.text.at(writer.length++) = character;
    writer.text.at(writer.length) = '\0';
}

// Drops the zeros at the end of a fraction, and its point when nothing is left after it.
void drop_trailing_zeros(text_writer& writer) {
    const std::string_view written(writer.text.data(), writer.length);
    if (written.find('.') == std::string_view::npos) {
        return;
    }
    while (writer.text.at(writer.length - 1) == '0') {
        --writer.length;
    }
    if (writer.text.at(writer.length - 1) == '.') {
        --writer.length;
    }
    writer.text.at(writer.length) = '\0';
}

// Lays digits out without exponent, the first standing for its digit times ten to the power
// exponent: zeros after them up to the point, or zeros between the point and them.
void lay_out(std::string_view digits, int exponent, text_writer& writer) {
    const int before_point = exponent + 1;
    if (before_point <= 0) {
        put(writer, '0');
        put(writer, '.');
        for (int zero = 0; zero < -before_point; ++zero) {
            put(writer, '0');
        }
        for (const char digit : digits) {
            put(writer, digit);
        }
        return;
    }
    const auto whole_digits = static_cast<std::size_t>(before_point);
    for (std::size_t index = 0; index < std::max(whole_digits, digits.size()); ++index) {
        if (index == whole_digits) {
            put(writer, '.');
        }
        put(writer, index < digits.size() ? digits[index] : '0');
    }
}

// Writes digits in full after a minus sign when negative; false, with the text empty, when
// they do not fit.
bool write_laid_out(std::string_view digits, int exponent, bool negative, number_text& text) {
    text_writer writer{text, 0, true};
    text.front() = '\0';
    if (negative) {
        put(writer, '-');
    }
    lay_out(digits, exponent, writer);
    if (!writer.fits) {
        text.front() = '\0';
        return false;
    }
    drop_trailing_zeros(writer);
    return true;
}

// True when text reads back, by the C library, as a number for which test holds.
template <typename test_type>
bool reads_back(const number_text& text, test_type test) {
    char* end = nullptr;
    const double read = std::strtod(text.data(), &end);
    return end != text.data() && *end == '\0' && test(read);
}

}  // namespace

bool write_in_full(double value, int digits, number_text& text) {
    text.front() = '\0';
    rounded_digits rounded{};
    if (!std::isfinite(value) || digits < 1 || digits > most_significant_digits ||
        !round_to_digits(value, digits, rounded)) {
        return false;
    }
    return write_laid_out(std::string_view(rounded.digits.data(), rounded.count), rounded.exponent,
                          rounded.negative, text);
}

bool write_exactly(double value, number_text& text) {
    for (int digits = 1; digits <= most_significant_digits; ++digits) {
        if (write_in_full(value, digits, text) &&
            reads_back(text, [value](double read) { return read == value; })) {
            return true;
        }
    }
    text.front() = '\0';
    return false;
}

bool write_digits_in_full(std::string_view digits, int exponent, number_text& text) {
    text.front() = '\0';
    const bool all_digits = std::all_of(digits.begin(), digits.end(),
                                        [](char digit) { return digit >= '0' && digit <= '9'; });
    if (digits.empty() || digits.size() > static_cast<std::size_t>(most_significant_digits) ||
        !all_digits) {
        return false;
    }
    return write_laid_out(digits, exponent, false, text);
}

}  // namespace velmora
