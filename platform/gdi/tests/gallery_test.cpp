// Writes pictures of every figure, pen style, raster operation and text cell as PNG files under
// the build folder (gdi-gallery/), for a person to look at; the test checks that they were written
// and that each picture has ink on it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/gdi/dc.h"

namespace plat {
namespace {

namespace fs = std::filesystem;

std::string GalleryPath(const std::string& name) {
  fs::path dir = fs::path(QX_BINARY_DIR) / "gdi-gallery";
  fs::create_directories(dir);
  return (dir / name).string();
}

// The picture as another PNG reader sees it (a binary PPM from `convert FILE ppm:-`), or nothing
// when no such reader is installed.
std::string ReadBack(const std::string& path) {
  std::string out;
  std::unique_ptr<FILE, int (*)(FILE*)> p(popen(("convert " + path + " ppm:- 2>/dev/null").c_str(), "r"), pclose);
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p.get())) > 0) out.append(buf, n);
  return out;
}

void Save(const Surface& s, const std::string& name) {
  std::string path = GalleryPath(name);
  auto r = SavePng(s, path);
  ASSERT_TRUE(r) << r.error();
  EXPECT_GT(fs::file_size(path), 100u);
  std::string ppm = ReadBack(path);
  std::string head = "P6\n" + std::to_string(s.width()) + " " + std::to_string(s.height()) + "\n255\n";
  if (ppm.compare(0, 2, "P6") == 0) {
    ASSERT_EQ(ppm.compare(0, head.size(), head), 0) << name;
    ASSERT_EQ(ppm.size(), head.size() + s.pixels().size() * 3) << name;
    for (size_t i = 0; i < s.pixels().size(); ++i) {
      ColorRef c = s.pixels()[i];
      const unsigned char* q = reinterpret_cast<const unsigned char*>(ppm.data()) + head.size() + i * 3;
      ASSERT_EQ(Rgb(q[0], q[1], q[2]), c) << name << " pixel " << i;
    }
  }
  bool ink = false;
  for (ColorRef c : s.pixels()) ink = ink || c != s.pixels()[0];
  EXPECT_TRUE(ink) << name;
}

Font CellFont(int w, int h, int esc = 0) {
  Font f;
  f.width = w;
  f.height = h;
  f.escapement = esc;
  return f;
}

TEST(Gallery, PensAndFigures) {
  Surface s(640, 480);
  Dc dc(&s);
  dc.SetBkMode(BkMode::Transparent);
  const PenStyle styles[] = {PenStyle::Solid, PenStyle::Dash, PenStyle::Dot, PenStyle::DashDot, PenStyle::DashDotDot};
  int y = 10;
  for (PenStyle st : styles)
    for (int w : {1, 3, 5}) {
      dc.SelectPen(Pen{st, w, Rgb(0, 0, 160)});
      dc.MoveTo(10, y);
      dc.LineTo(200, y);
      dc.MoveTo(210, y);
      dc.LineTo(300, y + 8);
      y += 12;
    }
  dc.SelectPen(Pen{PenStyle::Solid, 1, kBlack});
  dc.SelectBrush(Brush::MakeSolid(Rgb(255, 220, 120)));
  dc.Ellipse(320, 10, 420, 70);
  dc.Ellipse(430, 10, 450, 70);
  dc.Ellipse(460, 10, 463, 13);
  dc.RoundRect(480, 10, 620, 70, 30, 20);
  dc.Arc(320, 90, 420, 190, 420, 140, 370, 90);
  dc.Arc(430, 90, 530, 190, 370, 90, 530, 140);
  dc.SelectBrush(Brush::MakeSolid(Rgb(150, 220, 150)));
  dc.Pie(540, 90, 630, 180, 630, 135, 585, 90);
  dc.Pie(320, 200, 420, 300, 320, 250, 420, 250);
  dc.SelectPen(Pen{PenStyle::Solid, 4, Rgb(200, 0, 0)});
  dc.Pie(430, 200, 530, 300, 530, 300, 430, 300);
  dc.SelectPen(Pen{PenStyle::Dot, 1, kBlack});
  dc.Ellipse(540, 200, 630, 300);
  Point star[] = {{60, 200}, {96, 314}, {0, 242}, {120, 242}, {24, 314}};
  dc.SelectPen(Pen{PenStyle::Solid, 1, kBlack});
  dc.SelectBrush(Brush::MakeSolid(Rgb(120, 160, 255)));
  dc.Polygon(star);
  dc.SetPolyFillMode(FillMode::Winding);
  for (Point& p : star) p.x += 140;
  dc.Polygon(star);
  dc.SelectBrush(Brush::MakeHollow());
  dc.Rectangle(10, 330, 110, 400);
  dc.Rectangle(120, 330, 121, 400);
  dc.SelectPen(Pen{PenStyle::Solid, 1, kBlack});
  dc.SelectBrush(Brush::MakeSolid(Rgb(255, 0, 255)));
  dc.FloodFill(60, 360, kBlack);
  Save(s, "figures.png");
}

TEST(Gallery, RasterOperations) {
  Surface s(16 * 40, 120);
  Dc dc(&s);
  for (int x = 0; x < s.width(); ++x)
    for (int yy = 0; yy < 40; ++yy) s.Set(x, yy, (x / 8 + yy / 8) & 1 ? Rgb(0, 128, 255) : Rgb(255, 255, 0));
  for (int r = 1; r <= 16; ++r) {
    dc.SelectPen(Pen{PenStyle::Solid, 9, Rgb(255, 0, 0)});
    dc.SetRop2(static_cast<Rop2>(r));
    dc.MoveTo((r - 1) * 40 + 8, 5);
    dc.LineTo((r - 1) * 40 + 30, 35);
  }
  dc.SetRop2(Rop2::CopyPen);
  Surface src(40, 40, kBlack);
  Dc sd(&src);
  sd.SelectBrush(Brush::MakeSolid(kWhite));
  sd.SelectPen(Pen{PenStyle::Null, 1, 0});
  sd.Ellipse(5, 5, 35, 35);
  const uint32_t ops[] = {rop::kSrcCopy, rop::kSrcAnd, rop::kSrcPaint, rop::kSrcInvert, rop::kDstInvert,
                          rop::kNotSrcCopy, rop::kPatCopy, rop::kPatInvert, rop::kBlackness, rop::kWhiteness};
  for (int x = 0; x < s.width(); ++x)
    for (int yy = 50; yy < 110; ++yy) s.Set(x, yy, (x / 8 + yy / 8) & 1 ? Rgb(0, 128, 255) : Rgb(255, 255, 0));
  dc.SelectBrush(Brush::MakeSolid(Rgb(0, 200, 0)));
  for (size_t i = 0; i < std::size(ops); ++i) dc.BitBlt(int(i) * 48, 60, 40, 40, &sd, 0, 0, ops[i]);
  Save(s, "raster_ops.png");
}

TEST(Gallery, TextCells) {
  Surface s(640, 360);
  Dc dc(&s);
  dc.SetBkMode(BkMode::Transparent);
  int y = 4;
  for (auto [w, h] : {std::pair{8, 8}, {8, 16}, {16, 32}, {32, 64}}) {
    dc.SelectFont(CellFont(w, h));
    dc.TextOut(4, y, "Qx 0123 AaWg");
    y += h + 4;
  }
  dc.SelectFont(CellFont(8, 16));
  dc.SetBkMode(BkMode::Opaque);
  dc.SetBkColor(Rgb(255, 255, 160));
  dc.TextOut(4, y, "\x83\x65\x83\x58\x83\x67 \x93\xfa\x96\x7b\x8c\xea \xb6\xc0\xb6\xc5 (CP932)");
  dc.SetBkMode(BkMode::Transparent);
  const int esc[] = {0, 2700, 1800, 900};
  for (int i = 0; i < 4; ++i) {
    dc.SelectFont(CellFont(8, 16, esc[i]));
    dc.SetTextColor(Rgb(0, 0, 200));
    dc.TextOut(500, 200, "ABC");
  }
  dc.SetPixel(500, 200, Rgb(255, 0, 0));
  // The same text at zoom 150.
  dc.SetMapMode(MapMode::Anisotropic);
  dc.SetWindowExt({100, 100});
  dc.SetViewportExt({150, 150});
  dc.SelectFont(CellFont(8, 16));
  dc.SetTextColor(kBlack);
  dc.TextOut(4, 190, "zoom 150 \x93\xfa");
  Save(s, "text_cells.png");
}

}  // namespace
}  // namespace plat
