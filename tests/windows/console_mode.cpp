// Prints the input mode of the console this helper runs in, as cmd and every
// later program in that console find it: `cmd /c "probe & velmora & probe"`
// shows whether velmora left it changed.
//   velmora_console_mode      prints the mode of CONIN$ as 0x... and a line end
#include <windows.h>

#include <cstdio>

int main() {
    // CONIN$ is the console's input whatever standard input is.
    const HANDLE keyboard =
        ::CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_EXISTING, 0, nullptr);
    DWORD mode = 0;
    if (keyboard == INVALID_HANDLE_VALUE || ::GetConsoleMode(keyboard, &mode) == 0) {
        std::fprintf(stderr, "velmora_console_mode: no console (error %lu)\n", ::GetLastError());
        return 1;
    }
    std::printf("%#lx\n", mode);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
