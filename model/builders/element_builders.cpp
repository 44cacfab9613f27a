#include "model/builders/element_builders.h"

#include <algorithm>

namespace builders {

namespace {

RecordBytes Drawing(uint16_t type, uint16_t count = 0) { return MakeDrawingRecord(type, count); }

void SetPen(RecordBytes& r, uint16_t pen, uint16_t tile = 0, uint16_t fore = 0, uint16_t back = 0) {
  SetRecU16(r, kDrawPenColor, pen);
  SetRecU16(r, kDrawPenWidth, 1);
  SetRecU16(r, kDrawTile, tile);
  SetRecU16(r, kDrawFillColor, fore);
  SetRecU16(r, kDrawBackColor, back);
}

template <typename Holder>
std::unique_ptr<Holder> Make(uint16_t kind, int16_t w, int16_t h, uint16_t depth, uint16_t pitch,
                             std::string_view comment, uint16_t icon) {
  auto d = std::make_unique<Holder>();
  uint32_t colours[256];
  for (uint32_t i = 0; i < 256; ++i) colours[i] = 0x02000000u | (i * 0x010101u);
  d->header.Create(comment, kind, kDataFileFormat, w, h, 0, depth, pitch, icon, colours);
  return d;
}

}  // namespace

RecordBytes Line(Point16 a, Point16 b, uint16_t pen) {
  RecordBytes r = Drawing(kDrawLine);
  SetPen(r, pen);
  SetRecPt(r, 32, a);
  SetRecPt(r, 36, b);
  return r;
}

RecordBytes Rectangle(const Rect16& box, uint16_t pen, uint16_t tile, uint16_t fore, uint16_t back) {
  RecordBytes r = Drawing(kDrawRect);
  SetPen(r, pen, tile, fore, back);
  SetRecRect(r, 32, box);
  return r;
}

RecordBytes Polyline(const std::vector<Point16>& pts, uint16_t pen) {
  RecordBytes r = Drawing(kDrawPolyline, uint16_t(pts.size()));
  SetPen(r, pen);
  for (size_t i = 0; i < pts.size(); ++i) SetRecPt(r, kDrawPoints + 4 * i, pts[i]);
  return r;
}

RecordBytes Arc(const Rect16& box, Point16 start, Point16 end, uint16_t pen) {
  RecordBytes r = Drawing(kDrawArc);
  SetPen(r, pen);
  SetRecRect(r, 32, box);
  SetRecPt(r, 40, start);
  SetRecPt(r, 44, end);
  return r;
}

RecordBytes Text(Point16 anchor, std::string_view text, uint16_t color, uint16_t xs, uint16_t ys, uint16_t dir) {
  RecordBytes r = Drawing(kDrawText, uint16_t(text.size() + 1));
  SetRecU16(r, kTextXScale, xs);
  SetRecU16(r, kTextYScale, ys);
  SetRecU16(r, kTextDirection, dir);
  SetRecU16(r, kTextColor, color);
  SetRecPt(r, kTextAnchor, anchor);
  std::copy(text.begin(), text.end(), r.begin() + kTextChars);
  UpdateTextBox(r);
  return r;
}

RecordBytes Bitmap(const Rect16& box, std::string_view name) {
  RecordBytes r = Drawing(kDrawBitmap);
  SetRecRect(r, kBitmapBox, box);
  SetRecText(r, kBitmapName, 10, name.substr(0, 8));
  return r;
}

RecordBytes TextureDrawing(const Rect16& box, std::string_view name, uint16_t reamX, uint16_t reamY) {
  RecordBytes r = Drawing(kDrawTexture);
  SetRecU16(r, kTextureReamX, reamX);
  SetRecU16(r, kTextureReamY, reamY);
  SetRecRect(r, kTextureBox, box);
  SetRecText(r, kTextureName, 10, name.substr(0, 8));
  return r;
}

RecordBytes Switch(std::string_view name, const Rect16& cell, uint16_t reamX, uint16_t reamY, uint16_t ix,
                   uint16_t iy) {
  RecordBytes r = MakeControlRecord(kCtrlSwitch);
  SetControlRecordName(r, name);
  SetRecRect(r, kControlPosition, cell);
  SetRecU16(r, 26, reamX);
  SetRecU16(r, 28, ix);
  SetRecU16(r, 30, reamY);
  SetRecU16(r, 32, iy);
  SetRecU16(r, 60, 1);  // buzz when ON
  SetRecU16(r, 68, 2);
  SetRecU16(r, 70, 3);
  return r;
}

RecordBytes Lamp(std::string_view name, const Rect16& box, uint16_t on, uint16_t off) {
  RecordBytes r = MakeControlRecord(kCtrlLamp);
  SetControlRecordName(r, name);
  SetRecRect(r, kControlPosition, box);
  SetRecU16(r, 26, 1);
  SetRecU16(r, 30, 1);
  SetRecU16(r, 40, on);
  SetRecU16(r, 42, off);
  return r;
}

RecordBytes NumberIndicator(std::string_view name, Point16 base, int16_t figures, uint16_t color) {
  RecordBytes r = MakeControlRecord(kCtrlNumber);
  SetControlRecordName(r, name);
  SetRecPt(r, kControlPosition, base);
  SetRecU16(r, 22, 1);
  SetRecU16(r, 26, 1);
  SetRecI16(r, 46, figures);
  SetRecU16(r, 50, 2);  // DEC
  SetRecU16(r, 52, color);
  return r;
}

RecordBytes Bar(std::string_view name, const Rect16& box, int16_t bars) {
  RecordBytes r = MakeControlRecord(kCtrlBar, bars);
  SetControlRecordName(r, name);
  SetRecRect(r, kControlPosition, box);
  SetRecI16(r, 34, 1);
  SetRecF32(r, 40, 100.0f);
  for (int i = 0; i < bars; ++i) {
    SetRecU16(r, 180 + 6 * size_t(i), 1);
    SetRecU16(r, 182 + 6 * size_t(i), uint16_t(i + 1));
  }
  return r;
}

void BindDevice(RecordBytes& rec, std::string_view station, std::string_view device) {
  size_t op = GetControlOperationOffset(RecType(rec));
  if (op == 0) return;
  SetRecU16(rec, op, 1);
  SetRecText(rec, op + 36, 4, station.substr(0, 3));
  SetRecText(rec, op + 40, 16, device.substr(0, 15));
}

std::unique_ptr<ScreenData> Screen(int16_t w, int16_t h, uint16_t depth, uint16_t pitch, std::string_view comment) {
  return Make<ScreenData>(kFileScreen, w, h, depth, pitch, comment, 3);
}

std::unique_ptr<LibraryPartData> LibraryPart(int16_t w, int16_t h, uint16_t depth, uint16_t pitch,
                                             std::string_view comment) {
  return Make<LibraryPartData>(kFilePart, w, h, depth, pitch, comment, 4);
}

std::unique_ptr<DrawingListData> Texture(int16_t w, int16_t h, uint16_t depth) {
  return Make<DrawingListData>(kFileTexture, w, h, depth, 16, "", 5);
}

std::unique_ptr<PartListData> Group(int16_t w, int16_t h, uint16_t depth) {
  return Make<PartListData>(kFileGroup, w, h, depth, 16, "", 4);
}

plat::Bytes PartImage(const LibraryPartData& part) {
  plat::ByteWriter w;
  WriteLibraryPartDataToMemory(w, part, Point16{});
  return w.take();
}

RecordBytes Part(std::string_view name, const Rect16& box, const LibraryPartData& part, uint16_t type) {
  plat::Bytes image = PartImage(part);
  return MakePartRecord(type, name, box, image);
}

}  // namespace builders
