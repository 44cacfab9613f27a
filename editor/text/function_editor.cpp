#include "editor/text/function_editor.h"

#include <memory>
#include <new>

#include "editor/app/project.h"
#include "editor/common/code_page_text.h"
#include "editor/common/dialog_setup.h"
#include "editor/common/messages.h"
#include "editor/common/number_string.h"
#include "editor/elements/shared_list_texts.h"
#include "editor/res/res_tables.h"
#include "editor/res/string_table.h"
#include "editor/text/function_dialogs.h"
#include "editor/text/text_env.h"
#include "platform/ui/view.h"

namespace {

constexpr plat::CtrlId kNew = 1005;
constexpr plat::CtrlId kOpen = 1006;
constexpr plat::CtrlId kSave = 1007;
constexpr plat::CtrlId kCut = 1002;
constexpr plat::CtrlId kCopy = 1003;
constexpr plat::CtrlId kPaste = 1004;
constexpr plat::CtrlId kUndo = 1033;
constexpr plat::CtrlId kBody = 1294;
constexpr plat::CtrlId kPane = 1163;
constexpr plat::CtrlId kComment = 1026;
constexpr plat::CtrlId kPosition = 1016;
constexpr plat::CtrlId kErrorPane = 1098;

constexpr size_t kBodyLimit = 32767;
constexpr uint32_t kDiscard = 19458;
constexpr uint32_t kDeleteFunction = 19459;
constexpr uint32_t kStandardNotSaved = 16513;  // E201
constexpr uint32_t kInvalidInput = 16512;      // E200
constexpr uint32_t kInvalidTextFormat = 17419;
constexpr char kSeparatorLine[] = "<******>------------------------";

// The declaration (kept in the code page) as the comment field shows it.
std::string Signature(const std::string& declaration) {
  FunctionSignature s;
  return ShownText(s.Format(declaration));
}

}  // namespace

CDlgNewFunction::CDlgNewFunction(plat::Window* parent) : plat::Dialog(qxres::Dialog(245), parent) {
  OnClicked(kNew, [this] { OnNew(); });
  OnClicked(kOpen, [this] { OnOpen(); });
  OnClicked(kSave, [this] { OnSave(); });
  OnClicked(kCut, [this] { EditCommand(kIdEditCut); });
  OnClicked(kCopy, [this] { EditCommand(kIdEditCopy); });
  OnClicked(kPaste, [this] { EditCommand(kIdEditPaste); });
  OnClicked(kUndo, [this] { EditCommand(kIdEditUndo); });
  OnClicked(kErrorPane, [this] { OnErrorPane(); });
  On(kBody, plat::Notify::Changed, [this] { UpdatePositionText(); });
}

bool CDlgNewFunction::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  buttons_.Create(*this, {{kNew, 0, 19211},
                          {kOpen, 22, 19212},
                          {kSave, 22, 19213},
                          {kCut, 30, 19201},
                          {kCopy, 22, 19202},
                          {kPaste, 22, 19203},
                          {kUndo, 30, 19204}});
  edit_.Attach(*this, kBody);
  plat::Control& body = Item(kBody);
  ApplyEditorFont(body);
  ApplyEditorFont(Item(kPosition));
  body.SetLimit(kBodyLimit);
  SetTabStopsEvery(body, 16);
  SetFocusTo(kBody);
  timerId_ = SetFreeTimer(*this, 200);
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
  position_.Update(Item(kBody), Item(kPosition));
}

bool CDlgNewFunction::OnKeyDown(plat::CtrlId focus, int virtualKey, bool shift, bool ctrl) {
  if (focus != kBody || virtualKey != plat::vk::kTab || shift || ctrl) return false;
  TypeTab(Item(kBody), true);
  SetFocusTo(kBody);
  UpdatePositionText();
  return true;
}

void CDlgNewFunction::EditCommand(plat::CtrlId command) {
  if (command == kIdEditPaste) PastePlainTextLimited(Item(kBody));
  else edit_.OnEditCommand(command);
  SetFocusTo(kBody);
}

bool CDlgNewFunction::CanDiscard() {
  if (!Item(kBody).modified()) return true;
  return AskOkCancel(kDiscard) != plat::kIdCancel;
}

void CDlgNewFunction::OnNew() {
  if (CanDiscard()) {
    plat::Control& body = Item(kBody);
    body.SetText("");
    body.SetModified(false);
    Item(kComment).SetText(Signature(""));
    declaration_.clear();
    functionFlag_ = 1;
    functionIndex_ = -1;
  }
  SetFocusTo(kBody);
}

void CDlgNewFunction::OnOpen() {
  std::unique_ptr<CDlgOpenFunction> dlg;
  try {
    dlg = std::make_unique<CDlgOpenFunction>();
  } catch (const std::bad_alloc&) {
    ShowOutOfMemory();
    SetFocusTo(kBody);
    return;
  }
  Project* project = GetTextEnvironment().project;
  if (dlg->DoModal() == plat::kIdOk && dlg->chosenIndex != -1 && project && CanDiscard()) {
    std::string text, header;
    uint16_t flag = 1;
    if (project->functions.GetAt(text, flag, header, dlg->chosenIndex)) {
      plat::Control& body = Item(kBody);
      body.SetText(ShownText(text));
      body.SetModified(false);
      Item(kComment).SetText(Signature(header));
      declaration_ = header;
      functionFlag_ = flag;
      functionIndex_ = dlg->chosenIndex;
    }
  }
  SetFocusTo(kBody);
}

void CDlgNewFunction::OnSave() {
  if (functionFlag_ == 0) {
    ShowWarningId(kStandardNotSaved);
    SetFocusTo(kBody);
    return;
  }
  plat::Control& body = Item(kBody);
  // The function file holds the project's code page; a character it lacks is refused.
  std::string stored;
  if (!StoreFieldText(*this, kBody, stored)) return;
  // The grammar and the function file want CR LF line ends; the text control may give bare LFs.
  std::string text;
  if (!LfToCrLf(text, stored)) return;
  if (text == GetLineEnd()) text.clear();
  else if (text.size() >= 2 && text.back() != '\n') text += GetLineEnd();
  if (text.find(kSeparatorLine) != std::string::npos) {
    char explanation[128];
    std::snprintf(explanation, sizeof explanation, qxres::LoadString(kInvalidTextFormat).c_str(), kSeparatorLine);
    ShowWarningWithText(kInvalidInput, explanation);
    return;
  }
  std::unique_ptr<CDlgSaveFunction> dlg;
  try {
    dlg = std::make_unique<CDlgSaveFunction>(text, declaration_);
  } catch (const std::bad_alloc&) {
    ShowOutOfMemory();
    return;
  }
  if (dlg->DoModal() != plat::kIdOk) {
    SetFocusTo(kBody);
    return;
  }
  Project* project = GetTextEnvironment().project;
  if (!project) {
    SetFocusTo(kBody);
    return;
  }
  if (text.empty() && functionIndex_ >= 0) {
    if (AskOkCancel(kDeleteFunction) == plat::kIdOk) {
      project->functions.RemoveAt(functionIndex_);
      Item(kComment).SetText(Signature(""));
      declaration_.clear();
      functionFlag_ = 1;
      functionIndex_ = -1;
      body.SetModified(false);
    }
  } else {
    functionIndex_ = project->functions.Put(text, 1, dlg->declaration());
    if (functionIndex_ == -1) {
      declaration_.clear();
    } else {
      declaration_ = dlg->declaration();
      functionFlag_ = 1;
      body.SetModified(false);
    }
  }
  SetFocusTo(kBody);
}

void CDlgNewFunction::OnErrorPane() {
  ShowErrorPane(*this, kBody, kPane, Item(kErrorPane).check() != 0);
  SetFocusTo(kBody);
}

void CDlgNewFunction::OnOK() {
  if (CanDiscard()) EndDialog(plat::kIdOk);
}
