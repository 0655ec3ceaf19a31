// The one way the program ends on a failure: standard input or output could not
// be read or written, or the terminal could not be put back as it was found.
// Shared by every platform; the operating system's layer and the console call it.
#pragma once

namespace velmora {

// The status the process ends with when a standard stream or the terminal fails.
inline constexpr int stream_failure_exit_status = 2;

// Says on standard error, in one line, what failed and why, and ends the process with
// stream_failure_exit_status.
[[noreturn]] void end_after_stream_failure(const char* failure, const char* reason);

}  // namespace velmora
