// Stand-in body of the first-generation screen conversion until it is in place: every screen
// fails with a line in COMPILE.ERR.
#include "buildlib/frame/build_bodies.h"
#include "buildlib/frame/build_session.h"

namespace kiltrum {

int16_t MakeScreenPo3(BuildSession& session, const char* padPath) {
  session.LogF("Screen conversion is not available in this build: %s\n", padPath);
  session.FlushErrorLog(0);
  return -1;
}

}  // namespace kiltrum
