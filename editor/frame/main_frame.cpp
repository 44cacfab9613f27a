/*
 * Runs the editor's main window from creation to close. LoadFrame creates the window, and
 * OnCreate, which runs inside that call, builds the tool bars, status bar and reference bar and
 * reports failure through createFailed_; the work space mdi_ is made only afterwards, so many
 * methods here first check that it exists. Services over the open windows walk mdi_->zOrder() and
 * pick editing windows by a cast to IEditFrame. Closing runs in a fixed order: the child's zoom
 * state is stored, editors are asked, bars and project are saved, and then mdi_ goes before the
 * window itself.
 */
#include "editor/frame/main_frame.h"

#include <algorithm>
#include <ctime>
#include <stdexcept>
#include <string>
#include <utility>

#include "editor/projectdata/app_texts.h"
#include "editor/common/code_page_text.h"
#include "editor/common/dialogs/dialog_setup.h"
#include "editor/common/messages.h"
#include "editor/doc/doc_kinds.h"
#include "editor/doc/qx_doc.h"
#include "editor/elements/gdi_toolkit.h"
#include "editor/frame/app_dialogs.h"
#include "editor/properties/control_kind_rows.h"
#include "editor/res/command_ids.h"
#include "editor/res/message_ids.h"
#include "editor/res/pictures.h"
#include "editor/res/res_tables.h"
#include "editor/text/program_editor.h"
#include "platform/base/codepage.h"
#include "platform/base/ini.h"
#include "platform/base/keys.h"
#include "platform/ui/backend.h"
#include "platform/ui/message_box.h"
#include "platform/ui/modeless_activation.h"
#include "platform/ui/view.h"

namespace {

constexpr uint32_t kReady = msg::Ready;
// The two clock formats alternate with the seconds in ClockTick. The sample texts are never shown;
// OnCreate only measures them to size the clock and position panes.
constexpr uint32_t kClockOdd = msg::HM, kClockEven = msg::HM2, kClockSample = msg::N9999, kPositionSample = msg::N9999Ll999cc;
constexpr uint32_t kOperating = msg::Operating, kPositionXY = msg::FormatDD2, kPositionYX = msg::FormatDD;
// The same number as kTemplateId, but this one looks up a text, while kTemplateId looks up the
// menu and the accelerators.
constexpr uint32_t kFrameTitle = 128;
constexpr uint32_t kTemplateId = 128;
constexpr uint32_t kBoxCaption = msg::Message;  // "Message"
constexpr uint32_t kProbeHead = msg::DebugProbe, kProbeUnknown = msg::NoUnknownWindow, kProbeWindow = msg::NoTypeNameParent, kProbeKinds = msg::WindowTypePadAptTexProg,
                   kProbeCount = msg::WindowsInClient, kTrueText = msg::True, kFalseText = msg::False;

// One tool bar of the frame: its id, the resource for its buttons and picture, its title text, and
// the side and visibility that RestoreInitialLayout returns it to.
struct BarRow {
  plat::CtrlId barId;
  uint32_t resource;
  uint32_t title;
  plat::DockSide side;
  bool visible;
};
// In creation order.
constexpr BarRow kBars[] = {
    {.barId = CMainFrame::kStandardBar, .resource = 133, .title = msg::Standard2, .side = plat::DockSide::Top, .visible = true},
    {.barId = CMainFrame::kDrawBar, .resource = 135, .title = msg::Draw, .side = plat::DockSide::Left, .visible = true},
    {.barId = CMainFrame::kPartsBar, .resource = 192, .title = msg::Parts, .side = plat::DockSide::Right, .visible = true},
    {.barId = CMainFrame::kControlBar,
     .resource = 191,
     .title = msg::Control,
     .side = plat::DockSide::Right,
     .visible = false},
};

constexpr const char* kBarsSummary = "QxBars-Summary";
// Upper limit for the saved bar count. LoadBarState rejects a larger count, and SaveBarState
// clears this many sections before it writes.
constexpr int kMaxSavedBars = 16;
constexpr uint32_t kClockTickMs = 1000;  // the clock pane shows the time to the second
// The drawing area a view of no project is sized for.
constexpr int16_t kNoProjectWidth = 1600, kNoProjectHeight = 1200;

// The settings section of one saved bar, counted from zero: n = 2 gives "QxBars-Bar2".
std::string BarSection(int n) { return FormatText("QxBars-Bar%d", n); }

// Accepts null and answers false for it. The test is a range, so it relies on the numeric order of
// the document kinds between kDocScreen and kDocLibraryTexture.
bool IsEditKind(const CBaseDoc* d) { return d && d->kind >= kDocScreen && d->kind <= kDocLibraryTexture; }

}  // namespace

CMainFrame::CMainFrame(CQxApp& app) : app_(app) {
  // Commands of the frame; those of parts not built here stay disabled by their update handlers
  // until the application gives them handlers of its own.
  OnCommand(cmd::Display, [this] { OnDisplay(); });
  OnCommand(cmd::Option, [this] { OnOption(); });
  OnCommand(cmd::Version, [this] {
    CDlgVersion dlg(app_.editionNumber, this);
    dlg.DoModal();
  });
  OnCommand(cmd::Exit, [this] {
    StoreChildMaximized();
    app_.CloseProjectAndSave();
    OnClose();
  });
  // The application comes after the frame as a command target.
  SetNextTarget(&app);
  // These handlers are attached before the bar has a window, which OnCreate gives it later.
  // Choosing another view refreshes the text at once, just as the Update button does.
  bar_.OnClicked(ctl::ReferenceBarPane::Update, [this] { RefreshReference(); });
  bar_.OnClicked(ctl::ReferenceBarPane::Popup, [this] { ToggleReferenceWindow(); });
  bar_.On(ctl::ReferenceBarPane::Views, plat::Notify::SelChange, [this] { RefreshReference(); });
}

CMainFrame::~CMainFrame() {
  // The work space goes first, as in OnClose. The window is destroyed here, and not left to the
  // base class, because a virtual call still reaches CMainFrame::OnDestroy while this destructor
  // runs and no longer would from the base destructor. After a normal close, created() is false
  // and nothing is left to do.
  mdi_.reset();
  if (created()) DestroyWindow();
}

// Returns false when the window or one of its bars could not be made; the user has been warned by
// then. A missing accelerator table is treated as a programming error and throws instead.
bool CMainFrame::LoadFrame() {
  SetMenu(qxres::Menu(kTemplateId));
  const plat::AcceleratorTable* keys = qxres::Accelerators(kTemplateId);
  if (!keys) throw std::logic_error("no accelerators " + std::to_string(kTemplateId));
  SetAccelerators(*keys);
  plat::Size screen = plat::CurrentUi().ScreenClientArea();
  // Must be cleared before Create, because OnCreate sets it during that call.
  createFailed_ = false;
  caption_ = AppText(kFrameTitle);
  // The window is made at the kept place (the settings are read by now), so that the window
  // manager maps it there; the application moves it there again all the same.
  const AppSettings& s = app_.settings;
  // Without a usable kept size the frame takes the whole screen area. Settings hold a width and a
  // height, while a Rect holds edges: left 100 with width 800 gives a right edge of 900.
  plat::Rect place{0, 0, screen.cx, screen.cy};
  if (s.MainFrameWidth > 0 && s.MainFrameHeight > 0)
    place = plat::Rect{s.MainFrameLeft, s.MainFrameTop, s.MainFrameLeft + s.MainFrameWidth,
                       s.MainFrameTop + s.MainFrameHeight};
  if (!Create(caption_, place) || createFailed_) {
    // OnCreate has already shown this warning when createFailed_ is set, so it is shown here only
    // if Create itself failed.
    if (!createFailed_) ShowWarning(msg::E001, msg::WhyProgramDamaged);
    return false;
  }
  mdi_ = std::make_unique<plat::MdiClient>(*this);
  return true;
}

void CMainFrame::OnCreate() {
  for (const BarRow& row : kBars) {
    const plat::ToolBarTemplate* bar = qxres::ToolBar(row.resource);
    if (!bar) {
      // The loop goes on after a missing bar; the failure is reported once, after the remaining
      // parts have been made.
      createFailed_ = true;
      continue;
    }
    AddToolBar(*bar, row.barId, AppText(row.title), row.side, row.visible);
    SetBarImages(row.barId, qxres::ToolBarPicture(row.resource));
    if (row.barId == kControlBar) {
      // The newer control kinds the Control bar never offers, and the separator before them.
      for (const ControlKindEntry& k : ControlKinds())
        if (k.row->newer) HideButton(kControlBar, k.row->createCommand, true);
    }
  }
  // Nine panes: 0 takes messages and stretches, 1 to 4 are the lock-key indicators, 5 and 7 are
  // borderless gaps 4 wide, 6 is the clock and 8 the position. The indices must agree with
  // kClockPane, kPositionPane and kFirstIndicatorPane in the header.
  std::vector<plat::StatusPane> panes(9);
  panes[0].text = AppText(kReady);
  panes[0].style = plat::kPaneStretch;
  // The order must match kLockKeys in OnIdleUpdate, which switches these panes by index.
  const char* indicators[] = {"Kana", "CAP", "NUM", "SCRL"};
  for (int i = 0; i < kIndicatorCount; ++i) {
    panes[static_cast<size_t>(1 + i)].text = indicators[i];
    panes[static_cast<size_t>(1 + i)].width = plat::CurrentUi().StatusTextWidth(indicators[i]);
    panes[static_cast<size_t>(1 + i)].style = plat::kPaneDisabled;
  }
  panes[5].style = plat::kPaneNoBorders;
  panes[5].width = 4;
  panes[7].style = plat::kPaneNoBorders;
  panes[7].width = 4;
  CreateStatusBar(panes);
  SetPaneWidthForText(kClockPane, AppText(kClockSample));
  SetPaneWidthForText(kPositionPane, AppText(kPositionSample));
  clockTimer_ = SetFreeTimer(*this, kClockTickMs);

  SetDialogBar(&bar_, kDialogBar);
  if (!bar_.created()) createFailed_ = true;

  if (createFailed_) {
    ShowWarning(msg::E001, msg::WhyProgramDamaged);
    return;
  }
  std::string saved = plat::GetProfileString(app_.profilePath, kBarsSummary, "Bars", "", 16);
  // With no saved layout the bars are docked by default without a word. A damaged layout also ends
  // in the default docking, but LoadBarState has warned about it first.
  if (saved.empty() || !LoadBarState()) DockDefault();
}

void CMainFrame::DockDefault() {
  for (const BarRow& row : kBars) DockBar(row.barId, row.side);
}

bool CMainFrame::LoadBarState() {
  const std::string& file = app_.profilePath;
  int count = plat::GetProfileInt(file, kBarsSummary, "Bars", 0);
  bool ok = count >= 1 && count <= kMaxSavedBars;
  // All sections are checked before a single bar is touched, so a damaged layout is never applied
  // halfway. If Bars is 6 and section 3 has no BarID, the whole layout is refused.
  for (int n = 0; ok && n < count; ++n) {
    if (plat::GetProfileInt(file, BarSection(n).c_str(), "BarID", 0) == 0) ok = false;
  }
  if (!ok) {
    ShowWarning(msg::E012, msg::WhyToolBarLayout);
    return false;
  }
  for (int n = 0; n < count; ++n) {
    std::string section = BarSection(n);
    auto id = static_cast<plat::CtrlId>(plat::GetProfileInt(file, section.c_str(), "BarID", 0));
    bool visible = plat::GetProfileInt(file, section.c_str(), "Visible", 1) != 0;
    // A missing Docking value reads as -1, which fails the range check below and leaves the bar
    // docked where it is. Only the visibility is then applied.
    int side = plat::GetProfileInt(file, section.c_str(), "Docking", -1);
    if (FindBar(id)) {
      // The range check comes before the cast, so a number outside the DockSide values in the
      // settings file never becomes a side. An id that belongs to no known bar is passed over.
      if (side >= 0 && side <= static_cast<int>(plat::DockSide::Floating)) DockBar(id, static_cast<plat::DockSide>(side));
      ShowBar(id, visible);
    } else if (id == kDialogBar) {
      ShowDialogBar(visible);
    } else if (id == kStatusBar) {
      ShowStatusBar(visible);
    }
  }
  return true;
}

void CMainFrame::SaveBarState() {
  const std::string& file = app_.profilePath;
  // A null key removes the whole section. Clearing them first keeps sections of an earlier, longer
  // layout from staying behind the new ones.
  for (int n = 0; n < kMaxSavedBars; ++n) plat::WriteProfileString(file, BarSection(n).c_str(), nullptr, nullptr);
  int n = 0;
  // The shared counter n numbers the sections without gaps and ends as the count stored under
  // Bars. Four tool bars plus the reference and status bars fill sections 0 to 5 and store 6.
  auto write = [&](plat::CtrlId id, bool visible, int side) {
    std::string section = BarSection(n++);
    plat::WriteProfileString(file, section.c_str(), "BarID", std::to_string(id).c_str());
    plat::WriteProfileString(file, section.c_str(), "Visible", visible ? "1" : "0");
    if (side >= 0) plat::WriteProfileString(file, section.c_str(), "Docking", std::to_string(side).c_str());
  };
  for (const plat::ToolBar& b : toolBars()) write(b.barId, b.visible, static_cast<int>(b.side));
  // The reference bar and the status bar have no docking side here; -1 makes write leave the
  // Docking value out.
  write(kDialogBar, dialogBarVisible(), -1);
  write(kStatusBar, statusBarVisible(), -1);
  plat::WriteProfileString(file, kBarsSummary, "Bars", std::to_string(n).c_str());
}

void CMainFrame::OnDestroy() {
  if (clockTimer_) KillTimer(clockTimer_);
  clockTimer_ = 0;
  // The reference window is kept, hidden or shown, for the frame's life: it goes with the frame.
  if (reference_) reference_->DestroyWindow();
  reference_.reset();
}

void CMainFrame::OnClose() {
  // Has to come before the editors close, since the zoom state is read from the active child.
  StoreChildMaximized();
  // A refusal leaves the frame open and skips everything below, though editors that closed before
  // the refusing one stay closed.
  if (!CloseAllEditors()) return;
  CloseDrawingAttributePanel();
  SaveBarState();
  app_.CloseProjectAndSave();
  app_.TerminateLoader();
  mdi_.reset();
  DestroyWindow();
}

bool CMainFrame::QueryEndSession() {
  StoreChildMaximized();
  // With no changes pending the editors are not asked and stay open. If one refuses, the project
  // is not saved here either.
  if (IsAnyChildModified() && !CloseAllEditors()) return false;
  app_.CloseProjectAndSave();
  return true;
}

bool CMainFrame::EndSession(bool modalOpen) {
  if (!created()) return true;
  // The desktop may end the program at any moment after its request, before a dialog closes or
  // a question about a changed editor is answered: what the session's end saves (the settings,
  // the project with its library) is saved now, and the save at a later close still runs.
  if (!savedForEnd_ && app_.initialised) {
    StoreChildMaximized();
    app_.CloseProjectAndSave();
    app_.initialised = true;
  }
  savedForEnd_ = true;
  // The windows cannot go under a dialog: asked again once it has closed.
  if (modalOpen) return false;
  // Cleared before the editors are asked, so that if one refuses, a later end request saves
  // afresh.
  savedForEnd_ = false;
  if (!QueryEndSession()) return true;  // an editor refused: the user goes on working
  // Everything the end of a session keeps is saved: the windows go as they are.
  CloseDrawingAttributePanel();
  mdi_.reset();
  DestroyWindow();
  return true;
}

// ---- Caption and the diagnostic probe -------------------------------------------------------------

// The keyboard-state panes show their text while their lock key is on.
void CMainFrame::OnIdleUpdate() {
  UpdateFrameTitle();
  // Does nothing until the status bar has at least the five panes up to the last indicator.
  if (panes().size() < static_cast<size_t>(kFirstIndicatorPane + kIndicatorCount)) return;
  constexpr int kLockKeys[kIndicatorCount] = {plat::vk::kKana, plat::vk::kCapital, plat::vk::kNumLock, plat::vk::kScroll};
  for (int i = 0; i < kIndicatorCount; ++i) {
    const int pane = kFirstIndicatorPane + i;
    const uint32_t style = panes()[static_cast<size_t>(pane)].style;
    const bool on = plat::CurrentUi().KeyToggled(kLockKeys[i]);
    // Only the disabled bit changes; the other style bits of the pane are kept.
    SetPaneStyle(pane, on ? style & ~plat::kPaneDisabled : style | plat::kPaneDisabled);
  }
}

void CMainFrame::UpdateFrameTitle() {
  // Project name and frame title are joined without a separator. With project P, title T and a
  // zoomed child C the caption becomes "PT - [C]"; unzoomed it is "PT - C".
  std::string title = ShownText(app_.project.name) + AppText(kFrameTitle);
  // The active window's title follows, in brackets while it fills the work space.
  if (plat::ChildFrame* c = mdi_ ? mdi_->active() : nullptr; c && c->visible() && !c->caption().empty())
    title += c->IsZoomed() ? " - [" + c->caption() + "]" : " - " + c->caption();
  // This runs on each idle update, so the window is touched only when the text differs.
  if (title != caption()) SetCaption(title);
}

bool CMainFrame::OnFrameKey(int virtualKey, bool shift, bool ctrl, bool alt) {
  // Only Shift+K asks whether the Windows key is held: no other key waits on the keyboard state.
  if (virtualKey != 'K' || !shift || ctrl || alt) return false;
  if (!plat::IsKeyHeld(plat::vk::kLWin) && !plat::IsKeyHeld(plat::vk::kRWin)) return false;
  // The first two presses are only counted, but true is returned so that they count as handled.
  // The third one clears the counter and shows the box.
  if (++probePresses_ < 3) return true;
  probePresses_ = 0;
  plat::MessageBoxSpec box;
  box.text = DebugProbeText();
  box.caption = AppText(kBoxCaption);
  box.icon = plat::BoxIcon::Information;
  box.buttons = plat::BoxButtons::Ok;
  plat::ShowMessageBox(box);
  return true;
}

std::string CMainFrame::DebugProbeText() const {
  std::string text = AppText(kProbeHead);
  text += FormatText(AppText(kProbeKinds), int(kDocScreen), int(kDocLibraryPart), int(kDocLibraryTexture),
                     int(kDocProgram));
  const std::vector<plat::ChildFrame*> children = mdi_ ? mdi_->zOrder() : std::vector<plat::ChildFrame*>{};
  for (size_t i = 0; i < children.size(); ++i) {
    plat::ChildFrame* c = children[i];
    // Hidden windows and editing windows with editing disabled are left out of the lines, yet they
    // still use up an index and are included in the final count.
    if (!c->visible()) continue;
    const CBaseDoc* doc = nullptr;
    if (auto* e = dynamic_cast<IEditFrame*>(c)) {
      if (!e->EditingEnabled()) continue;
      doc = e->document();
    } else if (auto* p = dynamic_cast<CEdWnd*>(c)) {
      doc = &p->document();
    }
    if (!doc) {
      text += FormatText(AppText(kProbeUnknown), int(i));
      continue;
    }
    text += FormatText(AppText(kProbeWindow), int(i), int(doc->kind), c->caption().c_str(),
                       AppText(doc->owner ? kTrueText : kFalseText));
  }
  text += FormatText(AppText(kProbeCount), int(children.size()));
  return text;
}

void CMainFrame::OnTimer(uint32_t id) {
  if (id == clockTimer_) ClockTick();
}

void CMainFrame::ClockTick() {
  // While the frame is not in the foreground, or no isForeground function is set, the pane keeps
  // the last time shown.
  if (!isForeground || !isForeground()) return;
  std::time_t now = clock->WallTime();
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  // Second 12 uses the even format and second 13 the odd one, so the text switches format from one
  // second to the next.
  std::strftime(text, sizeof text, AppText(local.tm_sec % 2 == 0 ? kClockEven : kClockOdd), &local);
  SetPaneText(kClockPane, text);
}

void CMainFrame::OnSize(plat::Size client) {
  SetClientSize(client);
  FrameWindow::OnSize(client);
}

void CMainFrame::MoveTo(int left, int top, int width, int height) {
  MoveWindow(plat::Rect{left, top, left + width, top + height});
}

void CMainFrame::ShowFrame(bool maximized) {
  if (maximized) Maximize();
  UpdateToolBars();
}

void CMainFrame::GetPlacement(bool& maximized, bool& minimized, plat::Rect& rect) const {
  maximized = IsMaximized();
  // This frame never reports itself as minimized.
  minimized = false;
  rect = windowRect();
}

void CMainFrame::SetProjectField(const char* text) {
  // The field's text names the project as the records keep it, in the code page.
  if (bar_.created()) bar_.Item(ctl::ReferenceBarPane::Project).SetText(ShownText(text ? text : ""));
  // The caption starts with the open project's name.
  UpdateFrameTitle();
  // The bar's view shows the open project's files: a closed project's go with it.
  if (!text) SetReferenceText("");
}

void CMainFrame::SetPanelField(const char* text) {
  if (bar_.created()) bar_.Item(ctl::ReferenceBarPane::PanelName).SetText(text ? text : "");
}

// ---- Status bar ----------------------------------------------------------------------------------

void CMainFrame::ShowStatusMessage(const char* text) { SetPaneText(0, text ? text : AppText(kReady)); }

void CMainFrame::SetPositionText(int format, plat::Point p) {
  // Repeating the same format and point would only redraw the same text, so it is skipped.
  if (format == lastFormat_ && p.x == lastX_ && p.y == lastY_) return;
  lastFormat_ = format;
  lastX_ = p.x;
  lastY_ = p.y;
  std::string text;
  switch (format) {
    case 1: text = AppText(kOperating); break;
    case 2: text = FormatText(AppText(kPositionXY), p.x, p.y); break;
    // Same point as format 2 with the coordinates swapped: x = 10, y = 20 is passed as 20, 10. A
    // format outside 1 to 3 leaves the text empty.
    case 3: text = FormatText(AppText(kPositionYX), p.y, p.x); break;
    default: break;
  }
  SetPaneText(kPositionPane, text);
}

void CMainFrame::ClearPositionText() {
  SetPaneText(kPositionPane, "");
  // Resets the remembered values to their initial ones. Otherwise a following SetPositionText with
  // the point shown before would be skipped and the pane would stay blank.
  lastFormat_ = 0;
  lastX_ = lastY_ = 65535;
}

// ---- Editing windows ----------------------------------------------------------------------------

plat::ChildFrame* CMainFrame::OpenEditWindow(const EditWindowRequest& request) {
  plat::ChildFrame* f = openEditWindow ? openEditWindow(*this, request) : nullptr;
  if (!f) ShowWarning(msg::E001, msg::WhyProgramDamaged);
  return f;
}

// Null unless the active child is an editing window that is visible and has editing enabled, so
// callers must test the result.
IEditFrame* CMainFrame::GetActiveEditFrame() const {
  if (!mdi_ || !mdi_->active()) return nullptr;
  auto* e = dynamic_cast<IEditFrame*>(mdi_->active());
  if (!e || !mdi_->active()->visible() || !e->EditingEnabled()) return nullptr;
  return e;
}

IEditFrame* CMainFrame::FindEditFrame(std::string_view name, uint32_t kind) const {
  if (kind < 1 || kind > 3 || !mdi_) return nullptr;
  for (plat::ChildFrame* c : mdi_->zOrder()) {
    auto* e = dynamic_cast<IEditFrame*>(c);
    if (!e || !c->visible() || !e->EditingEnabled()) continue;
    CBaseDoc* d = e->document();
    // Documents with an owner, such as a part opened from its screen, are not found by name. The
    // name is compared without regard to case.
    if (d && d->kind == kind && !d->owner && plat::EqualsNoCase(d->name, name)) return e;
  }
  return nullptr;
}

// Appends to out without clearing it, in z-order. Windows of owned documents are left out, so
// saving, closing and the check for changes do not reach those through this list.
void CMainFrame::CollectEditFrames(std::vector<IEditFrame*>& out) const {
  if (!mdi_) return;
  for (plat::ChildFrame* c : mdi_->zOrder()) {
    auto* e = dynamic_cast<IEditFrame*>(c);
    if (!e || !c->visible() || !e->EditingEnabled()) continue;
    CBaseDoc* d = e->document();
    if (IsEditKind(d) && !d->owner) out.push_back(e);
  }
}

bool CMainFrame::IsAnyChildModified() const {
  if (screenWindowsModified && screenWindowsModified()) return true;
  std::vector<IEditFrame*> frames;
  CollectEditFrames(frames);
  return std::any_of(frames.begin(), frames.end(), [](IEditFrame* e) { return e->IsModified(); });
}

bool CMainFrame::SaveAllChildren() {
  std::vector<IEditFrame*> frames;
  CollectEditFrames(frames);
  bool all = true;
  // The save stands on the left of && so that it runs even after an earlier failure; the other way
  // round, the first failure would stop the remaining saves.
  for (IEditFrame* e : frames) all = e->SaveDocument() && all;
  return all;
}

bool CMainFrame::CloseAllEditors() {
  if (closeScreenWindows && !closeScreenWindows()) return false;
  // The list is taken before the first window closes, so closing does not disturb a walk over the
  // work space's own list.
  std::vector<IEditFrame*> frames;
  CollectEditFrames(frames);
  for (IEditFrame* e : frames) {
    if (!e->CloseAsking()) return false;
  }
  return true;
}

// Always starts at 0, 0, in the work space's coordinates. Before the work space exists, the
// frame's client size stands in.
plat::Rect CMainFrame::GetFreeClientArea() const {
  if (!mdi_) return plat::Rect{0, 0, clientSize().cx, clientSize().cy};
  return plat::Rect{0, 0, mdi_->area().cx, mdi_->area().cy};
}

bool CMainFrame::IsFreeAreaCornerEmpty() const {
  if (!mdi_) return true;
  plat::Rect free = GetFreeClientArea();
  for (plat::ChildFrame* c : mdi_->zOrder()) {
    auto* e = dynamic_cast<IEditFrame*>(c);
    if (!e || !c->visible()) continue;
    plat::Rect r = c->frameRect();
    // A window counts as standing in the corner when both offsets are below 16: one at 15, 15
    // blocks it, one at 16, 0 does not.
    if (std::abs(r.left - free.left) < 16 && std::abs(r.top - free.top) < 16) return false;
  }
  return true;
}

void CMainFrame::PlaceChildWindow(plat::ChildFrame& child) {
  // The corner test looks at visible editing windows, the child itself included, so a child
  // already shown in the corner is left as it is.
  if (!mdi_ || !IsFreeAreaCornerEmpty()) return;
  plat::Rect r = child.restoreRect();
  plat::Rect free = GetFreeClientArea();
  mdi_->Move(child, plat::Rect{free.left, free.top, free.left + r.Width(), free.top + r.Height()});
}

void CMainFrame::StoreChildMaximized() {
  if (mdi_ && mdi_->active()) app_.settings.ChildWnd = mdi_->active()->IsZoomed() ? 1 : 0;
}

void CMainFrame::TrimControlMenu() {
  bool maximized = mdi_ && mdi_->active() && mdi_->active()->IsZoomed();
  // The menu looked for sits one place further along while the active child is zoomed, hence index
  // 2 in place of 1.
  plat::MenuItem* create = Popup({maximized ? 2 : 1});
  if (!create || create->items.size() <= 16) return;
  plat::MenuItem& control = create->items[16];
  if (!control.IsPopup() || control.items.size() < 18) return;
  // Deleting from the highest position down keeps the lower positions valid; going upwards, each
  // deletion would shift the items still to be removed.
  for (int pos : {21, 20, 19, 18, 17}) DeleteMenuItem(control, pos);
  MenuChanged();
}

// ---- Bars -------------------------------------------------------------------------------------------

void CMainFrame::ShowControlBar(plat::CtrlId barId, bool show) {
  if (barId == kDialogBar)
    ShowDialogBar(show);
  else if (barId == kStatusBar)
    ShowStatusBar(show);
  else
    ShowBar(barId, show);
}

bool CMainFrame::IsControlBarVisible(plat::CtrlId barId) const {
  if (barId == kDialogBar) return dialogBarVisible();
  if (barId == kStatusBar) return statusBarVisible();
  for (const plat::ToolBar& b : toolBars()) {
    if (b.barId == barId) return b.visible;
  }
  return false;
}

void CMainFrame::RestoreInitialLayout() {
  // Floating the bars first empties the docks, so the docking below rebuilds them in the order of
  // kBars, whatever arrangement the user had made.
  for (const BarRow& row : kBars) DockBar(row.barId, plat::DockSide::Floating);
  for (const BarRow& row : kBars) {
    DockBar(row.barId, row.side);
    ShowBar(row.barId, row.visible);
  }
  ShowDialogBar(true);
  ShowStatusBar(true);
}

// ---- Drawing-attribute panel --------------------------------------------------------------------

void CMainFrame::CloseDrawingAttributePanel() {
  if (closeAttributePanel) closeAttributePanel();
}

void CMainFrame::GetScreenDisplayInfo(ScreenDisplayInfo& info, bool fromView) const {
  if (fromView) {
    IEditFrame* e = GetActiveEditFrame();
    // The view's own settings are copied whole, and only for screen and library documents.
    // Otherwise the values come from the project's panel or, with no project open, from fixed
    // defaults, together with the application's settings.
    if (e && IsEditKind(e->document()) && e->DisplayInfo()) {
      info = *e->DisplayInfo();
      return;
    }
  }
  const AppSettings& s = app_.settings;
  PanelPalette palette;
  if (app_.HasProject()) {
    const PanelModel& p = app_.currentPanel;
    palette = app_.GetPanelPalette();
    // The area's corners are inclusive: a panel 640 wide runs from 0 to 639, while screenWidth
    // stays 640.
    info.area = Rect16{{0, 0}, {static_cast<int16_t>(p.width - 1), static_cast<int16_t>(p.height - 1)}};
    info.screenWidth = static_cast<int16_t>(p.width);
    info.screenHeight = static_cast<int16_t>(p.height);
    info.colorBits = static_cast<int16_t>(p.colorBits);
    info.cellPitch = static_cast<int16_t>(p.cellPitch);
    info.halftoneColor = static_cast<uint16_t>(app_.project.htColor);
  } else {
    palette = GetDisplayPaletteByIndex(-1);
    info.area = Rect16{{0, 0}, {kNoProjectWidth - 1, kNoProjectHeight - 1}};
    info.screenWidth = kNoProjectWidth;
    info.screenHeight = kNoProjectHeight;
    info.colorBits = 4;
    info.cellPitch = 20;
    info.halftoneColor = 0;
  }
  info.redrawPhase = 0;
  std::snprintf(info.fontFace, sizeof info.fontFace, "%s", s.FontDrawTypeFace.c_str());
  info.controlView = static_cast<uint16_t>(s.CtrlView);
  info.partView = static_cast<uint16_t>(s.PartView);
  info.gridMode = static_cast<uint16_t>(s.SwGrid);
  info.showPartBackground = static_cast<uint16_t>(s.BackTex);
  info.zoom = 100;
  if (info.colorBits == 1) {
    for (int i = 3; i < 256; ++i) palette[static_cast<size_t>(i)] = palette[static_cast<size_t>(i % 2)];
  } else if (info.colorBits == 4) {
    // A 4-bit screen has 16 colours, which are repeated over the rest of the table: entry 20 takes
    // entry 4 and entry 255 takes entry 15.
    for (int i = 16; i < 256; ++i) palette[static_cast<size_t>(i)] = palette[static_cast<size_t>(i % 16)];
  }
  std::copy(palette.begin(), palette.end(), info.palette.begin());
  info.valid = 1;
}

// ---- Reference -------------------------------------------------------------------------------------

bool CMainFrame::FillReference(std::string& text, int view) {
  // Passes on the active editing window, which may be null.
  return BuildReferenceText(text, view, app_, GetActiveEditFrame());
}

void CMainFrame::RefreshReference() {
  if (!bar_.created()) return;
  int view = bar_.Item(ctl::ReferenceBarPane::Views).curSel();
  std::string text;
  // When the text cannot be built, the one already shown stays.
  if (FillReference(text, view)) SetReferenceText(text.c_str());
}

// The views are made of the build's files and the project's texts, in the code page: they are
// shown converted.
void CMainFrame::SetReferenceText(const char* text) {
  // Kept here as well as in the bar, because the reference window may not exist yet;
  // ToggleReferenceWindow fills a new window from this copy.
  referenceText_ = ShownText(text ? text : "");
  if (bar_.created()) bar_.Item(ctl::ReferenceBarPane::Text).SetText(referenceText_);
  if (reference_ && reference_->created()) reference_->Item(ctl::ReferenceWindow::Text).SetText(referenceText_);
}

void CMainFrame::ToggleReferenceWindow() {
  // One window for the frame's life, hidden and shown again: it keeps the size the user gave it.
  if (reference_ && reference_->created() && !reference_->hidden()) {
    reference_->Hide();
    return;
  }
  const bool made = reference_ && reference_->created();
  if (!made) {
    reference_ = std::make_unique<CDlgReference>(this);
    // It shows beside the work, which keeps the keyboard.
    if (!plat::CreateInactive(*reference_)) {
      // Dropping the failed object lets the next call try again from the start.
      reference_.reset();
      ShowWarning(msg::E001, msg::WhyProgramDamaged);
      return;
    }
    reference_->Item(ctl::ReferenceWindow::Text).SetText(referenceText_);
  }
  // Its right edge on the bar's right edge, its bottom on the bar's top.
  plat::Rect own = reference_->windowRect();
  plat::Rect frame = windowRect();
  // The bar's top is worked out from the frame's bottom edge: with the bottom at 800, a bar 60
  // high and the status bar shown, it is 800 - 60 - 24 = 716. A reference window 300 high then
  // runs from 416 to 716.
  int barTop = frame.bottom - plat::CurrentUi().DialogUnitsToPixels(bar_.tmpl().size).cy -
               (statusBarVisible() ? 24 : 0);
  reference_->MoveWindow(plat::Rect{frame.right - own.Width(), barTop - own.Height(), frame.right, barTop});
  // Only a window hidden earlier needs this; a new one was shown by CreateInactive.
  if (made) reference_->Show();
}

// ---- Dialogs ---------------------------------------------------------------------------------------

void CMainFrame::OnDisplay() {
  CDlgDisplay dlg(*this);
  dlg.DoModal();
}

void CMainFrame::OnOption() {
  CDlgOption dlg(app_, this);
  dlg.DoModal();
}
