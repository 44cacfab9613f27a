// PLC type 50 (codes BF: variant 0, BE: variant 1), stations 00-94 stored as two hexadecimal
// digits. A device is a page of two hexadecimal digits, ".", a four-digit hexadecimal address and
// a sub-index "H" with two hexadecimal digits, below 1 on variant 0 (only H00) and below 20 on
// variant 1. A point's place in its frame is its sub-index + 1.
#include "buildlib/plc/family_50.h"

#include <string>

#include "buildlib/frame/build_session.h"
#include "buildlib/plc/device_tables.h"
#include "buildlib/plc/family_helpers.h"
#include "buildlib/plc/plc_type.h"

namespace kiltrum {

namespace {

// An exclusive bound, also used by NormaliseType50 as the highest Sequence. The frameLimit values
// of the two families below match it.
uint32_t SubIndexLimit(const BuildSession& s) { return s.plcVariant == 1 ? 20 : 1; }

// True for an empty text as well, so CheckType50 pads its parts before asking.
bool AllHex(const std::string& text) {
  for (char c : text)
    if (HexValueAnyCase(c) < 0) return false;
  return true;
}

// The mask with 0xF would turn the negative result for a bad character into some digit, so the
// text has to pass AllHex first.
uint32_t HexAnyCase(const char* text, size_t n) {
  uint32_t v = 0;
  for (size_t i = 0; i < n; ++i) v = v * 16 + uint32_t(HexValueAnyCase(text[i]) & 0xF);
  return v;
}

// Sub-index of a checked name "pp.aaaaHss".
uint32_t SubIndexOf(const char* name) { return HexAnyCase(name + 8, 2); }

// The place comes from the name and not from the order of points: "05.1234H07" takes place 8 even
// when H06 is not requested.
void SetPosition50(const DeviceTables&, DeviceItem& item) {
  item.FramePosition = uint16_t(SubIndexOf(item.Name) + 1);
}

const PlcFamily kFamily50v0 = {.normalise = NormaliseType50, .mergeTest = MergeTestType50,
                               .buildFrame = BuildFrameType50, .frameLimit = 1,
                               .afterFrame = SetPosition50};
const PlcFamily kFamily50v1 = {.normalise = NormaliseType50, .mergeTest = MergeTestType50,
                               .buildFrame = BuildFrameType50, .frameLimit = 20,
                               .afterFrame = SetPosition50};

}  // namespace

// Completes a shortened name and writes it back as exactly ten characters, the layout SubIndexOf
// and BuildFrameType50 index into. "5.12" becomes "05.0012H00", and an empty name becomes
// "00.0000H00".
int16_t CheckType50(const BuildSession& s, char* name) {
  std::string text(name, NameLength(name));
  if (!text.empty() && text[0] == '.')
    text = "00" + text;
  else if (text.size() > 1 && text[1] == '.')
    text = "0" + text;
  else if (text.size() < 3 || text[2] != '.')
    text = "00." + text;
  // Each branch above leaves at least "pp." in the text, so taking the part from position 3 cannot
  // throw.
  size_t h = text.find('H', 3);
  std::string address = text.substr(3, h == std::string::npos ? std::string::npos : h - 3);
  std::string sub = h == std::string::npos ? "" : text.substr(h + 1);
  // Has to come before the padding: for a longer part the unsigned subtraction 4 - size would wrap
  // to a huge count.
  if (address.size() > 4 || sub.size() > 2) return -1;
  address.insert(0, 4 - address.size(), '0');
  sub.insert(0, 2 - sub.size(), '0');
  std::string page = text.substr(0, 2);
  if (!AllHex(page) || !AllHex(address) || !AllHex(sub)) return -1;
  if (HexAnyCase(sub.data(), 2) >= SubIndexLimit(s)) return -1;
  std::string out = page + "." + address + "H" + sub;
  std::snprintf(name, 17, "%s", out.c_str());
  return 0;
}

// Later points advance the sub-index only; the first eight characters, "pp.aaaaH", stay.
// "05.1234H02" at Sequence 3 becomes "05.1234H04". Variant 0 has a limit of 1 and so refuses a
// Sequence above 1.
int16_t NormaliseType50(const DeviceTables& t, DeviceItem& item) {
  const uint16_t k = item.Sequence;
  if (k > 1) {
    SetNameF(item, "%.8s%02X", item.Name, unsigned(SubIndexOf(item.Name) + k - 1u));
    if (!Recheck(t, item, CheckType50) || k > SubIndexLimit(t.session)) return kPointOutOfRange;
  }
  item.BitMask = 0xFFFF;
  return 0;
}

int16_t MergeTestType50(const DeviceItem& previous, const DeviceItem& item) {
  if (!SameGroupAndStation(previous, item)) return -1;
  if (previous.NameText() == item.NameText()) return 0;
  // Seven characters cover page and address. Sub-indexes need not be consecutive, since
  // SetPosition50 places each point by its own.
  return std::memcmp(previous.Name, item.Name, 7) == 0 ? 1 : -1;
}

// A name shorter than the ten checked characters gives an empty result. A read carries page and
// address but neither sub-index nor count, so points that differ only in sub-index share one
// request. A variant 1 write does name its first sub-index and its count.
plat::Bytes BuildFrameType50(const DeviceTables& t, const FrameRequest& r) {
  const std::string name(r.name);
  if (name.size() < 10) return {};
  const bool variant1 = t.session.plcVariant == 1;
  plat::Bytes body = {0x02, uint8_t(r.station + 0x20), uint8_t(HexAnyCase(name.data(), 2) + 0x20)};
  if (r.read) {
    body.push_back(variant1 ? 0x22 : ' ');
    AppendText(body, name.substr(3, 4));
  } else if (!variant1) {
    body.push_back('P');
    AppendText(body, name.substr(3, 4));
    body.insert(body.end(), 4, 0x80);
  } else {
    body.push_back('R');
    AppendText(body, name.substr(3, 4));
    body.insert(body.end(), {0x14, uint8_t(SubIndexOf(name.c_str())), uint8_t(r.count), 0x00});
  }
  body.insert(body.end(), {0x85, 0x85, 0x03});
  return Framed(t, body);
}

int16_t CreateType50(DeviceTables& t, uint16_t kind, std::span<DeviceItem> items) {
  // Any variant other than 1 gets the family with one point per frame, in step with SubIndexLimit.
  return CreateDevices(t, t.session.plcVariant == 1 ? kFamily50v1 : kFamily50v0, kind, items);
}

}  // namespace kiltrum
