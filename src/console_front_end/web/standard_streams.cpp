// Standard input, output and error in a web page: the page hands in the bytes
// of its cases text and takes the bytes written for its results area. Both
// ends are the page's own memory, so neither a read nor a write can fail.
#include "standard_streams.hpp"

#include "web/page_io.hpp"

namespace velmora {

std::size_t read_standard_input(std::span<char> into) {
    return velmora_page_read(into.data(), into.size());
}

void write_standard_output(std::span<const char> bytes) {
    velmora_page_write(1, bytes.data(), bytes.size());
}

void write_standard_error(std::string_view text) {
    velmora_page_write(2, text.data(), text.size());
}

}  // namespace velmora
