/*
 * Watches key-downs for two hidden words and, on the first, reports the state of the view and its
 * document as text. MatchHiddenKeys feeds both matchers with each key; a completed WOLFRIM calls
 * ShowDebugProbe, which builds the text, shows it and passes it on as reference text when the view
 * environment takes one.
 */
#include "editor/view/debug_probe.h"

#include <cstdio>

#include "editor/common/messages.h"
#include "editor/common/number_string.h"
#include "editor/doc/qx_doc.h"
#include "editor/view/screen_view.h"

bool HiddenKeyMatcher::Feed(int virtualKey) {
  // After WW the position is back at 0, so WWOLFRIM does not match. The length test keeps an empty
  // sequence from being read.
  if (position_ < sequence_.size() && virtualKey == static_cast<unsigned char>(sequence_[position_])) {
    if (++position_ < sequence_.size()) return false;
    position_ = 0;
    return true;
  }
  position_ = 0;
  return false;
}

void MatchHiddenKeys(CQxView& view, int virtualKey) {
  // Virtual key codes of letters equal their capital ASCII codes, so the words must be in capitals
  // and match whatever the shift state.
  static HiddenKeyMatcher probe("WOLFRIM");
  static HiddenKeyMatcher quiet("KRONYL");
  if (probe.Feed(virtualKey)) view.ShowDebugProbe();
  quiet.Feed(virtualKey);
}

std::string BuildDebugProbeText(const CQxView& view) {
  const CQxDoc* doc = view.GetDocument();
  if (!doc) return "*Debug probe*\n";
  const ScreenData& c = doc->content;
  const std::array<int32_t, 4> s = SettingsSnap();
  // Holds the short formatted lines; control names of any length are appended to the string
  // directly.
  char line[256];
  std::string text = "*Debug probe*\n";
  std::snprintf(line, sizeof line, "Grph%d Ctrl%d Part%d\n", c.drawings.count, c.controls.count, c.parts.count);
  text += line;
  std::snprintf(line, sizeof line, "snap%s grid%d(%d,%d)\n", GetBoolText(1, s[0]), s[1], s[2], s[3]);
  text += line;
  std::snprintf(line, sizeof line, "condition%u,%u\n", unsigned(view.editState()), view.tools().placement.kind());
  text += line;
  std::snprintf(line, sizeof line, "shift%s ctrl%s\n", GetBoolText(1, int(view.shiftLatch())),
                GetBoolText(1, int(view.ctrlLatch())));
  text += line;
  std::snprintf(line, sizeof line, "switch on grid%s\n",
                GetBoolText(0, doc->AreSwitchesOnGrid(view.displayInfo().cellPitch)));
  text += line;
  text += "---- overlap check ----\n";
  // Each pair is compared once and listed under the control with the lower index: if controls 0
  // and 2 overlap, 0 names 2 but 2 does not name 0. Controls without bounds are left out.
  for (int i = 0; i + 1 < c.controls.count; ++i) {
    Rect16 a;
    if (!GetControlBounds(c.controls.slots[size_t(i)], a)) continue;
    std::string others;
    for (int j = i + 1; j < c.controls.count; ++j) {
      Rect16 b;
      if (GetControlBounds(c.controls.slots[size_t(j)], b) && RectsOverlap16(a, b))
        others += GetControlName(c.controls.slots[size_t(j)]) + " ";
    }
    if (!others.empty()) text += GetControlName(c.controls.slots[size_t(i)]) + " : " + others + "\n";
  }
  return text;
}

void CQxView::ShowDebugProbe() {
  const std::string text = BuildDebugProbeText(*this);
  ShowInfoText(text.c_str());
  if (GetViewEnvironment().setReferenceText) GetViewEnvironment().setReferenceText(text);
}
