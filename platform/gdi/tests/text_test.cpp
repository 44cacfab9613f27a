#include <gtest/gtest.h>

#include <set>

#include "platform/gdi/dc.h"

namespace plat {
namespace {

constexpr ColorRef kRed = Rgb(255, 0, 0);

// Bounding box (exclusive) of the pixels that are not white; empty when there are none.
Rect InkBox(const Surface& s) {
  Rect r{s.width(), s.height(), 0, 0};
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x)
      if (s.Get(x, y) != kWhite) {
        r.left = std::min(r.left, x);
        r.top = std::min(r.top, y);
        r.right = std::max(r.right, x + 1);
        r.bottom = std::max(r.bottom, y + 1);
      }
  return r.IsEmpty() ? Rect{} : r;
}

bool Within(const Rect& inner, const Rect& outer) {
  return !inner.IsEmpty() && inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

TEST(DcText, GlyphsStayInTheirCellsWithoutGreys) {
  Surface s(64, 40);
  Dc dc(&s);
  dc.SetBkMode(BkMode::Transparent);
  dc.SetTextColor(kRed);
  dc.TextOut(4, 6, "Wg");
  Rect ink = InkBox(s);
  EXPECT_TRUE(Within(ink, Rect{4, 6, 20, 22})) << ink.left << "," << ink.top << "," << ink.right << "," << ink.bottom;
  std::set<ColorRef> colours(s.pixels().begin(), s.pixels().end());
  EXPECT_EQ(colours, (std::set<ColorRef>{kWhite, kRed}));
  EXPECT_EQ(dc.GetTextExtent("Wg"), (Point{16, 16}));
}

TEST(DcText, OpaqueBackgroundFillsTheCells) {
  Surface s(40, 20);
  Dc dc(&s);
  dc.SetBkColor(Rgb(0, 0, 255));
  dc.TextOut(0, 0, "i ");
  EXPECT_EQ(InkBox(s), (Rect{0, 0, 16, 16}));
}

TEST(DcText, DoubleByteCharactersTakeTwoCells) {
  Surface s(64, 20);
  Dc dc(&s);
  dc.SetBkMode(BkMode::Transparent);
  const char text[] = "\x82\xA0" "A";  // HIRAGANA LETTER A in code page 932, then "A"
  EXPECT_EQ(dc.GetTextExtent(text), (Point{24, 16}));
  dc.TextOut(0, 0, std::string_view(text, 2));
  Rect ink = InkBox(s);
  EXPECT_TRUE(Within(ink, Rect{0, 0, 16, 16}));
  EXPECT_GT(ink.Width(), 8);  // a full-width glyph, wider than one half-width cell
}

TEST(DcText, EscapementTurnsTheCellAboutItsReferencePoint) {
  struct Case {
    int escapement;
    Rect cell;  // where the 8 x 16 cell of a character at (30, 30) lands
  } cases[] = {{0, {30, 30, 38, 46}}, {2700, {14, 30, 30, 38}}, {1800, {22, 14, 30, 30}}, {900, {30, 22, 46, 30}}};
  for (const auto& c : cases) {
    Surface s(64, 64);
    Dc dc(&s);
    Font f;
    f.escapement = c.escapement;
    dc.SelectFont(f);
    dc.SetBkColor(kRed);
    dc.TextOut(30, 30, "M");
    EXPECT_EQ(InkBox(s), c.cell) << c.escapement;
  }
}

TEST(DcText, FaceNamesMapToFixedPitchFaces) {
  // A proportional face, an unknown face and the default face all draw with the fixed-pitch face.
  auto render = [](const char* face) {
    Surface s(40, 20);
    Dc dc(&s);
    Font f;
    f.face = face;
    dc.SelectFont(f);
    dc.TextOut(0, 0, "Wil");
    return s;
  };
  Surface fixed = render("Fixedsys");
  EXPECT_EQ(render("DejaVu Sans"), fixed);
  EXPECT_EQ(render("No Such Face:12-x"), fixed);
  EXPECT_EQ(render(""), fixed);
  EXPECT_NE(fixed, Surface(40, 20));
}

TEST(DcText, ZoomScalesTheCell) {
  Surface s(64, 64);
  Dc dc(&s);
  dc.SetMapMode(MapMode::Anisotropic);
  dc.SetWindowExt({20, 20});
  dc.SetViewportExt({30, 30});
  dc.SetBkColor(kRed);
  dc.TextOut(2, 2, "x");
  EXPECT_EQ(InkBox(s), (Rect{3, 3, 15, 27}));
}

}  // namespace
}  // namespace plat
