// The view's tool commands (each starts a drawing tool by its state), the three selection
// filters, refresh, the scale and polygon dialogs, list browse and the display confirmation, with
// the update handlers that enable and check their menu items and tool buttons.
#include "editor/view/tool_commands.h"

#include <string>

#include "editor/common/code_page_text.h"
#include "editor/doc/doc_kinds.h"
#include "editor/doc/qx_doc.h"
#include "editor/res/command_ids.h"
#include "editor/view/display_confirm.h"
#include "editor/view/screen_view.h"
#include "editor/view/view_command_sets.h"
#include "editor/view/view_dialogs.h"
#include "editor/view/view_environment.h"
#include "model/element_class.h"
#include "model/slot_table.h"
#include "platform/ui/child_frame.h"

// Binds command ids to handlers on a view and lets the view's edit state drive both directions. A
// command handler changes the state through SetEditState, and the matching update handler reads
// editState back to decide the check mark, so no separate record of the current tool is kept. Most
// tools come straight from one table, while the scale and polygon commands first run a modal
// dialog and store its values in the placement tools before their state starts. The services
// object returned here is one shared static instance whose optional hooks supply the main window's
// rectangle and a test of the panel code.
ToolCommandServices& GetToolCommandServices() {
  static ToolCommandServices services;
  return services;
}

namespace {

// The command ids of the tool commands and the states during which each shows checked.
struct ToolCommand {
  uint32_t id;
  EditStateId state;  // the state the command starts (scale and polygon: after their dialog)
  // Both ends are inclusive, so a tool stays checked through all its steps, from choosing it to
  // its last point.
  EditStateId firstChecked, lastChecked;
};
// The ranges compare numerically, so the enumerators of one tool must stay contiguous in
// EditStateId. A foreign state placed between a first and a last value would check the wrong
// button.
constexpr ToolCommand kToolCommands[] = {
    {.id = cmd::DrawLine, .state = kEditLineTool, .firstChecked = kEditLineTool, .lastChecked = kEditLineEnd},
    {.id = cmd::DrawArc, .state = kEditArcTool, .firstChecked = kEditArcTool, .lastChecked = kEditArcEnd},
    {.id = cmd::DrawPolyline,
     .state = kEditPolylineTool,
     .firstChecked = kEditPolylineTool,
     .lastChecked = kEditPolylineMore},
    {.id = cmd::DrawSpline, .state = kEditSplineTool, .firstChecked = kEditSplineTool, .lastChecked = kEditSplineMore},
    {.id = cmd::DrawRectangle, .state = kEditRectTool, .firstChecked = kEditRectTool, .lastChecked = kEditRectCorner},
    {.id = cmd::DrawParallelogram,
     .state = kEditParallelogramTool,
     .firstChecked = kEditParallelogramTool,
     .lastChecked = kEditParallelogramCorner},
    {.id = cmd::DrawEllipse,
     .state = kEditEllipseTool,
     .firstChecked = kEditEllipseTool,
     .lastChecked = kEditEllipseBox},
    {.id = cmd::DrawFill, .state = kEditFillTool, .firstChecked = kEditFillTool, .lastChecked = kEditFillSeed},
    {.id = cmd::DrawCharacter, .state = kEditTextTool, .firstChecked = kEditTextTool, .lastChecked = kEditTextPosition},
    {.id = cmd::DrawBitmap,
     .state = kEditBitmapTool,
     .firstChecked = kEditBitmapTool,
     .lastChecked = kEditBitmapPosition},
    {.id = cmd::DrawTexture,
     .state = kEditTextureTool,
     .firstChecked = kEditTextureTool,
     .lastChecked = kEditTexturePosition},
    {.id = cmd::LineScale,
     .state = kEditLineScaleTool,
     .firstChecked = kEditLineScaleTool,
     .lastChecked = kEditLineScaleBox},
    {.id = cmd::CircularScale,
     .state = kEditCircleScaleTool,
     .firstChecked = kEditCircleScaleTool,
     .lastChecked = kEditCircleScaleEnd},
    {.id = cmd::Polygon,
     .state = kEditPolygonTool,
     .firstChecked = kEditPolygonTool,
     .lastChecked = kEditPolygonCorner},
};

// Gives 0 for a view without a document, which lets callers test the kind with no null check of
// their own.
uint16_t DocKind(const CQxView& v) { return v.GetDocument() ? uint16_t(v.GetDocument()->kind) : 0; }

bool InRange(EditStateId state, EditStateId first, EditStateId last) { return state >= first && state <= last; }

// An unset hook counts as false, which leaves the polygon command enabled.
bool IsPanelCode200to399() {
  const ToolCommandServices& s = GetToolCommandServices();
  return s.isPanelCode200to399 && s.isPanelCode200to399();
}

// The main window's rectangle: the services' answer, else the frame of the work space holding
// the view's child window, else the view's own window.
plat::Rect MainWindowRect(const CQxView& v) {
  const ToolCommandServices& s = GetToolCommandServices();
  // An unset hook and a hook that returns no rectangle both fall through to the next source.
  if (s.mainWindowRect)
    if (std::optional<plat::Rect> r = s.mainWindowRect()) return *r;
  // The cast gives null for a missing parent as well as for one of another type, so a view outside
  // a work space reaches the last fallback.
  if (auto* child = dynamic_cast<plat::ChildFrame*>(v.parent()); child && child->mdi())
    return child->mdi()->frame().windowRect();
  // Right and bottom are origin plus size: an origin of (100, 50) with a 640 x 480 window gives
  // 100, 50, 740, 530.
  const plat::Point o = v.screenOrigin();
  return plat::Rect{o.x, o.y, o.x + v.outerSize().cx, o.y + v.outerSize().cy};
}

// Runs a command of the selection on the view's command route (the attribute and part-contents
// commands), or through the environment's hook when nothing on the route handles it.
void RunSelectionCommand(CQxView& v, uint32_t id) {
  // The hook runs only if Execute reports the command as unhandled, so a command never runs twice.
  // With no hook set either, the request is dropped silently.
  if (v.Execute(plat::CtrlId(id))) return;
  if (const ViewEnvironment& env = GetViewEnvironment(); env.runViewCommand) env.runViewCommand(v, id);
}

}  // namespace

int CQxView::OnCreate() {
  SetScrollSizes(plat::Size{640, 480}, plat::Size{100, 100}, plat::Size{20, 20});
  return 0;
}

void CQxView::OnRefresh() {
  if (IsGraphicDocKind(DocKind(*this))) Invalidate(false);
}

void CQxView::OnLineScale() {
  CDlgScaleProp dlg(1);
  // Cancelling returns before anything is stored, so the earlier scale settings and the current
  // edit state survive.
  if (dlg.DoModal() != plat::kIdOk) return;
  tools_.placement.SetScaleDirection(uint32_t(dlg.direction));
  tools_.placement.SetScaleDivisions(uint32_t(dlg.divisions));
  // Passing through the select state means the tool is always entered from there, even if it was
  // already running when the dialog opened.
  SetEditState(kEditSelect);
  SetEditState(kEditLineScaleTool);
}

void CQxView::OnCircularScale() {
  CDlgScaleProp dlg(0);
  if (dlg.DoModal() != plat::kIdOk) return;
  // Only the divisions are taken over here; the direction set by an earlier line scale stays as it
  // was.
  tools_.placement.SetScaleDivisions(uint32_t(dlg.divisions));
  SetEditState(kEditSelect);
  SetEditState(kEditCircleScaleTool);
}

void CQxView::OnPolygon() {
  CDlgPolygonProp dlg;
  if (dlg.DoModal() != plat::kIdOk) return;
  tools_.placement.SetPolygonCorners(uint32_t(dlg.corners));
  SetEditState(kEditSelect);
  SetEditState(kEditPolygonTool);
}

void CQxView::OnListBrowse() {
  // Repeats the state test of the update handler, so the command does nothing in the middle of a
  // drawing step even when it is invoked directly.
  if (editState_ != kEditSelect || !doc_) return;
  CDlgListBrowse dlg(*doc_, displayInfo_, this);
  if (dlg.DoModal() != plat::kIdOk) return;
  // Clearing waits until the dialog is confirmed, so cancelling keeps the old selection, while
  // confirming replaces it instead of adding to it.
  ClearAllMarks();
  ScreenData& c = doc_->content;
  // Each reference: the element class in the low word, the slot index in the high word. The
  // selection routines leave out what a filter switched off.
  for (uint32_t ref : dlg.references) {
    // For example, 0x00030001 splits into slot 3 and class value 1. The shift leaves 0 to 65535,
    // so the index cannot be negative and only the upper bound needs checking below.
    const int index = int(ref >> 16);
    switch (ref & 0xFFFF) {
      case kElementDrawing:
        if (index < c.drawings.count) SelectDrawing(index, GetDrawingSelectFlag(c.drawings.slots[size_t(index)]));
        break;
      case kElementControl:
        if (index < c.controls.count) SelectControl(index, GetControlSelectFlag(c.controls.slots[size_t(index)]));
        break;
      case kElementPart:
        if (index < c.parts.count) SelectPart(index);
        break;
      default: break;
    }
  }
  // Runs after the loop because the command works on the selection just built. Any other action
  // value leaves the elements selected and does nothing more.
  if (dlg.action == 1) RunSelectionCommand(*this, cmd::ChangeAttribute);
  else if (dlg.action == 2) RunSelectionCommand(*this, cmd::EditPartContents);
}

void CQxView::OnDisplayConfirmation() {
  if (!doc_) return;
  const plat::Rect r = MainWindowRect(*this);
  std::string title;
  doc_->GetTitleText(title, true);
  title = ShownText(title);
  // The dialog receives the centre of the main window: edges 100 and 740 give x = 420. The title
  // pointer refers to the local string, which must stay unchanged until DoModal returns.
  CDlgDisplayConfirm dlg(title.c_str(), (r.left + r.right) / 2, (r.top + r.bottom) / 2, displayInfo_, *doc_);
  dlg.DoModal();
}

void RegisterToolCommands(CQxView& view) {
  // The handlers capture this raw pointer, so none of them may run after the view is destroyed.
  CQxView* v = &view;
  view.OnCommand(cmd::SelectMode, [v] { v->SetEditState(kEditSelect); });
  view.OnUpdate(cmd::SelectMode, [v](plat::CmdUI& ui) {
    ui.enabled = true;
    // Two placement states lie outside the select-to-resizing range and are tested separately, so
    // select mode also shows checked while something is being placed.
    ui.checked = InRange(v->editState(), kEditSelect, kEditResizing) || v->editState() == kEditPlaceWaiting ||
                 v->editState() == kEditPlacePosition;
  });
  for (const ToolCommand& t : kToolCommands) {
    // These two are left out because their enabled state depends on a condition; their update
    // handlers are registered after the loop.
    if (t.id != cmd::DrawTexture && t.id != cmd::Polygon)
      view.OnUpdate(t.id, [v, t](plat::CmdUI& ui) {
        ui.enabled = true;
        ui.checked = InRange(v->editState(), t.firstChecked, t.lastChecked);
      });
    switch (t.id) {
      case cmd::LineScale: view.OnCommand(t.id, [v] { v->OnLineScale(); }); break;
      case cmd::CircularScale: view.OnCommand(t.id, [v] { v->OnCircularScale(); }); break;
      case cmd::Polygon: view.OnCommand(t.id, [v] { v->OnPolygon(); }); break;
      case cmd::DrawTexture:
        view.OnCommand(t.id, [v, t] {
          const uint16_t k = DocKind(*v);
          // The kind is tested again when the command runs, so the state cannot start in another
          // kind of document even if the command arrives without its menu item being updated.
          if (IsScreenDocKind(k) || IsLibraryPartDocKind(k)) v->SetEditState(t.state);
        });
        break;
      default: view.OnCommand(t.id, [v, t] { v->SetEditState(t.state); }); break;
    }
  }
  // The two exceptions to "enabled whenever a view is active".
  view.OnUpdate(cmd::DrawTexture, [v](plat::CmdUI& ui) {
    const uint16_t k = DocKind(*v);
    ui.enabled = IsScreenDocKind(k) || IsLibraryPartDocKind(k);
    ui.checked = InRange(v->editState(), kEditTextureTool, kEditTexturePosition);
  });
  view.OnUpdate(cmd::Polygon, [v](plat::CmdUI& ui) {
    ui.enabled = !IsPanelCode200to399();
    ui.checked = InRange(v->editState(), kEditPolygonTool, kEditPolygonCorner);
  });

  // The selection filters: drawings everywhere, controls in a library part, parts in a screen.
  view.OnCommand(cmd::DrawingSelection, [v] { v->tools().selection.ToggleDrawingSelection(); });
  view.OnUpdate(cmd::DrawingSelection, [v](plat::CmdUI& ui) {
    ui.enabled = true;
    ui.checked = v->tools().selection.drawingSelection() != 0;
  });
  view.OnCommand(cmd::ControlSelection, [v] { v->tools().selection.ToggleControlSelection(); });
  view.OnUpdate(cmd::ControlSelection, [v](plat::CmdUI& ui) {
    ui.enabled = IsLibraryPartDocKind(DocKind(*v));
    // Combining with enabled hides the check mark where the filter does not apply, while the
    // filter's own setting is kept and shows again in a library part.
    ui.checked = ui.enabled && v->tools().selection.controlSelection() != 0;
  });
  view.OnCommand(cmd::PartSelection, [v] { v->tools().selection.TogglePartSelection(); });
  view.OnUpdate(cmd::PartSelection, [v](plat::CmdUI& ui) {
    ui.enabled = IsScreenDocKind(DocKind(*v));
    ui.checked = ui.enabled && v->tools().selection.partSelection() != 0;
  });

  view.OnCommand(cmd::Refresh, [v] { v->OnRefresh(); });
  view.OnUpdate(cmd::Refresh, [v](plat::CmdUI& ui) { ui.enabled = IsGraphicDocKind(DocKind(*v)); });
  view.OnCommand(cmd::ListBrowse, [v] { v->OnListBrowse(); });
  view.OnUpdate(cmd::ListBrowse, [v](plat::CmdUI& ui) { ui.enabled = v->editState() == kEditSelect; });
  view.OnCommand(cmd::DisplayConfirmation, [v] { v->OnDisplayConfirmation(); });
  view.OnUpdate(cmd::DisplayConfirmation, [](plat::CmdUI& ui) { ui.enabled = true; });
}
