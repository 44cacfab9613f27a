/*
 * Applies constant tables to a dialog's controls and holds small helpers for choice lists, tab
 * stops, timers and Tab movement. The table routines share one pattern: look up each control by
 * id, stop at the first one missing, and otherwise apply the row. The check messages work through
 * callbacks, so InstallDialogCheckMessages has to run before a failed check can show its text
 * through them.
 */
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
    {msg::Low, msg::Middle, msg::High},                       // Low Middle High
    {msg::Put, msg::Or2, msg::And, msg::Xor},                // PUT OR AND XOR
    {msg::Put, msg::Or2, msg::And, msg::Xor, msg::Put2},         // ... PUT2
    {msg::None, msg::N90Deg, msg::N180Deg, msg::N270Deg},                // None 90deg 180deg 270deg
    {msg::X1, msg::X2, msg::X4, msg::X8, msg::X16},         // x1 x2 x4 x8 x16
    {msg::X1, msg::X2, msg::X4, msg::X8, msg::X16, msg::Half2},  // ... Half
    {msg::X1, msg::X2},                              // x1 x2
    {msg::X1, msg::X2, msg::Half2},                       // x1 x2 Half
};

}  // namespace

int LimitEditFields(plat::Window& dlg, const EditLimit* table, int count) {
  for (int i = 0; i < count; ++i) {
    plat::Control* c = dlg.Find(table[i].controlId);
    if (!c) return 0;
    c->SetLimit(table[i].limit);
    // The first argument removes no style bits; the second adds the row's bits to those the
    // control has.
    if (table[i].styleBits != 0) c->ModifyStyle(0, table[i].styleBits);
  }
  return 1;
}

int SetSpinRanges(plat::Window& dlg, const SpinRange* table, int count) {
  for (int i = 0; i < count; ++i) {
    plat::Control* c = dlg.Find(table[i].controlId);
    if (!c) return 0;
    // The low 16 bits are taken as signed, so a table can hold negative limits: 0xFFFF becomes -1
    // and 0x8000 becomes -32768.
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
  // The count is read again for each item, so the items keep their order and go after any already
  // in the box.
  for (uint32_t id : kChoices[kind]) combo.InsertString(combo.count(), qxres::LoadString(id));
  return 1;
}

void SetTabStopsTwips(plat::Control& text, int twips) {
  std::vector<int> stops;
  // Multiplying before dividing keeps rounding from adding up: with 100 twips, stop 3 is 300 / 15
  // = 20 pixels, not 3 times 6 = 18.
  for (int k = 0; k < 32; ++k) stops.push_back(k * twips / 15);  // 15 twips a pixel at 96 dots per inch
  text.SetTabStops(std::move(stops));
}

void SetTabStopsEvery(plat::Control& text, int dialogUnits) {
  const int step = plat::CurrentUi().DialogUnitsToPixels(plat::Size{dialogUnits, 0}).cx;
  std::vector<int> stops;
  // A step of 0 would put all 64 stops at the same place, so the list stays empty instead.
  if (step > 0) {
    for (int k = 1; k <= 64; ++k) stops.push_back(k * step);
  }
  text.SetTabStops(std::move(stops));
}

uint32_t SetFreeTimer(plat::Window& wnd, uint32_t intervalMs) {
  for (uint32_t id = 1; id <= 255; ++id) {
    // A refused id just moves the search on to the next one; the warning comes only after all 255
    // have failed.
    if (wnd.SetTimer(id, intervalMs)) return id;
  }
  ShowWarning(msg::E238, msg::WhyTimer);
  return 0;
}

bool TabAlongFields(plat::Window& dlg, plat::CtrlId focus, int virtualKey, bool shift, bool ctrl,
                    const plat::CtrlId* order, int count) {
  constexpr int kTab = 0x09;
  // Ctrl+Tab is left to the window, as is any key other than Tab.
  if (virtualKey != kTab || ctrl || count < 1) return false;
  // The place of the focused field; a radio button stands where its group's first one does.
  auto placeOf = [&](plat::CtrlId id) {
    for (int i = 0; i < count; ++i) {
      if (order[i] == id) return i;
      plat::Control* c = dlg.Find(order[i]);
      if (c && c->kind() == plat::CtrlKind::RadioButton) {
        for (plat::Control* r : dlg.RadioGroup(order[i]))
          if (r->id() == id) return i;
      }
    }
    return -1;
  };
  const int at = placeOf(focus);
  if (at < 0) return false;
  for (int step = 1; step < count; ++step) {
    // Going back is done by adding count - step, which keeps the sum from going negative: with 4
    // fields, Shift+Tab from place 0 gives (0 + 3) % 4 = 3. Since step stays below count, the
    // search never comes round to the starting field.
    int i = (at + (shift ? count - step : step)) % count;
    plat::Control* c = dlg.Find(order[i]);
    // Missing, disabled and hidden fields are passed over, and the search goes on in the same
    // direction.
    if (!c || !c->enabled() || !c->visible()) continue;
    plat::CtrlId to = order[i];
    if (c->kind() == plat::CtrlKind::RadioButton) {
      // If no button of the group is checked, the focus goes to the listed button itself.
      for (plat::Control* r : dlg.RadioGroup(order[i]))
        if (r->check()) to = r->id();
    }
    dlg.SetFocusTo(to);
    return true;
  }
  return false;
}

void InstallDialogCheckMessages() {
  plat::SetInvalidInputReporter([](uint32_t textId) { ShowWarning(msg::E200, textId); });
  // The explanation's "%s" names the offending part of the input, as typed (UTF-8), or the field
  // (a number field's label); an explanation without one is shown as it stands.
  plat::SetInvalidInputDetailReporter([](uint32_t textId, std::string_view detail) {
    // The message is converted to UTF-8 before the detail goes in, because the detail is UTF-8
    // already and must not be converted again.
    std::string text = plat::ToUtf8(qxres::LoadString(textId));
    size_t at = text.find("%s");
    if (at == std::string::npos) {
      ShowWarning(msg::E200, textId);
      return;
    }
    text.replace(at, 2, detail);
    ShowWarningShownTexts(plat::ToUtf8(qxres::LoadString(msg::E200)).c_str(), nullptr, text.c_str());
  });
}
