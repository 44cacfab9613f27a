#pragma once
// Control records: switches, indicators, graphs, lamps and pipes. Each record keeps its stored
// byte layout (little-endian, no padding); the functions here give its size, geometry, layout
// helpers and stored form by field offset.
#include <cstdint>
#include <string>
#include <string_view>

#include "model/control_kinds.h"
#include "model/geometry.h"
#include "model/record_access.h"
#include "platform/base/bytes.h"
#include "platform/base/result.h"

// The stored type codes, kCtrl<Name>, from the kinds' rows.
enum ControlType : uint16_t {
#define QX_CONTROL_TYPE_CODE(Name, code) kCtrl##Name = code,
  QX_CONTROL_KINDS(QX_CONTROL_TYPE_CODE)
#undef QX_CONTROL_TYPE_CODE
};
// The number of control kinds: every table of the kinds holds one row for each.
#define QX_CONTROL_KIND_ONE(Name, code) +1
inline constexpr size_t kControlKindCount = 0 QX_CONTROL_KINDS(QX_CONTROL_KIND_ONE);
#undef QX_CONTROL_KIND_ONE

inline constexpr size_t kControlNameOffset = 8;
inline constexpr size_t kControlNameSize = 10;
inline constexpr size_t kControlPosition = 18;
// A buffer of this size holds any control record (the largest is 2177 bytes).
inline constexpr size_t kControlBufferSize = 2178;

// Traits bits.
enum : uint32_t {
  kTraitBoxSized = 1,
  kTraitRepeatable = 2,
  kTraitTextSized = 4,
  kTraitSwitch = 8,
  kTraitCornersEditable = 16,  // its points are edited one by one (Arrange > Corner edit)
};

int IsControlType(uint16_t type);
uint32_t GetControlTypeTraits(uint16_t type);
// The type's three letters ("SWT" ...), or nullptr for another code.
const char* GetControlTypeLetters(uint16_t type);
// Size by type (and the entry count or text length in the record); 0 for another type.
uint32_t GetControlRecordSize(RecordView rec);
// The stored entry count (bars, lines, zones) or text byte count (large character lamp) as the
// signed word it is; 0 for a type of fixed size or another code. The size counts a negative one
// as none.
int GetControlRecordCount(RecordView rec);
// Offset of the operation parameter enable word; 0 for the clock indicator and other codes.
size_t GetControlOperationOffset(uint16_t type);
// Offset of the ream words (ream X, interval X, ream Y, interval Y); 0 for a type without them.
size_t GetControlReamOffset(uint16_t type);
uint16_t GetControlTypeSelectFlag(uint16_t type);
int CanEditControlCorners(uint16_t type);
int IsSwitchType(uint16_t type);

// A new zero-filled record of the type whose size rule is met with the given entry count (bars,
// lines, zones) or text byte count (large character lamp).
RecordBytes MakeControlRecord(uint16_t type, int16_t count = 0);

std::string GetControlRecordName(RecordView rec);
void SetControlRecordName(RecordSpan rec, std::string_view name);
int IsControlRecordOperationEnabled(RecordView rec);
int IsControlRecordRepeated(RecordView rec);

Rect16 GetTurnedTextBox(Point16 anchor, Point16 size, int direction);
int GetControlExtent(RecordView rec, Rect16& out);
int GetControlRecordBounds(RecordView rec, Rect16& out);
int GetControlRecordPoints(RecordView rec, Point16* out, int n);
int GetControlRecordHandles(RecordView rec, uint16_t flags, HandleMark* out, int n);
int HitTestControlRecord(RecordView rec, const PickPoint& pick);
int IsControlRecordInsideRect(RecordView rec, const Rect16& rc);

int MoveControlRecord(RecordSpan rec, Point16 offset);
int ResizeControlRecord(RecordSpan rec, const Rect16& newBox, const Rect16& oldBox,
                        uint16_t handle, int pin, int gridUnit);
int MoveControlRecordPoint(RecordSpan rec, int index, Point16 offset);
int ResizeSwitchBox(const Rect16& newBox, const Rect16& oldBox, uint16_t handle, int unit,
                    Rect16& box);
int SwitchRecordsOverlap(RecordView a, RecordView b);
int ConvertControlRecordColors(RecordSpan rec, int depthCode);

int LayoutNumberLamp(RecordSpan rec);
int LayoutCharacterLamp(RecordSpan rec);
int LayoutLargeCharacterLamp(RecordSpan rec);
int FitCharacterLampText(RecordSpan rec);
int FitLargeCharacterLampText(RecordSpan rec);
// (line count << 16) | longest line length.
uint32_t MeasureCaptionLines(std::string_view caption);
uint32_t MeasureTextLines(std::string_view text);

void WriteControlRecord(plat::ByteWriter& w, RecordView rec, Point16 origin, bool blankName);
plat::Result<RecordBytes> ReadControlRecord(plat::ByteReader& r, Point16 origin);
