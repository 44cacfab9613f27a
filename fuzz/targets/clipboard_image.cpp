// The editor's clipboard image as a paste reads it: the three blocks split from the image, then
// the drawing, part and control readers of the paste appending to tables. What a paste took in
// must copy out again into an image that splits and pastes the same way.
#include "editor/doc/clipboard_image.h"
#include "fuzz/common/fuzz_target.h"
#include "model/reports.h"
#include "model/tests/fixtures/test_fixtures.h"
#include "platform/ui/headless.h"

namespace {

Point16 Pt(int x, int y) { return MakePoint16(x, y); }
Rect16 Rc(int l, int t, int r, int b) { return Rect16{Pt(l, t), Pt(r, b)}; }

struct Tables {
  DrawingTable drawings;
  PartTable parts;
  ControlTable controls;
};

// Pastes the image's blocks into t at the origin; false when the image does not split.
bool Paste(std::span<const uint8_t> image, Tables& t, Point16 at) {
  auto blocks = DecodeClipboardImage(image);
  if (!blocks) return false;
  plat::ByteReader d(blocks->drawings);
  const size_t drawn = ReadDrawingTableFromMemory(d, t.drawings, at, true);
  QX_FUZZ_CHECK(drawn <= blocks->drawings.size(), "the drawing reader went past its block");
  plat::ByteReader p(blocks->parts);
  const size_t parted = ReadPartTableFromMemory(p, t.parts, at);
  QX_FUZZ_CHECK(parted <= blocks->parts.size(), "the part reader went past its block");
  plat::ByteReader c(blocks->controls);
  const size_t controlled = ReadControlTableFromMemory(c, t.controls, at, BlockSource::Memory);
  QX_FUZZ_CHECK(controlled <= blocks->controls.size(), "the control reader went past its block");
  return true;
}

template <typename Table>
void SelectAll(Table& t) {
  for (int32_t i = 0; i < t.count; ++i) t.slots[size_t(i)].flags |= kSlotSelectedBox;
}

int Entry(const uint8_t* data, size_t size) {
  plat::HeadlessUi ui;
  plat::ScopedUiBackend use(ui);
  ReportCapture quiet;
  auto first = std::make_unique<Tables>();
  if (!Paste({data, size}, *first, Pt(0, 0))) return 0;
  QX_FUZZ_CHECK(first->drawings.count <= 1024 && first->parts.count <= 1000 && first->controls.count <= 1023,
                "more elements than a table holds");
  if (first->drawings.count + first->parts.count + first->controls.count > 0) qxfuzz::Reached();
  // Everything pasted, copied again, splits again and copies out the same.
  SelectAll(first->drawings);
  SelectAll(first->parts);
  SelectAll(first->controls);
  const plat::Bytes copied = EncodeClipboardImage(first->drawings, first->parts, first->controls, Pt(0, 0));
  auto second = std::make_unique<Tables>();
  QX_FUZZ_CHECK(Paste(copied, *second, Pt(0, 0)), "a copied image does not split");
  QX_FUZZ_CHECK(second->drawings.count == first->drawings.count && second->parts.count == first->parts.count &&
                    second->controls.count == first->controls.count,
                "a copied image pastes a different number of elements");
  return 0;
}

std::vector<qxfuzz::Input> Seeds() {
  std::vector<qxfuzz::Input> out;
  auto empty = std::make_unique<Tables>();
  out.push_back(EncodeClipboardImage(empty->drawings, empty->parts, empty->controls, Pt(0, 0)));

  auto s = fixtures::Screen(640, 480, 8, 16);
  AppendDrawing(s->drawings, fixtures::Line(Pt(30, 40), Pt(100, 50)));
  AppendDrawing(s->drawings, fixtures::Rectangle(Rc(25, 25, 60, 40), 2, 1, 3, 4));
  AppendDrawing(s->drawings, fixtures::Polyline({Pt(21, 21), Pt(25, 29), Pt(40, 23)}));
  AppendDrawing(s->drawings, fixtures::Text(Pt(30, 30), "HELLO", 1, 2, 2));
  AppendDrawing(s->drawings, fixtures::Bitmap(Rc(100, 100, 131, 131), "LOGO"));
  auto part = fixtures::LibraryPart(64, 32);
  auto sw = fixtures::Switch("SWT000", Rc(0, 0, 15, 15), 2, 1, 1, 0);
  fixtures::BindDevice(sw, "01", "D100");
  AppendControl(part->controls, sw);
  AppendControl(part->controls, fixtures::Lamp("LMP000", Rc(16, 0, 31, 15)));
  AppendPart(s->parts, fixtures::Part("B000", Rc(100, 100, 163, 131), *part));
  SelectAll(s->drawings);
  SelectAll(s->parts);
  SelectAll(part->controls);
  // A screen's selection (drawings and a part), and a library part's (drawings and controls).
  out.push_back(EncodeClipboardImage(s->drawings, s->parts, empty->controls, Pt(20, 20)));
  out.push_back(EncodeClipboardImage(s->drawings, empty->parts, part->controls, Pt(0, 0)));
  return out;
}

}  // namespace

QX_FUZZ_TARGET(clipboard_image, Entry, Seeds)
