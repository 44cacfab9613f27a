/*
 * Turns the declared device points of one screen into its binary device tables, patches the
 * resulting device indices into program code and control data, and produces the screen's
 * device-list records. MakeScreenDevices decodes both input buffers, collects the list records,
 * expands the declarations into event and cyclic items and hands them to the create routine of the
 * PLC type, events first. EmitPlcDeviceTable numbers the items from DeviceTables::NextDeviceIndex,
 * and LookUpControl stores those numbers in the shared reference list, so PatchReferences has to
 * run after both passes. Reported errors set session.deviceErrorFlag, which is checked once the
 * passes are done.
 */
#include "buildlib/plc/device_tables.h"

#include <algorithm>
#include <cstring>

#include "buildlib/frame/build_session.h"
#include "buildlib/plc/device_list.h"
#include "buildlib/plc/plc_type.h"
#include "buildlib/plc/plc_type_table.h"

namespace kiltrum {

namespace {

constexpr size_t kGroupSize = 8;
constexpr size_t kDeclarationSize = 31;
constexpr size_t kControlRefSize = 14;
constexpr uint32_t kNoPlace = 0xFFFFFFFF;

struct Declaration {
  uint16_t groupKind = 0;
  uint16_t partIndex = 0;
  uint16_t controlIndex = 0;
  char station[2] = {0, 0};
  char name[20] = {};  // the 19-byte field, always NUL-terminated here
  uint16_t address = 0;
  uint16_t count = 0;
  // Bit 0 read, bit 4 continued by the next declaration, bit 7 cyclic; bits 5-6 travel on through
  // DeviceItem::Flags.
  uint8_t flags = 0;
  std::vector<DeviceReferenceBytes> references;

  bool Cyclic() const { return (flags & 0x80) != 0; }
  bool Continued() const { return (flags & 0x10) != 0; }
  std::string Text() const { return std::string(station, 2) + "~" + name; }
};

// Reads a u16 group count, then per group an 8-byte head and its declarations, each followed by
// its own references. The group's values are copied into every declaration, so the later steps
// work on a flat list in buffer order.
plat::Result<std::vector<Declaration>> DecodeDeclarations(std::span<const uint8_t> bytes) {
  std::vector<Declaration> out;
  if (bytes.empty()) return out;
  plat::ByteReader in(bytes, plat::Endian::Little);
  uint16_t groups = in.u16();
  for (uint16_t g = 0; g < groups; ++g) {
    if (!in.has(kGroupSize)) return plat::Fail("device group is cut short");
    uint16_t kind = in.u16();
    uint16_t part = in.u16();
    uint16_t control = in.u16();
    uint16_t n = in.u16();
    for (uint16_t d = 0; d < n; ++d) {
      if (!in.has(kDeclarationSize)) return plat::Fail("device declaration is cut short");
      Declaration decl;
      decl.groupKind = kind;
      decl.partIndex = part;
      decl.controlIndex = control;
      auto head = in.view(kDeclarationSize);
      decl.station[0] = char(head[0]);
      decl.station[1] = char(head[1]);
      // The name takes bytes 3 to 21; the zeroed last byte of decl.name ends it even when all 19
      // are used. Bytes 2, 24 and 25 are not read.
      std::memcpy(decl.name, head.data() + 3, 19);
      decl.address = plat::LoadU16(head.data() + 22, plat::Endian::Little);
      decl.count = plat::LoadU16(head.data() + 26, plat::Endian::Little);
      decl.flags = head[28];
      uint16_t refs = plat::LoadU16(head.data() + 29, plat::Endian::Little);
      if (!in.has(size_t(refs) * kDeviceReferenceSize))
        return plat::Fail("device references are cut short");
      for (uint16_t r = 0; r < refs; ++r) {
        DeviceReferenceBytes ref;
        auto v = in.view(kDeviceReferenceSize);
        std::copy(v.begin(), v.end(), ref.begin());
        decl.references.push_back(ref);
      }
      out.push_back(std::move(decl));
    }
  }
  // Groups, declarations and references are size-checked before they are read, so this catches a
  // buffer too short for the group count itself.
  if (!in.ok()) return plat::Fail("device declarations are cut short");
  return out;
}

plat::Result<std::vector<ControlDeviceRef>> DecodeControlRefs(std::span<const uint8_t> bytes) {
  std::vector<ControlDeviceRef> out;
  if (bytes.empty()) return out;
  plat::ByteReader in(bytes, plat::Endian::Little);
  uint16_t n = in.u16();
  // One check covers the whole list, for example 42 bytes for n = 3, so the reads in the loop need
  // none of their own.
  if (!in.ok() || !in.has(size_t(n) * kControlRefSize)) return plat::Fail("reference list is cut short");
  for (uint16_t i = 0; i < n; ++i) {
    ControlDeviceRef r;
    r.partIndex = in.u16();
    r.controlIndex = in.u16();
    r.word = in.u16();
    r.address = in.u32();
    r.place = in.u32();
    out.push_back(r);
  }
  return out;
}

// Both input buffers open with a u16 count, so two zero bytes mean no entries, whatever follows
// them.
bool Empty(const plat::Bytes& b) { return b.size() < 2 || (b[0] == 0 && b[1] == 0); }

// Gives the part's name, or with wantControl the control's. An index of 0xFFFF or beyond the table
// gives an empty name, which is how the device list shows a program's device.
std::string NameAt(const std::vector<ScreenPart>& parts, uint16_t part, uint16_t control,
                   bool wantControl) {
  if (part == 0xFFFF || part >= parts.size()) return {};
  if (!wantControl) return parts[part].name;
  if (control == 0xFFFF || control >= parts[part].controls.size()) return {};
  return parts[part].controls[control];
}

// Device-list records and the point counts of one screen.
struct Collected {
  std::vector<DeviceListRecord> records;
  uint32_t eventCount = 0;
  uint32_t cyclicCount = 0;
};

// Joins each run of continued declarations with the declaration that ends it into one list record,
// whose names, text and access come from that last declaration. It must see the declarations
// before MakeScreenDevices clears their continued bit and stores the checked names.
Collected Collect(const BuildSession& session, const ScreenDeviceBuffers& buffers,
                  const std::vector<Declaration>& decls) {
  Collected c;
  std::vector<DeviceReferenceBytes> pending;
  uint16_t merged = 1;
  for (const Declaration& d : decls) {
    for (DeviceReferenceBytes ref : d.references) {
      if (d.Continued()) {
        // Bit 7 of these two bytes marks a reference of a continued declaration; ref is a copy, so
        // the declaration keeps its own bytes.
        ref[4] |= 0x80;
        ref[26] |= 0x80;
      }
      // Inserting at the front yields the newest-first order that DeviceListRecord keeps.
      pending.insert(pending.begin(), ref);
    }
    // These totals foretell the item arrays: a cyclic declaration becomes one item whatever its
    // count, an event declaration one item per point.
    if (d.Cyclic())
      c.cyclicCount += 1;
    else
      c.eventCount += d.count;
    if (d.Continued()) {
      ++merged;
      continue;
    }
    DeviceListRecord r;
    r.screen = session.screenName;
    r.part = NameAt(buffers.parts, d.partIndex, d.controlIndex, false);
    r.control = NameAt(buffers.parts, d.partIndex, d.controlIndex, true);
    r.device = DeviceListText(session.plcType, d.Text());
    r.access = (d.flags & 1) ? 'R' : 'W';
    r.update = d.Cyclic() ? 'C' : 'E';
    if (d.Cyclic()) {
      // A cyclic record counts the joined declarations: two continued ones and their end give
      // merged = 3. For a double-word device each point takes two of them, so 4 become 2.
      r.pointCount = merged;
      if (buffers.isDoubleWordDevice && buffers.isDoubleWordDevice(session, r.device.c_str()))
        r.pointCount /= 2;
    } else {
      r.pointCount = d.count;
    }
    r.references = std::move(pending);
    // A moved-from vector has no specified content, so it is emptied before the next run collects
    // into it.
    pending.clear();
    c.records.push_back(std::move(r));
    merged = 1;
  }
  return c;
}

// Resets the item first, so DriverWordA and DriverWordB hold 0xFFFF until a driver fills them in.
void FillItem(DeviceItem& item, const Declaration& d, uint16_t sequence) {
  item = DeviceItem();
  item.GroupKind = d.groupKind;
  item.PartIndex = d.partIndex;
  item.ControlIndex = d.controlIndex;
  item.Address = d.address;
  item.FrameOffset = 0;
  item.FramePosition = 0;
  item.BitMask = 0;
  item.Flags = d.flags;
  item.Sequence = sequence;
  item.Station[0] = d.station[0];
  item.Station[1] = d.station[1];
  item.SetName(d.name);
}

// Group kind comes first, so first-table items (0x1234) stand before second-table items (0x2345)
// and dropped ones (0xFFFF), the order EmitPlcDeviceTable relies on. The station is compared as
// two raw bytes because it has no terminating NUL.
int CompareCyclic(const DeviceItem& a, const DeviceItem& b) {
  if (a.GroupKind != b.GroupKind) return a.GroupKind < b.GroupKind ? -1 : 1;
  int c = std::memcmp(a.Station, b.Station, 2);
  if (c != 0) return c;
  c = std::strncmp(a.Name, b.Name, sizeof a.Name);
  if (c != 0) return c;
  if (a.BitMask != b.BitMask) return a.BitMask < b.BitMask ? -1 : 1;
  if (a.Address != b.Address) return a.Address < b.Address ? -1 : 1;
  return 0;
}

// Writes a 16-bit value at a place of a buffer; a place outside the buffer is left alone.
void PutAt(std::span<uint8_t> buffer, uint32_t place, uint16_t value, plat::Endian e) {
  // The first test keeps the subtraction from wrapping when the place lies beyond the end.
  if (place > buffer.size() || buffer.size() - place < 2) return;
  plat::StoreU16(buffer.data() + place, value, e);
}

// Claims the reference of an item and gives the item its control index (see EmitPlcDeviceTable).
void LookUpControl(DeviceTables& t, DeviceItem& item) {
  // This is the number the item is about to get, so the call must come before the caller advances
  // the counter and overwrites item.Address, which is still the search key here.
  uint16_t index = t.NextDeviceIndex;
  if (item.ControlIndex == 0xFFFF) {
    // A program's item serves every reference with its address, and none is claimed. The high word
    // of the address is kept.
    for (ControlDeviceRef& r : t.references)
      if (uint16_t(r.address) == item.Address) r.address = (r.address & 0xFFFF0000u) | index;
    return;
  }
  // A control's item takes one unclaimed reference, searched from the end of the list. Setting bit
  // 15 of partIndex claims it, so a second item with the same part, control and address finds the
  // next one.
  for (size_t i = t.references.size(); i-- > 0;) {
    ControlDeviceRef& r = t.references[i];
    if ((r.partIndex & 0x8000) == 0 && r.partIndex == item.PartIndex &&
        r.controlIndex == item.ControlIndex && uint16_t(r.address) == item.Address) {
      r.partIndex |= 0x8000;
      r.address = (r.address & 0xFFFF0000u) | index;
      // The slot offset is added to the control index: control 5 with word 0x8002 gives 7, bit 15
      // being masked off.
      item.ControlIndex = uint16_t(r.controlIndex + (r.word & 0x7FFF));
      return;
    }
  }
  // No reference matched; the item is still emitted, with this fixed value as its control index.
  item.ControlIndex = 0x4545;
}

// The tenth word is the constant 0xAAAA, not the item's Flags; with 9 words it is left out.
void PutRecord(plat::ByteWriter& out, const DeviceItem& item, size_t words) {
  const uint16_t w[10] = {item.GroupKind,    item.PartIndex,     item.ControlIndex, item.Address,
                          item.DriverWordA,  item.DriverWordB,   item.FrameOffset,
                          item.FramePosition, item.BitMask,      0xAAAA};
  for (size_t i = 0; i < words; ++i) out.u16(w[i]);
}

// Writes the device indices into program code and control data in the panel's byte order, and
// returns the little-endian reference table: a count, then a u16 value and u32 position per listed
// reference.
plat::Bytes PatchReferences(DeviceTables& t, ScreenDeviceBuffers& buffers,
                            std::span<const uint32_t> sections) {
  // Section words missing from the directory read as 0.
  auto word = [&](size_t i) -> uint32_t { return i < sections.size() ? sections[i] : 0; };
  plat::Endian panel = t.PanelEndian();
  plat::ByteWriter table(plat::Endian::Little);
  uint16_t listed = 0;
  // The count is written ahead of the entries, so this condition must stay the same as the one
  // that adds entries below.
  for (const ControlDeviceRef& r : t.references)
    if ((r.word & 0x8000) && r.place != kNoPlace) ++listed;
  table.u16(listed);
  for (const ControlDeviceRef& r : t.references) {
    if (r.place == kNoPlace) continue;
    uint16_t v = uint16_t(r.address) | 0x8000;
    uint32_t place = r.place;
    bool program = r.controlIndex == 0xFFFF;
    // In program code the first-generation output marks the index with 0xC000, so index 2048 is
    // written as 0xC800; otherwise the value goes two bytes after the recorded place.
    if (program) {
      if (t.pac)
        v |= 0xC000;
      else
        place += 2;
      PutAt(buffers.programCode, place, v, panel);
    } else {
      PutAt(buffers.controlData, place, v, panel);
    }
    if (r.word & 0x8000) {
      // Moves the position from its own buffer to one relative to section word 2, after any shift
      // by 2. With word 2 = 100, word 4 = 300 and a program place of 22 this gives 222.
      uint32_t rebased = place + (program ? word(4) : word(5)) - word(2);
      table.u16(v);
      table.u32(rebased);
    }
  }
  return table.take();
}

int16_t MakeScreenDevices(BuildSession& session, ScreenDeviceBuffers& buffers,
                          std::span<const uint32_t> sections, bool pac) {
  session.deviceErrorFlag = 0;
  // A failure here returns with the buffers as they came in, unlike fail() below, which empties
  // both.
  if (GetPlcType(session) < 0) return -1;
  if (Empty(buffers.declarations) && Empty(buffers.references)) {
    buffers.declarations.clear();
    buffers.references.clear();
    return 0;
  }
  auto fail = [&]() -> int16_t {
    buffers.declarations.clear();
    buffers.references.clear();
    return -1;
  };
  if (!kPlcTypes[session.plcType].create) {
    session.Log("Connection machine(PLC) error : this PLC model is not supported.(EL060)\n");
    return fail();
  }
  auto decls = DecodeDeclarations(buffers.declarations);
  auto refs = DecodeControlRefs(buffers.references);
  if (!decls || !refs) {
    session.LogF("Screen[%s] : %s.\n", session.screenName.c_str(),
                 (!decls ? decls.error() : refs.error()).c_str());
    return fail();
  }

  Collected collected = Collect(session, buffers, *decls);
  uint32_t limit = pac ? 2048 : 16000;
  // Checked before any item is made. It also bounds each event count to 16000, so the uint16_t
  // loop over the points below cannot wrap.
  if (collected.eventCount + collected.cyclicCount > limit) {
    session.LogF(pac ? "Screen[%s] : Total device number exceeds limit (2048/screen).(EC105)\n"
                     : "Screen[%s] : Total device number exceeds limit (16000/screen).(EL061)\n",
                 session.screenName.c_str());
    return fail();
  }

  DeviceTables tables(session);
  tables.pac = pac;
  tables.references = std::move(*refs);

  // The item arrays: every name checked again, one event item per point, one cyclic item per
  // declaration.
  std::vector<DeviceItem> events;
  std::vector<DeviceItem> cyclic;
  events.reserve(collected.eventCount);
  cyclic.reserve(collected.cyclicCount);
  for (Declaration& d : *decls) {
    char name[20];
    std::memcpy(name, d.name, sizeof name);
    // The check gets a copy, which replaces the name after it passes, so an error shows the name
    // as declared. A name of 16 or more characters is refused because DeviceItem::Name holds 15
    // and its NUL.
    if (CheckPlcDeviceName(session, int16_t(session.plcType), name) != 0 ||
        strnlen(name, sizeof name) >= sizeof(DeviceItem::Name)) {
      tables.ReportDeviceError(std::string_view(d.station, 2), d.name, 0);
      return fail();
    }
    std::memcpy(d.name, name, sizeof name);
    // Continuation matters to the device list alone and must not reach the items' flags.
    d.flags &= uint8_t(~0x10);
    if (d.Cyclic()) {
      cyclic.emplace_back();
      FillItem(cyclic.back(), d, d.count);
    } else {
      for (uint16_t k = 1; k <= d.count; ++k) {
        events.emplace_back();
        FillItem(events.back(), d, k);
      }
    }
  }
  // Event points run by address, and points sharing an address by their place in the declaration.
  std::stable_sort(events.begin(), events.end(), [](const DeviceItem& a, const DeviceItem& b) {
    if (a.Address != b.Address) return a.Address < b.Address;
    return a.Sequence < b.Sequence;
  });
  SortCyclicItems(cyclic);
  // Both refer to the local arrays: drivers may add to cyclic through the pointer, while events
  // must keep its size as long as the span is in use.
  tables.cyclicItems = &cyclic;
  tables.eventItems = events;
  // Without extra points, 16384 + 16000 = 32384 stays below bit 15, and 2048 + 2048 = 4096 below
  // bits 14-15, which EmitPlcDeviceTable sets on top of the index.
  tables.NextDeviceIndex = session.isGlobalScreen ? 0 : (pac ? 2048 : 16384);

  if (BuildPlcDevices(tables, 0, events) != 0) return fail();
  // The next pass emits into the same members, so the event table is moved out first.
  plat::Bytes eventTable = std::move(tables.firstTable);
  // The span over cyclic is formed here, after the event pass, and so takes in points that pass
  // added.
  if (BuildPlcDevices(tables, 0x80, cyclic) != 0) return fail();
  plat::Bytes cyclicTable = std::move(tables.firstTable);
  plat::Bytes secondTable = std::move(tables.secondTable);
  // A driver may report an error and still return 0; the flag catches that.
  if (session.deviceErrorFlag != 0) return fail();

  plat::Bytes out = PatchReferences(tables, buffers, sections);
  out.insert(out.end(), eventTable.begin(), eventTable.end());
  out.insert(out.end(), cyclicTable.begin(), cyclicTable.end());
  out.insert(out.end(), secondTable.begin(), secondTable.end());
  buffers.declarations = std::move(out);

  plat::ByteWriter list(plat::Endian::Little);
  for (const DeviceListRecord& r : collected.records) EncodeDeviceListRecord(list, r);
  buffers.references = list.take();
  return 0;
}

}  // namespace

// Each part's name and count are checked together, then all its control names at once, before they
// are read. An empty buffer gives no parts.
plat::Result<std::vector<ScreenPart>> DecodeScreenPartTable(std::span<const uint8_t> bytes) {
  std::vector<ScreenPart> parts;
  if (bytes.empty()) return parts;
  plat::ByteReader in(bytes, plat::Endian::Little);
  if (!in.skip(12)) return plat::Fail("part table head is cut short");
  while (in.remaining() > 0) {
    ScreenPart p;
    p.name = in.fixedString(10);
    uint16_t n = in.u16();
    if (!in.ok() || !in.has(size_t(n) * 10)) return plat::Fail("part table is cut short");
    for (uint16_t i = 0; i < n; ++i) p.controls.push_back(in.fixedString(10));
    parts.push_back(std::move(p));
  }
  return parts;
}

DeviceTables::DeviceTables(BuildSession& s) : session(s) {}

plat::Endian DeviceTables::PanelEndian() const {
  return session.IsLittleEndianModel() ? plat::Endian::Little : plat::Endian::Big;
}

// Logs and sets the flag without stopping anything; the caller decides whether to go on. A kind
// outside 0 to 2 uses the first message.
void DeviceTables::ReportDeviceError(std::string_view station, std::string_view name,
                                     int16_t kind) {
  static const char* const kForms[3] = {
      "Screen[%s] Device[%.*s~%.*s] : Invalid device name declaration.(EC035)\n",
      "Screen[%s] Device[%.*s~%.*s]: This device is write-protected.(EC037)\n",
      "Screen[%s] Device[%.*s~%.*s]: This device is read-protected.(EC037)\n"};
  const char* form = kForms[kind >= 0 && kind <= 2 ? kind : 0];
  session.LogF(form, session.screenName.c_str(), int(station.size()), station.data(),
               int(name.size()), name.data());
  session.deviceErrorFlag = -1;
}

void DeviceTables::ReportDeviceError(const DeviceItem& item, int16_t kind) {
  ReportDeviceError(std::string_view(item.Station, 2), item.NameText(), kind);
}

void DeviceTables::ReportDeviceRange(const DeviceItem& item) {
  std::string_view name = item.NameText();
  // The precision limits the station to its two characters, as it has no terminating NUL.
  session.LogF("Screen [%s] : continuous figure of device[%.2s~%.*s] is out of range.(EL062)\n",
               session.screenName.c_str(), item.Station, int(name.size()), name.data());
  session.deviceErrorFlag = -1;
}

int16_t MakeScreenDevicesPob(BuildSession& session, ScreenDeviceBuffers& buffers,
                             std::span<const uint32_t> sections) {
  return MakeScreenDevices(session, buffers, sections, false);
}

int16_t MakeScreenDevicesPac(BuildSession& session, ScreenDeviceBuffers& buffers,
                             std::span<const uint32_t> sections) {
  return MakeScreenDevices(session, buffers, sections, true);
}

void SortCyclicItems(std::span<DeviceItem> items) {
  std::stable_sort(items.begin(), items.end(), [](const DeviceItem& a, const DeviceItem& b) {
    return CompareCyclic(a, b) < 0;
  });
}

// Returns -1 for a type beyond the table or one without a create routine; kind is 0 for the event
// pass and 0x80 for the cyclic one.
int16_t BuildPlcDevices(DeviceTables& tables, uint16_t kind, std::span<DeviceItem> items) {
  uint16_t type = tables.session.plcType;
  if (type >= kPlcTypeCount || !kPlcTypes[type].create) return -1;
  return kPlcTypes[type].create(tables, kind, items);
}

// Needs the first-table items at the front of items, since a position below f selects the table.
// The items are changed in place (offset, index, position bits), so the same ones cannot be
// emitted twice.
void EmitPlcDeviceTable(DeviceTables& t, std::span<DeviceItem> items,
                        std::span<const uint8_t> frames) {
  const size_t words = t.pac ? 9 : 10;
  const uint16_t indexBits = t.pac ? 0xC000 : 0x8000;
  const plat::Endian panel = t.PanelEndian();
  const uint32_t length = uint32_t(frames.size());

  size_t f = 0;
  for (const DeviceItem& it : items)
    if (it.GroupKind == kGroupFirst) ++f;
  const size_t s = items.size() - f;
  // The frames are divided at the offset of the first item that is not a first-table one. Without
  // such an item all frames go to the first table; the clamp to length keeps the later iterators
  // in range.
  uint32_t split = length;
  for (const DeviceItem& it : items) {
    if (it.GroupKind != kGroupFirst) {
      split = std::min<uint32_t>(it.FrameOffset, length);
      break;
    }
  }
  const size_t blocks = t.BlockRecords.size();
  const uint32_t blockData = uint32_t(t.BlockData.size());

  plat::ByteWriter first(panel);
  plat::ByteWriter second(panel);
  // Blocks take their indices ahead of the items. Each is a copy, so BlockRecords keeps its own
  // addresses.
  for (DeviceItem block : t.BlockRecords) {
    if (block.GroupKind == 0xFFFF) continue;
    block.Address = t.NextDeviceIndex++ | indexBits;
    PutRecord(first, block, words);
  }
  for (size_t i = 0; i < items.size(); ++i) {
    DeviceItem& it = items[i];
    // Offsets become relative to their own table's data, where block data precedes the frames.
    // With 8 bytes of block data and split = 60, a first-table offset of 20 becomes 28 and a
    // second-table offset of 75 becomes 15.
    if (i < f)
      it.FrameOffset = uint16_t(it.FrameOffset + blockData);
    else
      it.FrameOffset = uint16_t(it.FrameOffset - split);
    if (it.GroupKind == kGroupDropped) continue;
    LookUpControl(t, it);
    it.Address = t.NextDeviceIndex++ | indexBits;
    // Flag bits 5-6 move to bits 13-14 and a write sets bit 15: a write with flag 0x20 adds
    // 0xA000, a read with 0x61 adds 0x6000.
    it.FramePosition |= uint16_t((it.Flags & 0x60) << 8);
    if (!it.IsRead()) it.FramePosition |= 0x8000;
    PutRecord(i < f ? first : second, it, words);
  }

  // The head is little-endian on every model, while the records behind it follow the panel's
  // order.
  plat::ByteWriter head(plat::Endian::Little);
  head.u32(uint32_t(words * 2 * (blocks + f)));
  head.u32(f ? blockData + split : blockData);
  t.firstTable = head.take();
  t.firstTable.insert(t.firstTable.end(), first.data().begin(), first.data().end());
  t.firstTable.insert(t.firstTable.end(), t.BlockData.begin(), t.BlockData.end());
  t.firstTable.insert(t.firstTable.end(), frames.begin(), frames.begin() + split);

  plat::ByteWriter head2(plat::Endian::Little);
  head2.u32(s ? uint32_t(words * 2 * s) : 0);
  head2.u32(s ? length - split : 0);
  t.secondTable = head2.take();
  t.secondTable.insert(t.secondTable.end(), second.data().begin(), second.data().end());
  t.secondTable.insert(t.secondTable.end(), frames.begin() + split, frames.end());
}

}  // namespace kiltrum
