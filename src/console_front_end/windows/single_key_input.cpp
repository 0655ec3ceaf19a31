#include "windows/single_key_input.hpp"

namespace velmora {

namespace {

// True for the key of a modifier or a lock, which a user does not press on its own to
// answer "Press any key".
bool is_bare_modifier(WORD virtual_key) {
    switch (virtual_key) {
        case VK_SHIFT:
        case VK_CONTROL:
        case VK_MENU:
        case VK_CAPITAL:
        case VK_NUMLOCK:
            return true;
        default:
            return false;
    }
}

}  // namespace

DWORD single_key_mode_from(DWORD mode) {
    // Line input and echo go together: the console refuses echo without line input.
    return mode & ~static_cast<DWORD>(ENABLE_LINE_INPUT    // no line editing: no Enter needed
                                      | ENABLE_ECHO_INPUT  // the key is not shown
                                      | ENABLE_PROCESSED_INPUT);  // Ctrl-C is a key, not a signal
}

bool is_key_press(const INPUT_RECORD& event) {
    return event.EventType == KEY_EVENT && event.Event.KeyEvent.bKeyDown != 0 &&
           !is_bare_modifier(event.Event.KeyEvent.wVirtualKeyCode);
}

}  // namespace velmora
