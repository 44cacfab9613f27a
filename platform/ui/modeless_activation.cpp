#include "platform/ui/modeless_activation.h"

#include <utility>

namespace plat {

namespace {

std::function<void(Dialog&)>& Activator() {
  static std::function<void(Dialog&)> activate;
  return activate;
}

}  // namespace

void ActivateModeless(Dialog& d) {
  if (Activator()) Activator()(d);
}

void SetModelessActivator(std::function<void(Dialog&)> activate) { Activator() = std::move(activate); }

}  // namespace plat
