// The key wait's rules on a Windows console, apart from the console: the input
// mode it reads in, and which input events end it.
#include <string>

#include <gtest/gtest.h>

#include "windows/input_events.hpp"
#include "windows/single_key_input.hpp"

namespace {

using velmora_test::focus_gained;
using velmora_test::key;
using velmora_test::menu_command;
using velmora_test::mouse_moved;
using velmora_test::window_resized;

struct mode_case {
    const char* name;
    DWORD before;
    DWORD expected;
};

// Line input, echo and Ctrl-C processing always go; every other flag stays as it was.
// Echo without line input is a mode the console refuses, so neither may be left on.
TEST(single_key_mode, clears_line_input_echo_and_ctrl_c_keeps_the_rest) {
    constexpr DWORD line_echo_ctrl_c =
        ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT;
    constexpr DWORD others = ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT | ENABLE_INSERT_MODE |
                             ENABLE_QUICK_EDIT_MODE | ENABLE_EXTENDED_FLAGS |
                             ENABLE_VIRTUAL_TERMINAL_INPUT;
    const mode_case cases[] = {
        {"cmd's usual mode", 0x1f7, 0x1f0},
        {"line input, echo and Ctrl-C alone", line_echo_ctrl_c, 0},
        {"every flag", line_echo_ctrl_c | others, others},
        {"line input alone", ENABLE_LINE_INPUT, 0},
        {"echo alone", ENABLE_ECHO_INPUT, 0},
        {"Ctrl-C processing alone", ENABLE_PROCESSED_INPUT, 0},
        {"already single-key", ENABLE_EXTENDED_FLAGS, ENABLE_EXTENDED_FLAGS},
        {"virtual terminal input kept", ENABLE_VIRTUAL_TERMINAL_INPUT | ENABLE_LINE_INPUT,
         ENABLE_VIRTUAL_TERMINAL_INPUT},
        {"nothing", 0, 0},
    };
    for (const mode_case& c : cases) {
        EXPECT_EQ(velmora::single_key_mode_from(c.before), c.expected) << c.name;
    }
}

struct event_case {
    const char* name;
    INPUT_RECORD event;
    bool answers;
};

TEST(key_press, only_a_real_key_pressed_down_answers) {
    const event_case cases[] = {
        {"a letter pressed", key(true, 'X', L'x'), true},
        {"Enter pressed", key(true, VK_RETURN, L'\r'), true},
        {"Escape pressed", key(true, VK_ESCAPE, 0x1b), true},
        {"Space pressed", key(true, VK_SPACE, L' '), true},
        {"an arrow key, no character", key(true, VK_UP), true},
        {"F1, no character", key(true, VK_F1), true},
        {"Ctrl-C as a key", key(true, 'C', 0x03, LEFT_CTRL_PRESSED), true},
        {"Shift-A", key(true, 'A', L'A', SHIFT_PRESSED), true},
        {"a letter released", key(false, 'X', L'x'), false},
        {"Enter released, after the last answer", key(false, VK_RETURN, L'\r'), false},
        {"Shift alone", key(true, VK_SHIFT, 0, SHIFT_PRESSED), false},
        {"Ctrl alone", key(true, VK_CONTROL, 0, LEFT_CTRL_PRESSED), false},
        {"Alt alone", key(true, VK_MENU, 0, LEFT_ALT_PRESSED), false},
        {"Caps Lock", key(true, VK_CAPITAL, 0, CAPSLOCK_ON), false},
        {"Num Lock", key(true, VK_NUMLOCK, 0, NUMLOCK_ON), false},
        {"the mouse moved with a button down", mouse_moved(), false},
        {"the window gaining focus", focus_gained(), false},
        {"a menu command", menu_command(), false},
        {"the window resized", window_resized(), false},
    };
    for (const event_case& c : cases) {
        EXPECT_EQ(velmora::is_key_press(c.event), c.answers) << c.name;
    }
}

}  // namespace
