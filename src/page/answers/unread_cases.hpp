// Where a batch's cases were left unread: the first token after the bytes the program took,
// and its line, found by the console's own rules for white space and line ends. Free of the
// page itself, so that the page's engines and, natively, the unit tests run the same code.
#pragma once

#include <cstddef>

#include "input_tokens.hpp"

namespace velmora {

// The first token the program never read, if any.
struct unread_cases {
    bool any;            // a token follows the bytes the program took
    std::size_t offset;  // where that token starts, in bytes from the start of the input
    std::size_t line;    // the line it is on, the first line being 1
};

// Reads an input again from its start through source, and finds the first token after its
// first used bytes, those the program took as tokens or white space or skipped.
unread_cases find_unread_cases(block_reader source, std::size_t used);

}  // namespace velmora
