// The view's tool commands (each starts a drawing tool by its state), the three selection
// filters, refresh, the scale and polygon dialogs, list browse and the display confirmation, with
// the update handlers that enable and check their menu items and tool buttons.
#include "editor/view/tool_commands.h"

#include <string>

#include "editor/common/code_page_text.h"
#include "editor/doc/doc_kinds.h"
#include "editor/doc/qx_doc.h"
#include "editor/view/display_confirm.h"
#include "editor/view/screen_view.h"
#include "editor/view/view_command_sets.h"
#include "editor/view/view_dialogs.h"
#include "editor/view/view_environment.h"
#include "model/slot_table.h"
#include "platform/ui/child_frame.h"

ToolCommandServices& GetToolCommandServices() {
  static ToolCommandServices services;
  return services;
}

namespace {

// The command ids of the tool commands and the states during which each shows checked.
struct ToolCommand {
  uint32_t id;
  EditStateId state;  // the state the command starts (scale and polygon: after their dialog)
  EditStateId firstChecked, lastChecked;
};
constexpr ToolCommand kToolCommands[] = {
    {.id = 32840, .state = kEditLineTool, .firstChecked = kEditLineTool, .lastChecked = kEditLineEnd},
    {.id = 32841, .state = kEditArcTool, .firstChecked = kEditArcTool, .lastChecked = kEditArcEnd},
    {.id = 32842, .state = kEditPolylineTool, .firstChecked = kEditPolylineTool, .lastChecked = kEditPolylineMore},
    {.id = 32843, .state = kEditSplineTool, .firstChecked = kEditSplineTool, .lastChecked = kEditSplineMore},
    {.id = 32844, .state = kEditRectTool, .firstChecked = kEditRectTool, .lastChecked = kEditRectCorner},
    {.id = 32869,
     .state = kEditParallelogramTool,
     .firstChecked = kEditParallelogramTool,
     .lastChecked = kEditParallelogramCorner},
    {.id = 32845, .state = kEditEllipseTool, .firstChecked = kEditEllipseTool, .lastChecked = kEditEllipseBox},
    {.id = 32846, .state = kEditFillTool, .firstChecked = kEditFillTool, .lastChecked = kEditFillSeed},
    {.id = 32847, .state = kEditTextTool, .firstChecked = kEditTextTool, .lastChecked = kEditTextPosition},
    {.id = 32848, .state = kEditBitmapTool, .firstChecked = kEditBitmapTool, .lastChecked = kEditBitmapPosition},
    {.id = 32870, .state = kEditTextureTool, .firstChecked = kEditTextureTool, .lastChecked = kEditTexturePosition},
    {.id = 32821, .state = kEditLineScaleTool, .firstChecked = kEditLineScaleTool, .lastChecked = kEditLineScaleBox},
    {.id = 32820,
     .state = kEditCircleScaleTool,
     .firstChecked = kEditCircleScaleTool,
     .lastChecked = kEditCircleScaleEnd},
    {.id = 32917, .state = kEditPolygonTool, .firstChecked = kEditPolygonTool, .lastChecked = kEditPolygonCorner},
};

enum : uint32_t {
  kCmdSelectMode = 32783,
  kCmdTexture = 32870,
  kCmdCharacter = 32847,
  kCmdLineScale = 32821,
  kCmdCircularScale = 32820,
  kCmdPolygon = 32917,
  kCmdDrawingSelection = 32921,
  kCmdControlSelection = 32922,
  kCmdPartSelection = 32923,
  kCmdRefresh = 32778,
  kCmdListBrowse = 32857,
  kCmdDisplayConfirmation = 32914,
  kCmdChangeAttribute = 32796,
  kCmdEditPartContents = 32887,
};

uint16_t DocKind(const CQxView& v) { return v.GetDocument() ? uint16_t(v.GetDocument()->kind) : 0; }

bool InRange(EditStateId state, EditStateId first, EditStateId last) { return state >= first && state <= last; }

bool IsPanelCode200to399() {
  const ToolCommandServices& s = GetToolCommandServices();
  return s.isPanelCode200to399 && s.isPanelCode200to399();
}

// The main window's rectangle: the services' answer, else the frame of the work space holding
// the view's child window, else the view's own window.
plat::Rect MainWindowRect(const CQxView& v) {
  const ToolCommandServices& s = GetToolCommandServices();
  if (s.mainWindowRect)
    if (std::optional<plat::Rect> r = s.mainWindowRect()) return *r;
  if (auto* child = dynamic_cast<plat::ChildFrame*>(v.parent()); child && child->mdi())
    return child->mdi()->frame().windowRect();
  const plat::Point o = v.screenOrigin();
  return plat::Rect{o.x, o.y, o.x + v.outerSize().cx, o.y + v.outerSize().cy};
}

// Runs a command of the selection on the view's command route (the attribute and part-contents
// commands), or through the environment's hook when nothing on the route handles it.
void RunSelectionCommand(CQxView& v, uint32_t id) {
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
  if (dlg.DoModal() != plat::kIdOk) return;
  tools_.placement.SetScaleDirection(uint32_t(dlg.direction));
  tools_.placement.SetScaleDivisions(uint32_t(dlg.divisions));
  SetEditState(kEditSelect);
  SetEditState(kEditLineScaleTool);
}

void CQxView::OnCircularScale() {
  CDlgScaleProp dlg(0);
  if (dlg.DoModal() != plat::kIdOk) return;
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
  if (editState_ != kEditSelect || !doc_) return;
  CDlgListBrowse dlg(*doc_, displayInfo_, this);
  if (dlg.DoModal() != plat::kIdOk) return;
  ClearAllMarks();
  ScreenData& c = doc_->content;
  // Each reference: the element class in the low word, the slot index in the high word. The
  // selection routines leave out what a filter switched off.
  for (uint32_t ref : dlg.references) {
    const int index = int(ref >> 16);
    switch (ref & 0xFFFF) {
      case 0x100:
        if (index < c.drawings.count) SelectDrawing(index, GetDrawingSelectFlag(c.drawings.slots[size_t(index)]));
        break;
      case 0x200:
        if (index < c.controls.count) SelectControl(index, GetControlSelectFlag(c.controls.slots[size_t(index)]));
        break;
      case 0x300:
        if (index < c.parts.count) SelectPart(index);
        break;
      default: break;
    }
  }
  if (dlg.action == 1) RunSelectionCommand(*this, kCmdChangeAttribute);
  else if (dlg.action == 2) RunSelectionCommand(*this, kCmdEditPartContents);
}

void CQxView::OnDisplayConfirmation() {
  if (!doc_) return;
  const plat::Rect r = MainWindowRect(*this);
  std::string title;
  doc_->GetTitleText(title, true);
  title = ShownText(title);
  CDlgDisplayConfirm dlg(title.c_str(), (r.left + r.right) / 2, (r.top + r.bottom) / 2, displayInfo_, *doc_);
  dlg.DoModal();
}

void RegisterToolCommands(CQxView& view) {
  CQxView* v = &view;
  view.OnCommand(kCmdSelectMode, [v] { v->SetEditState(kEditSelect); });
  view.OnUpdate(kCmdSelectMode, [v](plat::CmdUI& ui) {
    ui.enabled = true;
    ui.checked = InRange(v->editState(), kEditSelect, kEditResizing) || v->editState() == kEditPlaceWaiting ||
                 v->editState() == kEditPlacePosition;
  });
  for (const ToolCommand& t : kToolCommands) {
    if (t.id != kCmdTexture && t.id != kCmdPolygon)
      view.OnUpdate(t.id, [v, t](plat::CmdUI& ui) {
        ui.enabled = true;
        ui.checked = InRange(v->editState(), t.firstChecked, t.lastChecked);
      });
    switch (t.id) {
      case kCmdLineScale: view.OnCommand(t.id, [v] { v->OnLineScale(); }); break;
      case kCmdCircularScale: view.OnCommand(t.id, [v] { v->OnCircularScale(); }); break;
      case kCmdPolygon: view.OnCommand(t.id, [v] { v->OnPolygon(); }); break;
      case kCmdTexture:
        view.OnCommand(t.id, [v, t] {
          const uint16_t k = DocKind(*v);
          if (IsScreenDocKind(k) || IsLibraryPartDocKind(k)) v->SetEditState(t.state);
        });
        break;
      default: view.OnCommand(t.id, [v, t] { v->SetEditState(t.state); }); break;
    }
  }
  // The two exceptions to "enabled whenever a view is active".
  view.OnUpdate(kCmdTexture, [v](plat::CmdUI& ui) {
    const uint16_t k = DocKind(*v);
    ui.enabled = IsScreenDocKind(k) || IsLibraryPartDocKind(k);
    ui.checked = InRange(v->editState(), kEditTextureTool, kEditTexturePosition);
  });
  view.OnUpdate(kCmdPolygon, [v](plat::CmdUI& ui) {
    ui.enabled = !IsPanelCode200to399();
    ui.checked = InRange(v->editState(), kEditPolygonTool, kEditPolygonCorner);
  });

  // The selection filters: drawings everywhere, controls in a library part, parts in a screen.
  view.OnCommand(kCmdDrawingSelection, [v] { v->tools().selection.ToggleDrawingSelection(); });
  view.OnUpdate(kCmdDrawingSelection, [v](plat::CmdUI& ui) {
    ui.enabled = true;
    ui.checked = v->tools().selection.drawingSelection() != 0;
  });
  view.OnCommand(kCmdControlSelection, [v] { v->tools().selection.ToggleControlSelection(); });
  view.OnUpdate(kCmdControlSelection, [v](plat::CmdUI& ui) {
    ui.enabled = IsLibraryPartDocKind(DocKind(*v));
    ui.checked = ui.enabled && v->tools().selection.controlSelection() != 0;
  });
  view.OnCommand(kCmdPartSelection, [v] { v->tools().selection.TogglePartSelection(); });
  view.OnUpdate(kCmdPartSelection, [v](plat::CmdUI& ui) {
    ui.enabled = IsScreenDocKind(DocKind(*v));
    ui.checked = ui.enabled && v->tools().selection.partSelection() != 0;
  });

  view.OnCommand(kCmdRefresh, [v] { v->OnRefresh(); });
  view.OnUpdate(kCmdRefresh, [v](plat::CmdUI& ui) { ui.enabled = IsGraphicDocKind(DocKind(*v)); });
  view.OnCommand(kCmdListBrowse, [v] { v->OnListBrowse(); });
  view.OnUpdate(kCmdListBrowse, [v](plat::CmdUI& ui) { ui.enabled = v->editState() == kEditSelect; });
  view.OnCommand(kCmdDisplayConfirmation, [v] { v->OnDisplayConfirmation(); });
  view.OnUpdate(kCmdDisplayConfirmation, [](plat::CmdUI& ui) { ui.enabled = true; });
}
