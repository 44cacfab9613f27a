#pragma once
// The second stage of the first-generation path: the intermediate ".PAC" of a screen becomes its
// ".PO3" in the output folder, with the first-generation compiler, the PLC device table and the
// panel's (big-endian) records. Also the per-screen driver of both stages and the up-to-date
// rules.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "buildlib/kiltrum.h"
#include "buildlib/plc/device_tables.h"
#include "buildlib/screens/screen_directory.h"
#include "buildlib/screens/screen_compiler.h"
#include "platform/base/bytes.h"

namespace kiltrum {

class BuildSession;

namespace screens {

constexpr size_t kPo3HeaderSize = 56;
constexpr size_t kPo3MemoryBlockSize = 88;
constexpr uint32_t kPo3Absent = 0xFFFFFFFF;

// The kinds' own fields of the first-generation panel records (.PO3), after the head. A colour
// byte holds a colour in its low four bits and the attribute or a second colour in its high
// four; a scale byte the height scale in its low four bits and the width scale in its high four
// (8 for the smallest font). A slot is a 16-bit number filled by the download build from a name
// reference, a code slot the 32-bit offset of an operation code.
namespace po3_ream_head {  // written ahead of a control laid out as more than one instance
inline constexpr size_t kInstances = 22;  // u16
inline constexpr size_t kSize = 24;
}  // namespace po3_ream_head

// The switch, also each position of a selector switch; the head's device slot holds the
// synchronisation device.
namespace po3_switch {
inline constexpr size_t kColorOff = 22;     // u8
inline constexpr size_t kColorOn = 23;      // u8
inline constexpr size_t kSecondImageSlot = 24;  // u16: the number of the second image
inline constexpr size_t kFirstImageSlot = 26;   // u16: the number of the first image
inline constexpr size_t kPioOutput = 28;    // u16
inline constexpr size_t kDeviceSlot = 30;   // u16: the switch device
inline constexpr size_t kValueOff = 32;     // u16
inline constexpr size_t kValueOn = 34;      // u16
inline constexpr size_t kSize = 36;
}  // namespace po3_switch

namespace po3_special_switch {  // the switch's fields up to 35, then its links
inline constexpr size_t kLampSlot = 36;       // u16: the character lamp it works on
inline constexpr size_t kFirstOfKey = 38;     // u16: the first control of its chain key
inline constexpr size_t kNextOfKey = 40;      // u16: the next control of the same key
inline constexpr size_t kKeyedDeviceSlot = 42;  // u16
inline constexpr size_t kPlainSize = 38;
inline constexpr size_t kKeyedSize = 44;
}  // namespace po3_special_switch

namespace po3_shift {
inline constexpr size_t kWord = 22;        // u16
inline constexpr size_t kDeviceSlot = 24;  // u16
inline constexpr size_t kValue1 = 26;      // four u16 words
inline constexpr size_t kValue2 = 28;
inline constexpr size_t kValue3 = 30;
inline constexpr size_t kValue4 = 32;
inline constexpr size_t kSize = 34;
}  // namespace po3_shift

namespace po3_number {
inline constexpr size_t kLength = 22;    // u8: figures
inline constexpr size_t kInterval = 23;  // u8: dots between figures
inline constexpr size_t kDisplay = 24;   // u8: display code
inline constexpr size_t kDecimals = 25;  // u8
inline constexpr size_t kCodeSlot = 26;  // u32
inline constexpr size_t kColors = 30;    // u8: colour byte
inline constexpr size_t kBackColor = 31;  // u8
inline constexpr size_t kStyle = 32;     // u8: font, zero padding and the character colour
inline constexpr size_t kScale = 33;     // u8
inline constexpr size_t kSize = 34;
}  // namespace po3_number

namespace po3_character {
inline constexpr size_t kLengthX = 22;  // u8 each: characters, gap, lines, line gap
inline constexpr size_t kIntervalX = 23;
inline constexpr size_t kLengthY = 24;
inline constexpr size_t kIntervalY = 25;
inline constexpr size_t kColors = 26;
inline constexpr size_t kBackColor = 27;
inline constexpr size_t kStyle = 28;  // format, stroke and the character colour
inline constexpr size_t kScale = 29;
inline constexpr size_t kWords = 30;         // u16: words per device
inline constexpr size_t kHeadRegister = 32;  // u16
inline constexpr size_t kSize = 34;
}  // namespace po3_character

namespace po3_clock {
inline constexpr size_t kInterval = 23;  // u8
inline constexpr size_t kColors = 24;
inline constexpr size_t kBackColor = 25;
inline constexpr size_t kStyle = 26;  // font and the character colour
inline constexpr size_t kScale = 27;
inline constexpr size_t kFormat = 28;  // char[32]
inline constexpr size_t kFormatSize = 32;
inline constexpr size_t kSize = 60;
}  // namespace po3_clock

namespace po3_figure {
inline constexpr size_t kColors = 22;  // u8
inline constexpr size_t kBackColor = 23;
inline constexpr size_t kWords = 24;         // u16
inline constexpr size_t kHeadRegister = 26;  // u16
inline constexpr size_t kSize = 28;
}  // namespace po3_figure

// The limits of the graphs and the free, slider and meter: 32-bit values one after the other.
inline constexpr size_t kPo3LimitSize = 4;

namespace po3_plot {
inline constexpr size_t kMaxPlots = 22;  // u16
inline constexpr size_t kLimits = 24;    // four limits: x from, x to, y from, y to
inline constexpr size_t kDoubleWord = 40;  // u16
inline constexpr size_t kXCodeSlot = 42;
inline constexpr size_t kYCodeSlot = 46;
inline constexpr size_t kColors = 50;
inline constexpr size_t kBackColor = 51;
inline constexpr size_t kPointColor = 52;
inline constexpr size_t kPointSize = 53;
inline constexpr size_t kSize = 54;
}  // namespace po3_plot

namespace po3_bar {
inline constexpr size_t kCount = 22;  // u16
inline constexpr size_t kFrom = 24;
inline constexpr size_t kTo = 28;
inline constexpr size_t kLevels = 32;       // three values: base, line 1, line 2
inline constexpr size_t kLineColors = 44;   // three bytes: style << 4 | colour
inline constexpr size_t kWidth = 47;        // u8
inline constexpr size_t kDoubleWord = 48;   // u16
inline constexpr size_t kCodeSlot = 50;
inline constexpr size_t kColors = 54;
inline constexpr size_t kBackColor = 55;
inline constexpr size_t kEntries = 56;  // per bar its colour byte and back colour
inline constexpr size_t kEntrySize = 2;
}  // namespace po3_bar

namespace po3_break_line {
inline constexpr size_t kPlots = 22;  // u16
inline constexpr size_t kFrom = 24;
inline constexpr size_t kTo = 28;
inline constexpr size_t kLine1Level = 32;
inline constexpr size_t kLine2Level = 36;
inline constexpr size_t kLineColors = 40;  // two bytes: style << 4 | colour
inline constexpr size_t kCount = 42;       // u8
inline constexpr size_t kDoubleWord = 44;  // u16
inline constexpr size_t kCodeSlot = 46;
inline constexpr size_t kColors = 50;
inline constexpr size_t kBackColor = 51;
inline constexpr size_t kEntries = 52;  // one byte per line, padded to an even count
}  // namespace po3_break_line

namespace po3_band {
inline constexpr size_t kCount = 22;    // u8
inline constexpr size_t kEntries = 24;  // per zone its colour byte and back colour
inline constexpr size_t kEntrySize = 2;
}  // namespace po3_band

namespace po3_circle {
inline constexpr size_t kCentreX = 22;  // u16
inline constexpr size_t kCentreY = 24;
inline constexpr size_t kRadius = 26;
inline constexpr size_t kStartAngle = 28;
inline constexpr size_t kCount = 30;    // u8
inline constexpr size_t kEntries = 32;  // per zone its colour byte and back colour
inline constexpr size_t kEntrySize = 2;
}  // namespace po3_circle

namespace po3_free {
inline constexpr size_t kFrom = 22;
inline constexpr size_t kTo = 26;
inline constexpr size_t kCodeSlot = 30;
inline constexpr size_t kOutside = 34;  // colour byte and back colour
inline constexpr size_t kZone = 36;     // colour byte and back colour
inline constexpr size_t kSize = 38;
}  // namespace po3_free

namespace po3_slider {
inline constexpr size_t kTrackStartX = 22;  // u16 each
inline constexpr size_t kTrackStartY = 24;
inline constexpr size_t kTrackEndX = 26;
inline constexpr size_t kTrackEndY = 28;
inline constexpr size_t kFrom = 30;
inline constexpr size_t kTo = 34;
inline constexpr size_t kCodeSlot = 38;
inline constexpr size_t kPointerSlot = 42;  // u16: the knob's texture
inline constexpr size_t kSize = 44;
}  // namespace po3_slider

namespace po3_meter {
inline constexpr size_t kCentreX = 22;  // u16 each
inline constexpr size_t kCentreY = 24;
inline constexpr size_t kOuterRadius = 26;
inline constexpr size_t kInnerRadius = 28;
inline constexpr size_t kStartAngle = 30;
inline constexpr size_t kEndAngle = 32;
inline constexpr size_t kFrom = 34;
inline constexpr size_t kTo = 38;
inline constexpr size_t kCodeSlot = 42;
inline constexpr size_t kNeedleColor = 46;  // u8
inline constexpr size_t kNeedle = 47;       // u8
inline constexpr size_t kSize = 48;
}  // namespace po3_meter

namespace po3_lamp {
inline constexpr size_t kColorOff = 22;  // u8: the off colour and the shape above it
inline constexpr size_t kColorOn = 23;   // u8
inline constexpr size_t kSize = 24;
}  // namespace po3_lamp

namespace po3_pipe {
inline constexpr size_t kColor = 22;  // u8: the pipe's colour and its colour mode
inline constexpr size_t kColorOff = 23;
inline constexpr size_t kColorOn1 = 24;
inline constexpr size_t kColorOn2 = 25;
inline constexpr size_t kThickness = 26;
inline constexpr size_t kCount = 27;   // u8: points
inline constexpr size_t kPoints = 28;  // per point x and y, u16 each
inline constexpr size_t kPointSize = 4;
inline constexpr size_t kPointY = 2;
}  // namespace po3_pipe

namespace po3_number_lamp {  // the lamp device's slot is the head's
inline constexpr size_t kValueDeviceSlot = 22;  // u16
inline constexpr size_t kColorOff = 24;  // u8
inline constexpr size_t kColorOn = 25;   // u8, 16 added with devices
inline constexpr size_t kMarginX = 26;   // u8
inline constexpr size_t kMarginY = 27;
inline constexpr size_t kLength = 28;
inline constexpr size_t kInterval = 29;
inline constexpr size_t kScale = 31;
inline constexpr size_t kSize = 32;
}  // namespace po3_number_lamp

namespace po3_char_lamp {  // the light device's slot is the head's
inline constexpr size_t kFlashDeviceSlot = 22;  // u16
inline constexpr size_t kColorOff = 24;  // u8 and mode bits
inline constexpr size_t kColorOn = 25;
inline constexpr size_t kTextureOffSlot = 26;  // u16
inline constexpr size_t kTextureOnSlot = 28;
inline constexpr size_t kMarginX = 30;  // u8
inline constexpr size_t kMarginY = 31;
inline constexpr size_t kLengths = 32;    // characters + lines << 4
inline constexpr size_t kIntervals = 33;  // gaps, likewise
inline constexpr size_t kScale = 35;
inline constexpr size_t kText = 36;  // char[36]
inline constexpr size_t kTextSize = 36;
inline constexpr size_t kSize = 72;
}  // namespace po3_char_lamp

// Header flags. Bit 3 marks a file written by this converter; the up-to-date test keeps only
// files that carry it.
enum : uint16_t {
  kPo3FlagBase = 0x4000,
  kPo3FlagCurrent = 0x0008,
  kPo3FlagSharedCalls = 0x0002,
  kPo3FlagErrorParts = 0x0004,
};

struct Po3Header {
  uint16_t flags = 0;
  uint32_t directoryLength = 0;  // sections 7-14
  uint32_t operationCodeLength = 0;
  uint32_t screenHeadLength = 0;
  uint16_t parts = 0, removableParts = 0, controlEntries = 0, switchGroups = 0;
  std::array<uint16_t, 4> tallies{};
  std::array<std::string, 8> options;  // two characters each
  uint16_t screenModel = 0;
};
void EncodePo3Header(plat::ByteWriter& out, const Po3Header& h);
plat::Result<Po3Header> DecodePo3Header(plat::ByteReader& in);

// The parts of a written PO3 that the download build reads: header, memory block, the seven
// section offsets and the sections between them, each as stored.
struct Po3File {
  Po3Header header;
  std::array<uint32_t, 22> memory{};  // 20 counters, largest local area, device-table total
  std::array<uint32_t, 7> sectionTable{};
  std::span<const uint8_t> body;      // from the section table's start
};
plat::Result<Po3File> DecodePo3File(std::span<const uint8_t> file);

// What the converter hands to the first-generation compiler with every program.
struct Po3Program {
  uint16_t flags = 0;  // set by the compiler: bit 0 global subroutines changed, bit 1 calls one
  std::string screen, part, program;
  plat::Bytes templates;  // u16 count, then name and value per entry, each behind a u16 length
};

// A device of a part's control, declared to the compiler.
struct Po3ControlDevice {
  std::string control;
  uint16_t sequence = 0xFFFF;  // the control's sequence number; a memory-table number on return
  std::string device;          // "station~device"
  uint8_t deviceFlag = 0;
  uint8_t secondFlag = 0;
  uint16_t elements = 1;
  uint16_t wordsPerElement = 1;
  uint16_t stride = 0;
  uint32_t slotPosition = 0;  // first element's slot in the screen head buffer
  uint32_t pacPosition = 0;   // the device text, from the part's data start in the PAC
};

// What the converter needs of the first-generation compiler; the library's adapter wraps the
// real compiler, tests script one.
class Po3Compiler {
 public:
  virtual ~Po3Compiler() = default;
  virtual int16_t Setup(const std::string& screen, bool globalScreen) = 0;
  // 0 clean, -1 warnings only, -2 errors; codeOffset the program's place in the code buffer,
  // kPo3Absent for none.
  virtual int16_t CompileProgram(Po3Program& program, uint32_t& codeOffset) = 0;
  virtual int16_t End(uint32_t& largestLocalArea, uint32_t& deviceTableTotal) = 0;
  // The global screen's file of an earlier build stands: the screens after it number their
  // devices as after its compile.
  virtual void GlobalScreenKept() = 0;
  virtual void FreeLists() = 0;
  // 1 a memory-table device (its number then in sequence), 0 otherwise.
  virtual int16_t DeclareControlDevice(const std::string& part, Po3ControlDevice& d) = 0;
  virtual bool IsDoubleWordDevice(const std::string& text) const = 0;
  virtual int16_t CompileOperationCode(const std::string& text, int kindFlag, plat::Bytes& code) = 0;
  // Sections 0-2 and 16-21 after End, and the screen's program code.
  virtual std::array<plat::Bytes, 22>& Tables() = 0;
  virtual plat::Bytes& Code() = 0;
  virtual void SetControlDeviceFinder(ControlDeviceFinder finder) = 0;
};

// The library's compiler behind the interface.
std::unique_ptr<Po3Compiler> MakePo3Compiler(BuildSession& session);

// The figure list of a texture figure file (FIG) for the download build: the records after the
// file's 96-byte head in the panel's form with their terminator; bitmaps are numbered through the
// name table (number and name), which grows with new names. 0, or -1 for a damaged file.
int16_t ConvertFigureFilePac(BuildSession& session, std::span<const uint8_t> fig, plat::Bytes& out,
                             std::vector<std::pair<uint16_t, std::string>>& bitmapNames);

// The screen head at the start of the PO3's control records: 46 bytes, 54 on the global screen.
namespace po3_screen_head {
inline constexpr size_t kKind = 0;       // u8: 3
inline constexpr size_t kLength = 1;     // u8: the head's length
inline constexpr size_t kPartCount = 6;  // u16
inline constexpr size_t kPalette = 14;   // 16 x u16: the palette (not on the global screen)
inline constexpr size_t kSize = 46;
// The global screen's head only.
inline constexpr size_t kHalftone = 16;     // u8: the project's halftone colour
inline constexpr size_t kFlags = 17;        // u8: 0x02 vertical, 0x01 an error part exists
inline constexpr size_t kErrorPart = 18;    // u16: the index of the error part, or 0xFFFF
inline constexpr size_t kLibraryTime = 20;  // six ASCII digits: the build library's hhmmss
inline constexpr size_t kGlobalSize = 54;
}  // namespace po3_screen_head

// The part head that follows a part's control records: 18 bytes, 20 for a group head.
namespace po3_part_head {
inline constexpr size_t kKind = 0;          // u8: 2
inline constexpr size_t kLength = 1;        // u8: the head's length
inline constexpr size_t kStatus = 2;        // u8: the entry's status bits
inline constexpr size_t kGroup = 3;         // u8: 0x80 grouped, 0x40 group head, 0x20 entry kind 256
inline constexpr size_t kEntries = 6;       // u16: the part's control entries
inline constexpr size_t kLeft = 8;          // i16: the part's box, rotated on vertical projects
inline constexpr size_t kTop = 10;
inline constexpr size_t kRight = 12;
inline constexpr size_t kBottom = 14;
inline constexpr size_t kPlainEntries = 16; // u16: the entries that take part in switch groups
inline constexpr size_t kSize = 18;
inline constexpr size_t kMembers = 18;      // u16, group heads only: the later parts of its group
inline constexpr size_t kGroupHeadSize = 20;
}  // namespace po3_part_head

// State that lives as long as the library stays loaded.
struct Gen1LibraryState {
  uint16_t globalChangeFlag = 0;
};
Gen1LibraryState& LibraryState();

class Po3Converter {
 public:
  Po3Converter(BuildSession& session, Po3Compiler& compiler);

  // The whole screen, both stages: -1 failed, 0 done, 1 done with warnings.
  int16_t MakeScreenPo3(const char* padPath);
  int16_t MakePo3();
  int16_t MakePacToPo3();
  int16_t CheckPo3UpToDate();
  int16_t ConvertPacContents();
  // The figure list at the cursor: -1 failed, 2 empty or skipped, 1 held a bitmap, 0 otherwise.
  // Mode 0 a screen's or part's list, 1 a texture figure file, 2 skip.
  int16_t ConvertFigureListPac(int mode);
  // The controls of the current part at the cursor (u16 count, records): entries or -1.
  int16_t ConvertPartControlsPac(uint32_t& slotsOffset);
  int16_t AssemblePo3Sections(plat::Bytes& image);

  BuildSession& session;
  Po3Compiler& compiler;
  Gen1LibraryState& library;

  std::string screenName, partName;
  bool globalScreen = false;
  bool vertical = false;
  // Set when the PAC was written in this call: its PO3 is then built again whatever the file
  // times say (they have a resolution of one second).
  bool pacRebuilt = false;
  int16_t status = 0;
  uint16_t errorPartsFlag = 0;
  uint16_t sharedCallParts = 0;
  int32_t rotationBase = 0;
  // On a vertical project a point turns a quarter to the left around the rotation base.
  void TurnPoint(int32_t& x, int32_t& y) const {
    const int32_t ox = x;
    x = rotationBase - y;
    y = ox;
  }

  plat::Bytes pac;
  size_t cursor = 0;

  // Header counters and memory block.
  uint16_t partCount = 0, removableCount = 0, controlEntryCount = 0, switchGroupCount = 0;
  std::array<uint16_t, 4> tallies{};  // switch count, selector devices, words per device, dword graphs
  std::array<uint32_t, 20> memoryCounters{};
  std::array<uint32_t, 2> memoryTail{};

  // Sections the converter writes.
  plat::Bytes nameRefs, bitmapRefs, nameList, figures, switchGroups, operationCode, screenHead;
  uint16_t nameRefCount = 0, bitmapRefCount = 0;
  uint32_t screenCodeOffset = kPo3Absent, screenFigureOffset = kPo3Absent;
  bool hasPartList = false;
  using PartEntry = PartEntryOffsets;
  std::vector<uint32_t> partOffsets;
  std::vector<PartEntry> partEntries;
  std::vector<uint32_t> controlOffsets;
  std::vector<uint16_t> partControlCounts;
  std::vector<uint32_t> codeReferences;
  std::vector<ScreenPart> screenParts;
  // Bitmap name table of texture figure files (mode 1).
  std::vector<std::pair<uint16_t, std::string>> bitmapNames;

  // ---- The current part.
  int32_t originX = 0, originY = 0, partWidth = 0, partHeight = 0;
  size_t partDataStart = 0;  // PAC position of the part's record data
  struct Node {
    std::string name;
    uint32_t offset = 0;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    int32_t groupIndex = -1;
    uint16_t sequence = 0;
    uint16_t subEntries = 0;
    uint16_t groupWord = 0;
    bool head = false;
  };
  std::vector<Node> nodes;
  std::vector<Po3ControlDevice> declarations;
  plat::Bytes partDeviceList;
  uint16_t sequenceCounter = 0;
  uint16_t lastPlainCount = 0;

  // ---- Services of the control converters.
  void Log(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void Warn() {
    if (status == 0) status = 1;
  }
  void FailStatus() {
    if (status > -1) status = -1;
  }
  uint32_t HeadLength() const { return uint32_t(screenHead.size()); }
  void AddControlNodePac(std::span<const uint8_t> record, const std::string& name, int direction,
                         uint16_t subEntries = 0);
  Po3ControlDevice& AddDeviceDeclarationPac(uint16_t count, uint16_t wordsPerElement);
  // Register operations: add, defer references, look up by key.
  void RegisterControl(const std::string& name, uint16_t entries, int32_t key);
  void DeferNameReference(const std::string& name, uint32_t position);
  void DeferNextSameKeyReference(const std::string& name, uint32_t position);
  int32_t FirstIndexOfKey(int32_t key) const;
  uint32_t CompileControlOperationCodePac(const std::string& expression, bool filtered,
                                          const std::string& control);
  void AddCodeReference(uint32_t position) { codeReferences.push_back(position); }
  void AddNameReferencePac(const std::string& name, uint16_t a, uint16_t b, uint32_t position);
  void AddMemoryCounterPac(int counter, uint32_t amount) {
    if (counter >= 0 && counter < 20) memoryCounters[size_t(counter)] += amount;
  }

 private:
  struct RegisterEntry {
    std::string name;
    uint16_t first = 0;
    int32_t key = -1;
  };
  struct Deferred {
    std::string name;
    uint32_t position = 0;
  };

  void ClearState();
  void BuildScreenHeadPac();
  int16_t ConvertScreenDrawingsPac();
  int16_t ConvertPartsPac();
  int16_t FindPartData(size_t sectionStart, size_t entry, size_t& recordEnd);
  void FindErrorDisplayPart(size_t entries, uint16_t count);
  int16_t CompileScreenOrPartProgramPac(size_t templateAt, uint32_t& codeOffset);
  int16_t ConvertPartPac(size_t entries, uint16_t index, size_t recordEnd);
  void WritePartHeadPac(size_t entries, uint16_t index, uint16_t controlEntries, uint16_t plain);
  int16_t ConvertControlPac(size_t end);
  void BuildSwitchGroupsPac(uint16_t& plainCount);
  void WriteControlGroupWordsPac();
  void ResolveReferences();
  int16_t FigureRecord(uint16_t code, size_t end, int mode, bool& bitmap);

  // Converters by first-generation code; each consumes its body.
  void ConvertSwitchPo3(std::span<const uint8_t> body);
  void ConvertSelectorSwitchPo3(std::span<const uint8_t> body);
  void ConvertSpecialSwitchPo3(std::span<const uint8_t> body);
  void ConvertShiftPo3(std::span<const uint8_t> body);
  void ConvertNumberIndicatorPo3(std::span<const uint8_t> body);
  void ConvertCharacterIndicatorPo3(std::span<const uint8_t> body);
  void ConvertClockPo3(std::span<const uint8_t> body);
  void ConvertFigureIndicatorPo3(std::span<const uint8_t> body);
  void ConvertGraphPo3(uint16_t code, std::span<const uint8_t> body);
  void ConvertBandPo3(std::span<const uint8_t> body);
  void ConvertCirclePo3(std::span<const uint8_t> body);
  void ConvertLampPo3(std::span<const uint8_t> body);
  void ConvertPipePo3(std::span<const uint8_t> body);
  void ConvertNumberLampPo3(std::span<const uint8_t> body);
  void ConvertCharacterLampPo3(std::span<const uint8_t> body);

  std::vector<RegisterEntry> register_;
  uint16_t registerIndex_ = 0;
  std::vector<Deferred> byName_, nextSameKey_;
};

}  // namespace screens
}  // namespace kiltrum
