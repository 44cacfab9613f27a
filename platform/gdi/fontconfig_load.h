#pragma once
// Loading fontconfig ahead of the first text. fontconfig reads its configuration files and font
// lists the first time anything asks it for a font, and a window that measures text (a menu bar, a
// status bar) waits for that before it can show. Started first, the load runs on a thread of its
// own while the caller goes on (the toolkit starting, the windows being made), and the first text
// finds it done; the toolkit's fonts and the text drawing here share it.
#include <thread>

namespace plat {

class FontconfigLoad {
 public:
  FontconfigLoad();
  // Waits for the load to end.
  ~FontconfigLoad();
  FontconfigLoad(const FontconfigLoad&) = delete;
  FontconfigLoad& operator=(const FontconfigLoad&) = delete;

 private:
  std::thread thread_;
};

}  // namespace plat
