// Switch, selector switch and special switch records.
#include <algorithm>

#include "buildlib/frame/build_session.h"
#include "buildlib/screens/pob_converter.h"
#include "model/control_record.h"
#include "model/record_fields.h"

namespace kiltrum::screens {

namespace blk = ctrl_block;

namespace {

// A ream of cells: the cell's rectangle, its size and the grid.
struct Ream {
  int32_t x1 = 0, y1 = 0, w = 0, h = 0;
  int32_t columns = 1, rows = 1, gapX = 0, gapY = 0;
  // The number of cells, which the callers also use for device counts and for the decision whether
  // a group record is needed.
  uint16_t Count() const { return uint16_t(std::max(1, columns) * std::max(1, rows)); }
};

// Reads the first cell's rectangle from rect and the grid from ream. The right and bottom dots
// belong to the cell, hence the + 1, and a column or row count of zero or less is read as 1, so
// there is at least one cell.
Ream ReadReam(const ControlInput& c, size_t rect, size_t ream) {
  Ream r;
  r.x1 = c.I16(rect + blk::kRectLeft);
  r.y1 = c.I16(rect + blk::kRectTop);
  r.w = c.I16(rect + blk::kRectRight) - r.x1 + 1;
  r.h = c.I16(rect + blk::kRectBottom) - r.y1 + 1;
  r.columns = std::max<int32_t>(1, c.I16(ream + blk::kReamX));
  r.gapX = c.I16(ream + blk::kIntervalX);
  r.rows = std::max<int32_t>(1, c.I16(ream + blk::kReamY));
  r.gapY = c.I16(ream + blk::kIntervalY);
  return r;
}

}  // namespace

namespace {

// The area of a rectangle in panel dots, rotated on vertical projects.
void PlaceBox(const PobConverter& cv, PanelRecord& r, int32_t x, int32_t y, int32_t w, int32_t h) {
  // The corners passed on are inclusive: x 10 with width 5 ends at 14.
  cv.SetBoxArea(r, x, y, x + w - 1, y + h - 1);
}

// Builds the group record that stands before the cells and covers the whole grid. The caller
// appends it, and must do so before AppendReam, because the patch offsets expect the first cell
// right behind it.
PanelRecord SwitchGroup(const PobConverter& cv, const Ream& ream, uint8_t flagA, uint8_t flagB,
                        bool operation) {
  PanelRecord g = cv.NewRecord(16, pob_group::kSize, 1);
  g.U8(pob_head::kFlagA, flagA);
  g.U8(pob_head::kFlagB, flagB);
  // There is one gap fewer than there are cells: three columns of 40 dots with a gap of 5 make
  // 130.
  const int32_t totalW = (ream.columns - 1) * ream.gapX + ream.columns * ream.w;
  const int32_t totalH = (ream.rows - 1) * ream.gapY + ream.rows * ream.h;
  PlaceBox(cv, g, ream.x1, ream.y1, totalW, totalH);
  // Without an operation the slot holds 0xFFFF, as the device slots of the cells do.
  g.U16(pob_head::kDeviceSlot, operation ? 0 : 0xFFFF);
  return g;
}

// Appends a copy of r in each cell of the ream, with the references of its on and off textures.
void AppendReam(PobConverter& cv, const PanelRecord& r, const Ream& ream, const std::string& name,
                int counter, const std::string& textureOn, const std::string& textureOff) {
  // Cells go out row by row, left to right. Device references step through them with a stride of
  // kSize, so nothing else may be appended between two cells.
  for (int32_t j = 0; j < ream.rows; ++j)
    for (int32_t i = 0; i < ream.columns; ++i) {
      PanelRecord inst = r;
      PlaceBox(cv, inst, ream.x1 + i * (ream.w + ream.gapX), ream.y1 + j * (ream.h + ream.gapY),
               ream.w, ream.h);
      // tallies[0] counts the switch records, groups included; the callers add the group
      // themselves.
      ++cv.tallies[0];
      uint32_t at = cv.AppendControlRecord(inst, name, 0, counter, pob_switch::kSize, true);
      // The texture positions depend on where this copy landed, so they are built from the offset
      // that the append returns and cannot be prepared once for the whole ream.
      if (!textureOn.empty()) cv.AddNameReference(textureOn, 0, 0, at + pob_switch::kTextureOn);
      if (!textureOff.empty()) cv.AddNameReference(textureOff, 0, 0, at + pob_switch::kTextureOff);
    }
}

}  // namespace

// Converts a switch, which may be repeated as a ream. One cell gives a single switch record;
// several give a group record followed by a record for each cell. Device references are declared
// first, with offsets predicted from HeadLength(), so the sizes and order of the later appends
// must match these predictions.
int16_t PobConverter::ConvertSwitch(const ControlInput& c) {
  const Ream ream = ReadReam(c, switch_rec::kBox, switch_rec::kReam);
  const uint16_t count = ream.Count();
  const unsigned type = c.U16(switch_rec::kKind) & 3;
  const bool operation = c.U16(switch_rec::kOperation) != 0;
  const bool sync = operation && c.U16(switch_rec::kSynchronize) != 0;
  const std::string textureOn = c.Text(switch_rec::kTextureOn, switch_rec::kTextureSize),
                    textureOff = c.Text(switch_rec::kTextureOff, switch_rec::kTextureSize);

  PanelRecord r = NewRecord(15, pob_switch::kSize, 1);
  // The kind takes bits 6 and 7, buzz 5, reverse 4, background 2 and status 0 and 1. Bit 3, the
  // initial phase, is filled for kind 1 and left 0 for the others.
  r.U8(pob_head::kFlagA, type << 6 | (c.U16(switch_rec::kBuzzWhenOn) & 1) << 5 |
                             (c.U16(switch_rec::kReverseWhenOn) & 1) << 4 |
                             (type == 1 ? (c.U16(switch_rec::kInitialPhase) & 1) << 3 : 0) |
                             (c.U16(switch_rec::kBackgroundMode) & 1) << 2 |
                             (c.U16(switch_rec::kStatus) & 3));
  // 0x40 marks the operation and 0x80 the synchronization, which cannot be set without an
  // operation.
  r.U8(pob_head::kFlagB, operation ? (sync ? 0xC0 : 0x40) : 0);
  r.U8(pob_switch::kColorOff, Colour(c.U16(switch_rec::kColorOff)));
  r.U8(pob_switch::kColorOn, Colour(c.U16(switch_rec::kColorOn)));
  r.U16(pob_switch::kTextureOff, 0xFFFF);
  r.U16(pob_switch::kTextureOn, 0xFFFF);
  r.U16(pob_switch::kPioOutput, c.U16(switch_rec::kPioOutput));
  r.U16(pob_switch::kDeviceSlot, 0xFFFF);
  if (operation) {
    const bool bcd = c.U16(switch_rec::kDataType) == 2;
    int32_t on = c.I32(switch_rec::kValueOn), off = c.I32(switch_rec::kValueOff);
    // Data type 2 stores both values as packed decimal; other types keep the low 16 bits.
    r.U16(pob_switch::kValueOff, bcd ? ToPackedDecimal(off) : uint16_t(off));
    r.U16(pob_switch::kValueOn, bcd ? ToPackedDecimal(on) : uint16_t(on));
  }

  // Must be read before the group or a cell is appended, since the patch offsets below start here.
  const uint32_t first = HeadLength();
  if (operation) {
    DeviceReference& d = BeginDeviceReference(c, switch_rec::kOperation + blk::kStation, count, 1);
    d.decl.deviceFlag = count > 1 ? 6 : 2;
    d.decl.stride = count > 1 ? pob_switch::kSize : 0;
    // Points at the device slot of the first cell. With several cells the group record comes first
    // and its size is skipped; the stride then leads from cell to cell.
    d.decl.patchOffset = first + (count > 1 ? pob_group::kSize : 0) + pob_switch::kDeviceSlot;
    if (sync) {
      // Synchronization declares the same device a second time, patched into the slot in the
      // record's head instead of the switch's own slot. The fields of d are complete by now, and d
      // is not used after this call, which may add to the container that holds it.
      DeviceReference& s =
          BeginDeviceReference(c, switch_rec::kOperation + blk::kStation, count, 1);
      s.decl.secondFlag = 2;
      s.decl.stride = count > 1 ? pob_switch::kSize : 0;
      s.decl.patchOffset = first + (count > 1 ? pob_group::kSize : 0) + pob_head::kDeviceSlot;
    }
  }
  // tallies[1] keeps the largest cell count among the reams with an operation, not a sum.
  if (operation && count > 1) tallies[1] = std::max(tallies[1], count);
  // The group record counts as one more, so four cells register five records.
  RegisterControl(c.name, uint16_t(count + (count > 1 ? 1 : 0)), -1);

  if (count > 1) {
    PanelRecord g = SwitchGroup(*this, ream, uint8_t(type << 6), sync ? 0x80 : 0, operation);
    ++tallies[0];
    AppendGroupRecord(g, c.name, count, 0);
  }
  AppendReam(*this, r, ream, c.name, 0, textureOn, textureOff);
  return 0;
}

// Converts a selector switch. It follows ConvertSwitch, but the group record is written even for a
// single cell, so the registered count is count + 1 and the patch offsets skip the group
// unconditionally.
int16_t PobConverter::ConvertSelectorSwitch(const ControlInput& c) {
  const Ream ream = ReadReam(c, selector_rec::kBox, selector_rec::kReam);
  const uint16_t count = ream.Count();
  const bool operation = c.U16(selector_rec::kOperation) != 0;
  const bool bitDevice = c.U16(selector_rec::kDeviceType) == 1;
  const bool sync = operation && c.U16(selector_rec::kSynchronize) != 0;
  // 0x40 is set for devices other than bit devices, 0x80 for synchronization. The group and its
  // cells share this byte.
  const uint8_t flagB = operation ? uint8_t((sync ? 0x80 : 0) | (bitDevice ? 0 : 0x40)) : 0;
  const std::string textureOn = c.Text(selector_rec::kTextureOn, selector_rec::kTextureSize),
                    textureOff = c.Text(selector_rec::kTextureOff, selector_rec::kTextureSize);

  PanelRecord r = NewRecord(15, pob_switch::kSize, 1);
  // 0xC0 puts 3 into the kind bits, the field that ConvertSwitch fills from its record.
  r.U8(pob_head::kFlagA, 0xC0 | (c.U16(selector_rec::kBuzzWhenOn) & 1) << 5 |
                             (c.U16(selector_rec::kReverseWhenOn) & 1) << 4 |
                             (c.U16(selector_rec::kBackgroundMode) & 1) << 2 |
                             (c.U16(selector_rec::kStatus) & 3));
  r.U8(pob_head::kFlagB, flagB);
  r.U8(pob_switch::kColorOff, Colour(c.U16(selector_rec::kColorOff)));
  r.U8(pob_switch::kColorOn, Colour(c.U16(selector_rec::kColorOn)));
  r.U16(pob_switch::kTextureOff, 0xFFFF);
  r.U16(pob_switch::kTextureOn, 0xFFFF);
  r.U16(pob_switch::kDeviceSlot, 0xFFFF);
  if (operation) r.U16(pob_switch::kValueOn, 1);

  const uint32_t group = HeadLength();
  if (operation) {
    // A bit device passes the number of cells as its continuous count, other devices pass 1.
    const uint16_t continuous = bitDevice ? count : 1;
    DeviceReference& d =
        BeginDeviceReference(c, selector_rec::kOperation + blk::kStation, count, continuous);
    d.decl.deviceFlag = 6;
    d.decl.stride = pob_switch::kSize;
    d.decl.patchOffset = group + pob_group::kSize + pob_switch::kDeviceSlot;
    if (sync) {
      DeviceReference& s =
          BeginDeviceReference(c, selector_rec::kOperation + blk::kStation, count, continuous);
      s.decl.secondFlag = 2;
      s.decl.stride = pob_switch::kSize;
      s.decl.patchOffset = group + pob_group::kSize + pob_head::kDeviceSlot;
    }
  }
  if (operation) tallies[1] = std::max(tallies[1], count);
  RegisterControl(c.name, uint16_t(count + 1), -1);

  PanelRecord g = SwitchGroup(*this, ream, 0xE0, flagB, operation);
  ++tallies[0];
  AppendGroupRecord(g, c.name, count, 1);
  AppendReam(*this, r, ream, c.name, 1, textureOn, textureOff);
  return 0;
}

// Converts a special switch, a single record without a ream or a group. The zone form is longer,
// has its own device slot and is linked to other controls with the same zone number; the plain
// form leaves those fields out.
int16_t PobConverter::ConvertSpecialSwitch(const ControlInput& c) {
  const bool zoneForm = c.U16(special_switch_rec::kKind) != 0;
  const int16_t zone = c.I16(special_switch_rec::kZone);
  const unsigned buzz = c.U16(special_switch_rec::kBuzzWhenOn) & 1;
  const std::string lamp = c.Text(special_switch_rec::kCharacterLamp, kControlNameSize);
  const bool operation = c.U16(special_switch_rec::kOperation) != 0;
  // Length and slot depend on the same form and have to be chosen together, because the patch
  // offset below is built from the slot and the append uses the length.
  const unsigned length = zoneForm ? pob_switch::kZoneSize : pob_switch::kPlainSize;
  const size_t slot = zoneForm ? pob_switch::kZoneDeviceSlot : pob_switch::kDeviceSlot;

  PanelRecord r = NewRecord(15, length, 1);
  r.U8(pob_head::kFlagA, (zoneForm ? 0x40 : 0) | buzz << 5);
  r.U8(pob_head::kFlagB, zoneForm ? 0x04 : 0x42);
  int32_t x1 = c.I16(special_switch_rec::kBox + blk::kRectLeft),
          y1 = c.I16(special_switch_rec::kBox + blk::kRectTop);
  PlaceBox(*this, r, x1, y1, c.I16(special_switch_rec::kBox + blk::kRectRight) - x1 + 1,
           c.I16(special_switch_rec::kBox + blk::kRectBottom) - y1 + 1);
  r.U16(pob_switch::kTextureOff, 0xFFFF);
  r.U16(pob_switch::kTextureOn, 0xFFFF);
  r.U16(pob_switch::kDeviceSlot, 0xFFFF);
  r.U16(pob_switch::kValueOn, 1);
  const uint32_t at = HeadLength();
  // Without a lamp the word is 0xFFFF in the zone form and 0 in the plain form. With a lamp it
  // starts as 0xFFFF, and the name is deferred together with the word's position.
  if (lamp.empty())
    r.U16(pob_switch::kCharacterLamp, zoneForm ? 0xFFFF : 0);
  else {
    r.U16(pob_switch::kCharacterLamp, 0xFFFF);
    DeferNameReference(lamp, at + pob_switch::kCharacterLamp);
  }
  if (operation) {
    DeviceReference& d =
        BeginDeviceReference(c, special_switch_rec::kOperation + blk::kStation, 1, 1);
    d.decl.deviceFlag = 2;
    d.decl.patchOffset = at + uint32_t(slot);
  }
  // The zone number is registered before LookUpRegisteredId asks for it below, so this switch's
  // own registration is already in place. The plain form registers -1, like the other switches.
  RegisterControl(c.name, 1, zoneForm ? zone : -1);
  if (zoneForm) {
    int32_t first = LookUpRegisteredId(zone);
    // A negative result means that no id was found and is stored as 0xFFFF.
    r.U16(pob_switch::kZoneFirst, first < 0 ? 0xFFFF : uint16_t(first));
    r.U16(pob_switch::kZoneNext, 0xFFFF);
    // Zone 0 gets no link to a next control and keeps 0xFFFF.
    if (zone != 0) DeferNextSameIdReference(c.name, at + pob_switch::kZoneNext);
    r.U16(pob_switch::kZoneDeviceSlot, 0xFFFF);
  }
  ++tallies[0];
  AppendControlRecord(r, c.name, 0, 0, length, true);
  return 0;
}

}  // namespace kiltrum::screens
