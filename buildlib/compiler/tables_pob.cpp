// The screen-level tables that the compiler leaves in the POB sections for the link step:
// static-storage variables (0), calls (1), functions (2), GOSUBs (3), global subroutines (4),
// qualified names (5), texture and text names (7), ports and host (21-24), devices (25, 26).
#include <algorithm>

#include "buildlib/compiler/compiler_pob.h"

namespace kiltrum::compiler {

namespace {

// Serializes what the compiler gathered into numbered byte sections. WriteProgramTables turns
// variables and declared devices into records appended to buffers that the object keeps, and
// WriteScreenTables frames those buffers and the other gathered lists as sections.
// WriteScreenTables must therefore run after the last WriteProgramTables call, or later records
// would miss their section. A section whose list is empty is left as it was, not emptied. The
// device tables use kDeviceTableOrder, the others the panel's byte order.
void CountedTable(plat::Bytes& out, const std::vector<plat::Bytes>& records, plat::Endian e) {
  if (records.empty()) return;
  out.clear();
  PutU16(out, static_cast<uint16_t>(records.size()), e);
  for (const plat::Bytes& r : records) out.insert(out.end(), r.begin(), r.end());
}

}  // namespace

void CompilerPob::WriteProgramTables() {
  const plat::Endian e = PanelEndian();
  for (const auto& v : staticVars_) {
    const plat::Bytes* init = v->init[0] ? &*v->init[0] : nullptr;
    // A variable that is neither used nor initialized gets no record; an initial value alone is
    // enough to keep it.
    if (!v->used && !init) continue;
    plat::Bytes r;
    PutField(r, v->name, 22);
    // For example, base type 1 as a global array gives 1 + 4 + 0x40 = 0x45.
    uint8_t code = static_cast<uint8_t>(v->BaseType() + (v->IsArray() ? 4 : 0));
    if (v->cls == kGlobal) code = static_cast<uint8_t>(code + 0x40);
    if (v->cls == kBackup) code = static_cast<uint8_t>(code + 0x80);
    r.push_back(code);
    PutU16(r, v->stringSize, e);
    PutU16(r, v->dimCount, e);
    for (uint16_t d : v->dims) PutU16(r, d, e);
    PutField(r, msgPart_, 10);
    // Records vary in length, so a count goes ahead of the use positions and a size ahead of the
    // initial value, 0 when there is none.
    PutU16(r, static_cast<uint16_t>(v->uses.size()), e);
    for (uint32_t p : v->uses) PutU32(r, p, e);
    if (init) {
      PutU32(r, static_cast<uint32_t>(init->size()), e);
      r.insert(r.end(), init->begin(), init->end());
    } else {
      PutU32(r, 0, e);
    }
    varRecords_.push_back(std::move(r));
  }
  WriteDeclaredDevices();
}

// The program's declared devices, in two groups: the ordinary devices and those of the second
// kind.
void CompilerPob::WriteDeclaredDevices() {
  const plat::Endian e = kDeviceTableOrder;
  // A negative connection_[0] suppresses the device groups altogether, even when devices are
  // declared.
  if (connection_[0] < 0) return;
  for (int group = 0; group < 2; ++group) {
    std::vector<const DeclaredDevice*> list;
    for (const DeclaredDevice& d : devices_)
      if (((d.attribute & 0x8000) != 0) == (group == 1)) list.push_back(&d);
    // An empty group is neither written nor counted, which keeps deviceGroupCount_ equal to the
    // number of groups in deviceGroups_.
    if (list.empty()) continue;
    PutU16(deviceGroups_, group == 0 ? 0x1234 : 0x2345, e);
    PutU16(deviceGroups_, static_cast<uint16_t>(programIndex_ + 1), e);
    PutU16(deviceGroups_, deviceWord_, e);
    PutU16(deviceGroups_, static_cast<uint16_t>(list.size()), e);
    for (const DeclaredDevice* d : list) {
      PutField(deviceGroups_, d->name, 22);
      PutU32(deviceGroups_, d->word, e);
      PutU16(deviceGroups_, d->size, e);
      // Only the low byte is stored, so bit 15, which chose the group, survives just in the
      // group's marker, 0x1234 or 0x2345.
      deviceGroups_.push_back(static_cast<uint8_t>(d->attribute));
      PutU16(deviceGroups_, static_cast<uint16_t>(d->origins.size()), e);
      for (const DeviceOrigin& o : d->origins) {
        PutField(deviceGroups_, o.station, 4);
        deviceGroups_.push_back(o.stationKind);
        PutU16(deviceGroups_, o.stationPosition, e);
        PutField(deviceGroups_, o.device, 19);
        deviceGroups_.push_back(o.deviceKind);
        PutU16(deviceGroups_, o.devicePosition, e);
      }
    }
    ++deviceGroupCount_;
  }
}

// Each section is cleared before it is filled, so a repeated call replaces its content. The
// gathered lists themselves are not cleared here.
void CompilerPob::WriteScreenTables() {
  const plat::Endian e = PanelEndian();
  CountedTable(sections[0], varRecords_, e);
  CountedTable(sections[1], callRecords_, e);
  CountedTable(sections[2], defRecords_, e);
  CountedTable(sections[3], gosubRecords_, e);
  CountedTable(sections[4], subRecords_, e);
  CountedTable(sections[5], qualifiedRecords_, e);
  CountedTable(sections[7], nameRecords_, e);
  if (!pio_.empty()) {
    plat::Bytes& s = sections[21];
    s.clear();
    PutU16(s, 0xFFFF, e);
    PutU16(s, static_cast<uint16_t>(pio_.size()), e);
    PutU16(s, 6, e);
    for (const Pio& p : pio_) {
      PutU16(s, p.port, e);
      PutU16(s, p.mode, e);
      PutU16(s, p.program, e);
    }
  }
  // connection_[6] decides which of two layouts fills section 22: 1 lists the host openings, 2 the
  // memory table. Any other value leaves the section untouched.
  if (connection_[6] == 1 && !hostOpenings_.empty()) {
    plat::Bytes& s = sections[22];
    s.clear();
    PutField(s, msgScreen_, 10);
    PutU16(s, 0xFFFF, e);
    PutU16(s, static_cast<uint16_t>(hostOpenings_.size()), e);
    PutU16(s, 16, e);
    for (const auto& h : hostOpenings_) {
      PutField(s, h.first, 10);
      PutU16(s, h.second, e);
    }
  } else if (connection_[6] == 2 && !memoryTable_.empty()) {
    // Only the low 14 bits order the entries: 0x8003 comes before 0x0005, while 0x4005 and 0x0005
    // compare equal and keep the order in which they were recorded.
    std::stable_sort(memoryTable_.begin(), memoryTable_.end(),
                     [](const MemoryTableEntry& a, const MemoryTableEntry& b) {
                       return (a.word & 0x3FFF) < (b.word & 0x3FFF);
                     });
    plat::Bytes& s = sections[22];
    s.clear();
    PutU16(s, static_cast<uint16_t>(memoryTable_.size()), e);
    for (const MemoryTableEntry& m : memoryTable_) {
      PutU16(s, 0xFFFF, e);
      PutU16(s, m.program, e);
      PutU16(s, m.declWord, e);
      PutU16(s, m.word, e);
    }
  }
  auto openings = [&](plat::Bytes& s, const std::vector<uint16_t>& list) {
    if (list.empty()) return;
    s.clear();
    PutU16(s, 0xFFFF, e);
    PutU16(s, static_cast<uint16_t>(list.size()), e);
    PutU16(s, 6, e);
    for (uint16_t p : list) PutU16(s, p, e);
  };
  openings(sections[23], bcrOpenings_);
  openings(sections[24], tkyOpenings_);
  if (deviceGroupCount_ > 0) {
    plat::Bytes& s = sections[25];
    s.clear();
    // The count has to wait until now, since the groups were appended one at a time. It uses the
    // same byte order as the groups behind it.
    PutU16(s, deviceGroupCount_, kDeviceTableOrder);
    s.insert(s.end(), deviceGroups_.begin(), deviceGroups_.end());
  }
  CountedTable(sections[26], deviceRefRecords_, kDeviceTableOrder);
}

}  // namespace kiltrum::compiler
