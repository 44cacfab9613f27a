// The communication handlers of the first-generation link: each screen's six sub-blocks become
// the common block, the host, bar-code and ten-key blocks, the four parts of the PLC block and
// the ".DT4" device table.
#include <algorithm>

#include "buildlib/download/yp3_link.h"
#include "buildlib/frame/build_session.h"

namespace kiltrum {

namespace {

// Gathers the communication data of the screens into blocks that begin with a directory or records
// and end with the data these point to. StartCommHandlers fixes the first data offsets from the
// user counts, TakeCommBlocks adds one screen at a time, and EndCommHandlers joins the pieces, so
// they must run in that order. The offsets are right only if each user count equals the number of
// screens that bring that block. The global screen has to come before the others, because its PLC
// records keep their identifiers and offsets while later ones are moved behind them.
constexpr plat::Endian kBig = plat::Endian::Big;
// Used for the counts, lengths and fix-ups of the PLC sub-block and for the count of the host list
// without "00"; the other words here are big-endian.
constexpr plat::Endian kLittle = plat::Endian::Little;
// Within a record, byte 0 takes the screen number, byte 6 holds the identifier and byte 12 the
// offset into the part's data.
constexpr size_t kPlcRecord = 18;

void Put16(plat::Bytes& out, uint16_t v) {
  out.push_back(uint8_t(v >> 8));
  out.push_back(uint8_t(v));
}

int16_t Damaged(LinkState& st, const LinkScreen& screen) {
  st.build.session.LogF("Cannot read the communication data of Screen[%s].\n", screen.name.c_str());
  return kGen1Failed;
}

// A head {0xFFFF, count, 6} and count records of the given size; nothing when it does not fit.
std::optional<uint16_t> CountedBlock(std::span<const uint8_t> sub, size_t recordSize) {
  if (sub.size() < 6) return std::nullopt;
  const uint16_t count = plat::LoadU16(sub.data() + 2, kBig);
  // The size check above keeps the subtraction from wrapping. With 6-byte records and a count of
  // 3, 24 bytes are just enough; bytes beyond the records are ignored.
  if (size_t(count) * recordSize > sub.size() - 6) return std::nullopt;
  return count;
}

// Bar-code and ten-key ports: a directory of {screen, count, offset} and the program indexes.
int16_t TakePortBlock(LinkState& st, const LinkScreen& screen, std::span<const uint8_t> sub,
                      plat::Bytes& block, plat::Bytes& data, uint16_t& offset, uint32_t& counter) {
  auto count = CountedBlock(sub, 2);
  if (!count) return Damaged(st, screen);
  counter += 4u * *count;
  Put16(block, screen.number);
  Put16(block, *count);
  // The offset counts from the start of the finished block. With two users it starts at 14; a
  // screen with 3 indexes gets 14 and the next one 20.
  Put16(block, offset);
  data.insert(data.end(), sub.begin() + 6, sub.begin() + 6 + 2 * *count);
  offset = uint16_t(offset + 2 * *count);
  return kGen1Done;
}

// The PLC sub-block: fix-ups, then three lists of records and data.
int16_t TakePlcBlock(LinkState& st, const LinkScreen& screen, std::span<const uint8_t> sub,
                     std::span<uint8_t> block, bool global) {
  plat::ByteReader in(sub, kLittle);
  const uint16_t fixCount = in.u16();
  if (!in.ok() || !in.has(size_t(fixCount) * 6)) return Damaged(st, screen);
  // The low 12 bits of value name a record of the third list, the top 4 bits are kept, and
  // position is a byte offset in the screen's block.
  struct FixUp {
    uint16_t value;
    uint32_t position;
  };
  std::vector<FixUp> fixups(fixCount);
  for (FixUp& f : fixups) {
    f.value = in.u16();
    f.position = in.u32();
  }
  // Indexed by list: P1 receives the global screen's second and third lists and the third list of
  // the other screens, so its identifiers run on across screens.
  static constexpr int kGlobalPart[3] = {0, 1, 1};
  static constexpr int kScreenPart[3] = {2, 3, 1};
  for (int k = 0; k < 3; ++k) {
    const uint32_t r = in.u32(), d = in.u32();
    if (!in.ok() || r % kPlcRecord != 0 || !in.has(size_t(r) + d)) return Damaged(st, screen);
    const int part = global ? kGlobalPart[k] : kScreenPart[k];
    plat::Bytes records = in.bytes(r);
    plat::Bytes data = in.bytes(d);
    plat::Bytes& partData = st.plcData[size_t(part)];
    // Taken before this list's data is appended. With 40 bytes gathered, a record's offset of 6
    // becomes 46, kept in 16 bits.
    const uint16_t gathered = uint16_t(partData.size());
    for (size_t at = 0; at < records.size(); at += kPlcRecord) {
      uint8_t* rec = records.data() + at;
      plat::StoreU16(rec, screen.number, kBig);
      if (global) continue;
      if (k == 2) {
        const uint16_t old = plat::LoadU16(rec + 6, kBig);
        // With the counter at 5, a record 0xC002 becomes 0xC005, and a fix-up value of 0xE002
        // becomes 0xE005.
        const uint16_t id = uint16_t(0xC000 + st.plcCounter);
        plat::StoreU16(rec + 6, id, kBig);
        for (FixUp& f : fixups) {
          if ((f.value & 0x0FFF) == (old & 0x0FFF)) {
            f.value = uint16_t((f.value & 0xF000) | (st.plcCounter & 0x0FFF));
            break;
          }
        }
        ++st.plcCounter;
      }
      plat::StoreU16(rec + 12, uint16_t(plat::LoadU16(rec + 12, kBig) + gathered), kBig);
    }
    if (global && !records.empty()) {
      const uint16_t last = plat::LoadU16(records.data() + records.size() - kPlcRecord + 6, kBig);
      // Moves the counter past the last global identifier: 0xC007 gives 8, so the next screen
      // record becomes 0xC008. The counter is never lowered here.
      const int next = int(last) - 0xC000 + 1;
      if (next > int(st.plcCounter)) st.plcCounter = uint16_t(next);
    }
    plat::Bytes& partRecords = st.plcRecords[size_t(part)];
    partRecords.insert(partRecords.end(), records.begin(), records.end());
    partData.insert(partData.end(), data.begin(), data.end());
  }
  // Waits until all three lists are read, since the third supplies the new numbers. A fix-up
  // without a matching record is stored with the value it came with.
  if (!global) {
    for (const FixUp& f : fixups) {
      // The sum is made in 64 bits so that a position near the 32-bit limit cannot wrap past the
      // check.
      if (uint64_t(f.position) + 2 > block.size()) return Damaged(st, screen);
      plat::StoreU16(block.data() + f.position, f.value, kBig);
    }
  }
  return kGen1Done;
}

}  // namespace

void StartCommHandlers(LinkState& st) {
  Gen1CommBlocks& out = st.build.comm;
  Gen1Counters& c = st.build.counters;
  const uint16_t listed = uint16_t(st.screens.size());
  if (st.users[0]) {
    st.started[0] = true;
    // Reserves one entry more than there are users, for the end mark that EndCommHandlers writes:
    // two users give 18.
    st.commonOffset = uint16_t(6 * (st.users[0] + 1));
    c.system[10] += 80u * st.users[0] + 12;
  }
  // Option "00" starts the block even without users, giving a count of 0; options beginning with
  // '1' need at least one user.
  if (st.hostOption == "00") {
    st.started[1] = true;
    Put16(out.host, st.users[1]);
    // The 2-byte count and one 16-byte head per user precede the data, so three users give 50.
    st.hostOffset = uint16_t(16 * st.users[1] + 2);
  } else if (!st.hostOption.empty() && st.hostOption[0] == '1' && st.users[1]) {
    st.started[1] = true;
    c.system[12] += 4u * listed + 4096;
  }
  if (st.users[2]) {
    st.started[2] = true;
    Put16(out.barcode, st.users[2]);
    st.barcodeOffset = uint16_t(6 * st.users[2] + 2);
    // Charged for every listed screen, with ports or without; TakePortBlock adds 4 bytes for each
    // index.
    c.system[13] += 8u * listed;
  }
  if (st.users[3]) {
    st.started[3] = true;
    Put16(out.tenkey, st.users[3]);
    st.tenkeyOffset = uint16_t(6 * st.users[3] + 2);
    c.system[14] += 8u * listed;
  }
  if (st.users[4]) {
    st.started[4] = true;
    st.plcCounter = 0;
    for (auto& d : st.plcData) d.clear();
  }
  st.started[5] = true;
}

// An empty sub-block adds nothing, not even a directory entry. On damaged data it stops at once
// and what was already appended stays, so the caller must give up the link. The block must belong
// to the same screen, as PLC fix-ups are written into it.
int16_t TakeCommBlocks(LinkState& st, const LinkScreen& screen, const Po3View& v,
                       std::span<uint8_t> block, bool global) {
  Gen1CommBlocks& out = st.build.comm;
  Gen1Counters& c = st.build.counters;
  // Handler 0: the common block.
  if (st.started[0] && !v.comm[0].empty()) {
    auto count = CountedBlock(v.comm[0], 6);
    if (!count) return Damaged(st, screen);
    Put16(st.commonDirectory, screen.number);
    Put16(st.commonDirectory, *count);
    Put16(st.commonDirectory, st.commonOffset);
    st.commonData.insert(st.commonData.end(), v.comm[0].begin() + 6, v.comm[0].begin() + 6 + 6 * *count);
    // From 18, a screen with 4 records of 6 bytes moves the next offset to 42.
    st.commonOffset = uint16_t(st.commonOffset + 6 * *count);
  }
  // Handler 1: the host block.
  if (st.started[1] && !v.comm[1].empty()) {
    std::span<const uint8_t> sub = v.comm[1];
    if (st.hostOption == "00") {
      if (sub.size() < 16) return Damaged(st, screen);
      const uint16_t count = plat::LoadU16(sub.data() + 12, kBig);
      if (size_t(count) * 12 > sub.size() - 16) return Damaged(st, screen);
      c.system[12] += 6u * count;
      plat::Bytes record(sub.begin(), sub.begin() + 16);
      // Two words of the copied head are replaced: the screen number at 10 and, at 14, the place
      // of its 12-byte records in the finished block.
      plat::StoreU16(record.data() + 10, screen.number, kBig);
      plat::StoreU16(record.data() + 14, st.hostOffset, kBig);
      st.hostOffset = uint16_t(st.hostOffset + 12 * count);
      out.host.insert(out.host.end(), record.begin(), record.end());
      st.hostData.insert(st.hostData.end(), sub.begin() + 16, sub.begin() + 16 + 12 * count);
    } else {
      if (sub.size() < 2) return Damaged(st, screen);
      const uint16_t count = plat::LoadU16(sub.data(), kLittle);
      if (size_t(count) * 8 > sub.size() - 2) return Damaged(st, screen);
      plat::Bytes records(sub.begin() + 2, sub.begin() + 2 + 8 * count);
      // These records have no head or directory, so each one carries the screen number in its
      // first word.
      for (size_t at = 0; at < records.size(); at += 8) plat::StoreU16(records.data() + at, screen.number, kBig);
      out.host.insert(out.host.end(), records.begin(), records.end());
    }
  }
  // Handlers 2 and 3: bar-code and ten-key ports.
  if (st.started[2] && !v.comm[2].empty() &&
      TakePortBlock(st, screen, v.comm[2], out.barcode, st.barcodeData, st.barcodeOffset, c.system[13]) != 0)
    return kGen1Failed;
  if (st.started[3] && !v.comm[3].empty() &&
      TakePortBlock(st, screen, v.comm[3], out.tenkey, st.tenkeyData, st.tenkeyOffset, c.system[14]) != 0)
    return kGen1Failed;
  // Handler 4: the PLC block.
  if (st.started[4] && !v.comm[4].empty() && TakePlcBlock(st, screen, v.comm[4], block, global) != 0)
    return kGen1Failed;
  // Handler 5: the device table.
  out.deviceTable.insert(out.deviceTable.end(), v.deviceTail.begin(), v.deviceTail.end());
  return kGen1Done;
}

void EndCommHandlers(LinkState& st) {
  Gen1CommBlocks& out = st.build.comm;
  if (st.started[0]) {
    out.common = std::move(st.commonDirectory);
    // Fills the directory entry reserved at the start; without these 6 bytes all stored offsets
    // would be off.
    for (int i = 0; i < 3; ++i) Put16(out.common, 0xFFFF);
    out.common.insert(out.common.end(), st.commonData.begin(), st.commonData.end());
  }
  if (st.started[1]) {
    // With "00" the data follows the heads, where their offsets point; otherwise a record of 8
    // bytes 0xFF closes the list.
    if (st.hostOption == "00")
      out.host.insert(out.host.end(), st.hostData.begin(), st.hostData.end());
    else
      out.host.insert(out.host.end(), 8, 0xFF);
  }
  if (st.started[2]) out.barcode.insert(out.barcode.end(), st.barcodeData.begin(), st.barcodeData.end());
  if (st.started[3]) out.tenkey.insert(out.tenkey.end(), st.tenkeyData.begin(), st.tenkeyData.end());
  if (st.started[4]) {
    for (size_t p = 0; p < 4; ++p) {
      plat::Bytes& part = out.plcParts[p];
      // A part with neither records nor data stays wholly empty, without end marks, which
      // AssemblePlcBlock relies on to return an empty block.
      if (st.plcRecords[p].empty() && st.plcData[p].empty()) continue;
      part = std::move(st.plcRecords[p]);
      part.insert(part.end(), kPlcRecord, 0xFF);
      plat::Bytes& data = st.plcData[p];
      // The end mark also makes the length even: 7 bytes of data take 5 and 8 bytes take 4, both
      // giving 12.
      data.insert(data.end(), data.size() % 2 ? 5 : 4, 0xFF);
      part.insert(part.end(), data.begin(), data.end());
    }
  }
}

}  // namespace kiltrum
