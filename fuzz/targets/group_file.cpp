// Group-of-parts data files (".GPT"): a header and a list of arrangement parts.
#include "fuzz/common/data_file_roundtrip.h"

namespace {

Point16 Pt(int x, int y) { return MakePoint16(x, y); }
// Takes two corners, not a size: Rc(40, 0, 71, 31) covers 32 by 32 pixels with both edges counted,
// which matches the 32 by 32 library part below.
Rect16 Rc(int l, int t, int r, int b) { return Rect16{Pt(l, t), Pt(r, b)}; }

int Entry(const uint8_t* data, size_t size) {
  // The shared round trip gets this format's two halves, a reader filling a PartListData and an
  // encoder. The encoder's origin is (0, 0), as in the seeds.
  return qxfuzz::DataFileRoundTrip<PartListData>(
      data, size, [](PartListData& d, std::span<const uint8_t> f) { return ReadPartListData(d, f, "fuzz.GPT"); },
      [](const PartListData& d) { return EncodeGroupFile(d, Pt(0, 0)); });
}

std::vector<qxfuzz::Input> Seeds() {
  std::vector<qxfuzz::Input> out;
  out.push_back(EncodeGroupFile(*fixtures::Group(64, 64), Pt(0, 0)));
  auto g = fixtures::Group(200, 100);
  auto part = fixtures::LibraryPart(32, 32);
  // The control and the line go in before B000 and B001 are made from the part.
  AppendControl(part->controls, fixtures::Switch("SWT000", Rc(0, 0, 31, 31)));
  AppendDrawing(part->drawings, fixtures::Line(Pt(0, 0), Pt(31, 31)));
  AppendPart(g->parts, fixtures::Part("B000", Rc(0, 0, 31, 31), *part));
  AppendPart(g->parts, fixtures::Part("B001", Rc(40, 0, 71, 31), *part));
  out.push_back(EncodeGroupFile(*g, Pt(0, 0)));
  return out;
}

}  // namespace

QX_FUZZ_TARGET(group_file, Entry, Seeds)
