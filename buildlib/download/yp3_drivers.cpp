// Sections 2 and 1 of the ".YP3": the protocol drivers of the connection options with the
// communication blocks of the global screen, and the panel's fixed drawing tables with the
// project's external characters.
#include <cstring>
#include <string>

#include "buildlib/download/yp3_build.h"
#include "buildlib/frame/build_session.h"
#include "buildlib/frame/kind_files.h"
#include "buildlib/plc/plc_type.h"
#include "buildlib/plc/plc_type_table.h"
#include "platform/base/file.h"
#include "platform/gdi/fill_patterns.h"

namespace kiltrum {

namespace {

// Builds two sections of the download image as big-endian byte strings and stores them in the
// build's section array. BuildDriverSectionPac takes the communication blocks already gathered in
// the build, puts a directory in front, and appends one driver file for each option that is set,
// followed by that option's block where there is one. BuildSystemSectionPac starts from the fixed
// tables of SystemTablesPac and adds the project's external characters. Both log the reason for a
// failure and store their section only once it is complete.
constexpr plat::Endian kBig = plat::Endian::Big;
// One 6-byte entry (16-bit presence word, 32-bit offset) for the common block and one for each of
// the eight options: 6 + 8 * 6 = 54.
constexpr size_t kDirectorySize = 54;
constexpr int kOptions = 8;

// Indexed by option number. The last option has no prefix, so its code alone is the driver's file
// name.
const char* const kDriverPrefix[kOptions] = {"COM", "PRN", "BCR", "MCD", "TEN", "ICC", "HST", ""};

// Pattern pairs that change places on a vertical project.
constexpr int kVerticalPairs[5][2] = {{4, 5}, {6, 7}, {8, 9}, {11, 12}, {13, 14}};

// The character count is the little-endian word 8 bytes into this second header, at byte 296; the
// records follow at 304, each a 2-byte code and 32 bytes of pattern.
constexpr size_t kCharFileHeader = 288;
constexpr size_t kCharRecordsAt = 304;
constexpr size_t kCharRecord = 34;

// A null pointer, an empty string and ".." all mean that the option is not used.
bool OptionSet(const char* code) { return code && *code && std::strcmp(code, "..") != 0; }

}  // namespace

std::string DriverNamePac(int option, const std::string& code) {
  if (option < 0 || option >= kOptions) return "";
  // The PLC port takes the first-generation driver of the code that serves the PLC code.
  if (option == 0) {
    // Only a code with a nonzero driverCodePac is replaced, by its two hex digits: 0x1A gives
    // "COM1A". Otherwise the prefix and the code as given are joined below.
    PlcCodeMatch match = FindPlcCodeText(code);
    if (match.code && match.code->driverCodePac) {
      char part[3];
      FormatHexByte(match.code->driverCodePac, part);
      return kDriverPrefix[option] + std::string(part, 2);
    }
  }
  return kDriverPrefix[option] + code;
}

// Four 32-bit offsets, counted from the block's start, then the parts back to back. An absent part
// has offset 0: sizes 10, 0, 6, 0 give 16, 0, 26, 0. With no part at all the result is empty, so
// that the caller appends nothing.
plat::Bytes AssemblePlcBlock(const std::array<plat::Bytes, 4>& parts) {
  bool any = false;
  for (const plat::Bytes& p : parts) any = any || !p.empty();
  if (!any) return {};
  plat::ByteWriter w(kBig);
  uint32_t offset = 16;
  for (const plat::Bytes& p : parts) {
    w.u32(p.empty() ? 0 : offset);
    offset += uint32_t(p.size());
  }
  for (const plat::Bytes& p : parts) w.bytes(p);
  return w.take();
}

int16_t BuildDriverSectionPac(Yp3Build& b) {
  BuildSession& s = b.session;
  const Gen1CommBlocks& comm = b.comm;
  plat::ByteWriter directory(kBig);
  directory.u16(comm.common.empty() ? 0 : 1);
  directory.u32(comm.common.empty() ? 0 : uint32_t(kDirectorySize));
  // Offsets count from the section's start, so the first driver lies behind the directory and the
  // common block: with 100 common bytes it is at 154.
  uint32_t running = uint32_t(kDirectorySize + comm.common.size());

  plat::Bytes plcBlock;
  if (OptionSet(s.project->options[0])) plcBlock = AssemblePlcBlock(comm.plcParts);
  // The parts are dropped whether or not the PLC option is set; they have to be gathered again
  // before another call.
  b.comm.plcParts = {};
  const plat::Bytes* extra[kOptions] = {&plcBlock, nullptr, &comm.barcode, nullptr,
                                        &comm.tenkey, nullptr, &comm.host, nullptr};
  plat::Bytes drivers;
  for (int option = 0; option < kOptions; ++option) {
    const char* code = s.project->options[option];
    if (!OptionSet(code)) {
      // An unused option still writes its six zero bytes, because the directory is read by
      // position.
      directory.u16(0);
      directory.u32(0);
      continue;
    }
    const std::string name = DriverNamePac(option, code);
    if (AccessKindFile(s, kKindPt3, name.c_str()) != 0) {
      s.Log("This panel model does not support this PLC.(EL102)\n");
      b.textures.clear(), b.texts.clear(), b.bitmaps.clear();
      return kGen1Failed;
    }
    // A driver opens with five 32-bit words; a file shorter than that (an empty one) is no driver.
    std::string why;
    auto driver = ReadKindFile(s, kKindPt3, name.c_str(), &why);
    if (!driver || driver->size() < 20) {
      auto path = MakeFilePath(s, kKindPt3, name.c_str());
      s.LogF("Cannot read the protocol driver[%s].\n", path ? path->c_str() : name.c_str());
      if (!why.empty()) s.LogF("%s\n", why.c_str());
      b.textures.clear(), b.texts.clear(), b.bitmaps.clear();
      return kGen1Failed;
    }
    directory.u16(1);
    directory.u32(running);
    // The entry above holds the driver's own start; its extra block is counted afterwards. A
    // driver of 1000 bytes at 154 with a 50-byte block puts the next one at 1204.
    running += uint32_t(driver->size());
    const plat::Bytes* block = extra[option];
    if (block && !block->empty()) {
      driver->insert(driver->end(), block->begin(), block->end());
      running += uint32_t(block->size());
    } else if (driver->size() >= 20) {
      // Without an appended block the driver's fifth word is cleared; with one, the word stays as
      // the driver file has it.
      std::memset(driver->data() + 16, 0, 4);
    }
    drivers.insert(drivers.end(), driver->begin(), driver->end());
  }
  plat::Bytes section = directory.take();
  section.insert(section.end(), comm.common.begin(), comm.common.end());
  section.insert(section.end(), drivers.begin(), drivers.end());
  b.sections[1] = std::move(section);
  return kGen1Done;
}

plat::Bytes SystemTablesPac(bool vertical) {
  int order[16];
  for (int i = 0; i < 16; ++i) order[i] = i;
  // Swapping indices rather than patterns leaves the shared pattern table untouched.
  if (vertical)
    for (const auto& pair : kVerticalPairs) std::swap(order[pair[0]], order[pair[1]]);
  plat::ByteWriter w(kBig);
  // The four offsets take 16 bytes, the widths and the styles 8 each, and the 16 patterns run from
  // 32 to 160. Offset 160 is the end of this table, where BuildSystemSectionPac adds the
  // characters or the end mark, so nothing may be put in between.
  for (uint32_t offset : {16u, 24u, 32u, 160u}) w.u32(offset);
  for (uint16_t width : {1, 2, 4, 6}) w.u16(width);
  for (uint16_t style : {0xFFFF, 0xAAAA, 0xFAFA, 0xFEFE}) w.u16(style);
  for (int pattern : order) w.bytes(plat::kFillPatterns[pattern]);
  return w.take();
}

int16_t BuildSystemSectionPac(Yp3Build& b) {
  BuildSession& s = b.session;
  plat::Bytes section = SystemTablesPac(s.project->portrait != 0);
  const std::string path = s.project->externalCharFile ? s.project->externalCharFile : "";
  const bool named = !path.empty() && !NamesNoFile(path);
  if (named) {
    // The file is noted as an input before it is looked for, so a missing one is noted too.
    if (s.inputs) s.inputs->Named(path);
    if (!plat::IsFile(path)) {
      s.LogF("External character file[%s] does not exist.(EL070)\n", path.c_str());
      return kGen1Failed;
    }
    auto file = plat::LoadFile(path);
    const uint16_t count =
        file && file->size() >= kCharRecordsAt
            ? plat::LoadU16(file->data() + kCharFileHeader + 8, plat::Endian::Little)
            : 0;
    // The whole record area must be present before the loop reads it: 10 characters need 304 + 10
    // * 34 = 644 bytes.
    if (!file || file->size() < kCharRecordsAt || kCharRecordsAt + size_t(count) * kCharRecord > file->size()) {
      s.LogF("External character file[%s] cannot be read.\n", path.c_str());
      return kGen1Failed;
    }
    b.services.WriteFonFile();
    plat::ByteWriter w(kBig);
    for (uint16_t i = 0; i < count; ++i) {
      const uint8_t* rec = file->data() + kCharRecordsAt + size_t(i) * kCharRecord;
      // Only the code changes byte order; the 32 pattern bytes are copied as they stand.
      w.u16(plat::LoadU16(rec, plat::Endian::Little));
      w.bytes({rec + 2, 32});
    }
    section.insert(section.end(), w.data().begin(), w.data().end());
  }
  // The end mark 0xFFFF is written even when the project names no character file.
  section.push_back(0xFF);
  section.push_back(0xFF);
  b.sections[0] = std::move(section);
  return kGen1Done;
}

}  // namespace kiltrum
