/*
 * Paints drawing records onto a test canvas and checks lines, shapes, fills, text, bitmaps and
 * textures by pixel. Expected pictures come from dot counts worked out by hand or from a second
 * canvas painted another way, and the two surfaces are then compared. The bitmap and texture tests
 * write real member files in a fixture's directory and pass the member list through the display
 * record. Several of them rewrite a file between paints, so the renderer must notice the change by
 * itself.
 */
#include "editor/render/drawing_renderers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "editor/render/tests/render_test_support.h"
#include "model/data_file.h"
#include "model/drawing_record.h"
#include "model/hit_test.h"
#include "model/tests/fixtures/test_fixtures.h"

namespace {

using render_test::Canvas;

// Sets the pen alone; a test that needs a filled shape sets tile and fore on the result.
ShapeStyle Pen(uint16_t color, uint16_t width = 1) {
  ShapeStyle s;
  s.penColor = color;
  s.penWidth = width;
  return s;
}

TEST(DrawingRenderers, LineOfEqualPointsIsOneDot) {
  Canvas c;
  // GDI's LineTo leaves out its end point, so a line of no length would draw nothing without
  // special care.
  ASSERT_EQ(DrawDrawingRecord(c.dc, c.info, MakeLineDrawing({10, 10}, {10, 10}, Pen(12))), 1);
  EXPECT_EQ(c.Count(c.Pal(12)), 1);
  EXPECT_EQ(c.At(10, 10), c.Pal(12));
}

TEST(DrawingRenderers, OneDotLinesKeepTheirEndDot) {
  Canvas c;
  DrawDrawingRecord(c.dc, c.info, MakeLineDrawing({2, 2}, {6, 2}, Pen(12)));
  // Columns 2 to 6, both ends included.
  EXPECT_EQ(c.Count(c.Pal(12)), 5);
  const Point16 pts[3] = {{2, 10}, {8, 10}, {8, 14}};
  DrawDrawingRecord(c.dc, c.info, MakePolylineDrawing(pts, 3, Pen(10)));
  EXPECT_EQ(c.At(8, 14), c.Pal(10));
  // Seven dots from 2 to 8 across, then four from 11 to 14 down; the corner dot is counted once.
  EXPECT_EQ(c.Count(c.Pal(10)), 7 + 4);
}

TEST(DrawingRenderers, RefusesForeignTypesAndBadCounts) {
  Canvas c;
  // No points at all, then a count of 51, a record of another type, an empty view and a spline of
  // a single point: each is refused with 0, and the last check shows that none left a dot behind.
  RecordBytes bad = MakeDrawingRecord(kDrawPolyline, 0);
  EXPECT_EQ(DrawDrawingRecord(c.dc, c.info, bad), 0);
  SetRecU16(bad, kDrawCount, 51);
  EXPECT_EQ(DrawPolylineRecord(c.dc, c.info, bad), 0);
  EXPECT_EQ(DrawLineRecord(c.dc, c.info, MakeDrawingRecord(kDrawRect)), 0);
  EXPECT_EQ(DrawDrawingRecord(c.dc, c.info, RecordView{}), 0);
  RecordBytes spline = MakeDrawingRecord(kDrawSpline, 1);
  EXPECT_EQ(DrawSplineRecord(c.dc, c.info, spline), 0);
  EXPECT_EQ(c.CountNot(plat::kBlack), 0);
}

TEST(DrawingRenderers, SinglePointPolylineWithArrowsReadsNoFurther) {
  Canvas c;
  const Point16 p[1] = {{20, 20}};
  RecordBytes rec = MakePolylineDrawing(p, 1, Pen(12));
  // An arrow head needs a second point to take its direction from. With one point there is none,
  // yet the record is still accepted.
  SetRecU16(rec, kDrawArrowPos, 3);
  SetRecU16(rec, kDrawArrowAngle, 30);
  SetRecU16(rec, kDrawArrowLength, 8);
  EXPECT_EQ(DrawPolylineRecord(c.dc, c.info, rec), 1);
}

TEST(DrawingRenderers, ChamferUsesTheSmallerSideForCornerEllipses) {
  Canvas a, b;
  RecordBytes rec = MakeRectDrawing(Rect16{{10, 10}, {29, 19}}, Pen(12));
  SetRecU16(rec, kDrawResolution, 50);
  DrawRectRecord(a.dc, a.info, rec);
  b.dc.SelectPen(plat::Pen{plat::PenStyle::Solid, 1, b.Pal(12)});
  b.dc.SelectBrush(plat::HollowBrush());
  // The corner ellipses measure 9, taken from the height 19 - 10 and not from the width 29 - 10.
  // GDI leaves out the right and bottom edges, so the record's corner (29, 19) is passed as (30,
  // 20).
  b.dc.RoundRect(10, 10, 30, 20, 9, 9);
  EXPECT_TRUE(a.surface == b.surface);
}

TEST(DrawingRenderers, SquareRectangleCoversBothCornerRowsAndColumns) {
  Canvas c;
  DrawRectRecord(c.dc, c.info, MakeRectDrawing(Rect16{{5, 5}, {14, 9}}, Pen(12)));
  const plat::Rect r = c.BoundsOf(c.Pal(12));
  // Both corners of the record belong to the rectangle, while a GDI rectangle would stop one dot
  // short on the right and at the bottom.
  EXPECT_EQ(r, (plat::Rect{5, 5, 14, 9}));
}

TEST(DrawingRenderers, FilledArcIsAPieWhateverTheFanFlag) {
  Canvas withFan, withoutFan, outline;
  ShapeStyle st = Pen(12);
  st.tile = 1;
  st.fore = 9;
  // The last two points only give directions from the centre (25, 25): straight up and straight
  // right. They need not lie on the curve.
  const RingSector rs{{10, 10}, {40, 40}, {25, 5}, {45, 25}, {}};
  RecordBytes rec = MakeArcDrawing(rs, st);
  DrawArcRecord(withoutFan.dc, withoutFan.info, rec);
  SetRecU16(rec, kDrawLinkEnds, 1);
  DrawArcRecord(withFan.dc, withFan.info, rec);
  EXPECT_TRUE(withFan.surface == withoutFan.surface);
  // Even a quarter of a circle of radius 15 holds about 177 dots, so more than 100 means a filled
  // area and not just its edge.
  EXPECT_GT(withFan.Count(withFan.Pal(9)), 100);
  DrawArcRecord(outline.dc, outline.info, MakeArcDrawing(rs, Pen(12)));
  EXPECT_EQ(outline.Count(outline.Pal(9)), 0);
}

TEST(DrawingRenderers, SelfCrossingFillIsDrawnWhereItIsHit) {
  // A five-pointed star: its centre is covered twice; painting and picking agree on it.
  Canvas c;
  // The points run from tip to tip across the star, so the outline winds twice around the centre.
  // An alternate fill would leave that part empty; a winding fill covers it.
  const Point16 star[5] = {{30, 2}, {48, 56}, {2, 22}, {58, 22}, {12, 56}};
  ShapeStyle st = Pen(0);
  st.tile = 1;
  st.fore = 9;
  DrawPolylineRecord(c.dc, c.info, MakePolylineDrawing(star, 5, st));
  PickPoint centre{{30, 32}, 0};
  EXPECT_EQ(PtInPolygon16(centre, star, 5), 1);
  EXPECT_EQ(c.At(30, 32), c.Pal(9));
}

TEST(DrawingRenderers, FillFloodsUpToThePenColour) {
  Canvas c;
  DrawRectRecord(c.dc, c.info, MakeRectDrawing(Rect16{{5, 5}, {20, 20}}, Pen(12)));
  RecordBytes fill = MakeDrawingRecord(kDrawFill);
  // The fill spreads until it meets its own pen colour, so this has to equal the rectangle's
  // outline colour.
  SetRecU16(fill, kDrawPenColor, 12);
  SetRecU16(fill, kDrawTile, 1);
  SetRecU16(fill, kDrawFillColor, 9);
  SetRecPt(fill, 32, {10, 10});
  ASSERT_EQ(DrawFillRecord(c.dc, c.info, fill), 1);
  // The outline occupies 5 and 20, leaving 6 to 19 inside: 14 dots each way.
  EXPECT_EQ(c.Count(c.Pal(9)), 14 * 14);
  EXPECT_EQ(c.At(30, 30), plat::kBlack);
}

TEST(DrawingRenderers, TextShadowIsTheCharactersMovedOneDot) {
  Canvas plain, shadowed;
  ASSERT_EQ(DrawTextRecord(plain.dc, plain.info, MakeTextDrawing({4, 4}, "AB", 0, 0, 0, 15, 0, 0)), 1);
  EXPECT_EQ(plain.CountNot(plat::kBlack), plain.Count(plain.Pal(15)));  // nothing but the characters
  ASSERT_GT(plain.Count(plain.Pal(15)), 10);
  DrawTextRecord(shadowed.dc, shadowed.info, MakeTextDrawing({4, 4}, "AB", 0, 0, 0, 15, 0, 12));
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const bool ch = plain.At(x, y) == plain.Pal(15);
      // A dot is shadow when its upper left neighbour belongs to a character and it does not
      // itself; where both fall together the character wins.
      const bool shadow = !ch && plain.At(x - 1, y - 1) == plain.Pal(15);
      const ColorRef want = ch ? plain.Pal(15) : shadow ? plain.Pal(12) : plat::kBlack;
      ASSERT_EQ(shadowed.At(x, y), want) << x << "," << y;
    }
}

TEST(DrawingRenderers, TextBackFillsTheTextBox) {
  Canvas c;
  DrawTextRecord(c.dc, c.info, MakeTextDrawing({4, 4}, "AB", 0, 0, 0, 15, 2, 0));
  const Point16 size = GetTextExtent16(0, 0, 0, 2);
  // Characters lie on top of the back, so the two colours together must add up to the whole text
  // box.
  EXPECT_EQ(c.Count(c.Pal(2)) + c.Count(c.Pal(15)), size.x * size.y);
}

TEST(DrawingRenderers, EmptyTextDrawsNothing) {
  Canvas c;
  // Back colour 2 is set, but without characters the background is not painted either.
  EXPECT_EQ(DrawTextRecord(c.dc, c.info, MakeTextDrawing({4, 4}, "", 0, 0, 0, 15, 2, 0)), 0);
  EXPECT_EQ(c.CountNot(plat::kBlack), 0);
}

// ---- Bitmaps ----

// A 24-bit bitmap file, rows bottom first; `height` may lie about the rows the file holds.
void WriteBmp(const std::filesystem::path& p, int w, int h, const std::vector<ColorRef>& topDown, int claimedHeight = 0) {
  // Rows of a bitmap file are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and are
  // stored in 16.
  const int row = (w * 3 + 3) & ~3;
  // 54 bytes are the 14 of the file header and the 40 of the info header. The buffer is sized by
  // the real height, whatever height is claimed.
  std::vector<uint8_t> f(54 + size_t(row * h), 0);
  auto u32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) f[at + size_t(i)] = uint8_t(v >> (8 * i));
  };
  f[0] = 'B';
  f[1] = 'M';
  u32(2, uint32_t(f.size()));
  u32(10, 54);
  u32(14, 40);
  u32(18, uint32_t(w));
  u32(22, uint32_t(claimedHeight ? claimedHeight : h));
  f[26] = 1;
  f[28] = 24;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const ColorRef c = topDown[size_t(y * w + x)];
      // The top row goes last in the file, and each pixel is stored blue, green, red.
      uint8_t* px = &f[54 + size_t((h - 1 - y) * row + x * 3)];
      px[0] = uint8_t(plat::BlueOf(c));
      px[1] = uint8_t(plat::GreenOf(c));
      px[2] = uint8_t(plat::RedOf(c));
    }
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(f.data()), std::streamsize(f.size()));
}

struct BitmapFixture : ::testing::Test {
  void SetUp() override {
    dir = render_test::TempDir("bitmaps");
    // Left half red, right half black.
    std::vector<ColorRef> px(8 * 4);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 8; ++x) px[size_t(y * 8 + x)] = x < 4 ? 0x0000FF : 0;
    WriteBmp(dir / "HALF.BMP", 8, 4, px);
    // The header claims 4000 rows while the file holds 4.
    WriteBmp(dir / "BROKEN.BMP", 8, 4, px, 4000);
    members.members = {{"HALF", (dir / "HALF.BMP").string()}, {"BROKEN", (dir / "BROKEN.BMP").string()}};
  }
  std::filesystem::path dir;
  LibraryMemberList members;
};

TEST_F(BitmapFixture, OpaqueBitmapCopiesEveryDot) {
  Canvas c;
  // A background other than black lets the black half of the bitmap be counted apart from the
  // canvas.
  c.dc.FillRect(plat::Rect{0, 0, 64, 64}, plat::Brush::MakeSolid(c.Pal(1)));
  c.info.bitmapMembers = &members;
  // The box is 31 dots wide and high, yet just the 8 by 4 dots of the file appear: 16 red and 16
  // black. The lower-case name also has to find HALF.
  ASSERT_EQ(DrawBitmapRecord(c.dc, c.info, MakeBitmapDrawing(Rect16{{10, 10}, {40, 40}}, "half", 0, 0)), 1);
  EXPECT_EQ(c.Count(0x0000FF), 16);
  EXPECT_EQ(c.Count(plat::kBlack), 16);  // never stretched to the record's box
}

TEST_F(BitmapFixture, BlackIsTransparent) {
  Canvas c;
  c.dc.FillRect(plat::Rect{0, 0, 64, 64}, plat::Brush::MakeSolid(c.Pal(1)));
  c.info.bitmapMembers = &members;
  ASSERT_EQ(DrawBitmapRecord(c.dc, c.info, MakeBitmapDrawing(Rect16{{10, 10}, {17, 13}}, "HALF", 1, 0)), 1);
  EXPECT_EQ(c.Count(0x0000FF), 16);
  // This is column 5, row 1 of the bitmap, in its black half.
  EXPECT_EQ(c.At(15, 11), c.Pal(1));  // a black dot of the bitmap leaves the screen as it was
  EXPECT_EQ(c.Count(plat::kBlack), 0);
}

TEST_F(BitmapFixture, MissingOrDamagedMembersShowTheNotice) {
  for (const char* name : {"NOPE", "BROKEN"}) {
    Canvas c(200, 40);
    c.info.bitmapMembers = &members;
    EXPECT_EQ(DrawBitmapRecord(c.dc, c.info, MakeBitmapDrawing(Rect16{{2, 2}, {40, 40}}, name, 0, 0)), 0) << name;
    EXPECT_GT(c.Count(plat::kWhite), 20) << name;
    // Not even the rows that BROKEN does hold are shown.
    EXPECT_EQ(c.Count(0x0000FF), 0) << name;
  }
}

// Files are rewritten in place with their time moved on, as an editor saving within the same
// clock tick of a coarse file system would otherwise leave it.
void TouchLater(const std::filesystem::path& p, std::filesystem::file_time_type before) {
  // The new time is counted from the old one, not from the present, so it differs however quickly
  // the test runs.
  std::filesystem::last_write_time(p, before + std::chrono::seconds(2));
}

// A bitmap member edited, removed and written again between paints: each paint shows the file
// as it is then.
TEST_F(BitmapFixture, EditedMembersShowOnTheNextPaint) {
  const std::filesystem::path p = dir / "HALF.BMP";
  // Every call uses a new canvas and a new record, so a stale picture could only come from what
  // the renderer keeps between paints.
  auto paint = [&](ColorRef want, int drawn) {
    Canvas c;
    c.info.bitmapMembers = &members;
    EXPECT_EQ(DrawBitmapRecord(c.dc, c.info, MakeBitmapDrawing(Rect16{{10, 10}, {17, 13}}, "HALF", 0, 0)), drawn);
    return c.Count(want);
  };
  auto rewrite = [&](ColorRef left) {
    // Read before the file is overwritten; after a removal there is no old time, and the present
    // one stands in.
    const auto before = std::filesystem::exists(p) ? std::filesystem::last_write_time(p)
                                                   : std::filesystem::file_time_type::clock::now();
    std::vector<ColorRef> px(8 * 4);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 8; ++x) px[size_t(y * 8 + x)] = x < 4 ? left : 0;
    WriteBmp(p, 8, 4, px);
    TouchLater(p, before);
  };
  EXPECT_EQ(paint(0x0000FF, 1), 16);
  rewrite(0x00FF00);
  EXPECT_EQ(paint(0x00FF00, 1), 16);
  // A second paint of the unchanged file must give the same picture.
  EXPECT_EQ(paint(0x00FF00, 1), 16);
  std::filesystem::remove(p);
  // The removed file must not be shown from an earlier load: the result is 0 and the white dots
  // are the notice.
  EXPECT_GT(paint(plat::kWhite, 0), 20);  // the notice
  rewrite(0x0000FF);
  EXPECT_EQ(paint(0x0000FF, 1), 16);
}

// ---- Textures ----

struct TextureFixture : ::testing::Test {
  void SetUp() override {
    auto tex = fixtures::Texture(10, 10);
    // A filled square that reaches 5 dots past the texture's own box.
    ShapeStyle st;
    st.tile = 1;
    st.fore = 9;
    CopyDrawingRecord(tex->drawings.slots[0], MakeRectDrawing(Rect16{{-5, -5}, {14, 14}}, st));
    // The slot is filled directly, so the count has to be set as well for the table to include it.
    tex->drawings.count = 1;
    const std::filesystem::path p = render_test::TempDir("textures") / "SQUARE.TEX";
    ASSERT_EQ(SaveDataFile(p.string(), EncodeTextureFile(*tex, {}), false), 1);
    members.members = {{"SQUARE", p.string()}};
  }
  LibraryMemberList members;
};

TEST_F(TextureFixture, RepeatsAreCutAtTheirTiles) {
  Canvas c(100, 100);
  c.info.textureMembers = &members;
  ASSERT_EQ(DrawTextureRecord(c.dc, c.info, MakeTextureDrawing(Rect16{{10, 10}, {19, 19}}, "square", 2, 3, 4, 0, 0, 0)), 1);
  // Six tiles of 10 by 10, columns 14 dots apart, rows touching.
  EXPECT_EQ(c.Count(c.Pal(9)), 6 * 100);
  // The second column starts at 10 + 10 + 4 = 24 and ends at 33; three touching rows end at 39.
  EXPECT_EQ(c.BoundsOf(c.Pal(9)), (plat::Rect{10, 10, 33, 39}));
  EXPECT_EQ(c.At(21, 15), plat::kBlack);  // the gap between the columns
}

TEST_F(TextureFixture, EditedMembersShowOnTheNextPaint) {
  const std::filesystem::path p = members.members[0].path;
  auto paint = [&](ColorRef want) {
    Canvas c(100, 100);
    c.info.textureMembers = &members;
    EXPECT_EQ(DrawTextureRecord(c.dc, c.info, MakeTextureDrawing(Rect16{{10, 10}, {19, 19}}, "SQUARE", 1, 1, 0, 0, 0, 0)), 1);
    return c.Count(want);
  };
  EXPECT_EQ(paint(render_test::kVga[9]), 100);
  auto tex = fixtures::Texture(10, 10);
  ShapeStyle st;
  st.tile = 1;
  st.fore = 12;
  CopyDrawingRecord(tex->drawings.slots[0], MakeRectDrawing(Rect16{{-5, -5}, {14, 14}}, st));
  tex->drawings.count = 1;
  // Taken before saving, so that the new time is certain to differ from that of the file painted
  // first.
  const auto before = std::filesystem::last_write_time(p);
  ASSERT_EQ(SaveDataFile(p.string(), EncodeTextureFile(*tex, {}), false), 1);
  TouchLater(p, before);
  EXPECT_EQ(paint(render_test::kVga[12]), 100);
  EXPECT_EQ(paint(render_test::kVga[9]), 0);
}

TEST_F(TextureFixture, UnknownNameShowsTheNoticeAtTheTile) {
  Canvas c(200, 60);
  c.info.textureMembers = &members;
  EXPECT_EQ(DrawTextureRecord(c.dc, c.info, MakeTextureDrawing(Rect16{{30, 20}, {39, 29}}, "OTHER", 1, 1, 0, 0, 0, 0)), 0);
  const plat::Rect r = c.BoundsOf(plat::kWhite);
  // The notice begins inside the tile, at columns 30 to 39 and not above row 20, rather than at
  // the canvas corner.
  EXPECT_GE(r.left, 30);
  EXPECT_GE(r.top, 20);
  EXPECT_LT(r.left, 40);
}

}  // namespace

namespace {

TEST(DrawingRenderers, TurnedTextStepsAlongItsDirection) {
  struct Case { int dir; Point16 step; };
  // Directions 0 to 3 run right, down, left and up, one character cell of 8 dots per step.
  // Starting at the middle of the canvas leaves room for each.
  for (const Case& k : {Case{0, {8, 0}}, Case{1, {0, 8}}, Case{2, {-8, 0}}, Case{3, {0, -8}}}) {
    render_test::Canvas whole(80, 80), parts(80, 80);
    DrawTextRecord(whole.dc, whole.info, MakeTextDrawing({40, 40}, "AB", 0, 0, k.dir, 15, 0, 0));
    DrawTextRecord(parts.dc, parts.info, MakeTextDrawing({40, 40}, "A", 0, 0, k.dir, 15, 0, 0));
    DrawTextRecord(parts.dc, parts.info, MakeTextDrawing(AddPoint16({40, 40}, k.step), "B", 0, 0, k.dir, 15, 0, 0));
    EXPECT_GT(whole.Count(whole.Pal(15)), 20) << k.dir;
    EXPECT_TRUE(whole.surface == parts.surface) << k.dir;
  }
}

TEST_F(TextureFixture, TraceIntoFrameScalesTheTextureToTheTile) {
  render_test::Canvas c(100, 100);
  c.info.textureMembers = &members;
  // The square covers the whole 10 x 10 texture; scaled into a 40 x 20 tile it fills the tile.
  ASSERT_EQ(DrawTextureRecord(c.dc, c.info, MakeTextureDrawing(Rect16{{10, 10}, {49, 29}}, "SQUARE", 1, 1, 0, 0, 0, 1)), 1);
  EXPECT_EQ(c.Count(c.Pal(9)), 40 * 20);
}

// Member names compare without regard to case, but a second byte with the code of a letter
// is part of its character: ァ (83 41) and ヂ (83 61) are two members.
TEST(LibraryMembers, SecondBytesAreComparedAsTheyStand) {
  LibraryMemberList list;
  list.members = {{"\x83\x41X", "small-a"}, {"brick", "brick"}};
  // X and x match as single bytes; the 41 before them is a second byte and has to be equal.
  EXPECT_EQ(FindMemberPath(&list, "\x83\x41x"), "small-a");
  EXPECT_EQ(FindMemberPath(&list, "BRICK"), "brick");
  // Folding the case of 61 to 41 would wrongly find the first member; no match gives an empty
  // path.
  EXPECT_EQ(FindMemberPath(&list, "\x83\x61X"), "");
}

}  // namespace
