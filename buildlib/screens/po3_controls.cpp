// The controls of one part of the PO3: dispatch by first-generation code, the control register
// with its deferred references, the switch groups and the part's control device list.
#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>

#include "buildlib/frame/build_session.h"
#include "buildlib/screens/gen1_common.h"
#include "buildlib/screens/po3_converter.h"
#include "model/pac_codes.h"
#include "platform/base/codepage.h"

namespace kiltrum::screens {

namespace {

// Turns the control records of one part into panel records and the tables that index them.
// ConvertPartControlsPac resets the per-part state, then has ConvertControlPac pass each record to
// the converter for its code. While those run, nodes, declarations, the register and the deferred
// references fill up, because a record may refer to a control that comes later. Once all are read,
// references are patched into screenHead, overlapping plain nodes are grouped, and group words and
// device slots are written back into the finished records. The grouping must precede that last
// step, which uses its group words and sequence numbers.
void AppendName10(plat::Bytes& out, const std::string& name) {
  size_t at = out.size();
  out.resize(at + 10, 0);
  std::copy_n(name.begin(), std::min<size_t>(name.size(), 9), out.begin() + long(at));
}

}  // namespace

void Po3Converter::Log(const char* format, ...) {
  // vsnprintf cuts longer messages to 1023 characters and still terminates them.
  char line[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  session.Log(line);
}

// The node's offset is the present end of screenHead, so this must be called before the control's
// own record is appended there. The record must hold at least 16 bytes, as its position and size
// are read from bytes 8 to 15.
void Po3Converter::AddControlNodePac(std::span<const uint8_t> record, const std::string& name,
                                     int direction, uint16_t subEntries) {
  Node n;
  n.name = name.substr(0, 8);
  n.offset = HeadLength();
  auto s16 = [&](size_t at) { return int32_t(int16_t(plat::LoadU16(record.data() + at, plat::Endian::Big))); };
  const int32_t x = s16(8), y = s16(10), w = s16(12), h = s16(14);
  n.left = x;
  n.top = y;
  // The direction tells which corner x and y name; the edges are inclusive, hence the 1. With x =
  // 100, w = 20 and direction 1, left is 81 and right is 100.
  if (direction == 1 || direction == 2) n.left = x - w + 1;
  if (direction == 2 || direction == 3) n.top = y - h + 1;
  n.right = n.left + w - 1;
  n.bottom = n.top + h - 1;
  n.sequence = sequenceCounter++;
  n.subEntries = subEntries;
  n.head = subEntries != 0;
  n.groupWord = n.head ? 0xFFFF : n.sequence;
  nodes.push_back(n);
}

// The returned reference points into the vector, so it holds only until the next declaration is
// added; fill in the device before that.
Po3ControlDevice& Po3Converter::AddDeviceDeclarationPac(uint16_t count, uint16_t words) {
  Po3ControlDevice d;
  d.elements = count;
  d.wordsPerElement = words;
  declarations.push_back(d);
  return declarations.back();
}

void Po3Converter::RegisterControl(const std::string& name, uint16_t entries, int32_t key) {
  register_.push_back({name, registerIndex_, key});
  // A control takes as many index numbers as it has entries: one registered at 4 with 3 entries
  // puts the next at 7.
  registerIndex_ = uint16_t(registerIndex_ + entries);
}

void Po3Converter::DeferNameReference(const std::string& name, uint32_t position) {
  byName_.push_back({name, position});
}

void Po3Converter::DeferNextSameKeyReference(const std::string& name, uint32_t position) {
  nextSameKey_.push_back({name, position});
}

int32_t Po3Converter::FirstIndexOfKey(int32_t key) const {
  // Key 0 stands for the control registered last, not for a search.
  if (key == 0) return register_.empty() ? -1 : register_.back().first;
  for (const RegisterEntry& e : register_)
    if (e.key == key) return e.first;
  return -1;
}

// Patches 16-bit indexes into screenHead after the last control is registered, so that forward
// references resolve too. Names compare without case and the first of two equal names wins; a name
// that is not found gives 0xFFFF.
void Po3Converter::ResolveReferences() {
  auto put = [&](uint32_t at, uint16_t v) {
    if (at + 2 <= screenHead.size()) plat::StoreU16(screenHead.data() + at, v, plat::Endian::Big);
  };
  auto find = [&](const std::string& name) -> int {
    for (size_t i = 0; i < register_.size(); ++i)
      if (plat::EqualsNoCase(register_[i].name, name)) return int(i);
    return -1;
  };
  for (const Deferred& d : byName_) {
    int i = find(d.name);
    put(d.position, i < 0 ? 0xFFFF : register_[size_t(i)].first);
  }
  for (const Deferred& d : nextSameKey_) {
    int i = find(d.name);
    uint16_t v = 0xFFFF;
    if (i >= 0) {
      // The search starts behind the control itself and does not wrap, so the last control of a
      // key gets 0xFFFF.
      for (size_t k = size_t(i) + 1; k < register_.size(); ++k)
        if (register_[k].key == register_[size_t(i)].key) {
          v = register_[k].first;
          break;
        }
    }
    put(d.position, v);
  }
}

uint32_t Po3Converter::CompileControlOperationCodePac(const std::string& expression, bool filtered,
                                                      const std::string& control) {
  // The offset is taken before the code is appended, so it marks where this expression begins. It
  // is returned even after a compile error, which shows only in the log and the status.
  const uint32_t at = uint32_t(operationCode.size());
  plat::Bytes code;
  if (compiler.CompileOperationCode(expression, filtered ? 1 : 0, code) != 0) {
    Log("Screen[%s].Parts[%s].Control[%s] : incorrect operation code.(EL002)\n", screenName.c_str(),
        partName.c_str(), control.c_str());
    FailStatus();
  }
  operationCode.insert(operationCode.end(), code.begin(), code.end());
  return at;
}

void Po3Converter::AddNameReferencePac(const std::string& name, uint16_t a, uint16_t b,
                                       uint32_t position) {
  // These entries are little-endian, unlike the big-endian records in screenHead.
  plat::ByteWriter w(plat::Endian::Little);
  w.fixedString(name.substr(0, 9), 10);
  w.u8(0);
  w.u16(a);
  w.u16(b);
  w.u32(position);
  w.fixedString(partName.substr(0, 9), 10);
  w.u16(0xFFFF);
  nameRefs.insert(nameRefs.end(), w.data().begin(), w.data().end());
  ++nameRefCount;
}

int16_t Po3Converter::ConvertControlPac(size_t end) {
  const uint16_t code = InU16(pac, cursor);
  const size_t size = GetPacControlBodySize(code);
  if (size == 0 || cursor + 2 + size > end) {
    Log("Abnormal control exists in Screen[%s].Parts[%s]. (EL001)\n", screenName.c_str(),
        partName.c_str());
    return -1;
  }
  // The cursor rests on the start of the body while the converter runs, and moves past it only
  // afterwards, by the size fixed for the code.
  cursor += 2;
  std::span<const uint8_t> body(pac.data() + cursor, size);
  switch (code) {
    case kPacSwitch: ConvertSwitchPo3(body); break;
    case kPacSelector: ConvertSelectorSwitchPo3(body); break;
    case kPacSpecialSwitch: ConvertSpecialSwitchPo3(body); break;
    case kPacShift: ConvertShiftPo3(body); break;
    case kPacNumber: ConvertNumberIndicatorPo3(body); break;
    case kPacCharacter: ConvertCharacterIndicatorPo3(body); break;
    case kPacClock: ConvertClockPo3(body); break;
    case kPacFigure: ConvertFigureIndicatorPo3(body); break;
    case kPacPlot:
    case kPacBar:
    case kPacBreakLine:
    case kPacFree:
    case kPacSlider:
    case kPacMeter: ConvertGraphPo3(code, body); break;
    case kPacBand: ConvertBandPo3(body); break;
    case kPacCircle: ConvertCirclePo3(body); break;
    case kPacLamp: ConvertLampPo3(body); break;
    case kPacPipe: ConvertPipePo3(body); break;
    case kPacNumberLamp: ConvertNumberLampPo3(body); break;
    case kPacCharLamp: ConvertCharacterLampPo3(body); break;
    default: break;
  }
  cursor += size;
  return 0;
}

int16_t Po3Converter::ConvertPartControlsPac(uint32_t& slotsOffset) {
  slotsOffset = uint32_t(controlOffsets.size() * 4);
  // The block's length word lies just before the cursor and counts the bytes after itself: with
  // the cursor at 204 and a length of 60, the block ends at 264.
  const size_t blockEnd = cursor - 4 + 4 + InU32(pac, cursor - 4);
  const uint16_t n = InU16(pac, cursor);
  cursor += 2;
  nodes.clear();
  declarations.clear();
  sequenceCounter = 0;
  lastPlainCount = 0;
  register_.clear();
  registerIndex_ = 0;
  byName_.clear();
  nextSameKey_.clear();
  if (n == 0) {
    nameList.push_back(0);
    nameList.push_back(0);
    partControlCounts.push_back(0);
    slotsOffset = kPo3Absent;
    return 0;
  }
  for (uint16_t i = 0; i < n; ++i)
    if (ConvertControlPac(std::min(blockEnd, pac.size())) != 0) {
      register_.clear();
      return -1;
    }
  ResolveReferences();
  register_.clear();
  byName_.clear();
  nextSameKey_.clear();
  uint32_t entries = 0;
  {
    // The first n top-level nodes and the sub-entries of the heads among them.
    size_t k = 0;
    // A head is followed in nodes by its sub-entries, so k jumps over them. One plain control and
    // one head with 3 sub-entries give 1 + 4 = 5 entries.
    for (uint16_t top = 0; top < n && k < nodes.size(); ++top) {
      entries += 1 + nodes[k].subEntries;
      k += 1 + nodes[k].subEntries;
    }
  }
  // A part counts its entries in signed 16-bit words: more than that is a damaged screen, refused
  // before its entries are grouped (which compares them pair by pair).
  if (entries > uint32_t(INT16_MAX)) {
    nodes.clear();
    declarations.clear();
    Log("Failed to read Screen[%s].(EL008)\n", screenName.c_str());
    return -1;
  }
  nameList.push_back(uint8_t(entries));
  nameList.push_back(uint8_t(entries >> 8));
  BuildSwitchGroupsPac(lastPlainCount);
  WriteControlGroupWordsPac();
  nodes.clear();
  declarations.clear();
  controlEntryCount = uint16_t(controlEntryCount + entries);
  partControlCounts.push_back(uint16_t(entries));
  return int16_t(entries);
}

void Po3Converter::BuildSwitchGroupsPac(uint16_t& plainCount) {
  for (size_t p = 0; p < nodes.size(); ++p) {
    for (size_t q = p; q < nodes.size(); ++q) {
      Node& a = nodes[p];
      Node& b = nodes[q];
      // A plain node starts with its own sequence number as group word, so equal words mean
      // already joined. Heads take no part.
      if (a.head || b.head || a.groupWord == b.groupWord) continue;
      if (a.right < b.left || b.right < a.left || a.bottom < b.top || b.bottom < a.top) continue;
      // Relabelling every node of the higher group makes the grouping transitive: if 0 overlaps 2
      // and 2 overlaps 1, all three end with word 0 although 0 and 1 never touch.
      const uint16_t low = std::min(a.groupWord, b.groupWord), high = std::max(a.groupWord, b.groupWord);
      for (Node& m : nodes)
        if (!m.head && m.groupWord == high) m.groupWord = low;
    }
  }
  plainCount = 0;
  int32_t groups = 0;
  for (size_t i = 0; i < nodes.size(); ++i) {
    Node& n = nodes[i];
    AppendName10(nameList, n.name);
    controlOffsets.push_back(n.offset);
    if (n.head) continue;
    ++plainCount;
    // Groups are numbered in the order of their first node, which WriteControlGroupWordsPac relies
    // on to find each group's first member.
    if (n.groupIndex >= 0) continue;
    for (size_t k = i; k < nodes.size(); ++k)
      if (!nodes[k].head && nodes[k].groupWord == n.groupWord) nodes[k].groupIndex = groups;
    ++groups;
  }
  switchGroupCount = uint16_t(switchGroupCount + groups);
  uint16_t position = 0;
  for (int32_t g = 0; g < groups; ++g) {
    const uint16_t start = position;
    size_t last = 0;
    for (Node& n : nodes) {
      if (n.groupIndex != g) continue;
      // From here the group word is the group's starting position in this part's list; membership
      // now rests on groupIndex alone.
      n.groupWord = start;
      last = switchGroups.size();
      switchGroups.push_back(uint8_t(n.sequence >> 8));
      switchGroups.push_back(uint8_t(n.sequence));
      ++position;
    }
    // The top bit of the last member's high byte ends the group. Sequences 0 and 2 in one group
    // and 1 in another give 00 00, 80 02, 80 01, with group words 0, 0 and 2.
    switchGroups[last] |= 0x80;
  }
  for (Po3ControlDevice& d : declarations)
    for (const Node& n : nodes)
      if (n.name == d.control) {
        d.sequence = n.sequence;
        break;
      }
}

void Po3Converter::WriteControlGroupWordsPac() {
  int32_t k = 0;
  for (const Node& n : nodes) {
    if (n.offset + 8 > screenHead.size()) continue;
    // k matches only at the first member of each group, which alone gets the mark in byte 5.
    if (n.groupIndex == k && !n.head) {
      screenHead[n.offset + 5] = 1;
      ++k;
    }
    plat::StoreU16(screenHead.data() + n.offset + 6, n.head ? 0xFFFF : n.groupWord, plat::Endian::Big);
  }
  partDeviceList.clear();
  if (declarations.empty()) return;
  plat::ByteWriter w(plat::Endian::Little);
  w.u16(uint16_t(declarations.size()));
  for (Po3ControlDevice& d : declarations) {
    uint16_t flags = d.deviceFlag == 1 ? 1 : 0;
    // On a return of 1 the compiler has replaced d.sequence with the memory-table number, so the
    // control's own sequence must have been set before this call.
    if (compiler.DeclareControlDevice(partName, d) == 1) {
      // A memory-table device: its slots receive the table's words.
      const bool pair = d.deviceFlag == 1;
      uint32_t sum = 0;
      for (uint32_t i = 0; i < d.elements; ++i) {
        const size_t at = d.slotPosition + size_t(i) * d.stride;
        // Each element's slot gets the table number plus the words used by the elements before it.
        // For number 100, 2 words per element and a device flag of 1, the slots hold 100, 104 and
        // 108, each plus 0x4000.
        const uint16_t v = uint16_t(sum + d.sequence + (pair ? 0x4000 : 0));
        if (at + 2 <= screenHead.size()) plat::StoreU16(screenHead.data() + at, v, plat::Endian::Big);
        sum += uint32_t(d.wordsPerElement) * (pair ? 2 : 1);
      }
      flags |= 0x8000;
    }
    w.fixedString(d.control.substr(0, 9), 10);
    w.fixedString(d.device.substr(0, 21), 22);
    // The word count is not doubled for a device flag of 1; bit 0 of the flags carries that, and
    // bit 15 marks a memory-table device.
    w.u16(uint16_t(d.elements * d.wordsPerElement));
    w.u16(flags);
  }
  partDeviceList = w.take();
}

}  // namespace kiltrum::screens
