/*
 * Edits a program text in a dialog. OnInitDialog shows programText in the text control, and the
 * user works on that copy until OnOK writes it back, after both the code page conversion and the
 * template check have passed; cancelling leaves programText as it was. The tool buttons act on the
 * text control and mostly hand the focus back to it, so typing can go on. A timer keeps the caret
 * position display up to date.
 */
#include "editor/res/message_ids.h"
#include "editor/text/program_dialog.h"

#include <memory>
#include <new>

#include "editor/common/code_page_text.h"
#include "editor/common/dialogs/dialog_setup.h"
#include "editor/common/dialogs/tenkey.h"
#include "editor/common/messages.h"
#include "editor/common/number_string.h"
#include "editor/res/command_ids.h"
#include "editor/res/control_ids.h"
#include "editor/res/res_tables.h"
#include "editor/text/function_editor.h"
#include "editor/text/text_env.h"
#include "platform/ui/view.h"

namespace {

namespace pe = ctl::ProgramEditor;

constexpr uint32_t kCancelQuestion = msg::ProgramChangedContinueCancellation;

}  // namespace

CDlgProgram::CDlgProgram(plat::Window* parent) : plat::Dialog(qxres::Dialog(ctl::dlg::ProgramEditor), parent) {
  OnClicked(pe::Cut, [this] { EditCommand(cmd::Cut); });
  OnClicked(pe::Copy, [this] { EditCommand(cmd::Copy); });
  OnClicked(pe::Paste, [this] { EditCommand(cmd::Paste); });
  OnClicked(pe::Undo, [this] { EditCommand(cmd::Undo); });
  OnClicked(pe::Find, [this] {
    FindHost host = Host();
    RunFindCommand(host);
  });
  OnClicked(pe::Replace, [this] {
    FindHost host = Host();
    RunReplaceCommand(host);
  });
  OnClicked(pe::Top, [this] {
    // The focus is taken before the caret is set, so whatever focusing does to the selection is
    // overridden.
    FocusText();
    Item(pe::Text).SetSel(0, 0);
  });
  OnClicked(pe::Bottom, [this] {
    FocusText();
    int end = static_cast<int>(Item(pe::Text).text().size());
    // Equal start and end give a bare caret, here behind the last character.
    Item(pe::Text).SetSel(end, end);
  });
  OnClicked(pe::Functions, [this] { OnFunctionLibrary(); });
  OnClicked(pe::TenKeyPad, [this] { OnTenKey(); });
  OnClicked(pe::ErrorPane, [this] {
    ShowErrorPane(*this, pe::Text, pe::Errors, Item(pe::ErrorPane).check() != 0);
    FocusText();
  });
}

FindHost CDlgProgram::Host() {
  FindHost host;
  host.window = this;
  host.edit = pe::Text;
  // The host is built anew for each command, but it points at the dialog's find_, so the search
  // state carries over from one command to the next. The pointers and callbacks refer to this
  // dialog, so the host must not outlive it.
  host.state = &find_;
  host.refreshPosition = [this] { UpdatePositionText(); };
  host.focusEdit = [this] { FocusText(); };
  return host;
}

bool CDlgProgram::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  plat::Control& text = Item(pe::Text);
  // The text control takes over the position of the Place control, and is shown further down, once
  // its font, tab stops and text are set.
  text.SetPos(Item(pe::Place).pos());
  ApplyEditorFont(text);
  ApplyProgramTabStops(text);
  text.SetLimit(kTextLimit);
  text.SetText(ShownText(programText));
  text.SetSel(0, 0);
  // Filling the control is no edit by the user; with the mark cleared, an untouched text can be
  // cancelled without a question.
  text.SetModified(false);
  edit_.Attach(*this, pe::Text);
  buttons_.Create(*this, {{pe::Cut, 0, msg::Cut},
                          {pe::Copy, 22, msg::Copy},
                          {pe::Paste, 22, msg::Paste},
                          {pe::Undo, 30, msg::Undo},
                          {pe::Find, 30, msg::Find},
                          {pe::Replace, 22, msg::Replace},
                          {pe::Top, 30, msg::Top},
                          {pe::Bottom, 22, msg::Bottom},
                          {pe::Functions, 30, msg::FunctionLibrary},
                          {pe::TenKeyPad, 30, msg::InputValueFromTenKey}});
  text.Show(true);
  FocusText();
  ApplyEditorFont(Item(pe::CaretPosition));
  timerId_ = SetFreeTimer(*this, 200);
  const TextEnvironment& env = GetTextEnvironment();
  // The hook may be unset, so it is tested before the call. The button is disabled after Create
  // has set up the row.
  if (env.isPanelCode200to399 && env.isPanelCode200to399()) buttons_.Enable(pe::Functions, false);
  return false;
}

void CDlgProgram::OnDestroy() {
  if (timerId_ != 0) KillTimer(timerId_);
  timerId_ = 0;
}

void CDlgProgram::OnTimer(uint32_t id) {
  if (id == timerId_) UpdatePositionText();
}

void CDlgProgram::UpdatePositionText() { position_.Update(Item(pe::Text), Item(pe::CaretPosition)); }

bool CDlgProgram::OnKeyDown(plat::CtrlId focus, int virtualKey, bool shift, bool ctrl) {
  if (focus != pe::Text || virtualKey != plat::vk::kTab || shift || ctrl) return false;
  ApplyProgramTabStops(Item(pe::Text));
  TypeTab(Item(pe::Text), false);
  FocusText();
  return true;
}

void CDlgProgram::EditCommand(plat::CtrlId command) {
  if (command == cmd::Paste) PastePlainTextLimited(Item(pe::Text));
  else edit_.OnEditCommand(command);
  FocusText();
}

void CDlgProgram::OnFunctionLibrary() {
  if (RunFunctionLibrary()) FocusText();
}

void CDlgProgram::OnTenKey() {
  std::string number;
  // A refused entry leaves text and focus alone, while an accepted but empty number just returns
  // the focus to the text.
  if (!AskTenKeyNumber(windowRect(), number)) return;
  FocusText();
  if (!number.empty()) InsertAtCaret(Item(pe::Text), number);
}

void CDlgProgram::OnOK() {
  plat::Control& text = Item(pe::Text);
  text.SetSel(0, -1);
  // The part's program is kept in the project's code page; a character it lacks is refused.
  std::string taken;
  if (!StoreFieldText(*this, pe::Text, taken)) return;
  // If this check or the conversion before it fails, the dialog stays open with the typed text,
  // and programText still holds the old program.
  if (!CheckProgramTemplates(taken)) return;
  programText = taken;
  EndDialog(plat::kIdOk);
}

void CDlgProgram::OnCancel() {
  if (!Item(pe::Text).modified()) {
    EndDialog(plat::kIdCancel);
    return;
  }
  // Only Yes gives up the changes; any other answer goes back to the text.
  if (AskYesNo(kCancelQuestion) == plat::kIdYes) EndDialog(plat::kIdCancel);
  else FocusText();
}
