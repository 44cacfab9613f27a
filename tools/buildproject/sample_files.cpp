#include "tools/buildproject/sample_files.h"

#include <filesystem>
#include <span>

#include "model/record_access.h"
#include "model/data_file.h"
#include "model/builders/element_builders.h"
#include "model/drawing_record.h"
#include "platform/base/file.h"

namespace {

using builders::BindDevice;

const Rect16 kEverywhere{{-32000, -32000}, {32000, 32000}};

// The size, colour depth and grid of a project's screens and parts.
struct Canvas {
  int16_t width, height;
  uint16_t depth, pitch;
};
// The second-generation sample's panel shows 640 x 480 dots in 16 colours.
constexpr Canvas kLarge{640, 480, 4, 20};
// The first-generation sample's panel shows 320 x 240 dots in one colour.
constexpr Canvas kSmall{320, 240, 1, 16};

// Colour numbers of the palette below.
enum : uint16_t { kBlack = 0, kBlue = 1, kGreen = 2, kCyan = 3, kRed = 4, kGrey = 7, kDarkGrey = 8, kYellow = 14, kWhite = 15 };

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

std::unique_ptr<ScreenData> NewScreen(const char* comment, const Canvas& c = kLarge) {
  auto s = builders::Screen(c.width, c.height, c.depth, c.pitch, comment);
  SetSamplePalette(s->header);
  return s;
}

// A frame with a title bar across the top of every screen.
void AddFrame(ScreenData& s, const char* title, const Canvas& c = kLarge) {
  const int bar = c.height / 12 - 1;  // 39 on the large panel, 19 on the small one
  const Rect16 body = Box(0, bar + 1, c.width - 1, c.height - 1);
  if (c.depth == 1) {
    // A one-colour panel fills a shape in its pen colour only: a black bar and an open body.
    AppendDrawing(s.drawings, builders::Rectangle(Box(0, 0, c.width - 1, bar), kBlack, 1, kBlack, kBlack));
    AppendDrawing(s.drawings, builders::Text(MakePoint16(c.width / 40, (bar + 1) * 3 / 10), title, kWhite));
    AppendDrawing(s.drawings, builders::Rectangle(body, kBlack));
    return;
  }
  AppendDrawing(s.drawings, builders::Rectangle(Box(0, 0, c.width - 1, bar), kBlack, 1, kBlue, kBlue));
  AppendDrawing(s.drawings, builders::Text(MakePoint16(c.width / 40, (bar + 1) * 3 / 10), title, kWhite));
  AppendDrawing(s.drawings, builders::Rectangle(body, kBlack, 1, kWhite, kWhite));
}

// A library part of the given size holding the controls, placed on the screen at (x, y).
void AddPanelPart(ScreenData& s, const char* name, int x, int y, int w, int h, std::vector<RecordBytes> controls,
                  const char* program = nullptr, const Canvas& c = kLarge) {
  auto part = builders::LibraryPart(int16_t(w), int16_t(h), c.depth, c.pitch);
  PartInfo info;
  info.aligned = 1;
  part->header.SetPartInfo(info);
  const Rect16 face = Box(0, 0, w - 1, h - 1);
  AppendDrawing(part->drawings, c.depth == 1 ? builders::Rectangle(face, kBlack)
                                             : builders::Rectangle(face, kBlack, 1, kGrey, kGrey));
  for (RecordBytes& rec : controls) AppendControl(part->controls, rec);
  if (program) part->program.SetText(program);
  AppendPart(s.parts, builders::Part(name, Box(x, y, x + w - 1, y + h - 1), *part));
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
  AppendDrawing(s->drawings, builders::Bitmap(Box(560, 4, 591, 35), "LOGO"));
  AppendDrawing(s->drawings, builders::Text(MakePoint16(40, 80), "Pump 1", kBlack));
  AppendDrawing(s->drawings, builders::Line(MakePoint16(40, 100), MakePoint16(600, 100), kGreen));
  AddPanelPart(*s, "PUMP1", 40, 120, 240, 100,
               {Bound(builders::Switch("RUN", Box(20, 20, 99, 79)), "M0100"),
                Bound(builders::Lamp("RUNNING", Box(140, 30, 179, 69), kGreen, kRed), "M0101")});
  AddPanelPart(*s, "FLOW1", 320, 120, 240, 100,
               {Bound(builders::NumberIndicator("FLOW", MakePoint16(30, 40)), "D0100")},
               "CONF\nCYCLIC 00~D0100\nEND CONF\n");
  s->program.SetText("CONF\nDIM SHOWN%\nSHOWN% = 1\nEND CONF\n");
  return EncodeScreenFile(*s, kEverywhere, {});
}

plat::Bytes SettingScreen() {
  auto s = NewScreen("Sample: settings screen");
  AddFrame(*s, "Settings");
  AppendDrawing(s->drawings, builders::TextureDrawing(Box(0, 440, 639, 479), "BRICK", 20, 1));
  AppendDrawing(s->drawings, builders::Text(MakePoint16(40, 80), "Flow limit", kBlack));
  AddPanelPart(*s, "LIMIT", 40, 120, 400, 100,
               {Bound(builders::NumberIndicator("LIMIT", MakePoint16(30, 40)), "D0200"),
                Bound(builders::Switch("SET", Box(260, 20, 339, 79)), "M0200")});
  return EncodeScreenFile(*s, kEverywhere, {});
}

plat::Bytes TrendScreen() {
  auto s = NewScreen("Sample: trend screen");
  AddFrame(*s, "Trend");
  AppendDrawing(s->drawings, builders::Bitmap(Box(520, 60, 615, 123), "PLANT"));
  AppendDrawing(s->drawings, builders::TextureDrawing(Box(40, 400, 599, 431), "STEEL", 35, 2));
  AppendDrawing(s->drawings, builders::Rectangle(Box(40, 60, 479, 379), kBlack, 1, kWhite, kWhite));
  AppendDrawing(s->drawings,
                builders::Polyline({MakePoint16(40, 300), MakePoint16(150, 250), MakePoint16(260, 280),
                                    MakePoint16(370, 150), MakePoint16(479, 180)},
                                   kRed));
  AddPanelPart(*s, "ALARM", 500, 260, 120, 100,
               {Bound(builders::Lamp("OVERLOAD", Box(40, 30, 79, 69), kRed, kCyan), "M0102")});
  return EncodeScreenFile(*s, kEverywhere, {});
}

// A screen whose program calls the project's library function SCALE (LIB/SAMPLE.FNC): the
// build compiles the function into the transmission file along with the screens.
plat::Bytes LevelScreen() {
  auto s = NewScreen("Sample: tank level screen");
  AddFrame(*s, "Tank level");
  AppendDrawing(s->drawings, builders::Text(MakePoint16(40, 80), "Level in percent", kBlack));
  AppendDrawing(s->drawings, builders::Rectangle(Box(40, 120, 199, 399), kBlack, 1, kWhite, kWhite));
  AppendDrawing(s->drawings, builders::Rectangle(Box(41, 260, 198, 398), kBlue, 1, kCyan, kCyan));
  s->program.SetText(
      "DECLARE SCALE(RAW%, LOW, HIGH)\nCONF\nDIM LEVEL%\nLEVEL% = SCALE(2048, 0.0, 100.0)\nEND CONF\n");
  return EncodeScreenFile(*s, kEverywhere, {});
}

plat::Bytes Texture(uint16_t colour, bool bricks) {
  auto t = builders::Texture(32, 16, kLarge.depth);
  AppendDrawing(t->drawings, builders::Rectangle(Box(0, 0, 31, 15), colour, 1, colour, colour));
  if (bricks) {
    AppendDrawing(t->drawings, builders::Line(MakePoint16(0, 7), MakePoint16(31, 7), kWhite));
    AppendDrawing(t->drawings, builders::Line(MakePoint16(15, 0), MakePoint16(15, 7), kWhite));
  } else {
    AppendDrawing(t->drawings, builders::Line(MakePoint16(0, 15), MakePoint16(31, 0), kWhite));
  }
  return EncodeTextureFile(*t, {});
}

// A Windows bitmap of 4 bits (the sixteen standard colours) or 1 bit (black and white) whose
// pixel (x, y) has colour pick(x, y).
template <typename Pick>
plat::Bytes BitmapFile(uint32_t w, uint32_t h, Pick pick, uint16_t bits = 4) {
  static const uint32_t kTable[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                      0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                      0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  static const uint32_t kMono[2] = {0x000000, 0xFFFFFF};
  const std::span<const uint32_t> table = bits == 1 ? std::span<const uint32_t>(kMono) : kTable;
  const uint32_t colours = uint32_t(table.size());
  const uint32_t stride = (w * bits + 31) / 32 * 4, offset = 14 + 40 + colours * 4;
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
  f.u16(bits);
  f.u32(0);
  f.u32(stride * h);
  f.u32(2835);
  f.u32(2835);
  f.u32(colours);
  f.u32(0);
  for (uint32_t c : table) {
    f.u8(uint8_t(c >> 16));
    f.u8(uint8_t(c >> 8));
    f.u8(uint8_t(c));
    f.u8(0);
  }
  const uint32_t perByte = 8 / bits, mask = (1u << bits) - 1;
  for (uint32_t y = h; y-- > 0;) {  // bottom row first
    plat::Bytes row(stride, 0);
    for (uint32_t x = 0; x < w; ++x) {
      const uint32_t shift = 8 - bits * (x % perByte + 1);  // the leftmost dot in the high bits
      row[x / perByte] |= uint8_t((pick(x, y) & mask) << shift);
    }
    f.bytes(row);
  }
  return f.take();
}

// An ellipse inside the box, drawn like a rectangle record of the same layout.
RecordBytes Ellipse(const Rect16& box, uint16_t pen, uint16_t fill) {
  RecordBytes r = builders::Rectangle(box, pen, 1, fill, fill);
  SetRecU16(r, 0, kDrawEllipse);
  return r;
}

// A library part of the second-generation sample's canvas (its palette, pitch 20, aligned to the
// grid) holding the drawings and one control.
plat::Bytes LibraryPartFile(int w, int h, const char* comment, std::vector<RecordBytes> drawings, RecordBytes control) {
  auto part = builders::LibraryPart(int16_t(w), int16_t(h), kLarge.depth, kLarge.pitch, comment);
  SetSamplePalette(part->header);
  PartInfo info;
  info.aligned = 1;
  part->header.SetPartInfo(info);
  for (RecordBytes& rec : drawings) AppendDrawing(part->drawings, rec);
  AppendControl(part->controls, control);
  return EncodeLibraryPartFile(*part, kEverywhere, {});
}

// The library's round switch (RSW1): a grey bezel around a round blue face with a white mark
// at its top; the switch takes the middle of the face. Outlines are dark grey: colour 0 as a pen
// draws nothing.
plat::Bytes RoundSwitchPart() {
  return LibraryPartFile(80, 80, "Round switch",
                         {Ellipse(Box(0, 0, 79, 79), kDarkGrey, kGrey), Ellipse(Box(8, 8, 71, 71), kDarkGrey, kBlue),
                          builders::Rectangle(Box(37, 10, 42, 17), kWhite, 1, kWhite, kWhite)},
                         builders::Switch("RSW", Box(20, 20, 59, 59)));
}

// The library's lamp (LAMP1): a round yellow glass in a grey bezel on a ribbed socket; the lamp
// takes the middle of the glass.
plat::Bytes LampPart() {
  return LibraryPartFile(60, 80, "Lamp",
                         {builders::Rectangle(Box(15, 50, 44, 79), kDarkGrey, 1, kGrey, kGrey),
                          builders::Line(MakePoint16(15, 62), MakePoint16(44, 62), kDarkGrey),
                          builders::Line(MakePoint16(15, 70), MakePoint16(44, 70), kDarkGrey),
                          Ellipse(Box(0, 0, 59, 59), kDarkGrey, kGrey), Ellipse(Box(6, 6, 53, 53), kDarkGrey, kYellow)},
                         builders::Lamp("LAMP", Box(10, 10, 49, 49), kGreen, kRed));
}

// A protocol driver stands in for the one the panel maker delivers, which is not part of this
// repository: its 20-byte head (offsets of its parts, the device table's offset 0) and a name.
// The build copies the driver into the transmission file, so the stand-in is enough to build
// and send a project, not to run a real panel.
plat::Bytes StandInDriver(const char* name) {
  plat::ByteWriter w(plat::Endian::Big);
  for (int i = 0; i < 5; ++i) w.u32(0);
  w.fixedString(name, 28);
  return w.take();
}

// ---- The system folder's global-screen templates: a new project's global screen starts as a
// copy of one (colour or one-colour, second or first generation), sized to the panel.

plat::Bytes GlobalTemplate(const Canvas& c) {
  auto s = NewScreen("", c);
  return EncodeScreenFile(*s, kEverywhere, {}, true);
}

// ---- The first-generation sample (project SAMPLE3, panel model 210: 320 x 240, one colour) ----
// Its global screen bears the project's name, as the first generation requires.

plat::Bytes Gen1GlobalScreen() {
  auto s = NewScreen("Sample 3: common to every screen", kSmall);
  s->program.SetText("CONF\nGLOBAL COUNT%\nCOUNT% = 0\nEND CONF\n");
  return EncodeScreenFile(*s, kEverywhere, {}, true);
}

plat::Bytes Gen1MainScreen() {
  auto s = NewScreen("Sample 3: main screen", kSmall);
  AddFrame(*s, "Pump station", kSmall);
  AppendDrawing(s->drawings, builders::Bitmap(Box(300, 2, 315, 17), "BADGE"));
  AppendDrawing(s->drawings, builders::Text(MakePoint16(16, 32), "Pump 1", kBlack));
  AppendDrawing(s->drawings, builders::Line(MakePoint16(16, 50), MakePoint16(303, 50), kBlack));
  AddPanelPart(*s, "PUMP1", 16, 60, 144, 80,
               {Bound(builders::Switch("RUN", Box(16, 16, 63, 63)), "M0100"),
                Bound(builders::Lamp("RUNNING", Box(96, 24, 127, 55), kBlack, kWhite), "M0101")},
               nullptr, kSmall);
  AddPanelPart(*s, "FLOW1", 176, 60, 128, 80,
               {Bound(builders::NumberIndicator("FLOW", MakePoint16(16, 32)), "D0100")},
               "CONF\nCYCLIC 00~D0100\nEND CONF\n", kSmall);
  // The visit counter is the global screen's variable, declared again where it is used.
  s->program.SetText("CONF\nGLOBAL COUNT%\nSTATIC SHOWN%\nSHOWN% = 1\nCOUNT% = COUNT% + 1\nEND CONF\n");
  return EncodeScreenFile(*s, kEverywhere, {});
}

plat::Bytes Gen1LevelScreen() {
  auto s = NewScreen("Sample 3: tank level screen", kSmall);
  AddFrame(*s, "Tank level", kSmall);
  AppendDrawing(s->drawings, builders::Rectangle(Box(16, 32, 175, 207), kBlack));
  AppendDrawing(s->drawings,
                builders::Polyline({MakePoint16(16, 180), MakePoint16(56, 150), MakePoint16(96, 160),
                                    MakePoint16(136, 90), MakePoint16(175, 100)},
                                   kBlack));
  AddPanelPart(*s, "LIMIT", 192, 32, 112, 96,
               {Bound(builders::NumberIndicator("LIMIT", MakePoint16(8, 16)), "D0200"),
                Bound(builders::Switch("SET", Box(32, 48, 79, 87)), "M0200")},
               nullptr, kSmall);
  AddPanelPart(*s, "ALARM", 192, 144, 112, 64,
               {Bound(builders::Lamp("HIGH", Box(40, 16, 71, 47), kBlack, kWhite), "M0102")}, nullptr, kSmall);
  return EncodeScreenFile(*s, kEverywhere, {});
}

// A 16 x 16 texture of one colour: a frame with diagonal stripes. It is registered, so the
// transmission file carries it for the screens' programs to draw.
plat::Bytes MonoTexture() {
  auto t = builders::Texture(16, 16, kSmall.depth);
  AppendDrawing(t->drawings, builders::Rectangle(Box(0, 0, 15, 15), kBlack));
  AppendDrawing(t->drawings, builders::Line(MakePoint16(0, 15), MakePoint16(15, 0), kBlack));
  AppendDrawing(t->drawings, builders::Line(MakePoint16(0, 7), MakePoint16(7, 0), kBlack));
  return EncodeTextureFile(*t, {});
}

}  // namespace

std::vector<SampleFile> MakeSampleFiles() {
  std::vector<SampleFile> files;
  files.push_back({"SAMPLE/GLOBAL.PAD", GlobalScreen()});
  files.push_back({"SAMPLE/MAIN.PAD", MainScreen()});
  files.push_back({"SAMPLE/SETTING.PAD", SettingScreen()});
  files.push_back({"SAMPLE/TREND.PAD", TrendScreen()});
  files.push_back({"SAMPLE/LEVEL.PAD", LevelScreen()});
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
  // The arrangement parts of the sample's library index (LIB/SAMPLE.PLB).
  files.push_back({"LIB/APT/RSW1.APT", RoundSwitchPart()});
  files.push_back({"LIB/APT/LAMP1.APT", LampPart()});
  files.push_back({"SYSTEM/COM10.PT5", StandInDriver("SAMPLE DRIVER SERIES 10")});

  files.push_back({"SAMPLE3/SAMPLE3.PAD", Gen1GlobalScreen()});
  files.push_back({"SAMPLE3/MAIN.PAD", Gen1MainScreen()});
  files.push_back({"SAMPLE3/LEVEL.PAD", Gen1LevelScreen()});
  files.push_back({"LIB/TEX/PLATE.TEX", MonoTexture()});
  files.push_back({"LIB/BMP/BADGE.BMP", BitmapFile(16, 16, [](uint32_t x, uint32_t y) {
                     const bool ring = (x == 1 || x == 14 || y == 1 || y == 14) && x > 0 && x < 15 && y > 0 && y < 15;
                     const bool bar = x > 5 && x < 10 && y > 3 && y < 12;
                     return ring || bar ? 0u : 1u;  // black on white
                   }, 1)});
  // The first generation reads its protocol drivers as ".PT3" files.
  files.push_back({"SYSTEM/COM10.PT3", StandInDriver("SAMPLE DRIVER SERIES 10 GEN 1")});

  files.push_back({"SYSTEM/GLBLC.PAD", GlobalTemplate(kLarge)});
  files.push_back({"SYSTEM/GLBLM.PAD", GlobalTemplate(kSmall)});
  files.push_back({"SYSTEM/GLBLC3.PAD", GlobalTemplate(kLarge)});
  files.push_back({"SYSTEM/GLBLM3.PAD", GlobalTemplate(kSmall)});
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
