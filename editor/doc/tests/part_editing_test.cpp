// Editing an arrangement part in its own document and writing it back into the screen.
#include "editor/doc/tests/doc_fixture.h"
#include "model/part_record.h"

namespace {

class PartEditing : public DocTest {
 protected:
  // A screen with one part at (45,25) holding a switch on a 20-dot grid.
  std::unique_ptr<CQxDoc> Screen(uint16_t pitch = 20, bool aligned = true) {
    auto lib = fixtures::LibraryPart(60, 40, 4, pitch);
    AppendDrawing(lib->drawings, fixtures::Rectangle(Rect16{{0, 0}, {59, 39}}));
    AppendControl(lib->controls, fixtures::Switch("sw001", Rect16{{0, 0}, {19, 19}}));
    PartInfo info;
    info.aligned = aligned ? 1 : 0;
    lib->header.SetPartInfo(info);
    auto d = ScreenDoc(320, 240, 20);
    AppendPart(d->content.parts, fixtures::Part("B001", Rect16{{45, 25}, {104, 64}}, *lib));
    return d;
  }
};

TEST_F(PartEditing, OpenEditAndWriteBack) {
  auto screen = Screen();
  CQxDoc editor;
  ASSERT_EQ(screen->OpenPartEditor(0, editor), 1);
  EXPECT_EQ(editor.owner, screen.get());
  EXPECT_EQ(editor.partName, "B001");
  EXPECT_EQ(editor.content.controls.count, 1);
  EXPECT_TRUE(screen->content.parts.slots[0].flags & kSlotBeingEdited);
  EXPECT_EQ(editor.area, (Rect16{{0, 0}, {59, 39}}));
  std::string title;
  editor.GetTitleText(title, true);
  EXPECT_EQ(title, "MAIN.B001");
  // A second editor of the same part is refused.
  CQxDoc again;
  EXPECT_EQ(screen->OpenPartEditor(0, again), 0);
  EXPECT_EQ(Headlines(), std::vector<std::string>{"E230: Cannot be edited when being edited."});

  AppendDrawing(editor.content.drawings, fixtures::Line({2, 2}, {30, 30}));
  editor.modified = 1;
  ASSERT_EQ(editor.SavePartEditing(), 1);
  EXPECT_EQ(editor.modified, 0u);
  EXPECT_EQ(screen->modified, 1u);
  const RecordView rec = screen->content.parts.slots[0].record;
  EXPECT_EQ(RecU32(rec, 4), rec.size() - 8);
  LibraryPartData back;
  plat::ByteReader r(GetPartRecordImage(rec));
  ASSERT_GT(ReadLibraryPartDataFromMemory(back, r), 0u);
  EXPECT_EQ(back.drawings.count, 2);
  // An aligned part lands on the grid: left 45 goes up to 60.
  EXPECT_EQ(RecRect(rec, kPartBox), (Rect16{{60, 40}, {119, 79}}));
  EXPECT_EQ(GetPartName(screen->content.parts.slots[0]), "B001");

  // The write-back is one undo step of the screen, refused while the editor is open.
  EXPECT_FALSE(screen->CanUndo());
  screen->content.parts.slots[0].flags = 0;
  ASSERT_TRUE(screen->CanUndo());
  ASSERT_EQ(screen->Undo(), 1);
  EXPECT_EQ(RecRect(screen->content.parts.slots[0].record, kPartBox), (Rect16{{45, 25}, {104, 64}}));
}

TEST_F(PartEditing, WriteBackWithoutItsPartChangesNothing) {
  auto screen = Screen();
  CQxDoc editor;
  ASSERT_EQ(screen->OpenPartEditor(0, editor), 1);
  SetPartName(screen->content.parts.slots[0], "B009");
  const plat::Bytes before = FileOf(*screen);
  EXPECT_EQ(editor.SavePartEditing(), 0);
  EXPECT_EQ(Headlines(), std::vector<std::string>{"E231: No parent window."});
  EXPECT_EQ(FileOf(*screen), before);
  EXPECT_TRUE(screen->IsUndoEmpty());
}

// A part whose image has no grid cannot be edited; an editor whose grid is gone cannot write an
// aligned part back.
TEST_F(PartEditing, ZeroPitchIsRefused) {
  auto screen = Screen(0);
  CQxDoc editor;
  EXPECT_EQ(screen->OpenPartEditor(0, editor), 0);
  EXPECT_EQ(Headlines(), std::vector<std::string>{"E203: Data or file of the parts invalid."});
  EXPECT_FALSE(screen->content.parts.slots[0].flags & kSlotBeingEdited);

  auto good = Screen();
  CQxDoc open;
  ASSERT_EQ(good->OpenPartEditor(0, open), 1);
  open.content.header.SetWord(DataFileHeader::kPitch, 0);
  const plat::Bytes before = FileOf(*good);
  EXPECT_EQ(open.SavePartEditing(), 0);
  EXPECT_EQ(FileOf(*good), before);
}

TEST_F(PartEditing, UnalignedPartShiftsByItsPlace) {
  auto screen = Screen(20, false);
  CQxDoc editor;
  ASSERT_EQ(screen->OpenPartEditor(0, editor), 1);
  // 45 mod 20 = 5 and 25 mod 20 = 5: the content moves by (5,5).
  Rect16 r;
  GetDrawingBounds(editor.content.drawings.slots[0], r);
  EXPECT_EQ(r.tl, (Point16{5, 5}));
  EXPECT_EQ(editor.area, (Rect16{{5, 5}, {64, 44}}));
}

}  // namespace
