#pragma once
// What the main frame needs of an editing child window (a screen, library member or program text
// window): its document, whether it holds changes, saving and closing with the user's say.
#include "platform/ui/child_frame.h"

class CBaseDoc;
struct ScreenDisplayInfo;

// How a drawing view shows its screen, as the "Display" dialog sets it.
struct ViewDisplay {
  int rulers = 1;
  int zoom = 100;
  int switchGrid = 1;  // 0 none, 1 lower, 2 upper
  int partView = 3;    // 0 none, 1 frame, 2 picture, 3 both
  int controlView = 3;
  int background = 1;  // library parts: background colour and texture shown
};

class IEditFrame {
 public:
  virtual ~IEditFrame() = default;
  virtual plat::ChildFrame& frame() = 0;
  // The document shown; nullptr for a window without one.
  virtual CBaseDoc* document() const = 0;
  virtual bool IsModified() const = 0;
  virtual bool SaveDocument() = 0;
  // Asks to save when needed and closes; false when the user refused.
  virtual bool CloseAsking() = 0;
  // Editing is disabled while the window serves a modal task.
  virtual bool EditingEnabled() const { return true; }
  // The view's screen description (its touch-cell pitch is the grid unit of the control lists);
  // nullptr for a window without a drawing view.
  virtual const ScreenDisplayInfo* DisplayInfo() const { return nullptr; }

  // The "Display" dialog: a drawing view's settings (false for a window without one), the rulers
  // and zoom at once, the rest on OK (each change repaints as it needs).
  virtual bool GetViewDisplay(ViewDisplay& out) const { return false; }
  virtual void ShowRulers(bool show) {}
  virtual void SetZoom(int percent) {}
  virtual void ApplyViewDisplay(const ViewDisplay& display) {}
  // A program window's editing tool bar.
  virtual bool EditToolBarVisible() const { return false; }
  virtual void ShowEditToolBar(bool show) {}
};
