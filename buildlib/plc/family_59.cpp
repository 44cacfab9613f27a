// PLC type 59 (code FD). Numbers count bytes: a word point covers two numbers, so the next word
// of a plain name is two numbers on, and bit 7 of a bit form is followed by bit 0 of the next
// number.
#include "buildlib/plc/family_59.h"

#include <cstring>

#include "buildlib/frame/build_session.h"
#include "buildlib/plc/device_tables.h"
#include "buildlib/plc/family_helpers.h"
#include "buildlib/plc/plc_type.h"

namespace kiltrum {

namespace {

// digits is the full width of the number, to which CheckType59 pads. code and bitCode are the
// device bytes that BuildFrameType59 sends for a plain name and for a bit form.
struct Device59 {
  char letter;
  size_t digits;
  uint8_t code;
  uint8_t bitCode;  // 0: no bit form
};
const Device59 kDevices59[] = {
    {'C', 3, 8, 0},    {'T', 3, 6, 0},    {'X', 3, 16, 70}, {'Y', 3, 18, 72},
    {'D', 4, 56, 110}, {'R', 4, 22, 76},  {'K', 2, 54, 108},
};

const Device59* DeviceOf(char letter) {
  for (const Device59& d : kDevices59)
    if (d.letter == letter) return &d;
  return nullptr;
}

bool InRange(char letter, uint32_t n) {
  switch (letter) {
    case 'T': return n < 500;
    case 'C': return n < 400;
    case 'X': case 'Y': return n <= 127 || (n >= 200 && n <= 327);
    case 'R': return n <= 7999 || (n >= 9000 && n <= 9499);
    default: return true;  // D and K: every number of their digits
  }
}

bool IsBitForm(const char* name) { return std::strchr(name, '.') != nullptr; }
// Reads exactly the device's digit count, so the name must be padded already, and a "." behind the
// number is not reached. An unknown letter gives 0.
uint32_t NumberOf(const char* name) {
  const Device59* d = DeviceOf(name[0]);
  return d ? ParseDecimalDigits(name + 1, d->digits) : 0;
}
uint32_t BitOf(const char* name) {
  const char* dot = std::strchr(name, '.');
  return dot ? uint32_t(dot[1] - '0') : 0;
}

// A negative bit writes a plain name. The letter must be one of kDevices59, because its entry sets
// the digit count.
void SetNumber(DeviceItem& item, uint32_t n, int bit) {
  const Device59* d = DeviceOf(item.Name[0]);
  if (bit >= 0)
    SetNameF(item, "%c%0*u.%d", item.Name[0], int(d->digits), n, bit);
  else
    SetNameF(item, "%c%0*u", item.Name[0], int(d->digits), n);
}

const PlcFamily kFamily59 = {.normalise = NormaliseType59, .mergeTest = MergeTestType59,
                             .buildFrame = BuildFrameType59, .frameLimit = 128};

}  // namespace

// Pads name in place and returns 0 or -1; X5.3 becomes X005.3. The buffer must have room for the
// longest form, such as D0010.7 and its terminator.
int16_t CheckType59(const BuildSession&, char* name) {
  const Device59* d = DeviceOf(name[0]);
  if (!d) return -1;
  const size_t length = NameLength(name);
  const char* dot = static_cast<const char*>(std::memchr(name, '.', length));
  const size_t base = dot ? size_t(dot - name) : length;
  if (dot && (d->bitCode == 0 || length != base + 2 || !IsOctalChar(dot[1]))) return -1;
  const size_t width = 1 + d->digits;
  if (base > width) return -1;
  // The number is padded on its own; the bit form goes back behind it.
  const char bit = dot ? dot[1] : '\0';
  name[base] = '\0';
  if (PadDeviceDigits(name, base, width, 1) != 0) return -1;
  if (bit) {
    name[width] = '.';
    name[width + 1] = bit;
    name[width + 2] = '\0';
  }
  if (!AllChars(name, 1, width, IsDecimalChar)) return -1;
  return InRange(name[0], NumberOf(name)) ? 0 : -1;
}

int16_t NormaliseType59(const DeviceTables& t, DeviceItem& item) {
  const uint16_t k = item.Sequence;
  const bool bitForm = IsBitForm(item.Name);
  if (k > 1) {
    if (bitForm) {
      // Bits carry into the next number: X005.6 with Sequence 4 gives b = 6 + 3 = 9, so number 5 +
      // 1 and bit 1, X006.1.
      const uint32_t b = BitOf(item.Name) + k - 1u;
      SetNumber(item, NumberOf(item.Name) + b / 8, int(b % 8));
    } else {
      SetNumber(item, NumberOf(item.Name) + 2u * (k - 1u), -1);
    }
    // The new name is checked again because the step can land in a gap: X126 with Sequence 2
    // becomes X128, which InRange refuses.
    if (!Recheck(t, item, CheckType59) || k > 128) return kPointOutOfRange;
    // Bit forms are written one point at a time.
    if (bitForm && !item.IsRead()) return kWriteProtected;
  }
  // Taken from the name after the advance: a read of X005.3 gets 0x0008. Word points and writes
  // use the full mask.
  item.BitMask = bitForm && item.IsRead() ? uint16_t(1u << BitOf(item.Name)) : 0xFFFF;
  return 0;
}

// Returns 0 for the same device, 1 for the one directly behind it and -1 when the point cannot
// continue the run.
int16_t MergeTestType59(const DeviceItem& previous, const DeviceItem& item) {
  if (!SameGroupAndStation(previous, item)) return -1;
  if (previous.NameText() == item.NameText()) return 0;
  const bool bitForm = IsBitForm(item.Name);
  if (previous.Name[0] != item.Name[0] || IsBitForm(previous.Name) != bitForm) return -1;
  const uint32_t pn = NumberOf(previous.Name), n = NumberOf(item.Name);
  if (!bitForm) return n == pn + 2 ? 1 : -1;
  // Number and bit are joined into one running bit count, so D0010.7 (87) and D0011.0 (88) are
  // neighbours across the number boundary.
  const uint32_t pb = pn * 8 + BitOf(previous.Name), b = n * 8 + BitOf(item.Name);
  return b == pb + 1 ? 1 : -1;
}

plat::Bytes BuildFrameType59(const DeviceTables& t, const FrameRequest& r) {
  char name[17] = {};
  r.name.copy(name, 16);
  const Device59* d = DeviceOf(name[0]);
  const bool bitForm = IsBitForm(name);
  const uint32_t n = NumberOf(name);
  plat::Bytes body = {0x1B, 'X'};
  AppendHexByte(body, r.station);
  body.insert(body.end(), 6, 0x00);
  body.push_back(r.read ? 1 : 2);
  body.push_back(d ? (bitForm ? d->bitCode : d->code) : 0);
  // The number goes out low byte first, 300 as 0x2C 0x01. The count has one byte, which the
  // frameLimit of 128 fits.
  body.insert(body.end(), {uint8_t(n), uint8_t(n >> 8), uint8_t(BitOf(name)), uint8_t(r.count)});
  if (!r.read) body.insert(body.end(), size_t(bitForm ? 1 : 2) * r.count, 0x80);
  body.insert(body.end(), {0x17, 0x00, 0x00, 0x00, 0x00, 0x80});
  return Framed(t, body);
}

int16_t CreateType59(DeviceTables& t, uint16_t kind, std::span<DeviceItem> items) {
  return CreateDevices(t, kFamily59, kind, items);
}

}  // namespace kiltrum
