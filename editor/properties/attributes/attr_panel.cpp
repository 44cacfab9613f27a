#include "editor/properties/attributes/attr_panel.h"

#include "editor/properties/attributes/attr_content_dialogs.h"
#include "editor/properties/attributes/attr_shape_dialogs.h"
#include "platform/ui/modeless_activation.h"

std::unique_ptr<CDlgDrawAttr> MakeDrawAttrDialog(uint16_t type, uint32_t modal, const char* caption,
                                                 const ColorRef* table, int count, DrawingDefaults& set,
                                                 plat::Window* parent) {
  switch (type) {
    case kDrawLine: return std::make_unique<CDlgDrawLine>(modal, caption, table, count, set, parent);
    case kDrawPolyline: return std::make_unique<CDlgDrawPolyline>(modal, caption, table, count, set, parent);
    case kDrawArc: return std::make_unique<CDlgDrawArc>(modal, caption, table, count, set, parent);
    case kDrawSpline: return std::make_unique<CDlgDrawSpline>(modal, caption, table, count, set, parent);
    case kDrawRect: return std::make_unique<CDlgDrawRect>(modal, caption, table, count, set, parent);
    case kDrawParallelogram:
      return std::make_unique<CDlgDrawParallelogram>(modal, caption, table, count, set, parent);
    case kDrawEllipse: return std::make_unique<CDlgDrawEllipse>(modal, caption, table, count, set, parent);
    case kDrawFill: return std::make_unique<CDlgDrawFill>(modal, caption, table, count, set, parent);
    case kDrawText: return std::make_unique<CDlgDrawText>(modal, caption, table, count, set, parent);
    case kDrawBitmap: return std::make_unique<CDlgDrawBitmap>(modal, caption, table, count, set, parent);
    case kDrawTexture: return std::make_unique<CDlgDrawTexture>(modal, caption, table, count, set, parent);
    default: return nullptr;
  }
}

CAttrPanelHost::~CAttrPanelHost() {
  ClosePanel();
  CDlgDrawAttr::DeleteClosedPanels();
}

void CAttrPanelHost::ShowPanel(uint16_t type, const ColorRef* table, int count) {
  CDlgDrawAttr::DeleteClosedPanels();
  if (hooks_.hasProject && !hooks_.hasProject()) return;
  if (panel_) {
    if (panel_->drawingType() == type) {
      panel_->SetPalette(table);
      return;
    }
    ClosePanel();
  }
  std::unique_ptr<CDlgDrawAttr> dlg = MakeDrawAttrDialog(type, 0, nullptr, table, count, current_, frame_);
  if (!dlg) return;
  panel_ = std::move(dlg);
  panel_->SetOwnerPointer(&panel_);
  if (hooks_.frameRect && hooks_.workSpaceRect) {
    // The first panel docks at the bottom-left corner of the main frame's work space: beside the
    // docked tool bars and above the bars at the bottom, none of which it covers.
    panel_->SetDock(hooks_.workSpaceRect(), hooks_.frameRect());
  }
  // The panel opens beside the view, which keeps the keyboard: arrows and Return go on acting on
  // the screen after a tool is chosen. A click gives the panel the keyboard.
  if (!plat::CreateInactive(*panel_)) panel_.reset();
}

void CAttrPanelHost::ClosePanel() {
  if (panel_) panel_->DestroyWindow();  // stores the rectangle and gives the panel up
  panel_.reset();
}

void CAttrPanelHost::TogglePanel(uint16_t type, const ColorRef* table, int count) {
  if (panel_) ClosePanel();
  else ShowPanel(type, table, count);
}
