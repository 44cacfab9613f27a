#include "tools/buildproject/sample_files.h"

#include <filesystem>

#include "editor/elements/record_access.h"
#include "editor/screen/data_file.h"
#include "editor/screen/test_fixtures.h"
#include "platform/base/file.h"

namespace {

using fixtures::BindDevice;

const Rect16 kEverywhere{{-32000, -32000}, {32000, 32000}};
constexpr int16_t kWidth = 640, kHeight = 480;
constexpr uint16_t kDepth = 4;  // the sample's panel shows 16 colours
constexpr uint16_t kPitch = 20;

// Colour numbers of the palette below.
enum : uint16_t { kBlack = 0, kBlue = 1, kGreen = 2, kCyan = 3, kRed = 4, kYellow = 14, kWhite = 15 };

Rect16 Box(int x0, int y0, int x1, int y1) { return Rect16{MakePoint16(x0, y0), MakePoint16(x1, y1)}; }

// The sixteen standard colours first, then a grey ramp; colours are 0x00BBGGRR.
void SetSamplePalette(DataFileHeader& header) {
  static const uint32_t kStandard[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                         0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                         0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  uint32_t table[256];
  for (uint32_t i = 0; i < 256; ++i) table[i] = 0x02000000u | (i < 16 ? kStandard[i] : i * 0x010101u);
  header.SetPalette(table);
}

std::unique_ptr<ScreenData> NewScreen(const char* comment) {
  auto s = fixtures::Screen(kWidth, kHeight, kDepth, kPitch, comment);
  SetSamplePalette(s->header);
  return s;
}

// A frame with a title bar across the top of every screen.
void AddFrame(ScreenData& s, const char* title) {
  AppendDrawing(s.drawings, fixtures::Rectangle(Box(0, 0, kWidth - 1, 39), kBlack, 1, kBlue, kBlue));
  AppendDrawing(s.drawings, fixtures::Text(MakePoint16(16, 12), title, kWhite));
  AppendDrawing(s.drawings, fixtures::Rectangle(Box(0, 40, kWidth - 1, kHeight - 1), kBlack, 1, kWhite, kWhite));
}

// A library part of the given size holding the controls, placed on the screen at (x, y).
void AddPanelPart(ScreenData& s, const char* name, int x, int y, int w, int h, std::vector<RecordBytes> controls,
                  const char* program = nullptr) {
  auto part = fixtures::LibraryPart(int16_t(w), int16_t(h), kDepth, kPitch);
  PartInfo info;
  info.aligned = 1;
  part->header.SetPartInfo(info);
  AppendDrawing(part->drawings, fixtures::Rectangle(Box(0, 0, w - 1, h - 1), kBlack, 1, 7, 7));
  for (RecordBytes& c : controls) AppendControl(part->controls, c);
  if (program) part->program.SetText(program);
  AppendPart(s.parts, fixtures::Part(name, Box(x, y, x + w - 1, y + h - 1), *part));
}

RecordBytes Bound(RecordBytes rec, const char* device) {
  BindDevice(rec, "00", device);
  return rec;
}

plat::Bytes GlobalScreen() {
  auto s = NewScreen("Sample: common to every screen");
  s->program.SetText("CONF\nDIM COUNT%\nCOUNT% = 0\nEND CONF\n");
  return EncodeScreenFile(*s, kEverywhere, {}, true);
}

plat::Bytes MainScreen() {
  auto s = NewScreen("Sample: main screen");
  AddFrame(*s, "Water treatment line 1");
  AppendDrawing(s->drawings, fixtures::Bitmap(Box(560, 4, 591, 35), "LOGO"));
  AppendDrawing(s->drawings, fixtures::Text(MakePoint16(40, 80), "Pump 1", kBlack));
  AppendDrawing(s->drawings, fixtures::Line(MakePoint16(40, 100), MakePoint16(600, 100), kGreen));
  AddPanelPart(*s, "PUMP1", 40, 120, 240, 100,
               {Bound(fixtures::Switch("RUN", Box(20, 20, 99, 79)), "M0100"),
                Bound(fixtures::Lamp("RUNNING", Box(140, 30, 179, 69), kGreen, kRed), "M0101")});
  AddPanelPart(*s, "FLOW1", 320, 120, 240, 100,
               {Bound(fixtures::NumberIndicator("FLOW", MakePoint16(30, 40)), "D0100")},
               "CONF\nCYCLIC 00~D0100\nEND CONF\n");
  s->program.SetText("CONF\nDIM SHOWN%\nSHOWN% = 1\nEND CONF\n");
  return EncodeScreenFile(*s, kEverywhere, {});
}

plat::Bytes SettingScreen() {
  auto s = NewScreen("Sample: settings screen");
  AddFrame(*s, "Settings");
  AppendDrawing(s->drawings, fixtures::TextureDrawing(Box(0, 440, 639, 479), "BRICK", 20, 1));
  AppendDrawing(s->drawings, fixtures::Text(MakePoint16(40, 80), "Flow limit", kBlack));
  AddPanelPart(*s, "LIMIT", 40, 120, 400, 100,
               {Bound(fixtures::NumberIndicator("LIMIT", MakePoint16(30, 40)), "D0200"),
                Bound(fixtures::Switch("SET", Box(260, 20, 339, 79)), "M0200")});
  return EncodeScreenFile(*s, kEverywhere, {});
}

plat::Bytes TrendScreen() {
  auto s = NewScreen("Sample: trend screen");
  AddFrame(*s, "Trend");
  AppendDrawing(s->drawings, fixtures::Bitmap(Box(520, 60, 615, 123), "PLANT"));
  AppendDrawing(s->drawings, fixtures::TextureDrawing(Box(40, 400, 599, 431), "STEEL", 35, 2));
  AppendDrawing(s->drawings, fixtures::Rectangle(Box(40, 60, 479, 379), kBlack, 1, kWhite, kWhite));
  AppendDrawing(s->drawings,
                fixtures::Polyline({MakePoint16(40, 300), MakePoint16(150, 250), MakePoint16(260, 280),
                                    MakePoint16(370, 150), MakePoint16(479, 180)},
                                   kRed));
  AddPanelPart(*s, "ALARM", 500, 260, 120, 100,
               {Bound(fixtures::Lamp("OVERLOAD", Box(40, 30, 79, 69), kRed, kCyan), "M0102")});
  return EncodeScreenFile(*s, kEverywhere, {});
}

plat::Bytes Texture(uint16_t colour, bool bricks) {
  auto t = fixtures::Texture(32, 16, kDepth);
  AppendDrawing(t->drawings, fixtures::Rectangle(Box(0, 0, 31, 15), colour, 1, colour, colour));
  if (bricks) {
    AppendDrawing(t->drawings, fixtures::Line(MakePoint16(0, 7), MakePoint16(31, 7), kWhite));
    AppendDrawing(t->drawings, fixtures::Line(MakePoint16(15, 0), MakePoint16(15, 7), kWhite));
  } else {
    AppendDrawing(t->drawings, fixtures::Line(MakePoint16(0, 15), MakePoint16(31, 0), kWhite));
  }
  return EncodeTextureFile(*t, {});
}

// A 16-colour Windows bitmap with the standard colours whose pixel (x, y) has colour pick(x, y).
template <typename Pick>
plat::Bytes BitmapFile(uint32_t w, uint32_t h, Pick pick) {
  static const uint32_t kTable[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                      0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                      0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  const uint32_t stride = (w * 4 + 31) / 32 * 4, offset = 14 + 40 + 16 * 4;
  plat::ByteWriter f(plat::Endian::Little);
  f.u8('B');
  f.u8('M');
  f.u32(offset + stride * h);
  f.u32(0);
  f.u32(offset);
  f.u32(40);
  f.u32(w);
  f.u32(h);
  f.u16(1);
  f.u16(4);
  f.u32(0);
  f.u32(stride * h);
  f.u32(2835);
  f.u32(2835);
  f.u32(16);
  f.u32(0);
  for (uint32_t c : kTable) {
    f.u8(uint8_t(c >> 16));
    f.u8(uint8_t(c >> 8));
    f.u8(uint8_t(c));
    f.u8(0);
  }
  for (uint32_t y = h; y-- > 0;) {  // bottom row first
    plat::Bytes row(stride, 0);
    for (uint32_t x = 0; x < w; ++x) row[x / 2] |= uint8_t((pick(x, y) & 15) << (x % 2 ? 0 : 4));
    f.bytes(row);
  }
  return f.take();
}

// A protocol driver stands in for the one the panel maker delivers: its 20-byte head (offsets of
// its parts, the device table's offset 0) and a name.
plat::Bytes StandInDriver() {
  plat::ByteWriter w(plat::Endian::Big);
  for (int i = 0; i < 5; ++i) w.u32(0);
  w.fixedString("SAMPLE DRIVER SERIES 10", 28);
  return w.take();
}

}  // namespace

std::vector<SampleFile> MakeSampleFiles() {
  std::vector<SampleFile> files;
  files.push_back({"SAMPLE/GLOBAL.PAD", GlobalScreen()});
  files.push_back({"SAMPLE/MAIN.PAD", MainScreen()});
  files.push_back({"SAMPLE/SETTING.PAD", SettingScreen()});
  files.push_back({"SAMPLE/TREND.PAD", TrendScreen()});
  files.push_back({"LIB/TEX/BRICK.TEX", Texture(4, true)});
  files.push_back({"LIB/TEX/STEEL.TEX", Texture(8, false)});
  files.push_back({"LIB/BMP/LOGO.BMP", BitmapFile(32, 32, [](uint32_t x, uint32_t y) {
                     uint32_t dx = x > 15 ? x - 16 : 16 - x, dy = y > 15 ? y - 16 : 16 - y;
                     return dx * dx + dy * dy < 196 ? 12u : 15u;
                   })});
  files.push_back({"LIB/BMP/PLANT.BMP", BitmapFile(96, 64, [](uint32_t x, uint32_t y) {
                     if (y > 48) return 2u;                                   // ground
                     if (x > 20 && x < 60 && y > 20) return 8u;               // building
                     if (x > 66 && x < 74 && y > 4) return 7u;                // chimney
                     return 11u;                                              // sky
                   })});
  files.push_back({"SYSTEM/COM10.PT5", StandInDriver()});
  return files;
}

int WriteSampleFiles(const std::string& programFolder, std::string& failedPath) {
  for (const SampleFile& f : MakeSampleFiles()) {
    const std::string path = programFolder + f.path;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    if (!plat::SaveFile(path, f.bytes)) {
      failedPath = path;
      return 0;
    }
  }
  return 1;
}
