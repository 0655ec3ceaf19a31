#include "windows/system_errors.hpp"

#include <array>
#include <cstddef>

namespace velmora {

namespace {

// True for the bytes the system's message text ends with: its own CR LF, and a blank.
bool is_trailing_space(char byte) {
    return byte == '\r' || byte == '\n' || byte == ' ';
}

}  // namespace

const char* system_error_text(DWORD error) {
    static std::array<char, 256> text{};
    const DWORD length =
        ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                         0, text.data(), static_cast<DWORD>(text.size()), nullptr);
    if (length == 0) {
        return "unknown error";
    }
    // The message ends with CR LF of its own; the error line adds its own line end.
    std::size_t end = length;
    while (end > 0 && is_trailing_space(text[end - 1])) {
        --end;
    }
    text[end] = '\0';
    return text.data();
}

}  // namespace velmora
