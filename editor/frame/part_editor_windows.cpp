/*
 * Opens the windows in which a part's contents and a document's program are edited, and connects
 * them to the views and documents that ask for them. FillPartEditorEnvironment installs the
 * callbacks, through which a request reaches OpenPartEditor or OpenProgramEditor. A part editor
 * gets its own document, view and frame, held together in a ScreenWindow that windows_ owns once
 * opening has succeeded. Editors travel through the callbacks as void pointers, a CQxDoc for a
 * part and a CEdWnd for a program, and the two must not be mixed.
 */
#include "editor/frame/part_editor_windows.h"

#include <algorithm>
#include <memory>

#include "editor/common/code_page_text.h"
#include "editor/doc/qx_doc.h"
#include "editor/frame/app_wiring.h"
#include "editor/frame/main_frame.h"
#include "editor/frame/qx_wnd.h"
#include "editor/res/command_ids.h"
#include "editor/text/program_editor.h"
#include "editor/view/screen_view.h"
#include "editor/view/view_environment.h"
#include "model/slot_table.h"

namespace {

// A program window's size when it opens.
constexpr int kProgramWidth = 640, kProgramHeight = 440;

// Where a point of a view's screen shows, in its frame's work space.
plat::Point WorkSpacePointOf(const CQxWnd& frame, const CQxView& view, Point16 p) {
  // Both points are taken on the desktop, so their difference is the point inside the view, which
  // is then added to the view's place in the work space. With desk at 540, 330, origin at 500, 300
  // and the view rectangle starting at 20, 60, the result is 60, 90.
  const plat::Point desk = view.ViewPointToScreen(p);
  const plat::Point origin = view.ClientToScreen(plat::Point{0, 0});
  const plat::Rect r = frame.viewRect();
  return plat::Point{r.left + desk.x - origin.x, r.top + desk.y - origin.y};
}

// The part's contents editor shows what the screen view shows: its palette, zoom, display options
// and rulers.
void TakeOwnerDisplay(CQxWnd& editor, CQxView& view, CQxDoc& doc, const CQxView& ownerView) {
  view.SetupScreen(doc, &doc.area, ownerView.displayInfo().palette.data());
  const ScreenDisplayInfo& from = ownerView.displayInfo();
  ScreenDisplayInfo& to = view.displayInfo();
  to.zoom = from.zoom;
  to.controlView = from.controlView;
  to.partView = from.partView;
  to.gridMode = from.gridMode;
  to.showPartBackground = from.showPartBackground;
  // Comes after the zoom is copied, so that the scroll sizes are computed with the new value.
  view.UpdateScrollSizes();
  if (const CQxWnd* ownerFrame = CQxWnd::FrameOf(ownerView.GetDocument()))
    editor.ShowRulers(ownerFrame->AreRulersVisible());
}

}  // namespace

bool AppWiring::OpenPartEditor(CQxView& ownerView, int index) {
  ReleaseClosed();
  CMainFrame* main = mainFrame();
  CQxDoc* owner = ownerView.GetDocument();
  if (!main || !main->workSpace() || !owner) return false;
  plat::MdiClient& mdi = *main->workSpace();
  PartSlot* slot = GetPartSlot(owner->content.parts, index);
  if (!slot) return false;
  Rect16 box;
  GetPartBounds(*slot, box);

  auto w = std::make_unique<ScreenWindow>();
  w->doc = std::make_unique<CQxDoc>();
  CQxDoc& doc = *w->doc;
  // On success the slot refers to the new document as its editor, which is why a failure further
  // down has to undo that.
  if (!owner->OpenPartEditor(index, doc)) {
    // Already open (E230 shown): the open editor comes forward.
    if ((slot->flags & kSlotBeingEdited) && slot->editor) ActivatePartEditor(slot->editor);
    return false;
  }
  w->view = std::make_unique<CQxView>();
  w->frame = std::make_unique<CQxWnd>();
  CQxWnd& frame = *w->frame;
  CQxView& view = *w->view;
  // The size is provisional; the frame is resized to fit the screen once the view has taken over
  // the owner's zoom and rulers.
  if (!frame.CreateEditor(mdi, doc, view, plat::Rect{0, 0, 320, 240})) {
    // Takes back the mark on the slot, since the document goes away with w on return. Left set,
    // the next request would find the part already being edited and would follow a dangling
    // pointer.
    slot->flags &= uint16_t(~kSlotBeingEdited);
    slot->editor = nullptr;
    return false;
  }
  frame.onDestroyed = [this](CQxWnd& f) { OnWindowDestroyed(f); };
  frame.SetCaption(ShownText(owner->memberName + "." + doc.partName));
  TakeOwnerDisplay(frame, view, doc, ownerView);
  const plat::Size size = frame.GetFrameSizeForScreen();
  const plat::Rect at = frame.restoreRect();
  mdi.Move(frame, plat::Rect{at.left, at.top, at.left + size.cx, at.top + size.cy});
  frame.InvalidateBars();
  frame.ShowEditor();
  // Over the part: the editor's view shows the part where the screen's view shows it.
  const CQxWnd* ownerFrame = CQxWnd::FrameOf(owner);
  // Only a window in its normal state is moved over the part; a maximized or minimized one keeps
  // its place.
  if (ownerFrame && frame.showState() == plat::ChildShow::Normal) {
    const plat::Point want = WorkSpacePointOf(*ownerFrame, ownerView, box.tl);
    const plat::Point now = WorkSpacePointOf(frame, view, doc.area.tl);
    const plat::Rect r = frame.restoreRect();
    // The distance between where the part shows in the screen's view and in the editor's: wanted
    // 120, 80 and now 30, 50 moves the frame by 90, 30 with its size unchanged.
    const int dx = want.x - now.x, dy = want.y - now.y;
    mdi.Move(frame, plat::Rect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy});
  }
  mdi.Activate(frame);
  view.Flush();
  // Ownership passes only here; on the earlier returns, w destroys whatever was made.
  windows_.push_back(std::move(w));
  return true;
}

void AppWiring::ActivatePartEditor(void* editor) {
  // The pointer must be the part's CQxDoc, as kept in the slot's editor field, because the cast
  // cannot check it.
  CQxWnd* frame = CQxWnd::FrameOf(static_cast<const CQxDoc*>(editor));
  if (!frame || !frame->mdi()) return;
  if (frame->IsIconic()) frame->mdi()->Restore(*frame);
  frame->mdi()->Activate(*frame);
}

void* AppWiring::OpenProgramEditor(CQxDoc& doc, const std::string& title) {
  CMainFrame* main = mainFrame();
  if (!main || !main->workSpace()) return nullptr;
  // Cascaded from the document's window.
  plat::Point at{0, 0};
  if (const CQxWnd* frame = CQxWnd::FrameOf(&doc)) {
    const plat::Rect r = frame->restoreRect();
    // Negative positions count as 0, so a document window partly off the top or left still gives a
    // program window inside the work space.
    at = plat::Point{std::max(r.left, 0) + plat::kChildCaption, std::max(r.top, 0) + plat::kChildCaption};
  }
  CEdWnd* w = OpenProgramWindow(*main->workSpace(), doc,
                                plat::Rect{at.x, at.y, at.x + kProgramWidth, at.y + kProgramHeight});
  if (w) w->SetCaption(ShownText(title));
  // Null when no window could be made. The result goes back as a void pointer and must later be
  // cast to CEdWnd, as activateProgramWindow does.
  return w;
}

void AppWiring::FillPartEditorEnvironment() {
  ViewEnvironment& view = GetViewEnvironment();
  view.openPartEditor = [this](CQxView& v, int index) { return OpenPartEditor(v, index); };
  view.activatePartEditor = [this](void* editor) { ActivatePartEditor(editor); };
  DocEnvironment& doc = GetDocEnvironment();
  doc.openProgramWindow = [this](CQxDoc& d, const std::string& title) { return OpenProgramEditor(d, title); };
  doc.activateProgramWindow = [](void* editor) {
    auto* w = static_cast<CEdWnd*>(editor);
    if (w->mdi()) w->mdi()->Activate(*w);
  };
}

void RegisterPartEditorCommands(CQxWnd& frame) {
  frame.OnCommand(cmd::EditProgram, [&frame] {
    if (CQxDoc* doc = frame.document()) doc->OnEditProgram();
  });
  frame.OnUpdate(cmd::EditProgram, [&frame](plat::CmdUI& ui) {
    const CQxDoc* doc = frame.document();
    ui.enabled = doc && doc->IsCommandEnabled(cmd::EditProgram);
    // The menu text follows the document's kind; for other kinds it is left as it was.
    if (doc && doc->kind == kDocScreen) ui.text = "Edit screen program(&B)";
    else if (doc && doc->kind == kDocLibraryPart) ui.text = "Edit parts program(&B)";
  });
  // The part's contents go back into their screen's part.
  frame.OnCommand(cmd::SavePartEditing, [&frame] {
    // Only a document with an owner has a part to go back into, so for others the command does
    // nothing.
    if (frame.document() && frame.document()->owner) frame.SaveOwnDocument();
  });
}
