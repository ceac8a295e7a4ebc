#pragma once

#include <windows.h>

#include "utils/logger.h"

namespace utils {

// Appends "[pid][tid][date time][module]:" to `line`. Ids below 0x10000 are
// written as "%04u", larger ones as "0x%08X". False, with nothing sensible in
// `line`, when the ids or the time do not fit; a module name that does not
// fit is left out.
bool AppendLinePrefix(wchar_t (&line)[kLogLineChars], DWORD processId, DWORD threadId, const SYSTEMTIME& time,
                      const wchar_t* moduleName);

}  // namespace utils
