#pragma once
// Giving the keyboard to an open modeless dialog's window, as a click on its title would, and the
// modeless windows that open beside the user's work without taking the keyboard from it (a tool's
// panel, a window of information), hidden and shown again: the back end that shows real windows
// installs how it is done; without one (a headless run) the requests do nothing more than the
// model does.
#include <functional>

namespace plat {

class Dialog;

// Asks for the dialog's window to become the active window; the control with the dialog's focus
// then has the keys.
void ActivateModeless(Dialog& d);
// Installs (or, with an empty function, removes) the back end's way of doing it.
void SetModelessActivator(std::function<void(Dialog&)> activate);

// Creates the dialog modeless (Dialog::Create) with its window shown without taking the keyboard
// from the window that has it; a click gives it the keyboard. False when the creation failed.
bool CreateInactive(Dialog& d);
// For back ends: whether the dialog being created now was asked to open inactive.
bool OpensInactive(const Dialog& d);
// Hides the created dialog's window, or shows it again without taking the keyboard; the dialog
// keeps its controls, place and size.
void ShowModelessWindow(Dialog& d, bool show);
// Installs (or removes) the back end's way of hiding and showing.
void SetModelessShower(std::function<void(Dialog&, bool)> show);

}  // namespace plat
