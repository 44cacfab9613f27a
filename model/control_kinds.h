#pragma once
// The control kinds, one row each: the kind's name and its stored type code. Everything else a
// floor knows of a kind sits in that floor's row object for it, named after the kind:
//   model/            k<Name>Info     (ControlInfo, control_info.h)
//   editor/elements/  k<Name>Listing  (ControlListing, control_listing.h)
//   editor/render/    k<Name>Face     (ControlFace, control_renderers.h)
//   editor/doc/       k<Name>New      (NewControl, new_control.h)
//   editor/properties k<Name>Kind     (ControlKind, control_kind_rows.h)
//   buildlib/screens  k<Name>Pob      (KindConverter, pob_converter.h)
// Each floor lists its rows by expanding QX_CONTROL_KINDS with a macro of its own, so the order of
// every floor's table is the order here and a kind without a row on a floor does not link.
//
// A new kind: one row here, and on each floor its row object and routines in files of its own.
#include <cstddef>
#include <cstdint>

// A floor's row object of a kind beside the kind's stored type code: a floor's table is
//   #define ROW(Name, code) {code, &k##Name##Suffix},
//   constexpr ControlKindRow<Row> kRows[] = {QX_CONTROL_KINDS(ROW)};
template <typename Row>
struct ControlKindRow {
  uint16_t type;
  const Row* row;
};

// The row of a stored type code in a floor's table; nullptr for a code that is no kind.
template <typename Row, size_t N>
constexpr const Row* FindControlKindRow(const ControlKindRow<Row> (&rows)[N], uint16_t type) {
  for (const ControlKindRow<Row>& r : rows)
    if (r.type == type) return r.row;
  return nullptr;
}

#define QX_CONTROL_KINDS(X)   \
  X(Switch, 0x200)            \
  X(Selector, 0x201)          \
  X(SpecialSwitch, 0x202)     \
  X(Number, 0x210)            \
  X(Character, 0x211)         \
  X(Clock, 0x212)             \
  X(Figure, 0x213)            \
  X(Plot, 0x214)              \
  X(Bar, 0x215)               \
  X(BreakLine, 0x216)         \
  X(Band, 0x217)              \
  X(Circle, 0x218)            \
  X(Free, 0x219)              \
  X(Slider, 0x21A)            \
  X(Meter, 0x21B)             \
  X(Lamp, 0x21C)              \
  X(Pipe, 0x21D)              \
  X(NumberLamp, 0x21E)        \
  X(CharLamp, 0x21F)          \
  X(LargeCharLamp, 0x220)
