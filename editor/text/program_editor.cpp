/*
 * Runs the child windows in which a program's text is edited, from opening through the edit
 * commands to saving and closing. OpenProgramWindow builds a frame, loads the owner's text into
 * the view and then marks the owner as being edited with bit 0 of program.flags and
 * program.editor; CloseEditor takes that mark back. Text reaches the control through ShownText and
 * returns through the checks in SaveProgramText, which writes it to the owner. Tool buttons run
 * the same command handlers that the CEdView constructor registers for the command ids. OnActivate
 * swaps the frame's menu and keys while a window is active and must put them back before the
 * window goes.
 */
#include "editor/text/program_editor.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <new>

#include "editor/common/code_page_text.h"
#include "editor/common/dialogs/tenkey.h"
#include "editor/common/messages.h"
#include "editor/common/number_string.h"
#include "editor/res/command_ids.h"
#include "editor/res/control_ids.h"
#include "editor/res/message_ids.h"
#include "editor/res/res_tables.h"
#include "editor/res/string_table.h"
#include "editor/text/function_editor.h"
#include "editor/text/text_env.h"
#include "platform/ui/backend.h"
#include "platform/ui/frame.h"
#include "platform/ui/view.h"

namespace {

namespace form = ctl::ProgramForm;
constexpr uint32_t kPositionTimer = 1;
constexpr uint32_t kContextMenu = 164;
constexpr uint32_t kToolBar = 166;
constexpr uint32_t kOwnerPart = msg::ScreenParts;
constexpr uint32_t kChangedQuestion = msg::ProgramHasChangedSave;
constexpr uint32_t kWordScreen = msg::Screen;
constexpr uint32_t kWordLibraryPart = msg::LibraryParts;

// Pixels to dialog units, rounded down so the controls stay inside.
plat::Size FloorDialogUnits(plat::Size px) {
  plat::UiBackend& ui = plat::CurrentUi();
  // Each axis counts up until one more unit would pass the pixel size. If a unit were 2 pixels
  // wide, 7 pixels would give 3, because 4 units need 8. Asking the backend at each step keeps the
  // result in line with its own rounding.
  plat::Size d{0, 0};
  while (ui.DialogUnitsToPixels(plat::Size{d.cx + 1, 0}).cx <= px.cx) ++d.cx;
  while (ui.DialogUnitsToPixels(plat::Size{0, d.cy + 1}).cy <= px.cy) ++d.cy;
  return d;
}

// The tool bar's buttons and the commands they run.
struct ToolCommand {
  plat::CtrlId button, command;
  int gapPixels;
  uint32_t tipId;
};
// The order matters: Layout takes the bottom edge of the tool bar from entry 0.
constexpr ToolCommand kToolCommands[] = {
    {.button = form::Find, .command = cmd::Find, .gapPixels = 0, .tipId = msg::Find},
    {.button = form::Replace, .command = cmd::Replace, .gapPixels = 22, .tipId = msg::Replace},
    {.button = form::Top, .command = cmd::GoToTop, .gapPixels = 30, .tipId = msg::Top},
    {.button = form::Bottom, .command = cmd::GoToEnd, .gapPixels = 22, .tipId = msg::Bottom},
    {.button = form::Functions, .command = cmd::FunctionLibrary, .gapPixels = 30, .tipId = msg::FunctionLibrary},
    {.button = form::TenKeyPad, .command = cmd::EmbedNumber, .gapPixels = 30, .tipId = msg::InputValueFromTenKey},
};

// Owns the windows through unique_ptr, so the raw pointers kept in program.editor and handed to
// callers stay valid when the vector grows.
std::vector<std::unique_ptr<CEdWnd>>& Windows() {
  static std::vector<std::unique_ptr<CEdWnd>> windows;
  return windows;
}

}  // namespace

// ---- The view ------------------------------------------------------------------------------

CEdView::CEdView(CEdDoc& doc) : plat::Dialog(qxres::Dialog(ctl::dlg::ProgramForm)), doc_(doc) {
  for (const ToolCommand& t : kToolCommands) {
    plat::CtrlId id = t.command;
    OnClicked(t.button, [this, id] {
      plat::CmdUI ui;
      ui.id = id;
      // The click asks the command's update handler first, so a command that is disabled at this
      // moment does not run even if its button still looks enabled.
      if (!Update(ui) || ui.enabled) Execute(id);
    });
  }
  OnCommand(cmd::Save, [this] { SaveProgramText(); });
  OnCommand(cmd::GoToTop, [this] {
    Item(form::Text).SetSel(0, 0);
    UpdatePositionText();
  });
  OnCommand(cmd::GoToEnd, [this] {
    // Selection positions count bytes of the control's text, so the size of the string is the
    // position after its last character.
    int end = static_cast<int>(Item(form::Text).text().size());
    Item(form::Text).SetSel(end, end);
    UpdatePositionText();
  });
  OnCommand(cmd::Find, [this] {
    FindHost host = Host();
    RunFindCommand(host);
  });
  OnCommand(cmd::Replace, [this] {
    FindHost host = Host();
    RunReplaceCommand(host);
  });
  OnCommand(cmd::FunctionLibrary, [this] { OnFunctionLibrary(); });
  OnUpdate(cmd::FunctionLibrary, [](plat::CmdUI& ui) {
    // The panel check is an optional callback; when it is not set, the command stays enabled.
    const TextEnvironment& env = GetTextEnvironment();
    if (env.isPanelCode200to399 && env.isPanelCode200to399()) ui.enabled = false;
  });
  OnCommand(cmd::EmbedNumber, [this] { OnEmbedNumber(); });
  for (plat::CtrlId id : {cmd::Undo, cmd::Cut, cmd::Copy, cmd::Paste, cmd::Delete, cmd::SelectAll}) {
    OnCommand(id, [this, id] {
      edit_.OnEditCommand(id);
      // The position is refreshed at once instead of at the next timer tick.
      UpdatePositionText();
    });
  }
  On(form::Text, plat::Notify::Changed, [this] { UpdatePositionText(); });
}

bool CEdView::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  edit_.Attach(*this, form::Text);
  // The view's own context menu in place of the plain edit commands' one.
  OnContextMenu(form::Text, [this](plat::Point screen) {
    plat::CtrlId chosen = plat::TrackPopupMenu(GetContextMenu(), screen, *this);
    (void)chosen;
  });
  std::vector<ToolButtonSpec> specs;
  for (const ToolCommand& t : kToolCommands) specs.push_back({t.button, t.gapPixels, t.tipId});
  buttons_.Create(*this, specs);
  // The tips of the tool bar's resource.
  const auto& bars = qxres::EditorResources().toolBars;
  if (auto it = bars.find(kToolBar); it != bars.end()) {
    for (const auto& b : it->second.buttons) {
      // A separator, or a command without a button in kToolCommands, gives 0 and is skipped.
      plat::CtrlId button = b.separator() ? 0 : ToolButtonOf(b.command);
      if (plat::Control* c = button ? Find(button) : nullptr) c->SetTip(b.tip, true);
    }
  }
  const TextEnvironment& env = GetTextEnvironment();
  if (env.isPanelCode200to399 && env.isPanelCode200to399()) buttons_.Enable(ToolButtonOf(cmd::FunctionLibrary), false);
  ApplyEditorFont(Item(form::Text));
  ApplyProgramTabStops(Item(form::Text));
  SetFocusTo(form::Text);
  // Polling five times a second is cheap, because UpdatePositionText returns early while nothing
  // has changed. timer_ remembers whether the timer was started, so OnDestroy stops it just once.
  timer_ = SetTimer(kPositionTimer, 200);
  UpdatePositionText();
  return false;
}

void CEdView::OnTimer(uint32_t id) {
  if (id == kPositionTimer) UpdatePositionText();
}

void CEdView::OnDestroy() {
  if (timer_) KillTimer(kPositionTimer);
  timer_ = false;
}

plat::CtrlId CEdView::ToolButtonOf(plat::CtrlId command) {
  for (const ToolCommand& t : kToolCommands) {
    if (t.command == command) return t.button;
  }
  return 0;
}

// The host holds pointers to this view and to find_, so it must not outlive the view. A new one is
// built for each command, while the search history and options live on in find_.
FindHost CEdView::Host() {
  FindHost host;
  host.window = this;
  host.edit = form::Text;
  host.state = &find_;
  host.refreshPosition = [this] { UpdatePositionText(); };
  host.focusEdit = [this] { SetFocusTo(form::Text); };
  return host;
}

void CEdView::Layout() {
  if (!created()) return;
  plat::Size all = FloorDialogUnits(clientSize());
  plat::Control& text = Item(form::Text);
  int top = 0;
  if (toolBar_) top = Item(kToolCommands[0].button).pos().bottom + 2;
  // The text takes what is left below the bar but keeps at least one unit in each direction. With
  // a client height of 10 units and a button bottom at 14, top is 16 and the bottom becomes 17.
  text.SetPos(plat::Rect{0, top, std::max(all.cx, 1), std::max(all.cy, top + 1)});
}

void CEdView::OnSize(plat::Size) { Layout(); }

void CEdView::ShowToolBar(bool show) {
  toolBar_ = show;
  for (const ToolCommand& t : kToolCommands) Item(t.button).Show(show);
  Layout();
}

void CEdView::SetProgramText(const std::string& text) {
  plat::Control& c = Item(form::Text);
  c.SetText(ShownText(text));
  c.SetSel(0, 0);
  // Cleared after SetText, so that the text just loaded is the state from which IsModified counts
  // changes.
  c.SetModified(false);
  UpdatePositionText();
}

bool CEdView::IsModified() const { return created() && Item(form::Text).modified(); }

void CEdView::UpdatePositionText(bool force) {
  if (!created()) return;
  if (force) {
    // No caret has line -1, so the comparison below cannot match and the pane is written again.
    shownLine_ = shownColumn_ = -1;
    shownOperating_ = false;
  }
  const TextEnvironment& env = GetTextEnvironment();
  if (!env.setPositionText) return;
  const plat::Control& c = Item(form::Text);
  // With a selection the pane shows the Operating format without numbers. It is written once;
  // shownOperating_ holds back repeats from the timer.
  if (c.selStart() != c.selEnd()) {
    if (!shownOperating_) env.setPositionText(PositionFormat::Operating, 0, 0);
    shownOperating_ = true;
    return;
  }
  auto [line, column] = CaretLineColumn(c.text(), c.selEnd());
  if (!shownOperating_ && line == shownLine_ && column == shownColumn_) return;
  env.setPositionText(PositionFormat::LineColumn, line, column);
  shownLine_ = line;
  shownColumn_ = column;
  shownOperating_ = false;
}

bool CEdView::OnKeyDown(plat::CtrlId focus, int virtualKey, bool shift, bool ctrl) {
  // Tab is taken here so that it types into the text and does not move the focus to another
  // control. Shift is not tested, so Shift+Tab types a tab too; Ctrl+Tab is left to others.
  if (focus != form::Text || virtualKey != plat::vk::kTab || ctrl) return false;
  // The tab stops are set again for the paragraph being typed; the control inserts the tab.
  ApplyProgramTabStops(Item(form::Text));
  TypeTab(Item(form::Text), true);
  UpdatePositionText();
  return true;
}

plat::MenuItem CEdView::GetContextMenu() const { return qxres::Menu(kContextMenu).items.at(0); }

bool CEdView::SaveProgramText() {
  plat::Control& c = Item(form::Text);
  // The program is kept in the project's code page; a character it lacks is refused.
  int selStart = c.selStart(), selEnd = c.selEnd();
  std::string stored;
  // Both checks and the owner test come before the first change to the owner. A refused save
  // therefore leaves the owner's program as it was and the control still modified, so closing asks
  // again.
  if (!StoreFieldText(*this, form::Text, stored)) return false;
  if (!CheckProgramTemplates(stored)) return false;
  CQxDoc* owner = doc_.owner;
  if (!owner) return false;
  owner->content.program.SetText(stored);
  c.SetSel(selStart, selEnd);
  owner->modified = 1;
  // Follows SetText so that the table is brought up to date from the new program.
  owner->UpdateTemplateTable();
  c.SetModified(false);
  return true;
}

void CEdView::OnFunctionLibrary() { RunFunctionLibrary(); }

void CEdView::OnEmbedNumber() {
  std::string number;
  // A cancelled key pad and an empty number both leave the text alone.
  if (!AskTenKeyNumber(windowRect(), number) || number.empty()) return;
  InsertAtCaret(Item(form::Text), number);
  UpdatePositionText();
}

// ---- The frame -----------------------------------------------------------------------------

CEdWnd::CEdWnd() : view_(std::make_unique<CEdView>(doc_)) {
  OnCommand(cmd::CloseEditingWindow, [this] { CloseEditor(); });
  SetNextTarget(view_.get());
}

CEdWnd::~CEdWnd() {
  // The window has to go here, while view_ and doc_ still exist; they are destroyed right after
  // this body. A window that was already closed has no mdi() and is skipped.
  if (mdi()) DestroyWindow();
}

bool CEdWnd::CreateEditor(plat::MdiClient& mdi, const plat::Rect& rect) {
  // Tested before anything is created, so a failure leaves no half-built window behind.
  if (!qxres::EditorResources().toolBars.count(kToolBar)) {
    ShowWarning(msg::E001, msg::WhyProgramDamaged);
    return false;
  }
  if (!Create(mdi, "", rect)) return false;
  SetForm(view_.get());
  const TextEnvironment& env = GetTextEnvironment();
  // Hiding the bar needs the view's controls, so it comes after SetForm. A null childEdit leaves
  // the bar visible, as does a value other than 0.
  if (env.childEdit && *env.childEdit == 0) view_->ShowToolBar(false);
  return true;
}

bool CEdWnd::IsModified() const { return view_ && view_->IsModified(); }

bool CEdWnd::SaveIfModified() {
  // A view that was never created counts as a failed save, not as unmodified text.
  if (!view_ || !view_->created()) return false;
  if (!view_->IsModified()) return true;
  return view_->SaveProgramText();
}

void CEdWnd::ShowToolBar(bool show, bool) {
  if (view_) view_->ShowToolBar(show);
}

namespace {

constexpr uint32_t kProgramMenu = 132;

// The program menus with the frame's Project and Help menus: Program, Edit, Project, Tool, Help.
plat::MenuTemplate ProgramMenu(const std::vector<plat::MenuItem>& frameMenu) {
  plat::MenuTemplate menu = qxres::Menu(kProgramMenu);
  // Titles are compared by their beginning up to the bracket, so the mnemonic after it does not
  // matter. The pointer refers into frameMenu; the caller below copies the item.
  auto framePopup = [&](const char* title) -> const plat::MenuItem* {
    for (const plat::MenuItem& m : frameMenu)
      if (m.IsPopup() && m.text.rfind(title, 0) == 0) return &m;
    return nullptr;
  };
  // Project goes to index 2, behind the first two menus. The std::min keeps the insert position
  // inside the list when the resource has fewer than two.
  if (const plat::MenuItem* project = framePopup("Project("))
    menu.items.insert(menu.items.begin() + std::min<std::ptrdiff_t>(2, std::ptrdiff_t(menu.items.size())), *project);
  if (const plat::MenuItem* help = framePopup("Help(")) menu.items.push_back(*help);
  return menu;
}

}  // namespace

void CEdWnd::OnActivate(bool active) {
  plat::FrameWindow* frame = mdi() ? &mdi()->frame() : nullptr;
  if (active && view_) view_->UpdatePositionText(true);
  if (!frame) return;
  // frameMenu_ has a value exactly while this window's menus are installed, so a repeated
  // activation does not save the program menus as the frame's own. What is saved is whatever the
  // frame shows now; a program window being left must therefore be deactivated before the next is
  // activated.
  if (active && !frameMenu_) {
    frameMenu_ = plat::MenuTemplate{0, frame->menu()};
    frameKeys_ = frame->accelerators();
    frame->SetMenu(ProgramMenu(frame->menu()));
    const auto& keys = qxres::EditorResources().accelerators;
    if (auto it = keys.find(kProgramMenu); it != keys.end()) frame->SetAccelerators(it->second);
  } else if (!active && frameMenu_) {
    frame->SetMenu(*frameMenu_);
    frame->SetAccelerators(frameKeys_);
    // After the reset a second deactivation does nothing, such as the one OnDestroy sends after an
    // ordinary change of window.
    frameMenu_.reset();
  }
}

bool CEdWnd::CloseEditor() {
  CQxDoc* owner = doc_.owner;
  if (!owner) return false;
  if (view_->IsModified()) {
    // Brought to the front so that the user sees which text the question is about.
    if (mdi()) mdi()->Activate(*this);
    std::string description;
    // An owner that itself has an owner is a part on a screen and is described by both names.
    // Otherwise the description is a word for its kind, if there is one, followed by its name.
    if (owner->owner) {
      std::vector<char> buf(owner->owner->name.size() + owner->name.size() + 64);
      std::snprintf(buf.data(), buf.size(), qxres::LoadString(kOwnerPart).c_str(), owner->owner->name.c_str(),
                    owner->name.c_str());
      description = buf.data();
    } else {
      if (owner->kind == kDocScreen) description = qxres::LoadString(kWordScreen);
      else if (owner->kind == kDocLibraryPart) description = qxres::LoadString(kWordLibraryPart);
      if (!owner->name.empty()) description += " " + owner->name;
    }
    std::string format = qxres::LoadString(kChangedQuestion);
    std::vector<char> question(format.size() + description.size() + 16);
    std::snprintf(question.data(), question.size(), format.c_str(), description.c_str());
    int answer = AskYesNoCancelText(question.data());
    if (answer == plat::kIdCancel) return false;
    // No goes on without saving. Yes closes only when the save succeeds, so a text that fails the
    // checks stays open for correction.
    if (answer == plat::kIdYes && !view_->SaveProgramText()) return false;
  }
  if (const TextEnvironment& env = GetTextEnvironment(); env.clearPositionText) env.clearPositionText();
  // Clears bit 0 alone and keeps the other flags. The owner is unlinked before the window is
  // destroyed, so it can be opened again and holds no pointer to a closed editor.
  owner->content.program.flags &= static_cast<uint16_t>(~1u);
  owner->content.program.editor = nullptr;
  doc_.owner = nullptr;
  // The object itself survives this call: it stays in Windows() until ReleaseClosedProgramWindows
  // runs, so returning from this method is still valid.
  DestroyWindow();
  return true;
}

// ---- Opening -------------------------------------------------------------------------------

void ReleaseClosedProgramWindows() {
  auto& w = Windows();
  // A closed window is recognised by its missing mdi().
  w.erase(std::remove_if(w.begin(), w.end(), [](const auto& e) { return e->mdi() == nullptr; }), w.end());
}

std::vector<CEdWnd*> OpenProgramWindows() {
  std::vector<CEdWnd*> out;
  for (const auto& w : Windows()) {
    if (w->mdi()) out.push_back(w.get());
  }
  return out;
}

CEdWnd* OpenProgramWindow(plat::MdiClient& mdi, CQxDoc& owner, const plat::Rect& rect) {
  ReleaseClosedProgramWindows();
  ProgramText& program = owner.content.program;
  // Bit 0 means an editor is already open. program.editor is compared with the listed windows and
  // not followed directly. The result is nullptr in this case too, although a window exists.
  if (program.flags & 1) {
    ShowWarningId(msg::W000);
    for (const auto& w : Windows()) {
      if (w.get() == program.editor && w->mdi()) w->mdi()->Activate(*w);
    }
    return nullptr;
  }
  std::unique_ptr<CEdWnd> wnd;
  try {
    wnd = std::make_unique<CEdWnd>();
  } catch (const std::bad_alloc&) {
    ShowOutOfMemory();
    return nullptr;
  }
  // Until the push_back below the local pointer owns the window, so returning here frees it. The
  // owner has not been marked yet and needs no repair.
  if (!wnd->document().OnNewDocument() || !wnd->CreateEditor(mdi, rect)) return nullptr;
  std::string title;
  owner.GetTitleText(title, true);
  wnd->SetCaption(ShownText(title));
  mdi.Activate(*wnd);
  wnd->view().SetProgramText(program.Text());
  wnd->document().owner = &owner;
  // Set once the window is complete and loaded; from here on CloseEditor is what clears the mark.
  program.flags |= 1;
  program.editor = wnd.get();
  Windows().push_back(std::move(wnd));
  // wnd is empty after the move, so the pointer is taken from the list.
  return Windows().back().get();
}
