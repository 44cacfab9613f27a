#include "editor/properties/page_input.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "editor/common/code_page_text.h"
#include "editor/common/dialogs/keyboard.h"
#include "editor/common/dialogs/pickers.h"
#include "editor/common/dialogs/tenkey.h"
#include "editor/common/number_string.h"
#include "editor/properties/ctrl_sheet.h"
#include "editor/res/message_ids.h"
#include "platform/ui/backend.h"

namespace {

constexpr int kCentred = 2;
constexpr int kKeyboardMaxLength = 15;

// The ending every routine shares: the button is no longer drawn as the default button and the
// edit has the focus.
void FinishInput(plat::Control& edit, plat::Control& button) {
  button.ModifyStyle(plat::style::kDefault, 0);
  edit.owner().SetFocusTo(edit.id());
}

}  // namespace

void EditTextByKeyboard(plat::Control& edit, plat::Control& button) {
  plat::Rect r = ControlScreenRect(button);
  CDlgKeyboard dlg(r.left, r.bottom, kCentred, kKeyboardMaxLength, edit.text().c_str(), true);
  if (dlg.DoModal() == plat::kIdOk) edit.SetText(dlg.text);
  FinishInput(edit, button);
}

void PickLibraryMember(plat::Control& edit, plat::Control& button) {
  const SheetServices& services = GetSheetServices();
  ScreenDisplayInfo info;
  if (services.activeDisplay) {
    if (auto active = services.activeDisplay()) info = *active;
  }
  if (services.selectTexture) {
    // The member's name is kept in the code page; the field shows it in UTF-8.
    if (auto name = services.selectTexture(info)) edit.SetText(ShownText(*name));
  }
  FinishInput(edit, button);
}

void EditNumberByTenKey(plat::Control& edit, plat::Control& button) {
  plat::Rect r = ControlScreenRect(button);
  CDlgTenKey dlg(r.left, r.bottom, kCentred, static_cast<double>(TextToLong(edit.text())), true);
  if (dlg.DoModal() == plat::kIdOk) {
    // Toward zero, kept within 32 bits.
    double v = std::trunc(dlg.value);
    if (!(v >= std::numeric_limits<int32_t>::min())) v = std::numeric_limits<int32_t>::min();
    if (v > std::numeric_limits<int32_t>::max()) v = std::numeric_limits<int32_t>::max();
    char text[32];  // the string table's number format msg::FormatD2, "%ld"
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(v));
    edit.SetText(text);
  }
  FinishInput(edit, button);
}

void EditBitsByBrowser(plat::Control& edit, plat::Control& button) {
  plat::Rect r = ControlScreenRect(button);
  CDlgBitBrowse dlg(r.left, r.bottom, kCentred, ParseBitString(edit.text()));
  if (dlg.DoModal() == plat::kIdOk) {
    std::string bits;
    FormatBitString(bits, dlg.value);
    edit.SetText(bits);
  }
  FinishInput(edit, button);
}
