/*
 * Gathers the device tables that screens carry one by one into a single table per kind, held in
 * the build's DeviceTableSet. SplitDeviceArea cuts a screen's area into spans; for each kind,
 * StartDeviceTable raises the size totals, AddDeviceTable appends a screen's table with its reg
 * patched in, and FinishDeviceTable lays out the final bytes. Global screens have to be added
 * before local ones, because the device numbers given to local screens continue after those the
 * global screens used. The HST layout depends on project option 6, which all three phases read
 * again, so it must not change between them.
 */
#include "buildlib/download/device_tables_link.h"

#include <algorithm>
#include <cstring>

#include "buildlib/frame/build_session.h"

namespace kiltrum {

namespace {

constexpr size_t kPlcRecordSize = 20;
const char* const kPlcNames[4] = {"GLOBAL EVENT", "GLOBAL CYCLIC", "LOCAL EVENT", "LOCAL CYCLIC"};
constexpr uint32_t kLocalDeviceLimit = 0xC000;
constexpr uint32_t kProtocolLimit = 0xFFFF;
constexpr uint16_t kGlobalDeviceLimit = 0x3FFF;

// A missing project or option reads as "..", which is neither "00" nor starts with '1', so HST
// tables are then neither counted nor kept.
std::string Option06(const BuildSession& s) {
  const char* o = s.project ? s.project->options[6] : nullptr;
  return o ? o : "..";
}

// Index tables: header, index entries, items padded to 4.
void FinishIndexTable(YraBuild& b, int kind, plat::Bytes& out) {
  auto& list = b.devices.index[size_t(kind)];
  plat::ByteWriter w(b.panel);
  size_t head = kind == kDevCommon ? 0 : 2;
  size_t entry = kind == kDevHst ? 16 : 6;
  size_t tail = kind == kDevCommon ? 6 : 0;
  if (kind != kDevCommon) w.u16(b.devices.kindCount[size_t(kind)]);
  // Item offsets count from the table's start. Two BCR screens with 4 and 6 item bytes give 2 + 2
  // * 6 = 14 for the first and 18 for the second.
  uint32_t itemsAt = static_cast<uint32_t>(head + entry * list.size() + tail);
  for (const auto& e : list) {
    if (kind == kDevHst) {
      plat::Bytes h = e.header;
      h.resize(16, 0);
      plat::StoreU16(h.data() + 10, e.reg, b.panel);
      plat::StoreU16(h.data() + 14, static_cast<uint16_t>(itemsAt), b.panel);
      w.bytes(h);
    } else {
      w.u16(e.reg);
      w.u16(e.m);
      w.u16(static_cast<uint16_t>(itemsAt));
    }
    itemsAt += static_cast<uint32_t>(e.items.size());
  }
  // The common table has no count in front; an entry of six 0xFF bytes closes its index instead.
  for (size_t i = 0; i < tail; ++i) w.u8(0xFF);
  for (const auto& e : list) w.bytes(e.items);
  while (w.size() % 4) w.u8(0);
  out = w.take();
}

int16_t AddPlcTable(YraBuild& b, std::span<const uint8_t> t, uint16_t reg, bool global) {
  DeviceTableSet& d = b.devices;
  BuildSession& s = b.session;
  int16_t result = kStepDone;
  plat::ByteReader r(t, plat::Endian::Little);
  // The counts and lengths are little-endian whatever the panel, while the fields inside the
  // records are in panel order. The n leading 6-byte items are passed over.
  uint16_t n = r.u16();
  if (!r.skip(size_t(n) * 6)) return result;
  // Sub-table for each of the three groups, local row first. The third group goes to GLOBAL CYCLIC
  // (1) even for a local screen.
  const int groups[2][3] = {{2, 3, 1}, {0, 1, 1}};
  for (int g = 0; g < 3; ++g) {
    uint32_t dl = r.u32();
    uint32_t pl = r.u32();
    // Comparing pl with what dl leaves avoids a sum that could wrap. Groups already added stay
    // when a later one is cut short.
    if (!r.ok() || dl > r.remaining() || pl > r.remaining() - dl) break;
    plat::Bytes records = r.bytes(dl);
    std::span<const uint8_t> protocol = r.view(pl);
    const size_t sub = size_t(groups[global ? 1 : 0][g]);
    const size_t count = records.size() / kPlcRecordSize;
    for (size_t i = 0; i < count; ++i) {
      uint8_t* rec = records.data() + i * kPlcRecordSize;
      plat::StoreU16(rec, reg, b.panel);
      if (!global) {
        // Offset 12 points into the screen's own protocols, so it moves by the bytes gathered
        // before this screen: 8 becomes 48 behind 40 bytes. The protocols must therefore be
        // appended after this loop.
        uint16_t at = plat::LoadU16(rec + 12, b.panel);
        plat::StoreU16(rec + 12, static_cast<uint16_t>(at + d.plcProtocol[sub].size()), b.panel);
      }
      if (!global && g == 2) {
        plat::StoreU16(rec + 6, static_cast<uint16_t>(d.globalCounter + 0x8000), b.panel);
        ++d.globalCounter;
      }
    }
    if (global && count > 0) {
      // The last record's number sets where local numbering goes on: 0x8004 gives 5, so the next
      // local device gets 0x8005. The counter is only ever raised here.
      uint16_t last = plat::LoadU16(records.data() + (count - 1) * kPlcRecordSize + 6, b.panel);
      uint16_t next = static_cast<uint16_t>(uint16_t(last - 0x8000) + 1);
      if (d.globalCounter < next) d.globalCounter = next;
    }
    d.plcDevices[sub].insert(d.plcDevices[sub].end(), records.begin(), records.end());
    d.protocolCount[sub] += pl;
    d.plcProtocol[sub].insert(d.plcProtocol[sub].end(), protocol.begin(), protocol.end());
    if (sub == 2) d.localEventCount += uint32_t(count);
    if (sub == 3) d.localCyclicCount += uint32_t(count);
  }
  // Each count is cleared once its error is logged, so the next screen does not repeat the
  // message. The device count fails at 0xC000 itself, the protocol count only above 0xFFFF.
  for (size_t sub : {2u, 3u}) {
    uint32_t& c = sub == 2 ? d.localEventCount : d.localCyclicCount;
    if (c >= kLocalDeviceLimit) {
      s.LogF("Total device number in communication [%s] exceeds limit.(EL064)\n", kPlcNames[sub]);
      result = kStepErrors;
      c = 0;
    }
  }
  for (size_t sub = 0; sub < 4; ++sub) {
    if (d.protocolCount[sub] > kProtocolLimit) {
      s.LogF("Total protocol number in transmission [%s] exceeds limit.(EL065)\n", kPlcNames[sub]);
      s.LogF("[%ld]Byte Over.\n", long(d.protocolCount[sub] - kProtocolLimit));
      result = kStepErrors;
      d.protocolCount[sub] = 0;
    }
  }
  // This counter is not cleared, so later tables that get this far report the error again.
  if (d.globalCounter > kGlobalDeviceLimit) {
    s.Log("Total device number in global screen exceeds limit.(EL063)\n");
    result = kStepErrors;
  }
  return result;
}

}  // namespace

std::array<std::span<const uint8_t>, 6> SplitDeviceArea(std::span<const uint8_t> area) {
  std::array<std::span<const uint8_t>, 6> out{};
  if (area.size() < 24) return out;
  uint32_t start[6];
  for (size_t k = 0; k < 6; ++k) start[k] = plat::LoadU32(area.data() + 4 * k, plat::Endian::Little);
  for (size_t k = 0; k < 6; ++k) {
    // A start of 0, inside the 24-byte offset record or beyond the area leaves the span empty.
    // Spans point into area, which must outlive them.
    if (start[k] == 0 || start[k] < 24 || start[k] > area.size()) continue;
    size_t end = area.size();
    // A table ends at the next usable start: 24, 0, 60, 0, 0, 0 in 100 bytes gives 24 to 60 and 60
    // to 100.
    for (size_t j = k + 1; j < 6; ++j)
      if (start[j] != 0 && start[j] >= start[k] && start[j] <= area.size()) {
        end = start[j];
        break;
      }
    out[k] = area.subspan(start[k], end - start[k]);
  }
  return out;
}

void StartDeviceTable(YraBuild& b, int kind, size_t screens) {
  DeviceTableSet& d = b.devices;
  auto& t = b.counters.totals;
  switch (kind) {
    // Reads kindCount, which must be filled in before this call.
    case kDevCommon: t[6] += 74u * d.kindCount[0] + 24; break;
    case kDevHst: {
      std::string o = Option06(b.session);
      if (o == "00") break;
      if (!o.empty() && o[0] == '1') t[8] += 8u * uint32_t(screens) + 4100;
      break;
    }
    case kDevBcr: t[9] += 8u * uint32_t(screens); break;
    case kDevTen: t[10] += 8u * uint32_t(screens); break;
    default: break;
  }
}

int16_t AddDeviceTable(YraBuild& b, int kind, std::span<const uint8_t> table, uint16_t reg,
                       bool globalScreen) {
  DeviceTableSet& d = b.devices;
  auto& t = b.counters.totals;
  if (kind == kDevUses) {
    d.deviceUses.insert(d.deviceUses.end(), table.begin(), table.end());
    return kStepDone;
  }
  if (kind == kDevPlc) return AddPlcTable(b, table, reg, globalScreen);
  if (kind == kDevHst) {
    std::string o = Option06(b.session);
    if (!o.empty() && o[0] == '1') {
      plat::ByteReader r(table, b.panel);
      uint16_t count = r.u16();
      // The stored count is capped by the whole 8-byte records present, so a short table is not
      // read past its end.
      size_t n = std::min<size_t>(count, r.remaining() / 8);
      for (size_t i = 0; i < n; ++i) {
        plat::Bytes rec = r.bytes(8);
        plat::StoreU16(rec.data(), reg, b.panel);
        d.hst.insert(d.hst.end(), rec.begin(), rec.end());
      }
      return kStepDone;
    }
    if (o != "00" || table.size() < 16) return kStepDone;
    DeviceTableSet::IndexEntry e;
    e.reg = reg;
    e.header.assign(table.begin(), table.begin() + 16);
    e.m = plat::LoadU16(table.data() + 12, b.panel);
    size_t bytes = std::min<size_t>(size_t(e.m) * 12, table.size() - 16);
    e.items.assign(table.begin() + 16, table.begin() + long(16 + bytes));
    t[8] += 6u * e.m;
    d.index[kDevHst].push_back(std::move(e));
    return kStepDone;
  }
  if (table.size() < 6) return kStepDone;
  DeviceTableSet::IndexEntry e;
  e.reg = reg;
  e.m = plat::LoadU16(table.data() + 2, b.panel);
  const size_t itemSize = kind == kDevCommon ? 6 : 2;
  size_t bytes = std::min<size_t>(size_t(e.m) * itemSize, table.size() - 6);
  e.items.assign(table.begin() + 6, table.begin() + long(6 + bytes));
  if (kind == kDevBcr) t[9] += 4u * e.m;
  if (kind == kDevTen) t[10] += 4u * e.m;
  d.index[size_t(kind)].push_back(std::move(e));
  return kStepDone;
}

void FinishDeviceTable(YraBuild& b, int kind) {
  DeviceTableSet& d = b.devices;
  switch (kind) {
    case kDevCommon: FinishIndexTable(b, kind, d.common); break;
    case kDevBcr: FinishIndexTable(b, kind, d.bcr); break;
    case kDevTen: FinishIndexTable(b, kind, d.ten); break;
    case kDevHst: {
      std::string o = Option06(b.session);
      if (o == "00") {
        FinishIndexTable(b, kind, d.hst);
      } else if (!o.empty() && o[0] == '1') {
        // In this mode the records were appended straight to d.hst, so only the closing 0xFF
        // record is missing.
        d.hst.insert(d.hst.end(), 8, 0xFF);
      } else {
        d.hst.clear();
      }
      break;
    }
    case kDevPlc:
      // Each table is the gathered records, then (when there are protocols) a record of 0xFF,
      // the protocols and their padding: made once at its size, the records moved in.
      for (size_t sub = 0; sub < 4; ++sub) {
        plat::Bytes& out = d.plc[sub];
        if (d.plcProtocol[sub].empty()) {
          out = std::move(d.plcDevices[sub]);
          continue;
        }
        // Padding is 4 to 7 bytes, so at least four 0xFF bytes follow the protocols: 8 bytes get
        // 4, 10 bytes get 6.
        size_t pad = 4;
        while ((d.plcProtocol[sub].size() + pad) % 4) ++pad;
        out = std::move(d.plcDevices[sub]);
        out.reserve(out.size() + kPlcRecordSize + d.plcProtocol[sub].size() + pad);
        out.insert(out.end(), kPlcRecordSize, 0xFF);
        out.insert(out.end(), d.plcProtocol[sub].begin(), d.plcProtocol[sub].end());
        out.insert(out.end(), pad, 0xFF);
      }
      break;
    default: break;
  }
}

}  // namespace kiltrum
