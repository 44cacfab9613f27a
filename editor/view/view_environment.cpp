/*
 * Keeps one shared environment for the whole program and reads the snap settings, preferring the
 * live callback over the stored copies.
 */
#include "editor/view/view_environment.h"

ViewEnvironment& GetViewEnvironment() {
  static ViewEnvironment env;
  return env;
}

std::array<int32_t, 4> SettingsSnap() {
  const ViewEnvironment& env = GetViewEnvironment();
  if (env.settingsSnap) return env.settingsSnap();
  const ViewSettings& s = env.settings;
  return {s.snapOn, s.snap, s.snapX, s.snapY};
}
