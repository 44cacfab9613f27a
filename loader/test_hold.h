#pragma once
// A stop at a named point of a transfer, for the tests that change a file while the loader runs:
// when the environment variable FERRANDY_TEST_HOLD names the point, the process stops itself
// there (SIGSTOP) and goes on once it is continued (SIGCONT). The test waits for the stop, not
// for time. Nothing but the tests sets the variable.
namespace ferrandy {

// The points: "checked" once the files to send have been checked, before a transfer thread
// starts; "sending" before the first data of a file go out.
void HoldForTests(const char* point);

}  // namespace ferrandy
