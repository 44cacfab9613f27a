#pragma once
// The download data build of the first panel generation (panel codes 200-399): the state that
// its steps hand on to each other for one call (screen link, driver section, member section,
// system-table section, the ".YP3" file, memory report, comparison with a reference copy) and
// the steps themselves.
#include <array>
#include <functional>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/yp3_file.h"
#include "platform/base/bytes.h"
#include "platform/base/result.h"

namespace kiltrum {

class BuildSession;

// File kinds of this path.
enum : int16_t {
  kKindFig = 102,
  kKindBtm = 103,
  kKindFon = 107,
  kKindPt3 = 109,
  kKindYp3 = 120,
  kKindEn3 = 121,
  kKindFsb3 = 122,
  kKindMem3 = 123,
  kKindUse3 = 125,
  kKindYp3Reference = 130,
};

// Step results of this build.
enum : int16_t { kGen1Done = 0, kGen1Failed = -1, kGen1Errors = -2, kGen1Warnings = -3 };
// The more serious of two step results (-1, then -2, then -3, then 0).
int16_t WorseGen1Result(int16_t a, int16_t b);

// Memory counters of one build.
struct Gen1Counters {
  std::array<uint32_t, 20> pac{};
  std::array<uint32_t, 15> system{};
  std::array<int16_t, 4> link{};

  void Reset() { *this = Gen1Counters{}; }
  void AddPac(int16_t index, int32_t amount) {
    if (index >= 0 && index < 20) pac[size_t(index)] += uint32_t(amount);
  }
};

// A numbered member of a used list: texture and text numbers are registration numbers, bitmap
// numbers run 0, 1, 2, ... in order of first use.
struct NumberedName {
  int16_t number = 0;
  std::string name;
};
using NumberedList = std::vector<NumberedName>;

// Stored form of a used list: signed 16-bit count, then 11-byte entries (16-bit number, name of
// up to 8 characters NUL-padded to 9 bytes).
void EncodeNumberedList(plat::ByteWriter& out, const NumberedList& list);
plat::Result<NumberedList> DecodeNumberedList(plat::ByteReader& in);

// One row of the memory table of the link (row 0 the global screen).
struct Gen1MemoryRow {
  std::string name;
  uint32_t sizeA = 0;  // code part + data part + V1
  uint32_t sizeB = 0;  // V1 + the screen's 20 counters
  uint32_t v1 = 0, v2 = 0;
  uint16_t n = 0, p = 0, q = 0;
};

// A global variable as the screen link gathers it.
struct Gen1GlobalVariable {
  std::string name;
  uint8_t kind = 0;
  uint16_t type = 0;
  uint16_t dimCount = 0;
  std::array<uint16_t, 10> dims{};
  uint16_t identifier = 0;
  std::string screen, part;  // of the first declaration
};

// What the build needs of the screen converter and the first-generation compiler. The library's
// own implementation calls them; tests may script one.
class Gen1Services {
 public:
  virtual ~Gen1Services() = default;
  // The global-variable area of the table: its bytes and the variables' memory size; 0 or -1.
  virtual int16_t CompileGlobalVariables(const std::vector<Gen1GlobalVariable>& table,
                                         plat::Bytes& area, uint32_t& memorySize) = 0;
  virtual int16_t WriteEdirFile() = 0;
  virtual int16_t WriteCfgFile() = 0;
  virtual int16_t WriteSrvFile() = 0;
  virtual int16_t WriteFigFile(const std::string& texture) = 0;
  virtual int16_t WriteChrFile() = 0;
  virtual int16_t WriteBtmFile(const std::string& bitmap) = 0;
  virtual int16_t WriteFonFile() = 0;
  // Appends the panel drawing records of a ".FIG" image (its list from byte 94) to out; bitmaps
  // that the texture draws are numbered through bitmaps, which grows by new names. Negative on
  // failure.
  virtual int16_t ConvertFigureList(std::span<const uint8_t> fig, NumberedList& bitmaps,
                                    plat::Bytes& out) = 0;
  // 1 once a writer warned during this build (a cropped text), else 0.
  virtual int16_t Severity() const = 0;
};

std::unique_ptr<Gen1Services> MakeGen1Services(BuildSession& session);

// The communication blocks that the link gathers for the driver section.
struct Gen1CommBlocks {
  plat::Bytes common;                  // section 2 entry 0
  plat::Bytes host, barcode, tenkey;   // extra blocks of options 6, 2 and 4
  std::array<plat::Bytes, 4> plcParts; // P0-P3 of the PLC block (option 0)
  plat::Bytes deviceTable;             // the ".DT4" contents
};

struct Yp3Build {
  explicit Yp3Build(BuildSession& s, Gen1Services& services) : session(s), services(services) {}

  BuildSession& session;
  Gen1Services& services;
  Gen1Counters counters;
  std::array<plat::Bytes, kYp3SectionCount> sections;
  NumberedList textures, texts, bitmaps;  // used lists
  std::vector<Gen1MemoryRow> memoryTable;
  uint32_t globalAreaSize = 0;    // bytes of the global-variable area in the global screen block
  uint32_t globalMemorySize = 0;  // memory of the global variables
  Gen1CommBlocks comm;
  // Called by RunYp3Build just before it writes the log.
  std::function<void()> beforeFlush;
};

// The steps; each returns a step result.
int16_t LinkScreensPac(Yp3Build& b);
int16_t BuildDriverSectionPac(Yp3Build& b);
int16_t BuildMemberSectionPac(Yp3Build& b);
int16_t BuildSystemSectionPac(Yp3Build& b);
// Writes the ".YP3" of the session's project from the sections (title from the project comment,
// mapped to the local double-byte layout). 0, or -1 when the file cannot be written (why: the
// file's path and the system's reason).
int16_t WriteYp3File(const BuildSession& session,
                     const std::array<plat::Bytes, kYp3SectionCount>& sections, std::string* why = nullptr);
// Memory estimate and ".MEM"; 0, -3 (above 256 KB) or -1.
int16_t EstimateMemoryPac(Yp3Build& b);
// Information lines about the new ".YP3" against the project folder's copy.
void CompareWithReferenceYp3(Yp3Build& b);
// All steps and the log; 1 done, 2 done with warnings, 0 failed.
int16_t RunYp3Build(Yp3Build& b);

// ---- Pieces of the steps (public for tests).

// Section 1 without external characters' records: offsets, widths, styles and patterns.
plat::Bytes SystemTablesPac(bool vertical);
// The driver file's name part of an option ("COM07", "COM19" for "1E", "" for option 7).
std::string DriverNamePac(int option, const std::string& code);
// The PLC block from its four parts; empty when all four are empty.
plat::Bytes AssemblePlcBlock(const std::array<plat::Bytes, 4>& parts);
// The system memory figure from the memory table and the counters; fills system counters 0-9
// and 11 and adds to the rows' B.
uint32_t ComputeSystemMemoryPac(Gen1Counters& c, std::vector<Gen1MemoryRow>& rows);
// A text's item: CR LF shortened to CR, a NUL, padded to an even length.
plat::Bytes TextItemPac(std::string_view text);
// A bitmap item from a ".BTM" image (width and height at 90, planes from 94).
struct BitmapItemOptions {
  int planes = 1;
  bool vertical = false;
  bool compress = false;
};
std::optional<plat::Bytes> BitmapItemPac(std::span<const uint8_t> btm, const BitmapItemOptions& o);
// Display flags of section 3.
uint16_t DisplayFlagsPac(const BuildSession& session);
// Comparison of two images: the number of differing bytes after the allowed adjustments of the
// reference copy (stops early above 99); monochrome: a project of 1 colour bit.
uint32_t CompareYp3Images(plat::Bytes reference, std::span<const uint8_t> fresh, bool monochrome);

}  // namespace kiltrum
