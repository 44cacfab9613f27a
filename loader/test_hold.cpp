/*
 * Raises SIGSTOP only when the variable is set and equals the given point exactly.
 */
#include "loader/test_hold.h"

#include <signal.h>

#include <cstdlib>
#include <cstring>

namespace ferrandy {

void HoldForTests(const char* point) {
  const char* hold = std::getenv("FERRANDY_TEST_HOLD");
  if (hold && std::strcmp(hold, point) == 0) ::raise(SIGSTOP);
}

}  // namespace ferrandy
