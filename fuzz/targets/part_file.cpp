// Library-part data files (".APT") and the memory image an arrangement part carries.
#include "fuzz/common/data_file_roundtrip.h"

namespace {

Point16 Pt(int x, int y) { return MakePoint16(x, y); }
// Takes left, top, right, bottom. The seeds give the last pixel, not the size: a part 96 by 48 is
// framed by Rc(0, 0, 95, 47).
Rect16 Rc(int l, int t, int r, int b) { return Rect16{Pt(l, t), Pt(r, b)}; }

int Entry(const uint8_t* data, size_t size) {
  {
    // The same bytes as the image inside a part record: never read past them.
    ReportCapture quiet;
    LibraryPartData image;
    plat::ByteReader r(std::span<const uint8_t>(data, size), plat::Endian::Little);
    // Whether the image is accepted does not matter here, only that the count of bytes used stays
    // within the input, however short that is.
    size_t used = ReadLibraryPartDataFromMemory(image, r);
    QX_FUZZ_CHECK(used <= size, "the image reader consumed more than it was given");
  }
  // The file form is tested separately from the image above, on a fresh object. Encoding takes the
  // whole area at origin (0, 0), so no clipping or offset is asked for.
  return qxfuzz::DataFileRoundTrip<LibraryPartData>(
      data, size,
      [](LibraryPartData& d, std::span<const uint8_t> f) { return ReadLibraryPartData(d, f, "fuzz.APT"); },
      [](const LibraryPartData& d) { return EncodeLibraryPartFile(d, qxfuzz::kWholeArea, Pt(0, 0)); });
}

std::vector<qxfuzz::Input> Seeds() {
  std::vector<qxfuzz::Input> out;
  auto empty = fixtures::LibraryPart(32, 32);
  // This seed is a bare image, the form the memory reader takes; the one at the end is a complete
  // file.
  out.push_back(fixtures::PartImage(*empty));
  auto part = fixtures::LibraryPart(96, 48, 8, 16, "Seed part");
  AppendDrawing(part->drawings, fixtures::Rectangle(Rc(0, 0, 95, 47), 1, 2, 3, 4));
  AppendDrawing(part->drawings, fixtures::Text(Pt(4, 4), "ON"));
  auto sw = fixtures::Switch("SWT000", Rc(0, 0, 15, 15), 2, 2, 1, 1);
  fixtures::BindDevice(sw, "01", "M10");
  AppendControl(part->controls, sw);
  AppendControl(part->controls, fixtures::Lamp("LMP000", Rc(40, 0, 55, 15)));
  AppendControl(part->controls, fixtures::NumberIndicator("NUM000", Pt(60, 20), 4));
  AppendControl(part->controls, fixtures::Bar("BAR000", Rc(0, 32, 95, 47), 5));
  // The name matches the [DEV] in the program below, so the seed holds a template together with a
  // reference to it.
  part->templates.Add("DEV", "D100");
  part->program.SetText("EVNT\r\nIF [DEV] = 1 THEN B% = 2\r\nEND EVNT\r\n");
  out.push_back(EncodeLibraryPartFile(*part, qxfuzz::kWholeArea, Pt(0, 0)));
  return out;
}

}  // namespace

QX_FUZZ_TARGET(part_file, Entry, Seeds)
