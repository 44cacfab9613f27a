#pragma once
// Giving the keyboard to an open modeless dialog's window, as a click on its title would: the
// back end that shows real windows installs how it is done; without one (a headless run) the
// request does nothing.
#include <functional>

namespace plat {

class Dialog;

// Asks for the dialog's window to become the active window; the control with the dialog's focus
// then has the keys.
void ActivateModeless(Dialog& d);
// Installs (or, with an empty function, removes) the back end's way of doing it.
void SetModelessActivator(std::function<void(Dialog&)> activate);

}  // namespace plat
