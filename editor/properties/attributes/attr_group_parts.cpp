#include "editor/properties/attributes/attr_group_parts.h"

#include "editor/common/code_page_text.h"
#include "editor/common/dialog_setup.h"
#include "editor/common/number_string.h"
#include "editor/properties/attributes/attr_ids.h"
#include "editor/properties/attributes/attr_services.h"
#include "editor/res/res_tables.h"

namespace {

constexpr plat::CtrlId kColor = 1740, kComment = 1741, kRemovable = 1742, kName = 1743, kNormal = 1744;
constexpr plat::CtrlId kTexture = 1748, kSelect = 1749, kCopy = 1750;
constexpr plat::CtrlId kLeft = 1751, kTop = 1752, kRight = 1753, kBottom = 1754;

constexpr uint32_t kNameInvalid = 19980, kNameUsed = 19981;

const EditLimit kLimits[] = {{kComment, 256, 0}, {kName, 8, 0},         {kTexture, 8, 0},       {kLeft, 3, 0x2000},
                             {kTop, 3, 0x2000},  {kRight, 3, 0x2000}, {kBottom, 3, 0x2000}};
const SpinRange kRanges[] = {{1755, 0, 100}, {1756, 0, 100}, {1757, 0, 100}, {1758, 0, 100}};

}  // namespace

CDlgGroupParts::CDlgGroupParts(const PartTable* parts, const ScreenDisplayInfo* display, plat::Window* parent)
    : plat::Dialog(qxres::Dialog(255), parent), parts_(parts), display_(display) {
  OnClicked(kSelect, [this] { OnSelectTexture(); });
}

bool CDlgGroupParts::DoDataExchange(plat::Exchange& dx) {
  if (dx.Saving()) backColor = colorList_.GetCurSel();
  dx.CodePageText(kComment, comment, 256, kUnstorableCharacterText)
      .Check(kRemovable, removable)
      .CodePageText(kName, name, 8, kUnstorableCharacterText)
      .Radio(kNormal, state)
      .CodePageText(kTexture, texture, 8, kUnstorableCharacterText)
      .Check(kCopy, copyBackground)
      .Int(kLeft, marginLeft, attr_id::kIntegerPrompt)
      .Int(kTop, marginTop, attr_id::kIntegerPrompt)
      .Int(kRight, marginRight, attr_id::kIntegerPrompt)
      .Int(kBottom, marginBottom, attr_id::kIntegerPrompt);
  if (!dx.Saving() || !dx.ok()) return dx.ok();
  if (!IsValidBaseName(name)) return dx.Fail(kNameInvalid, kName);
  if (parts_ && FindPartByName(*parts_, name, false) != 0) return dx.Fail(kNameUsed, kName);
  return true;
}

bool CDlgGroupParts::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  colorList_.Attach(Item(kColor));
  if (display_) colorList_.SetColors(display_->palette.data(), ColorCountOfDepth(display_->colorBits));
  colorList_.SetItemHeight(-1, 14);
  colorList_.SelectColor(backColor);
  LimitEditFields(*this, kLimits, 7);
  SetSpinRanges(*this, kRanges, 4);
  return true;
}

void CDlgGroupParts::OnSelectTexture() {
  if (AttrEnv().selectLibraryMember) {
    if (auto chosen = AttrEnv().selectLibraryMember(1, nullptr)) Item(kTexture).SetText(ShownText(*chosen));
  }
  Item(kSelect).ModifyStyle(plat::style::kDefault, 0);
  SetFocusTo(kTexture);
}
