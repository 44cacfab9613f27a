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
struct ConvertedScreen;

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

// The screen head at the start of the control records section: 16 bytes, 60 on the global screen.
namespace pob_screen_head {
inline constexpr size_t kKind = 0;        // u8: 3
inline constexpr size_t kLength = 1;      // u8: the head's length
inline constexpr size_t kPalette = 2;     // u8: 1 when a palette follows
inline constexpr size_t kPaletteFlag = 3; // u8: 4 when a palette follows
inline constexpr size_t kPartCount = 8;   // u16
inline constexpr size_t kSize = 16;
// The global screen's head only.
inline constexpr size_t kHalftone = 18;      // u8: the project's halftone colour
inline constexpr size_t kModel = 19;         // u8: 2 when vertical, or its size class
inline constexpr size_t kErrorPart = 20;     // u16: the index of the error part, or 0xFFFF
inline constexpr size_t kLibraryTime = 22;   // six ASCII digits: the build library's hhmmss
inline constexpr size_t kGlobalSize = 60;
}  // namespace pob_screen_head

// The part head that follows a part's control records (20 bytes).
namespace pob_part_head {
inline constexpr size_t kKind = 0;          // u8: 2
inline constexpr size_t kLength = 1;        // u8: 20
inline constexpr size_t kStatus = 2;        // u8: status, removable flag, attribute flag
inline constexpr size_t kType = 3;          // u8: 0 single, 0xC0 group head, 0x80 member
inline constexpr size_t kEntries = 6;       // u16: the part's control entries
inline constexpr size_t kLeft = 8;          // i16: the part area, rotated on vertical projects
inline constexpr size_t kTop = 10;
inline constexpr size_t kRight = 12;
inline constexpr size_t kBottom = 14;
inline constexpr size_t kPlainEntries = 16; // u16: the entries that take part in switch groups
inline constexpr size_t kMembers = 18;      // u16: the part record's member count
inline constexpr size_t kSize = 20;
}  // namespace pob_part_head

// A record of the name reference list: a texture to be numbered, and where its number goes.
namespace pob_name_ref {
inline constexpr size_t kName = 0;  // char[10]
inline constexpr size_t kNameSize = 10;
inline constexpr size_t kWidth = 11;     // u16: the size to show the texture at
inline constexpr size_t kHeight = 13;    // u16
inline constexpr size_t kPosition = 15;  // u32: the slot's offset in the control records
inline constexpr size_t kPart = 19;      // char[10]
inline constexpr size_t kPartSize = 10;
inline constexpr size_t kLast = 29;  // u16: 0xFFFF
inline constexpr size_t kSize = 31;
}  // namespace pob_name_ref

// The figure records: the drawings of screens, parts and textures. A shape starts with the
// marker 1, its kind and four colour and attribute bytes; its points follow.
namespace pob_shape {
inline constexpr size_t kMarker = 0;  // u8: always 1
inline constexpr size_t kKind = 1;    // u8
inline constexpr size_t kShapeFlags = 2;   // u8, per kind: line style and ends, fan, corner radius
inline constexpr size_t kArrowLength = 3;  // u8: the straight line's
inline constexpr size_t kFill = 4;         // u8: fill colour
inline constexpr size_t kBack = 5;         // u8: back colour
inline constexpr size_t kPen = 6;          // u8: pen colour
inline constexpr size_t kAttributes = 7;   // u8: pen style, width and tile
inline constexpr size_t kFirstPoint = 8;   // the first point or the box (x, y as u16 each)
inline constexpr size_t kSecondPoint = 12;
inline constexpr size_t kPointSize = 4;
inline constexpr size_t kPointY = 2;
inline constexpr size_t kRadiusX = 12;  // u16: ellipses and arcs after their centre
inline constexpr size_t kRadiusY = 14;
inline constexpr size_t kArcStart = 16;
inline constexpr size_t kArcEnd = 20;
inline constexpr size_t kParallelogramLast = 20;  // the fourth corner
// Line and spline: the line style byte, the arrow length, the count and the points.
inline constexpr size_t kLineStyle = 8;
inline constexpr size_t kLineArrowLength = 9;
inline constexpr size_t kLineCount = 10;  // u16
inline constexpr size_t kLinePoints = 12;
}  // namespace pob_shape

// A text figure: the marker, its kind and the anchor, then colours, size, direction and text.
namespace pob_text_shape {
inline constexpr size_t kX = 2;  // u16
inline constexpr size_t kY = 4;
inline constexpr size_t kColor = 6;  // u8
inline constexpr size_t kBackColor = 7;
inline constexpr size_t kScaleX = 8;
inline constexpr size_t kScaleY = 9;
inline constexpr size_t kDirection = 10;
inline constexpr size_t kLength = 11;
inline constexpr size_t kChars = 12;
}  // namespace pob_text_shape

namespace pob_bitmap_shape {
inline constexpr size_t kX = 2;  // u16
inline constexpr size_t kY = 4;
inline constexpr size_t kMode = 6;    // u8: colour mode, transparency and calculation
inline constexpr size_t kNumber = 8;  // u32: the bitmap's number, or 0xFFFFFFFF until linked
inline constexpr size_t kSize = 12;
}  // namespace pob_bitmap_shape

namespace pob_texture_shape {
inline constexpr size_t kColumns = 2;  // u16
inline constexpr size_t kRows = 4;
inline constexpr size_t kGapX = 6;
inline constexpr size_t kGapY = 8;
inline constexpr size_t kMode = 10;  // u8: rotation and trace
inline constexpr size_t kBox = 12;   // left, top, right, bottom as u16
inline constexpr size_t kNumberSlot = 20;  // u16: the texture's number, filled when linked
inline constexpr size_t kSize = 24;
}  // namespace pob_texture_shape

// An entry of the bitmap reference list, and of the name table of the bitmaps a texture numbers.
namespace pob_bitmap_ref {
inline constexpr size_t kName = 0;  // char[10]
inline constexpr size_t kNameSize = 10;
inline constexpr size_t kPosition = 10;  // u32
inline constexpr size_t kSize = 14;
inline constexpr size_t kEntryNumber = 0;  // u16
inline constexpr size_t kEntryName = 2;    // char[10]
inline constexpr size_t kEntrySize = 12;
}  // namespace pob_bitmap_ref

// The indicators' records.
namespace pob_number {
inline constexpr size_t kDigits = 24;
inline constexpr size_t kInterval = 25;
inline constexpr size_t kCode = 26;  // the display code
inline constexpr size_t kPointPosition = 27;
inline constexpr size_t kFilter = 28;  // the operation-code field, 0 without a filter
inline constexpr size_t kFore = 32;
inline constexpr size_t kBack = 33;
inline constexpr size_t kTile = 34;
inline constexpr size_t kCharColor = 35;
inline constexpr size_t kFont = 36;  // font << 7 | 0x40 without zero suppression
inline constexpr size_t kCharSize = 37;
inline constexpr size_t kSize = 40;
}  // namespace pob_number

namespace pob_character {
inline constexpr size_t kCharsPerLine = 24;
inline constexpr size_t kInterval = 25;
inline constexpr size_t kLines = 26;
inline constexpr size_t kLineInterval = 27;
inline constexpr size_t kFore = 28;
inline constexpr size_t kBack = 29;
inline constexpr size_t kTile = 30;
inline constexpr size_t kCharColor = 31;
inline constexpr size_t kStroke = 32;  // (direction << 3 + alignment) << 4
inline constexpr size_t kCharSize = 33;
inline constexpr size_t kContinuous = 34;    // u16, with operation parameters
inline constexpr size_t kHeadRegister = 36;  // u16, with operation parameters
inline constexpr size_t kSize = 40;
}  // namespace pob_character

namespace pob_clock {
inline constexpr size_t kInterval = 25;
inline constexpr size_t kFore = 26;
inline constexpr size_t kBack = 27;
inline constexpr size_t kTile = 28;
inline constexpr size_t kCharColor = 29;
inline constexpr size_t kFont = 30;  // font << 7
inline constexpr size_t kCharSize = 31;
inline constexpr size_t kFormat = 32;  // the pattern, zero-filled
inline constexpr size_t kFormatSize = 32;
inline constexpr size_t kSize = 64;
}  // namespace pob_clock

namespace pob_figure {
inline constexpr size_t kFore = 24;
inline constexpr size_t kBack = 25;
inline constexpr size_t kTile = 26;
inline constexpr size_t kContinuous = 28;    // u16
inline constexpr size_t kHeadRegister = 30;  // u16
inline constexpr size_t kSize = 32;
}  // namespace pob_figure

// The graphs' records. Ranges and levels are integers or floats by the value class, a filter's
// code field holds the code's offset from the field, a line word is style << 8 | colour.
namespace pob_plot {
inline constexpr size_t kRanges = 24;  // X from, X to, Y from, Y to: four 4-byte values
inline constexpr size_t kRangeSize = 4;
inline constexpr size_t kMaxPlots = 40;
inline constexpr size_t kSampleTime = 42;
inline constexpr size_t kXFilter = 44;
inline constexpr size_t kYFilter = 48;
inline constexpr size_t kFore = 52;
inline constexpr size_t kBack = 53;
inline constexpr size_t kTile = 54;
inline constexpr size_t kPointColor = 55;
inline constexpr size_t kPointSize = 57;
inline constexpr size_t kSize = 60;
}  // namespace pob_plot

namespace pob_bar {
inline constexpr size_t kFrom = 24;
inline constexpr size_t kTo = 28;
inline constexpr size_t kLevels = 32;  // base, line 1, line 2: three 4-byte values
inline constexpr size_t kLevelSize = 4;
inline constexpr size_t kBaseLine = 44;  // line words
inline constexpr size_t kLine1 = 46;
inline constexpr size_t kLine2 = 48;
inline constexpr size_t kFore = 50;
inline constexpr size_t kBack = 51;
inline constexpr size_t kTile = 52;
inline constexpr size_t kWidth = 53;
inline constexpr size_t kSampleTime = 54;
inline constexpr size_t kFilter = 56;
inline constexpr size_t kCount = 60;
inline constexpr size_t kSize = 62;
}  // namespace pob_bar

namespace pob_break_line {
inline constexpr size_t kFrom = 24;
inline constexpr size_t kTo = 28;
inline constexpr size_t kLine1Level = 32;
inline constexpr size_t kLine2Level = 36;
inline constexpr size_t kLine1 = 40;  // line words
inline constexpr size_t kLine2 = 42;
inline constexpr size_t kCount = 44;
inline constexpr size_t kFore = 45;
inline constexpr size_t kBack = 46;
inline constexpr size_t kTile = 47;
inline constexpr size_t kPlots = 48;
inline constexpr size_t kSampleTime = 50;
inline constexpr size_t kStartPlot = 52;
inline constexpr size_t kEndPlot = 54;
inline constexpr size_t kFilter = 56;
inline constexpr size_t kSize = 60;
inline constexpr size_t kEntrySize = 2;  // a line word for each line
}  // namespace pob_break_line

namespace pob_band {
inline constexpr size_t kCount = 24;
inline constexpr size_t kSize = 25;
}  // namespace pob_band

namespace pob_circle {
inline constexpr size_t kCentreX = 24;
inline constexpr size_t kCentreY = 26;
inline constexpr size_t kRadius = 28;
inline constexpr size_t kStartAngle = 30;
inline constexpr size_t kCount = 32;
inline constexpr size_t kSize = 33;
}  // namespace pob_circle

// The range kinds' records: the range's two values are integers or floats by the value class,
// and the filter's code field holds the code's offset from the field.
namespace pob_free {
inline constexpr size_t kFrom = 24;
inline constexpr size_t kTo = 28;
inline constexpr size_t kFilter = 32;
inline constexpr size_t kOutsideFore = 36;
inline constexpr size_t kOutsideBack = 37;
inline constexpr size_t kOutsideTile = 38;
inline constexpr size_t kZoneFore = 39;
inline constexpr size_t kZoneBack = 40;
inline constexpr size_t kZoneTile = 41;
inline constexpr size_t kSize = 44;
}  // namespace pob_free

namespace pob_slider {
inline constexpr size_t kTrackStart = 24;  // i16 x, y
inline constexpr size_t kTrackEnd = 28;    // i16 x, y
inline constexpr size_t kFrom = 32;
inline constexpr size_t kTo = 36;
inline constexpr size_t kFilter = 40;
inline constexpr size_t kPointer = 44;  // u16: the pointer's texture number, 0xFFFF until filled
inline constexpr size_t kSize = 48;
}  // namespace pob_slider

namespace pob_meter {
inline constexpr size_t kCentreX = 24;
inline constexpr size_t kCentreY = 26;
inline constexpr size_t kOuterRadius = 28;
inline constexpr size_t kInnerRadius = 30;
inline constexpr size_t kStartAngle = 32;
inline constexpr size_t kEndAngle = 34;
inline constexpr size_t kFrom = 36;
inline constexpr size_t kTo = 40;
inline constexpr size_t kFilter = 44;
inline constexpr size_t kNeedleColor = 48;
inline constexpr size_t kNeedle = 49;  // the needle's thickness
inline constexpr size_t kSize = 52;
}  // namespace pob_meter

// The group record ahead of a ream's instances (kind 16).
namespace pob_group {
inline constexpr size_t kCount = 24;  // u16: the instances that follow
inline constexpr size_t kSize = 28;
}  // namespace pob_group

// The switch kinds' records (kind 15): the head's device slot holds the synchronisation device.
namespace pob_switch {
inline constexpr size_t kColorOff = 24;
inline constexpr size_t kColorOn = 25;
inline constexpr size_t kTextureOff = 28;  // u16: texture numbers, 0xFFFF until filled
inline constexpr size_t kTextureOn = 30;
inline constexpr size_t kPioOutput = 32;
inline constexpr size_t kDeviceSlot = 34;
inline constexpr size_t kValueOff = 36;  // u16: the writing values' low words
inline constexpr size_t kValueOn = 38;
inline constexpr size_t kSize = 40;
// The special switch: its character lamp, and in the zone form its zone's chain.
inline constexpr size_t kCharacterLamp = 40;  // u16: register offset of the named lamp
inline constexpr size_t kPlainSize = 44;
inline constexpr size_t kZoneFirst = 42;       // u16: the zone's first control
inline constexpr size_t kZoneNext = 44;        // u16: the zone's next control
inline constexpr size_t kZoneDeviceSlot = 46;  // the zone form's device slot
inline constexpr size_t kZoneSize = 48;
}  // namespace pob_switch

// The lamp kinds' fields after the head.
namespace pob_lamp {
inline constexpr size_t kColorOff = 24;
inline constexpr size_t kColorOn = 25;
inline constexpr size_t kShape = 26;  // shape << 4
inline constexpr size_t kSize = 28;
}  // namespace pob_lamp

namespace pob_pipe {
inline constexpr size_t kColor = 24;
inline constexpr size_t kPhases = 25;  // 3 when there is an ON2 colour, else 2
inline constexpr size_t kColorOff = 26;
inline constexpr size_t kColorOn1 = 27;
inline constexpr size_t kColorOn2 = 28;
inline constexpr size_t kThickness = 29;
inline constexpr size_t kPointCount = 30;
inline constexpr size_t kSize = 32;       // the points follow: i16 x, y each
inline constexpr size_t kPointSize = 4;
}  // namespace pob_pipe

namespace pob_number_lamp {
inline constexpr size_t kValueSlot = 24;  // u16: the number device's slot; the lamp's is the head's
inline constexpr size_t kColorOff = 28;   // low 4 bits
inline constexpr size_t kColorOn = 29;    // low 4 bits, 0x10 with operation parameters
inline constexpr size_t kMarginX = 30;    // the text margins, turned on vertical projects
inline constexpr size_t kMarginY = 31;
inline constexpr size_t kFigures = 32;
inline constexpr size_t kInterval = 33;
inline constexpr size_t kCharSize = 35;  // X index * 16 + Y index
inline constexpr size_t kSize = 36;
}  // namespace pob_number_lamp

// The character lamps: the light device's slot is the head's; the two forms share bytes 0-35.
namespace pob_char_lamp {
inline constexpr size_t kFlashSlot = 24;   // u16
inline constexpr size_t kTextureOff = 28;  // u16: texture numbers, 0xFFFF until filled
inline constexpr size_t kTextureOn = 30;
inline constexpr size_t kColorOff = 32;
inline constexpr size_t kColorOn = 33;
inline constexpr size_t kMarginX = 34;  // the text margins, turned on vertical projects
inline constexpr size_t kMarginY = 35;
// Big-endian panels: the text within the record.
inline constexpr size_t kLayout = 36;   // characters per line + lines * 16
inline constexpr size_t kSpacing = 37;  // interval X + interval Y * 16
inline constexpr size_t kCharSize = 39;
inline constexpr size_t kText = 40;
inline constexpr size_t kTextSize = 36;
inline constexpr size_t kSize = 76;
// Little-endian panels and the large character lamp: the text follows the record.
inline constexpr size_t kLeCharsPerLine = 36;
inline constexpr size_t kLeLines = 37;
inline constexpr size_t kLeIntervalX = 38;
inline constexpr size_t kLeIntervalY = 39;
inline constexpr size_t kLeCharSize = 41;
inline constexpr size_t kLeTextLength = 42;  // u16: the text's bytes, a multiple of 4
inline constexpr size_t kLeSize = 44;
}  // namespace pob_char_lamp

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
  // The conversion proper of a screen found not current: the compiled file's image, the
  // result and every file named, into done (the lines it logs go to the session's log).
  void ConvertImage(ConvertedScreen& done);
  // Writes the converted screen's file and its record, or removes the file of a failed one.
  int16_t WriteConverted(ConvertedScreen& done);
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
  // Set on a worker thread: the screen file's bytes as read go here, for the screen's own call
  // to keep for the packer, instead of to the session.
  std::optional<plat::Bytes>* keepReadInto = nullptr;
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

// For tests of the screens converted ahead: the names of those whose calls have not come yet, the
// one expected next first; and a wait until the one of name is converted (false when none is
// expected).
std::vector<std::string> ScreensExpectedAhead(const BuildSession& session);
bool WaitConvertedAhead(BuildSession& session, const std::string& name);

}  // namespace screens
}  // namespace kiltrum
