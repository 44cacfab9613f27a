// The clipboard image and cut, copy and paste between documents.
#include "editor/doc/clipboard_image.h"
#include "editor/doc/tests/doc_fixture.h"
#include "model/part_record.h"
#include "platform/ui/window.h"

namespace {

class Clipboard : public DocTest {
 protected:
  Clipboard() { GetDocEnvironment().clipboardFormat = RegisterClipboardFormat(); }
  uint32_t Format() const { return GetDocEnvironment().clipboardFormat; }
  plat::Bytes Image() {
    ui.clipboard().Open(&window);
    auto data = ui.clipboard().GetData(Format());
    ui.clipboard().Close();
    return data.value_or(plat::Bytes{});
  }
  plat::Window window;
};

TEST(ClipboardFormat, NameCarriesTheDataFormat) { EXPECT_EQ(ClipboardFormatName(), "QxDraw0400ClipFormat"); }

TEST(ClipboardImage, OriginRoundsTowardsZeroToThePitch) {
  struct Case {
    Rect16 box;
    int pitch;
    Point16 origin;
  } cases[] = {
      {{{37, 45}, {80, 90}}, 20, {20, 40}},
      {{{-37, 5}, {80, 90}}, 20, {-20, 0}},
      {{{40, 40}, {80, 90}}, 20, {40, 40}},
      {{{37, 45}, {80, 90}}, 1, {37, 45}},
  };
  for (const Case& c : cases) EXPECT_EQ(ClipboardOrigin(c.box, c.pitch), c.origin) << c.box.tl.x;
}

// Drawings, then parts, then controls, each block present also when empty, relative to the origin,
// names blank.
TEST_F(Clipboard, ImageLayout) {
  auto d = ScreenDoc(320, 240, 20);
  AppendDrawing(d->content.drawings, fixtures::Line({37, 50}, {60, 70}));
  AppendDrawing(d->content.drawings, fixtures::Line({0, 0}, {5, 5}));  // not selected
  AddPart(*d, "B001", Rect16{{100, 60}, {139, 99}}, true);
  d->content.drawings.slots[0].flags = kSlotSelectedBox;
  d->content.parts.slots[0].flags = kSlotSelectedPoints;
  ASSERT_EQ(d->CopyToClipboard(&window, 20), 1);
  const plat::Bytes img = Image();
  auto blocks = DecodeClipboardImage(img);
  ASSERT_TRUE(blocks.ok());
  EXPECT_EQ(blocks->drawings.size() + blocks->parts.size() + blocks->controls.size(), img.size());
  EXPECT_EQ(RecU16(img, 0), kBlockDrawings);
  EXPECT_EQ(RecU16(img, 8), 1);  // one drawing
  EXPECT_EQ(blocks->controls.size(), 16u);
  EXPECT_EQ(RecU16(blocks->parts, 0), kBlockParts);
  EXPECT_EQ(RecU16(blocks->controls, 0), kBlockControls);
  // The line starts 17 dots right of the origin x = 20 and 10 below y = 40.
  EXPECT_EQ(RecI16(img, 16 + 32), 17);
  EXPECT_EQ(RecI16(img, 16 + 34), 10);
  // The part's name is zero; its box moved by the origin.
  const auto part = blocks->parts.subspan(16);
  for (size_t i = kPartName; i < kPartName + 10; ++i) EXPECT_EQ(part[i], 0) << i;
  EXPECT_EQ(RecI16(part, kPartBox), 80);
  EXPECT_EQ(RecI16(part, kPartBox + 2), 20);
}

TEST_F(Clipboard, NothingCopiedWithoutPitchWindowOrFormat) {
  auto d = ScreenDoc();
  AppendDrawing(d->content.drawings, fixtures::Line({0, 0}, {5, 5}));
  SelectAll(*d);
  EXPECT_EQ(d->CopyToClipboard(&window, 0), 0);
  EXPECT_EQ(d->CopyToClipboard(nullptr, 20), 0);
  GetDocEnvironment().clipboardFormat = 0;
  EXPECT_EQ(d->CopyToClipboard(&window, 20), 0);
  EXPECT_FALSE(ui.clipboard().IsFormatAvailable(Format()));
  EXPECT_EQ(Headlines(), std::vector<std::string>{});
}

// A part copied once and pasted twice gets two new names; the copies are otherwise the records.
TEST_F(Clipboard, PastedPartsGetNewNames) {
  auto from = ScreenDoc(320, 240, 20);
  AddPart(*from, "B001", Rect16{{40, 40}, {79, 79}}, true);
  from->content.parts.slots[0].flags = kSlotSelectedBox;
  AppendDrawing(from->content.drawings, fixtures::Rectangle(Rect16{{45, 45}, {60, 60}}, 3));
  from->content.drawings.slots[0].flags = kSlotSelectedBox;
  ASSERT_EQ(from->CopyToClipboard(&window, 20), 1);

  auto to = ScreenDoc(320, 240, 20);
  AddPart(*to, "B001", Rect16{{0, 0}, {39, 39}}, true);
  ASSERT_EQ(to->PasteFromClipboard(&window, 40, 40), 1);
  ASSERT_EQ(to->PasteFromClipboard(&window, 100, 100), 1);
  EXPECT_EQ(PartNames(*to), (std::vector<std::string>{"B001", "B000", "B002"}));  // the first free names
  // The first paste at the copy's own origin gives the records back unchanged but for the name.
  RecordBytes pasted = to->content.parts.slots[1].record;
  SetPartRecordName(pasted, "B001");
  EXPECT_EQ(pasted, from->content.parts.slots[0].record);
  EXPECT_EQ(to->content.drawings.slots[0].record, from->content.drawings.slots[0].record);
  Rect16 r;
  GetPartBounds(to->content.parts.slots[2], r);
  EXPECT_EQ(r, (Rect16{{100, 100}, {139, 139}}));
  EXPECT_EQ(reports.infos, std::vector<std::string>{});  // unnamed parts are named silently
  // The clipboard keeps its data after the document that copied is gone.
  from.reset();
  EXPECT_EQ(to->PasteFromClipboard(&window, 0, 200), 1);
  EXPECT_EQ(to->content.parts.count, 4);
}

// Only what the target kind holds is pasted.
TEST_F(Clipboard, PasteKeepsWhatTheKindHolds) {
  auto screen = ScreenDoc(320, 240, 20);
  AddPart(*screen, "B001", Rect16{{40, 40}, {79, 79}}, true);
  AppendDrawing(screen->content.drawings, fixtures::Line({0, 0}, {5, 5}));
  AppendDrawing(screen->content.drawings, fixtures::TextureDrawing(Rect16{{0, 0}, {9, 9}}, "BRICK"));
  SelectAll(*screen);
  ASSERT_EQ(screen->CopyToClipboard(&window, 20), 1);

  auto part = PartDoc();
  ASSERT_EQ(part->PasteFromClipboard(&window, 0, 0), 1);
  EXPECT_EQ(part->content.drawings.count, 2);
  EXPECT_EQ(part->content.controls.count, 0);

  auto tex = TextureDoc();
  AppendDrawing(tex->content.drawings, fixtures::TextureDrawing(Rect16{{0, 0}, {9, 9}}, "OWN"));
  ASSERT_EQ(tex->PasteFromClipboard(&window, 0, 0), 1);
  ASSERT_EQ(tex->content.drawings.count, 2);  // the pasted texture drawing is dropped, its own stays
  EXPECT_EQ(GetElementType(tex->content.drawings.slots[0]), kDrawTexture);
  EXPECT_NE(GetElementType(tex->content.drawings.slots[1]), kDrawTexture);

  // Controls go into library parts only.
  auto lib = PartDoc();
  AppendControl(lib->content.controls, fixtures::Lamp("lam001", Rect16{{0, 0}, {19, 19}}));
  SelectAll(*lib);
  ASSERT_EQ(lib->CopyToClipboard(&window, 20), 1);
  ASSERT_EQ(lib->PasteFromClipboard(&window, 40, 0), 1);
  ASSERT_EQ(lib->content.controls.count, 2);
  EXPECT_NE(GetControlName(lib->content.controls.slots[1]), "lam001");
  EXPECT_NE(GetControlName(lib->content.controls.slots[1]), "");
  ASSERT_EQ(screen->PasteFromClipboard(&window, 0, 0), 1);
  EXPECT_EQ(screen->content.controls.count, 0);
}

// Pasted groups are numbered anew with the rest of the table.
TEST_F(Clipboard, PasteRenumbersGroups) {
  auto d = ScreenDoc(320, 240, 20);
  AddPart(*d, "GR001", Rect16{{0, 0}, {99, 49}}, true, kPartGroupHead, 5);
  AddPart(*d, "B001", Rect16{{0, 0}, {39, 39}}, true, kPartGroupMember, 5);
  SelectAll(*d);
  ASSERT_EQ(d->CopyToClipboard(&window, 20), 1);
  ASSERT_EQ(d->PasteFromClipboard(&window, 0, 100), 1);
  std::vector<uint16_t> groups;
  for (int i = 0; i < d->content.parts.count; ++i) groups.push_back(GetPartGroupNumber(d->content.parts.slots[size_t(i)]));
  EXPECT_EQ(groups, (std::vector<uint16_t>{1, 1, 2, 2}));
}

TEST_F(Clipboard, ClipboardFailuresReport) {
  auto d = ScreenDoc();
  AppendDrawing(d->content.drawings, fixtures::Line({0, 0}, {5, 5}));
  SelectAll(*d);
  ui.clipboard().FailNextOpen();
  EXPECT_EQ(d->CopyToClipboard(&window, 20), 0);
  EXPECT_EQ(d->PasteFromClipboard(&window, 0, 0), 0);  // nothing of the format there
  ui.clipboard().Open(&window);
  ui.clipboard().SetData(Format(), plat::Bytes{1, 0, 0, 0, 200, 0, 0, 0});
  ui.clipboard().Close();
  EXPECT_EQ(d->PasteFromClipboard(&window, 0, 0), 0);
  EXPECT_EQ(Headlines(), (std::vector<std::string>{"E208: Clip-board cannot be used.", "E208: Clip-board cannot be used.",
                                                    "E209: Invalid data in clip-board "}));
  EXPECT_EQ(d->content.drawings.count, 1);
}

// Every length in an image is checked against the bytes there are.
TEST(ClipboardImage, DecoderBoundsEveryBlock) {
  DrawingTable drawings;
  PartTable parts;
  ControlTable controls;
  AppendDrawing(drawings, fixtures::Line({0, 0}, {5, 5}));
  drawings.slots[0].flags = kSlotSelectedBox;
  const plat::Bytes good = EncodeClipboardImage(drawings, parts, controls, {});
  ASSERT_TRUE(DecodeClipboardImage(good).ok());
  struct Case {
    const char* what;
    size_t at;
    uint32_t value;  // written as u32 at `at`; keep size when at is past the end
    size_t size;
  } cases[] = {
      {"empty", 0, 0, 0},
      {"cut in the first header", 999, 0, 10},
      {"cut in the drawing body", 999, 0, 30},
      {"drawing body too long", 4, 0xFFFFFFF0u, good.size()},
      {"blocks out of order", 0, kBlockParts, good.size()},
      {"last block missing", 999, 0, good.size() - 16},
  };
  for (const Case& c : cases) {
    plat::Bytes b = good;
    b.resize(c.size);
    if (c.at + 4 <= b.size()) SetRecU32(b, c.at, c.value);
    if (std::string(c.what) == "blocks out of order") SetRecU16(b, 0, uint16_t(c.value));
    EXPECT_FALSE(DecodeClipboardImage(b).ok()) << c.what;
  }
  // A drawing record whose length runs past its block is refused by the paste.
  plat::Bytes bad = good;
  SetRecU32(bad, 16 + 4, 5000);
  CQxDoc doc;
  doc.kind = kDocScreen;
  plat::HeadlessMessageBoxes boxes;
  plat::ScopedMessageBoxBackend use{boxes};
  fixtures::ReportLog log;
  EXPECT_EQ(doc.PasteImage(bad, 0, 0), 0);
  EXPECT_EQ(doc.content.drawings.count, 0);
}

}  // namespace
