// Writes the fill patterns, element pens, marks and owner-drawn items as PNG files under the
// build folder (gdi-gallery/) for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>

#include "editor/elements/gdi_toolkit.h"
#include "editor/elements/owner_draw_items.h"

namespace {

namespace fs = std::filesystem;

// Creates the folder when needed. The ASSERT leaves only this function, so after a failed save the
// test is marked as failed but carries on.
void Save(const plat::Surface& s, const char* name) {
  fs::path dir = fs::path(QX_BINARY_DIR) / "gdi-gallery";
  fs::create_directories(dir);
  auto r = plat::SavePng(s, (dir / name).string());
  ASSERT_TRUE(r) << r.error();
}

TEST(ToolkitGallery, PatternsPensAndMarks) {
  ScreenDisplayInfo info;
  info.colorBits = 4;
  const ColorRef vga[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
                            0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
  // The 16 colours repeat through all 256 palette entries, so an index above 15 also finds a
  // colour.
  for (int i = 0; i < 256; ++i) info.palette[size_t(i)] = vga[i % 16];
  plat::Surface s(16 * 40, 300);
  for (int zoomRow = 0; zoomRow < 2; ++zoomRow) {
    info.zoom = zoomRow ? 150 : 100;
    // Each row gets its own drawing context, so its scaling does not carry over to the other row
    // or to the unscaled drawing further down.
    plat::Dc dc(&s);
    // The mode comes before the extents because in GDI the fixed mapping modes ignore them. At
    // zoom 150, 100 logical units then cover 150 dots.
    dc.SetMapMode(plat::MapMode::Anisotropic);
    dc.SetWindowExt({100, 100});
    dc.SetViewportExt({int(info.zoom), int(info.zoom)});
    for (int p = 0; p < 16; ++p) {
      DrawAttributes a{1, 0, 1, uint16_t(p), 12, 14};
      // What the two selectors return is kept and selected back after the polygon, so the next
      // pattern starts from the same pen and brush.
      auto pen = SelectElementPen(dc, info, a);
      auto br = SelectElementBrush(dc, info, a);
      // Dividing by the zoom cancels the scaling of the position: pattern 3 at zoom 150 gets x = 3
      // * 40 * 100 / 150 = 80, which lands on dot 120 again. Only the box grows, so both rows keep
      // their columns 40 dots apart.
      int x = p * 40 * 100 / int(info.zoom), y = zoomRow ? 30 : 4;
      plat::Point box[] = {{x + 2, y}, {x + 24, y}, {x + 24, y + 20}, {x + 2, y + 20}};
      dc.Polygon(box);
      dc.SelectPen(*pen);
      dc.SelectBrush(*br);
    }
  }
  plat::Dc dc(&s);
  for (int st = 0; st < 4; ++st)
    for (int w : {1, 2, 3}) {
      DrawAttributes a{4, uint16_t(st), uint16_t(w), 0, 0, 0};
      auto pen = SelectElementPen(dc, info, a);
      // Styles are 24 rows apart and widths 6 within a style, from row 96 for style 0, width 1 to
      // row 180 for style 3, width 3.
      int y = 90 + st * 24 + w * 6;
      dc.MoveTo(10, y);
      dc.LineTo(300, y);
      dc.SelectPen(*pen);
    }
  for (int i = 0; i < 6; ++i) DrawHandleSquare(dc, plat::Rgb(0, 255, 255), MakePoint16(330 + i * 12, 100));
  DrawHalftone(dc, plat::Rgb(0, 0, 255), Rect16{MakePoint16(330, 120), MakePoint16(400, 160)});
  DrawDottedFrame(dc, 4, plat::kBlack, Rect16{MakePoint16(420, 100), MakePoint16(520, 160)});
  DrawRectOutline(dc, plat::PenStyle::Dot, plat::kBlack, Rect16{MakePoint16(540, 100), MakePoint16(620, 160)});
  RingSector ring{MakePoint16(330, 180), MakePoint16(430, 280), MakePoint16(430, 230), MakePoint16(330, 230),
                  MakePoint16(50, 50)};
  DrawRingSectorOutline(dc, plat::PenStyle::Solid, plat::Rgb(128, 0, 0), ring);
  Point16 curve[] = {MakePoint16(450, 280), MakePoint16(480, 190), MakePoint16(540, 260), MakePoint16(620, 180)};
  DrawSplineOutline(dc, plat::PenStyle::Solid, plat::Rgb(0, 0, 160), curve, 4, 3);
  // The spline's own points are joined by a grey dotted line, so a viewer can judge the curve
  // against them.
  DrawPolylineOutline(dc, plat::PenStyle::Dot, plat::Rgb(160, 160, 160), curve, 4);
  // The two frames differ only in place and in the flag, which makes its effect visible side by
  // side.
  DrawButtonFrame(dc, plat::Rect{10, 200, 60, 230}, true);
  DrawButtonFrame(dc, plat::Rect{70, 200, 120, 230}, false);
  Save(s, "toolkit.png");
}

TEST(ToolkitGallery, OwnerDrawnItems) {
  const ColorRef colors[16] = {0xFFFFFF, 0x000000, 0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00,
                               0x808080, 0x000080, 0x008000, 0x800000, 0x008080, 0x800080, 0x808000, 0xC0C0C0};
  uint16_t tiles[3 * 5] = {2, 2, 3, 5, 4, 0, 9, 1, 7, 13, 9, 10, 1, 0, 6};
  uint16_t lines[3 * kLineColorEntries] = {};
  for (int i = 0; i < kLineColorEntries; ++i) {
    // The colour runs from 1 to 15 and skips 0, the first table colour, while the style cycles
    // through 0 to 3. Entry 15, for example, gets colour 1 and style 3.
    lines[3 * i] = uint16_t(1 + i % 15);
    lines[3 * i + 1] = uint16_t(i % 4);
  }
  OwnerDrawTables t{colors, 16, tiles, 5};
  OwnerDrawTables lt{colors, 16, lines, kLineColorEntries};
  plat::Surface s(5 * 130, 16 * 17);
  struct Column {
    OwnerDrawKind kind;
    const OwnerDrawTables* tables;
    int count, height;
  } cols[] = {{OwnerDrawKind::Color, &t, 16, 12}, {OwnerDrawKind::Tile, &t, 16, 12},
              {OwnerDrawKind::LineStyle, &t, 6, 12}, {OwnerDrawKind::ArrowPos, &t, 4, 14},
              {OwnerDrawKind::ArrowAngle, &t, 3, 14}};
  for (int c = 0; c < 5; ++c)
    for (int i = -1; i < cols[c].count; ++i) {
      // Each item is painted on a small surface of its own, with its rectangle at the origin, and
      // then copied to its cell.
      plat::Surface item(120, cols[c].height, plat::kWhite);
      plat::Dc dc(&item);
      // Item 1 of each column is drawn as selected, so the frame can be compared with its plain
      // neighbours.
      uint32_t state = i == 1 ? plat::kItemSelected : 0;
      DrawOwnerDrawItem(dc, cols[c].kind, *cols[c].tables, OwnerDrawRequest{i, plat::kDrawEntire, state, item.bounds()});
      plat::Dc out(&s);
      plat::Dc src(&item);
      // Items start at -1, the state with nothing chosen, so the row is shifted by one. Cells are
      // 130 by 17 dots, which leaves gaps round items of 120 by 12 or 14.
      out.BitBlt(c * 130, (i + 1) * 17, 120, cols[c].height, &src, 0, 0, plat::rop::kSrcCopy);
    }
  Save(s, "owner_draw_combos.png");
  plat::Surface l(2 * 170, 8 * 17);
  // Column 0 shows the tile entries and column 1 the line entries. Items run from -1 to 5, so the
  // tile column also asks for one item past its five entries.
  for (int c = 0; c < 2; ++c)
    for (int i = -1; i < 6; ++i) {
      plat::Surface item(160, 16);
      plat::Dc dc(&item);
      DrawOwnerDrawItem(dc, c ? OwnerDrawKind::LineColor : OwnerDrawKind::TileColor, c ? lt : t,
                        OwnerDrawRequest{i, plat::kDrawEntire, i == 2 ? plat::kItemSelected : 0u, item.bounds()});
      plat::Dc out(&l), src(&item);
      out.BitBlt(c * 170, (i + 1) * 17, 160, 16, &src, 0, 0, plat::rop::kSrcCopy);
    }
  Save(l, "owner_draw_lists.png");
}

}  // namespace
