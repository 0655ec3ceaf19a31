// The rules of the closing key wait on a Windows console, apart from the console
// itself: the input mode it reads in, and which input events answer it.
#pragma once

#include <windows.h>

namespace velmora {

// The console input mode for reading one key from a console's mode: line input, echo
// and the system's handling of Ctrl-C off, every other flag as it was.
DWORD single_key_mode_from(DWORD mode);

// True for an input event that answers "Press any key": a key pressed down, other than
// a bare modifier or lock key (Shift, Ctrl, Alt, Caps Lock, Num Lock); never a key's
// release, nor a mouse, focus, menu or window event.
bool is_key_press(const INPUT_RECORD& event);

}  // namespace velmora
