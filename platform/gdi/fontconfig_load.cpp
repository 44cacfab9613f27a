#include "platform/gdi/fontconfig_load.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

namespace plat {

FontconfigLoad::FontconfigLoad() {
  try {
    thread_ = std::thread([] { FcInit(); });
  } catch (const std::system_error&) {
    // No thread to spare: the first text loads fontconfig itself.
  }
}

FontconfigLoad::~FontconfigLoad() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace plat
