#pragma once
// The modeless attribute panel as the main frame keeps it: at most one panel, of the drawing
// type of the active tool, on the application's current DrawingDefaults. The main frame wires
// its own answers (project open, its rectangle, its work space) into the hooks.
#include <cstdint>
#include <functional>
#include <memory>

#include "editor/properties/attributes/attr_dialog_base.h"

// Creates the dialog of a drawing type of the family; nothing for another type.
std::unique_ptr<CDlgDrawAttr> MakeDrawAttrDialog(uint16_t type, uint32_t modal, const char* caption,
                                                 const ColorRef* table, int count, DrawingDefaults& set,
                                                 plat::Window* parent);

class CAttrPanelHost {
 public:
  struct Hooks {
    std::function<bool()> hasProject;
    // The main frame's window rectangle and its work space (the client area less the docked
    // bars) on the screen.
    std::function<plat::Rect()> frameRect;
    std::function<plat::Rect()> workSpaceRect;
  };
  CAttrPanelHost(DrawingDefaults& current, plat::Window* frame, Hooks hooks)
      : current_(current), frame_(frame), hooks_(std::move(hooks)) {}
  ~CAttrPanelHost();

  // Shows the panel of a drawing type with a view's colours (the request of a tool, or of a view
  // that gets the focus while a panel is open).
  void ShowPanel(uint16_t type, const ColorRef* table, int count);
  // Closes an open panel (its rectangle is kept for the next one).
  void ClosePanel();
  // The view's "Set the attribute": closes an open panel, else opens the one of the tool.
  void TogglePanel(uint16_t type, const ColorRef* table, int count);
  CDlgDrawAttr* panel() const { return panel_.get(); }

 private:
  DrawingDefaults& current_;
  plat::Window* frame_;
  Hooks hooks_;
  std::unique_ptr<CDlgDrawAttr> panel_;
};
