// Texture data files (".TEX"): a header and a drawing list.
#include "fuzz/common/data_file_roundtrip.h"

namespace {

Point16 Pt(int x, int y) { return MakePoint16(x, y); }
Rect16 Rc(int l, int t, int r, int b) { return Rect16{Pt(l, t), Pt(r, b)}; }

// Both callbacks work on DrawingListData, and the encoder uses the origin (0, 0), as the seeds do,
// so a seed is written again under the arguments it was made with.
int Entry(const uint8_t* data, size_t size) {
  return qxfuzz::DataFileRoundTrip<DrawingListData>(
      data, size,
      [](DrawingListData& d, std::span<const uint8_t> f) { return ReadDrawingListData(d, f, "fuzz.TEX"); },
      [](const DrawingListData& d) { return EncodeTextureFile(d, Pt(0, 0)); });
}

std::vector<qxfuzz::Input> Seeds() {
  std::vector<qxfuzz::Input> out;
  out.push_back(EncodeTextureFile(*fixtures::Texture(16, 16), Pt(0, 0)));
  // The drawings keep to coordinates 0 to 63, the inclusive range of a 64 by 64 texture.
  auto t = fixtures::Texture(64, 64, 8);
  AppendDrawing(t->drawings, fixtures::Line(Pt(0, 0), Pt(63, 63), 5));
  AppendDrawing(t->drawings, fixtures::Rectangle(Rc(8, 8, 40, 40), 1, 3, 2, 0));
  // The two points sit at half height on the right and left edges of the arc's rectangle.
  AppendDrawing(t->drawings, fixtures::Arc(Rc(0, 0, 63, 63), Pt(63, 32), Pt(0, 32)));
  AppendDrawing(t->drawings, fixtures::Polyline({Pt(0, 63), Pt(32, 0), Pt(63, 63)}));
  AppendDrawing(t->drawings, fixtures::Text(Pt(2, 2), "T", 4, 1, 1, 1));
  out.push_back(EncodeTextureFile(*t, Pt(0, 0)));
  return out;
}

}  // namespace

QX_FUZZ_TARGET(texture_file, Entry, Seeds)
