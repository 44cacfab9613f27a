// Stand-in bodies of the screen conversion until the screen converter is in place: every screen
// fails with a line in COMPILE.ERR.
#include "buildlib/frame/build_bodies.h"
#include "buildlib/frame/build_session.h"

namespace kiltrum {

int16_t MakeScreenPob(BuildSession& session, const char* padPath) {
  session.LogF("Screen conversion is not available in this build: %s\n", padPath);
  session.FlushErrorLog(0);
  return -1;
}

int16_t MakeScreenPo3(BuildSession& session, const char* padPath) {
  session.LogF("Screen conversion is not available in this build: %s\n", padPath);
  session.FlushErrorLog(0);
  return -1;
}

}  // namespace kiltrum
