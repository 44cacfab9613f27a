// The list printer's list files, and the text and bitmap files they name, printed to a device
// that only counts. The list's names are kept inside the scratch folder (a "/" becomes "_"), so
// the fuzzer varies the list's lines, line ends and the files' bytes, not which files of the
// machine are read. Documents and pages must be started and ended in pairs.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "editor/common/bitmap_file.h"
#include "fuzz/common/byte_script.h"
#include "fuzz/common/fuzz_target.h"
#include "listprint/list_run.h"
#include "listprint/print_device.h"

namespace {

namespace fs = std::filesystem;
using namespace lumisto;

// Keeps two flags, document open and page open, and checks each call against them. Starting and
// ending calls report success, so the printer's handling of a device that refuses is not exercised
// here.
class CountingDevice : public PrintDevice {
 public:
  bool StartDoc(const std::string&, const std::string&, Orientation) override {
    QX_FUZZ_CHECK(!inDoc, "a document started inside another");
    inDoc = true;
    return true;
  }
  bool EndDoc() override {
    QX_FUZZ_CHECK(inDoc && !inPage, "a document ended that was not started, or inside a page");
    inDoc = false;
    return true;
  }
  // Accepted in any state. Clearing both flags lets an aborted run pass the final check for open
  // documents and pages.
  void AbortDoc() override {
    inDoc = false;
    inPage = false;
  }
  bool StartPage() override {
    QX_FUZZ_CHECK(inDoc && !inPage, "a page started outside a document or inside a page");
    inPage = true;
    // The limit turns an endless run into a failure. The count covers the device's whole life,
    // across documents, and is made inside the check's condition, so that condition has to be
    // evaluated for Entry to see the pages.
    QX_FUZZ_CHECK(++pages < 100000, "a list printed without end");
    return true;
  }
  bool EndPage() override {
    QX_FUZZ_CHECK(inPage, "a page ended that was not started");
    inPage = false;
    return true;
  }
  void SetMapMode(MapMode m) override { mode = m; }
  // The page size follows the map mode last set: 11000 by 15000 in twips, 760 by 1040 in any other
  // mode.
  int PageWidth() const override { return mode == MapMode::Twips ? 11000 : 760; }
  int PageHeight() const override { return mode == MapMode::Twips ? 15000 : 1040; }
  bool SelectFont(const FontSpec&) override { return true; }
  void SelectDefaultFont() override {}
  TextMetrics GetTextMetrics() override { return {220, 180, 20}; }
  void TextOut(int, int, std::string_view) override { QX_FUZZ_CHECK(inPage, "text outside a page"); }
  void StretchBitmap(int, int, int, int, const plat::Surface&, bool) override {
    QX_FUZZ_CHECK(inPage, "a bitmap outside a page");
  }

  bool inDoc = false, inPage = false;
  int pages = 0;
  MapMode mode = MapMode::Twips;
};

void Save(const fs::path& p, const std::vector<uint8_t>& bytes) {
  // The stream is a temporary, so the file is flushed and closed when the statement ends, before
  // the printer opens it.
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                           static_cast<std::streamsize>(bytes.size()));
}

int Entry(const uint8_t* data, size_t size) {
  qxfuzz::ByteScript script({data, size});
  // The script's records are taken in a fixed order, list, text, bitmap, which Seeds must follow
  // when appending.
  auto list = script.Next().bytes;
  // Must come before the list is saved: "/etc/passwd" becomes "_etc_passwd", a name looked up in
  // the current folder.
  std::replace(list.begin(), list.end(), uint8_t('/'), uint8_t('_'));
  // Files left by an earlier input would otherwise still be there for this one to read.
  qxfuzz::ClearScratch();
  fs::path dir = fs::path(qxfuzz::ScratchDir()) / "list";
  fs::create_directories(dir);
  Save(dir / "LIST", list);
  Save(dir / "T", script.Next().bytes);
  Save(dir / "B.BMP", script.Next().bytes);

  // The list's names are relative: the run reads them from the scratch folder.
  char* cwd = getcwd(nullptr, 0);
  // The working folder belongs to the whole process, so it is changed only for the run. The old
  // path was allocated by getcwd and is freed on both ways out.
  if (chdir(dir.c_str()) != 0) {
    std::free(cwd);
    return 0;
  }
  {
    // Declared before the printer that is given it, so it outlives the printer.
    CountingDevice device;
    ListPrinter printer(device, PrintSettings{});
    printer.Run("LIST");
    if (device.pages > 0) qxfuzz::Reached();
    QX_FUZZ_CHECK(!device.inDoc && !device.inPage, "the run left a document or a page open");
  }
  // Going on in the wrong folder would affect later inputs, so a failed return stops the process.
  if (cwd && chdir(cwd) != 0) std::abort();
  std::free(cwd);
  return 0;
}

std::vector<qxfuzz::Input> Seeds() {
  plat::ColorRef panel[256];
  for (int i = 0; i < 256; ++i) panel[i] = plat::Rgb(unsigned(i), unsigned(i), unsigned(i));
  plat::Dc dc;
  dc.SelectPalette(std::make_shared<plat::Palette>(plat::Palette{{panel, panel + 256}}));
  plat::Surface pic(24, 8);
  // A checkerboard of entries 0 and 255, black and white, so one bit per pixel is enough.
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 24; ++x) pic.Set(x, y, panel[((x + y) % 2) * 255]);
  auto bmp = EncodeBitmapFile(dc, pic, 24, 8, 1, panel);

  std::vector<qxfuzz::Input> out;
  for (const char* text : {"HELLO\r\nWORLD\r\n\x0c" "SECOND PAGE\r\n", "\tTABBED\nLONG LINE LONG LINE LONG LINE\n"}) {
    qxfuzz::Input s;
    // The list names the text, the bitmap, a file that is not saved, and the text again without a
    // line end; it also mixes both kinds of line end.
    qxfuzz::ByteScript::Append(s, qxfuzz::Bytes("T\r\nB.BMP\r\nMISSING\nT"));
    qxfuzz::ByteScript::Append(s, qxfuzz::Bytes(text));
    // If encoding failed, an empty record still takes the third place.
    qxfuzz::ByteScript::Append(s, bmp ? *bmp : plat::Bytes{});
    out.push_back(s);
  }
  return out;
}

}  // namespace

QX_FUZZ_TARGET(list_file, Entry, Seeds)
