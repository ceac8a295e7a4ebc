#pragma once

namespace testing_support {

// From now on an exception that nothing handles (an access violation, a
// heap found corrupted) writes the faulting thread's stack on standard
// output, one "module+0xoffset" per frame, and ends the process at once
// with the exception's code: a test that started the process shows where
// it failed (resolve a frame with addr2line on the module, at its image
// base plus the offset), and no debugger is started that would wait for
// good.
void ReportCrashes();

}  // namespace testing_support
