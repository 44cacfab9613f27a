#pragma once
// Detailed listings of controls: every property with its value as the property sheets show
// them, the operation parameters, and the listing of only the operation parameters. Each line is
// a format of the string table filled with the record's fields. One row per control kind holds
// all the listings give of it: its name, its one-line text and its detailed lines.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>

#include "editor/elements/list_texts.h"
#include "model/control_kinds.h"
#include "model/control_record.h"
#include "model/record_fields.h"

// The kind's name in the string table (as the property sheets' titles show it); 0 for another code.
uint32_t ControlTypeNameId(uint16_t type);
// The one-line text of a control (the form of its kind's row); 0 (output untouched) for another
// code, a missing record or a grid unit of 0. The switches' corners are in grid cells of
// gridUnit dots.
int WriteControlLine(std::string& out, RecordView rec, int gridUnit);

// The detailed listing; 0 (output untouched) when the word table is not loaded, the record is
// missing, the grid unit is 0, the type is unknown or a listed code is out of its range.
int WriteControlDetail(const ListWordTable& words, std::string& out, RecordView rec, int gridUnit,
                       const StringLookup& lookup = EditorString);
// The operation-parameter listing, enabled or not; 0 for the clock indicator and as above.
int WriteControlOperationParams(const ListWordTable& words, std::string& out, RecordView rec,
                                const StringLookup& lookup = EditorString);

// ---- The control kinds as the listings know them ----
// The words a kind's row is written in. Every value is a constant, so a row is ready before any
// code runs.
namespace listing {

// Not a constant expression: a constant row that reaches it does not compile.
inline void MoreItemsThanARowHolds() {}

// Up to N items kept in place; more do not compile in a constant row.
template <typename T, size_t N>
struct Few {
  std::array<T, N> at{};
  uint8_t count = 0;

  constexpr Few() = default;
  constexpr Few(std::initializer_list<T> items) {
    for (const T& t : items) {
      if (count == N) {
        MoreItemsThanARowHolds();
        return;
      }
      at[count++] = t;
    }
  }
  constexpr const T* begin() const { return at.data(); }
  constexpr const T* end() const { return at.data() + count; }
};

// How one placeholder of a line takes its value.
enum class V : uint8_t {
  Name,       // the control's name
  I16,        // signed word at off
  U16,        // unsigned word at off
  I32,        // signed double word at off
  F32,        // float at off
  Text,       // zero-terminated text of param bytes at off
  Word,       // word (param + code at off) of the word table
  YesNo,      // "No"/"Yes" by the word at off
  OnOff,      // "OFF"/"ON" by the word at off
  Grid,       // signed word at off divided by the grid unit
  GridU,      // unsigned word at off divided by the grid unit
  Diameter,   // right - left + 1 of the circle's box
  Meter,      // field param (a RingField) of the meter's ring
  Caption,    // line param (0..3) of the caption at off
  LargeText,  // the text at off, CR LF after every CR
  Index,      // the entry number k of a repeated line
  Entry,      // signed word at param within entry k
};

struct Val {
  V kind = V::Name;
  uint16_t off = 0;
  uint16_t param = 0;
};

enum : uint8_t { kPlain = 0, kEnable = 1, kOpOnly = 2, kRepeat = 4 };

// One line of the listing: its format's id and the values of its placeholders. The lines after
// the enable line (kEnable) are the operation fields.
struct Line {
  uint32_t id = 0;
  Few<Val, 4> vals;
  uint8_t flags = kPlain;
  uint16_t countOff = 0, base = 0, stride = 0;  // repeated lines
};

// A code field and the largest code the listing knows for it.
struct Range {
  uint16_t off = 0, max = 0;
};
using Ranges = Few<Range, 8>;

// The forms of the one-line text.
enum LineForm : uint8_t {
  kLineGrid,    // corners in grid cells (the switches)
  kLineBase,    // the position point (the number, character and clock indicators)
  kLineBox,     // the box's corners
  kLinePipe,    // the first two points, then "-..."
  kLineCircle,  // the square's corner and diameter
  kLineMeter,   // the ring's corner, diameters and angles
};

// The kind's name and one-line text.
struct OneLine {
  uint32_t typeName;  // the kind's name in the string table
  const char* word;   // the one-line text's first word
  LineForm form;
};

constexpr Val Nm() { return {V::Name}; }
constexpr Val I(uint16_t off) { return {V::I16, off}; }
constexpr Val U(uint16_t off) { return {V::U16, off}; }
constexpr Val L32(uint16_t off) { return {V::I32, off}; }
constexpr Val F(uint16_t off) { return {V::F32, off}; }
constexpr Val T(uint16_t off, uint16_t size) { return {V::Text, off, size}; }
constexpr Val W(uint16_t off, uint16_t first) { return {V::Word, off, first}; }
constexpr Val YN(uint16_t off) { return {V::YesNo, off}; }
constexpr Val OO(uint16_t off) { return {V::OnOff, off}; }
constexpr Val G(uint16_t off) { return {V::Grid, off}; }
constexpr Val GU(uint16_t off) { return {V::GridU, off}; }
constexpr Val Ent(uint16_t off) { return {V::Entry, 0, off}; }
constexpr Val K() { return {V::Index}; }

// The meter's figures of its ring, in degrees and dots.
enum RingField : uint16_t { kRingLeft, kRingTop, kRingDiameter, kRingInner, kRingStart, kRingEnd };
constexpr Val Ring(RingField f) { return {V::Meter, 0, f}; }
// Line (0..3) of the caption whose text starts at off.
constexpr Val Caption(uint16_t off, uint16_t line) { return {V::Caption, off, line}; }

constexpr Line Ln(uint32_t id, std::initializer_list<Val> v = {}, uint8_t flags = kPlain) {
  Line l;
  l.id = id;
  l.vals = Few<Val, 4>(v);
  l.flags = flags;
  return l;
}
constexpr Line Enable(uint32_t id, uint16_t off) { return Ln(id, {YN(off)}, kEnable); }
// A station and its device, as an operation block holds them.
constexpr Line Station(uint32_t id, uint16_t station) {
  using namespace ctrl_block;
  return Ln(id, {T(station, kStationSize), T(uint16_t(station + (kDevice - kStation)), kDeviceSize)});
}
// One line per counted entry: the count at countOff, the entries from base, stride bytes apart.
constexpr Line Each(uint32_t id, uint16_t countOff, uint16_t base, uint16_t stride, std::initializer_list<Val> v) {
  Line l = Ln(id, v, kRepeat);
  l.countOff = countOff;
  l.base = base;
  l.stride = stride;
  return l;
}

// Word groups of the word table by their first index.
enum : uint16_t {
  wSwitchType = 3, wBackMode = 6, wStatus = 10, wWordBit = 13, wAction = 15, wPoint = 19, wFont = 22,
  wCardinal = 24, wSize = 29, wRotation = 35, wDevType = 39, wEndian = 41, wData = 43, wDirection = 46,
  wFormat = 48, wCalc = 51, wPointSize = 53, wDrift = 56, wNeedle = 58, wShape = 61, wPipeWidth = 63,
  wPipePhase = 67, wLampFunction = 74,
};

}  // namespace listing

// A kind's row, k<Name>Listing after its row of QX_CONTROL_KINDS (model/control_kinds.h): every
// line and word the listings give of it. The rows of the first kinds are in control_listings.cpp;
// a new kind defines its row in a file of its own.
struct ControlListing {
  listing::OneLine oneLine;
  uint32_t opHeader;               // the operation listing's header; 0 for the clock indicator
  listing::Ranges detailRanges;    // the codes the detailed listing must find in range
  listing::Ranges opRanges;        // the codes the operation fields must find in range
  std::span<const listing::Line> lines;
  bool alwaysOne = false;  // special switch and the lamps: 1 whatever the operation fields give
};

#define QX_CONTROL_LISTING_DECLARE(Name, code) extern const ControlListing k##Name##Listing;
QX_CONTROL_KINDS(QX_CONTROL_LISTING_DECLARE)
#undef QX_CONTROL_LISTING_DECLARE
