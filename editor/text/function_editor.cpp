/*
 * Runs the dialog in which one script function is typed, opened, stored or deleted. The
 * declaration line, the flag and the list index together say what the body stands for, with index
 * -1 for a function that has no place in the project's list; New, Open and Save keep the three in
 * step. The body's modified mark decides whether the user is asked before text is lost, so loading
 * and successful storing both clear it. Text goes through ShownText into the controls and through
 * StoreFieldText back, because the project holds it in its code page.
 */
#include "editor/text/function_editor.h"

#include <memory>
#include <new>

#include "editor/projectdata/project.h"
#include "editor/common/code_page_text.h"
#include "editor/common/dialogs/dialog_setup.h"
#include "editor/common/messages.h"
#include "editor/common/number_string.h"
#include "editor/elements/shared_list_texts.h"
#include "editor/res/command_ids.h"
#include "editor/res/control_ids.h"
#include "editor/res/message_ids.h"
#include "editor/res/res_tables.h"
#include "editor/res/string_table.h"
#include "editor/text/function_dialogs.h"
#include "editor/text/text_env.h"
#include "platform/ui/view.h"

namespace {

namespace nf = ctl::NewFunction;

constexpr size_t kBodyLimit = 32767;
constexpr uint32_t kDiscard = msg::FunctionEditedDestroyedContinue;
constexpr uint32_t kDeleteFunction = msg::FunctionDeletedContinue;
constexpr uint32_t kInvalidTextFormat = msg::ContainInvalidTextWhichCannot;
constexpr char kSeparatorLine[] = "<******>------------------------";

// The declaration (kept in the code page) as the comment field shows it.
std::string Signature(const std::string& declaration) {
  // An empty declaration is passed as well, when New or a deletion resets the comment field.
  FunctionSignature s;
  return ShownText(s.Format(declaration));
}

}  // namespace

CDlgNewFunction::CDlgNewFunction(plat::Window* parent) : plat::Dialog(qxres::Dialog(ctl::dlg::NewFunction), parent) {
  OnClicked(nf::New, [this] { OnNew(); });
  OnClicked(nf::Open, [this] { OnOpen(); });
  OnClicked(nf::Save, [this] { OnSave(); });
  OnClicked(nf::Cut, [this] { EditCommand(cmd::Cut); });
  OnClicked(nf::Copy, [this] { EditCommand(cmd::Copy); });
  OnClicked(nf::Paste, [this] { EditCommand(cmd::Paste); });
  OnClicked(nf::Undo, [this] { EditCommand(cmd::Undo); });
  OnClicked(nf::ErrorPane, [this] { OnErrorPane(); });
  On(nf::Body, plat::Notify::Changed, [this] { UpdatePositionText(); });
}

bool CDlgNewFunction::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  buttons_.Create(*this, {{nf::New, 0, msg::New},
                          {nf::Open, 22, msg::Open},
                          {nf::Save, 22, msg::Save},
                          {nf::Cut, 30, msg::Cut},
                          {nf::Copy, 22, msg::Copy},
                          {nf::Paste, 22, msg::Paste},
                          {nf::Undo, 30, msg::Undo}});
  edit_.Attach(*this, nf::Body);
  plat::Control& body = Item(nf::Body);
  ApplyEditorFont(body);
  ApplyEditorFont(Item(nf::CaretPosition));
  body.SetLimit(kBodyLimit);
  SetTabStopsEvery(body, 16);
  SetFocusTo(nf::Body);
  // The Changed notice covers edits; the timer also catches caret moves that alter no text.
  timerId_ = SetFreeTimer(*this, 200);
  // UpdatePositionText does nothing before this is set, so a change notice raised during the setup
  // above is ignored.
  ready_ = 1;
  return false;
}

void CDlgNewFunction::OnDestroy() {
  if (timerId_ != 0) KillTimer(timerId_);
  timerId_ = 0;
}

void CDlgNewFunction::OnTimer(uint32_t id) {
  if (id == timerId_) UpdatePositionText();
}

void CDlgNewFunction::UpdatePositionText() {
  if (ready_ != 1) return;
  position_.Update(Item(nf::Body), Item(nf::CaretPosition));
}

bool CDlgNewFunction::OnKeyDown(plat::CtrlId focus, int virtualKey, bool shift, bool ctrl) {
  // Only a plain Tab in the body is taken as text; with Shift or Ctrl, or in another control, the
  // key is reported as not handled.
  if (focus != nf::Body || virtualKey != plat::vk::kTab || shift || ctrl) return false;
  TypeTab(Item(nf::Body), true);
  SetFocusTo(nf::Body);
  UpdatePositionText();
  return true;
}

void CDlgNewFunction::EditCommand(plat::CtrlId command) {
  if (command == cmd::Paste) PastePlainTextLimited(Item(nf::Body));
  else edit_.OnEditCommand(command);
  SetFocusTo(nf::Body);
}

bool CDlgNewFunction::CanDiscard() {
  if (!Item(nf::Body).modified()) return true;
  // Any answer but Cancel counts as consent.
  return AskOkCancel(kDiscard) != plat::kIdCancel;
}

void CDlgNewFunction::OnNew() {
  if (CanDiscard()) {
    plat::Control& body = Item(nf::Body);
    body.SetText("");
    // Cleared after SetText, so the next CanDiscard does not ask about text that the dialog itself
    // put in.
    body.SetModified(false);
    Item(nf::Comment).SetText(Signature(""));
    declaration_.clear();
    // Back to a user function: after a standard one was open, flag 0 would keep OnSave from
    // storing the new text.
    functionFlag_ = 1;
    functionIndex_ = -1;
  }
  SetFocusTo(nf::Body);
}

void CDlgNewFunction::OnOpen() {
  std::unique_ptr<CDlgOpenFunction> dlg;
  try {
    dlg = std::make_unique<CDlgOpenFunction>();
  } catch (const std::bad_alloc&) {
    ShowOutOfMemory();
    SetFocusTo(nf::Body);
    return;
  }
  Project* project = GetTextEnvironment().project;
  // CanDiscard stands last, so the question comes up only once a listed function has been picked
  // and a project exists.
  if (dlg->DoModal() == plat::kIdOk && dlg->chosenIndex != -1 && project && CanDiscard()) {
    std::string text, header;
    uint16_t flag = 1;
    // GetAt fills locals, and the members change only when it succeeds; otherwise the editor keeps
    // its current function.
    if (project->functions.GetAt(text, flag, header, dlg->chosenIndex)) {
      plat::Control& body = Item(nf::Body);
      body.SetText(ShownText(text));
      body.SetModified(false);
      Item(nf::Comment).SetText(Signature(header));
      declaration_ = header;
      functionFlag_ = flag;
      functionIndex_ = dlg->chosenIndex;
    }
  }
  SetFocusTo(nf::Body);
}

void CDlgNewFunction::OnSave() {
  // Standard functions (flag 0) can be opened and read here but not stored.
  if (functionFlag_ == 0) {
    ShowWarningId(msg::E201);
    SetFocusTo(nf::Body);
    return;
  }
  plat::Control& body = Item(nf::Body);
  // The function file holds the project's code page; a character it lacks is refused.
  std::string stored;
  if (!StoreFieldText(*this, nf::Body, stored)) return;
  // The grammar and the function file want CR LF line ends; the text control may give bare LFs.
  std::string text;
  if (!LfToCrLf(text, stored)) return;
  // A body that is just a line end counts as empty, which can lead to the deletion below. A last
  // line without an end gets one: "END FUNCTION" is stored as "END FUNCTION" plus the line end. A
  // one-character body stays as it is.
  if (text == GetLineEnd()) text.clear();
  else if (text.size() >= 2 && text.back() != '\n') text += GetLineEnd();
  // The separator is looked for anywhere in the body, not just at the start of a line, and a hit
  // ends the save before the dialog opens.
  if (text.find(kSeparatorLine) != std::string::npos) {
    char explanation[128];
    std::snprintf(explanation, sizeof explanation, qxres::LoadString(kInvalidTextFormat).c_str(), kSeparatorLine);
    ShowWarningWithText(msg::E200, explanation);
    return;
  }
  std::unique_ptr<CDlgSaveFunction> dlg;
  try {
    // The dialog works on copies of the text and the declaration; declaration_ keeps its old value
    // until the store below.
    dlg = std::make_unique<CDlgSaveFunction>(text, declaration_);
  } catch (const std::bad_alloc&) {
    ShowOutOfMemory();
    return;
  }
  if (dlg->DoModal() != plat::kIdOk) {
    SetFocusTo(nf::Body);
    return;
  }
  Project* project = GetTextEnvironment().project;
  if (!project) {
    SetFocusTo(nf::Body);
    return;
  }
  // Saving an emptied body deletes the function it was opened from or last saved as. If the user
  // declines, the list entry, the index and the modified mark all stay.
  if (text.empty() && functionIndex_ >= 0) {
    if (AskOkCancel(kDeleteFunction) == plat::kIdOk) {
      project->functions.RemoveAt(functionIndex_);
      Item(nf::Comment).SetText(Signature(""));
      declaration_.clear();
      functionFlag_ = 1;
      functionIndex_ = -1;
      body.SetModified(false);
    }
  } else {
    // The index returned replaces the old one, so a later save with an empty body deletes the
    // entry just stored. On -1 the modified mark is left alone, and closing still asks about
    // unsaved changes.
    functionIndex_ = project->functions.Put(text, 1, dlg->declaration());
    if (functionIndex_ == -1) {
      declaration_.clear();
    } else {
      declaration_ = dlg->declaration();
      functionFlag_ = 1;
      body.SetModified(false);
    }
  }
  SetFocusTo(nf::Body);
}

void CDlgNewFunction::OnErrorPane() {
  ShowErrorPane(*this, nf::Body, nf::Errors, Item(nf::ErrorPane).check() != 0);
  SetFocusTo(nf::Body);
}

void CDlgNewFunction::OnOK() {
  // OK closes without storing; the text reaches the project through Save alone.
  if (CanDiscard()) EndDialog(plat::kIdOk);
}
