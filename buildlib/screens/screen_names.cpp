/*
 * Cuts names and option codes to the lengths used in compiled screens.
 */
#include "buildlib/screens/screen_names.h"

#include <vector>

#include "buildlib/frame/build_session.h"

namespace kiltrum::screens {

std::string UpperName(std::string name) {
  if (name.size() > 9) name.resize(9);
  std::vector<char> buf(name.begin(), name.end());
  // UpperSjis gets no length, so the buffer it changes in place needs a terminating null.
  buf.push_back('\0');
  UpperSjis(buf.data());
  return std::string(buf.data());
}

std::string OptionCode(const MKC_PROJ* p, int i) {
  const char* o = p ? p->options[i] : nullptr;
  std::string s = o ? o : "";
  if (s.size() > 2) s.resize(2);
  return s;
}

}  // namespace kiltrum::screens
