#pragma once
// Controls of the windowed back end that live in files of their own (list and tree views, scroll
// and progress bars): each shows one model control and feeds the user's actions into the model
// through the window that holds it. Only the back end's own sources include this header.
#include <wx/image.h>
#include <wx/window.h>

#include <functional>

#include "platform/ui/window.h"
#include "platform/wx/wx_internal.h"

namespace plat {

// What such a control needs of the window that holds it.
class ControlSite {
 public:
  virtual ~ControlSite() = default;
  // Runs the user's action on the model as every control of the window does (the model is told,
  // then the window shows what the model kept).
  virtual void UserInput(CtrlId id, const std::function<void()>& action) = 0;
  virtual Window& model() = 0;
};

// The native side of one model control of these families.
class ModelControl : public wxi::ModelBound {
 public:
  // A control that reads the model only when the model tells it to needs nothing more.
  void Detach() override {}
  // Shows the whole state of the model control.
  virtual void Sync() = 0;
  // Shows one changed row of a list view.
  virtual void RowsChanged(RowChange what, int row) { Sync(); }
  // The tree item at a client point, as shown; false when the control is not a tree.
  virtual bool HitTest(Point client, TreeItem& item, uint32_t& where) const { return false; }
  // The model gave the mouse to this control (or took it back).
  virtual void Capture(bool on) {}
};

// Creates the native control for list views, tree views, scroll bars and progress bars; nullptr
// for other kinds. The window it gives is also a ModelControl.
wxWindow* CreateModelControl(ControlSite& site, wxWindow* parent, Control& c, wxPoint at, wxSize size);

// A surface of the drawing layer as an image of the toolkit.
wxImage SurfaceToImage(const Surface& s);

// Mouse events of a native control that the model window wants (it has a mouse handler for the
// control, or a control of it holds the capture) go to the model as client points of the control
// they are meant for.
void ForwardMouse(ControlSite& site, wxWindow* native, CtrlId id);

}  // namespace plat
