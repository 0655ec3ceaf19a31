// Standard input, output and error in a web page: the page hands in the bytes
// of its cases text and takes the bytes written for its results area. Both
// ends are the page's own memory, so neither a read nor a write can fail.
#include "standard_streams.hpp"

#include "web/page_io.hpp"

namespace velmora {

namespace {

// Bytes read from standard input so far, for the page's count of what a batch read.
constinit std::size_t bytes_read = 0;

}  // namespace

std::size_t read_standard_input(std::span<char> into) {
    const std::size_t got = velmora_page_read(into.data(), into.size());
    bytes_read += got;
    return got;
}

std::size_t standard_input_bytes_read() {
    return bytes_read;
}

void write_standard_output(std::span<const char> bytes) {
    velmora_page_write(1, bytes.data(), bytes.size());
}

void write_standard_error(std::string_view text) {
    velmora_page_write(2, text.data(), text.size());
}

}  // namespace velmora
