#pragma once
// The function editor "New function" (template 245): the body of one script function of the
// project, started new, opened from the project's function list or saved into it after the
// grammar check. The readable signature of the opened function shows in "Comment"; the error
// pane shows the compiler's log.
#include <cstdint>
#include <string>

#include "editor/text/editor_parts.h"
#include "platform/ui/window.h"

class CDlgNewFunction : public plat::Dialog {
 public:
  explicit CDlgNewFunction(plat::Window* parent = nullptr);

  bool OnInitDialog() override;
  void OnOK() override;
  void OnDestroy() override;
  void OnTimer(uint32_t id) override;
  bool OnKeyDown(plat::CtrlId focus, int virtualKey, bool shift, bool ctrl) override;

  // True when the body is unchanged or the user agrees to lose the changes.
  bool CanDiscard();
  void OnNew();
  void OnOpen();
  void OnSave();
  void OnErrorPane();
  void UpdatePositionText();

  const std::string& declaration() const { return declaration_; }
  int functionIndex() const { return functionIndex_; }
  uint16_t functionFlag() const { return functionFlag_; }
  uint32_t timerId() const { return timerId_; }

 private:
  void EditCommand(plat::CtrlId command);

  ToolButtonRow buttons_;
  CPlainTextRichEdit edit_;
  uint32_t timerId_ = 0;
  PositionDisplay position_;
  std::string declaration_;
  int functionIndex_ = -1;
  uint16_t functionFlag_ = 1;
  uint32_t ready_ = 0;
};
