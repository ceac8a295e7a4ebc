#pragma once

// Writes one diagnostic line to the outputs that "Log.ini" beside the
// executable turns on (section "Log", key "Level": 1 debugger, 2 file,
// 4 console, 8 a pipe that writes nothing; "Size": the file's limit in bytes).
// `format` follows the Microsoft C runtime's wide printf, where %s takes a
// wide string. Returns 0 when nothing was written, else the result of the
// last output. Never reports its own failures.
int WriteLog(const wchar_t* format, ...);

namespace utils {

// True when "Log.ini" turns the log file on (bit 2 of "Level").
bool LogFileEnabled();

}  // namespace utils
