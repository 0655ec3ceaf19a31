// Drives velmora.exe's closing key wait from inside its console, with exact
// console input events: the helper starts velmora in its own console (standard
// input a pipe holding one calculation, output on the console's screen), waits
// until velmora has put the console in single-key mode, and then
//   ignored_events  writes, one at a time, events that must not end the wait (a
//                   key's release, bare Shift, Ctrl, Alt, Caps Lock and Num Lock,
//                   mouse, focus and window events), then a key pressed, which
//                   must end it with status 1;
//   interrupted     says on its standard output that velmora waits, and waits for
//                   velmora to be ended by the console's Ctrl-C, which the test
//                   then types into the terminal that wine's console runs in.
// Either way the console's input mode must then be as it was before velmora
// started, and no input event left over for the next program.
//   velmora_key_events ignored_events|interrupted velmora.exe
// Ends with 0 when velmora did all that; otherwise says what failed and ends with 1.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "windows/input_events.hpp"

namespace {

using velmora_test::focus_gained;
using velmora_test::key;
using velmora_test::mouse_moved;
using velmora_test::window_resized;

// How long velmora is given for any one step before the helper gives up on it.
constexpr DWORD patience_ms = 30000;

// How long velmora is given to end, wrongly, once it has read an event that must not end
// the wait; ending takes it a few milliseconds under wine.
constexpr DWORD settle_ms = 500;

// Says what failed and ends the helper with 1.
[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "FAIL: %s\n", what.c_str());
    std::exit(1);
}

// Opens a console device (CONIN$ or CONOUT$) as a handle that a child can inherit.
HANDLE open_console(const wchar_t* name) {
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    const HANDLE device =
        ::CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      &inherited, OPEN_EXISTING, 0, nullptr);
    if (device == INVALID_HANDLE_VALUE) {
        fail("no console to run in");
    }
    return device;
}

// The console's input mode now.
DWORD mode_of(HANDLE keyboard) {
    DWORD mode = 0;
    if (::GetConsoleMode(keyboard, &mode) == 0) {
        fail("GetConsoleMode failed");
    }
    return mode;
}

// The count of input events waiting in the console.
DWORD events_waiting(HANDLE keyboard) {
    DWORD count = 0;
    if (::GetNumberOfConsoleInputEvents(keyboard, &count) == 0) {
        fail("GetNumberOfConsoleInputEvents failed");
    }
    return count;
}

// A pipe holding one calculation and the answer 2, its writing end closed, for velmora's
// standard input.
HANDLE one_calculation() {
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE reading = nullptr;
    HANDLE writing = nullptr;
    const char answers[] = "12 100 2\n";
    DWORD wrote = 0;
    if (::CreatePipe(&reading, &writing, &inherited, 0) == 0 ||
        ::WriteFile(writing, answers, sizeof answers - 1, &wrote, nullptr) == 0 ||
        ::CloseHandle(writing) == 0) {
        fail("the input pipe could not be made");
    }
    return reading;
}

// Starts velmora in this console with the calculation as its
// standard input and the console's screen as its output.
PROCESS_INFORMATION start_velmora(const char* program) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = one_calculation();
    startup.hStdOutput = open_console(L"CONOUT$");
    startup.hStdError = startup.hStdOutput;
    std::string command_line = std::string("\"") + program + "\"";
    PROCESS_INFORMATION started{};
    if (::CreateProcessA(nullptr, command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                         &startup, &started) == 0) {
        fail("velmora could not be started");
    }
    ::CloseHandle(startup.hStdInput);
    ::CloseHandle(startup.hStdOutput);
    return started;
}

// Waits until velmora waits for the key: the console's line input is off. Fails if
// velmora ends first or the patience runs out.
void wait_for_single_key_mode(HANDLE keyboard, HANDLE velmora) {
    for (DWORD waited = 0; (mode_of(keyboard) & ENABLE_LINE_INPUT) != 0; waited += 10) {
        if (waited > patience_ms) {
            fail("velmora never put the console in single-key mode");
        }
        if (::WaitForSingleObject(velmora, 10) == WAIT_OBJECT_0) {
            fail("velmora ended without waiting for a key");
        }
    }
}

// A modifier or lock key pressed and released on its own.
std::vector<INPUT_RECORD> bare(WORD virtual_key, DWORD state_while_down) {
    return {key(true, virtual_key, 0, state_while_down), key(false, virtual_key, 0, 0)};
}

// Puts events into the console's input, as the keyboard and the window would.
void inject(HANDLE keyboard, const std::vector<INPUT_RECORD>& events) {
    DWORD written = 0;
    if (::WriteConsoleInputW(keyboard, events.data(), static_cast<DWORD>(events.size()),
                             &written) == 0 ||
        written != events.size()) {
        fail("WriteConsoleInputW failed");
    }
}

// Waits until velmora has read every event written into the console, or has ended.
void wait_until_read(HANDLE keyboard, HANDLE velmora, const char* what) {
    for (DWORD waited = 0; events_waiting(keyboard) != 0; waited += 10) {
        if (waited > patience_ms) {
            fail(std::string("velmora never read ") + what);
        }
        if (::WaitForSingleObject(velmora, 10) == WAIT_OBJECT_0) {
            return;
        }
    }
}

// Events that must not end the wait, and what to call them in a failure.
struct ignored_case {
    const char* name;
    std::vector<INPUT_RECORD> events;
};

// Events that must leave velmora waiting: each is read and discarded, the wait goes on.
void expect_ignored(HANDLE keyboard, HANDLE velmora) {
    const ignored_case cases[] = {
        {"the release of Enter, from the last answer", {key(false, VK_RETURN, L'\r', 0)}},
        {"a bare Shift", bare(VK_SHIFT, SHIFT_PRESSED)},
        {"a bare Ctrl", bare(VK_CONTROL, LEFT_CTRL_PRESSED)},
        {"a bare Alt", bare(VK_MENU, LEFT_ALT_PRESSED)},
        {"Caps Lock", bare(VK_CAPITAL, CAPSLOCK_ON)},
        {"Num Lock", bare(VK_NUMLOCK, NUMLOCK_ON)},
        {"focus, mouse and window events", {focus_gained(), mouse_moved(), window_resized()}},
    };
    for (const ignored_case& c : cases) {
        inject(keyboard, c.events);
        wait_until_read(keyboard, velmora, c.name);
        if (::WaitForSingleObject(velmora, settle_ms) != WAIT_TIMEOUT) {
            fail(std::string("the wait ended on ") + c.name);
        }
        std::printf("still waiting after %s\n", c.name);
    }
}

// Waits for velmora to end and gives its exit status.
DWORD exit_status(HANDLE velmora) {
    DWORD status = 0;
    if (::WaitForSingleObject(velmora, patience_ms) != WAIT_OBJECT_0 ||
        ::GetExitCodeProcess(velmora, &status) == 0) {
        fail("velmora did not end");
    }
    return status;
}

// A key pressed and released: the press ends the wait with status 1, the release is
// discarded with the console's mode put back.
void expect_key_ends_wait(HANDLE keyboard, HANDLE velmora) {
    inject(keyboard, {key(true, 'X', L'x', 0), key(false, 'X', L'x', 0)});
    const DWORD status = exit_status(velmora);
    if (status != 1) {
        fail("after the key, exit status " + std::to_string(status) + ", not 1");
    }
    std::printf("the key ended the wait: status 1\n");
}

// This helper's own handler of the console's control events: it goes on, to judge how
// velmora ended.
BOOL WINAPI outlive_control_event(DWORD) {
    return TRUE;
}

// The console's Ctrl-C, typed once velmora waits, ends velmora as the system ends any
// program on a control event, not as the key does. The status is the system's: Windows
// gives STATUS_CONTROL_C_EXIT, wine 0.
void expect_interrupted(HANDLE velmora) {
    std::printf("velmora waits for the key\n");
    std::fflush(stdout);
    const DWORD status = exit_status(velmora);
    if (status == 1) {
        fail("Ctrl-C ended the wait as a key does, with status 1");
    }
    std::printf("the control event ended velmora, status %#lx\n", status);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 ||
        (std::strcmp(argv[1], "ignored_events") != 0 && std::strcmp(argv[1], "interrupted") != 0)) {
        std::fprintf(stderr, "usage: velmora_key_events ignored_events|interrupted velmora.exe\n");
        return 2;
    }
    if (::SetConsoleCtrlHandler(outlive_control_event, TRUE) == 0) {
        fail("SetConsoleCtrlHandler failed");
    }
    const HANDLE keyboard = open_console(L"CONIN$");
    const DWORD mode_before = mode_of(keyboard);
    const PROCESS_INFORMATION velmora = start_velmora(argv[2]);
    wait_for_single_key_mode(keyboard, velmora.hProcess);
    if (std::strcmp(argv[1], "ignored_events") == 0) {
        expect_ignored(keyboard, velmora.hProcess);
        expect_key_ends_wait(keyboard, velmora.hProcess);
    } else {
        expect_interrupted(velmora.hProcess);
    }
    const DWORD mode_after = mode_of(keyboard);
    if (mode_after != mode_before) {
        char modes[64];
        std::snprintf(modes, sizeof modes, "%#lx before, %#lx after", mode_before, mode_after);
        fail(std::string("the console's mode was not put back: ") + modes);
    }
    if (events_waiting(keyboard) != 0) {
        fail("input events were left for the next program");
    }
    std::printf("the console's mode put back, no event left over\n");
    return 0;
}
