// Services shared by the control converters: record heads, registration of records, device and
// name references, operation-code fields and memory counters.
#include <algorithm>
#include <climits>
#include <cstring>

#include "buildlib/frame/build_session.h"
#include "buildlib/screens/pob_converter.h"

namespace kiltrum::screens {

// Starts a record in the panel's byte order. The low two bits of the first byte are the sub-kind,
// so kind 5 with sub-kind 0 is stored as 20. The length must fit in one byte. The device slot
// starts as 0xFFFF and is written only when the record is long enough to hold a full head.
PanelRecord PobConverter::NewRecord(unsigned kind, unsigned length, unsigned subKind) const {
  PanelRecord r(length, panel);
  r.U8(pob_head::kKind, kind * 4 + subKind);
  r.U8(pob_head::kLength, length);
  r.U16(pob_head::kGroupWord, 0xFFFF);
  if (length >= pob_head::kSize) r.U16(pob_head::kDeviceSlot, 0xFFFF);
  return r;
}

// Coordinates are cut to 16 bits, and negative ones survive as two's complement: -5 is stored as
// 0xFFFB, and AppendControlRecord reads it back as -5.
void PobConverter::SetArea(PanelRecord& r, int32_t x, int32_t y, int32_t w, int32_t h) {
  r.U16(pob_head::kAreaX, uint16_t(x));
  r.U16(pob_head::kAreaY, uint16_t(y));
  r.U16(pob_head::kAreaWidth, uint16_t(w));
  r.U16(pob_head::kAreaHeight, uint16_t(h));
}

// A counter outside 0 to 15 is ignored, so a caller can pass -1 to charge nothing.
void PobConverter::AddMemory(int counter, uint32_t amount) {
  if (counter >= 0 && counter < 16) memoryCounters[size_t(counter)] += amount;
}

// Adds a finished record and its table to the screen head and lists the control with its bounding
// box. The returned offset is taken before the bytes are added, so it is where the record starts.
// Code fields and device references must be set before this call, because they work out their
// positions from the same HeadLength().
uint32_t PobConverter::AppendControlRecord(PanelRecord& r, const std::string& name, int direction,
                                           int counter, uint32_t memory, bool switchInstance,
                                           std::span<const uint8_t> table) {
  AddMemory(counter, memory);
  const plat::Bytes& b = r.bytes();
  // The area is read back in panel order, so this has to happen before RepackControlHead changes
  // the head.
  auto native = [&](size_t at) { return int32_t(int16_t(plat::LoadU16(b.data() + at, panel))); };
  int32_t x = native(pob_head::kAreaX), y = native(pob_head::kAreaY);
  int32_t w = native(pob_head::kAreaWidth), h = native(pob_head::kAreaHeight);
  ControlListEntry e;
  e.name = name;
  e.offset = HeadLength();
  int32_t x1 = x, y1 = y;
  // The direction tells which corner x and y name: for 1 and 2 x is the right edge, for 2 and 3 y
  // is the bottom edge. With x = 100, w = 20 and direction 1 the box runs from 81 to 100.
  if (direction == 1 || direction == 2) x1 = x - w + 1;
  if (direction == 2 || direction == 3) y1 = y - h + 1;
  e.x1 = int16_t(x1);
  e.y1 = int16_t(y1);
  e.x2 = int16_t(x1 + w - 1);
  e.y2 = int16_t(y1 + h - 1);
  e.sequence = int16_t(controlList.size());
  e.groupId = e.sequence;
  controlList.push_back(e);
  if (littleEndian) RepackControlHead(r.bytes(), switchInstance);
  plat::Bytes& out = sections[kSecScreenHead];
  out.insert(out.end(), r.bytes().begin(), r.bytes().end());
  out.insert(out.end(), table.begin(), table.end());
  return e.offset;
}

// Lists a group head, which has no box of its own. A groupId of -1 sets it apart from a control,
// whose groupId is its own sequence number, and followers holds the instance count.
uint32_t PobConverter::AppendGroupRecord(PanelRecord& g, const std::string& name, uint16_t count,
                                         int counter) {
  AddMemory(counter, pob_group::kSize);
  g.U16(pob_group::kCount, count);
  ControlListEntry e;
  e.name = name;
  e.offset = HeadLength();
  e.sequence = int16_t(controlList.size());
  e.followers = int16_t(count);
  e.groupId = -1;
  controlList.push_back(e);
  if (littleEndian) RepackControlHead(g.bytes(), false);
  plat::Bytes& out = sections[kSecScreenHead];
  out.insert(out.end(), g.bytes().begin(), g.bytes().end());
  return e.offset;
}

void PobConverter::RegisterInstances(const std::string& name, uint16_t count, size_t flagAt,
                                     uint8_t flag, bool operation, int counter) {
  // A group needs one more place for its own record, so 3 instances register 4 places, while 1
  // registers just 1 and gets no group record.
  RegisterControl(name, uint16_t(count + (count > 1 ? 1 : 0)), -1);
  if (count <= 1) return;
  PanelRecord g = NewRecord(16, 28);
  g.U8(flagAt, flag);
  g.U16(pob_head::kDeviceSlot, operation ? 0 : 0xFFFF);
  AppendGroupRecord(g, name, count, counter);
}

// The returned reference is to the element in deviceReferences, not to the local copy, so callers
// complete the declaration through it, and should do so before beginning another reference.
DeviceReference& PobConverter::BeginDeviceReference(const ControlInput& c, size_t stationAt,
                                                     uint16_t instances, uint16_t continuous) {
  DeviceReference ref;
  ref.decl.control = c.name;
  ref.decl.ownerIndex = -1;
  // Station, tilde and name come to at most 4 + 1 + 16 = 21 characters.
  std::string device = c.Text(stationAt, 4) + "~" + c.Text(stationAt + 4, 16);
  if (device.size() > 21) device.resize(21);
  ref.decl.device = device;
  ref.decl.instances = instances;
  ref.decl.continuous = continuous;
  // Counted from the part's record, which follows the part's 40-byte head in the screen file.
  ref.padOffset = uint32_t(c.padOffset + stationAt - (partRecordAt + 40));
  ref.decl.padOffset = ref.padOffset;
  deviceReferences.push_back(ref);
  return deviceReferences.back();
}

void PobConverter::LogControl(const std::string& control, const char* text) {
  Log("Screen[%s].Parts[%s].Control[%s] : %s\n", screenName.c_str(), partName.c_str(),
      control.c_str(), text);
}

// A compile error is logged and kept in status, but an offset is still returned, so the conversion
// runs on and can report further errors.
uint32_t PobConverter::CompileControlOperationCode(const std::string& text, int kindFlag,
                                                   const std::string& control) {
  plat::Bytes code;
  if (compiler.CompileOperationCode(text, kindFlag, code) < 0) {
    LogControl(control, "incorrect operation code.(EL002)");
    status = -1;
  }
  plat::Bytes& out = sections[kSecOperationCode];
  uint32_t offset = uint32_t(out.size());
  out.insert(out.end(), code.begin(), code.end());
  return offset;
}

// The stored value is the code offset plus the field's own place in the record: code at 0x40 for a
// field at 0x30 gives 0x70. The position noted in codeReferences assumes that this record is the
// next one appended to the screen head.
void PobConverter::SetCodeField(PanelRecord& r, size_t at, uint32_t codeOffset) {
  r.LeU32(at, codeOffset + uint32_t(at));
  codeReferences.push_back(HeadLength() + uint32_t(at));
}

void PobConverter::AddNameReference(const std::string& name, uint16_t a, uint16_t b,
                                    uint32_t position) {
  PanelRecord ref(pob_name_ref::kSize, panel);
  ref.Text(pob_name_ref::kName, name, pob_name_ref::kNameSize);
  ref.U16(pob_name_ref::kWidth, a);
  ref.U16(pob_name_ref::kHeight, b);
  ref.U32(pob_name_ref::kPosition, position);
  ref.Text(pob_name_ref::kPart, partName, pob_name_ref::kPartSize);
  ref.U16(pob_name_ref::kLast, 0xFFFF);
  plat::Bytes& list = sections[kSecNameRefs];
  list.insert(list.end(), ref.bytes().begin(), ref.bytes().end());
  ++nameRefCount;
}

}  // namespace kiltrum::screens

namespace kiltrum::screens {

// The class goes into bits 4 and 5 and an operation sets 0x08. An operation with data type 2 is
// class 3 in either format. For integer format, range values 0 and 100, it gives bits 0x38, bcd 0
// and kindFlag 1; a negative range value makes bcd 3. Without integer format, bcd is 2 and
// kindFlag 0, yet the ranges are still stored as integers.
ValueClass ComputeValueClass(uint16_t format, bool operation, uint16_t dataType,
                             std::span<const float> ranges) {
  ValueClass v;
  const bool integerFormat = format == 1;
  const bool bcd = operation && dataType == 2;
  const bool nonNegative =
      std::all_of(ranges.begin(), ranges.end(), [](float f) { return f >= 0.0f; });
  v.integers = integerFormat || bcd;
  unsigned cls = 0;
  if (operation) {
    if (dataType == 2)
      cls = 3;
    else if (integerFormat)
      cls = dataType == 1 ? 1 : 2;
    v.bits = 0x08;
  } else if (integerFormat) {
    cls = nonNegative ? 2 : 1;
  }
  v.bits = uint8_t(v.bits | cls << 4);
  if (cls == 3) v.bcd = integerFormat ? (nonNegative ? 0 : 3) : 2;
  v.kindFlag = cls == 0 ? 0 : (cls == 3 && v.bcd == 2 ? 0 : 1);
  return v;
}

void PutRangeValue(PanelRecord& r, size_t at, float value, bool integers) {
  if (integers) {
    double d = double(value);
    // Converting a float outside the int32 range is undefined, so the limits are tested first, in
    // double, which holds them exactly. 3e9 becomes 2147483647, and 2.9 is cut to 2.
    int32_t i = d >= 2147483647.0 ? INT32_MAX : d <= -2147483648.0 ? INT32_MIN : int32_t(d);
    r.U32(at, uint32_t(i));
  } else {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    r.U32(at, bits);
  }
}

// Counts the columns a clock format takes once filled in. A letter code stands for two characters
// of font + 1 columns each, but %S for one. With font 0, "%H:%M" gives 2 + 1 + 2 = 5.
int32_t ClockColumns(std::string_view f, int32_t font) {
  int32_t columns = 0;
  for (size_t i = 0; i < f.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(f[i]);
    // A lead byte of a Shift JIS pair takes its trail byte with it, since a trail byte can itself
    // fall in the lead range and would be counted again.
    if (((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) && i + 1 < f.size()) {
      columns += 2;
      ++i;
    } else if (c == '%' && i + 1 < f.size() &&
               ((f[i + 1] >= 'A' && f[i + 1] <= 'Z') || (f[i + 1] >= 'a' && f[i + 1] <= 'z'))) {
      columns += f[i + 1] == 'S' ? font + 1 : 2 * font + 2;
      ++i;
    } else {
      columns += 1;  // also a "%" at the very end
    }
  }
  return columns;
}

}  // namespace kiltrum::screens

namespace kiltrum::screens {

// Corners are inclusive. On a vertical panel the box is turned: with rotationBase 479,
// (10,20)-(109,59) becomes x = 420, y = 10, width 40 and height 100. y1 must take the old x1
// before x1 is replaced.
void PobConverter::SetBoxArea(PanelRecord& r, int32_t x1, int32_t y1, int32_t x2,
                              int32_t y2) const {
  int32_t w = x2 - x1 + 1, h = y2 - y1 + 1;
  if (vertical) {
    int32_t nx = rotationBase - y2;
    y1 = x1;
    x1 = nx;
    std::swap(w, h);
  }
  SetArea(r, x1, y1, w, h);
}

void PobConverter::CompileFilterField(PanelRecord& r, size_t at, const std::string& filter,
                                      int kindFlag, const std::string& control) {
  // An empty filter leaves the field as it is and adds no code reference.
  if (filter.empty()) return;
  SetCodeField(r, at, CompileControlOperationCode(filter, kindFlag, control));
}

}  // namespace kiltrum::screens
