// Stand-in body of the first generation's download data build until its builder is in place: the
// build fails with a line in COMPILE.ERR.
#include "buildlib/frame/build_bodies.h"
#include "buildlib/frame/build_session.h"

namespace kiltrum {

int16_t MakeYraData3(BuildSession& session) {
  session.Log("Download data build is not available in this build.\n");
  session.FlushErrorLog(0);
  return 0;
}

}  // namespace kiltrum
