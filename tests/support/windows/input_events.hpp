// Console input events as a Windows console makes them, for the tests of the key
// wait: written into a console by a helper, or handed to the rule that tells a key
// press from the rest.
#pragma once

#include <windows.h>

namespace velmora_test {

// A key event: pressed down or released, with its virtual key code, the scan code the
// keyboard sends for it, its character and the modifier and lock keys' state.
inline INPUT_RECORD key(bool down, WORD virtual_key, wchar_t character = 0, DWORD modifiers = 0) {
    INPUT_RECORD event{};
    event.EventType = KEY_EVENT;
    event.Event.KeyEvent.bKeyDown = down ? TRUE : FALSE;
    event.Event.KeyEvent.wRepeatCount = 1;
    event.Event.KeyEvent.wVirtualKeyCode = virtual_key;
    event.Event.KeyEvent.wVirtualScanCode =
        static_cast<WORD>(::MapVirtualKeyW(virtual_key, MAPVK_VK_TO_VSC));
    event.Event.KeyEvent.uChar.UnicodeChar = character;
    event.Event.KeyEvent.dwControlKeyState = modifiers;
    return event;
}

// Events of other types than a key's, with their fields filled as a console fills them:
// where a key event has bKeyDown, each has a nonzero field, so that only the event's type
// tells it from a key pressed.
inline INPUT_RECORD mouse_moved() {
    INPUT_RECORD event{};
    event.EventType = MOUSE_EVENT;
    event.Event.MouseEvent.dwMousePosition = {12, 5};
    event.Event.MouseEvent.dwButtonState = FROM_LEFT_1ST_BUTTON_PRESSED;
    event.Event.MouseEvent.dwEventFlags = MOUSE_MOVED;
    return event;
}

inline INPUT_RECORD focus_gained() {
    INPUT_RECORD event{};
    event.EventType = FOCUS_EVENT;
    event.Event.FocusEvent.bSetFocus = TRUE;
    return event;
}

inline INPUT_RECORD menu_command() {
    INPUT_RECORD event{};
    event.EventType = MENU_EVENT;
    event.Event.MenuEvent.dwCommandId = 0x58;
    return event;
}

inline INPUT_RECORD window_resized() {
    INPUT_RECORD event{};
    event.EventType = WINDOW_BUFFER_SIZE_EVENT;
    event.Event.WindowBufferSizeEvent.dwSize = {120, 30};
    return event;
}

}  // namespace velmora_test
