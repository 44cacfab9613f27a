#include "editor/text/program_dialog.h"

#include <memory>
#include <new>

#include "editor/common/code_page_text.h"
#include "editor/common/dialog_setup.h"
#include "editor/common/messages.h"
#include "editor/common/number_string.h"
#include "editor/common/tenkey.h"
#include "editor/res/res_tables.h"
#include "editor/text/function_editor.h"
#include "editor/text/text_env.h"
#include "platform/ui/view.h"

namespace {

constexpr plat::CtrlId kCut = 1002;
constexpr plat::CtrlId kCopy = 1003;
constexpr plat::CtrlId kPaste = 1004;
constexpr plat::CtrlId kUndo = 1033;
constexpr plat::CtrlId kFunctions = 1034;
constexpr plat::CtrlId kFind = 1035;
constexpr plat::CtrlId kReplace = 1036;
constexpr plat::CtrlId kTop = 1037;
constexpr plat::CtrlId kBottom = 1038;
constexpr plat::CtrlId kTenKey = 1039;
constexpr plat::CtrlId kPosition = 1016;
constexpr plat::CtrlId kErrorPane = 1098;
constexpr plat::CtrlId kPane = 1163;
constexpr plat::CtrlId kPlace = 1332;

constexpr uint32_t kCancelQuestion = 17547;

}  // namespace

CDlgProgram::CDlgProgram(plat::Window* parent) : plat::Dialog(qxres::Dialog(241), parent) {
  OnClicked(kCut, [this] { EditCommand(kIdEditCut); });
  OnClicked(kCopy, [this] { EditCommand(kIdEditCopy); });
  OnClicked(kPaste, [this] { EditCommand(kIdEditPaste); });
  OnClicked(kUndo, [this] { EditCommand(kIdEditUndo); });
  OnClicked(kFind, [this] {
    FindHost host = Host();
    RunFindCommand(host);
  });
  OnClicked(kReplace, [this] {
    FindHost host = Host();
    RunReplaceCommand(host);
  });
  OnClicked(kTop, [this] {
    FocusText();
    Item(kTextControl).SetSel(0, 0);
  });
  OnClicked(kBottom, [this] {
    FocusText();
    int end = static_cast<int>(Item(kTextControl).text().size());
    Item(kTextControl).SetSel(end, end);
  });
  OnClicked(kFunctions, [this] { OnFunctionLibrary(); });
  OnClicked(kTenKey, [this] { OnTenKey(); });
  OnClicked(kErrorPane, [this] {
    ShowErrorPane(*this, kTextControl, kPane, Item(kErrorPane).check() != 0);
    FocusText();
  });
}

FindHost CDlgProgram::Host() {
  FindHost host;
  host.window = this;
  host.edit = kTextControl;
  host.state = &find_;
  host.refreshPosition = [this] { UpdatePositionText(); };
  host.focusEdit = [this] { FocusText(); };
  return host;
}

bool CDlgProgram::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  plat::Control& text = Item(kTextControl);
  text.SetPos(Item(kPlace).pos());
  ApplyEditorFont(text);
  ApplyProgramTabStops(text);
  text.SetLimit(kTextLimit);
  text.SetText(ShownText(programText));
  text.SetSel(0, 0);
  text.SetModified(false);
  edit_.Attach(*this, kTextControl);
  buttons_.Create(*this, {{kCut, 0, 19201},
                          {kCopy, 22, 19202},
                          {kPaste, 22, 19203},
                          {kUndo, 30, 19204},
                          {kFind, 30, 19205},
                          {kReplace, 22, 19206},
                          {kTop, 30, 19207},
                          {kBottom, 22, 19208},
                          {kFunctions, 30, 19209},
                          {kTenKey, 30, 19210}});
  text.Show(true);
  FocusText();
  ApplyEditorFont(Item(kPosition));
  timerId_ = SetFreeTimer(*this, 200);
  const TextEnvironment& env = GetTextEnvironment();
  if (env.isPanelCode200to399 && env.isPanelCode200to399()) buttons_.Enable(kFunctions, false);
  return false;
}

void CDlgProgram::OnDestroy() {
  if (timerId_ != 0) KillTimer(timerId_);
  timerId_ = 0;
}

void CDlgProgram::OnTimer(uint32_t id) {
  if (id == timerId_) UpdatePositionText();
}

void CDlgProgram::UpdatePositionText() { position_.Update(Item(kTextControl), Item(kPosition)); }

bool CDlgProgram::OnKeyDown(plat::CtrlId focus, int virtualKey, bool shift, bool ctrl) {
  if (focus != kTextControl || virtualKey != plat::vk::kTab || shift || ctrl) return false;
  ApplyProgramTabStops(Item(kTextControl));
  TypeTab(Item(kTextControl), false);
  FocusText();
  return true;
}

void CDlgProgram::EditCommand(plat::CtrlId command) {
  if (command == kIdEditPaste) PastePlainTextLimited(Item(kTextControl));
  else edit_.OnEditCommand(command);
  FocusText();
}

void CDlgProgram::OnFunctionLibrary() {
  if (RunFunctionLibrary()) FocusText();
}

void CDlgProgram::OnTenKey() {
  std::string number;
  if (!AskTenKeyNumber(windowRect(), number)) return;
  FocusText();
  if (!number.empty()) InsertAtCaret(Item(kTextControl), number);
}

void CDlgProgram::OnOK() {
  plat::Control& text = Item(kTextControl);
  text.SetSel(0, -1);
  // The part's program is kept in the project's code page; a character it lacks is refused.
  std::string taken;
  if (!StoreFieldText(*this, kTextControl, taken)) return;
  if (!CheckProgramTemplates(taken)) return;
  programText = taken;
  EndDialog(plat::kIdOk);
}

void CDlgProgram::OnCancel() {
  if (!Item(kTextControl).modified()) {
    EndDialog(plat::kIdCancel);
    return;
  }
  if (AskYesNo(kCancelQuestion) == plat::kIdYes) EndDialog(plat::kIdCancel);
  else FocusText();
}
