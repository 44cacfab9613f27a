// PLC type 43 (code C2), stations 00-37 in octal. Bit addresses 0000-3777 (octal, four digits),
// a byte of eight bits as its first bit's address and "B" (0000B-3770B), word addresses
// 004000-007777 (six digits). A run of bit reads stays within one byte and is read through the
// byte; the elements of a word run keep the first word's name and count on in the frame.
#include "buildlib/plc/family_43.h"

#include <string>

#include "buildlib/frame/build_session.h"
#include "buildlib/plc/device_tables.h"
#include "buildlib/plc/family_helpers.h"
#include "buildlib/plc/plc_type.h"

namespace kiltrum {

namespace {

// Bits and words are told apart by value: checked numbers below 04000 are bits, those from 04000
// to 07777 are words.
constexpr uint32_t kFirstWord = 04000;

bool IsByteName(const char* name) { return NameLength(name) == 5 && name[4] == 'B'; }
// Expects a name in the form CheckType43 writes. "0010B" is read by its four digits and gives 8;
// other names are read whole.
uint32_t AddressOf(const char* name) {
  size_t length = NameLength(name);
  return ParseOctalDigits(name, IsByteName(name) ? 4 : length);
}
// Relies on the padding done by CheckType43: "4000" as typed has four characters and would not
// count as a word.
bool IsWordName(const char* name) { return NameLength(name) == 6; }

std::string Octal(uint32_t value, int digits) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*o", digits, value);
  return buf;
}

uint16_t CyclicLimit43(const DeviceItem& item) { return IsWordName(item.Name) ? 128 : 8; }

const PlcFamily kFamily43 = {.normalise = NormaliseType43, .mergeTest = MergeTestType43,
                             .buildFrame = BuildFrameType43, .cyclicLimit = CyclicLimit43};

}  // namespace

// Rewrites the name in place, so the buffer must hold 17 characters: "10B" becomes "0010B" and
// "4000" becomes "004000". A refused name is left as it was.
int16_t CheckType43(const BuildSession&, char* name) {
  size_t length = NameLength(name);
  if (length == 0 || length > 7) return -1;
  bool byteName = false;
  if (name[length - 1] == 'B') {
    // A byte is named by its first bit, a multiple of 8, so the octal digit before the "B" must be
    // 0.
    if (length < 2 || name[length - 2] != '0') return -1;
    byteName = true;
    --length;
  }
  for (size_t i = 0; i < length; ++i)
    if (!IsOctalChar(name[i]) || (byteName && name[i] == 'B')) return -1;
  const uint32_t value = ParseOctalDigits(name, length);
  if (value > 07777) return -1;
  std::string out;
  if (value < kFirstWord)
    out = Octal(value, 4) + (byteName ? "B" : "");
  else if (byteName)
    return -1;
  else
    out = Octal(value, 6);
  std::snprintf(name, 17, "%s", out.c_str());
  return 0;
}

int16_t NormaliseType43(const DeviceTables& t, DeviceItem& item) {
  if (!Recheck(t, item, CheckType43)) return kPointOutOfRange;
  item.BitMask = 0xFFFF;
  const uint16_t k = item.Sequence;
  const uint32_t v = AddressOf(item.Name);
  if (IsByteName(item.Name)) return k == 1 ? 0 : kPointOutOfRange;
  if (v < kFirstWord) {
    if (!item.IsRead()) {
      if (k != 1) return kPointOutOfRange;
    } else {
      // Keeps the run inside one byte: from 0015 (13), k 3 ends at 15 and passes, k 4 reaches 16
      // and is refused.
      if (k > 8 || (v + k - 1u) / 8 != v / 8) return kPointOutOfRange;
      // Bits of one byte now share a name, so MergeTestType43 returns 0 for them. The mask below
      // still uses v from before the renaming: 0015 with k 3 gives bit 7.
      item.SetName(Octal(v & ~7u, 4));
    }
    item.BitMask = uint16_t(1u << ((v % 8) + k - 1u));
    return 0;
  }
  // The last word is v + k - 1, so 007777 passes with k 1 and fails with k 2.
  return k <= 64 && v + k <= 010000 ? 0 : kPointOutOfRange;
}

int16_t MergeTestType43(const DeviceItem& previous, const DeviceItem& item) {
  if (!SameGroupAndStation(previous, item)) return -1;
  if (previous.NameText() == item.NameText()) return 0;
  if (IsByteName(item.Name) || IsByteName(previous.Name)) return -1;
  const uint32_t a = AddressOf(previous.Name), b = AddressOf(item.Name);
  // 3777 and 004000 are neighbours in value; without this test a bit would join a word.
  if ((a < kFirstWord) != (b < kFirstWord)) return -1;
  return b == a + 1 ? 1 : -1;
}

plat::Bytes BuildFrameType43(const DeviceTables& t, const FrameRequest& r) {
  char name[17] = {};
  r.name.copy(name, 16);
  const uint32_t v = AddressOf(name);
  plat::Bytes body;
  AppendText(body, "::");
  AppendHexByte(body, r.station);
  AppendText(body, "?1");
  if (v >= kFirstWord) {
    // Words are sent as first and last address: three words from 004000 give "004000004002".
    AppendText(body, (r.read ? "RDR" : "WDR") + Octal(v, 6) + Octal(v + r.count - 1u, 6));
    if (!r.read) body.insert(body.end(), size_t(2) * r.count, 0x80);
  } else if (r.read) {
    AppendText(body, "MRB" + Octal(v & ~7u, 4) + "00");
  } else if (IsByteName(name)) {
    AppendText(body, "SRB" + Octal(v, 4) + "00");
    body.insert(body.end(), {0x80, 0x80});
  } else {
    AppendText(body, "SRR" + Octal(v, 4));
    body.push_back(0x80);
  }
  body.insert(body.end(), {0x86, 0x86, 0x0D});
  return Framed(t, body);
}

int16_t CreateType43(DeviceTables& t, uint16_t kind, std::span<DeviceItem> items) {
  return CreateDevices(t, kFamily43, kind, items);
}

}  // namespace kiltrum
