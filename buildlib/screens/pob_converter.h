#pragma once
// Conversion of one screen file (".PAD") into the panel's per-screen file (".POB"): the state of
// one screen and the steps that read the screen, convert its drawings, parts and controls, have
// the programs compiled and assemble the sections into the file.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "buildlib/plc/device_tables.h"
#include "buildlib/screens/find_control_device.h"
#include "buildlib/screens/panel_record.h"
#include "buildlib/screens/screen_compiler.h"
#include "buildlib/screens/screen_directory.h"
#include "model/control_kinds.h"
#include "platform/base/bytes.h"

namespace kiltrum {

class BuildSession;

namespace screens {

// Sections of the POB file by number.
enum : size_t {
  kSecTextureRefs = 6,
  kSecNameRefs = 8,
  kSecBitmapRefs = 9,
  kSecObjectOffsets = 10,
  kSecNameList = 11,
  kSecFigures = 16,
  kSecSwitchGroups = 17,
  kSecCode = 18,
  kSecOperationCode = 19,
  kSecScreenHead = 20,
};

constexpr uint32_t kAbsent = 0xFFFFFFFF;
constexpr size_t kPobHeaderSize = 72;

// The parts of the drawing context that a part hands to its drawing conversion.
struct DrawingContext {
  std::string texture;  // background texture, empty for none
  uint16_t widthLess1 = 0;
  uint16_t heightLess1 = 0;
  uint16_t colour = 0;  // background colour index, 0 for none
};

// One registered output record of a part's controls.
struct ControlListEntry {
  std::string name;
  uint32_t offset = 0;  // in the control records section
  int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int16_t groupIndex = -1;
  int16_t sequence = 0;
  int16_t followers = 0;
  int16_t groupId = 0;  // -1 for a group record
};

// One device used by a control, until the part's controls are complete.
struct DeviceReference {
  ControlDeviceDeclaration decl;
  uint32_t padOffset = 0;  // station field, from the part record's start
};

// Everything a control converter needs to know of the control at hand.
struct ControlInput {
  std::span<const uint8_t> rec;  // the stored control record (little-endian)
  size_t padOffset = 0;          // where it starts in the screen file
  std::string name;

  uint16_t U16(size_t at) const;
  int16_t I16(size_t at) const { return int16_t(U16(at)); }
  uint32_t U32(size_t at) const;
  int32_t I32(size_t at) const { return int32_t(U32(at)); }
  float F32(size_t at) const;
  std::string Text(size_t at, size_t n) const;
};

class PobConverter {
 public:
  PobConverter(BuildSession& session, ScreenCompiler& compiler);

  // The whole screen: -1 failed, 0 done (also when the file was up to date).
  int16_t MakeScreenPob(const char* padPath);

  // ---- Steps of the screen (public for tests).
  int16_t ConvertPadToPob();
  int16_t CheckPobUpToDate();
  int16_t ConvertPadContents();
  // The drawing conversion of one drawings block at the cursor: -1 failed, 2 no figure,
  // 1 a bitmap was converted, 0 otherwise. Mode 0 screens and parts, 1 texture files.
  int16_t ConvertDrawingElementsPob(int mode, const DrawingContext& context);
  // The controls block of the current part at the cursor: the number of control entries, or -1.
  int16_t ConvertPartControls(uint32_t& controlListOffset);
  // Appends the section table and the sections to the file image that holds the two headers.
  int16_t AssemblePobSections(plat::Bytes& image);

  // ---- State of the screen.
  BuildSession& session;
  ScreenCompiler& compiler;
  plat::Endian panel = plat::Endian::Big;
  bool littleEndian = false;
  bool vertical = false;
  int16_t rotationBase = 0;
  std::string screenName;
  std::string partName;
  // Set while a texture file is converted (mode 1): damage is then reported as the texture's.
  std::string textureName;
  bool globalScreen = false;
  int16_t status = 0;
  uint16_t errorPartsFlag = 0;
  plat::Bytes pad;
  size_t cursor = 0;
  size_t partRecordAt = 0;  // the current part's head in the screen file
  int16_t partWidth = 0, partHeight = 0;

  uint16_t partCount = 0, removableCount = 0, controlEntryCount = 0, switchGroupCount = 0;
  std::array<uint16_t, 4> tallies{};
  std::array<uint32_t, 16> memoryCounters{};
  std::array<uint8_t, kPobHeaderSize> headerA{};
  std::array<uint8_t, kPobHeaderSize> headerB{};

  // Sections that the converter writes; the compiler's come from the compiler at assembly.
  PobSectionArray sections;
  uint16_t textureRefCount = 0, nameRefCount = 0, bitmapRefCount = 0;
  uint32_t screenCodeOffset = kAbsent, screenFigureOffset = kAbsent;
  bool hasPartList = false;
  std::vector<uint32_t> partOffsets;           // into the part entry list
  std::vector<PartEntryOffsets> partEntries;
  std::vector<uint32_t> controlOffsets;        // record offsets, all parts
  std::vector<uint16_t> partControlCounts;
  std::vector<uint32_t> codeReferences;        // operation-code fields in the control records
  plat::Bytes partDeviceList;                  // the current part's control devices
  std::vector<ScreenPart> screenParts;         // names of the parts and their control entries

  // Bitmap name table of texture files (mode 1): number and name; also kept as 12-byte records
  // in the bitmap list section.
  std::vector<std::pair<uint16_t, std::string>> bitmapNames;
  uint32_t BitmapNumber(const std::string& name);

  // ---- Control services (used by the converters).
  void Log(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Logs "Screen[..].Parts[..].Control[..] : text" with its line end.
  void LogControl(const std::string& control, const char* text);
  uint8_t Colour(uint32_t index) const;
  plat::Endian Endian() const { return panel; }
  // Point and box rotation of vertical projects.
  void RotatePoint(int32_t& x, int32_t& y) const;

  PanelRecord NewRecord(unsigned kind, unsigned length, unsigned subKind = 0) const;
  static void SetArea(PanelRecord& r, int32_t x, int32_t y, int32_t w, int32_t h);
  // The area of a stored rectangle (x1, y1, x2, y2), rotated as a box on vertical projects.
  void SetBoxArea(PanelRecord& r, int32_t x1, int32_t y1, int32_t x2, int32_t y2) const;
  // Filter of a range kind with operation parameters: its code's field in the record.
  void CompileFilterField(PanelRecord& r, size_t at, const std::string& filter, int kindFlag,
                          const std::string& control);
  // Registers the record, re-packs it for little-endian panels and appends it with its table.
  uint32_t AppendControlRecord(PanelRecord& r, const std::string& name, int direction,
                               int counter, uint32_t memory, bool switchInstance,
                               std::span<const uint8_t> table = {});
  // Writes and registers the group record ahead of a ream's instances.
  uint32_t AppendGroupRecord(PanelRecord& g, const std::string& name, uint16_t count, int counter);
  // Registers a control of count instances; more than one get a group record ahead of them with
  // flag at flagAt (an operation group holds 0 at offset 16, any other 0xFFFF).
  void RegisterInstances(const std::string& name, uint16_t count, size_t flagAt, uint8_t flag,
                         bool operation, int counter);
  uint32_t HeadLength() const { return uint32_t(sections[kSecScreenHead].size()); }
  DeviceReference& BeginDeviceReference(const ControlInput& c, size_t stationAt,
                                        uint16_t instances, uint16_t continuous);
  // Compiles a filter; the code's offset in the operation-code section.
  uint32_t CompileControlOperationCode(const std::string& text, int kindFlag,
                                       const std::string& control);
  void SetCodeField(PanelRecord& r, size_t at, uint32_t codeOffset);
  void AddNameReference(const std::string& name, uint16_t a, uint16_t b, uint32_t position);
  void RegisterControl(const std::string& name, uint16_t size, int16_t id);
  void DeferNameReference(const std::string& name, uint32_t position);
  void DeferNextSameIdReference(const std::string& name, uint32_t position);
  int32_t LookUpRegisteredId(int16_t id) const;
  void AddMemory(int counter, uint32_t amount);

  // The first kinds' converters (their rows are in controls_kinds.cpp): 0 done, -1 failed.
  int16_t ConvertSwitch(const ControlInput& c);
  int16_t ConvertSelectorSwitch(const ControlInput& c);
  int16_t ConvertSpecialSwitch(const ControlInput& c);
  int16_t ConvertNumberIndicator(const ControlInput& c);
  int16_t ConvertCharacterIndicator(const ControlInput& c);
  int16_t ConvertClockIndicator(const ControlInput& c);
  int16_t ConvertFigureIndicator(const ControlInput& c);
  int16_t ConvertPlot(const ControlInput& c);
  int16_t ConvertBar(const ControlInput& c);
  int16_t ConvertBreakLine(const ControlInput& c);
  int16_t ConvertBand(const ControlInput& c);
  int16_t ConvertCircle(const ControlInput& c);
  int16_t ConvertFree(const ControlInput& c);
  int16_t ConvertSlider(const ControlInput& c);
  int16_t ConvertMeter(const ControlInput& c);
  int16_t ConvertLamp(const ControlInput& c);
  int16_t ConvertPipe(const ControlInput& c);
  int16_t ConvertNumberLamp(const ControlInput& c);
  int16_t ConvertCharacterLamp(const ControlInput& c);
  int16_t ConvertCharacterLampLe(const ControlInput& c);
  int16_t ConvertLargeCharacterLamp(const ControlInput& c);

  // The current part's controls.
  std::vector<ControlListEntry> controlList;
  std::vector<DeviceReference> deviceReferences;
  int lastDirection = 0;

 private:
  struct RegisterEntry {
    std::string name;
    uint16_t offset = 0;
    int16_t id = -1;
  };
  struct Deferred {
    std::string name;
    uint32_t position = 0;
  };

  void BuildScreenHead();
  int16_t ConvertScreenDrawings();
  int16_t ConvertParts();
  int16_t ConvertPart(uint32_t& entryOffset);
  uint32_t WritePartHead();
  int16_t CompileScreenOrPartProgram(uint32_t& codeOffset);
  int16_t ConvertControl();
  int16_t BuildSwitchGroups(uint16_t& plainCount);
  void WriteControlGroupWords();
  void AssignMemoryTableAddresses(const DeviceReference& ref);
  void ResolveRegisterReferences();
  void AddBackgroundFigures(const DrawingContext& context, uint16_t& figures);
  int16_t ConvertOneDrawing(size_t at, size_t end, int mode, uint16_t& figures, bool& bitmap,
                            size_t& size);
  void AppendFigure(PanelRecord& r, bool shape, int swapPair);
  // A block header at the cursor that lies wholly inside the file: its body length and count.
  bool ReadBlock(size_t at, uint32_t& body, uint32_t& count);
  void ReportDamagedFile();

  std::vector<RegisterEntry> register_;
  uint32_t registerOffset_ = 0;
  std::vector<Deferred> byName_, nextSameId_;
  uint8_t partAttributeFlag_ = 0;
  uint16_t lastPlainCount_ = 0;
};

// A control kind's converter: reads the control through c and writes its records through the
// converter's control services; 0 done, -1 failed.
using ControlConverter = int16_t (*)(PobConverter& cv, const ControlInput& c);

// What the .POB conversion knows of a control kind: its row object, k<Name>Pob, one for each row
// of QX_CONTROL_KINDS (model/control_kinds.h). The rows of the first kinds are in
// controls_kinds.cpp; a new kind defines its row and its converter in a file of its own.
struct KindConverter {
  ControlConverter bigEndian;     // nullptr: the big-endian panels do not know the kind
  ControlConverter littleEndian;  // nullptr: the little-endian panels do not know the kind
};

#define QX_KIND_CONVERTER_DECLARE(Name, code) extern const KindConverter k##Name##Pob;
QX_CONTROL_KINDS(QX_KIND_CONVERTER_DECLARE)
#undef QX_KIND_CONVERTER_DECLARE

// The value class of the controls with a range: flag byte A bits 5-3, the small BCD value, the
// filter's kind flag and whether the range values are written as integers.
struct ValueClass {
  uint8_t bits = 0;
  uint8_t bcd = 0;
  int kindFlag = 0;
  bool integers = false;
};
ValueClass ComputeValueClass(uint16_t calculationFormat, bool operation, uint16_t dataType,
                             std::span<const float> ranges);
// A range or level value: truncated to an integer, or its single-precision bits.
void PutRangeValue(PanelRecord& r, size_t at, float value, bool integers);
// Display columns of a clock format text.
int32_t ClockColumns(std::string_view format, int32_t font);

// Meter geometry: centre, radii, angles (0 up, clockwise) and the needle's sweep area.
struct MeterGeometry {
  int32_t cx = 0, cy = 0, outer = 0, inner = 0, start = 0, end = 0;
  int32_t x = 0, y = 0, w = 0, h = 0;
};
int32_t MeterAngle(int32_t dx, int32_t dy);
int32_t MeterPointCoordinate(int32_t cx, int32_t cy, int32_t r, int32_t angle, int axis);
MeterGeometry ComputeMeterGeometry(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t sx,
                                   int32_t sy, int32_t ex, int32_t ey, int32_t insideDiameter);

int16_t MakeScreenPobWith(BuildSession& session, const char* padPath, ScreenCompiler& compiler);

}  // namespace screens
}  // namespace kiltrum
