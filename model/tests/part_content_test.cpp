/*
 * Packs a library part built by the fixtures into a part record, runs one operation on that
 * record's bytes, then loads the content back and checks the fields. The loaded copy is separate
 * from the part built at the start, so the checks see what was really stored. Where a test has a
 * ReportLog, it is created before the calls whose messages it checks. The last test goes further
 * and takes the record through a whole screen file.
 */
#include <gtest/gtest.h>

#include "model/part_content.h"
#include "model/tests/fixtures/test_fixtures.h"

namespace {

Point16 Pt(int x, int y) { return MakePoint16(x, y); }
// Edges are inclusive: Rc(0, 0, 63, 31) is 64 dots wide and 32 high, the area of a 64 by 32 part.
Rect16 Rc(int l, int t, int r, int b) { return Rect16{Pt(l, t), Pt(r, b)}; }

TEST(PartContent, ColourConversionKeepsImageLength) {
  fixtures::ReportLog log;
  auto part = fixtures::LibraryPart(64, 32, 8);
  PartInfo info;
  info.backColor = 0x23;
  part->header.SetPartInfo(info);
  AppendDrawing(part->drawings, fixtures::Rectangle(Rc(0, 0, 63, 31), 0x40, 1, 0x23, 0));
  AppendControl(part->controls, fixtures::Lamp("LAM000", Rc(0, 0, 9, 9), 0x31, 0x20));
  // The part is packed here, so its header, drawings and controls have to be complete before this
  // line.
  RecordBytes rec = fixtures::Part("B000", Rc(0, 0, 63, 31), *part);
  size_t size = rec.size();
  ASSERT_EQ(ConvertPartRecordColors(rec, 4), 1);
  EXPECT_EQ(rec.size(), size);
  auto back = std::make_unique<LibraryPartData>();
  ASSERT_EQ(LoadPartContent(rec, *back), 1);
  EXPECT_EQ(back->header.DepthCode(), 4);
  back->header.GetPartInfo(info);
  EXPECT_EQ(info.backColor, 3);
  // The new index is not simply the low digit of the old one: 0x23 gives 3 and 0x31 gives 1, but
  // 0x40 gives 2.
  EXPECT_EQ(RecU16(back->drawings.slots[0].record, kDrawPenColor), 2);
  EXPECT_EQ(RecU16(back->controls.slots[0].record, 40), 1);
  EXPECT_TRUE(log.Empty());
}

TEST(PartContent, DamagedImageShowsE203AndChangesNothing) {
  fixtures::ReportLog log;
  RecordBytes rec = fixtures::Part("B000", Rc(0, 0, 63, 31), *fixtures::LibraryPart(64, 32));
  // The image starts at byte 40 of a part record, so 308 within the image is byte 348 of the
  // record.
  rec[40 + 308] = 7;  // the drawing block's type
  // Copied after the damage, so the comparisons show that a refused call leaves no half-made
  // change behind.
  RecordBytes before = rec;
  EXPECT_EQ(ConvertPartRecordColors(rec, 1), 0);
  EXPECT_EQ(rec, before);
  EXPECT_EQ(ResizePartRecord(rec, Rc(0, 0, 127, 63), Rc(0, 0, 63, 31), kHandleBottomRight, 16), 0);
  EXPECT_EQ(rec, before);
  // One warning for each of the two refused calls.
  EXPECT_EQ(log.warnings, (std::vector<uint32_t>{kMsgE203, kMsgE203}));
}

TEST(PartContent, ResizeScalesContentAndArea) {
  fixtures::ReportLog log;
  auto part = fixtures::LibraryPart(64, 32);
  AppendDrawing(part->drawings, fixtures::Rectangle(Rc(0, 0, 63, 31)));
  AppendControl(part->controls, fixtures::Lamp("LAM000", Rc(32, 0, 63, 31)));
  RecordBytes rec = fixtures::Part("B000", Rc(100, 100, 163, 131), *part);
  // The new box comes before the old one. The box is in screen coordinates, while the content
  // counts from the part's own corner, so the offset of 100 must not reach the drawings or
  // controls.
  ASSERT_EQ(ResizePartRecord(rec, Rc(100, 100, 227, 163), Rc(100, 100, 163, 131), kHandleBottomRight, 16), 1);
  EXPECT_EQ(RecRect(rec, kPartBox), Rc(100, 100, 227, 163));
  auto back = std::make_unique<LibraryPartData>();
  ASSERT_EQ(LoadPartContent(rec, *back), 1);
  EXPECT_EQ(back->header.Width(), 128);
  EXPECT_EQ(back->header.Height(), 64);
  // The lamp's left edge, 31 from the old right edge at 63, ends 62 from the new one at 127, which
  // gives 65.
  EXPECT_EQ(RecRect(back->drawings.slots[0].record, 32), Rc(0, 0, 127, 63));
  // The left edge lies nearer the right edge of the old area, so it keeps its distance ratio to that.
  EXPECT_EQ(RecRect(back->controls.slots[0].record, kControlPosition), Rc(65, 0, 127, 63));
  EXPECT_TRUE(log.Empty());
}

TEST(PartContent, AlignedPartKeepsSwitchesOnTheGrid) {
  fixtures::ReportLog log;
  auto part = fixtures::LibraryPart(32, 32);
  PartInfo info;
  info.aligned = 1;
  part->header.SetPartInfo(info);
  AppendControl(part->controls, fixtures::Switch("SWT000", Rc(0, 0, 15, 15)));
  RecordBytes rec = fixtures::Part("B000", Rc(16, 16, 47, 47), *part);
  Rect16 out;
  // A last argument of 0 is refused; the resize below passes 16 and succeeds.
  EXPECT_EQ(ResizePartRecordSwitches(rec, Rc(16, 16, 47, 47), out, Rc(16, 16, 79, 79), Rc(16, 16, 47, 47),
                                     kHandleBottomRight, 0),
            0);
  ASSERT_EQ(ResizePartRecord(rec, Rc(16, 16, 79, 79), Rc(16, 16, 47, 47), kHandleBottomRight, 16), 1);
  Rect16 box = RecRect(rec, kPartBox);
  EXPECT_EQ(box, Rc(16, 16, 79, 79));
  auto back = std::make_unique<LibraryPartData>();
  ASSERT_EQ(LoadPartContent(rec, *back), 1);
  Rect16 cell = RecRect(back->controls.slots[0].record, kControlPosition);
  // The part grows from 32 to 64 dots and its switch from 16 to 32, still a multiple of 16.
  EXPECT_EQ(cell, Rc(0, 0, 31, 31));
  EXPECT_TRUE(log.Empty());
}

// The line ends on the area's last dot, 31, and counts as inside; the lamp reaches 40. The mask
// 0x100 asks about the drawings and 0x200 about the controls.
TEST(PartContent, ContentOutsideItsArea) {
  auto part = fixtures::LibraryPart(32, 32);
  AppendDrawing(part->drawings, fixtures::Line(Pt(0, 0), Pt(31, 31)));
  AppendControl(part->controls, fixtures::Lamp("LAM000", Rc(20, 20, 40, 30)));
  RecordBytes rec = fixtures::Part("B000", Rc(0, 0, 31, 31), *part);
  EXPECT_EQ(IsPartRecordContentOutside(rec, 0x100), 0);
  EXPECT_EQ(IsPartRecordContentOutside(rec, 0x200), 1);
}

TEST(PartContent, StoreEditedContentInScreen) {
  fixtures::ReportLog log;
  auto screen = fixtures::ScreenWithControls(70);  // two parts: 64 and 6 switches
  ASSERT_EQ(screen->parts.count, 2);
  // A reference, so storing the content changes the screen that is encoded below.
  PartSlot& slot = screen->parts.slots[1];
  auto content = std::make_unique<LibraryPartData>();
  ASSERT_EQ(LoadPartContent(slot.record, *content), 1);
  ASSERT_EQ(content->controls.count, 6);
  RecordSpan sw = content->controls.slots[0].record;
  size_t op = GetControlOperationOffset(kCtrlSwitch);
  // Switches are numbered from 0 and the first part holds 64, so the second part starts at M64.
  EXPECT_EQ(RecText(sw, op + 40, 16), "M64");
  SetRecText(sw, op + 40, 16, "D200");
  AppendControl(content->controls, fixtures::Lamp("LAM000", Rect16{Pt(0, 200), Pt(20, 220)}));
  ASSERT_EQ(StorePartContent(slot.record, *content), 1);
  // The area spans the full 16-bit coordinate range, so no part falls outside it. Reading the file
  // back also proves that the record, grown by a lamp, has a length the reader can follow.
  plat::Bytes file = EncodeScreenFile(*screen, Rect16{Pt(-32768, -32768), Pt(32767, 32767)}, Pt(0, 0));
  auto back = std::make_unique<ScreenData>();
  ASSERT_EQ(ReadScreenData(*back, file, "s.PAD"), 1);
  auto again = std::make_unique<LibraryPartData>();
  ASSERT_EQ(LoadPartContent(back->parts.slots[1].record, *again), 1);
  EXPECT_EQ(again->controls.count, 7);
  EXPECT_EQ(RecText(again->controls.slots[0].record, op + 40, 16), "D200");
  EXPECT_TRUE(log.Empty());
}

}  // namespace
