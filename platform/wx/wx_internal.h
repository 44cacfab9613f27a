#pragma once
// Shared between the files of the wx back end (not for programs): the work space of each frame,
// the key map, and the parts of the child windows and views that the other files reach.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <wx/iconbndl.h>
#include <wx/image.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include "platform/gdi/surface.h"
#include "platform/ui/frame.h"

namespace plat {

class ChildFrame;
class ScrollView;

namespace wxi {

// A native window that reads its model outside of the toolkit's events (a virtual list asks for
// the texts of the rows it paints, a combo box for its items' pictures).
class ModelBound {
 public:
  virtual ~ModelBound() = default;
  // The model's window goes: nothing of it is read or told from now on.
  virtual void Detach() = 0;
};

// The window behind a frame's child windows, registered by the frame's host while it lives.
std::map<const FrameWindow*, wxWindow*>& WorkSpaces();

// A toolkit key code as a virtual-key number (0 for keys the programs do not know) and whether
// it is an extended key.
struct KeyInfo {
  int virtualKey = 0;
  bool extended = false;
};
KeyInfo MapKey(int wxKeyCode);
// The toolkit key code of a virtual-key number (WXK_NONE when there is none).
int WxKeyOf(int virtualKey);

// The native window of a child frame (nullptr when it has none).
wxWindow* ChildWindowOf(const ChildFrame* c);
// Every child window of every frame's work space, top first (for the window report).
struct ChildReport {
  std::string caption;
  bool active = false;
  bool shown = false;
  // Its view's drawing area on the screen (empty without a shown view) and the view's scroll
  // position: where the program's pixel (0, 0) stands.
  int viewX = 0, viewY = 0, viewW = 0, viewH = 0;
  int scrollX = 0, scrollY = 0;
  bool focused = false;  // its view has the keyboard
};
std::vector<ChildReport> ChildWindows();

// The X window of a shown top-level window of the toolkit, or 0.
unsigned long XWindowOf(wxWindow* top);
// The view window the pointer was last in: the one that shows the cursor shape.
wxWindow*& CursorWindow();
// Places a view's native windows at its child frame's client area.
void PlaceView(ScrollView& v);
// Places the panel of a child frame's form at its client area.
void PlaceForm(ChildFrame& c);
// Gives the keyboard to a view's window.
void FocusView(ScrollView& v);
// Gives the keyboard to the active child window of a frame's work space (its view, or the field
// of its form that last had it); false when there is none.
bool FocusWorkSpace(wxWindow* space);
// The window a view draws in, or nullptr.
wxWindow* ViewCanvas(const ScrollView& v);
// The window a box or a modal dialog with no owner of its own belongs to: the active window, else
// the shown main window; nullptr when there is neither.
wxWindow* DefaultOwner();
// Whether the keyboard is in a native control (or in a part of it, or in its dropped-down list)
// both by the toolkit's own record and by where the display sends the keys: the toolkit may name
// a control it has only asked to give the keyboard to while the keys still go to another.
bool KeyboardIn(wxWindow* n);
// Whether the keyboard is on a control of the top-level window that is enabled and shown.
bool HasLiveFocus(wxWindow* top);
// Gives the keyboard to the first control of the top-level window, in the order of its keys,
// that is enabled and shown and takes the focus; false when it has none.
bool FocusFirstLiveControl(wxWindow* top);
// Opens the entry of the menu bar of a dialog's owner window whose access key is the letter, as
// Alt and the letter typed in the owner would; false when the owner has no such entry.
bool OpenOwnersMenu(wxWindow* dialog, int letter);

// Cuts a native window and every window in it off from the model that is about to go: none of
// their handlers runs from then on (the toolkit still delivers what it has queued, a button's
// release after a double-click that closed a dialog, say), and the controls that read the model
// when the toolkit asks for it (rows to paint, pictures of items) let go of it.
void Disconnect(wxWindow* w);
// Takes a native window down whose model has gone: it is disconnected and hidden, and deleted
// when the toolkit is idle (it may be the window whose handler is running).
void Retire(wxWindow* w);

// Lays a top-level window that is about to show for the first time out at its own size: under a
// window manager the toolkit would lay it out at its bare minimum of a few dots first.
void PresizeBeforeShow(wxWindow* top);
// Sends what the toolkit holds for the display now (a window just shown is mapped at once) rather
// than when the main loop next runs.
void FlushDisplay();
// Whether the toolkit has mapped the top-level window (true where it cannot say).
bool TopLevelMapped(wxWindow* top);
// A shown top-level window's outer rectangle (frame and caption included) on the screen, as the
// display server has it. The toolkit's own idea of it changes with what it has learnt of the
// window manager's frame so far: read on one opening as the frame's corner and on another as the
// client area's, it put a window opened over it a caption's height lower each time.
wxRect FrameRect(wxTopLevelWindow* top);
// Moves a shown top-level window so that its outer rectangle's corner lies at (x, y), the corner
// FrameRect reads; the toolkit's own move before it shows.
void MoveFrame(wxTopLevelWindow* top, int x, int y);
// Whether the X server shows the top-level window (the window manager has mapped it); the
// toolkit's word where the X server cannot be asked.
bool OnScreen(wxTopLevelWindow* top);
// Runs `then` from the main loop once the window manager has handled every request this program
// sent before the call (a move of a window among them); at the main loop's next turn where no
// window manager answers such a question.
void AfterWindowManager(std::function<void()> then);
// The toolkit's own connection to the X display (an Xlib Display*), or null on another display.
void* X11Display();

// The program icon (WxUi::SetProgramIcon) on a top-level window; nothing when none is set.
void ShowProgramIcon(wxTopLevelWindow* top);
// The folder a chooser opens in: the one asked for, else the nearest folder above it that exists,
// else the home folder. Given no folder it would open in the toolkit's list of recent files, where
// a typed name does not enable its button.
std::string StartFolder(const std::string& wanted);

// A part of a surface as a toolkit image.
wxImage SurfaceImage(const Surface& s, const wxRect& part);

}  // namespace wxi
}  // namespace plat
