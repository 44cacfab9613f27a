#include "editor/properties/attributes/attr_screen_prop.h"

#include "editor/common/code_page_text.h"
#include "editor/properties/attributes/attr_services.h"
#include "editor/res/res_tables.h"

namespace {

constexpr plat::CtrlId kName = 1700, kComment = 1701, kPaletteGroup = 1702, kPaletteLabel = 1703, kPalette = 1704;
constexpr plat::CtrlId kRgbGroup = 1705, kRedLabel = 1706, kGreenLabel = 1707, kBlueLabel = 1708;
constexpr plat::CtrlId kRed = 1709, kGreen = 1710, kBlue = 1711, kRestore = 1712;
constexpr size_t kCommentBytes = 257;  // the data file's comment without its zero
constexpr plat::CtrlId kRgbControls[] = {kRgbGroup, kRedLabel, kGreenLabel, kBlueLabel, kRed, kGreen, kBlue, kRestore};

}  // namespace

CDlgScreenProp::CDlgScreenProp(plat::Window* parent) : plat::Dialog(qxres::Dialog(250), parent) {
  On(kPalette, plat::Notify::SelChange, [this] { ShowSelectedColor(); });
  for (plat::CtrlId id : {kRed, kGreen, kBlue}) On(id, plat::Notify::DeltaPos, [this] { OnSlider(); });
  OnClicked(kRestore, [this] { OnRestore(); });
}

bool CDlgScreenProp::DoDataExchange(plat::Exchange& dx) {
  dx.CodePageText(kName, name, 8, kUnstorableCharacterText)
      .CodePageText(kComment, comment, kCommentBytes, kUnstorableCharacterText);
  return dx.ok();
}

bool CDlgScreenProp::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  if (colorCount != 16 && colorCount != 256) {
    for (plat::CtrlId id : {kPaletteGroup, kPaletteLabel, kPalette}) Item(id).Enable(false);
    for (plat::CtrlId id : kRgbControls) Item(id).Enable(false);
    return true;
  }
  list_.Attach(Item(kPalette));
  list_.SetColors(colors.data(), colorCount);
  list_.SetItemHeight(-1, 16);
  for (plat::CtrlId id : {kRed, kGreen, kBlue}) Item(id).SetRange(0, 64);
  list_.SetCurSel(1);
  ShowSelectedColor();
  return true;
}

bool CDlgScreenProp::ValidSelection() const {
  int sel = list_.GetCurSel();
  return sel >= 0 && sel < colorCount;
}

void CDlgScreenProp::ShowSelectedColor() {
  if (!ValidSelection()) return;
  const int sel = list_.GetCurSel();
  bool editable = sel != 0;
  if (editable && colorCount == 16 && IsFirstGenerationPanel()) editable = sel < 8;
  for (plat::CtrlId id : kRgbControls) Item(id).Enable(editable);
  if (sel == 0) return;
  const ColorRef c = colors[static_cast<size_t>(sel)];
  Item(kRed).SetPosition(PositionOfChannel(plat::RedOf(c)));
  Item(kGreen).SetPosition(PositionOfChannel(plat::GreenOf(c)));
  Item(kBlue).SetPosition(PositionOfChannel(plat::BlueOf(c)));
}

void CDlgScreenProp::OnSlider() {
  if (!ValidSelection()) return;
  const unsigned r = ChannelOfPosition(Item(kRed).position());
  const unsigned g = ChannelOfPosition(Item(kGreen).position());
  const unsigned b = ChannelOfPosition(Item(kBlue).position());
  colors[static_cast<size_t>(list_.GetCurSel())] = plat::PaletteRgb(r, g, b);
  list_.CreatePalette();
}

void CDlgScreenProp::OnRestore() {
  if (!ValidSelection() || !AttrEnv().panelPalette) return;
  const size_t sel = static_cast<size_t>(list_.GetCurSel());
  colors[sel] = AttrEnv().panelPalette()[sel];
  list_.CreatePalette();
  ShowSelectedColor();
}
