#pragma once
// Fixtures of the list printer tests: scratch folders, bitmap files built in code, a printer that
// records what is drawn, and running programs with their output caught.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <unistd.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "listprint/print_device.h"
#include "platform/base/bytes.h"
#include "platform/base/file.h"
#include "platform/base/path.h"

// environ comes from unistd.h.

namespace lumisto::test {

// A fresh, empty folder for one test.
inline std::string ScratchFolder(const std::string& name) {
  const std::string dir = std::string(QX_TEST_TMP) + "/" + name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// The tests name their files as the file system does (UTF-8), as the list printer's lists do.
inline void WriteBytes(const std::string& path, const plat::Bytes& b) {
  ASSERT_TRUE(plat::SaveFile(plat::StoredPath(path), b).ok());
}
inline void WriteText(const std::string& path, const std::string& s) {
  WriteBytes(path, plat::Bytes(s.begin(), s.end()));
}
inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Header fields of a bitmap file, normally derived from the pixels; tests spoil them one at a time.
struct BmpFields {
  int width = 4, height = 2, bitCount = 24;
  uint32_t compression = 0;
  int64_t fileSize = -1;    // -1: the real size
  int64_t bitsOffset = -1;  // -1: behind the colour table
  size_t cutPixels = 0;     // bytes left off the end of the pixel rows
  const char* magic = "BM";
};

// A bitmap file; pixel(x, y) gives 0x00RRGGBB for the row y counted from the top (24 bits) or
// the colour index (8 bits, with a grey colour table: index i is (i, i, i)).
inline plat::Bytes MakeBmp(const BmpFields& f, const std::function<uint32_t(int, int)>& pixel) {
  const size_t row = ((static_cast<size_t>(f.width) * f.bitCount + 31) / 32) * 4;
  const size_t colors = f.bitCount <= 8 ? (size_t{1} << f.bitCount) : 0;
  plat::ByteWriter px;
  for (int y = f.height - 1; y >= 0; --y) {  // bottom row first
    size_t start = px.size();
    for (int x = 0; x < f.width; ++x) {
      const uint32_t v = pixel(x, y);
      if (f.bitCount == 24) {
        px.u8(v & 0xFF);
        px.u8((v >> 8) & 0xFF);
        px.u8((v >> 16) & 0xFF);
      } else {
        px.u8(static_cast<uint8_t>(v));
      }
    }
    px.zeros(row - (px.size() - start));
  }
  plat::Bytes pixels = px.take();
  pixels.resize(pixels.size() - std::min(f.cutPixels, pixels.size()));
  const uint32_t offset = static_cast<uint32_t>(14 + 40 + colors * 4);
  const uint32_t total = static_cast<uint32_t>(offset + pixels.size());
  plat::ByteWriter w;
  w.u8(static_cast<uint8_t>(f.magic[0]));
  w.u8(static_cast<uint8_t>(f.magic[1]));
  w.u32(f.fileSize >= 0 ? static_cast<uint32_t>(f.fileSize) : total);
  w.u32(0);
  w.u32(f.bitsOffset >= 0 ? static_cast<uint32_t>(f.bitsOffset) : offset);
  w.u32(40);
  w.i32(f.width);
  w.i32(f.height);
  w.u16(1);
  w.u16(static_cast<uint16_t>(f.bitCount));
  w.u32(f.compression);
  w.u32(static_cast<uint32_t>(pixels.size()));
  w.u32(0);
  w.u32(0);
  w.u32(0);
  w.u32(0);
  for (size_t i = 0; i < colors; ++i) {
    w.u8(static_cast<uint8_t>(i));
    w.u8(static_cast<uint8_t>(i));
    w.u8(static_cast<uint8_t>(i));
    w.u8(0);
  }
  w.bytes(pixels);
  return w.take();
}

// Records every call, page by page, in the logical units the caller used.
class RecordingDevice : public PrintDevice {
 public:
  struct Text {
    int x, y;
    std::string text;
    MapMode mode;
  };
  struct Blit {
    int x, y, w, h;
    int bitmapWidth, bitmapHeight;
    bool invert;
  };
  struct Page {
    std::vector<Text> texts;
    std::vector<Blit> blits;
    std::vector<FontSpec> fonts;  // selected on this page
  };
  struct Doc {
    std::string name;
    Orientation orientation;
    std::vector<Page> pages;
    bool ended = false, aborted = false;
  };

  int width = 11906, height = 15000;  // printable portrait size in twips
  int hundredthsWidth = 1169, hundredthsHeight = 827;  // landscape size in 0.01 inch
  TextMetrics metrics{220, 176, 0};
  bool failStartDoc = false;
  std::vector<Doc> docs;

  bool StartDoc(const std::string& name, const std::string&, Orientation o) override {
    if (failStartDoc) return false;
    docs.push_back(Doc{name, o, {}, false, false});
    return true;
  }
  bool EndDoc() override {
    docs.back().ended = true;
    return true;
  }
  void AbortDoc() override { docs.back().aborted = true; }
  bool StartPage() override {
    docs.back().pages.emplace_back();
    return true;
  }
  bool EndPage() override { return true; }
  void SetMapMode(MapMode m) override { mode_ = m; }
  int PageWidth() const override { return mode_ == MapMode::Twips ? width : hundredthsWidth; }
  int PageHeight() const override { return mode_ == MapMode::Twips ? height : hundredthsHeight; }
  bool SelectFont(const FontSpec& f) override {
    docs.back().pages.back().fonts.push_back(f);
    return true;
  }
  void SelectDefaultFont() override {}
  TextMetrics GetTextMetrics() override { return metrics; }
  void TextOut(int x, int y, std::string_view t) override {
    docs.back().pages.back().texts.push_back(Text{x, y, std::string(t), mode_});
  }
  void StretchBitmap(int x, int y, int w, int h, const plat::Surface& b, bool invert) override {
    docs.back().pages.back().blits.push_back(Blit{x, y, w, h, b.width(), b.height(), invert});
  }

 private:
  MapMode mode_ = MapMode::Twips;
};

// Runs a program with its standard output and error caught in files; the exit code.
inline int RunProgram(const std::vector<std::string>& argv, const std::string& cwd, std::string* out,
                      std::string* err = nullptr) {
  // Per test process: ctest runs the tests of this program side by side.
  const std::string stem = std::string(QX_TEST_TMP) + "/run." + std::to_string(getpid());
  const std::string outPath = stem + ".out";
  const std::string errPath = stem + ".err";
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&fa, cwd.c_str());
  posix_spawn_file_actions_addopen(&fa, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  if (out) *out = ReadText(outPath);
  if (err) *err = ReadText(errPath);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace lumisto::test
