// Runs a Windows program with a Windows pipe as its standard input, as cmd does
// for `type cases.txt | velmora`: the pipe is made with CreatePipe, fed with
// this helper's own standard input as it arrives, and its writing end closed
// when that ends, so that the program's ReadFile meets ERROR_BROKEN_PIPE at the
// end of input. Standard output and error are the helper's own; the helper ends
// with the program's exit status.
//   velmora_pipe_input program.exe
#include <windows.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Ends the helper when its own plumbing fails: nothing it runs could be judged.
[[noreturn]] void give_up(const char* what) {
    std::fprintf(stderr, "velmora_pipe_input: %s failed (error %lu)\n", what, ::GetLastError());
    std::exit(125);
}

// An inheritable copy of one of this process's standard handles, for the child.
HANDLE inheritable(DWORD standard) {
    HANDLE copy = nullptr;
    if (::DuplicateHandle(::GetCurrentProcess(), ::GetStdHandle(standard), ::GetCurrentProcess(),
                          &copy, 0, TRUE, DUPLICATE_SAME_ACCESS) == 0) {
        give_up("DuplicateHandle");
    }
    return copy;
}

// Starts the program with reading as its standard input and this process's output and error.
PROCESS_INFORMATION start_program(const char* program, HANDLE reading) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = reading;
    startup.hStdOutput = inheritable(STD_OUTPUT_HANDLE);
    startup.hStdError = inheritable(STD_ERROR_HANDLE);
    std::string command_line = std::string("\"") + program + "\"";
    PROCESS_INFORMATION started{};
    if (::CreateProcessA(nullptr, command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                         &startup, &started) == 0) {
        give_up("CreateProcess");
    }
    ::CloseHandle(startup.hStdOutput);
    ::CloseHandle(startup.hStdError);
    return started;
}

// The writing end of the pipe, fed by its own thread.
HANDLE writing = nullptr;

// Passes this process's standard input into the pipe as it arrives, until it ends or the
// program stops reading; then closes the pipe's writing end, the program's end of input.
DWORD WINAPI feed(void*) {
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    std::array<char, 4096> chunk{};
    DWORD got = 0;
    while (::ReadFile(input, chunk.data(), static_cast<DWORD>(chunk.size()), &got, nullptr) != 0 &&
           got > 0) {
        DWORD wrote = 0;
        if (::WriteFile(writing, chunk.data(), got, &wrote, nullptr) == 0 || wrote != got) {
            break;  // the program has gone: the rest of the input is not given
        }
    }
    ::CloseHandle(writing);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: velmora_pipe_input program.exe\n");
        return 125;
    }
    // The reading end is inherited by the program; the writing end must not be, or the
    // pipe would never end while the program runs.
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE reading = nullptr;
    if (::CreatePipe(&reading, &writing, &inherited, 0) == 0 ||
        ::SetHandleInformation(writing, HANDLE_FLAG_INHERIT, 0) == 0) {
        give_up("CreatePipe");
    }
    const PROCESS_INFORMATION program = start_program(argv[1], reading);
    ::CloseHandle(reading);
    // The program may end before its input does, as after its last answer: the feeding
    // thread may then still wait for input, and ends with this process.
    if (::CreateThread(nullptr, 0, feed, nullptr, 0, nullptr) == nullptr) {
        give_up("CreateThread");
    }
    DWORD status = 0;
    if (::WaitForSingleObject(program.hProcess, INFINITE) != WAIT_OBJECT_0 ||
        ::GetExitCodeProcess(program.hProcess, &status) == 0) {
        give_up("waiting for the program");
    }
    return static_cast<int>(status);
}
