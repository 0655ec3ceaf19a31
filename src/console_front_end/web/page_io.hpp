// The page's side of the standard streams: functions of the page's JavaScript
// (page_io.js) that the WebAssembly module imports. Standard input is whatever
// text the page hands in last; standard output and error go to the page.
#pragma once

#include <cstddef>

extern "C" {

// Copies the next bytes of the page's input, at most size of them, to into; gives their
// count, or 0 once the input has ended.
std::size_t velmora_page_read(char* into, std::size_t size);

// Hands size bytes at bytes to the page: stream 1 is standard output, 2 standard error.
void velmora_page_write(int stream, const char* bytes, std::size_t size);
}

namespace velmora {

// The count of bytes read from standard input so far.
std::size_t standard_input_bytes_read();

}  // namespace velmora
