// The restore library's single-file conversions of earlier-generation files, in a scratch
// folder: no file may appear but the one converted, and a file reported done must read back with
// the editor's readers (screens, textures, parts and bitmaps).
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "editor/common/bitmap_file.h"
#include "fuzz/common/fuzz_target.h"
#include "model/data_file.h"
#include "model/reports.h"
#include "restore/draxel.h"
#include "restore/earlier_files.h"
#include "restore/restore_session.h"
#include "restore/tests/earlier_fixtures.h"

namespace {

namespace fs = std::filesystem;
using namespace draxel;

// A file that cannot be opened gives empty bytes, not an error.
plat::Bytes ReadAll(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return plat::Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Whether the editor reads the converted file; kinds whose readers live in the editor's
// application (external characters, texts, registrations) are taken as they are.
bool EditorReads(int kind, const plat::Bytes& file) {
  // The model readers report success as exactly 1, so any other result counts as a refusal.
  std::span<const uint8_t> bytes(file);
  switch (kind) {
    case kKindScreen: {
      ScreenData d;
      return ReadScreenData(d, bytes, "OUT.PAD") == 1;
    }
    case kKindTexture: {
      DrawingListData d;
      return ReadDrawingListData(d, bytes, "OUT.TEX") == 1;
    }
    case kKindPart: {
      LibraryPartData d;
      return ReadLibraryPartData(d, bytes, "OUT.APT") == 1;
    }
    case kKindBitmap:
      return DecodeBitmapFile(bytes).ok();
    default:
      return true;
  }
}

int Entry(const uint8_t* data, size_t size) {
  // The first byte chooses the kind and the screen settings, and the rest is the file. A single
  // byte is therefore valid input and makes an empty file.
  if (size < 1) return 0;
  ReportCapture quiet;
  // The result runs from 1 to 7: a first byte of 9 gives 1 + 9 % 7 = 3.
  const int kind = 1 + data[0] % 7;
  // Files left by an earlier input would be taken for output of this conversion by the folder
  // check below, so the scratch folder is emptied first.
  qxfuzz::ClearScratch();
  fs::path in = fs::path(qxfuzz::ScratchDir()) / "in";
  fs::path out = fs::path(qxfuzz::ScratchDir()) / "out";
  fs::create_directories(in);
  fs::create_directories(out);
  fs::path source = in / (std::string("FILE.") + EarlierExtension(kind));
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the conversion opens it.
  std::ofstream(source, std::ios::binary)
      .write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));

  INFO info;
  // Zeroing leaves the message terminated even if the conversion writes none, which the NUL check
  // after the call relies on.
  std::memset(&info, 0, sizeof info);
  info.width = (data[0] & 0x80) ? 320 : 640;
  info.height = (data[0] & 0x80) ? 240 : 480;
  info.colorBits = (data[0] & 0x40) ? 1 : 4;
  // snprintf cuts a path that is too long for its field but still terminates it.
  std::snprintf(info.source, sizeof info.source, "%s", source.string().c_str());
  // The extension here is a placeholder: a finished conversion is expected under OUT with the
  // current extension of its kind.
  std::snprintf(info.destination, sizeof info.destination, "%s", (out / "OUT.XXX").string().c_str());
  int done = TheSession().Single(&info);
  // The session is shared between inputs, so it is reset whether or not the conversion succeeded.
  TheSession().Reset();

  const std::string expected = std::string("OUT.") + CurrentExtension(kind);
  for (const auto& dir : {in, out})
    for (const auto& e : fs::directory_iterator(dir)) {
      std::string name = e.path().filename().string();
      // The input folder may hold only the source. The output folder may hold only the expected
      // file, and only when the conversion reported 1, so a failed conversion that leaves a
      // partial file is caught.
      QX_FUZZ_CHECK((dir == in && e.path() == source) || (dir == out && done == 1 && name == expected),
                    "the conversion left " + e.path().string());
    }
  QX_FUZZ_CHECK(std::memchr(info.message, 0, sizeof info.message) != nullptr, "a message without its NUL");
  if (done == 1) {
    qxfuzz::Reached();
    // The loop above looks only at files that exist. If the promised output is absent, the reader
    // gets empty bytes here.
    QX_FUZZ_CHECK(EditorReads(kind, ReadAll(out / expected)),
                  std::string("the editor refuses the converted .") + CurrentExtension(kind));
  }
  return 0;
}

// Storing kind - 1 undoes the 1 + byte % 7 in Entry: with no flags, kind 3 is stored as 2 and
// comes back as 3.
qxfuzz::Input Seed(int kind, const plat::Bytes& file, uint8_t flags = 0) {
  qxfuzz::Input s = {static_cast<uint8_t>((kind - 1) | flags)};
  s.insert(s.end(), file.begin(), file.end());
  return s;
}

std::vector<qxfuzz::Input> Seeds() {
  using namespace fx;
  std::vector<qxfuzz::Input> out;
  ScreenSpec screen;
  screen.drawings = {Rectangle(Attr(0, 1, 2, 3), 10, 10, 100, 60), LineRec(Attr(0, 1, 1, 1), 0, 0, 50, 50, 1),
                     TextRec(20, 20, "ABC")};
  PartSpec part;
  part.drawings = {Rectangle(Attr(0, 1, 4, 1), 0, 0, 99, 59)};
  part.program = "CONF\r\nA% = 1\r\nEND CONF\r\n";
  // The part is filed under the key "000", and the entry below names the same key to place it on
  // the screen.
  screen.parts = {{"000", part}};
  PartEntry entry;
  entry.name = "B000";
  entry.key = "000";
  screen.entries = {entry};
  screen.templates = {{"DEV", "D100"}};
  screen.program = "CONF\r\nEND CONF\r\n";
  out.push_back(Seed(kKindScreen, Pac(screen)));
  out.push_back(Seed(kKindScreen, Pac(screen), 0xC0));
  out.push_back(Seed(kKindTexture, Fig(32, 32, {Rectangle(Attr(0, 1, 2, 3), 0, 0, 31, 31)})));
  // The pattern runs through all 16 values, from 0 at (0, 0) to 15 at (15, 0), and wraps after
  // that: (15, 7) gives 22 % 16 = 6.
  out.push_back(Seed(kKindBitmap, Btm(16, 8, [](int x, int y) { return (x + y) % 16; })));
  out.push_back(Seed(kKindBitmap, Btm(16, 8, [](int x, int) { return x % 2 ? 15 : 0; }), 0x40));
  out.push_back(Seed(kKindExtChars, Fon(3)));
  out.push_back(Seed(kKindTexts, Chr({{"T000", "HELLO"}, {"T001", "WORLD"}})));
  out.push_back(Seed(kKindRegistrations, Srv({{1, "SCR1"}, {2, "SCR2"}}, {{1, "TEX1"}}, {{0, "T000"}})));
  out.push_back(Seed(kKindPart, PartImage(part)));
  return out;
}

}  // namespace

QX_FUZZ_TARGET(restore_file, Entry, Seeds)
