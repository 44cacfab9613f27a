#pragma once
// The screen editing view as the control placement and attribute commands see it: one adapter
// per view, owned by the view, holding the element a command has prepared for placing (states 34
// and 35) until it is placed or the placement is cancelled. What lies outside the view (the
// drawing attribute dialogs, the main frame's attribute panel, the contents editor's window) is
// reached through the view environment's hooks.
#include "editor/properties/oper_attribute_commands.h"

class CQxView;

class ViewCommandAdapter : public AttributeCommandView {
 public:
  explicit ViewCommandAdapter(CQxView& view) : view_(view) {}

  CQxDoc& Document() override;
  const ScreenDisplayInfo& DisplayInfo() const override;
  Placement& PreparedPlacement() override { return placement_; }
  void RepaintArea(const Rect16& area) override;
  void SetSnapSource() override;
  void BeginPlacement() override;

  void DrawPartCross(int index) override;
  bool OpenPartEditor(int index) override;
  bool RunDrawingAttributes(uint16_t type, const std::string& title, const ColorRef* palette, int colors,
                            DrawingDefaults& block) override;
  uint16_t CurrentDrawingType() const override;
  bool AttributePanelOpen() const override;
  void ShowAttributePanel(uint16_t type, const ColorRef* palette, int colors) override;
  void CloseAttributePanel() override;
  void FocusView() override;

  // Forgets the prepared element (placed, or the placement cancelled).
  void ClearPlacement() { placement_ = Placement{}; }

 private:
  CQxView& view_;
  Placement placement_;
};
