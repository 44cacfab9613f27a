#pragma once
// The "Program" dialog (template 241): edits the program text of one arrangement part placed on
// a screen, with the editing aids of the program-text window. The caller presets programText and
// takes it back when the dialog ends with IDOK ("Save(&S)").
#include <cstdint>
#include <string>

#include "editor/res/control_ids.h"
#include "editor/text/editor_parts.h"
#include "editor/text/find_replace.h"
#include "platform/ui/window.h"

class CDlgProgram : public plat::Dialog {
 public:
  static constexpr size_t kTextLimit = 1048576;

  explicit CDlgProgram(plat::Window* parent = nullptr);
  std::string programText;

  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnDestroy() override;
  void OnTimer(uint32_t id) override;
  bool OnKeyDown(plat::CtrlId focus, int virtualKey, bool shift, bool ctrl) override;

  void UpdatePositionText();
  FindReplaceState& findState() { return find_; }
  uint32_t timerId() const { return timerId_; }

 private:
  void FocusText() { SetFocusTo(ctl::ProgramEditor::Text); }
  void EditCommand(plat::CtrlId command);
  void OnFunctionLibrary();
  void OnTenKey();
  FindHost Host();

  ToolButtonRow buttons_;
  CPlainTextRichEdit edit_;
  uint32_t timerId_ = 0;
  PositionDisplay position_;
  FindReplaceState find_;
};
