/*
 * Exercises the slot tables of drawing, control and part records: adding, moving and removing
 * slots, choosing free names, testing overlap, and writing and reading tables as memory blocks.
 * Small helpers build records, which the tests put into tables and then check by return value,
 * count and slot contents. The block tests write a table through a ByteWriter and read the bytes
 * back through a ByteReader, some after changing a byte on purpose. Where messages matter, a
 * ReportCapture is declared ahead of the calls so that it can collect their warnings and infos.
 */
#include <gtest/gtest.h>

#include <memory>

#include "model/reports.h"
#include "model/slot_table.h"

namespace {

Point16 Pt(int x, int y) { return MakePoint16(x, y); }
Rect16 Rc(int l, int t, int r, int b) { return Rect16{Pt(l, t), Pt(r, b)}; }

RecordBytes Lamp(std::string_view name, Rect16 box = Rc(0, 0, 9, 9)) {
  RecordBytes r = MakeControlRecord(kCtrlLamp);
  SetControlRecordName(r, name);
  SetRecRect(r, kControlPosition, box);
  SetRecU16(r, 26, 1);
  SetRecU16(r, 30, 1);
  return r;
}

// The x stored at offset 32 serves as the record's identity: the order tests read it back to see
// which record ended up in which slot.
RecordBytes Fill(int x) {
  RecordBytes r = MakeDrawingRecord(kDrawFill);
  SetRecPt(r, 32, Pt(x, 0));
  return r;
}

RecordBytes PartRec(std::string_view name, Rect16 box = Rc(0, 0, 9, 9), uint16_t type = kPartSingle) {
  return MakePartRecord(type, name, box, {});
}

// Builds a block by way of a temporary table. With blank set the names are written empty, which is
// why a reader has to supply new ones.
plat::Bytes ControlBlock(const std::vector<RecordBytes>& recs, bool blank = false) {
  auto t = std::make_unique<ControlTable>();
  for (const auto& r : recs) AppendControl(*t, r);
  // The writer used below takes selected controls, so the slots are marked first.
  for (int i = 0; i < t->count; ++i) t->slots[size_t(i)].flags = kSlotSelectedBox;
  plat::ByteWriter w;
  WriteSelectedControlsToMemory(w, *t, Pt(0, 0), blank);
  return w.take();
}

TEST(SlotTable, AppendInsertRemove) {
  auto t = std::make_unique<DrawingTable>();
  EXPECT_EQ(AppendDrawing(*t, Fill(1)), 0);  // the first index is 0
  EXPECT_EQ(AppendDrawing(*t, Fill(2)), 1);
  EXPECT_EQ(InsertDrawing(*t, 2, Fill(3)), 1);  // at count: an append
  EXPECT_EQ(InsertDrawing(*t, 0, Fill(0)), 1);
  ASSERT_EQ(t->count, 4);
  // Appending 1 and 2, inserting 3 at the end and 0 at the front gives 0, 1, 2, 3, so x equals the
  // index.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(RecPt(t->slots[size_t(i)].record, 32).x, i);
  // An index equal to count is valid for an insert but refused for a removal.
  EXPECT_EQ(RemoveDrawing(*t, 4), 0);
  EXPECT_EQ(RemoveDrawing(*t, 1), 1);
  EXPECT_EQ(t->count, 3);
  // With index 1 gone the x values are 0, 2, 3: later slots move down by one, and the slot freed
  // at the end is left unused.
  EXPECT_EQ(RecPt(t->slots[1].record, 32).x, 2);
  EXPECT_FALSE(t->slots[3].Used());
  EXPECT_EQ(AppendDrawing(*t, MakeControlRecord(kCtrlLamp)), -1);  // not a drawing: nothing stored
  EXPECT_EQ(t->count, 3);
}

TEST(SlotTable, InsertFromSlotOfTheSameTable) {
  auto t = std::make_unique<DrawingTable>();
  AppendDrawing(*t, Fill(1));
  AppendDrawing(*t, Fill(2));
  // The source lies in the table being changed and itself moves from index 1 to 2 when the gap
  // opens at 0. Its record must survive that shift: x goes from 1, 2 to 2, 1, 2.
  EXPECT_EQ(InsertDrawingFromSlot(*t, 0, t->slots[1]), 1);
  ASSERT_EQ(t->count, 3);
  EXPECT_EQ(RecPt(t->slots[0].record, 32).x, 2);
  EXPECT_EQ(RecPt(t->slots[2].record, 32).x, 2);
  EXPECT_EQ(t->slots[2].flags, 0);  // the source was locked only while it was copied
  ElementSlot empty;
  EXPECT_EQ(InsertDrawingFromSlot(*t, 0, empty), 0);
  // Slots 0 and 1 hold x values 2 and 1 before this call, so their equality afterwards comes from
  // the copy.
  EXPECT_EQ(DuplicateDrawingSlot(t->slots[0], t->slots[1]), 1);
  EXPECT_EQ(t->slots[1].record, t->slots[0].record);
}

TEST(SlotTable, FullControlTable) {
  auto t = std::make_unique<ControlTable>();
  RecordBytes lamp = Lamp("");
  for (int i = 0; i < ControlTable::kCapacity; ++i) ASSERT_EQ(AppendControl(*t, lamp), i);
  // A full table answers 0, while a record of the wrong kind gives -1. As 0 is also the index of a
  // first append, the unchanged count is what tells the cases apart.
  EXPECT_EQ(AppendControl(*t, lamp), 0);
  EXPECT_EQ(InsertControl(*t, 0, lamp), 0);
  EXPECT_EQ(t->count, 1023);
}

TEST(SlotTable, SwapChecksCapacityNotCount) {
  auto t = std::make_unique<PartTable>();
  AppendPart(*t, PartRec("B000"));
  // The table's own address is just a recognisable non-null pointer to follow through the swap.
  t->slots[0].editor = t.get();
  // Only slot 0 is filled, yet 999 is accepted because the limit is the capacity of 1000; index
  // 1000 is the first one refused.
  EXPECT_EQ(SwapPartSlots(*t, 0, 999), 1);
  EXPECT_EQ(t->slots[999].editor, t.get());  // the editor pointer moves with the slot
  EXPECT_EQ(SwapPartSlots(*t, 0, 1000), 0);
}

TEST(SlotTable, ReplaceKeepsFlags) {
  auto t = std::make_unique<DrawingTable>();
  AppendDrawing(*t, Fill(1));
  t->slots[0].flags = kSlotSelectedPoints;
  EXPECT_EQ(ReplaceDrawingRecord(t->slots[0], MakeDrawingRecord(kDrawLine)), 1);
  EXPECT_EQ(GetElementType(t->slots[0]), kDrawLine);
  EXPECT_EQ(t->slots[0].flags, kSlotSelectedPoints);
  RecordSpan locked = LockElementRecord(t->slots[0]);
  // A line record has 40 bytes and a fill record 36, so the size shows that the replacement is
  // what gets locked.
  EXPECT_EQ(locked.size(), 40u);
  EXPECT_EQ(UnlockElementRecord(t->slots[0]), 1);
  // One lock allows one unlock; a further unlock finds nothing to release and returns 0.
  EXPECT_EQ(UnlockElementRecord(t->slots[0]), 0);
}

TEST(SlotTable, RemoveSelectedPartsKeepsEditedOnes) {
  ReportCapture log;
  auto t = std::make_unique<PartTable>();
  AppendPart(*t, PartRec("B000"));
  AppendPart(*t, PartRec("B001"));
  AppendPart(*t, PartRec("B002"));
  // Slot 0 is both selected and being edited, so it stays and causes the single warning. Slot 2 is
  // only selected and goes; slot 1 was never selected.
  t->slots[0].flags = kSlotSelectedBox | kSlotBeingEdited;
  t->slots[2].flags = kSlotSelectedBox;
  RemoveSelectedParts(*t);
  EXPECT_EQ(log.warnings, std::vector<uint32_t>{kMsgE229});
  ASSERT_EQ(t->count, 2);
  EXPECT_EQ(GetPartName(t->slots[0]), "B000");
  EXPECT_EQ(GetPartName(t->slots[1]), "B001");
}

TEST(SlotTable, SelectedBoundsWithNothingSelected) {
  auto t = std::make_unique<DrawingTable>();
  AppendDrawing(*t, Fill(5));
  Rect16 b;
  EXPECT_EQ(GetSelectedDrawingsBounds(*t, b), 0);
  // With nothing selected the box is inside out, its left and top at the largest 16-bit value and
  // its right and bottom at the smallest. Check the return value before using the box.
  EXPECT_EQ(b, Rc(32767, 32767, -32768, -32768));
  t->slots[0].flags = kSlotSelectedPoints;
  EXPECT_EQ(GetSelectedDrawingsBounds(*t, b), 1);
  // A fill counts as a single point, so left equals right and top equals bottom.
  EXPECT_EQ(b, Rc(5, 0, 5, 0));
}

TEST(SlotTable, UniqueNames) {
  auto controls = std::make_unique<ControlTable>();
  AppendControl(*controls, Lamp("lam000"));
  // The stored lam000 blocks LAM000 because names are compared without regard to case.
  EXPECT_EQ(MakeUniqueControlName(*controls, kCtrlLamp).value_or(""), "LAM001");
  // A type for which no name can be made gives an empty optional.
  EXPECT_FALSE(MakeUniqueControlName(*controls, 0x221).has_value());
  auto parts = std::make_unique<PartTable>();
  AppendPart(*parts, PartRec("GR000", Rc(0, 0, 9, 9), kPartGroupHead));
  AppendPart(*parts, PartRec("GR001", Rc(0, 0, 9, 9), kPartGroupHead));
  parts->slots[1].flags = kSlotBeingEdited;  // still counts for names
  EXPECT_EQ(MakeUniquePartName(*parts, kPartGroupHead).value_or(""), "GR002");
  // Group members draw on the B names, apart from the GR names of group heads, so numbering starts
  // at 000 here.
  EXPECT_EQ(MakeUniquePartName(*parts, kPartGroupMember).value_or(""), "B000");
  SetRecU16(parts->slots[0].record, kPartGroup, 1);
  SetRecU16(parts->slots[1].record, kPartGroup, 2);
  // The parts hold groups 1 and 2, and 3 is passed in. The answer is 4, so the number passed in is
  // not handed out.
  EXPECT_EQ(GetFreeGroupNumber(*parts, 3), 4);
}

TEST(SlotTable, FixedPartOverlap) {
  auto t = std::make_unique<PartTable>();
  RecordBytes fixed = PartRec("B000", Rc(0, 0, 10, 10));
  // Both records must have this word at 0 to collide; the first check below has only one of them
  // fixed and finds no overlap.
  SetRecU16(fixed, kPartRemovable, 0);
  AppendPart(*t, fixed);
  RecordBytes other = PartRec("B001", Rc(10, 10, 20, 20));
  EXPECT_EQ(OverlapsFixedPart(*t, other), 0);  // removable
  SetRecU16(other, kPartRemovable, 0);
  EXPECT_EQ(OverlapsFixedPart(*t, other), 1);  // shares one corner dot
}

TEST(SlotTable, BlockRoundTripWithOrigin) {
  auto t = std::make_unique<DrawingTable>();
  AppendDrawing(*t, Fill(110));
  AppendDrawing(*t, MakeDrawingRecord(kDrawLine));
  plat::ByteWriter w;
  // Reading uses the same origin as writing, so any shift applied to the coordinates has to cancel
  // out for the records to compare equal.
  size_t n = WriteDrawingTableToMemory(w, *t, Pt(100, 0));
  EXPECT_EQ(n, 16u + 36 + 40);
  EXPECT_EQ(n, GetDrawingTableStoredSize(*t));
  // The header's numbers are little-endian: block type 1, body size 0x4C = 76 = 36 + 40 without
  // the 16 header bytes, then a count of 2.
  EXPECT_EQ(plat::Hex(std::span(w.data()).first(16)), "01000000" "4C000000" "0200" "0000" "00000000");
  auto back = std::make_unique<DrawingTable>();
  plat::ByteReader r(w.data());
  EXPECT_EQ(ReadDrawingTableFromMemory(r, *back, Pt(100, 0), true), n);
  ASSERT_EQ(back->count, 2);
  EXPECT_EQ(back->slots[0].record, t->slots[0].record);
}

TEST(SlotTable, BlockReadOverflowDropsTheRest) {
  ReportCapture log;
  std::vector<RecordBytes> ten;
  for (int i = 0; i < 10; ++i) ten.push_back(Lamp("X" + std::to_string(i)));
  plat::Bytes block = ControlBlock(ten);
  auto t = std::make_unique<ControlTable>();
  for (int i = 0; i < 1020; ++i) AppendControl(*t, Lamp("L" + std::to_string(i)));
  plat::ByteReader r(block);
  // The return value is the full block size although seven records are dropped: 1020 + 3 fills the
  // 1023 slots with X0 to X2, and one warning covers the rest.
  EXPECT_EQ(ReadControlTableFromMemory(r, *t, Pt(0, 0)), block.size());
  EXPECT_EQ(t->count, 1023);
  EXPECT_EQ(log.warnings, std::vector<uint32_t>{kMsgE206});
  EXPECT_EQ(GetControlName(t->slots[1022]), "X2");
}

TEST(SlotTable, BlockReadRefusesCountsAndLengths) {
  ReportCapture log;
  plat::Bytes block = ControlBlock({Lamp("A"), Lamp("B")});
  // Byte 5 is the second byte of the body size, so 1 there claims at least 256 bytes. Byte 9 is
  // the high byte of the count: 4 * 256 + 2 = 1026, above the 1023 slots. Records start at byte
  // 16.
  struct Case {
    const char* what;
    size_t at;
    uint8_t value;
  } cases[] = {{"block type", 0, 3}, {"body size past the end", 5, 1}, {"count beyond the body", 8, 3},
               {"count above capacity", 9, 4}, {"record length", 16 + 4, 99}, {"record type", 16 + 1, 5}};
  for (const auto& c : cases) {
    plat::Bytes bad = block;
    bad[c.at] = c.value;
    auto t = std::make_unique<ControlTable>();
    plat::ByteReader r(bad);
    EXPECT_EQ(ReadControlTableFromMemory(r, *t, Pt(0, 0)), 0u) << c.what;
  }
  // The count must account for the body exactly; too few records are refused just as too many are.
  plat::Bytes fewer = block;
  fewer[8] = 1;  // one record leaves bytes of the body unread
  auto t = std::make_unique<ControlTable>();
  plat::ByteReader r(fewer);
  EXPECT_EQ(ReadControlTableFromMemory(r, *t, Pt(0, 0)), 0u);
}

TEST(SlotTable, PartBlockCountLimit) {
  auto t = std::make_unique<PartTable>();
  plat::ByteWriter w;
  BlockHeader h;
  // The count is one above the 1000 part slots.
  h.Set(kBlockParts, 0, 0, 1001, 0);
  EncodeBlockHeader(w, h);
  plat::ByteReader r(w.data());
  EXPECT_EQ(ReadPartTableFromMemory(r, *t, Pt(0, 0)), 0u);
}

TEST(SlotTable, ReadNamesBlankAndReused) {
  ReportCapture log;
  auto t = std::make_unique<ControlTable>();
  AppendControl(*t, Lamp("LAM000"));
  plat::Bytes blank = ControlBlock({Lamp("LAM000"), Lamp("LAM007")}, true);
  plat::ByteReader r1(blank);
  ASSERT_NE(ReadControlTableFromMemory(r1, *t, Pt(0, 0)), 0u);
  EXPECT_EQ(GetControlName(t->slots[1]), "LAM001");
  EXPECT_EQ(GetControlName(t->slots[2]), "LAM002");
  // Filling in an empty name is silent; only replacing a name that was present is reported.
  EXPECT_TRUE(log.infos.empty());
  plat::Bytes reused = ControlBlock({Lamp("lam001")});
  plat::ByteReader r2(reused);
  ASSERT_NE(ReadControlTableFromMemory(r2, *t, Pt(0, 0)), 0u);
  // lam001 collides with the LAM001 generated by the first read, and LAM002 is taken too, so
  // LAM003 is the first free name.
  EXPECT_EQ(GetControlName(t->slots[3]), "LAM003");
  EXPECT_EQ(log.infos, std::vector<std::string>{"Because name was reused, rename lam001 to LAM003"});
  // A file keeps an empty control name.
  plat::ByteReader r3(blank);
  ASSERT_NE(ReadControlTableFromMemory(r3, *t, Pt(0, 0), BlockSource::File), 0u);
  EXPECT_EQ(GetControlName(t->slots[4]), "");
}

// Names repeated inside one block (in any case) are renamed as they arrive; a control being
// edited does not hold its name.
TEST(SlotTable, ReadRenamesRepeatsWithinTheBlock) {
  ReportCapture log;
  auto t = std::make_unique<ControlTable>();
  AppendControl(*t, Lamp("EDITED"));
  t->slots[0].flags |= kSlotBeingEdited;
  plat::Bytes block = ControlBlock({Lamp("edited"), Lamp("A1"), Lamp("a1"), Lamp("LAM000"), Lamp("A1")});
  plat::ByteReader r(block);
  ASSERT_NE(ReadControlTableFromMemory(r, *t, Pt(0, 0)), 0u);
  std::vector<std::string> names;
  // Starts at 1 to leave out the control being edited, whose name the first incoming record may
  // share.
  for (int i = 1; i < t->count; ++i) names.push_back(GetControlName(t->slots[size_t(i)]));
  // a1 takes the first free name, which the LAM000 read after it then finds taken.
  EXPECT_EQ(names, (std::vector<std::string>{"edited", "A1", "LAM000", "LAM001", "LAM002"}));
  EXPECT_EQ(log.infos, (std::vector<std::string>{"Because name was reused, rename a1 to LAM000",
                                                 "Because name was reused, rename LAM000 to LAM001",
                                                 "Because name was reused, rename A1 to LAM002"}));
}

TEST(SlotTable, SwitchOverlapSkipsEditedSlots) {
  auto t = std::make_unique<ControlTable>();
  RecordBytes sw = MakeControlRecord(kCtrlSwitch);
  SetRecRect(sw, kControlPosition, Rc(0, 0, 15, 15));
  SetRecU16(sw, 26, 1);
  SetRecU16(sw, 30, 1);
  AppendControl(*t, sw);
  // The record passed in is not matched to its own slot, so it overlaps itself until that slot is
  // marked as being edited.
  EXPECT_EQ(SwitchOverlapsOthers(*t, sw), 1);
  t->slots[0].flags = kSlotBeingEdited;
  EXPECT_EQ(SwitchOverlapsOthers(*t, sw), 0);
  // Unlike the overlap check, the search by rectangle still finds a switch that is being edited.
  EXPECT_EQ(HasSwitchInRect(*t, Rc(0, 0, 20, 20)), 1);
}

}  // namespace
