// The C exports of libdraxel.so: thin shims over the library's restore session. No exception
// leaves the library; a failure inside becomes an error result with its text.
#include <cstdio>
#include <new>

#include "model/reports.h"
#include "restore/draxel.h"
#include "restore/restore_session.h"

namespace {

void Note(char* field, size_t size, const char* text) {
  if (field) std::snprintf(field, size, "%s", text);
}

}  // namespace

extern "C" DRAXEL_API int32_t Ov3Restore(OVR_ENV* env, int32_t step) {
  // The shared file writers report through message boxes in the editor; here every failure is
  // answered through the result and the message field, so their reports are kept quiet.
  ReportCapture quiet;
  try {
    return draxel::TheSession().Step(env, step) + 1;
  } catch (const std::bad_alloc&) {
    draxel::TheSession().Reset();
    if (env) Note(env->message, sizeof env->message, "Failed to allocate memory.\r\n");
  } catch (...) {
    draxel::TheSession().Reset();
    if (env) Note(env->message, sizeof env->message, "converting error occurred.\r\n");
  }
  return OVR_RESULT_ERROR;
}

extern "C" DRAXEL_API int32_t Ov3to5Single(INFO* info) {
  ReportCapture quiet;
  try {
    return draxel::TheSession().Single(info);
  } catch (...) {
    draxel::TheSession().Reset();
  }
  return 0;
}
