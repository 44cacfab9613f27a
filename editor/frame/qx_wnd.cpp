/*
 * Runs the child window of a screen editor: it builds frame, rulers and view over one document,
 * places and sizes the window, and saves or closes it along with the editors opened from it. The
 * frame does not own its document or view, and a shared list of live frames turns a document
 * pointer back into its window. Save and close requests go down through the part slots first and
 * then reach the document itself, so nested contents are written back before their owner is saved.
 * OpenScreenWindow shows the order needed: read, create, set up the view, size, show.
 */
#include "editor/frame/qx_wnd.h"

#include <algorithm>
#include <vector>

#include "editor/common/code_page_text.h"
#include "editor/common/messages.h"
#include "editor/common/number_string.h"
#include "editor/doc/command_rows.h"
#include "editor/doc/qx_doc.h"
#include "editor/frame/frame_document_commands.h"
#include "editor/frame/part_editor_windows.h"
#include "editor/res/command_ids.h"
#include "editor/res/message_ids.h"
#include "editor/res/string_table.h"
#include "platform/base/codepage.h"
#include "platform/ui/message_box.h"

namespace {

constexpr uint32_t kAskSaveChanged = msg::HasChangedSave;  // "%s has been changed, save it?"

// The list is built on first use, so it exists however early a frame is constructed. It holds
// plain pointers; the constructor adds and the destructor removes, which keeps dead frames out of
// it.
std::vector<CQxWnd*>& Frames() {
  static std::vector<CQxWnd*> frames;
  return frames;
}

// The frame of a part's contents editor: the slot points at the editor's document.
CQxWnd* EditorFrameOf(void* editor) { return CQxWnd::FrameOf(static_cast<const CQxDoc*>(editor)); }

// The text with its "%s" replaced by the argument.
std::string Format1(const std::string& format, const std::string& arg) {
  // Only the first "%s" is replaced, and the argument is inserted as plain text, so a percent sign
  // in a document name is not read as a format. A format without "%s" comes back unchanged.
  const size_t at = format.find("%s");
  if (at == std::string::npos) return format;
  return format.substr(0, at) + arg + format.substr(at + 2);
}

}  // namespace

bool CQxWnd::maximizeFirstFrame = false;

CQxWnd::CQxWnd() { Frames().push_back(this); }

CQxWnd::~CQxWnd() { Frames().erase(std::remove(Frames().begin(), Frames().end(), this), Frames().end()); }

CQxWnd* CQxWnd::FrameOf(const CQxDoc* doc) {
  if (!doc) return nullptr;
  // A frame is in the list from its constructor on, before it has a window, so created() is tested
  // too. Callers get nullptr for a document whose window is not there and must handle that case.
  for (CQxWnd* f : Frames())
    if (f->doc_ == doc && f->created()) return f;
  return nullptr;
}

bool CQxWnd::CreateEditor(plat::MdiClient& mdi, CQxDoc& doc, CQxView& view, const plat::Rect& rect) {
  // Both pointers are set before the window is made and stay set when creation fails. The document
  // and the view must outlive the frame's use of them.
  doc_ = &doc;
  view_ = &view;
  std::string title;
  doc.GetTitleText(title, false);
  // Names are kept in the code page; the title shows them converted.
  if (!Create(mdi, ShownText(title), rect, /*visible=*/false)) return false;
  SetViewEdge(kEdge);
  // One setting decides both rulers, so they start out in the same state, which AreRulersVisible
  // relies on.
  const bool shown = GetViewEnvironment().settings.rulers > 0;
  horizontalRuler.SetOrientation(CGaugeBar::kHorizontal);
  AddBar(CGaugeBar::kHorizontalId, plat::DockSide::Top, CGaugeBar::kHorizontalHeight, shown);
  verticalRuler.SetOrientation(CGaugeBar::kVertical);
  AddBar(CGaugeBar::kVerticalId, plat::DockSide::Left, CGaugeBar::kVerticalWidth, shown);
  if (!view.Create(*this)) return false;
  view.SetDocument(&doc);
  view.SetNextTarget(this);
  view.RegisterCommands();
  RegisterCommands();
  return true;
}

void CQxWnd::RegisterCommands() {
  // The lambda reads doc_ each time it is called instead of capturing the document, so the row
  // updates follow the frame's current pointer.
  RegisterRowUpdates(*this, CommandHandler::Frame, [this] { return doc_; });
  OnCommand(cmd::ArrangeToObject, [this] { ArrangeToObject(); });
  // All four close commands end in CloseEditor, which works out from the document's owner whether
  // a part slot has to be released.
  for (plat::CtrlId id : {cmd::CloseEditingWindow, cmd::CloseScreen, cmd::ClosePartContents, cmd::CloseLibraryWindow})
    OnCommand(id, [this] { CloseEditor(); });
  RegisterFrameDocumentCommands(*this);
  RegisterPartEditorCommands(*this);
}

bool IsFreeAreaCornerEmpty(const plat::MdiClient& mdi, const plat::ChildFrame* except) {
  for (const plat::ChildFrame* c : mdi.zOrder()) {
    if (c == except || !c->visible()) continue;
    const plat::Rect r = c->frameRect();
    // The distance counts in both directions and both axes must be near: a frame at (-4, 10)
    // occupies the corner, one at (20, 0) does not.
    if (std::abs(r.left) <= 16 && std::abs(r.top) <= 16) return false;
  }
  return true;
}

void CQxWnd::ShowEditor() {
  if (!mdi()) return;
  mdi()->Show(*this, true);
  // The flag is shared by all frames and cleared here, so just one window is maximised by it.
  // Later windows go through the placement below.
  if (maximizeFirstFrame) {
    maximizeFirstFrame = false;
    mdi()->Maximize(*this);
  } else if (IsFreeAreaCornerEmpty(*mdi(), this)) {
    // The size is kept and only the position changes, so the frame has to be sized before
    // ShowEditor is called.
    const plat::Rect r = restoreRect();
    mdi()->Move(*this, plat::Rect{0, 0, r.Width(), r.Height()});
  } else {
    // The work space's own place for a new window: cascaded one step down and right of the
    // window in front, back at the corner when the window would run out of the work space.
    constexpr int kCascadeStep = 24;
    const plat::ChildFrame* front = nullptr;
    for (const plat::ChildFrame* c : mdi()->zOrder())
      if (c != this && c->visible() && !c->IsIconic()) {
        front = c;
        break;
      }
    // With no usable window in front, or a maximised one, there is nothing to step from and the
    // frame stays where it was created.
    if (!front || front->IsZoomed()) return;
    const plat::Rect r = restoreRect(), f = front->frameRect();
    int x = f.left + kCascadeStep, y = f.top + kCascadeStep;
    const plat::Size area = mdi()->area();
    // Overrunning on one axis resets both. In an 800 by 600 area a 700 by 500 window behind a
    // front frame at (48, 48) goes to (72, 72), ending at 772 and 572; with the front at (96, 96)
    // it would end at 820, so it goes to (0, 0).
    if (x + r.Width() > area.cx || y + r.Height() > area.cy) x = y = 0;
    mdi()->Move(*this, plat::Rect{x, y, x + r.Width(), y + r.Height()});
  }
}

void CQxWnd::ShowRulers(bool show) {
  ShowBar(CGaugeBar::kVerticalId, show);
  ShowBar(CGaugeBar::kHorizontalId, show);
}

bool CQxWnd::AreRulersVisible() const {
  // The left ruler answers for both, because ShowRulers and CreateEditor switch the two together.
  for (const plat::ChildBar& b : bars())
    if (b.id == CGaugeBar::kVerticalId) return b.visible;
  return false;
}

uint32_t CQxWnd::StoreZoom(uint32_t percent) {
  if (!view_) return 0;
  // The old value is read before it is overwritten so that a caller can put it back. A result of 0
  // means that there was no view.
  const uint32_t old = view_->displayInfo().zoom;
  view_->displayInfo().zoom = percent;
  InvalidateBars();  // the ticks follow the zoom
  return old;
}

const ScreenDisplayInfo* CQxWnd::DisplayInfo() const { return view_ ? &view_->displayInfo() : nullptr; }

bool CQxWnd::GetViewDisplay(ViewDisplay& out) const {
  // On false the output is left untouched, so the caller must not read it.
  if (!view_ || !doc_) return false;
  const ScreenDisplayInfo& info = view_->displayInfo();
  out.rulers = AreRulersVisible() ? 1 : 0;
  out.zoom = int(info.zoom);
  out.switchGrid = info.gridMode;
  out.partView = info.partView;
  out.controlView = info.controlView;
  out.background = info.showPartBackground;
  return true;
}

void CQxWnd::SetZoom(int percent) {
  // Zero and negative values are dropped before the cast to unsigned, which would turn them into
  // huge zooms. An unchanged zoom returns early and costs no repaint.
  if (!view_ || percent <= 0 || uint32_t(percent) == view_->displayInfo().zoom) return;
  StoreZoom(uint32_t(percent));
  // The picture at the new scale: scroll sizes, the frame no larger than the picture, a full
  // repaint with the background erased.
  view_->FitParentToScreen();
  view_->Invalidate(true);
}

void CQxWnd::ApplyViewDisplay(const ViewDisplay& d) {
  if (!view_) return;
  // The zoom goes first and repaints by itself when it differs. The comparison below covers only
  // the four other settings, so a call that changes none of them causes no second repaint.
  SetZoom(d.zoom);
  ScreenDisplayInfo& info = view_->displayInfo();
  const bool changed = info.partView != d.partView || info.controlView != d.controlView ||
                       info.gridMode != d.switchGrid || info.showPartBackground != d.background;
  info.partView = uint16_t(d.partView);
  info.controlView = uint16_t(d.controlView);
  info.gridMode = uint16_t(d.switchGrid);
  info.showPartBackground = uint16_t(d.background);
  if (changed) view_->Invalidate(false);
}

plat::Size CQxWnd::GetClientSizeForScreen() const {
  if (!view_) return plat::Size{0, 0};
  const ScreenDisplayInfo& info = view_->displayInfo();
  const int zoom = int(info.zoom);
  // The area's bottom-right corner is inclusive, hence the + 1. With br.x = 639 at zoom 50 this
  // gives 640 * 50 / 100 = 320, plus 2 * 2 for the edges, so 324. The division drops fractions of
  // a pixel.
  int w = (info.area.br.x + 1) * zoom / 100 + 2 * kEdge;
  int h = (info.area.br.y + 1) * zoom / 100 + 2 * kEdge;
  if (AreRulersVisible()) {
    w += CGaugeBar::kVerticalWidth;
    h += CGaugeBar::kHorizontalHeight;
  }
  return plat::Size{w, h};
}

plat::Size CQxWnd::GetFrameSizeForScreen() const {
  plat::Size s = GetClientSizeForScreen();
  // The empty size is passed on without borders, so that callers can still recognise it by its
  // zero.
  if (s.cx == 0 || s.cy == 0) return s;
  return plat::Size{s.cx + 2 * plat::kChildBorder, s.cy + plat::kChildCaption + 2 * plat::kChildBorder};
}

void CQxWnd::ArrangeToObject() {
  if (!mdi()) return;
  // A minimised or maximised window is restored first, since the new size is meant for its normal
  // state.
  if (IsIconic() || IsZoomed()) mdi()->Restore(*this);
  const plat::Size s = GetFrameSizeForScreen();
  if (s.cx == 0) return;
  const plat::Rect r = restoreRect();
  mdi()->Move(*this, plat::Rect{r.left, r.top, r.left + s.cx, r.top + s.cy});
}

void CQxWnd::OnSize() {
  // Only a normal window is corrected; a maximised or minimised one does not choose its own size.
  if (!mdi() || showState() != plat::ChildShow::Normal) return;
  const plat::Size want = GetClientSizeForScreen();
  if (want.cx == 0 || want.cy == 0) return;
  const plat::Size now = clientSize();
  // A client one pixel short of the screen would show a scroll bar for nothing.
  const bool wider = now.cx == want.cx - 1 && now.cy >= want.cy - 1 && now.cy <= want.cy - 1 + plat::kScrollBarSize;
  // The other axis may be up to one scroll bar larger than its own one-pixel shortfall, but no
  // more. If 324 by 244 is wanted, a client of 324 by 243 gets one more row of pixels, while one
  // of 324 by 200 is taken as a deliberate size and left alone.
  const bool higher = now.cy == want.cy - 1 && now.cx >= want.cx - 1 && now.cx <= want.cx - 1 + plat::kScrollBarSize;
  if (!wider && !higher) return;
  plat::Rect r = restoreRect();
  if (wider) ++r.right;
  if (higher) ++r.bottom;
  // After the correction the client matches the wanted size on that axis, so a size notice caused
  // by this move finds nothing more to do there.
  mdi()->Move(*this, r);
}

void CQxWnd::OnPaintBar(plat::ChildBar& bar) {
  if (bar.id == CGaugeBar::kHorizontalId) horizontalRuler.OnPaint(bar.picture, view_);
  if (bar.id == CGaugeBar::kVerticalId) verticalRuler.OnPaint(bar.picture, view_);
}

bool CQxWnd::IsAnyModified() const {
  if (!doc_) return false;
  // The slots are searched only when some editor is open. The search stops at the first change
  // found, at any depth, since a part's own frame runs the same method.
  if (doc_->IsAnyEditorOpen()) {
    const ViewEnvironment& env = GetViewEnvironment();
    const ProgramText& program = doc_->content.program;
    if ((program.flags & 1) && program.editor && env.programEditorModified && env.programEditorModified(program.editor))
      return true;
    const PartTable& parts = doc_->content.parts;
    for (int i = parts.count - 1; i >= 0; --i) {
      const PartSlot& s = parts.slots[size_t(i)];
      if (!(s.flags & kSlotBeingEdited) || !s.editor) continue;
      if (const CQxWnd* f = EditorFrameOf(s.editor); f ? f->IsAnyModified()
                                                       : static_cast<const CQxDoc*>(s.editor)->modified != 0)
        return true;
    }
  }
  return doc_->modified != 0;
}

bool CQxWnd::SaveDocument(CQxDoc& doc) {
  // A document without an owner is saved as a document of its own; one with an owner is a part's
  // contents and is written back into that owner instead.
  if (!doc.owner) return doc.SaveDocument() != 0;
  if (!doc.SavePartEditing()) return false;
  // The screen shows the part as written back.
  if (CQxView* v = CQxView::FirstViewOf(doc.owner)) v->Invalidate(false);
  return true;
}

bool CQxWnd::SaveOwnDocument() { return doc_ && SaveDocument(*doc_); }

bool CQxWnd::SaveAllModified() {
  if (!doc_) return false;
  // A failure is remembered but does not stop the loop, so one editor that cannot be saved does
  // not keep the others from being saved.
  bool ok = true;
  if (doc_->IsAnyEditorOpen()) {
    const ViewEnvironment& env = GetViewEnvironment();
    ProgramText& program = doc_->content.program;
    if (program.flags & 1) {
      if (!program.editor) ok = false;
      else if (env.programEditorSaveIfModified && !env.programEditorSaveIfModified(program.editor)) ok = false;
    }
    PartTable& parts = doc_->content.parts;
    for (int i = parts.count - 1; i >= 0; --i) {
      PartSlot& s = parts.slots[size_t(i)];
      if (!(s.flags & kSlotBeingEdited)) continue;
      CQxWnd* f = s.editor ? EditorFrameOf(s.editor) : nullptr;
      if (!f) {
        // An editor without its window: its document is saved as the window would.
        if (!s.editor || (static_cast<CQxDoc*>(s.editor)->modified && !SaveDocument(*static_cast<CQxDoc*>(s.editor))))
          ok = false;
      } else if (!f->SaveAllModified()) {
        ok = false;
      }
    }
  }
  // This comes last because saving a part's contents writes into this document. Its modified flag
  // is therefore read after the parts are done.
  if (doc_->modified && !SaveDocument(*doc_)) ok = false;
  return ok;
}

bool CQxWnd::CloseEditor() {
  if (!doc_) return false;
  const ViewEnvironment& env = GetViewEnvironment();
  if (doc_->IsAnyEditorOpen()) {
    ProgramText& program = doc_->content.program;
    // Any refusal further down ends the whole close with this window still open. Editors that were
    // already closed by then stay closed.
    if ((program.flags & 1) && program.editor && env.programEditorClose && !env.programEditorClose(program.editor))
      return false;
    PartTable& parts = doc_->content.parts;
    for (int i = parts.count - 1; i >= 0; --i) {
      PartSlot& s = parts.slots[size_t(i)];
      if (!(s.flags & kSlotBeingEdited) || !s.editor) continue;
      if (CQxWnd* f = EditorFrameOf(s.editor); f && !f->CloseEditor()) return false;
    }
  }
  if (doc_->modified) {
    if (mdi()) {
      // The window is brought forward before the question, so the user sees which document is
      // meant when several are open.
      mdi()->Restore(*this);
      mdi()->Activate(*this);
    }
    std::string name;
    doc_->GetTitleText(name, false);
    const int answer = AskYesNoCancelText(Format1(qxres::LoadString(kAskSaveChanged), name).c_str());
    // Cancel and a failed save both keep the window. No falls through and closes it without saving
    // the changes.
    if (answer == plat::kIdCancel) return false;
    if (answer == plat::kIdYes && !SaveDocument(*doc_)) return false;
  }
  if (env.clearPositionText) env.clearPositionText();
  if (CQxDoc* owner = doc_->owner) {
    // The slot is found by name, ignoring case, and the document's own name stands in when no part
    // name is set. Only the first used slot that matches is released.
    const std::string& partName = doc_->partName.empty() ? doc_->name : doc_->partName;
    PartTable& parts = owner->content.parts;
    for (int i = 0; i < parts.count; ++i) {
      PartSlot& s = parts.slots[size_t(i)];
      if (s.Used() && plat::EqualsNoCase(GetPartName(s), partName)) {
        s.flags &= uint16_t(~kSlotBeingEdited);
        // IsAnyModified and SaveAllModified read the document through this pointer when they find
        // no frame for it, so it must not remain after the editor has closed.
        s.editor = nullptr;
        break;
      }
    }
    // The part's crossed frame goes from the screen.
    if (CQxView* v = CQxView::FirstViewOf(owner)) v->Invalidate(false);
  }
  // The callback is copied to a local first, so the call after DestroyWindow does not depend on
  // the frame's own member. The callback may release the frame, so no member is touched after it.
  auto done = onDestroyed;
  DestroyWindow();
  if (done) done(*this);
  return true;
}

void CQxWnd::OnClose() { CloseEditor(); }

void CQxWnd::OnDestroy() {}

ScreenWindow::ScreenWindow() = default;
// Members are destroyed in reverse order of declaration, so the teardown order rests on the order
// of the fields in the struct.
ScreenWindow::~ScreenWindow() = default;

std::unique_ptr<ScreenWindow> OpenScreenWindow(plat::MdiClient& mdi, const std::string& projectFolder,
                                               const std::string& name) {
  // The name becomes part of a path: a plain file title only.
  if (!IsValidFileTitle(name)) return nullptr;
  // Each early return below drops this object, which releases whatever has been made so far in
  // that same order.
  auto w = std::make_unique<ScreenWindow>();
  w->doc = std::make_unique<CQxDoc>();
  CQxDoc& doc = *w->doc;
  doc.kind = kDocScreen;
  doc.name = name;
  doc.memberName = name;
  std::string folder = projectFolder;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  if (!doc.ReadDocumentFile(folder + name + ".PAD")) return nullptr;
  w->view = std::make_unique<CQxView>();
  w->frame = std::make_unique<CQxWnd>();
  // The rectangle is provisional: the real size depends on the display info that SetupScreen
  // prepares, so the frame is moved to its proper size afterwards, while still hidden.
  if (!w->frame->CreateEditor(mdi, doc, *w->view, plat::Rect{0, 0, 320, 240})) return nullptr;
  w->view->SetupScreen(doc);
  const plat::Size s = w->frame->GetFrameSizeForScreen();
  const plat::Rect at = w->frame->restoreRect();
  mdi.Move(*w->frame, plat::Rect{at.left, at.top, at.left + s.cx, at.top + s.cy});
  w->frame->InvalidateBars();
  w->frame->ShowEditor();
  w->view->Flush();
  return w;
}
