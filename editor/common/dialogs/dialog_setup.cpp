#include "editor/common/dialogs/dialog_setup.h"

#include <string>
#include <string_view>
#include <vector>

#include "editor/common/messages.h"
#include "editor/res/message_ids.h"
#include "editor/res/string_table.h"
#include "platform/base/codepage.h"
#include "platform/ui/backend.h"
#include "platform/ui/control.h"

namespace {

// Choice lists by kind, as string ids in order.
const std::vector<uint32_t> kChoices[] = {
    {20609, 20610, 20611},                       // Low Middle High
    {20613, 20614, 20615, 20616},                // PUT OR AND XOR
    {20613, 20614, 20615, 20616, 20617},         // ... PUT2
    {20523, 20524, 20525, 20526},                // None 90deg 180deg 270deg
    {20516, 20517, 20518, 20519, 20520},         // x1 x2 x4 x8 x16
    {20516, 20517, 20518, 20519, 20520, 20521},  // ... Half
    {20516, 20517},                              // x1 x2
    {20516, 20517, 20521},                       // x1 x2 Half
};

}  // namespace

int LimitEditFields(plat::Window& dlg, const EditLimit* table, int count) {
  for (int i = 0; i < count; ++i) {
    plat::Control* c = dlg.Find(table[i].controlId);
    if (!c) return 0;
    c->SetLimit(table[i].limit);
    if (table[i].styleBits != 0) c->ModifyStyle(0, table[i].styleBits);
  }
  return 1;
}

int SetSpinRanges(plat::Window& dlg, const SpinRange* table, int count) {
  for (int i = 0; i < count; ++i) {
    plat::Control* c = dlg.Find(table[i].controlId);
    if (!c) return 0;
    c->SetRange(static_cast<int16_t>(table[i].lower & 0xFFFF), static_cast<int16_t>(table[i].upper & 0xFFFF));
  }
  return 1;
}

int EnableDlgItems(plat::Window& dlg, const uint32_t* ids, int count, int enable) {
  for (int i = 0; i < count; ++i) {
    plat::Control* c = dlg.Find(ids[i]);
    if (!c) return 0;
    c->Enable(enable != 0);
  }
  return 1;
}

int ShowDlgItems(plat::Window& dlg, const uint32_t* ids, int count, int showCommand) {
  for (int i = 0; i < count; ++i) {
    plat::Control* c = dlg.Find(ids[i]);
    if (!c) return 0;
    c->Show(showCommand != plat::kSwHide);
  }
  return 1;
}

int GetCheckedIndex(plat::Window& dlg, const uint32_t* ids, int count) {
  for (int i = 0; i < count; ++i) {
    plat::Control* c = dlg.Find(ids[i]);
    if (c && c->check() != 0) return i;
  }
  return 0;
}

int AddChoiceItems(uint32_t kind, plat::Control& combo) {
  if (kind >= std::size(kChoices)) return 0;
  for (uint32_t id : kChoices[kind]) combo.InsertString(combo.count(), qxres::LoadString(id));
  return 1;
}

void SetTabStopsTwips(plat::Control& text, int twips) {
  std::vector<int> stops;
  for (int k = 0; k < 32; ++k) stops.push_back(k * twips / 15);  // 15 twips a pixel at 96 dots per inch
  text.SetTabStops(std::move(stops));
}

void SetTabStopsEvery(plat::Control& text, int dialogUnits) {
  const int step = plat::CurrentUi().DialogUnitsToPixels(plat::Size{dialogUnits, 0}).cx;
  std::vector<int> stops;
  if (step > 0) {
    for (int k = 1; k <= 64; ++k) stops.push_back(k * step);
  }
  text.SetTabStops(std::move(stops));
}

uint32_t SetFreeTimer(plat::Window& wnd, uint32_t intervalMs) {
  for (uint32_t id = 1; id <= 255; ++id) {
    if (wnd.SetTimer(id, intervalMs)) return id;
  }
  ShowWarning(msg::E238, msg::WhyTimer);
  return 0;
}

void InstallDialogCheckMessages() {
  plat::SetInvalidInputReporter([](uint32_t textId) { ShowWarning(msg::E200, textId); });
  // The explanation's "%s" names the offending part of the input, as typed (UTF-8).
  plat::SetInvalidInputDetailReporter([](uint32_t textId, std::string_view detail) {
    std::string text = plat::ToUtf8(qxres::LoadString(textId));
    if (size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, detail);
    ShowWarningShownTexts(plat::ToUtf8(qxres::LoadString(msg::E200)).c_str(), nullptr, text.c_str());
  });
}
