// The page helper of the other control sheets: f32 values kept as texts, choice combos and texts
// that a page loads and stores itself.
#include <charconv>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "editor/projectdata/library_index.h"
#include "editor/common/dialogs/dialog_setup.h"
#include "editor/properties/ctrl_others.h"

OtherSheetServices& GetOtherSheetServices() {
  static OtherSheetServices services;
  return services;
}

std::function<std::optional<std::string>(const std::string&)> TextureDataFileOf(const LibraryIndex& library) {
  return [&library](const std::string& name) -> std::optional<std::string> {
    constexpr int kTextureKind = 1;
    std::string text;
    // A member whose text is empty is treated like one whose text cannot be got.
    if (!library.GetMemberText(text, name, kTextureKind) || text.empty()) return std::nullopt;
    return library.GetMemberFile(name, kTextureKind);
  };
}

COtherPage::COtherPage(const PageDef& def, CCtrlSheet& sheet, Extras extras)
    : CCtrlPage(def, sheet), extras_(extras) {}

// from_chars accepts neither leading blanks nor a plus sign, so both are skipped by hand: " +1.5"
// gives 1.5. Reading stops at the first character that does not fit, so "12x" gives 12.
float COtherPage::ParseFloat(const std::string& text) {
  size_t i = text.find_first_not_of(" \t");
  if (i == std::string::npos) return 0.0f;
  if (text[i] == '+') ++i;
  double v = 0.0;
  auto [p, ec] = std::from_chars(text.data() + i, text.data() + text.size(), v);
  if (ec != std::errc() || p == text.data() + i) return 0.0f;
  return static_cast<float>(v);
}

std::string COtherPage::FormatFloat(float v) {
  // The longest f32 in "%f" takes a sign, 39 digits, a point and 6 decimals, 47 characters, so it
  // fits.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%f", static_cast<double>(v));
  return buf;
}

void COtherPage::Load(RecordView rec) {
  CCtrlPage::Load(rec);
  // Only the float texts are loaded here; combos and free texts need their values from the record
  // map or a derived page.
  for (const FloatField& f : extras_.floats) Text(f.ctrl) = FormatFloat(RecF32(rec, f.offset));
}

void COtherPage::Store(RecordSpan rec) const {
  CCtrlPage::Store(rec);
  for (const FloatField& f : extras_.floats) SetRecF32(rec, f.offset, ParseFloat(Text(f.ctrl)));
}

bool COtherPage::OnInitDialog() {
  // The items must be in place before the base call, whose UpdateData(false) selects each combo's
  // stored index.
  for (const ChoiceCombo& c : extras_.combos) {
    plat::Control& combo = Item(c.ctrl);
    combo.ResetContent();
    AddChoiceItems(c.list, combo);
  }
  bool result = CCtrlPage::OnInitDialog();
  std::vector<SpinRange> spins;
  for (const ScreenSpin& d : extras_.spins) {
    int size = d.vertical ? context().Height() : context().Width();
    // A width of 640 with divisor 1 and add -1 gives 639. Without screen information the size is
    // 0, and the max keeps the bound at lower instead of letting -1 wrap to a huge unsigned value.
    spins.push_back(SpinRange{d.id, uint32_t(d.lower), uint32_t(std::max(d.lower, size / d.divisor + d.add))});
  }
  SetSpinRanges(*this, spins.data(), int(spins.size()));
  return result;
}

bool COtherPage::DoDataExchange(plat::Exchange& dx) {
  // The extra fields go before the base call because that one ends with Checks, which may read
  // their new values through Text and Num.
  for (const FloatField& f : extras_.floats) ExchangeFloatText(dx, f.ctrl);
  for (const ChoiceCombo& c : extras_.combos) dx.ComboIndex(c.ctrl, Num(c.ctrl));
  for (const TextField& t : extras_.texts) {
    if (!dx.ok()) return false;
    if (t.maxBytes) dx.CodePageText(t.ctrl, Text(t.ctrl), t.maxBytes, sheet_text::kUnstorable);
    else dx.Text(t.ctrl, Text(t.ctrl));
  }
  if (!dx.ok()) return false;
  return CCtrlPage::DoDataExchange(dx);
}

bool COtherPage::CheckRange(plat::Exchange& dx, plat::CtrlId start, plat::CtrlId end) {
  // Comparing after rounding to f32 also catches different texts that would be stored alike, such
  // as 16777216 and 16777217.
  if (ParseFloat(Text(start)) == ParseFloat(Text(end))) return dx.Fail(other_text::kRangeZero, start);
  return true;
}
