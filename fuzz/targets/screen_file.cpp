// Screen data files (".PAD") as the editor reads them.
#include "fuzz/common/data_file_roundtrip.h"

namespace {

Point16 Pt(int x, int y) { return MakePoint16(x, y); }
Rect16 Rc(int l, int t, int r, int b) { return Rect16{Pt(l, t), Pt(r, b)}; }

// The input is read into ScreenData and written back by a fixed encoder: the whole area from the
// origin, the same arguments the first two seeds are made with. DataFileRoundTrip gets both as
// callbacks and supplies the result.
int Entry(const uint8_t* data, size_t size) {
  return qxfuzz::DataFileRoundTrip<ScreenData>(
      data, size, [](ScreenData& d, std::span<const uint8_t> f) { return ReadScreenData(d, f, "fuzz.PAD"); },
      [](const ScreenData& d) { return EncodeScreenFile(d, qxfuzz::kWholeArea, Pt(0, 0)); });
}

std::vector<qxfuzz::Input> Seeds() {
  std::vector<qxfuzz::Input> out;
  auto plain = fixtures::Screen();
  out.push_back(EncodeScreenFile(*plain, qxfuzz::kWholeArea, Pt(0, 0)));

  auto s = fixtures::Screen(640, 480, 8, 16, "Seed screen");
  AppendDrawing(s->drawings, fixtures::Line(Pt(0, 0), Pt(100, 50)));
  AppendDrawing(s->drawings, fixtures::Rectangle(Rc(5, 5, 60, 40), 2, 1, 3, 4));
  AppendDrawing(s->drawings, fixtures::Polyline({Pt(1, 1), Pt(5, 9), Pt(20, 3)}));
  AppendDrawing(s->drawings, fixtures::Arc(Rc(10, 10, 50, 50), Pt(50, 30), Pt(10, 30)));
  AppendDrawing(s->drawings, fixtures::Text(Pt(10, 10), "HELLO", 1, 2, 2));
  AppendDrawing(s->drawings, fixtures::Bitmap(Rc(100, 100, 131, 131), "LOGO"));
  AppendDrawing(s->drawings, fixtures::TextureDrawing(Rc(200, 0, 263, 63), "TEX1", 2, 2));
  auto part = fixtures::LibraryPart(64, 32);
  auto sw = fixtures::Switch("SWT000", Rc(0, 0, 15, 15), 2, 1, 1, 0);
  // The device is bound before the switch is appended, so what enters the list already carries it.
  fixtures::BindDevice(sw, "01", "D100");
  AppendControl(part->controls, sw);
  AppendControl(part->controls, fixtures::Lamp("LMP000", Rc(16, 0, 31, 15)));
  AppendControl(part->controls, fixtures::NumberIndicator("NUM000", Pt(32, 0)));
  AppendControl(part->controls, fixtures::Bar("BAR000", Rc(48, 0, 63, 31), 3));
  part->program.SetText("CONF\r\nA% = 1\r\nEND CONF\r\n");
  // Corners are inclusive: 100 to 163 by 100 to 131 is 64 by 32, the size the library part was
  // made with. Change both together.
  AppendPart(s->parts, fixtures::Part("B000", Rc(100, 100, 163, 131), *part));
  // The program text below names DEV in brackets, the name this entry is added under, so the two
  // strings must stay equal.
  s->templates.Add("DEV", "D100");
  s->program.SetText("A=[DEV]");
  out.push_back(EncodeScreenFile(*s, qxfuzz::kWholeArea, Pt(0, 0)));
  // The same screen again with a last argument that Entry's encoder leaves at its default.
  out.push_back(EncodeScreenFile(*s, qxfuzz::kWholeArea, Pt(0, 0), true));
  return out;
}

}  // namespace

QX_FUZZ_TARGET(screen_file, Entry, Seeds)
