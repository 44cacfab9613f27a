#pragma once
// Where the model opens a dialog over its owner (the back ends place a dialog opened without an
// owner over the window the user works in by the same rule).
#include "platform/ui/window.h"

namespace plat {

// Where a window of the outer size opens centred over its owner: its outer rectangle over the
// owner's, both as the model reckons them. A framed dialog's outer rectangle is reckoned from its
// corner and its client area with the model's border and caption, never from the frame the
// window manager drew, which is a few dots off that and is known only once the manager has
// framed the owner: a dialog opened right after its owner showed would otherwise stand a few dots
// from where the same dialog opens every later time. The place is kept on the screen.
Point CentredOver(const Window& owner, Size outer);

}  // namespace plat
