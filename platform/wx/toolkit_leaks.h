#pragma once
// Included once by the main file of each program that shows wx windows. In sanitizer builds the
// toolkit, its libraries and the fonts keep caches for the life of the process, which the leak
// check is not to report as the program's own.

#if defined(__SANITIZE_ADDRESS__)
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:libgtk-3\nleak:libgdk-3\nleak:libglib-2.0\nleak:libgobject-2.0\nleak:libgio-2.0\n"
         "leak:libfontconfig\nleak:libpango\nleak:libcairo\nleak:libharfbuzz\nleak:libX11\n"
         "leak:libatk\nleak:libatk-bridge\nleak:libdbus\nleak:libwx_\nleak:libgdk_pixbuf\n"
         "leak:libepoxy\nleak:libxkbcommon\nleak:libfreetype\nleak:libatspi\n";
}
#endif
