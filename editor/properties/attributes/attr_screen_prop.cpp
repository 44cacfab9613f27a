/*
 * Edits a screen's palette one entry at a time, next to its name and comment. Selecting an entry
 * loads the sliders from the colour array; moving a slider or restoring writes that entry back at
 * once and rebuilds the list's palette. The exchange carries only the two texts, so the caller has
 * to ignore the colour array after Cancel.
 */
#include "editor/properties/attributes/attr_screen_prop.h"

#include "editor/common/code_page_text.h"
#include "editor/properties/attributes/attr_services.h"
#include "editor/res/control_ids.h"
#include "editor/res/res_tables.h"

namespace {

namespace screen = ctl::PropertyScreen;
constexpr size_t kCommentBytes = 257;  // the data file's comment without its zero
constexpr plat::CtrlId kRgbControls[] = {screen::RgbGroup,  screen::RedLabel, screen::GreenLabel,
                                         screen::BlueLabel, screen::Red,      screen::Green,
                                         screen::Blue,      screen::RestoreDefaults};

}  // namespace

CDlgScreenProp::CDlgScreenProp(plat::Window* parent) : plat::Dialog(qxres::Dialog(ctl::dlg::PropertyScreen), parent) {
  On(screen::Palette, plat::Notify::SelChange, [this] { ShowSelectedColor(); });
  for (plat::CtrlId id : {screen::Red, screen::Green, screen::Blue})
    On(id, plat::Notify::DeltaPos, [this] { OnSlider(); });
  OnClicked(screen::RestoreDefaults, [this] { OnRestore(); });
}

bool CDlgScreenProp::DoDataExchange(plat::Exchange& dx) {
  dx.CodePageText(screen::Name, name, 8, kUnstorableCharacterText)
      .CodePageText(screen::Comment, comment, kCommentBytes, kUnstorableCharacterText);
  return dx.ok();
}

bool CDlgScreenProp::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  // Without an editable palette the list is never attached, so its selection stays -1 and the
  // handlers return early through ValidSelection.
  if (colorCount != 16 && colorCount != 256) {
    for (plat::CtrlId id : {screen::PaletteGroup, screen::PaletteLabel, screen::Palette}) Item(id).Enable(false);
    for (plat::CtrlId id : kRgbControls) Item(id).Enable(false);
    return true;
  }
  list_.Attach(Item(screen::Palette));
  list_.SetColors(colors.data(), colorCount);
  list_.SetItemHeight(-1, 16);
  for (plat::CtrlId id : {screen::Red, screen::Green, screen::Blue}) {
    Item(id).SetRange(0, 64);
    Item(id).SetTickFrequency(4);
  }
  // Entry 0 is the transparent one and cannot be edited, so the dialog starts on entry 1.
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
  // With 16 colours on a first generation panel, only entries 1 to 7 can be changed.
  if (editable && colorCount == 16 && IsFirstGenerationPanel()) editable = sel < 8;
  for (plat::CtrlId id : kRgbControls) Item(id).Enable(editable);
  if (sel == 0) return;
  const ColorRef c = colors[static_cast<size_t>(sel)];
  // Positions are rounded to steps of four: channel 255 gives (255 + 2) / 4 = 64, and 128 gives
  // 32.
  Item(screen::Red).SetPosition(PositionOfChannel(plat::RedOf(c)));
  Item(screen::Green).SetPosition(PositionOfChannel(plat::GreenOf(c)));
  Item(screen::Blue).SetPosition(PositionOfChannel(plat::BlueOf(c)));
}

void CDlgScreenProp::OnSlider() {
  if (!ValidSelection()) return;
  // All three channels are read back from the sliders, so an untouched one is rounded too: 128 was
  // shown as 32 and returns as 32 * 4 - 1 = 127.
  const unsigned r = ChannelOfPosition(Item(screen::Red).position());
  const unsigned g = ChannelOfPosition(Item(screen::Green).position());
  const unsigned b = ChannelOfPosition(Item(screen::Blue).position());
  colors[static_cast<size_t>(list_.GetCurSel())] = plat::PaletteRgb(r, g, b);
  list_.CreatePalette();
}

void CDlgScreenProp::OnRestore() {
  if (!ValidSelection() || !AttrEnv().panelPalette) return;
  const size_t sel = static_cast<size_t>(list_.GetCurSel());
  // Only the selected entry is restored; the sliders are then set again from it.
  colors[sel] = AttrEnv().panelPalette()[sel];
  list_.CreatePalette();
  ShowSelectedColor();
}
