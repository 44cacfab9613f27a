#pragma once
// Top-level windows as another program on the same display sees them (for the GUI tests).
#include <string>

#include <sys/types.h>

namespace xtest {

// Whether a shown top-level window has the title.
bool HasTopLevel(const std::string& title);
// Asks the shown top-level window with the title to close, as a window manager's close button
// does; false when there is none.
bool CloseTopLevel(const std::string& title);

// A window manager on the display for the life of the object: openbox, started when none runs.
class WindowManager {
 public:
  WindowManager();
  ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;
  // Whether one runs.
  bool ok() const { return ok_; }

 private:
  pid_t pid_ = 0;
  bool ok_ = false;
};

}  // namespace xtest
