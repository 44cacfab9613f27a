// The first-generation control converters: each PAC control body becomes one or more
// big-endian records of the screen head buffer, with its nodes, register entries, devices and
// operation codes.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "buildlib/frame/build_session.h"
#include "buildlib/frame/kind_files.h"
#include "buildlib/screens/gen1_common.h"
#include "buildlib/screens/panel_record.h"
#include "buildlib/screens/po3_converter.h"
#include "model/pac_codes.h"
#include "model/record_fields.h"
#include "platform/base/codepage.h"

namespace kiltrum::screens {

namespace {

// A little-endian PAC control body.
struct Body {
  // A view that must lie within the converter's pac buffer, because Emit::Device derives a file
  // position from its address.
  std::span<const uint8_t> b;
  uint16_t W(size_t at) const { return InU16(b, at); }
  // Sign-extends the stored word, so 0xFFFF reads as -1; coordinates, gaps and angles are read
  // this way.
  int32_t S(size_t at) const { return int16_t(InU16(b, at)); }
  uint32_t D(size_t at) const { return InU32(b, at); }
  // A byte beyond the end of the body reads as 0, so a short body needs no check in the
  // converters.
  uint8_t B(size_t at) const { return at < b.size() ? b[at] : 0; }
  std::string T(size_t at, size_t n) const { return InText(b, at, n); }
};

// Colour byte of a colour pair word.
uint8_t ColourByte(uint16_t w) { return uint8_t(((w >> 4) & 0xF) | ((w >> 12) << 4)); }

// The vertical scale goes to the low four bits and the horizontal one to the high four: x = 2, y =
// 1 gives 0x21. The vertical code 5 stands apart: it gives 8 and drops x.
uint8_t SizeByte(uint16_t x, uint16_t y) { return y == 5 ? 8 : uint8_t(y + x * 16); }

// Height in dots: code 0 gives 16, 1 gives 32, 3 gives 128, and the special code 5 gives 8. The
// exponent is capped at 8 so that a damaged scale cannot shift too far.
int32_t CellHeight(uint16_t y) { return y == 5 ? 8 : (1 << std::min<uint16_t>(y, 8)) * 16; }

// The kind sits above the two low bits and bit 0 marks a switch, so kind 15 as a switch is stored
// as 61. Group word and device slot start as 0xFFFF and keep that value unless something fills
// them later.
PanelRecord NewRecord(unsigned kind, unsigned length, bool switchKind) {
  PanelRecord r(length, plat::Endian::Big);
  r.U8(pob_head::kKind, kind * 4 + (switchKind ? 1 : 0));
  r.U8(pob_head::kLength, length);
  r.U16(pob_head::kGroupWord, 0xFFFF);
  r.U16(pob_head::kDeviceSlot, 0xFFFF);
  return r;
}

// Takes a size, not a second corner. Negative coordinates are stored in two's complement, -1 as
// 0xFFFF.
void SetArea(PanelRecord& r, int32_t x, int32_t y, int32_t w, int32_t h) {
  r.U16(pob_head::kAreaX, uint16_t(x));
  r.U16(pob_head::kAreaY, uint16_t(y));
  r.U16(pob_head::kAreaWidth, uint16_t(w));
  r.U16(pob_head::kAreaHeight, uint16_t(h));
}

// The value of a 32-bit limit: truncated to an integer for real data, else as stored.
uint32_t Limit(const Body& b, size_t at, bool real) {
  uint32_t v = b.D(at);
  if (!real) return v;
  float f;
  std::memcpy(&f, &v, 4);
  // The conversion cuts toward zero: 2.9 becomes 2, and -2.9 becomes -2, stored as 0xFFFFFFFE.
  return uint32_t(int32_t(f));
}

// Reads the bits as floats whatever the data is, so the answer means something only for real data,
// and ConvertGraphPo3 uses it only then. Negative zero does not compare below zero and passes.
bool NonNegative(const Body& b, std::initializer_list<size_t> at) {
  for (size_t a : at) {
    uint32_t v = b.D(a);
    float f;
    std::memcpy(&f, &v, 4);
    if (f < 0) return false;
  }
  return true;
}

}  // namespace

namespace {

// Shared steps of one converter call.
struct Emit {
  Po3Converter& c;
  const Body& body;
  std::string name;

  // Returns the offset at which the record starts, taken before the insertion. The record's bytes
  // are copied here, so later changes to r are lost; anything known only afterwards must be
  // patched in the screen head through the returned offset.
  uint32_t Append(PanelRecord& r, int direction = 0, uint16_t subEntries = 0) {
    const uint32_t at = c.HeadLength();
    c.AddControlNodePac(r.bytes(), name, direction, subEntries);
    c.screenHead.insert(c.screenHead.end(), r.bytes().begin(), r.bytes().end());
    return at;
  }
  // Declares a device whose text stands at textAt of the body and whose slot lies at the given
  // screen head position. With a stride, the slots of further instances follow at that distance.
  // The declaration is returned so that the caller can still set secondFlag.
  Po3ControlDevice& Device(uint16_t count, uint16_t words, size_t textAt, uint8_t flag,
                           uint32_t slot, uint16_t stride = 0) {
    Po3ControlDevice& d = c.AddDeviceDeclarationPac(count, words);
    d.control = name;
    d.device = body.T(textAt, pac_ctrl::kDeviceSize);
    d.deviceFlag = flag;
    d.slotPosition = slot;
    d.stride = stride;
    // The position of the device text relative to partDataStart, found by subtracting addresses.
    // This works because the body is a view into pac and not a copy.
    d.pacPosition = uint32_t(size_t(body.b.data() - c.pac.data()) + textAt - c.partDataStart);
    return d;
  }
  // Registers the control; one laid out as more than one instance first gets its head record
  // (flag at flagAt), counted as counter. Returns where the first instance record starts.
  uint32_t Instances(uint16_t instances, size_t flagAt, uint8_t flag, int counter) {
    // A count of 0 or 1 gets no head record, and the control's own record then starts at the
    // present end of the screen head.
    if (instances <= 1) {
      c.RegisterControl(name, 1, -1);
      return c.HeadLength();
    }
    PanelRecord head = NewRecord(16, po3_ream_head::kSize, false);
    head.U8(flagAt, flag);
    SetArea(head, 0, 0, 0, 0);
    head.U16(pob_head::kDeviceSlot, 0);
    head.U16(po3_ream_head::kInstances, instances);
    // The head takes a register place of its own: 3 by 2 instances register 7.
    c.RegisterControl(name, uint16_t(instances + 1), -1);
    const uint32_t headAt = Append(head, 0, instances);
    c.AddMemoryCounterPac(counter, po3_ream_head::kSize);
    // The instances must be appended directly after the head and in equal sizes, because their
    // device slots are computed from this offset before the records exist.
    return headAt + po3_ream_head::kSize;
  }
  // The operation code of the expression at textAt into slot of the records at starts.
  void OperationCode(size_t textAt, uint8_t a, uint8_t small, std::initializer_list<uint32_t> starts,
                     size_t slot) {
    // Without an expression the slots are left as the record had them and no code reference is
    // made.
    std::string text = body.T(textAt, pac_ctrl::kExpressionSize);
    if (text.empty()) return;
    const bool b10 = a & 0x10, b20 = a & 0x20;
    // Exactly one of the bits 0x10 and 0x20 asks for the filtered form; both together do so unless
    // small is 2; neither does not. So a = 0x28 is filtered, a = 0x38 with small 2 is not, and a =
    // 0x38 with small 3 is.
    const bool filtered = (b10 != b20) || (b10 && b20 && small != 2);
    const uint32_t code = c.CompileControlOperationCodePac(text, filtered, name);
    for (uint32_t start : starts) {
      // The slot's own offset is added because the assembly later subtracts the slot's full
      // position; the two cancel and leave a distance counted from the start of the record.
      if (start + slot + 4 <= c.screenHead.size())
        plat::StoreU32(c.screenHead.data() + start + slot, uint32_t(code + slot), plat::Endian::Big);
      c.AddCodeReference(uint32_t(start + slot));
    }
  }
};

}  // namespace

// Builds one switch record, appends it and then declares devices and textures, which need the
// record's offset for their slots. The operation word decides whether there is a device: without
// one the two values are stored as 0 and nothing is declared.
void Po3Converter::ConvertSwitchPo3(std::span<const uint8_t> raw) {
  namespace in = pac_switch;
  namespace out = po3_switch;
  Body b{raw};
  Emit e{*this, b, b.T(pac_ctrl::kName, pac_ctrl::kNameSize)};
  const bool device = b.W(in::kOperation) != 0;
  PanelRecord r = NewRecord(15, out::kSize, true);
  uint8_t a = uint8_t(b.B(in::kKind) << 6 | b.B(in::kBuzzWhenOn) << 5 | b.B(in::kReverseWhenOn) << 4 |
                      b.B(in::kBackgroundMode) << 2 | b.B(in::kStatus));
  // Bit 3 carries the initial phase for kind 1 alone; for the other kinds it stays clear.
  if (b.W(in::kKind) == 1) a |= uint8_t(b.B(in::kInitialPhase) << 3);
  r.U8(pob_head::kFlagA, a);
  // Bit 0x80 goes with the second declaration below: both depend on the unsynchronized word being
  // 0.
  r.U8(pob_head::kFlagB, device ? (b.W(in::kUnsynchronized) != 0 ? 0x40 : 0xC0) : 0);
  const int32_t col = b.S(pac_ctrl::kLeft), row = b.S(pac_ctrl::kTop), rc = b.S(pac_ctrl::kRight),
                br = b.S(pac_ctrl::kBottom);
  // Edges are stored in cells of 20 dots and the last cell belongs to the switch: left 2 and right
  // 4 give the offset 40 and the width 2 * 20 + 20 = 60.
  int32_t x = col * 20 + originX, y = row * 20 + originY, w = (rc - col) * 20 + 20, h = (br - row) * 20 + 20;
  if (vertical) {
    // On a vertical screen the area makes a quarter turn, so its lowest dot row, br * 20 + 19,
    // becomes the left edge. With rotationBase 399, originY 0 and rows 3 to 4, x is 399 - 99 = 300
    // and the turned width is 40.
    x = rotationBase - (originY + br * 20 + 19);
    y = col * 20 + originX;
    std::swap(w, h);
  }
  SetArea(r, x, y, w, h);
  r.U8(out::kColorOff, b.B(in::kColorOff));
  r.U8(out::kColorOn, b.B(in::kColorOn));
  r.U16(out::kSecondImageSlot, 0xFFFF);
  r.U16(out::kFirstImageSlot, 0xFFFF);
  r.U16(out::kPioOutput, b.W(in::kPioOutput));
  r.U16(out::kDeviceSlot, 0xFFFF);
  r.U16(out::kValueOff, device ? b.W(in::kValueOff) : 0);
  r.U16(out::kValueOn, device ? b.W(in::kValueOn) : 0);
  RegisterControl(e.name, 1, -1);
  const uint32_t at = e.Append(r);
  if (device) {
    // The device is declared for the record's own slot. A synchronized switch declares the same
    // text a second time for the slot in the common record head, told apart by flag 0 and
    // secondFlag 2.
    e.Device(1, 1, in::kDevice, 2, at + out::kDeviceSlot);
    if (b.W(in::kUnsynchronized) == 0)
      e.Device(1, 1, in::kDevice, 0, at + pob_head::kDeviceSlot).secondFlag = 2;
  }
  const std::string on = b.T(in::kTextureOn, pac_ctrl::kTextureNameSize);
  const std::string off = b.T(in::kTextureOff, pac_ctrl::kTextureNameSize);
  if (!on.empty()) AddNameReferencePac(on, 0, 0, at + out::kFirstImageSlot);
  if (!off.empty()) AddNameReferencePac(off, 0, 0, at + out::kSecondImageSlot);
  AddMemoryCounterPac(0, out::kSize);
  ++tallies[0];
}

// Builds a head record over the whole matrix and then one switch record per position, row by row.
// Devices are declared between the two, for slots of records that do not exist yet, so the loop
// must append exactly the announced number of records of out::kSize bytes.
void Po3Converter::ConvertSelectorSwitchPo3(std::span<const uint8_t> raw) {
  namespace in = pac_selector;
  namespace out = po3_switch;
  Body b{raw};
  Emit e{*this, b, b.T(pac_ctrl::kName, pac_ctrl::kNameSize)};
  const bool device = b.W(in::kOperation) != 0;
  const int32_t col = b.S(pac_ctrl::kLeft), row = b.S(pac_ctrl::kTop);
  const int32_t pw = b.S(pac_ctrl::kRight) - col + 1, ph = b.S(pac_ctrl::kBottom) - row + 1;
  const int32_t cols = b.W(in::kColumns), rows = b.W(in::kRows), gx = b.S(in::kGapX), gy = b.S(in::kGapY);
  const uint16_t positions = uint16_t(cols * rows);
  uint8_t deviceBits = 0;
  // Bit 0x80 stands for a synchronized selector and 0x40 for device type 0, the case in which one
  // device serves all positions. Head and positions share the value.
  if (device)
    deviceBits = uint8_t((b.W(in::kUnsynchronized) == 0 ? 0x80 : 0) | (b.W(in::kDeviceType) == 0 ? 0x40 : 0));
  auto turn = [&](int32_t& x, int32_t& y, int32_t& w, int32_t& h) {
    if (!vertical) return;
    // The bottom row has to be saved before y is overwritten, since it gives the new x; the size
    // is swapped last because h is still needed for it.
    const int32_t bottom = y + h - 1;
    y = x;
    x = rotationBase - bottom;
    std::swap(w, h);
  };
  PanelRecord head = NewRecord(16, po3_ream_head::kSize, true);
  head.U8(pob_head::kFlagA, 0xE0);
  head.U8(pob_head::kFlagB, deviceBits);
  {
    int32_t x = col * 20 + originX, y = row * 20 + originY;
    // Gaps lie between positions only: 3 columns of 2 cells with a gap of 1 take 3 * 2 + 2 * 1 = 8
    // cells, or 160 dots.
    int32_t w = (cols * pw + (cols - 1) * gx) * 20, h = (rows * ph + (rows - 1) * gy) * 20;
    turn(x, y, w, h);
    SetArea(head, x, y, w, h);
  }
  head.U16(po3_ream_head::kInstances, positions);
  RegisterControl(e.name, uint16_t(positions + 1), -1);
  const uint32_t headAt = e.Append(head, 0, positions);
  AddMemoryCounterPac(1, po3_ream_head::kSize);
  // The head counts as a switch too, so a 3 by 2 selector adds 7 to the tally.
  ++tallies[0];
  const uint32_t first = headAt + po3_ream_head::kSize;
  if (device) {
    // A non-zero device type takes one device per position, type 0 a single one: 6 positions
    // declare 6 or 1. The stride of one record leads from one position's slot to the next, and
    // tallies[1] keeps the largest count met.
    const uint16_t n = b.W(in::kDeviceType) != 0 ? positions : 1;
    e.Device(n, 1, in::kDevice, 2, first + out::kDeviceSlot, out::kSize);
    if (b.W(in::kUnsynchronized) == 0)
      e.Device(n, 1, in::kDevice, 0, first + pob_head::kDeviceSlot, out::kSize).secondFlag = 2;
    tallies[1] = std::max(tallies[1], n);
  }
  const std::string on = b.T(in::kTextureOn, pac_ctrl::kTextureNameSize);
  const std::string off = b.T(in::kTextureOff, pac_ctrl::kTextureNameSize);
  for (int32_t j = 0; j < rows; ++j) {
    for (int32_t i = 0; i < cols; ++i) {
      PanelRecord r = NewRecord(15, out::kSize, true);
      r.U8(pob_head::kFlagA, uint8_t(0xC0 | (b.B(in::kBuzzWhenOn) & 1) << 5 | b.B(in::kReverseWhenOn) << 4 |
                                     b.B(in::kBackgroundMode) << 2 | b.B(in::kStatus)));
      r.U8(pob_head::kFlagB, deviceBits);
      // The pitch is the size of a position plus the gap, in cells, and becomes dots only at the
      // end. With column 2, width 2 and gap 1 the second position starts at cell 5, dot 100 before
      // the origin is added.
      int32_t x = (col + i * (pw + gx)) * 20 + originX, y = (row + j * (ph + gy)) * 20 + originY;
      int32_t w = pw * 20, h = ph * 20;
      turn(x, y, w, h);
      SetArea(r, x, y, w, h);
      r.U8(out::kColorOff, b.B(in::kColorOff));
      r.U8(out::kColorOn, b.B(in::kColorOn));
      r.U16(out::kSecondImageSlot, 0xFFFF);
      r.U16(out::kFirstImageSlot, 0xFFFF);
      r.U16(out::kPioOutput, 0);
      r.U16(out::kDeviceSlot, 0xFFFF);
      r.U16(out::kValueOn, device ? 1 : 0);
      const uint32_t at = e.Append(r);
      if (!off.empty()) AddNameReferencePac(off, 0, 0, at + out::kFirstImageSlot);
      if (!on.empty()) AddNameReferencePac(on, 0, 0, at + out::kSecondImageSlot);
      AddMemoryCounterPac(1, out::kSize);
      ++tallies[0];
    }
  }
}

// Kind 0 gives the short plain record, any other kind the longer keyed one with links between
// controls of the same key. Both forms share the first slots with the ordinary switch and differ
// in where the device slot lies.
void Po3Converter::ConvertSpecialSwitchPo3(std::span<const uint8_t> raw) {
  namespace in = pac_special_switch;
  namespace out = po3_special_switch;
  Body b{raw};
  Emit e{*this, b, b.T(pac_ctrl::kName, pac_ctrl::kNameSize)};
  const bool plain = b.W(in::kKind) == 0;
  const bool device = b.W(in::kOperation) == 1;
  const std::string target = b.T(in::kCharacterLamp, pac_ctrl::kNameSize);
  const int32_t col = b.S(pac_ctrl::kLeft), row = b.S(pac_ctrl::kTop), rc = b.S(pac_ctrl::kRight),
                br = b.S(pac_ctrl::kBottom);
  int32_t x = col * 20 + originX, y = row * 20 + originY, w = (rc - col) * 20 + 20, h = (br - row) * 20 + 20;
  if (vertical) {
    x = rotationBase - (originY + br * 20 + 19);
    y = col * 20 + originX;
    std::swap(w, h);
  }
  const size_t size = plain ? out::kPlainSize : out::kKeyedSize;
  PanelRecord r = NewRecord(15, size, true);
  SetArea(r, x, y, w, h);
  r.U16(po3_switch::kSecondImageSlot, 0xFFFF);
  r.U16(po3_switch::kFirstImageSlot, 0xFFFF);
  r.U16(po3_switch::kValueOff, 0);
  r.U16(po3_switch::kValueOn, 1);
  // Taken ahead of the append because the deferred references below need final positions. Nothing
  // may be added to the screen head until e.Append has run.
  const uint32_t at = HeadLength();
  if (plain) {
    r.U8(pob_head::kFlagA, uint8_t(b.B(in::kBuzzWhenOn) << 5));
    r.U8(pob_head::kFlagB, 0x42);
    r.U16(po3_switch::kDeviceSlot, 0xFFFF);
    RegisterControl(e.name, 1, -1);
    // The target may be a control that comes later in the part, so its name is resolved
    // afterwards.
    if (!target.empty()) DeferNameReference(target, at + out::kLampSlot);
  } else {
    const int32_t key = b.W(in::kZone);
    // The added 2 keeps bit 0x40 set: without the buzzer the byte is 0x40, with it 0x60.
    r.U8(pob_head::kFlagA, uint8_t((b.B(in::kBuzzWhenOn) | 2) << 5));
    r.U8(pob_head::kFlagB, 4);
    r.U16(po3_switch::kDeviceSlot, 0xFFFF);
    r.U16(out::kKeyedDeviceSlot, 0xFFFF);
    r.U16(out::kLampSlot, 0xFFFF);
    // The control is registered with its key before the first index of that key is looked up, so
    // the register already contains it at that moment.
    RegisterControl(e.name, 1, key);
    r.U16(out::kFirstOfKey, uint16_t(FirstIndexOfKey(key)));
    r.U16(out::kNextOfKey, 0xFFFF);
    if (!target.empty()) DeferNameReference(target, at + out::kLampSlot);
    // The next control with the same key is not known yet, so the link is deferred. Key 0 links
    // nothing and keeps 0xFFFF.
    if (key != 0) DeferNextSameKeyReference(e.name, at + out::kNextOfKey);
  }
  e.Append(r);
  if (device) e.Device(1, 1, in::kDevice, 2, at + (plain ? po3_switch::kDeviceSlot : out::kKeyedDeviceSlot));
  AddMemoryCounterPac(0, uint32_t(size));
  ++tallies[0];
}

// Builds a record without a place of its own on the screen: the area is a fixed 5 by 5 at the
// origin, untouched by the panel's rotation. The four values are filled in only if the operation
// word names a device.
void Po3Converter::ConvertShiftPo3(std::span<const uint8_t> raw) {
  namespace in = pac_shift;
  namespace out = po3_shift;
  Body b{raw};
  Emit e{*this, b, b.T(pac_ctrl::kName, pac_ctrl::kNameSize)};
  PanelRecord r = NewRecord(19, out::kSize, true);
  // The nested shifts put kFlag1 at bit 6, kFlag3 at bit 5, kLocal from bit 2 and kFlag4 from bit
  // 0; with all four at 1 the byte is 0x65.
  r.U8(pob_head::kFlagA,
       uint8_t(((b.B(in::kFlag1) << 1 | b.B(in::kFlag3)) << 3 | b.B(in::kLocal)) << 2 | b.B(in::kFlag4)));
  r.U8(pob_head::kFlagB, 0x40);
  SetArea(r, 0, 0, 5, 5);
  r.U16(out::kWord, b.W(in::kWord));
  const bool device = b.W(in::kOperation) != 0;
  r.U16(out::kDeviceSlot, 0xFFFF);
  if (device) {
    r.U16(out::kValue1, b.W(in::kValue1));
    r.U16(out::kValue2, b.W(in::kValue2));
    r.U16(out::kValue3, b.W(in::kValue3));
    r.U16(out::kValue4, b.W(in::kValue4));
  }
  // The failure is noted but the record is still built, so the counters and offsets of the
  // controls after it stay in step.
  if (globalScreen && b.W(in::kLocal) != 0) {
    Log("Screen[%s].Parts[%s] : SHIFT cannot be used in a local screen.(EL110)\n", screenName.c_str(),
        partName.c_str());
    FailStatus();
  }
  const uint32_t at = e.Append(r);
  if (device) e.Device(1, 1, in::kDevice, 2, at + out::kDeviceSlot);
  AddMemoryCounterPac(0, out::kSize);

  ++tallies[0];
}

// Works out the size of one number and its value format, then writes one record per instance of
// the ream. The filter expression is compiled last, once for all instances, and patched into every
// record.
void Po3Converter::ConvertNumberIndicatorPo3(std::span<const uint8_t> raw) {
  namespace in = pac_number;
  namespace out = po3_number;
  Body b{raw};
  Emit e{*this, b, b.T(pac_ctrl::kName, pac_ctrl::kNameSize)};
  const int32_t digits = b.W(in::kLength), gap = b.W(in::kInterval), X = b.B(in::kScaleX), Y = b.W(in::kScaleY),
                cw = b.W(in::kFont);
  // Five digits with gap 2, X = 1 and font 0 take 4 * 2 + 2 * 1 * 5 * 8 = 88 dots. The exponent is
  // capped at 8 against damaged scales.
  int32_t width = (digits - 1) * gap + (1 << std::min(X, 8)) * (cw + 1) * digits * 8;
  int32_t height = Y == 5 ? 8 : (1 << std::min(Y, 8)) * 16;
  const uint16_t storedDirection = b.W(in::kRotation);
  // An odd stored rotation lets the number run the other way, so its size is swapped here. On a
  // vertical screen the loop swaps it once more, and two swaps cancel.
  if (storedDirection & 1) std::swap(width, height);
  const uint16_t base = b.W(in::kCardinal), mode = b.W(in::kDecimalPoint), point = b.W(in::kDecimals);
  uint8_t display = 0, cls = 0;
  // Bases 0, 1 and 4 have fixed displays. Bases 2 and 3 choose theirs by decimal mode and, in mode
  // 0, by whether there are decimals; they differ only in that base 3 turns class 0x10 into 0x20.
  // An unknown base leaves both values 0.
  switch (base) {
    case 0: display = 4; cls = 0x20; break;
    case 1: display = 5; cls = 0x20; break;
    case 4: display = 6; cls = 0x20; break;
    case 2:
    case 3:
      if (mode == 0 && point == 0) display = 1, cls = 0x10;
      else if (mode == 0) display = 2, cls = 0;
      else if (mode == 1) display = 0, cls = 0;
      else if (mode == 2) display = 3, cls = 0x10;
      if (base == 3 && cls == 0x10) cls = 0x20;
      break;
    default: break;
  }
  // A vertical screen adds a quarter turn and the mask wraps it: a stored 3 becomes 0.
  const uint8_t direction = uint8_t((storedDirection + (vertical ? 1 : 0)) & 3);
  const bool device = b.W(in::kOperation) != 0;
  uint8_t small = 0;
  if (b.W(in::kDataType) != 0) {
    // The class is about to be replaced by 0x30, so small keeps what it was: 2 for class 0, 3 for
    // 0x10 and 0 for 0x20. The filter rule below reads it back from there.
    small = cls == 0 ? 2 : cls == 0x10 ? 3 : 0;
    cls = 0x30;
  }
  const uint8_t a = uint8_t(b.B(in::kAction) << 6 | cls | direction | (device ? 8 : 0));
  uint8_t flagB = 0;
  // A double-word device leaves the second flag byte 0, whatever the data order and the device
  // type say.
  if (device && !compiler.IsDoubleWordDevice(b.T(in::kDevice, pac_ctrl::kDeviceSize)))
    flagB = uint8_t(b.B(in::kEndian) << 5 | (b.W(in::kDeviceType) == 0 ? 0x40 : 0));
  const int32_t cols = b.W(in::kReam + pac_ream::kColumns), rows = b.W(in::kReam + pac_ream::kRows),
                gx = b.S(in::kReam + pac_ream::kGapX), gy = b.S(in::kReam + pac_ream::kGapY);
  const uint16_t instances = uint16_t(cols * rows);
  // This call appends the ream's head when there is more than one instance, so it must come before
  // the loop, and the loop's first record has to start exactly at the returned offset.
  const uint32_t first =
      e.Instances(instances, pob_head::kFlagB, device ? uint8_t(b.B(in::kEndian) << 5) : 0, 2);
  if (device)
    e.Device(instances > 1 ? instances : 1, 1, in::kDevice, b.B(in::kDeviceType), first + pob_head::kDeviceSlot,
             instances > 1 ? out::kSize : 0);
  std::vector<uint32_t> starts;
  for (int32_t j = 0; j < rows; ++j) {
    for (int32_t i = 0; i < cols; ++i) {
      // Positions are in dots here, and the pitch uses the size before the panel's turn. Each
      // instance is turned on its own, so w and h must be fresh copies in every round.
      int32_t x = b.S(in::kBaseX) + i * (gx + width), y = b.S(in::kBaseY) + j * (height + gy), w = width,
              h = height;
      if (vertical) {
        TurnPoint(x, y);
        std::swap(w, h);
      }
      PanelRecord r = NewRecord(1, out::kSize, false);
      r.U8(pob_head::kFlagA, a);
      r.U8(pob_head::kFlagB, flagB);
      r.U8(pob_head::kSmallValue, small);
      SetArea(r, x, y, w, h);
      r.U8(out::kLength, b.B(in::kLength));
      r.U8(out::kInterval, b.B(in::kInterval));
      r.U8(out::kDisplay, display);
      r.U8(out::kDecimals, b.B(in::kDecimals));
      // The colour word is split by its four hex digits: 0x4321 gives the pair byte 0x42, the
      // background 3 and, in the style byte below, the colour 1.
      r.U8(out::kColors, ColourByte(b.W(in::kColors)));
      r.U8(out::kBackColor, b.B(in::kColors + 1) & 0xF);
      r.U8(out::kStyle, uint8_t((b.W(in::kZeroPadding) == 0 ? 0x40 : 0) | (b.B(in::kColors) & 0xF) |
                                b.B(in::kFont) << 7));
      r.U8(out::kScale, SizeByte(uint16_t(X), uint16_t(Y)));
      // The offsets are kept because the operation code is compiled only after the loop and then
      // has to reach every record.
      starts.push_back(e.Append(r, direction));
      AddMemoryCounterPac(2, 38);
    }
  }
  // A number without a device has no value to compute, so its filter is ignored. The filtered
  // choice follows the same rule as Emit::OperationCode.
  if (device && !b.T(in::kFilter, pac_ctrl::kExpressionSize).empty()) {
    std::string text = b.T(in::kFilter, pac_ctrl::kExpressionSize);
    const bool b10 = a & 0x10, b20 = a & 0x20;
    const bool filtered = (b10 != b20) || (b10 && b20 && small != 2);
    const uint32_t code = CompileControlOperationCodePac(text, filtered, e.name);
    for (uint32_t s : starts) {
      plat::StoreU32(screenHead.data() + s + out::kCodeSlot, uint32_t(code + out::kCodeSlot),
                     plat::Endian::Big);
      AddCodeReference(uint32_t(s + out::kCodeSlot));
    }
  }
}

// Measures a text field of several lines and writes one record per instance. Apart from the
// measuring it goes the way of the number indicator, but it has no operation code and a device may
// cover several words.
void Po3Converter::ConvertCharacterIndicatorPo3(std::span<const uint8_t> raw) {
  namespace in = pac_character;
  namespace out = po3_character;
  Body b{raw};
  Emit e{*this, b, b.T(pac_ctrl::kName, pac_ctrl::kNameSize)};
  const int32_t chars = b.W(in::kLengthX), gap = b.W(in::kIntervalX), X = b.B(in::kScaleX),
                Y = b.W(in::kScaleY), lines = b.W(in::kLengthY), lgap = b.W(in::kIntervalY);
  // Ten characters with gap 1 at X = 0 take 9 + 80 = 89 dots. Two lines with gap 4 at Y = 0 are 4
  // + 2 * 16 = 36 dots high.
  int32_t width = (chars - 1) * gap + chars * (1 << std::min(X, 8)) * 8;
  int32_t height = (lines - 1) * lgap + lines * CellHeight(uint16_t(Y));
  if (b.B(in::kRotation) & 1) std::swap(width, height);
  const uint8_t direction = uint8_t((b.B(in::kRotation) + (vertical ? 1 : 0)) & 3);
  const bool device = b.W(in::kOperation) != 0;
  const uint8_t valueBits = b.W(in::kDataType) != 0 ? 0x30 : 0x20;
  // The value bits and bit 8 are set for a device only; a field without one keeps just its action
  // and direction.
  const uint8_t a = uint8_t(b.B(in::kAction) << 6 | direction | (device ? 8 | valueBits : 0));
  const uint16_t words = b.W(in::kContinuous);
  const uint8_t flagB = words == 1 ? 0x40 : 0;
  const int32_t cols = b.W(in::kReam + pac_ream::kColumns), rows = b.W(in::kReam + pac_ream::kRows),
                gx = b.S(in::kReam + pac_ream::kGapX), gy = b.S(in::kReam + pac_ream::kGapY);
  const uint16_t instances = uint16_t(cols * rows);
  // One more than the characters of a line, times the lines, rounded up to an even number: 4
  // characters in 1 line give 5 and then 6. It enters the memory counter below, where at least 4
  // is counted.
  int32_t E = (chars + 1) * lines;
  if (E & 1) ++E;
  const uint32_t first = e.Instances(instances, pob_head::kFlagA, device ? valueBits : 0, 3);
  // In a ream each instance has its own run of words and the stride leads to the next record's
  // slot. Only the single form raises tallies[2], the largest word count of one device.
  if (device && instances > 1) {
    e.Device(instances, words, in::kDevice, 0, first + pob_head::kDeviceSlot, out::kSize);
  } else if (device) {
    e.Device(1, words, in::kDevice, 0, first + pob_head::kDeviceSlot);
    tallies[2] = std::max(tallies[2], words);
  }
  for (int32_t j = 0; j < rows; ++j) {
    for (int32_t i = 0; i < cols; ++i) {
      int32_t x = b.S(in::kBaseX) + i * (gx + width), y = b.S(in::kBaseY) + j * (height + gy), w = width,
              h = height;
      if (vertical) {
        TurnPoint(x, y);
        std::swap(w, h);
      }
      PanelRecord r = NewRecord(2, out::kSize, false);
      r.U8(pob_head::kFlagA, a);
      r.U8(pob_head::kFlagB, flagB);
      SetArea(r, x, y, w, h);
      r.U8(out::kLengthX, b.B(in::kLengthX));
      r.U8(out::kIntervalX, b.B(in::kIntervalX));
      r.U8(out::kLengthY, b.B(in::kLengthY));
      r.U8(out::kIntervalY, b.B(in::kIntervalY));
      r.U8(out::kColors, ColourByte(b.W(in::kColors)));
      r.U8(out::kBackColor, b.B(in::kColors + 1) & 0xF);
      r.U8(out::kStyle, uint8_t(((b.B(in::kFormat) | b.B(in::kStroke) << 3) << 4) | (b.B(in::kColors) & 0xF)));
      r.U8(out::kScale, SizeByte(uint16_t(X), uint16_t(Y)));
      if (device) {
        r.U16(out::kWords, words);
        r.U16(out::kHeadRegister, b.W(in::kHeadRegister));
      }
      e.Append(r, direction);
      AddMemoryCounterPac(3, uint32_t(out::kSize + std::max(4, E)));
    }
  }
}

// Measures the clock by walking through its format text, then writes a single record. A clock
// declares no device.
void Po3Converter::ConvertClockPo3(std::span<const uint8_t> raw) {
  namespace in = pac_clock;
  namespace out = po3_clock;
  Body b{raw};
  Emit e{*this, b, b.T(pac_ctrl::kName, pac_ctrl::kNameSize)};
  const int32_t X = b.B(in::kScaleX), Y = b.W(in::kScaleY), widthWord = b.W(in::kFont);
  const uint8_t direction = uint8_t((b.B(in::kRotation) + (vertical ? 1 : 0)) & 3);
  std::string format = b.T(in::kFormat, in::kFormatSize);
  int32_t n = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    // Counts the width in half-width cells. A two-byte character takes 2, a % with its letter
    // takes two digits, or one digit for S, and anything else takes 1. With widthWord 0, %H:%M
    // gives 2 + 1 + 2 = 5; with widthWord 1 it gives 9. A % or lead byte at the very end counts as
    // 1.
    const uint8_t c = uint8_t(format[i]);
    if (plat::IsLeadByte(c) && i + 1 < format.size()) {
      n += 2;
      ++i;
    } else if (c == '%' && i + 1 < format.size()) {
      n += format[i + 1] == 'S' ? widthWord + 1 : 2 * widthWord + 2;
      ++i;
    } else {
      n += 1;
    }
  }
  int32_t w = (n - 1) * b.W(in::kInterval) + n * (1 << std::min(X, 8)) * 8, h = CellHeight(uint16_t(Y));
  int32_t x = b.S(in::kBaseX), y = b.S(in::kBaseY);
  if (vertical) TurnPoint(x, y);
  // The direction already includes the panel's quarter turn, so this one swap covers both the
  // stored rotation and the vertical screen.
  if (direction & 1) std::swap(w, h);
  PanelRecord r = NewRecord(3, out::kSize, false);
  r.U8(pob_head::kFlagA, uint8_t((b.B(in::kAction) * 64 + 8) | direction));
  SetArea(r, x, y, w, h);
  r.U8(out::kInterval, b.B(in::kInterval));
  r.U8(out::kColors, ColourByte(b.W(in::kColors)));
  r.U8(out::kBackColor, b.B(in::kColors + 1) & 0xF);
  r.U8(out::kStyle, uint8_t(b.B(in::kFont) << 7 | (b.B(in::kColors) & 0xF)));
  r.U8(out::kScale, SizeByte(uint16_t(X), uint16_t(Y)));
  // The conversion changes the text in place and so comes after the measuring, which works on the
  // stored bytes, and before the text goes into the record.
  session.MapDbcsToLocal(format.data(), uint16_t(format.size()));
  r.Text(out::kFormat, format, out::kFormatSize);
  RegisterControl(e.name, 1, -1);
  e.Append(r, direction);
  AddMemoryCounterPac(4, out::kSize);
}

// Writes one record per instance for a figure chosen by a device value. The record holds the area
// and the value's flags, and for a device also the word count and the head register.
void Po3Converter::ConvertFigureIndicatorPo3(std::span<const uint8_t> raw) {
  namespace in = pac_figure;
  namespace out = po3_figure;
  Body b{raw};
  Emit e{*this, b, b.T(pac_ctrl::kName, pac_ctrl::kNameSize)};
  const int32_t left = b.S(pac_ctrl::kLeft), top = b.S(pac_ctrl::kTop);
  const int32_t width = b.S(pac_ctrl::kRight) - left + 1, height = b.S(pac_ctrl::kBottom) - top + 1;
  const uint8_t direction = b.B(in::kRotation) & 3;
  const bool device = b.W(in::kOperation) != 0;
  const uint8_t valueBits = b.W(in::kDataType) != 0 ? 0x30 : 0x20;
  // Bit 0x20 is set even without a device; a non-zero data type adds 0x10 for a device.
  const uint8_t a = uint8_t((b.B(in::kAction) * 64 + 0x20) | b.B(in::kTrace) << 2 | direction |
                            (device ? 8 | valueBits : 0));
  const uint16_t words = b.W(in::kContinuous);
  const uint8_t flagB = words == 1 ? 0x40 : 0;
  const int32_t cols = b.W(in::kReam + pac_ream::kColumns), rows = b.W(in::kReam + pac_ream::kRows),
                gx = b.S(in::kReam + pac_ream::kGapX), gy = b.S(in::kReam + pac_ream::kGapY);
  const uint16_t instances = uint16_t(cols * rows);
  const uint32_t first = e.Instances(instances, pob_head::kFlagA, device ? valueBits : 0, 5);
  if (device && instances > 1) {
    e.Device(instances, words, in::kDevice, 0, first + pob_head::kDeviceSlot, out::kSize);
  } else if (device) {
    e.Device(1, words, in::kDevice, 0, first + pob_head::kDeviceSlot);
    tallies[2] = std::max(tallies[2], words);
  }
  for (int32_t j = 0; j < rows; ++j) {
    for (int32_t i = 0; i < cols; ++i) {
      int32_t x = left + i * (width + gx), y = top + j * (height + gy), w = width, h = height;
      if (vertical) {
        // The old x is saved because it becomes the new y. With rotationBase 319, y = 10 and h =
        // 20 the new x is 319 - 10 - 19 = 290, the turned bottom row.
        const int32_t ox = x;
        x = rotationBase - y - (h - 1);
        y = ox;
        std::swap(w, h);
      }
      PanelRecord r = NewRecord(4, out::kSize, false);
      r.U8(pob_head::kFlagA, a);
      r.U8(pob_head::kFlagB, flagB);
      SetArea(r, x, y, w, h);
      r.U8(out::kColors, ColourByte(b.W(in::kColors)));
      r.U8(out::kBackColor, b.B(in::kColors + 1) & 0xF);
      if (device) {
        r.U16(out::kWords, words);
        r.U16(out::kHeadRegister, b.W(in::kHeadRegister));
      }

      e.Append(r, direction);
      AddMemoryCounterPac(5, 32);
    }
  }
}

// Serves the graph kinds in three steps: the layout tells where the common fields stand, and flags
// and edges are computed from them; the switch then builds the kind's record; the common end
// writes the flags, appends the record, declares the device and compiles the filters. Codes other
// than the five named ones are treated as a meter.
void Po3Converter::ConvertGraphPo3(uint16_t code, std::span<const uint8_t> raw) {
  Body b{raw};
  Emit e{*this, b, b.T(pac_ctrl::kName, pac_ctrl::kNameSize)};
  // Where each kind keeps its fields: the real-number word, the operation block's enable word,
  // the data type (non-zero for BCD), the double-word word (0 for none), the device text, the
  // first of its 32-bit limits and their number.
  struct Layout {
    size_t calculate, operation, dataType, doubleWord, device, limits, limitCount;
  };
  constexpr size_t kLimit = kPo3LimitSize;
  Layout l{};
  switch (code) {
    case kPacPlot:
      l = {pac_graph::kCalculate, pac_plot::kOperation, pac_plot::kDataType, pac_plot::kDoubleWord,
           pac_plot::kDevice, pac_plot::kXFrom, 4};
      break;
    case kPacBar:
      l = {pac_graph::kCalculate, pac_bar::kOperation, pac_bar::kDataType, pac_bar::kDoubleWord,
           pac_bar::kDevice, pac_bar::kFrom, 5};
      break;
    case kPacBreakLine:
      l = {pac_graph::kCalculate, pac_break_line::kOperation, pac_break_line::kDataType,
           pac_break_line::kDoubleWord, pac_break_line::kDevice, pac_break_line::kFrom, 4};
      break;
    case kPacFree:
      l = {pac_graph::kCalculate, pac_free::kOperation, pac_free::kDataType, 0, pac_free::kDevice,
           pac_free::kFrom, 2};
      break;
    case kPacSlider:
      l = {pac_graph::kCalculate, pac_slider::kOperation, pac_slider::kDataType, 0, pac_slider::kDevice,
           pac_slider::kFrom, 2};
      break;
    default:
      l = {pac_meter::kCalculate, pac_meter::kOperation, pac_meter::kDataType, 0, pac_meter::kDevice,
           pac_meter::kFrom, 2};
      break;
  }
  std::vector<size_t> limits;
  for (size_t k = 0; k < l.limitCount; ++k) limits.push_back(l.limits + kLimit * k);
  const bool real = b.W(l.calculate) != 0;
  bool nonNegative = true;
  // One negative limit is enough to make the whole graph signed.
  for (size_t at : limits) nonNegative = nonNegative && NonNegative(b, {at});
  uint8_t a = 0, flagB = 0, small = 0;
  if (real) a |= nonNegative ? 0x20 : 0x10;
  const bool device = b.W(l.operation) != 0;
  if (device) {
    a |= 8;
    // A non-zero data type sets both format bits and so hides which one was set before; small
    // keeps that apart: 2 for integers, 0 for real data without negative limits and 3 for real
    // data with one.
    if (b.W(l.dataType) != 0) {
      a |= 0x30;
      small = real ? (nonNegative ? 0 : 3) : 2;
    }
  }
  // An offset of 0 in the layout means that the kind has no such word, so it must be tested before
  // the body is read.
  const bool doubleWord = l.doubleWord != 0 && b.W(l.doubleWord) != 0;
  if (doubleWord) {
    a |= 4;
    flagB |= 8;
    ++tallies[3];
  }
  const bool turnsDirection = code != kPacSlider && code != kPacMeter;
  const uint8_t direction = uint8_t((b.B(pac_graph::kRotation) + (vertical && turnsDirection ? 1 : 0)) & 3);
  // Plot, bar and break line carry the direction in the flag byte. The free figure, slider and
  // meter leave these bits clear.
  if (turnsDirection && code != kPacFree) a |= direction;
  int32_t left = b.S(pac_ctrl::kLeft), top = b.S(pac_ctrl::kTop), right = b.S(pac_ctrl::kRight),
          bottom = b.S(pac_ctrl::kBottom);
  if (vertical) {
    // All four edges are saved first, since each new edge comes from an old one. The old bottom
    // becomes the left edge, which keeps left below right: with rotationBase 319 the edges 10, 20,
    // 50, 40 become 279, 10, 299, 50.
    const int32_t l0 = left, t0 = top, r0 = right, b0 = bottom;
    left = rotationBase - b0;
    top = l0;
    right = rotationBase - t0;
    bottom = r0;
  }
  auto limit = [&](size_t at) { return Limit(b, at, real); };
  RegisterControl(e.name, 1, -1);
  // The record will be appended here after the switch. The slider needs this offset earlier, for
  // its pointer slot, so no case may append anything to the screen head itself.
  const uint32_t at = HeadLength();
  // A placeholder: each case assigns a new record of its own kind and size. For this reason the
  // flag bytes are written only after the switch.
  PanelRecord r = NewRecord(5, po3_plot::kSize, false);
  uint16_t deviceCount = 1;
  // The line words of the bar and the break line: the style in the top four bits, the colour in
  // the low four.
  auto lineByte = [&](size_t at) { return uint8_t((b.W(at) >> 12) << 4 | (b.B(at) & 0xF)); };
  constexpr size_t kWord = 2;  // one colour or line word per entry
  switch (code) {
    case kPacPlot: {
      namespace in = pac_plot;
      namespace out = po3_plot;
      const uint16_t p = b.W(in::kMaxPlots);
      r = NewRecord(5, out::kSize, false);
      r.U16(out::kMaxPlots, p);
      for (size_t k = 0; k < 4; ++k) r.U32(out::kLimits + kLimit * k, limit(in::kXFrom + kLimit * k));
      r.U16(out::kDoubleWord, b.W(in::kDoubleWord));
      r.U8(out::kColors, ColourByte(b.W(in::kColors)));
      r.U8(out::kBackColor, b.B(in::kColors + 1) & 0xF);
      r.U8(out::kPointColor, b.B(in::kColors) & 0xF);
      r.U8(out::kPointSize, b.B(in::kPointSize));
      // Each plot takes two values, so 100 plots declare 200 words; the double-word form declares
      // 2 regardless of the plots.
      deviceCount = doubleWord ? 2 : uint16_t(2 * p);
      AddMemoryCounterPac(6, out::kSize + (doubleWord ? 4u * p + 22 : 8u * p + 2));
      break;
    }
    case kPacBar: {
      namespace in = pac_bar;
      namespace out = po3_bar;
      // The cap bounds both the record's size and the loop over the entries when the stored count
      // is damaged.
      const uint16_t n = std::min<uint16_t>(b.W(in::kCount), 127);
      r = NewRecord(6, out::kEntries + out::kEntrySize * n, false);
      r.U16(out::kCount, n);
      r.U32(out::kFrom, limit(in::kFrom));
      r.U32(out::kTo, limit(in::kTo));
      for (size_t k = 0; k < 3; ++k) r.U32(out::kLevels + kLimit * k, limit(in::kBaseLevel + kLimit * k));
      for (size_t k = 0; k < 3; ++k) r.U8(out::kLineColors + k, lineByte(in::kLines + kWord * k));
      // A width above 255 is stored as 255; taking just the low byte would turn 300 into 44.
      r.U8(out::kWidth, b.W(in::kWidth) < 256 ? b.B(in::kWidth) : 255);
      r.U16(out::kDoubleWord, b.W(in::kDoubleWord));
      r.U8(out::kColors, ColourByte(b.W(in::kBackground)));
      r.U8(out::kBackColor, b.B(in::kBackground + 1) & 0xF);
      for (size_t k = 0; k < n; ++k) {
        const size_t entry = in::kEntries + kWord * k, to = out::kEntries + out::kEntrySize * k;
        r.U8(to, ColourByte(b.W(entry)));
        r.U8(to + 1, b.B(entry + 1) & 0xF);
      }
      // One word per bar, or a single one in the double-word form. A count of 1 reached either way
      // sets bit 0x40.
      deviceCount = doubleWord ? 1 : n;
      if (deviceCount == 1) flagB |= 0x40;
      AddMemoryCounterPac(7, 6u * n + 78 - (doubleWord ? 0 : 20));
      break;
    }
    case kPacBreakLine: {
      namespace in = pac_break_line;
      namespace out = po3_break_line;
      const uint16_t n = std::min<uint16_t>(b.W(in::kCount), 127), p = b.W(in::kPlots);
      // One byte per line follows the fixed fields, and the total is rounded up to an even size:
      // 51 becomes 52, and 52 stays 52.
      r = NewRecord(7, (out::kEntries + n + 1u) / 2 * 2, false);
      r.U16(out::kPlots, p);
      r.U32(out::kFrom, limit(in::kFrom));
      r.U32(out::kTo, limit(in::kFrom + kLimit));
      r.U32(out::kLine1Level, limit(in::kFrom + 2 * kLimit));
      r.U32(out::kLine2Level, limit(in::kFrom + 3 * kLimit));
      for (size_t k = 0; k < 2; ++k) r.U8(out::kLineColors + k, lineByte(in::kLines + kWord * k));
      r.U8(out::kCount, b.B(in::kCount));
      r.U16(out::kDoubleWord, b.W(in::kDoubleWord));
      r.U8(out::kColors, ColourByte(b.W(in::kBackground)));
      r.U8(out::kBackColor, b.B(in::kBackground + 1) & 0xF);
      for (size_t j = 0; j < n; ++j) r.U8(out::kEntries + j, lineByte(in::kEntries + kWord * j));
      // Each line needs a value for every plot: 50 plots and 4 lines declare 200 words, the
      // double-word form just 4.
      deviceCount = doubleWord ? n : uint16_t(p * n);
      if (deviceCount == 1) flagB |= 0x40;
      if (b.W(in::kDrift) == 0) flagB |= 0x10;
      AddMemoryCounterPac(8, uint32_t(n) * (4u * p + 1) + 74 - (doubleWord ? 0 : 20));
      break;
    }
    case kPacFree: {
      namespace in = pac_free;
      namespace out = po3_free;
      r = NewRecord(10, out::kSize, false);
      r.U32(out::kFrom, limit(in::kFrom));
      r.U32(out::kTo, limit(in::kTo));
      r.U8(out::kOutside, ColourByte(b.W(in::kOutside)));
      r.U8(out::kOutside + 1, b.B(in::kOutside + 1) & 0xF);
      r.U8(out::kZone, ColourByte(b.W(in::kZone)));
      r.U8(out::kZone + 1, b.B(in::kZone + 1) & 0xF);
      flagB |= 0x40;
      AddMemoryCounterPac(11, 42);
      break;
    }
    case kPacSlider: {
      namespace out = po3_slider;
      r = NewRecord(11, out::kSize, false);
      // The track is kept as a start and an end point, not as a rectangle, because the slider runs
      // from one to the other. The common edges would lose this order when turned, so the points
      // are read afresh and turned one by one.
      int32_t x1 = b.S(pac_ctrl::kLeft), y1 = b.S(pac_ctrl::kTop), x2 = b.S(pac_ctrl::kRight),
              y2 = b.S(pac_ctrl::kBottom);
      if (vertical) {
        int32_t t = x1;
        x1 = rotationBase - y1;
        y1 = t;
        t = x2;
        x2 = rotationBase - y2;
        y2 = t;
      }
      const std::string texture = b.T(pac_slider::kPointer, pac_ctrl::kTextureNameSize);
      int32_t kw = 0, kh = 0;
      if (!texture.empty()) {
        // The pointer's size comes from its texture file. If the file is missing or shorter than
        // its header, the status fails and the size stays 0, but the record and the name reference
        // are still made.
        auto file = ReadKindFile(session, kKindTextureFile, texture.c_str());
        if (AccessKindFile(session, kKindTextureFile, texture.c_str()) != 0 || !file) {
          Log("Screen[%s].Parts[%s].Control[%s] : no Texture[%s.TEX].(EL030)\n", screenName.c_str(),
              partName.c_str(), e.name.c_str(), texture.c_str());
          LogKindFileWhy(session, kKindTextureFile, texture.c_str());
          FailStatus();
        } else if (file->size() < kDataFileHeaderSize) {
          Log("Texture[%s.TEX] corrupted.(EL031)\n", texture.c_str());
          FailStatus();
        } else {
          kw = InU16(*file, 270);
          kh = InU16(*file, 272);
        }
      }
      // Both swaps exchange the pointer's sides: the first for a vertical screen, the second for
      // an odd rotation. When both apply they cancel.
      if (vertical) std::swap(kw, kh);
      if (b.B(pac_graph::kRotation) & 1) std::swap(kw, kh);
      // Half a pointer is added at either end so that the area still covers the pointer at the
      // limits. A track from 100 to 200 with a pointer 20 wide gives x = 90 and the width 120.
      SetArea(r, std::min(x1, x2) - kw / 2, std::min(y1, y2) - kh / 2, std::abs(x2 - x1) + kw,
              std::abs(y2 - y1) + kh);
      r.U16(out::kTrackStartX, uint16_t(x1));
      r.U16(out::kTrackStartY, uint16_t(y1));
      r.U16(out::kTrackEndX, uint16_t(x2));
      r.U16(out::kTrackEndY, uint16_t(y2));
      r.U32(out::kFrom, limit(pac_slider::kFrom));
      r.U32(out::kTo, limit(pac_slider::kTo));
      r.U16(out::kPointerSlot, 0xFFFF);
      if (!texture.empty()) AddNameReferencePac(texture, uint16_t(kw), uint16_t(kh), at + out::kPointerSlot);
      flagB |= 0x40;
      AddMemoryCounterPac(12, 48);
      break;
    }
    default: {
      namespace in = pac_meter;
      namespace out = po3_meter;
      r = NewRecord(12, out::kSize, false);
      int32_t cx = b.S(in::kCentreX), cy = b.S(in::kCentreY);
      int32_t a1 = b.S(in::kStartAngle), a2 = b.S(in::kEndAngle);
      if (vertical) {
        const int32_t t = cx;
        cx = rotationBase - cy;
        cy = t;
        // The quarter turn moves the angles along with the centre; 300 becomes 390 and wraps to
        // 30.
        a1 = (a1 + 90) % 360;
        a2 = (a2 + 90) % 360;
      }
      const int32_t outer = b.S(in::kOuterRadius), inner = b.S(in::kInnerRadius);
      // Bounding box of the ring sector from the start angle clockwise to the end angle.
      auto point = [&](int32_t radius, int32_t angle, int32_t& px, int32_t& py) {
        if (angle >= 360 || angle < 0) return false;
        // Angles run clockwise from the top. Only the part within the quarter goes through the
        // sine and cosine, and the quarter picks the axes and signs: 90 has the remainder 0 and
        // gives the point (cx + radius, cy). An angle outside 0 to 359 yields no point.
        const double rad = (angle % 90) * 3.141592654 / 180;
        const double c = radius * std::cos(rad), s = radius * std::sin(rad);
        switch (angle / 90) {
          case 0: px = int32_t(cx + s); py = int32_t(cy - c); break;
          case 1: px = int32_t(cx + c); py = int32_t(cy + s); break;
          case 2: px = int32_t(cx - s); py = int32_t(cy + c); break;
          default: px = int32_t(cx - c); py = int32_t(cy - s); break;
        }
        return true;
      };
      int32_t minX = cx, minY = cy, maxX = cx, maxY = cy;
      bool any = false;
      // The first point replaces the starting values, so the centre does not widen the box unless
      // no point is taken at all.
      auto take = [&](int32_t px, int32_t py) {
        if (!any) {
          minX = maxX = px;
          minY = maxY = py;
          any = true;
        }
        minX = std::min(minX, px);
        maxX = std::max(maxX, px);
        minY = std::min(minY, py);
        maxY = std::max(maxY, py);
      };
      // The four corners of the sector: both radii at both angles.
      for (int32_t radius : {outer, inner})
        for (int32_t angle : {a1, a2}) {
          int32_t px, py;
          if (point(radius, angle, px, py)) take(px, py);
        }
      const int32_t q1 = a1 / 90, q2 = a2 / 90;
      // Within one quarter, a start at or behind the end means that the arc goes all the way
      // round: 80 to 10 passes four boundaries, 10 to 80 none.
      const bool whole = q1 == q2 && a1 >= a2;
      // Quarter boundaries 90, 180, 270 and 0 (360) passed clockwise from the start.
      for (int32_t k = 1; k <= 4; ++k) {
        const int32_t boundary = ((q1 + k) % 4) * 90;
        // Otherwise the distance between the quarters is the number of boundaries passed. From
        // quarter 3 to quarter 1 that is (1 - 3 + 4) % 4 = 2, the boundaries 0 and 90.
        const int32_t steps = whole ? 4 : ((q2 - q1 + 4) % 4);
        if (k > steps) break;
        // Where the arc crosses an axis the outer edge reaches farthest, so the inner radius need
        // not be looked at.
        switch (boundary) {
          case 0: take(cx, cy - outer); break;
          case 90: take(cx + outer, cy); break;
          case 180: take(cx, cy + outer); break;
          default: take(cx - outer, cy); break;
        }
      }
      SetArea(r, minX, minY, maxX - minX + 1, maxY - minY + 1);
      r.U16(out::kCentreX, uint16_t(cx));
      r.U16(out::kCentreY, uint16_t(cy));
      r.U16(out::kOuterRadius, uint16_t(outer));
      r.U16(out::kInnerRadius, uint16_t(inner));
      r.U16(out::kStartAngle, uint16_t(a1));
      r.U16(out::kEndAngle, uint16_t(a2));
      r.U32(out::kFrom, limit(in::kFrom));
      r.U32(out::kTo, limit(in::kTo));
      r.U8(out::kNeedleColor, b.B(in::kNeedleColor));
      r.U8(out::kNeedle, b.B(in::kNeedle));
      flagB |= 0x40;
      AddMemoryCounterPac(13, 52);
      break;
    }
  }
  // The slider and the meter have already set their areas, which differ from the control's stored
  // rectangle.
  if (code == kPacPlot || code == kPacBar || code == kPacBreakLine || code == kPacFree) {
    SetArea(r, left, top, right - left + 1, bottom - top + 1);
  }
  r.U8(pob_head::kFlagA, a);
  // The cases set bits of flagB without asking for a device; without one they are dropped here.
  r.U8(pob_head::kFlagB, device ? flagB : 0);
  r.U8(pob_head::kSmallValue, small);
  e.Append(r, 0);
  if (device) {
    Po3ControlDevice& d = e.Device(1, deviceCount, l.device, doubleWord ? 1 : 0, at + pob_head::kDeviceSlot);
    if (doubleWord) d.secondFlag = 1;
  }
  // This must follow the append, because the code offsets are patched straight into the screen
  // head. The plot has two expressions, one per axis, each with its own slot.
  switch (code) {
    case kPacPlot:
      e.OperationCode(pac_plot::kXFilter, a, small, {at}, po3_plot::kXCodeSlot);
      e.OperationCode(pac_plot::kYFilter, a, small, {at}, po3_plot::kYCodeSlot);
      break;
    case kPacBar: e.OperationCode(pac_bar::kFilter, a, small, {at}, po3_bar::kCodeSlot); break;
    case kPacBreakLine:
      e.OperationCode(pac_break_line::kFilter, a, small, {at}, po3_break_line::kCodeSlot);
      break;
    case kPacFree: e.OperationCode(pac_free::kFilter, a, small, {at}, po3_free::kCodeSlot); break;
    case kPacSlider: e.OperationCode(pac_slider::kFilter, a, small, {at}, po3_slider::kCodeSlot); break;
    default: e.OperationCode(pac_meter::kFilter, a, small, {at}, po3_meter::kCodeSlot); break;
  }
}


// Builds one band record with two bytes per entry and declares a single device with one word for
// each entry. The count is capped at 127, which bounds the record, the loop and the device alike.
void Po3Converter::ConvertBandPo3(std::span<const uint8_t> raw) {
  namespace in = pac_band;
  namespace out = po3_band;
  Body b{raw};
  Emit e{*this, b, b.T(pac_ctrl::kName, pac_ctrl::kNameSize)};
  const uint16_t n = std::min<uint16_t>(b.W(in::kCount), 127);
  const uint8_t direction = uint8_t((b.B(pac_graph::kRotation) + (vertical ? 1 : 0)) & 3);
  const bool device = b.W(in::kOperation) != 0;
  uint8_t a = uint8_t(b.B(pac_graph::kAction) << 6 | b.B(pac_graph::kCalculate) << 4 | direction), small = 0;
  if (device) a |= 8;
  if (b.W(in::kDataType) != 0) {
    // Both format bits are set together with bit 8, and small keeps whether the data was real: 3
    // if so, else 2.
    a |= 0x38;
    small = b.W(pac_graph::kCalculate) != 0 ? 3 : 2;
  }
  const int32_t bottom = b.S(pac_ctrl::kBottom);
  int32_t left = b.S(pac_ctrl::kLeft), top = b.S(pac_ctrl::kTop), w = b.S(pac_ctrl::kRight) - left + 1,
          h = bottom - top + 1;
  if (vertical) {
    // The old left edge becomes the top and so has to be saved first; the new left edge comes from
    // the bottom, which was read before the turn.
    const int32_t l0 = left;
    left = rotationBase - bottom;
    top = l0;
    std::swap(w, h);
  }
  PanelRecord r = NewRecord(8, out::kEntries + out::kEntrySize * n, false);
  r.U8(pob_head::kFlagA, a);
  r.U8(pob_head::kSmallValue, small);
  SetArea(r, left, top, w, h);
  r.U8(out::kCount, b.B(in::kCount));
  for (size_t j = 0; j < n; ++j) {
    // Each entry word becomes the colour pair byte and, behind it, the background digit.
    const size_t entry = in::kEntries + 2 * j, to = out::kEntries + out::kEntrySize * j;
    r.U8(to, ColourByte(b.W(entry)));
    r.U8(to + 1, b.B(entry + 1) & 0xF);
  }
  RegisterControl(e.name, 1, -1);
  const uint32_t at = e.Append(r, direction);
  if (device) e.Device(1, n, in::kDevice, 0, at + pob_head::kDeviceSlot);
  AddMemoryCounterPac(9, 6u * n + 24);
}

// Works like the band, with one word per entry, but the place is a centre and a radius instead of
// a rectangle.
void Po3Converter::ConvertCirclePo3(std::span<const uint8_t> raw) {
  namespace in = pac_circle;
  namespace out = po3_circle;
  Body b{raw};
  Emit e{*this, b, b.T(pac_ctrl::kName, pac_ctrl::kNameSize)};
  const uint16_t n = std::min<uint16_t>(b.W(in::kCount), 127);
  int32_t cx = b.S(in::kCentreX), cy = b.S(in::kCentreY), angle = b.S(in::kStartAngle);
  const int32_t radius = b.S(in::kRadius);
  // A quarter turn moves the centre and adds 90 to the start angle, so 300 becomes 30. The radius
  // is unaffected.
  if (vertical) {
    const int32_t t = cx;
    cx = rotationBase - cy;
    cy = t;
    angle = (angle + 90) % 360;
  }
  const bool device = b.W(in::kOperation) != 0;
  uint8_t a = uint8_t(b.B(in::kAction) << 6 | b.B(in::kCalculate) << 4), small = 0;
  if (device) a |= 8;
  if (b.W(in::kDataType) != 0) {
    a |= 0x38;
    small = b.W(in::kCalculate) != 0 ? 3 : 2;
  }
  PanelRecord r = NewRecord(9, out::kEntries + out::kEntrySize * n, false);
  r.U8(pob_head::kFlagA, a);
  r.U8(pob_head::kSmallValue, small);
  // The area is the square around the circle including the centre's own dot: a radius of 50 gives
  // the side 101. Being square, it needs no swap on a vertical screen.
  SetArea(r, cx - radius, cy - radius, 2 * radius + 1, 2 * radius + 1);
  r.U16(out::kCentreX, uint16_t(cx));
  r.U16(out::kCentreY, uint16_t(cy));
  r.U16(out::kRadius, uint16_t(radius));
  r.U16(out::kStartAngle, uint16_t(angle));
  r.U8(out::kCount, uint8_t(n));
  for (size_t j = 0; j < n; ++j) {
    const size_t entry = in::kEntries + 2 * j, to = out::kEntries + out::kEntrySize * j;
    r.U8(to, ColourByte(b.W(entry)));
    r.U8(to + 1, b.B(entry + 1) & 0xF);
  }
  RegisterControl(e.name, 1, -1);
  const uint32_t at = e.Append(r);
  if (device) e.Device(1, n, in::kDevice, 0, at + pob_head::kDeviceSlot);
  AddMemoryCounterPac(10, 6u * n + 32);
}

// Writes one lamp record per instance, all alike but for their areas. In a ream each lamp has its
// own word, and the stride leads from slot to slot.
void Po3Converter::ConvertLampPo3(std::span<const uint8_t> raw) {
  namespace in = pac_lamp;
  namespace out = po3_lamp;
  Body b{raw};
  Emit e{*this, b, b.T(pac_ctrl::kName, pac_ctrl::kNameSize)};
  const int32_t left = b.S(pac_ctrl::kLeft), top = b.S(pac_ctrl::kTop);
  const int32_t width = b.S(pac_ctrl::kRight) - left + 1, height = b.S(pac_ctrl::kBottom) - top + 1;
  const bool device = b.W(in::kOperation) != 0;
  const uint8_t valueBits = b.W(in::kDataType) != 0 ? 0x30 : 0x20;
  // The bits 0x24 are set for every lamp, so for a device the value bits change the byte only by
  // 0x10, when the data type is not 0.
  const uint8_t a =
      uint8_t(b.B(in::kAction) << 6 | b.B(in::kInitialPhase) << 3 | 0x24 | (device ? 8 | valueBits : 0));
  const int32_t cols = b.W(in::kReam + pac_ream::kColumns), rows = b.W(in::kReam + pac_ream::kRows),
                gx = b.S(in::kReam + pac_ream::kGapX), gy = b.S(in::kReam + pac_ream::kGapY);
  const uint16_t instances = uint16_t(cols * rows);
  const uint32_t first = e.Instances(instances, pob_head::kFlagA, device ? valueBits : 0, 14);
  if (device)
    e.Device(instances > 1 ? instances : 1, 1, in::kDevice, 0, first + pob_head::kDeviceSlot,
             instances > 1 ? out::kSize : 0);
  for (int32_t j = 0; j < rows; ++j) {
    for (int32_t i = 0; i < cols; ++i) {
      int32_t x = left + i * (width + gx), y = top + j * (height + gy), w = width, h = height;
      if (vertical) {
        // The old x is needed for the new y after x has been overwritten by the turned bottom row.
        const int32_t ox = x;
        x = rotationBase - (y + h - 1);
        y = ox;
        std::swap(w, h);
      }
      PanelRecord r = NewRecord(13, out::kSize, false);
      r.U8(pob_head::kFlagA, a);
      r.U8(pob_head::kFlagB, device ? 0x40 : 0);
      SetArea(r, x, y, w, h);
      // Two fields share the byte: the off colour from bit 0 and the shape from bit 4.
      r.U8(out::kColorOff, uint8_t(b.B(in::kColorOff) | b.B(in::kShape) << 4));
      r.U8(out::kColorOn, b.B(in::kColorOn));
      e.Append(r);
      AddMemoryCounterPac(14, out::kSize);
    }
  }
}

// Collects the pipe's corner points, derives the area from them and writes a record that grows
// with their number.
void Po3Converter::ConvertPipePo3(std::span<const uint8_t> raw) {
  namespace in = pac_pipe;
  namespace out = po3_pipe;
  Body b{raw};
  Emit e{*this, b, b.T(pac_ctrl::kName, pac_ctrl::kNameSize)};
  std::vector<std::pair<int32_t, int32_t>> vertices;
  for (size_t k = 0; k < in::kMaxPoints; ++k) {
    const size_t point = in::kPoints + in::kPointSize * k;
    // An x of -1 ends the list early; a pipe that uses all kMaxPoints points has no such end mark.
    if (b.S(point) == -1) break;
    vertices.push_back({b.S(point), b.S(point + in::kPointY)});
  }
  const int32_t pipe = b.S(in::kThickness);
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  for (size_t k = 0; k < vertices.size(); ++k) {
    auto [x, y] = vertices[k];
    // The first point sets all four edges, so the starting zeros do not pull the box to the
    // origin. Without any point the box stays at 0.
    if (k == 0) left = right = x, top = bottom = y;
    left = std::min(left, x);
    right = std::max(right, x);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  }
  // The box grows by the thickness on each side and is then clipped to the part. This happens
  // before the turn, because the part's width and height are unturned. Points from 5 to 100 with
  // thickness 10 in a part 105 wide give 0 to 104.
  left = std::max(0, left - pipe);
  top = std::max(0, top - pipe);
  right = std::min(partWidth - 1, right + pipe);
  bottom = std::min(partHeight - 1, bottom + pipe);
  int32_t x = left, y = top, w = right - left + 1, h = bottom - top + 1;
  if (vertical) {
    x = rotationBase - bottom;
    y = left;
    std::swap(w, h);
  }
  const bool device = b.W(in::kOperation) != 0;
  uint8_t a = uint8_t(b.B(in::kAction) << 6 | uint8_t(b.B(in::kInitialPhase) + 40));
  if (device) a |= b.W(in::kDataType) != 0 ? 0x38 : 8;
  const bool twoOn = b.W(in::kColorOn2) != 0;
  // Type 0 uses one word; otherwise there are two, or three if a second on-colour is set. The same
  // test chooses between 48 and 32 in the colour byte below.
  const uint16_t words = b.W(in::kDeviceType) == 0 ? 1 : twoOn ? 3 : 2;
  PanelRecord r = NewRecord(14, out::kPoints + out::kPointSize * vertices.size(), false);
  r.U8(pob_head::kFlagA, a);
  r.U8(pob_head::kFlagB, b.W(in::kDeviceType) == 0 ? 0x40 : 0);
  SetArea(r, x, y, w, h);
  r.U8(out::kColor, uint8_t((twoOn ? 48 : 32) + b.B(in::kColor)));
  r.U8(out::kColorOff, b.B(in::kColorOff));
  r.U8(out::kColorOn1, b.B(in::kColorOn1));
  r.U8(out::kColorOn2, b.B(in::kColorOn2));
  r.U8(out::kThickness, b.B(in::kThickness));
  r.U8(out::kCount, uint8_t(vertices.size()));
  for (size_t k = 0; k < vertices.size(); ++k) {
    // The pair is a copy, so the turn does not change the collected point. Each point turns on its
    // own and the order along the pipe stays the same.
    auto [vx, vy] = vertices[k];
    if (vertical) {
      const int32_t t = vx;
      vx = rotationBase - vy;
      vy = t;
    }
    r.U16(out::kPoints + out::kPointSize * k, uint16_t(vx));
    r.U16(out::kPoints + out::kPointSize * k + out::kPointY, uint16_t(vy));
  }
  RegisterControl(e.name, 1, -1);
  const uint32_t at = e.Append(r);
  if (device) {
    e.Device(1, words, in::kDevice, 0, at + pob_head::kDeviceSlot);
    tallies[2] = std::max(tallies[2], words);
  }
  AddMemoryCounterPac(15, uint32_t(out::kPointSize * vertices.size() + out::kPoints));
}

// Builds one record for a lamp that shows a number. It can have two devices, one for the lamp's
// state in the common slot and one for the number in a slot of its own, which stays 0xFFFF without
// them.
void Po3Converter::ConvertNumberLampPo3(std::span<const uint8_t> raw) {
  namespace in = pac_number_lamp;
  namespace out = po3_number_lamp;
  Body b{raw};
  Emit e{*this, b, b.T(pac_ctrl::kName, pac_ctrl::kNameSize)};
  const bool devices = b.W(in::kOperation) == 1;
  const int32_t bottom = b.S(pac_ctrl::kBottom);
  int32_t left = b.S(pac_ctrl::kLeft), top = b.S(pac_ctrl::kTop), w = b.S(pac_ctrl::kRight) - left + 1,
          h = bottom - top + 1;
  // One less than the dot height: the distance from the first to the last row, as the mirrored
  // margin needs it. It is taken before the turn.
  const int32_t height = bottom - top;
  if (vertical) {
    const int32_t l0 = left;
    left = rotationBase - bottom;
    top = l0;
    std::swap(w, h);
  }
  PanelRecord r = NewRecord(17, out::kSize, false);
  r.U8(pob_head::kFlagA,
       uint8_t((((b.B(in::kCardinal) + 15) << 4) & 0xFF) | (vertical ? 1 : 0) | (devices ? 8 : 0)));
  SetArea(r, left, top, w, h);
  r.U8(out::kColorOff, b.B(in::kColorOff) & 0xF);
  r.U8(out::kColorOn, uint8_t((b.B(in::kColorOn) & 0xF) + (devices ? 16 : 0)));
  if (vertical) {
    // After a quarter turn the distance from the top becomes a distance from the right, so it is
    // mirrored: rows 10 to 49 have the height 39, and a margin of 4 becomes 35. The old horizontal
    // margin carries over as it is.
    r.U8(out::kMarginX, uint8_t(height - b.B(in::kMarginY)));
    r.U8(out::kMarginY, b.B(in::kMarginX));
  } else {
    r.U8(out::kMarginX, b.B(in::kMarginX));
    r.U8(out::kMarginY, b.B(in::kMarginY));
  }
  r.U8(out::kLength, b.B(in::kLength));
  r.U8(out::kInterval, b.B(in::kInterval));
  r.U8(out::kScale, SizeByte(b.B(in::kScaleX), b.W(in::kScaleY)));
  r.U16(out::kValueDeviceSlot, 0xFFFF);
  RegisterControl(e.name, 1, -1);
  const uint32_t at = e.Append(r);
  if (devices) {
    e.Device(1, 1, in::kLampDevice, 0, at + pob_head::kDeviceSlot);
    e.Device(1, 1, in::kValueDevice, 0, at + out::kValueDeviceSlot);
  }
  AddMemoryCounterPac(2, out::kSize);
}

// Builds one record for a lamp that shows a fixed text. The function mode, together with the
// presence of the two device texts, decides both the mode bits and which devices are declared.
void Po3Converter::ConvertCharacterLampPo3(std::span<const uint8_t> raw) {
  namespace in = pac_char_lamp;
  namespace out = po3_char_lamp;
  Body b{raw};
  Emit e{*this, b, b.T(pac_ctrl::kName, pac_ctrl::kNameSize)};
  const int32_t bottom = b.S(pac_ctrl::kBottom);
  int32_t left = b.S(pac_ctrl::kLeft), top = b.S(pac_ctrl::kTop), w = b.S(pac_ctrl::kRight) - left + 1,
          h = bottom - top + 1;
  const int32_t height = bottom - top;
  if (vertical) {
    const int32_t l0 = left;
    left = rotationBase - bottom;
    top = l0;
    std::swap(w, h);
  }
  const uint16_t mode = b.W(in::kFunction);
  // A device text counts as given unless it is empty or ends in a tilde.
  auto counts = [&](size_t at) {
    std::string t = b.T(at, pac_ctrl::kDeviceSize);
    return !t.empty() && t.back() != '~';
  };
  const bool textA = counts(in::kFlashDevice), textB = counts(in::kLightDevice);
  PanelRecord r = NewRecord(18, out::kSize, false);
  r.U8(pob_head::kFlagA, vertical ? 9 : 8);
  SetArea(r, left, top, w, h);
  r.U16(out::kFlashDeviceSlot, 0xFFFF);
  r.U8(out::kColorOff, uint8_t((b.B(in::kColorOff) & 0xF) | (mode == 1 ? 16 : 0)));
  uint8_t modeBits = 0;
  // Mode 1 has two forms: 48 if a flash device is given, else 16. Modes 3 and 5 share one value,
  // mode 4 has its own, and the other modes leave the bits 0.
  if (mode == 1) modeBits = textA ? 48 : 16;
  if (mode == 3 || mode == 5) modeBits = 0x70;
  if (mode == 4) modeBits = 0xB0;
  r.U8(out::kColorOn, uint8_t((b.B(in::kColorOn) & 0xF) | modeBits));
  r.U16(out::kTextureOffSlot, 0xFFFF);
  r.U16(out::kTextureOnSlot, 0xFFFF);
  if (vertical) {
    r.U8(out::kMarginX, uint8_t(height - b.B(in::kMarginY)));
    r.U8(out::kMarginY, b.B(in::kMarginX));
  } else {
    r.U8(out::kMarginX, b.B(in::kMarginX));
    r.U8(out::kMarginY, b.B(in::kMarginY));
  }
  // Two values share a byte, the horizontal one in the low four bits: 10 characters in 2 lines
  // give 10 + 32 = 42. The intervals are packed the same way.
  r.U8(out::kLengths, uint8_t(b.B(in::kLengthX) + b.B(in::kLengthY) * 16));
  r.U8(out::kIntervals, uint8_t(b.B(in::kIntervalX) + b.B(in::kIntervalY) * 16));
  r.U8(out::kScale, SizeByte(b.B(in::kScaleX), b.B(in::kScaleY)));
  r.Text(out::kText, b.T(in::kText, in::kTextSize), out::kTextSize);
  RegisterControl(e.name, 1, -1);
  const uint32_t at = e.Append(r);
  if (b.W(in::kOperation) == 1) {
    // Modes 0 and 2 declare the light device only if its text counts; the other modes declare it
    // in any case. The flash device belongs to the modes above 2, and to lower ones if its text
    // counts. A slot without a declaration keeps 0xFFFF.
    if ((mode != 0 && mode != 2) || textB) e.Device(1, 1, in::kLightDevice, 0, at + pob_head::kDeviceSlot);
    if (mode > 2 || textA) e.Device(1, 1, in::kFlashDevice, 0, at + out::kFlashDeviceSlot);
  }
  const std::string off = b.T(in::kTextureOff, pac_ctrl::kTextureNameSize);
  const std::string on = b.T(in::kTextureOn, pac_ctrl::kTextureNameSize);
  if (!off.empty()) AddNameReferencePac(off, 0, 0, at + out::kTextureOffSlot);
  if (!on.empty()) AddNameReferencePac(on, 0, 0, at + out::kTextureOnSlot);
  AddMemoryCounterPac(3, out::kSize);
}


}  // namespace kiltrum::screens
