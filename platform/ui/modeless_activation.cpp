/*
 * Keeps the back end's two hooks and a marker of the dialog now being created inactive in
 * function-local statics; a request reaches its hook when one is installed and otherwise does
 * nothing.
 */
#include "platform/ui/modeless_activation.h"

#include <utility>

#include "platform/ui/window.h"

namespace plat {

namespace {

std::function<void(Dialog&)>& Activator() {
  static std::function<void(Dialog&)> activate;
  return activate;
}

std::function<void(Dialog&, bool)>& Shower() {
  static std::function<void(Dialog&, bool)> show;
  return show;
}

// The dialog being created by CreateInactive, while its creation runs.
const Dialog*& OpeningInactive() {
  static const Dialog* d = nullptr;
  return d;
}

}  // namespace

void ActivateModeless(Dialog& d) {
  if (Activator()) Activator()(d);
}

void SetModelessActivator(std::function<void(Dialog&)> activate) { Activator() = std::move(activate); }

bool CreateInactive(Dialog& d) {
  // The earlier marker is put back afterwards, so a CreateInactive nested inside this creation
  // leaves the outer dialog marked when it returns.
  const Dialog* before = OpeningInactive();
  OpeningInactive() = &d;
  const bool ok = d.Create();
  OpeningInactive() = before;
  return ok;
}

bool OpensInactive(const Dialog& d) { return OpeningInactive() == &d; }

void ShowModelessWindow(Dialog& d, bool show) {
  if (Shower() && d.created()) Shower()(d, show);
}

void SetModelessShower(std::function<void(Dialog&, bool)> show) { Shower() = std::move(show); }

}  // namespace plat
