#include "editor/view/view_environment.h"

ViewEnvironment& GetViewEnvironment() {
  static ViewEnvironment env;
  return env;
}
