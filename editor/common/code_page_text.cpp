/*
 * Wraps the platform's code page conversions. When a character does not fit, a file name comes
 * back empty, while a field's text is refused and the user is sent back to the field.
 */
#include "editor/common/code_page_text.h"

#include "platform/base/codepage.h"
#include "platform/base/path.h"
#include "platform/ui/control.h"

std::string ShownText(std::string_view stored) { return plat::ToUtf8(stored); }

std::string StoredFileName(std::string_view typed) {
  std::optional<std::string> stored = plat::FromUtf8(typed);
  return stored ? std::move(*stored) : std::string();
}

std::string ShownFileName(std::string_view stored) { return plat::DiskPath(stored); }

bool StoreFieldText(plat::Window& wnd, plat::CtrlId id, std::string& stored) {
  plat::Control& field = wnd.Item(id);
  if (std::optional<std::string> bytes = plat::FromUtf8(field.text())) {
    stored = std::move(*bytes);
    return true;
  }
  const std::string bad = plat::FirstUnconvertible(field.text());
  plat::ReportInvalidInput(kUnstorableCharacterText, bad);
  wnd.SetFocusTo(id);
  // From 0 to -1 selects the whole text, so typing replaces it.
  field.SetSel(0, -1);
  return false;
}
