/*
 * Asks for the properties of a new group part and checks them; the public fields are both the
 * starting values and the answer. OnInitDialog prepares the colour list and the input limits, and
 * DoDataExchange moves the fields and refuses an unusable name on saving. The part table and
 * display record are kept as pointers and must outlive the dialog. Either may be null: then the
 * check for a used name is skipped, or the colour list is not filled.
 */
#include "editor/properties/attributes/attr_group_parts.h"

#include "editor/common/code_page_text.h"
#include "editor/common/dialogs/dialog_setup.h"
#include "editor/common/number_string.h"
#include "editor/properties/attributes/attr_ids.h"
#include "editor/properties/attributes/attr_services.h"
#include "editor/res/message_ids.h"
#include "editor/res/res_tables.h"

namespace {

namespace group = ctl::GroupPartsDialog;

constexpr uint32_t kNameInvalid = msg::NameInvalid, kNameUsed = msg::NameHasAlreadyUsed;

const EditLimit kLimits[] = {{group::Comment, 256, 0},        {group::Name, 8, 0},
                             {group::Texture, 8, 0},         {group::MarginLeft, 3, 0x2000},
                             {group::MarginTop, 3, 0x2000},  {group::MarginRight, 3, 0x2000},
                             {group::MarginBottom, 3, 0x2000}};
const SpinRange kRanges[] = {{group::MarginLeftSpin, 0, 100},
                             {group::MarginTopSpin, 0, 100},
                             {group::MarginRightSpin, 0, 100},
                             {group::MarginBottomSpin, 0, 100}};

}  // namespace

CDlgGroupParts::CDlgGroupParts(const PartTable* parts, const ScreenDisplayInfo* display, plat::Window* parent)
    : plat::Dialog(qxres::Dialog(ctl::dlg::GroupPartsDialog), parent), parts_(parts), display_(display) {
  OnClicked(group::TextureSelect, [this] { OnSelectTexture(); });
}

bool CDlgGroupParts::DoDataExchange(plat::Exchange& dx) {
  // The colour list is not part of the exchange chain below, so its selection is read by hand here
  // and set in OnInitDialog.
  if (dx.Saving()) backColor = colorList_.GetCurSel();
  dx.CodePageText(group::Comment, comment, 256, kUnstorableCharacterText)
      .Check(group::Removable, removable)
      .CodePageText(group::Name, name, 8, kUnstorableCharacterText)
      .Radio(group::StateNormal, state)
      .CodePageText(group::Texture, texture, 8, kUnstorableCharacterText)
      .Check(group::CopyScreenBackground, copyBackground)
      .Int(group::MarginLeft, marginLeft, attr_id::kIntegerPrompt)
      .Int(group::MarginTop, marginTop, attr_id::kIntegerPrompt)
      .Int(group::MarginRight, marginRight, attr_id::kIntegerPrompt)
      .Int(group::MarginBottom, marginBottom, attr_id::kIntegerPrompt);
  // The name is checked only on saving, and only after the fields were converted; a new group's
  // empty name must not stop the dialog from loading.
  if (!dx.Saving() || !dx.ok()) return dx.ok();
  if (!IsValidBaseName(name)) return dx.Fail(kNameInvalid, group::Name);
  if (parts_ && FindPartByName(*parts_, name, false) != 0) return dx.Fail(kNameUsed, group::Name);
  return true;
}

bool CDlgGroupParts::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  colorList_.Attach(Item(group::Color));
  if (display_) colorList_.SetColors(display_->palette.data(), ColorCountOfDepth(display_->colorBits));
  colorList_.SetItemHeight(-1, 14);
  colorList_.SelectColor(backColor);
  // The counts 7 and 4 are the lengths of the two tables and have to change with them.
  LimitEditFields(*this, kLimits, 7);
  SetSpinRanges(*this, kRanges, 4);
  return true;
}

void CDlgGroupParts::OnSelectTexture() {
  if (AttrEnv().selectLibraryMember) {
    // Only the control is filled; the texture field follows at the next saving exchange.
    // Cancelling leaves the text alone.
    if (auto chosen = AttrEnv().selectLibraryMember(1, nullptr)) Item(group::Texture).SetText(ShownText(*chosen));
  }
  Item(group::TextureSelect).ModifyStyle(plat::style::kDefault, 0);
  SetFocusTo(group::Texture);
}
