// Drawing elements of screens, parts and texture files become the panel's figure records.
#include <algorithm>
#include <cstring>

#include "buildlib/frame/build_session.h"
#include "buildlib/screens/pob_converter.h"
#include "model/drawing_record.h"
#include "platform/base/codepage.h"

namespace kiltrum::screens {

namespace {

struct Reader {
  const plat::Bytes& pad;
  size_t at;
  uint16_t U16(size_t o) const { return plat::LoadU16(pad.data() + at + o, plat::Endian::Little); }
  int32_t I16(size_t o) const { return int16_t(U16(o)); }
  uint8_t U8(size_t o) const { return pad[at + o]; }
};

}  // namespace

uint8_t PobConverter::Colour(uint32_t index) const {
  const MKC_PROJ* p = session.project;
  if (p && p->colorBits == 1) {
    if (index == 0) return 0;
    const bool small = session.modelExtension && session.modelExtension->panelModel >= 410 &&
                       session.modelExtension->panelModel <= 419;
    if (index & 1) return small ? 1 : 15;
    return small ? 2 : 7;
  }
  return uint8_t(index);
}

void PobConverter::RotatePoint(int32_t& x, int32_t& y) const {
  if (!vertical) return;
  int32_t nx = rotationBase - y;
  y = x;
  x = nx;
}

// swapPair: 0 none, else the offset of the two bytes that a little-endian panel exchanges.
void PobConverter::AppendFigure(PanelRecord& r, bool shape, int swapPair) {
  plat::Bytes& b = r.bytes();
  if (littleEndian) {
    std::swap(b[0], b[1]);
    if (swapPair) std::swap(b[size_t(swapPair)], b[size_t(swapPair) + 1]);
    if (shape) b[7] = RepackFigureAttributes(b[7]);
  }
  sections[kSecFigures].insert(sections[kSecFigures].end(), b.begin(), b.end());
}

void PobConverter::AddBackgroundFigures(const DrawingContext& c, uint16_t& figures) {
  int32_t x1 = 0, y1 = 0, x2 = c.widthLess1, y2 = c.heightLess1;
  if (vertical) {
    int32_t l = rotationBase - y2, t = x1, r = rotationBase - y1, b = x2;
    x1 = l, y1 = t, x2 = r, y2 = b;
  }
  if (c.colour != 0) {
    PanelRecord f(16, panel);
    f.U8(0, 1);
    f.U8(1, 3);
    uint8_t colour = Colour(c.colour);
    f.U8(4, colour);
    f.U8(5, colour);
    f.U8(6, colour);
    f.U16(8, uint16_t(x1));
    f.U16(10, uint16_t(y1));
    f.U16(12, uint16_t(x2));
    f.U16(14, uint16_t(y2));
    AppendFigure(f, true, 0);
    ++figures;
  }
  if (!c.texture.empty()) {
    PanelRecord f(24, panel);
    f.U8(0, 1);
    f.U8(1, 13);
    f.U16(2, 1);
    f.U16(4, 1);
    f.U8(10, 4);
    f.U16(12, uint16_t(x1));
    f.U16(14, uint16_t(y1));
    f.U16(16, uint16_t(x2));
    f.U16(18, uint16_t(y2));
    f.U16(20, 0xFFFF);
    uint32_t position = uint32_t(sections[kSecFigures].size() + 20);
    AppendFigure(f, false, 0);
    PanelRecord ref(31, panel);
    ref.Text(0, c.texture, 10);
    ref.U32(15, position);
    ref.Text(19, partName, 10);
    ref.U16(29, 0xFFFF);
    plat::Bytes& list = sections[kSecTextureRefs];
    list.insert(list.end(), ref.bytes().begin(), ref.bytes().end());
    ++textureRefCount;
    ++figures;
  }
}

int16_t PobConverter::ConvertDrawingElementsPob(int mode, const DrawingContext& context) {
  uint32_t body = 0, count = 0;
  if (!ReadBlock(cursor, body, count)) {
    ReportDamagedFile();
    return -1;
  }
  const size_t headerAt = cursor;
  const size_t end = cursor + 16 + body;
  uint16_t figures = 0;
  bool bitmap = false;
  AddBackgroundFigures(context, figures);
  size_t at = cursor + 16;
  for (uint32_t i = 0; i < count; ++i) {
    size_t size = 0;
    int16_t rc = ConvertOneDrawing(at, end, mode, figures, bitmap, size);
    if (rc < 0) return -1;
    at += size;
  }
  cursor = end;
  plat::StoreU32(pad.data() + headerAt + 8, figures, plat::Endian::Little);
  static const uint8_t kTerminator[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  plat::Bytes& out = sections[kSecFigures];
  if (figures != 0) {
    out.insert(out.end(), kTerminator, kTerminator + 4);
    return bitmap ? 1 : 0;
  }
  if (mode == 1) out.insert(out.end(), kTerminator, kTerminator + 4);
  return 2;
}

int16_t PobConverter::ConvertOneDrawing(size_t at, size_t end, int mode, uint16_t& figures,
                                        bool& bitmap, size_t& size) {
  Reader r{pad, at};
  const size_t available = end > at ? end - at : 0;
  if (available < 2) {
    ReportDamagedFile();
    return -1;
  }
  // 0 for an undefined type; the counts of the sized types read as 0 beyond the available bytes.
  size = GetDrawingRecordSize(RecordView(pad.data() + at, available));
  if (size == 0) {
    // The file that holds the element is named behind the message.
    if (!textureName.empty())
      Log("The creating was stopped because of finding an invalid drawing element.(EL003) Texture[%s.TEX]\n",
          textureName.c_str());
    else
      Log("The creating was stopped because of finding an invalid drawing element.(EL003)\n");
    status = -1;
    return -1;
  }
  if (size > available) {
    ReportDamagedFile();
    return -1;
  }
  const uint16_t type = r.U16(0);
  const uint8_t pen = Colour(r.U16(8));
  const uint16_t style = r.U16(10), width = r.U16(12), pattern = r.U16(14);
  const uint8_t fill = Colour(r.U16(16)), back = Colour(r.U16(18));
  const uint8_t attributes =
      uint8_t((style & 3) | (((width & 6) >> 1) << 2) | ((pattern & 15) << 4));
  const bool drawsNothing =
      (fill == 0 && back == 0) || (pattern == 0 && back == 0) || (pattern == 1 && fill == 0);
  const uint8_t lineEnds = uint8_t((((r.U16(24) / 30) * 4 - 1) & 12));

  auto head = [&](PanelRecord& f, unsigned kind) {
    f.U8(0, 1);
    f.U8(1, kind);
    f.U8(4, fill);
    f.U8(5, back);
    f.U8(6, pen);
    f.U8(7, attributes);
  };
  auto point = [&](PanelRecord& f, size_t to, int32_t x, int32_t y) {
    RotatePoint(x, y);
    f.U16(to, uint16_t(x));
    f.U16(to + 2, uint16_t(y));
  };
  auto box = [&](PanelRecord& f, size_t to, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (vertical) {
      int32_t l = rotationBase - y2, t = x1, rr = rotationBase - y1, b = x2;
      x1 = l, y1 = t, x2 = rr, y2 = b;
    }
    f.U16(to, uint16_t(x1));
    f.U16(to + 2, uint16_t(y1));
    f.U16(to + 4, uint16_t(x2));
    f.U16(to + 6, uint16_t(y2));
  };
  // Centre and radii of a bounding box; circles and arcs rotate the centre and swap the radii.
  auto round = [&](PanelRecord& f, int32_t& rx, int32_t& ry) {
    int32_t x1 = r.I16(32), y1 = r.I16(34), x2 = r.I16(36), y2 = r.I16(38);
    int32_t cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
    rx = (x2 - x1) / 2 + 1;
    ry = (y2 - y1) / 2 + 1;
    if (vertical) std::swap(rx, ry);
    point(f, 8, cx, cy);
    f.U16(12, uint16_t(rx));
    f.U16(14, uint16_t(ry));
  };

  switch (type) {
    case kDrawLine: {
      int32_t x1 = r.I16(32), y1 = r.I16(34), x2 = r.I16(36), y2 = r.I16(38);
      const bool isPoint = x1 == x2 && y1 == y2;
      PanelRecord f(isPoint ? 12 : 16, panel);
      head(f, isPoint ? 0 : 2);
      f.U8(4, pen);
      f.U8(5, 0);
      point(f, 8, x1, y1);
      if (!isPoint) {
        f.U8(2, ((r.U16(22) & 15) << 4) | lineEnds);
        f.U8(3, r.U8(26));
        point(f, 12, x2, y2);
      }
      AppendFigure(f, true, isPoint ? 0 : 2);
      break;
    }
    case kDrawFill: {
      PanelRecord f(12, panel);
      head(f, 1);
      f.U8(7, (pattern & 15) << 4);
      point(f, 8, r.I16(32), r.I16(34));
      AppendFigure(f, true, 0);
      break;
    }
    case kDrawRect: {
      PanelRecord f(16, panel);
      head(f, 3);
      f.U16(2, r.U16(30));
      box(f, 8, r.I16(32), r.I16(34), r.I16(36), r.I16(38));
      AppendFigure(f, true, 0);
      break;
    }
    case kDrawParallelogram: {
      PanelRecord f(24, panel);
      head(f, 4);
      int32_t x[3], y[3];
      for (int k = 0; k < 3; ++k) {
        x[k] = r.I16(32 + 4 * size_t(k));
        y[k] = r.I16(34 + 4 * size_t(k));
        point(f, 8 + 4 * size_t(k), x[k], y[k]);
      }
      point(f, 20, x[0] + x[1] - x[2], y[0] + y[1] - y[2]);
      AppendFigure(f, true, 0);
      break;
    }
    case kDrawEllipse: {
      PanelRecord f(16, panel);
      int32_t rx = 0, ry = 0;
      round(f, rx, ry);
      head(f, rx == ry ? 5 : 7);
      AppendFigure(f, true, 0);
      break;
    }
    case kDrawArc: {
      PanelRecord f(24, panel);
      int32_t rx = 0, ry = 0;
      round(f, rx, ry);
      head(f, rx == ry ? 6 : 8);
      f.U8(2, drawsNothing ? r.U8(28) : 1);
      point(f, 16, r.I16(40), r.I16(42));
      point(f, 20, r.I16(44), r.I16(46));
      AppendFigure(f, true, 0);
      break;
    }
    case kDrawPolyline:
    case kDrawSpline: {
      const size_t n = r.U16(20);
      PanelRecord f((n + 3) * 4, panel);
      head(f, type == kDrawPolyline ? 9 : 10);
      f.U8(2, drawsNothing ? r.U8(28) : 1);
      f.U8(8, (drawsNothing ? (r.U16(22) & 15) << 4 : 0) | lineEnds | (r.U16(30) & 3));
      f.U8(9, r.U8(26));
      f.U16(10, uint16_t(n));
      for (size_t k = 0; k < n; ++k) point(f, 12 + 4 * k, r.I16(32 + 4 * k), r.I16(34 + 4 * k));
      AppendFigure(f, true, 8);
      break;
    }
    case kDrawText: {
      const size_t length = r.U16(22);
      const size_t recordSize = (12 + length + 3) / 4 * 4;
      const uint8_t shadow = Colour(r.U16(26));
      uint8_t sizeX = r.U8(8), sizeY = r.U8(10);
      if (r.U16(10) == 5) sizeX = 0, sizeY = 0x81;
      uint8_t direction = uint8_t(r.U16(24) * 16 + r.U16(16));
      if (vertical) direction = uint8_t((direction + 1) & 0xF3);
      auto text = [&](int32_t x, int32_t y, uint8_t c6, uint8_t c7) {
        PanelRecord f(recordSize, panel);
        f.U8(0, 1);
        f.U8(1, 11);
        RotatePoint(x, y);
        f.U16(2, uint16_t(x));
        f.U16(4, uint16_t(y));
        f.U8(6, c6);
        f.U8(7, c7);
        f.U8(8, sizeX);
        f.U8(9, sizeY);
        f.U8(10, direction);
        f.U8(11, length);
        std::copy_n(pad.begin() + std::ptrdiff_t(at + 36), std::min<size_t>(length, 255),
                    f.bytes().begin() + 12);
        AppendFigure(f, false, 0);
      };
      const int32_t x = r.I16(28), y = r.I16(30);
      if (shadow != 0) {
        text(x + 1, y + 1, shadow, Colour(r.U16(20)));
        text(x, y, Colour(r.U16(18)), 0);
        ++figures;
      } else {
        text(x, y, Colour(r.U16(18)), Colour(r.U16(20)));
      }
      break;
    }
    case kDrawBitmap: {
      if (vertical) {
        int32_t x1 = r.I16(16), y1 = r.I16(18), y2 = r.I16(22);
        plat::StoreU16(pad.data() + at + 16, uint16_t(rotationBase - y2), plat::Endian::Little);
        plat::StoreU16(pad.data() + at + 18, uint16_t(x1), plat::Endian::Little);
        plat::StoreU16(pad.data() + at + 22, uint16_t(y1), plat::Endian::Little);
      }
      PanelRecord f(12, panel);
      f.U8(0, 1);
      f.U8(1, 12);
      f.U16(2, r.U16(16));
      f.U16(4, r.U16(18));
      const uint16_t mode12 = r.U16(12);
      f.U8(6, ((r.U16(10) != 0 ? 4 : r.U16(14)) << 5) | (mode12 != 0 ? 0x10 : 0) | (mode12 & 0xFF));
      std::string name = FieldText(reinterpret_cast<const char*>(pad.data() + at + 24), 10);
      const uint32_t position = uint32_t(sections[kSecFigures].size() + 8);
      if (mode == 0) {
        f.U32(8, 0xFFFFFFFF);
        PanelRecord ref(14, panel);
        ref.Text(0, name, 10);
        ref.U32(10, position);
        plat::Bytes& list = sections[kSecBitmapRefs];
        list.insert(list.end(), ref.bytes().begin(), ref.bytes().end());
        ++bitmapRefCount;
      } else {
        f.U32(8, BitmapNumber(name));
      }
      AppendFigure(f, false, 0);
      bitmap = true;
      break;
    }
    case kDrawTexture: {
      int32_t columns = r.U16(8), rows = r.U16(10), columnGap = r.U16(12), rowGap = r.U16(14);
      int32_t x1 = r.I16(24), y1 = r.I16(26), x2 = r.I16(28), y2 = r.I16(30);
      if (vertical) {
        int32_t tlx = rotationBase - y2 - (rowGap + (y2 - y1) + 1) * (rows - 1);
        int32_t nx1 = tlx, ny1 = x1, nx2 = tlx + (y2 - y1), ny2 = x2;
        x1 = nx1, y1 = ny1, x2 = nx2, y2 = ny2;
        std::swap(columns, rows);
        std::swap(columnGap, rowGap);
      }
      PanelRecord f(24, panel);
      f.U8(0, 1);
      f.U8(1, 13);
      f.U16(2, uint16_t(columns));
      f.U16(4, uint16_t(rows));
      f.U16(6, uint16_t(columnGap));
      f.U16(8, uint16_t(rowGap));
      f.U8(10, (r.U8(16) & 3) + 4 * r.U8(18));
      f.U16(12, uint16_t(x1));
      f.U16(14, uint16_t(y1));
      f.U16(16, uint16_t(x2));
      f.U16(18, uint16_t(y2));
      f.U16(20, 0xFFFF);
      const uint32_t position = uint32_t(sections[kSecFigures].size() + 20);
      AppendFigure(f, false, 0);
      PanelRecord ref(31, panel);
      ref.Text(0, FieldText(reinterpret_cast<const char*>(pad.data() + at + 32), 10), 10);
      ref.U32(15, position);
      ref.Text(19, partName, 10);
      ref.U16(29, 0xFFFF);
      plat::Bytes& list = sections[kSecTextureRefs];
      list.insert(list.end(), ref.bytes().begin(), ref.bytes().end());
      ++textureRefCount;
      break;
    }
    default: break;
  }
  ++figures;
  return 0;
}

uint32_t PobConverter::BitmapNumber(const std::string& name) {
  for (const auto& [number, known] : bitmapNames)
    if (plat::EqualsNoCase(known, name)) return number;
  uint16_t number = uint16_t(bitmapNames.size());
  bitmapNames.emplace_back(number, name);
  // The name table of texture files: {u16 number, name}, counted like the reference list.
  PanelRecord entry(12, panel);
  entry.U16(0, number);
  entry.Text(2, name, 10);
  plat::Bytes& list = sections[kSecBitmapRefs];
  list.insert(list.end(), entry.bytes().begin(), entry.bytes().end());
  ++bitmapRefCount;
  return number;
}

}  // namespace kiltrum::screens
