#include "unread_cases.hpp"

#include <algorithm>
#include <array>
#include <span>

namespace velmora {

namespace {

// The bytes of the input read so far, a block at a time, and how many came before the block.
struct input_block {
    std::array<char, 65536> bytes;
    std::size_t length;
    std::size_t start;  // the offset of the block's first byte in the input
};

constinit input_block block{};

// Reads the next block of the input; false once the input has ended.
bool read_next_block(block_reader source) {
    block.start += block.length;
    block.length = source(block.bytes);
    return block.length > 0;
}

}  // namespace

unread_cases find_unread_cases(block_reader source, std::size_t used) {
    block.start = 0;
    block.length = 0;
    line_count lines{0, false};
    while (read_next_block(source)) {
        const std::span<const char> bytes = std::span(block.bytes).first(block.length);
        // Only the bytes from the used ones on can hold the token; all before it count lines.
        const std::size_t from =
            std::clamp(used, block.start, block.start + block.length) - block.start;
        const auto token = std::find_if_not(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                                            bytes.end(), is_white_space);
        count_line_ends(lines, std::span(bytes.begin(), token));
        if (token != bytes.end()) {
            const auto at = static_cast<std::size_t>(token - bytes.begin());
            return {true, block.start + at, lines.line_ends + 1};
        }
    }
    return {false, block.start + block.length, lines.line_ends + 1};
}

}  // namespace velmora
