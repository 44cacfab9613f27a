// The controls of one arrangement part: dispatch to the converters, the register of the part's
// controls with its deferred references, the switch groups and the part's control device list.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <unordered_map>

#include "buildlib/frame/build_session.h"
#include "buildlib/screens/pob_converter.h"
#include "model/control_record.h"
#include "model/record_fields.h"
#include "platform/base/codepage.h"

namespace kiltrum::screens {

namespace {

// Stored size of a control record as the model gives it, 0 for a type without a converter. A
// negative entry count or text length (a word of 0x8000 and up), which the model's size takes as
// none, claims more bytes than any part block holds: the block is damaged.
size_t ControlSize(std::span<const uint8_t> rec) {
  if (GetControlRecordCount(rec) < 0) return std::numeric_limits<size_t>::max();
  return GetControlRecordSize(rec);
}

// Disjoint sets of plain entries; the representative keeps the smallest sequence number. The
// sets live in a list the caller keeps.
struct Groups {
  std::vector<int>& parent;
  Groups(std::vector<int>& list, size_t n) : parent(list) {
    parent.resize(n);
    for (size_t i = 0; i < n; ++i) parent[i] = int(i);
  }
  int Find(int i) {
    while (parent[size_t(i)] != i) {
      parent[size_t(i)] = parent[size_t(parent[size_t(i)])];
      i = parent[size_t(i)];
    }
    return i;
  }
  void Join(int a, int b) {
    a = Find(a);
    b = Find(b);
    if (a == b) return;
    if (a < b)
      parent[size_t(b)] = a;
    else
      parent[size_t(a)] = b;
  }
};

// The working lists of the switch grouping, kept by each thread from one part to the next and
// from screen to screen: grouping a part's controls allocates nothing once they have grown.
struct GroupLists {
  std::vector<int> parent;
  std::vector<size_t> plain, wide, order;
  std::vector<int16_t> indexOfRoot;
  std::vector<uint32_t> groupStart;
  std::unordered_map<int64_t, std::vector<size_t>> cells;
};

GroupLists& ThreadGroupLists() {
  thread_local GroupLists lists;
  return lists;
}

bool Intersect(const ControlListEntry& a, const ControlListEntry& b) {
  return a.x1 <= b.x2 && b.x1 <= a.x2 && a.y1 <= b.y2 && b.y1 <= a.y2;
}

// Every kind's row by its stored type code, in the order of the kinds' list.
#define QX_KIND_CONVERTER_ROW(Name, code) {kCtrl##Name, &k##Name##Pob},
constexpr ControlKindRow<KindConverter> kKindRows[] = {QX_CONTROL_KINDS(QX_KIND_CONVERTER_ROW)};
#undef QX_KIND_CONVERTER_ROW
static_assert(std::size(kKindRows) == kControlKindCount);

// The row of a stored control type; nullptr for a type the model does not know.
const KindConverter* FindKindConverter(uint16_t type) { return FindControlKindRow(kKindRows, type); }

}  // namespace

uint16_t ControlInput::U16(size_t at) const {
  return at + 2 <= rec.size() ? plat::LoadU16(rec.data() + at, plat::Endian::Little) : 0;
}
uint32_t ControlInput::U32(size_t at) const {
  return at + 4 <= rec.size() ? plat::LoadU32(rec.data() + at, plat::Endian::Little) : 0;
}
float ControlInput::F32(size_t at) const {
  uint32_t bits = U32(at);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}
std::string ControlInput::Text(size_t at, size_t n) const {
  if (at >= rec.size()) return {};
  return FieldText(reinterpret_cast<const char*>(rec.data() + at), std::min(n, rec.size() - at));
}

int16_t PobConverter::ConvertPartControls(uint32_t& controlListOffset) {
  controlListOffset = uint32_t(controlOffsets.size() * 4);
  uint32_t body = 0, count = 0;
  if (!ReadBlock(cursor, body, count) || count > 0x7FFF) {
    ReportDamagedFile();
    return -1;
  }
  const size_t end = cursor + 16 + body;
  cursor += 16;
  controlList.clear();
  deviceReferences.clear();
  register_.clear();
  registerOffset_ = 0;
  byName_.clear();
  nextSameId_.clear();
  lastPlainCount_ = 0;
  if (count > 0) register_.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    if (cursor + 2 > end) {
      ReportDamagedFile();
      return -1;
    }
    const size_t size = ControlSize(std::span<const uint8_t>(pad.data() + cursor, end - cursor));
    if (size > end - cursor) {
      ReportDamagedFile();
      return -1;
    }
    if (ConvertControl() < 0) return -1;
  }
  cursor = end;

  // A part's entries are counted and grouped in 16-bit words: a ream that made more is damaged.
  if (controlList.size() > 0x7FFF) {
    ReportDamagedFile();
    return -1;
  }
  uint16_t entries = 0;
  if (count > 0) {
    ResolveRegisterReferences();
    entries = uint16_t(controlList.size());
    PanelRecord n(2, panel);
    n.U16(0, entries);
    plat::Bytes& names = sections[kSecNameList];
    names.insert(names.end(), n.bytes().begin(), n.bytes().end());
    if (BuildSwitchGroups(lastPlainCount_) < 0) return -1;
    WriteControlGroupWords();
  } else {
    sections[kSecNameList].push_back(0);
    sections[kSecNameList].push_back(0);
  }
  controlList.clear();
  deviceReferences.clear();
  controlEntryCount = uint16_t(controlEntryCount + entries);
  partControlCounts.push_back(entries);
  return int16_t(entries);
}

int16_t PobConverter::ConvertControl() {
  ControlInput c;
  c.padOffset = cursor;
  const size_t available = pad.size() - cursor;
  const size_t size = ControlSize(std::span<const uint8_t>(pad.data() + cursor, available));
  const uint16_t type = plat::LoadU16(pad.data() + cursor, plat::Endian::Little);
  const KindConverter* kind = FindKindConverter(type);
  const auto convert = kind ? (littleEndian ? kind->littleEndian : kind->bigEndian) : nullptr;
  const bool undefined = size == 0 || (kind && !convert);
  if (undefined) {
    Log("Abnormal control exists in Screen[%s].Parts[%s]. (EL001)\n", screenName.c_str(),
        partName.c_str());
    status = -1;
    return -1;
  }
  c.rec = std::span<const uint8_t>(pad.data() + cursor, size);
  c.name = c.Text(kControlNameOffset, kControlNameSize);
  if (c.name.size() > 9) c.name.resize(9);
  cursor += size;
  return convert ? convert(*this, c) : -1;
}

// ---- Register of the part's controls.

void PobConverter::RegisterControl(const std::string& name, uint16_t size, int16_t id) {
  register_.push_back(RegisterEntry{name, uint16_t(registerOffset_), id});
  registerOffset_ += size;
}

void PobConverter::DeferNameReference(const std::string& name, uint32_t position) {
  byName_.push_back(Deferred{name, position});
}

void PobConverter::DeferNextSameIdReference(const std::string& name, uint32_t position) {
  nextSameId_.push_back(Deferred{name, position});
}

int32_t PobConverter::LookUpRegisteredId(int16_t id) const {
  if (id == 0) return register_.empty() ? -1 : register_.back().offset;
  for (const RegisterEntry& e : register_)
    if (e.id == id) return e.offset;
  return -1;
}

void PobConverter::ResolveRegisterReferences() {
  plat::Bytes& head = sections[kSecScreenHead];
  auto put = [&](uint32_t position, uint16_t v) {
    if (position + 2 <= head.size()) plat::StoreU16(head.data() + position, v, panel);
  };
  for (const Deferred& d : byName_) {
    uint16_t v = 0xFFFF;
    for (const RegisterEntry& e : register_)
      if (plat::EqualsNoCase(e.name, d.name)) {
        v = e.offset;
        break;
      }
    put(d.position, v);
  }
  for (const Deferred& d : nextSameId_) {
    uint16_t v = 0xFFFF;
    for (size_t i = 0; i < register_.size(); ++i) {
      if (!plat::EqualsNoCase(register_[i].name, d.name)) continue;
      for (size_t j = i + 1; j < register_.size(); ++j)
        if (register_[j].id == register_[i].id) {
          v = register_[j].offset;
          break;
        }
      break;
    }
    put(d.position, v);
  }
  register_.clear();
  byName_.clear();
  nextSameId_.clear();
}

// ---- Switch groups.

int16_t PobConverter::BuildSwitchGroups(uint16_t& plainCount) {
  std::vector<ControlListEntry>& list = controlList;
  const size_t n = list.size();
  GroupLists& lists = ThreadGroupLists();

  // Plain entries whose areas intersect, directly or through others, share a group. The groups
  // are the same whichever intersecting pairs are joined first: a part of a few plain entries
  // compares every pair. Else candidates are found through a grid of cells about the size of an
  // average entry, so that grouping many switches stays close to linear. An entry that would
  // cover more than a few cells (a damaged record's area can span the whole 16-bit plane while
  // the average is a dot) is compared with every plain entry instead, so that the grid never
  // grows past a few cells per entry.
  constexpr int64_t kMostCells = 64;
  constexpr size_t kEveryPairUpTo = 32;
  Groups groups(lists.parent, n);
  std::vector<size_t>& plain = lists.plain;
  plain.clear();
  int64_t sumW = 0, sumH = 0;
  for (size_t i = 0; i < n; ++i)
    if (list[i].followers == 0) {
      plain.push_back(i);
      sumW += list[i].x2 - list[i].x1 + 1;
      sumH += list[i].y2 - list[i].y1 + 1;
    }
  if (plain.size() <= kEveryPairUpTo) {
    for (size_t a = 1; a < plain.size(); ++a)
      for (size_t b = 0; b < a; ++b)
        if (Intersect(list[plain[a]], list[plain[b]])) groups.Join(int(plain[a]), int(plain[b]));
  } else {
    const int64_t cw = std::max<int64_t>(1, sumW / int64_t(plain.size()));
    const int64_t ch = std::max<int64_t>(1, sumH / int64_t(plain.size()));
    auto cellOf = [](int64_t v, int64_t size) { return v >= 0 ? v / size : -((-v + size - 1) / size); };
    std::unordered_map<int64_t, std::vector<size_t>>& cells = lists.cells;
    cells.clear();
    std::vector<size_t>& wide = lists.wide;
    wide.clear();
    for (size_t i : plain) {
      const ControlListEntry& e = list[i];
      int64_t cx1 = cellOf(e.x1, cw), cx2 = cellOf(std::max(e.x1, e.x2), cw);
      int64_t cy1 = cellOf(e.y1, ch), cy2 = cellOf(std::max(e.y1, e.y2), ch);
      if ((cx2 - cx1 + 1) * (cy2 - cy1 + 1) > kMostCells) {
        wide.push_back(i);
        continue;
      }
      for (int64_t cy = cy1; cy <= cy2; ++cy)
        for (int64_t cx = cx1; cx <= cx2; ++cx) {
          std::vector<size_t>& bucket = cells[(cy << 32) ^ (cx & 0xFFFFFFFF)];
          for (size_t j : bucket)
            if (Intersect(e, list[j])) groups.Join(int(i), int(j));
          bucket.push_back(i);
        }
    }
    for (size_t i : wide)
      for (size_t j : plain)
        if (j != i && Intersect(list[i], list[j])) groups.Join(int(i), int(j));
    cells.clear();
  }

  // Group indices in list order of each group's first entry; names and record offsets of every
  // entry, group records included.
  std::vector<int16_t>& indexOfRoot = lists.indexOfRoot;
  indexOfRoot.assign(n, -1);
  int16_t nextIndex = 0;
  plainCount = 0;
  plat::Bytes& names = sections[kSecNameList];
  ScreenPart& part = screenParts.back();
  names.reserve(names.size() + 10 * n);
  for (size_t i = 0; i < n; ++i) {
    ControlListEntry& e = list[i];
    size_t at = names.size();
    names.resize(at + 10, 0);
    std::memcpy(names.data() + at, e.name.data(), std::min<size_t>(e.name.size(), 9));
    part.controls.push_back(e.name);
    controlOffsets.push_back(e.offset);
    if (e.followers != 0) continue;
    ++plainCount;
    int root = groups.Find(int(i));
    e.groupId = list[size_t(root)].sequence;
    if (indexOfRoot[size_t(root)] < 0) indexOfRoot[size_t(root)] = nextIndex++;
    e.groupIndex = indexOfRoot[size_t(root)];
  }
  switchGroupCount = uint16_t(switchGroupCount + nextIndex);

  // The group table: per group the sequence numbers of its entries in list order, the last one
  // marked; each entry's group word is the table index at which its group starts. The plain
  // entries are ordered by group (in list order within each) by counting them.
  std::vector<uint32_t>& start = lists.groupStart;
  start.assign(static_cast<size_t>(nextIndex) + 1, 0);
  for (size_t i : plain) ++start[size_t(list[i].groupIndex) + 1];
  for (size_t g = 1; g < start.size(); ++g) start[g] += start[g - 1];
  std::vector<size_t>& order = lists.order;
  order.resize(plain.size());
  for (size_t i : plain) order[start[size_t(list[i].groupIndex)]++] = i;
  plat::Bytes& table = sections[kSecSwitchGroups];
  table.reserve(table.size() + 2 * order.size() + 2);
  uint16_t index = 0;
  for (size_t k = 0, first = 0; k < order.size(); ++k) {
    ControlListEntry& e = list[order[k]];
    if (k > 0 && list[order[k - 1]].groupIndex != e.groupIndex) first = k;
    const bool last = k + 1 == order.size() || list[order[k + 1]].groupIndex != e.groupIndex;
    e.groupId = int16_t(index - (k - first));
    uint16_t word = uint16_t(e.sequence);
    if (last) word |= 0x8000;
    const size_t at = table.size();
    table.resize(at + 2);
    plat::StoreU16(table.data() + at, word, panel);
    ++index;
  }
  if (plainCount % 2 != 0) table.insert(table.end(), 2, 0);

  for (DeviceReference& ref : deviceReferences) {
    for (const ControlListEntry& e : list)
      if (e.name == ref.decl.control) {
        ref.decl.ownerIndex = e.sequence;
        break;
      }
  }
  return 0;
}

void PobConverter::WriteControlGroupWords() {
  plat::Bytes& head = sections[kSecScreenHead];
  int16_t k = 0;
  for (const ControlListEntry& e : controlList) {
    if (e.offset + 8 > head.size()) continue;
    uint8_t* rec = head.data() + e.offset;
    if (e.followers == 0 && e.groupIndex == k) {
      // The first record of a group is marked in the low byte of the word at bytes 4-5; on
      // little-endian panels that byte is byte 4 (the re-packed word keeps its small value in
      // the high byte).
      rec[littleEndian ? 4 : 5] = 1;
      ++k;
    }
    plat::StoreU16(rec + 6, e.followers != 0 ? 0xFFFF : uint16_t(e.groupId), panel);
  }

  partDeviceList.clear();
  if (deviceReferences.empty()) return;
  plat::ByteWriter list(plat::Endian::Little);
  list.u16(uint16_t(deviceReferences.size()));
  for (DeviceReference& ref : deviceReferences) {
    int16_t r = compiler.DeclareControlDevice(partName, ref.decl);
    bool memoryTable = false;
    if (r < 0)
      status = std::min(status, r);
    else if (r == 1) {
      memoryTable = true;
      AssignMemoryTableAddresses(ref);
    }
    list.fixedString(ref.decl.control, 10);
    list.fixedString(ref.decl.device, 22);
    list.u16(uint16_t(ref.decl.instances * ref.decl.continuous));
    list.u16(uint16_t((ref.decl.deviceFlag == 1 ? 1 : 0) | (memoryTable ? 0x8000 : 0)));
  }
  partDeviceList = list.take();
  compiler.SetControlDeviceFinder([this](const std::string& control) {
    return FindControlDevice(partDeviceList, control);
  });
}

void PobConverter::AssignMemoryTableAddresses(const DeviceReference& ref) {
  plat::Bytes& head = sections[kSecScreenHead];
  const bool pair = ref.decl.deviceFlag == 1;
  uint32_t sum = 0;
  for (uint32_t i = 0; i < ref.decl.instances; ++i) {
    size_t at = ref.decl.patchOffset + size_t(i) * ref.decl.stride;
    uint16_t v = uint16_t(sum + uint16_t(ref.decl.ownerIndex) + (pair ? 0x4000 : 0));
    if (at + 2 <= head.size()) plat::StoreU16(head.data() + at, v, panel);
    sum += uint32_t(ref.decl.continuous) * (pair ? 2 : 1);
  }
}

}  // namespace kiltrum::screens
