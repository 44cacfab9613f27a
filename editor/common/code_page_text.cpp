#include "editor/common/code_page_text.h"

#include "platform/base/codepage.h"
#include "platform/ui/control.h"

std::string ShownText(std::string_view stored) { return plat::ToUtf8(stored); }

bool StoreFieldText(plat::Window& wnd, plat::CtrlId id, std::string& stored) {
  plat::Control& field = wnd.Item(id);
  if (std::optional<std::string> bytes = plat::FromUtf8(field.text())) {
    stored = std::move(*bytes);
    return true;
  }
  const std::string bad = plat::FirstUnconvertible(field.text());
  plat::ReportInvalidInput(kUnstorableCharacterText, bad);
  wnd.SetFocusTo(id);
  field.SetSel(0, -1);
  return false;
}
