#pragma once
// The download data build of the second and third panel generations: the state that its six steps
// hand on to each other for one call (script link, driver section, member section, graphics
// section, transmission file, memory check) and the steps themselves.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "buildlib/download/report_files.h"
#include "buildlib/download/transmission_file.h"
#include "buildlib/screens/pad_palette.h"
#include "platform/base/bytes.h"
#include "platform/base/replace_file.h"

namespace kiltrum {

class BuildSession;

// Step results.
enum : int16_t { kStepDone = 0, kStepFailed = -1, kStepErrors = -2, kStepWarnings = -3 };
// The more severe of two results (-1 before -2 before -3 before 0).
int16_t WorseResult(int16_t a, int16_t b);

// One row of the screen table, from the screen's compiled file.
struct ScreenRow {
  std::string name;
  uint32_t a = 0, b = 0, c = 0, d = 0;
  int16_t e = 0, f = 0, g = 0;
};

// Memory counters of one build.
struct MemoryCounters {
  std::array<uint32_t, 16> screen{};
  std::array<int16_t, 3> link{};
  std::array<uint32_t, 12> totals{};
  uint32_t backupUsed = 0;

  void Reset() { *this = MemoryCounters{}; }
  void AddLinkCounter(size_t index, int16_t amount) {
    link[index] = static_cast<int16_t>(link[index] + amount);
  }
  // Totals 0-11; any higher index sets the backup figure instead.
  void AddProjectTotal(size_t index, uint32_t amount) {
    if (index < totals.size()) totals[index] += amount;
    else backupUsed = amount;
  }
};

// What the script link needs of the script compiler: the library functions that the screens call
// and the initialisation code of the merged global variables.
class LinkCompiler {
 public:
  virtual ~LinkCompiler() = default;
  struct Functions {
    int16_t result = 0;  // 0, -1 warnings, -2 errors
    plat::Bytes code;    // the system function code
    // Tables of the compiled functions in the screen-table layout (panel order): 0 variables,
    // 1 calls, 2 definitions, 3 subroutine calls, 5 qualified names, 7 texture and text names.
    std::array<plat::Bytes, 8> tables;
  };
  virtual Functions CompileFunctions(const std::vector<std::string>& names) = 0;
  struct Variables {
    int16_t result = 0;  // negative: failed
    plat::Bytes code;
    uint32_t backupSize = 0;
    uint32_t ordinarySize = 0;
  };
  virtual Variables CompileVariables(std::span<const uint8_t> table) = 0;
};

// The compiler of the library, bound to the session.
std::unique_ptr<LinkCompiler> MakeLinkCompiler(BuildSession& session);

// The gathered communication device tables.
struct DeviceTableSet {
  std::array<uint16_t, 6> kindCount{};  // linked screens with a table of each kind
  plat::Bytes common;              // kind 0
  plat::Bytes hst;                 // kind 1
  plat::Bytes bcr;                 // kind 2
  plat::Bytes ten;                 // kind 3
  std::array<plat::Bytes, 4> plc;  // GLOBAL EVENT, GLOBAL CYCLIC, LOCAL EVENT, LOCAL CYCLIC
  plat::Bytes deviceUses;          // kind 5: the ".DT5" contents

  // Work state.
  struct IndexEntry {
    uint16_t reg = 0, m = 0;
    plat::Bytes items;
    plat::Bytes header;  // HST first form: the screen's 16-byte header
  };
  std::array<std::vector<IndexEntry>, 4> index;
  std::array<plat::Bytes, 4> plcDevices, plcProtocol;
  std::array<uint32_t, 4> protocolCount{};  // counted against the limit, restarted when passed
  uint32_t localEventCount = 0, localCyclicCount = 0;
  uint16_t globalCounter = 0;
};

struct YraBuild {
  explicit YraBuild(BuildSession& s);

  BuildSession& session;
  plat::Endian panel;
  bool littleEndian;
  MemoryCounters counters;
  std::vector<ScreenRow> screenTable;
  std::array<plat::Bytes, kYp5SectionCount> sections;  // sections 1-4
  UsedMemberLists used;
  DeviceTableSet devices;
  // Appends the drawing elements of the texture file of that name as panel figure records and
  // their end mark; negative on an invalid drawing element or a damaged file (logged by the
  // converter).
  std::function<int16_t(const std::string& name, std::span<const uint8_t> textureFile, plat::Bytes& out)>
      convertTexture;
  std::unique_ptr<LinkCompiler> compiler;
};

// The steps; each returns a step result.
int16_t LinkScreens(YraBuild& b);
// LinkScreens in pieces, for a build that lets its caller go between them: each Step links one
// screen of either pass, or the work before, between or after the passes, and gives LinkScreens'
// result once the link is over.
class ScreenLink {
 public:
  explicit ScreenLink(YraBuild& b);
  ~ScreenLink();
  std::optional<int16_t> Step();

 private:
  struct Pieces;
  YraBuild& b_;
  std::unique_ptr<Pieces> linker_;
};
int16_t BuildDriverSection(YraBuild& b);
int16_t BuildMemberSection(YraBuild& b);
int16_t BuildGraphicsSection(YraBuild& b);
int16_t CheckMemory(YraBuild& b);
// The six steps and the log; 1 done, 2 done with warnings, 0 failed.
int16_t RunYraBuild(YraBuild& b);
// The six steps in pieces (the link a screen at a time): each Step does the next piece and gives
// the step result of the whole once the steps are over. The transmission file takes two pieces:
// its bytes are written and its wait for the disk starts on a worker thread; the next piece puts
// the file in place, waiting for what is left of that wait. A caller that must not wait asks
// SyncRunning before it steps on. Dropped half-way, the steps leave the file as it was.
class YraSteps {
 public:
  explicit YraSteps(YraBuild& b) : b_(b), link_(b) {}
  std::optional<int16_t> Step();
  // The transmission file is on its way to the disk: the next Step would wait for it.
  bool SyncRunning() const { return stage_ == Stage::kFileInPlace && !file_.syncDone(); }

 private:
  enum class Stage { kLink, kDriver, kMember, kGraphics, kFile, kFileInPlace, kMemory, kOver };
  // The transmission file could not be written: the log line, no file, a failed build.
  int16_t FileFailed(const std::string& why);
  YraBuild& b_;
  ScreenLink link_;
  Stage stage_ = Stage::kLink;
  int16_t running_ = kStepDone;
  plat::PendingFile file_;  // the transmission file between its two pieces
};

// ---- Pieces of the steps (public for tests).

// Screen table row of a compiled screen file (its first 144 bytes).
ScreenRow ScreenRowFromPob(std::span<const uint8_t> pob, const std::string& name, bool global);
// Memory figures of the check; fills T0-T11 and adds T3 and C to the rows' B. The system memory.
uint32_t ComputeSystemMemory(MemoryCounters& c, std::vector<ScreenRow>& rows, uint16_t screenModelWord);

uint16_t ImageFlagsWord(const BuildSession& session);
plat::Bytes CompressRuns(std::span<const uint8_t> in);
// A text's item: LF of CR LF left out, a zero byte, padded to 4.
plat::Bytes TextItem(std::string_view text);
// A bitmap item for a big-endian panel from a Windows bitmap file (1, 4, 8 or 24 bits, not
// compressed); palette: the target colours for 16 or 256 colours (ReadPadPalette; unused for 2
// colours). Nothing for a damaged file.
struct BitmapPacking {
  int colours = 0;  // 2, 16 or 256; 0 sizes only
  bool vertical = false;
  bool compress = false;
  bool invertMono = false;
};
std::optional<plat::Bytes> BigEndianBitmapItem(std::span<const uint8_t> bmp, const BitmapPacking& p,
                                               std::span<const PanelRgb> palette);

// Graphics section without external characters, for a horizontal or vertical project.
plat::Bytes GraphicsSectionHead(bool vertical, plat::Endian panel);

// Driver name of a port ("COM10", "PRN01"...).
std::string DriverName(int port, const std::string& option);
// The little-endian panel's byte order of a driver file (stored big-endian).
void ConvertDriverToLittleEndian(plat::Bytes& driver);

// The project's texts by upper-cased name: the index of the first text of each name.
std::unordered_map<std::string, int> TextIndexMap(const BuildSession& session);

// Reference words of the link before the byte-order step, and that step for little-endian panels.
uint32_t RepackNamedWord(uint32_t word);   // variables, texts, textures
uint32_t RepackScreenWord(uint32_t word);  // screens, parts, controls

}  // namespace kiltrum
