// Texture expansion and adding a screen's parts to the library, on documents built in code.
#include "editor/doc/doc_kinds.h"
#include "editor/doc/qx_doc.h"
#include "editor/library/lib_register.h"
#include "editor/library/library_commands.h"
#include "editor/library/tests/library_fixture.h"
#include "editor/res/control_ids.h"

namespace {

// Runs library commands on documents built in memory and watches them through the view site, whose
// callbacks count or record their calls in place of a real view.
class CommandsTest : public LibraryTest {
 protected:
  // The document environment is shared by the whole program. It is put back to its defaults here
  // and again in the destructor, so that settings made by one test do not reach the next.
  CommandsTest() {
    GetDocEnvironment() = DocEnvironment{};
    GetDocEnvironment().compile = false;
    site.clearAllMarks = [this] { ++cleared; };
    site.repaint = [this](const Rect16& r) { repainted.push_back(r); };
    site.repaintAll = [this] { ++repaintedAll; };
  }
  ~CommandsTest() override { GetDocEnvironment() = DocEnvironment{}; }

  // Makes an empty screen document without reading a file: just the header is taken from the
  // fixture, and the loaded mark is set by hand.
  static std::unique_ptr<CQxDoc> ScreenDoc() {
    auto d = std::make_unique<CQxDoc>();
    d->kind = kDocScreen;
    d->name = d->memberName = "MAIN";
    d->content.header = fixtures::Screen(640, 480, 4, 16)->header;
    d->loaded = 1;
    return d;
  }
  static void Select(ElementSlot& s) { s.flags = uint16_t(s.flags | kSlotSelectedBox); }
  // A texture drawing over box naming the texture.
  static void AddTexture(CQxDoc& d, const Rect16& box, const char* name, bool selected) {
    AppendDrawing(d.content.drawings, fixtures::TextureDrawing(box, name));
    // AppendDrawing puts the new drawing last, so the slot to select is the one at count - 1.
    if (selected) Select(d.content.drawings.slots[size_t(d.content.drawings.count - 1)]);
  }
  // The part is built once and shared by the tests as a constant. AppendPart is given it as the
  // contents of each part that a test places on a screen.
  static const LibraryPartData& Inner() {
    static auto part = [] {
      auto p = fixtures::LibraryPart(40, 40, 4, 16, "inner comment");
      AppendDrawing(p->drawings, fixtures::Rectangle(Rect16{{0, 0}, {39, 39}}));
      AppendControl(p->controls, fixtures::Switch("SW1", Rect16{{0, 0}, {31, 31}}));
      p->header.SetPartOrigin(1, 0, 0);  // its switches sit on the switch grid
      return p;
    }();
    return *part;
  }

  LibraryViewSite site;
  int cleared = 0, repaintedAll = 0;
  std::vector<Rect16> repainted;
};

// The table starts as line, texture, texture, line. Expanding index 2 takes that slot out and
// appends the texture's two drawings, giving 4 - 1 + 2 = 5 slots: line, texture, line and the two
// new ones. Of two selected textures the later one is expanded.
TEST_F(CommandsTest, SelectedTextureBecomesItsDrawingsAndUndoBringsItBack) {
  project.library.AddMember("BRICK", kSwitches, TextureFile("BRICK", 40, 20), kLibraryTextures);
  auto d = ScreenDoc();
  AppendDrawing(d->content.drawings, fixtures::Line({0, 0}, {10, 10}));
  AddTexture(*d, Rect16{{100, 100}, {179, 139}}, "BRICK", true);   // index 1
  AddTexture(*d, Rect16{{300, 300}, {339, 319}}, "BRICK", true);   // index 2: the one expanded
  AppendDrawing(d->content.drawings, fixtures::Line({5, 5}, {20, 20}));
  ASSERT_EQ(ExpandSelectedTexture(*d, site), 1);
  // The reference points into the document, so the same name shows the table after the expansion
  // and again after Undo.
  const DrawingTable& t = d->content.drawings;
  ASSERT_EQ(t.count, 5);
  EXPECT_EQ(GetElementType(t.slots[1]), kDrawTexture);
  EXPECT_EQ(GetElementType(t.slots[2]), kDrawLine);
  EXPECT_EQ(GetElementType(t.slots[3]), kDrawLine);
  Rect16 b;
  ASSERT_TRUE(GetDrawingBounds(t.slots[4], b));
  // The box is as large as the 40 x 20 texture, so its drawings are moved but not stretched, and
  // the outline ends exactly on the corners of the old box.
  EXPECT_EQ(b.tl, (Point16{300, 300}));
  EXPECT_EQ(b.br, (Point16{339, 319}));
  EXPECT_TRUE(t.slots[3].flags & kSlotSelected);
  EXPECT_TRUE(t.slots[4].flags & kSlotSelected);
  // The old marks are cleared once, and the two drawings that replace the texture become the new
  // selection.
  EXPECT_EQ(cleared, 1);
  ASSERT_EQ(repainted.size(), 1u);
  EXPECT_TRUE(d->modified);
  ASSERT_EQ(d->undo.At(0).kind, kUndoExpandTexture);
  ASSERT_EQ(d->Undo(), 1);
  ASSERT_EQ(t.count, 4);
  // Undo must put the texture back at index 2 and not at the end, because the order of the slots
  // belongs to the document.
  EXPECT_EQ(GetElementType(t.slots[2]), kDrawTexture);
  EXPECT_EQ(GetElementType(t.slots[3]), kDrawLine);
}

TEST_F(CommandsTest, TextureIsStretchedOntoTheDrawingsBox) {
  project.library.AddMember("BRICK", kSwitches, TextureFile("BRICK", 40, 20), kLibraryTextures);
  auto d = ScreenDoc();
  // The box is 80 x 40 for a texture of 40 x 20. The texture's second drawing, slot 1 after the
  // expansion, has to reach from corner to corner of the box.
  AddTexture(*d, Rect16{{10, 20}, {89, 59}}, "BRICK", true);  // twice the texture's size
  ASSERT_EQ(ExpandSelectedTexture(*d, site), 1);
  Rect16 b;
  ASSERT_TRUE(GetDrawingBounds(d->content.drawings.slots[1], b));
  EXPECT_EQ(b.tl, (Point16{10, 20}));
  EXPECT_EQ(b.br, (Point16{89, 59}));
}

TEST_F(CommandsTest, UnreadableTextureLeavesTheDocumentUnchanged) {
  const std::string file = TextureFile("BROKEN");
  project.library.AddMember("BROKEN", kSwitches, file, kLibraryTextures);
  project.library.AddMember("GONE", kSwitches, dir + "LIB/TEX/GONE.TEX", kLibraryTextures);
  auto bytes = plat::LoadFile(file);
  ASSERT_TRUE(bytes.ok());
  // The header stays whole and 40 bytes follow it, so the file is recognised and fails only when
  // its contents are read.
  bytes->resize(DataFileHeader::kSize + 40);
  ASSERT_TRUE(plat::SaveFile(file, *bytes));
  // Three stages of failure: a damaged file, a member whose file is missing, and a name the
  // library does not have. An empty headline means that some message is required, whatever its
  // text.
  struct Case {
    const char* name;
    const char* headline;
  } cases[] = {{"BROKEN", ""}, {"GONE", "E245: Cannot refer file to library."},
               {"NOWHERE", "E232: Data not exist in library."}};
  for (const Case& c : cases) {
    ui.boxes.Clear();
    auto d = ScreenDoc();
    AddTexture(*d, Rect16{{10, 20}, {49, 39}}, c.name, true);
    EXPECT_EQ(ExpandSelectedTexture(*d, site), 0) << c.name;
    // The drawing must still be there with no undo step and no modified mark, so the texture has
    // to be read before the document is touched.
    EXPECT_EQ(d->content.drawings.count, 1) << c.name;
    EXPECT_EQ(GetElementType(d->content.drawings.slots[0]), kDrawTexture);
    EXPECT_FALSE(d->modified);
    EXPECT_TRUE(d->IsUndoEmpty());
    EXPECT_FALSE(ui.boxes.shown().empty()) << c.name;
    if (*c.headline) {
      EXPECT_EQ(Headlines().back(), c.headline);
    }
  }
  // The count covers all three cases: a refused expansion must not clear the user's marks either.
  EXPECT_EQ(cleared, 0);
}

TEST_F(CommandsTest, PartBackgroundBecomesDrawingsAndUndoRestoresTheName) {
  project.library.AddMember("STEEL", kSwitches, TextureFile("STEEL", 30, 30), kLibraryTextures);
  auto d = std::make_unique<CQxDoc>();
  d->kind = kDocLibraryPart;
  d->content.header = fixtures::LibraryPart(120, 90)->header;
  d->loaded = 1;
  // The background is a name in the document and not a drawing in its table. The count therefore
  // goes from 0 to 2 with the expansion, and Undo has to restore both the name and the empty
  // table.
  d->backgroundTexture = "STEEL";
  ASSERT_EQ(ExpandPartBackground(*d, site), 1);
  EXPECT_EQ(d->backgroundTexture, "");
  EXPECT_EQ(d->content.drawings.count, 2);
  Rect16 b;
  ASSERT_TRUE(GetDrawingBounds(d->content.drawings.slots[1], b));
  EXPECT_EQ(b.br, (Point16{119, 89}));  // mapped onto the part's area
  // The background covers the whole part, so the full view is repainted and not a single
  // rectangle.
  EXPECT_EQ(repaintedAll, 1);
  ASSERT_EQ(d->Undo(), 1);
  EXPECT_EQ(d->backgroundTexture, "STEEL");
  EXPECT_EQ(d->content.drawings.count, 0);
}

TEST_F(CommandsTest, OneSinglePartIsSavedWithTheDialogsCommentAndIcon) {
  auto d = ScreenDoc();
  AppendPart(d->content.parts, fixtures::Part("P1", Rect16{{100, 60}, {139, 99}}, Inner()));
  Select(d->content.parts.slots[0]);
  // The dialog is opened by AddPartsToLibrary below. It offers the comment of the part, and the
  // script replaces it before confirming.
  ui.OnModal(ctl::dlg::LibraryRegister, [&](plat::Dialog& dlg) {
    EXPECT_EQ(dlg.caption(), "Save parts");
    EXPECT_EQ(dlg.Item(ctl::LibraryRegister::Comment).text(), "inner comment");
    dlg.UserSelectItem(ctl::LibraryRegister::ClassTree, ItemOf(kLamps));
    dlg.UserSetText(ctl::LibraryRegister::Name, "NEWP");
    dlg.UserSetText(ctl::LibraryRegister::Comment, "from the screen");
    dlg.UserClick(1);
  });
  ASSERT_EQ(AddPartsToLibrary(*d, site), 1);
  const std::string file = dir + "LIB/APT/NEWP.APT";
  EXPECT_EQ(project.library.FindMember("NEWP", kLibraryParts)->text, file);
  EXPECT_EQ(project.library.GetMemberClass("NEWP", kLibraryParts), kLamps);
  LibraryPartData saved;
  ASSERT_EQ(LoadLibraryPartFile(file, saved), 1);
  EXPECT_EQ(saved.header.GetName(), "from the screen");
  EXPECT_EQ(saved.header.Icon(), 4);
  EXPECT_EQ(saved.controls.count, 1);
  // The typed comment goes into the saved copy only. The part on the screen keeps its own, and the
  // document does not count as modified.
  EXPECT_EQ(GetPartComment(d->content.parts.slots[0]), "inner comment");
  EXPECT_FALSE(d->modified);
}

// P1 and P2 together span 100 to 189 across and 60 to 99 down, so the group is 90 x 40. P3 is not
// selected and must add nothing to the size or the part count.
TEST_F(CommandsTest, SeveralPartsMakeAGroupFileWithoutNamesOnTheGrid) {
  auto d = ScreenDoc();
  AppendPart(d->content.parts, fixtures::Part("P1", Rect16{{100, 60}, {139, 99}}, Inner()));
  AppendPart(d->content.parts, fixtures::Part("P2", Rect16{{150, 60}, {189, 99}}, Inner()));
  AppendPart(d->content.parts, fixtures::Part("P3", Rect16{{300, 300}, {339, 339}}, Inner()));
  Select(d->content.parts.slots[0]);
  Select(d->content.parts.slots[1]);
  ui.OnModal(ctl::dlg::LibraryRegister, [&](plat::Dialog& dlg) {
    EXPECT_EQ(dlg.Item(ctl::LibraryRegister::Comment).text(), "Group :");
    dlg.UserSelectItem(ctl::LibraryRegister::ClassTree, ItemOf(kSwitches));
    dlg.UserSetText(ctl::LibraryRegister::Name, "PAIR");
    // With more than one part the proposed file takes the extension of a group file, as soon as
    // the name is entered.
    EXPECT_EQ(dlg.Item(ctl::LibraryRegister::File).text(), dir + "LIB/APT/PAIR.GPT");
    dlg.UserClick(1);
  });
  ASSERT_EQ(AddPartsToLibrary(*d, site), 1);
  PartListData group;
  ASSERT_EQ(LoadGroupFile(dir + "LIB/APT/PAIR.GPT", group), 1);
  EXPECT_EQ(group.header.Kind(), kFileGroup);
  EXPECT_EQ(group.header.Icon(), 12);
  EXPECT_EQ(group.header.Width(), 90);
  EXPECT_EQ(group.header.Height(), 40);
  ASSERT_EQ(group.parts.count, 2);
  auto bytes = plat::LoadFile(dir + "LIB/APT/PAIR.GPT");
  ASSERT_TRUE(bytes.ok());
  // The raw bytes are searched, since a name left anywhere in the file would be missed by reading
  // back the known fields.
  const std::string text(bytes->begin(), bytes->end());
  EXPECT_EQ(text.find("P1"), std::string::npos);  // the names are blanked
  EXPECT_EQ(text.find("P2"), std::string::npos);
  Rect16 b;
  ASSERT_TRUE(GetPartBounds(group.parts.slots[1], b));
  // Places in the file count from the group's corner: the second part moves from 150 to 150 - 100
  // = 50.
  EXPECT_EQ(b.tl, (Point16{50, 0}));
  GroupInfo info;
  ASSERT_TRUE(group.header.GetGroupInfo(info));
  EXPECT_EQ(info.aligned, 1);  // an aligned part among the selected
  // The two values are the distance to the next line of the 16-pixel grid. 100 % 16 is 4, which
  // leaves 12 across; 60 % 16 is 12, which leaves 4 down.
  EXPECT_EQ(info.gridX, (16 - 100 % 16) % 16);
  EXPECT_EQ(info.gridY, (16 - 60 % 16) % 16);
}

TEST_F(CommandsTest, PartlySelectedGroupIsRefused) {
  auto d = ScreenDoc();
  AppendPart(d->content.parts, fixtures::Part("H", Rect16{{100, 60}, {139, 99}}, Inner(), kPartGroupHead));
  AppendPart(d->content.parts, fixtures::Part("M", Rect16{{100, 60}, {139, 99}}, Inner(), kPartGroupMember));
  SetPartGroupNumber(d->content.parts.slots[0], 1);
  SetPartGroupNumber(d->content.parts.slots[1], 1);
  // The group numbers were written straight into the slots, so the document has to count its
  // groups again before the command can tell that one is only partly selected.
  d->RecountGroups();
  Select(d->content.parts.slots[1]);
  EXPECT_EQ(AddPartsToLibrary(*d, site), 0);
  EXPECT_EQ(Headlines().back(), "E216: One part of parts group not selected.");
  // The refusal comes before the register dialog opens, so the user fills in nothing that would be
  // lost.
  EXPECT_TRUE(ui.modalRuns().empty());
}

}  // namespace

namespace {

TEST_F(CommandsTest, LibraryPartDocumentSavesThroughTheRegisterDialog) {
  // The document reaches the library and the dialog only through this environment, so the test
  // connects all three entries itself; the fixture's destructor disconnects them again.
  DocEnvironment& env = GetDocEnvironment();
  env.library = &project.library;
  env.project = &project;
  env.librarySaveDialog = RunLibrarySaveDialog;
  auto d = std::make_unique<CQxDoc>();
  d->kind = kDocLibraryPart;
  d->content.header = fixtures::LibraryPart(120, 90, 4, 16, "a lamp")->header;
  d->loaded = 1;
  AppendDrawing(d->content.drawings, fixtures::Rectangle(Rect16{{0, 0}, {119, 89}}));
  ui.OnModal(ctl::dlg::LibraryRegister, [&](plat::Dialog& dlg) {
    EXPECT_EQ(dlg.Item(ctl::LibraryRegister::Comment).text(), "a lamp");
    // The area shown is the part's own, with the last pixel included: a width of 120 gives 119 on
    // the right.
    EXPECT_EQ(dlg.Item(ctl::LibraryRegister::AreaRight).text(), "119");
    dlg.UserSelectItem(ctl::LibraryRegister::ClassTree, ItemOf(kLamps));
    dlg.UserSetText(ctl::LibraryRegister::Name, "LAMPA");
    dlg.UserClick(1);
  });
  ASSERT_EQ(d->SaveLibraryPart(), 1) << LastBox();
  EXPECT_EQ(project.library.GetMemberClass("LAMPA", kLibraryParts), kLamps);
  EXPECT_TRUE(std::filesystem::exists(dir + "LIB/APT/LAMPA.APT"));
}

}  // namespace
