// PLC type 40 (code 23), stations 00-31 read as two hexadecimal digits. Names: those of type 2,
// AR channels and bits (ARcc, ARccbb), and EM words "b.EMnnnn" with bank 0, 1, 2 or "#" for the
// current bank ("EM..." and ".EM..." mean the current bank).
#include "buildlib/plc/family_40.h"

#include <cstring>

#include "buildlib/frame/build_session.h"
#include "buildlib/plc/device_tables.h"
#include "buildlib/plc/family_2_31.h"
#include "buildlib/plc/family_helpers.h"
#include "buildlib/plc/plc_type.h"

namespace kiltrum {

namespace {

// Handles channel names and banked EM words side by side, with this test choosing the path.
// CheckType40 brings the EM spellings to one eight-character form and leaves the other names to
// CheckType2. NormaliseType40 advances the name and turns channel names into their internal form
// with a bit mask, the form that MergeTestType40 and BuildFrameType40 expect. The mask also
// selects the frame: a written item that still has a bit mask gets a forcing frame, which carries
// over the positions set by earlier points.
bool IsEmName(const char* name) {
  return name[0] != '\0' && name[1] == '.' && name[2] == 'E' && name[3] == 'M';
}

// The letter is the first one of an internal channel name, so the name must have been normalised.
// Area fields are blank-filled to six characters; nullptr means the area has no forcing frame and
// the caller falls back to a plain write.
const char* ForcingArea(char letter) {
  switch (letter) {
    case 'R': return "FKCIO ";
    case 'L': return "FKLR  ";
    case 'H': return "FKHR  ";
    case 'J': return "FKAR  ";
    default: return nullptr;
  }
}

// The bank field of an EM frame: blanks for the current bank, else "0" and the bank digit.
void AppendBank(plat::Bytes& body, const char* name) {
  // #.EM0100 gives two blanks and 0100, 1.EM0100 gives 010100. Both forms take six characters.
  if (name[0] == '#') {
    AppendText(body, "  ");
  } else {
    body.push_back('0');
    body.push_back(uint8_t(name[0]));
  }
  AppendText(body, std::string_view(name + 4, 4));
}

void EventJoin40(const DeviceItem& previous, DeviceItem& item, uint16_t& units) {
  // Only read bits of one channel share a unit. A written bit takes its own even when the channel
  // repeats.
  if (!(item.IsRead() && item.BitMask != 0xFFFF && item.NameText() == previous.NameText())) ++units;
  item.FramePosition = units;
}

// The frame limit of 28 agrees with the count BuildFrameType40 accepts; raising it here alone
// would yield empty frames.
const PlcFamily kFamily40 = {.normalise = NormaliseType40, .mergeTest = MergeTestType40,
                             .buildFrame = BuildFrameType40, .frameLimit = 28,
                             .eventJoin = EventJoin40};

}  // namespace

// Edits the name in place. The buffer needs two characters more than the longest name accepted at
// entry, because the bank prefix is put in before the length is tested again.
int16_t CheckType40(const BuildSession& s, char* name) {
  size_t length = NameLength(name);
  if (length > 8) return -1;
  if (std::strncmp(name, "EM", 2) == 0) {
    // The ranges overlap, hence memmove; the extra byte carries the terminator along. EM5 becomes
    // #.EM5 and, once padded, #.EM0005.
    std::memmove(name + 2, name, length + 1);
    std::memcpy(name, "#.", 2);
  } else if (std::strncmp(name, ".EM", 3) == 0) {
    std::memmove(name + 1, name, length + 1);
    name[0] = '#';
  }
  if (IsEmName(name)) {
    if (name[0] != '0' && name[0] != '1' && name[0] != '2' && name[0] != '#') return -1;
    // Measured again because the prefix may have lengthened the name.
    length = NameLength(name);
    if (length > 8 || PadDeviceDigits(name, length, 8, 4) != 0) return -1;
    return AllChars(name, 4, 8, IsDecimalChar) ? 0 : -1;
  }
  if (std::strncmp(name, "AR", 2) == 0) {
    // AR names follow the LR rules.
    name[0] = 'L';
    int16_t r = CheckType2(s, name);
    // The A is put back on failure too, so a refused name keeps its area letter.
    name[0] = 'A';
    return r;
  }
  return CheckType2(s, name);
}

int16_t NormaliseType40(const DeviceTables& t, DeviceItem& item) {
  const uint16_t k = item.Sequence;
  if (k > 1) {
    // A written bit is forced within its own channel: a later point must stay in it.
    char first[16];
    // The starting name is saved before AdvanceChannelName overwrites it, as the channel test
    // below needs both.
    std::memcpy(first, item.Name, sizeof first);
    if (!AdvanceChannelName(item) || !Recheck(t, item, CheckType40)) return kPointOutOfRange;
    if (!item.IsRead()) {
      DeviceItem a, b;
      a.SetName(first);
      b.SetName(item.NameText());
      MakeInternalChannelName(a);
      MakeInternalChannelName(b);
      // The two names are compared in internal form, where the bit has moved into the mask and
      // equal names mean the same channel. Words have the full mask and may run on.
      if (a.BitMask != 0xFFFF && a.NameText() != b.NameText()) return kPointOutOfRange;
    }
  }
  // The advance and the check work on the spelled form, so the conversion comes last. EM names
  // hold words, hence the full mask.
  if (!IsEmName(item.Name)) MakeInternalChannelName(item);
  else item.BitMask = 0xFFFF;
  return 0;
}

int16_t MergeTestType40(const DeviceItem& previous, const DeviceItem& item) {
  if (!SameGroupAndStation(previous, item)) return -1;
  if (previous.NameText() == item.NameText()) return 0;
  // For EM names the first character is the bank, so runs in different banks are not joined.
  if (previous.Name[0] != item.Name[0]) return -1;
  const bool em = IsEmName(item.Name);
  if (em != IsEmName(previous.Name)) return -1;
  // The four digits follow the area letter of an internal name, or the bank and EM.
  const size_t at = em ? 4 : 1;
  return ParseDecimalDigits(item.Name + at, 4) == ParseDecimalDigits(previous.Name + at, 4) + 1 ? 1
                                                                                                 : -1;
}

plat::Bytes BuildFrameType40(const DeviceTables& t, const FrameRequest& r) {
  if (r.count > 28) return {};
  char name[17] = {};
  r.name.copy(name, 16);
  const bool em = IsEmName(name);
  plat::Bytes body = {0x40};
  AppendHexByte(body, r.station);
  if (r.read) {
    if (em) {
      AppendText(body, "RE");
      AppendBank(body, name);
    } else {
      AppendText(body, "R");
      AppendText(body, r.name);
    }
    AppendText(body, "00");
    if (!AppendBcdCount(body, r.count)) return {};
  } else if (r.item && r.item->BitMask != 0xFFFF && ForcingArea(name[0])) {
    AppendText(body, ForcingArea(name[0]));
    AppendText(body, std::string_view(name + 1, 4));
    // One position per bit, bit 15 first; earlier points of the declaration keep theirs.
    const size_t bitsAt = body.size();
    // The frame in r.current has two bytes in front that body lacks, so a position in it lies two
    // further on: with bitsAt 13 the old positions start at 15.
    const size_t previousAt = 2 + bitsAt;
    if (r.item->Sequence > 1 && r.current.size() >= previousAt + 16)
      body.insert(body.end(), r.current.begin() + long(previousAt),
                  r.current.begin() + long(previousAt + 16));
    else
      body.insert(body.end(), 16, '0');
    for (int bit = 0; bit < 16; ++bit)
      if (r.item->BitMask & (1u << bit)) body[bitsAt + size_t(15 - bit)] = 0x80;
    // Changes the caller's item: the bit is now placed in the frame, so the mask is cleared to
    // full. It must follow the loop that reads it, and a second build for this item would take the
    // plain write branch.
    r.item->BitMask = 0xFFFF;
  } else {
    if (em) {
      AppendText(body, "WE");
      AppendBank(body, name);
    } else {
      AppendText(body, "W");
      AppendText(body, r.name);
    }
    // Four placeholder characters for each word written.
    body.insert(body.end(), 4u * r.count, 0x80);
  }
  AppendChannelTail(body);
  return Framed(t, body);
}

int16_t CreateType40(DeviceTables& t, uint16_t kind, std::span<DeviceItem> items) {
  return CreateDevices(t, kFamily40, kind, items);
}

}  // namespace kiltrum
