// Section 2 of the transmission file: the common device table, then for each connected port its
// protocol driver (a ".PT5" file of the system folder) and the port's device table.
#include <algorithm>
#include <cstdio>

#include "buildlib/download/yra_build.h"
#include "buildlib/frame/build_session.h"
#include "buildlib/frame/kind_files.h"
#include "buildlib/plc/plc_type_table.h"

namespace kiltrum {

namespace {

constexpr int kPorts = 8;
// Nine directory entries of 8 bytes: the common table, then the eight ports. Offsets in the
// directory count from the section's start.
constexpr size_t kDirectorySize = 72;
// A driver opens with five 32-bit words; a file shorter than that (an empty one) holds no driver.
constexpr size_t kDriverHead = 20;
const char* const kPortPrefix[kPorts] = {"COM", "PRN", "BCR", "MCD", "TEN", "ICC", "HST", ""};

// A field that reaches past the end is left alone, so a short driver is converted as far as it
// goes.
void Reverse(plat::Bytes& p, size_t at, size_t n) {
  if (at + n <= p.size()) std::reverse(p.begin() + long(at), p.begin() + long(at + n));
}

// The PLC device block: four offsets, then the non-empty sub-tables, padded to 4.
plat::Bytes PlcDeviceBlock(const DeviceTableSet& d, plat::Endian panel) {
  size_t total = 0;
  for (const plat::Bytes& t : d.plc) total += t.size();
  // An empty block, rather than four zero offsets, makes BuildDriverSection treat the PLC port as
  // having no table.
  if (total == 0) return {};
  plat::ByteWriter w(panel);
  uint32_t offset = 16;
  for (const plat::Bytes& t : d.plc) {
    // Sizes 40, 0, 24, 0 give offsets 16, 0, 56, 0.
    w.u32(t.empty() ? 0 : offset);
    offset += static_cast<uint32_t>(t.size());
  }
  for (const plat::Bytes& t : d.plc) w.bytes(t);
  while (w.size() % 4) w.u8(0);
  return w.take();
}

}  // namespace

std::string DriverName(int port, const std::string& option) {
  char name[32];
  // The PLC port takes the driver of the code that serves the PLC code (its type's row).
  if (port == 0) {
    // A driverCode of 0x1A gives "COM1A"; with no match, or a zero driverCode, the name is the
    // prefix and the option text.
    PlcCodeMatch match = FindPlcCodeText(option);
    if (match.code && match.code->driverCode) {
      std::snprintf(name, sizeof name, "COM%02X", unsigned(match.code->driverCode));
      return name;
    }
  }
  std::snprintf(name, sizeof name, "%s%s", kPortPrefix[port], option.c_str());
  return name;
}

void ConvertDriverToLittleEndian(plat::Bytes& p) {
  auto u32 = [&](size_t at) -> uint32_t {
    return at + 4 <= p.size() ? plat::LoadU32(p.data() + at, plat::Endian::Little) : 0;
  };
  // The head words are swapped first because the offsets read below come from them. A second run
  // would swap everything back.
  for (size_t i = 0; i < 5; ++i) Reverse(p, 4 * i, 4);
  const uint32_t a = u32(0), c = u32(8), d = u32(12);
  const size_t base = a;
  Reverse(p, base + 26, 2);
  Reverse(p, base + 28, 2);
  for (size_t i = 0; i < 4; ++i) Reverse(p, base + 30 + 4 * i, 4);
  Reverse(p, base + 46, 2);
  size_t pos = c;
  // Two byte strings, each ended by 0xFF and searched for at most 256 bytes, stand before the
  // entries and need no swapping.
  for (int str = 0; str < 2 && pos < p.size(); ++str) {
    size_t end = std::min(p.size(), pos + 256);
    size_t q = pos;
    while (q < end && p[q] != 0xFF) ++q;
    pos = q + 1;
  }
  // Entries start on a multiple of 4: strings ending at 110 put the first one at 112.
  pos = (pos + 3) & ~size_t(3);
  for (int entry = 0; entry < 256 && pos + 6 <= p.size(); ++entry, pos += 8) {
    // The end mark reads the same in either byte order; its entry is still swapped before the loop
    // stops.
    bool last = u32(pos) == 0xFFFFFFFF;
    Reverse(p, pos, 4);
    Reverse(p, pos + 4, 2);
    if (last) break;
  }
  if (d < p.size())
    for (size_t i = 0; i < 5; ++i) Reverse(p, d + 4 * i, 4);
}

// Needs a bound project and tables already finished by FinishDeviceTable. A driver that cannot be
// read ends the build step before the section is stored.
int16_t BuildDriverSection(YraBuild& b) {
  BuildSession& s = b.session;
  DeviceTableSet& dev = b.devices;
  struct Entry {
    uint16_t present = 0;
    uint32_t offset = 0;
  };
  Entry dir[9];
  const uint32_t h = static_cast<uint32_t>(dev.common.size());
  if (h > 0) dir[0] = {1, kDirectorySize};
  auto option = [&](int port) {
    const char* o = s.project->options[port];
    return std::string(o ? o : "..");
  };
  plat::Bytes plcBlock;
  if (option(0) != "..") plcBlock = PlcDeviceBlock(dev, b.panel);
  // Indexed by port; a null entry is a port that never has a device table.
  const plat::Bytes* portTables[kPorts] = {&plcBlock, nullptr, &dev.bcr, nullptr,
                                           &dev.ten,  nullptr, &dev.hst, nullptr};
  plat::Bytes body;
  uint32_t running = kDirectorySize + h;
  for (int port = 0; port < kPorts; ++port) {
    const std::string code = option(port);
    if (code == "..") continue;
    const std::string name = DriverName(port, code);
    std::string why;
    auto driver = ReadKindFile(s, kKindDriver, name.c_str(), &why);
    if (!driver || driver->size() < kDriverHead) {
      s.LogF("No connection machine information file in [%s].(EL071)\n",
             s.project->systemFolder ? s.project->systemFolder : "");
      if (!why.empty()) s.LogF("%s\n", why.c_str());
      return kStepFailed;
    }
    plat::Bytes& p = *driver;
    if (b.littleEndian) ConvertDriverToLittleEndian(p);
    const plat::Bytes* table = portTables[port];
    if (!table || table->empty()) {
      // With no table behind the driver, its fifth head word is cleared; otherwise the file's
      // value stays.
      if (p.size() >= 20) plat::StoreU32(p.data() + 16, 0, b.panel);
    }
    // The directory points at the driver only, and its table follows directly. With 40 common
    // bytes the first driver is at 112; 1000 driver bytes and a 200-byte table put the next at
    // 1312.
    dir[port + 1] = {1, running};
    running += static_cast<uint32_t>(p.size());
    body.insert(body.end(), p.begin(), p.end());
    if (table && !table->empty()) {
      body.insert(body.end(), table->begin(), table->end());
      running += static_cast<uint32_t>(table->size());
    }
  }
  plat::ByteWriter w(b.panel);
  for (const Entry& e : dir) {
    w.u16(e.present);
    w.u16(0);
    w.u32(e.present ? e.offset : 0);
  }
  w.bytes(dev.common);
  w.bytes(body);
  b.sections[1] = w.take();
  return kStepDone;
}

}  // namespace kiltrum
