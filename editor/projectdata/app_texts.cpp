/*
 * Fetches table texts with an empty string in place of null, and turns printf-style arguments into
 * a string sized to fit.
 */
#include "editor/projectdata/app_texts.h"

#include <cstdio>
#include <vector>

#include "editor/res/string_table.h"

const char* AppText(uint32_t id) {
  const char* t = qxres::FindString(id);
  return t ? t : "";
}

std::string FormatTextV(const char* format, va_list args) {
  // The measuring pass uses up its va_list, so it gets a copy and args stays fresh for the writing
  // pass.
  va_list copy;
  va_copy(copy, args);
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n <= 0) return std::string();
  std::vector<char> buf(static_cast<size_t>(n) + 1);
  std::vsnprintf(buf.data(), buf.size(), format, args);
  return std::string(buf.data(), static_cast<size_t>(n));
}

std::string FormatText(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string s = FormatTextV(format, args);
  va_end(args);
  return s;
}
