/*
 * Connects the placement and attribute commands to one view. Requests about the document, the
 * display or marks on the screen go straight to the view; requests for dialogs, the attribute
 * panel and the contents editor go to a hook of the view environment. A hook that is not set makes
 * a bool request answer false and any other do nothing. To place an element, a command fills the
 * prepared placement and then calls BeginPlacement, which reads its kind.
 */
#include "editor/view/view_command_adapter.h"

#include "editor/view/screen_view.h"
#include "editor/view/view_environment.h"

// Dereferences without a test, so the view must have a document before a command asks for it.
CQxDoc& ViewCommandAdapter::Document() { return *view_.GetDocument(); }

const ScreenDisplayInfo& ViewCommandAdapter::DisplayInfo() const { return view_.displayInfo(); }

void ViewCommandAdapter::RepaintArea(const Rect16& area) {
  if (view_.GetDocument()) view_.RedrawScreenRect(*view_.GetDocument(), area);
}

void ViewCommandAdapter::SetSnapSource() {
  const Placement::Snap& s = placement_.snap;
  view_.UseOwnSnap(s.on ? 1 : 0, s.pitch, s.x, s.y);
}

// Going to select first runs the cancel steps of a figure still under way; the waiting state is
// entered after that, once the tool knows the kind.
void ViewCommandAdapter::BeginPlacement() {
  view_.SetEditState(kEditSelect);
  view_.tools().placement.SetKind(uint32_t(placement_.kind));
  view_.BeginDrag();
  view_.ChangeState(kEditPlaceWaiting);
}

void ViewCommandAdapter::DrawPartCross(int index) { view_.DrawPartCrossAt(index); }

bool ViewCommandAdapter::OpenPartEditor(int index) {
  const ViewEnvironment& env = GetViewEnvironment();
  return env.openPartEditor && env.openPartEditor(view_, index);
}

bool ViewCommandAdapter::RunDrawingAttributes(uint16_t type, const std::string& title, const ColorRef* palette,
                                              int colors, DrawingDefaults& block) {
  const ViewEnvironment& env = GetViewEnvironment();
  return env.runDrawingAttributes && env.runDrawingAttributes(type, title, palette, colors, block);
}

uint16_t ViewCommandAdapter::CurrentDrawingType() const { return StateToDrawingType(view_.editState()); }

bool ViewCommandAdapter::AttributePanelOpen() const {
  const ViewEnvironment& env = GetViewEnvironment();
  return env.drawingAttributePanelOpen && env.drawingAttributePanelOpen();
}

void ViewCommandAdapter::ShowAttributePanel(uint16_t type, const ColorRef* palette, int colors) {
  if (const ViewEnvironment& env = GetViewEnvironment(); env.showDrawingAttributePanel)
    env.showDrawingAttributePanel(type, palette, colors);
}

void ViewCommandAdapter::CloseAttributePanel() {
  if (const ViewEnvironment& env = GetViewEnvironment(); env.closeDrawingAttributePanel) env.closeDrawingAttributePanel();
}

// The panel does not take the focus from the view in either back end.
void ViewCommandAdapter::FocusView() {}
