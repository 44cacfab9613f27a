/*
 * Checks the conversion of each earlier file kind from bytes built by the fixtures. Screens,
 * textures and library parts are mostly read back with the model's own readers, so a result must
 * also be acceptable to the editor; the other kinds are compared by byte offset or as text.
 * Further tests cover files that must be refused, names and texts that would break the written
 * files, files cut at every length, and the mapping of double-byte texts. The tests share the
 * small helpers at the top and otherwise keep their own data.
 */
#include "restore/earlier_files.h"

#include <gtest/gtest.h>

#include <string>

#include "model/control_record.h"
#include "model/reports.h"
#include "model/data_file.h"
#include "platform/base/codepage.h"
#include "restore/tests/earlier_fixtures.h"

namespace draxel {
namespace {

// The offsets and the monochrome mode keep their defaults; tests that need others set them on the
// copy.
FileSettings Colour640x480() {
  FileSettings s;
  s.width = 640;
  s.height = 480;
  return s;
}

std::string AsText(const plat::Bytes& b) { return std::string(b.begin(), b.end()); }

// One screen with the three entry forms: a single part whose image "000" is supplied, then a group
// head and its member, for which no image is supplied. Tests change a copy to produce their
// failing variants.
fx::ScreenSpec ScreenWithPart() {
  fx::ScreenSpec s;
  s.title = "Main screen";
  s.drawings = {fx::Dot(fx::Attr(0, 0, 0, 1), 0, 0), fx::TextRec(10, 10, "HELLO")};
  fx::PartSpec part;
  part.px = 10;
  part.py = 5;
  part.drawings = {fx::Rectangle(fx::Attr(0, 0, 0, 2), 0, 0, 99, 59)};
  part.controls = {fx::Rec(0x400, 86).text(0, "SW1").i16(10, 2).i16(12, 3).i16(14, 3).i16(16, 3).text(54, "~D100")};
  part.program = "A=1";
  s.entries = {{0, 0, 100, 100, 199, 159, "PART1", "000", 0, 1}, {1, 4, 0, 0, 9, 9, "HEAD", "009", 0, 1},
               {0, 4, 0, 0, 9, 9, "MEMBER", "010", 0, 1}};
  s.parts = {{"000", part}};
  s.templates = {{"T1", "D100"}};
  s.program = "B=2";
  return s;
}

TEST(EarlierScreen, ConvertsIntoAScreenTheEditorReads) {
  FileSettings s = Colour640x480();
  // Only dy is set, so a shift shows in y alone and a mix-up of the axes would be noticed.
  s.dy = 40;
  plat::Bytes pac = fx::Pac(ScreenWithPart());
  FileResult got = ConvertEarlierFile(kKindScreen, pac, s);
  ASSERT_EQ(got.error, 0);

  ScreenData screen;
  ReportCapture reports;
  // Reading back must succeed without any report, which is stricter than comparing chosen bytes.
  ASSERT_EQ(ReadScreenData(screen, got.bytes, "MAIN.PAD"), 1);
  EXPECT_TRUE(reports.Empty());
  EXPECT_EQ(screen.header.GetName(), "Main screen");
  EXPECT_EQ(screen.header.Kind(), kFileScreen);
  EXPECT_EQ(screen.header.Width(), 640);
  EXPECT_EQ(screen.header.Height(), 480);
  EXPECT_EQ(screen.header.DepthCode(), 4);
  EXPECT_EQ(RecU16(screen.header.head, 268), 0);
  EXPECT_EQ(RecU16(screen.header.head, 274), 128);
  EXPECT_EQ(RecU16(screen.header.head, 278), 20);
  ASSERT_EQ(screen.drawings.count, 2);
  // The dot at (0, 0) moves down by the offset of 40.
  EXPECT_EQ(RecPt(screen.drawings.slots[0].record, 32), (Point16{0, 40}));
  EXPECT_EQ(screen.templates.GetCount(), 1);
  std::string name, value;
  screen.templates.GetAt(0, name, value);
  EXPECT_EQ(name, "T1");
  EXPECT_EQ(value, "D100");
  EXPECT_EQ(screen.program.Text(), "B=2");

  ASSERT_EQ(screen.parts.count, 3);
  const RecordBytes& part = screen.parts.slots[0].record;
  EXPECT_EQ(RecU16(part, 0), kPartSingle);
  EXPECT_EQ(GetPartRecordName(part), "PART1");
  // The box from (100, 100) to (199, 159) gets 40 added to both y values, giving 140 and 199,
  // while x stays the same.
  EXPECT_EQ(RecRect(part, kPartBox), (Rect16{{100, 140}, {199, 199}}));
  EXPECT_EQ(RecU16(part, kPartRemovable), 1);
  // The embedded part is a library part image of its own, without the screen offsets.
  LibraryPartData inner;
  plat::ByteReader r(GetPartRecordImage(part));
  ASSERT_GT(ReadLibraryPartDataFromMemory(inner, r), 0u);
  PartInfo info;
  ASSERT_EQ(inner.header.GetPartInfo(info), 1);
  // The part's origin, px 10 and py 5, arrives as the grid origin of the library part.
  EXPECT_EQ(info.gridX, 10);
  EXPECT_EQ(info.gridY, 5);
  EXPECT_EQ(inner.header.Icon(), 4);
  ASSERT_EQ(inner.controls.count, 1);
  // The numbers fit cells of 20 dots counted from the origin (10, 5). Cell (2, 3) starts at 10 + 2
  // * 20 = 50 and 5 + 3 * 20 = 65; cell (3, 3) ends at 10 + 4 * 20 - 1 = 89 and 5 + 4 * 20 - 1 =
  // 84. The screen's 40 is not in them.
  EXPECT_EQ(RecRect(inner.controls.slots[0].record, 18), (Rect16{{50, 65}, {89, 84}}));
  EXPECT_EQ(RecPt(inner.drawings.slots[0].record, 32), (Point16{0, 0}));
  EXPECT_EQ(inner.program.Text(), "A=1");

  // Group head counts the members that follow it; entries without a part carry no image.
  const RecordBytes& head = screen.parts.slots[1].record;
  EXPECT_EQ(RecU16(head, 0), kPartGroupHead);
  EXPECT_EQ(RecU16(head, kPartMemberCount), 1);
  EXPECT_EQ(RecU32(head, 4), 32u);
  EXPECT_EQ(RecU32(head, kPartImageLength), 0u);
  EXPECT_EQ(RecU16(screen.parts.slots[2].record, 0), kPartGroupMember);
}

TEST(EarlierScreen, RefusesAnotherVersionAndBadRecords) {
  fx::ScreenSpec old = ScreenWithPart();
  old.kind = 2;
  // Another file kind number is told apart from damage: it gives the version error, not the
  // general conversion error.
  EXPECT_EQ(ConvertEarlierFile(kKindScreen, fx::Pac(old), Colour640x480()).error, kErrVersion);
  fx::ScreenSpec unknown;
  // A drawing type without a converter fails the whole screen, and no partial bytes may come back.
  unknown.drawings = {fx::Rec(0x10D, 8)};
  FileResult got = ConvertEarlierFile(kKindScreen, fx::Pac(unknown), Colour640x480());
  EXPECT_EQ(got.error, kErrConvert);
  EXPECT_TRUE(got.bytes.empty());
  plat::Bytes cut = fx::Pac(ScreenWithPart());
  // Cutting 20 bytes off a file that converts elsewhere in these tests shows that the missing end
  // alone causes the error.
  cut.resize(cut.size() - 20);
  EXPECT_EQ(ConvertEarlierFile(kKindScreen, cut, Colour640x480()).error, kErrConvert);
}

TEST(EarlierScreen, Palette) {
  uint16_t words[16] = {0x123, 0, 0, 0, 0, 0, 0, 0, 0x000, 0x669, 0xAAD, 0xFFF, 0x00F, 0x0F0, 0xF00, 0xFF0};
  uint32_t out[256];
  FileSettings s = Colour640x480();
  ConvertEarlierPalette(words, s, out);
  // 0x123: green 1, red 2, blue 3; stored red, green, blue, 2.
  EXPECT_EQ(out[0], 0x02301020u);
  // Word 8 is 0x000, yet the result has blue 1, so it differs from plain black.
  EXPECT_EQ(out[8], 0x02010000u);
  // The highest level is widened to 0xFF, while the others are the nibble times 16, as 9 becomes
  // 0x90 in the next check.
  EXPECT_EQ(out[11], 0x02FFFFFFu);
  EXPECT_EQ(out[9], 0x02906060u);  // green 6, red 6, blue 9
  // The earlier palette has 16 words; the entry after them is expected to be zero.
  EXPECT_EQ(out[16], 0u);
  // The global screen of a backup with bitmaps but no bitmap-pad list gets the fixed colours.
  s.globalScreen = true;
  s.hasBpl = false;
  s.hasBitmaps = true;
  ConvertEarlierPalette(words, s, out);
  // The words are ignored here: 0x123 no longer shows in entry 0. Entries 1, 2 and 4 are blue, red
  // and green, since red is the lowest byte.
  EXPECT_EQ(out[0], 0x02000000u);
  EXPECT_EQ(out[1], 0x02FF0000u);
  EXPECT_EQ(out[2], 0x020000FFu);
  EXPECT_EQ(out[4], 0x0200FF00u);
  s.mono = kMono640;
  ConvertEarlierPalette(words, s, out);
  // On the 640-wide monochrome panel entry 1 is yellow (red and green full) and entry 2 is black
  // with blue 1.
  EXPECT_EQ(out[1], 0x0200FFFFu);
  EXPECT_EQ(out[2], 0x02010000u);
  s.mono = kMonoOther;
  ConvertEarlierPalette(words, s, out);
  // Other monochrome panels start with light grey instead of black, and entry 1 is blue again.
  EXPECT_EQ(out[0], 0x02C0C0C0u);
  EXPECT_EQ(out[1], 0x02FF0000u);
}

TEST(EarlierTexture, ConvertsWithoutOffsets) {
  FileSettings s = Colour640x480();
  // Set only to show that it has no effect: the dot must stay at (0, 0), because a texture's
  // coordinates belong to its own image.
  s.dx = 8;
  FileResult got = ConvertEarlierFile(kKindTexture, fx::Fig(32, 16, {fx::Dot(1, 0, 0)}, "brick"), s);
  ASSERT_EQ(got.error, 0);
  DrawingListData tex;
  ASSERT_EQ(ReadDrawingListData(tex, got.bytes, "BRICK.TEX"), 1);
  EXPECT_EQ(tex.header.Kind(), kFileTexture);
  // The size comes from the texture file, not from the 640 x 480 panel in the settings.
  EXPECT_EQ(tex.header.Width(), 32);
  EXPECT_EQ(tex.header.Height(), 16);
  EXPECT_EQ(tex.header.Icon(), 5);
  EXPECT_EQ(tex.header.GetName(), "brick");
  ASSERT_EQ(tex.drawings.count, 1);
  EXPECT_EQ(RecPt(tex.drawings.slots[0].record, 32), (Point16{0, 0}));
}

TEST(EarlierPart, ConvertsIntoALibraryPartTheEditorReads) {
  fx::PartSpec p;
  p.width = 120;
  p.height = 80;
  p.aligned = 1;
  p.controls = {fx::Rec(0x50C, 62).text(0, "LAMP1").u16(58, 4)};
  FileSettings mono = Colour640x480();
  // Monochrome settings are used to reach the depth code 1 and the reduced colours checked below.
  mono.mono = kMonoOther;
  FileResult got = ConvertEarlierFile(kKindPart, fx::PartImage(p), mono);
  ASSERT_EQ(got.error, 0);
  LibraryPartData part;
  ASSERT_EQ(ReadLibraryPartData(part, got.bytes, "P.APT"), 1);
  EXPECT_EQ(part.header.Kind(), kFilePart);
  EXPECT_EQ(part.header.Width(), 120);
  EXPECT_EQ(part.header.DepthCode(), 1);
  PartInfo info;
  ASSERT_EQ(part.header.GetPartInfo(info), 1);
  EXPECT_EQ(info.aligned, 1);
  EXPECT_EQ(info.backColor, 2);
  ASSERT_EQ(part.controls.count, 1);
  EXPECT_EQ(RecU16(part.controls.slots[0].record, 40), 2);  // monochrome rule
}

TEST(EarlierBitmap, ColourAndMonochrome) {
  // Each dot's colour depends on both coordinates, so swapped axes or a wrong row order change the
  // bytes.
  auto pick = [](int x, int y) { return (x + y) % 16; };
  FileResult colour = ConvertEarlierFile(kKindBitmap, fx::Btm(16, 8, pick), Colour640x480());
  ASSERT_EQ(colour.error, 0);
  // 54 bytes of headers and 16 palette entries of 4 bytes make 118; 8 rows of 16 dots at 4 bits
  // add 64, giving 182.
  ASSERT_EQ(colour.bytes.size(), 182u);
  EXPECT_EQ(colour.bytes[0], 'B');
  EXPECT_EQ(RecU32(colour.bytes, 2), 182u);
  EXPECT_EQ(RecU32(colour.bytes, 10), 118u);
  EXPECT_EQ(RecU32(colour.bytes, 18), 16u);
  EXPECT_EQ(RecU32(colour.bytes, 22), 8u);
  EXPECT_EQ(RecU16(colour.bytes, 28), 4);
  // Palette entry 9 is (96, 144, 96), stored blue, green, red, 0.
  EXPECT_EQ(RecU32(colour.bytes, 54 + 4 * 9), 0x00609060u);
  // Bottom row first: the first byte holds dots (0, 7) and (1, 7).
  EXPECT_EQ(colour.bytes[118], (7 << 4) | 8);
  // The top row is stored last, 7 rows of 8 bytes after the first, and begins with dots 0 and 1.
  EXPECT_EQ(colour.bytes[118 + 7 * 8], (0 << 4) | 1);

  FileSettings s = Colour640x480();
  s.mono = kMono640;
  FileResult mono = ConvertEarlierFile(kKindBitmap, fx::Btm(16, 2, [](int x, int) { return x < 8 ? 1 : 0; }), s);
  ASSERT_EQ(mono.error, 0);
  // Two palette entries end the head at 54 + 8 = 62. A row of 16 dots needs 2 bytes but is padded
  // to 4, so two rows take 8.
  EXPECT_EQ(mono.bytes.size(), 62u + 2 * 4);
  EXPECT_EQ(RecU16(mono.bytes, 28), 1);
  EXPECT_EQ(RecU32(mono.bytes, 54 + 4), 0x00FFFFFFu);
  // The left 8 dots are set and the right 8 clear, one bit per dot.
  EXPECT_EQ(mono.bytes[62], 0xFF);
  EXPECT_EQ(mono.bytes[63], 0x00);

  // A file shorter than the bitmap it declares is damaged, however large the bitmap.
  plat::Bytes shortData = fx::Btm(16, 8, pick);
  shortData.resize(shortData.size() - 1);
  EXPECT_EQ(ConvertEarlierFile(kKindBitmap, shortData, Colour640x480()).error, kErrConvert);
  plat::Bytes huge = fx::Btm(16, 8, pick);
  // The two size words follow the 90-byte head, low byte first, so each becomes 0x8000. The file
  // holds far too few dots for that size and must be refused.
  huge[90] = 0x00, huge[91] = 0x80, huge[92] = 0x00, huge[93] = 0x80;  // 32768 x 32768 dots
  EXPECT_EQ(ConvertEarlierFile(kKindBitmap, huge, Colour640x480()).error, kErrConvert);
}

TEST(EarlierFiles, AFileTheEditorWouldRefuseIsAFailedConversion) {
  // Sizes that fit the 16-bit fields but are still refused, so a size is not accepted just because
  // it could be read.
  fx::PartSpec huge;
  huge.width = 25970;
  huge.height = 32357;
  fx::PartSpec empty;
  empty.width = 0;
  fx::ScreenSpec screen = ScreenWithPart();
  // Replaces the image that the first entry uses with one of width 0; a single bad embedded part
  // must fail the whole screen.
  screen.parts = {{"000", empty}};
  const std::pair<int, plat::Bytes> files[] = {
      {kKindBitmap, fx::Btm(0, 65527, [](int, int) { return 0; })},
      {kKindBitmap, fx::Btm(16, 0, [](int, int) { return 0; })},
      {kKindBitmap, fx::Btm(8, 40000, [](int, int) { return 0; })},
      {kKindTexture, fx::Fig(0, 0, {fx::Dot(1, 0, 0)})},
      {kKindTexture, fx::Fig(2000, 16, {})},
      {kKindPart, fx::PartImage(huge)},
      {kKindScreen, fx::Pac(screen)},
  };
  // Catches what the readers report, so the last check can show that the refusal comes back only
  // as an error byte.
  ReportCapture reports;
  for (const auto& [kind, file] : files) {
    FileResult got = ConvertEarlierFile(kind, file, Colour640x480());
    EXPECT_EQ(got.error, kErrConvert) << kind;
    EXPECT_TRUE(got.bytes.empty()) << kind;
  }
  EXPECT_TRUE(reports.Empty());  // refused once, as a failed conversion
}

TEST(EarlierExtChars, CopiesTheCharacterRecords) {
  FileResult got = ConvertEarlierFile(kKindExtChars, fx::Fon(2), Colour640x480());
  ASSERT_EQ(got.error, 0);
  // A 288-byte head, 16 bytes before the character data, and 68 bytes for two characters of 34
  // bytes each.
  ASSERT_EQ(got.bytes.size(), 288u + 16 + 68);
  EXPECT_EQ(RecText(got.bytes, 0, 8), "QXSYSID");
  EXPECT_EQ(RecText(got.bytes, 8, 80), "font");
  EXPECT_EQ(RecU16(got.bytes, 266), 5);
  EXPECT_EQ(RecU16(got.bytes, 270), 16);
  EXPECT_EQ(RecU16(got.bytes, 272), 16);
  EXPECT_EQ(RecU16(got.bytes, 280), 5);
  EXPECT_EQ(RecU32(got.bytes, 288), 6u);
  EXPECT_EQ(RecU32(got.bytes, 292), 68u);
  EXPECT_EQ(RecU32(got.bytes, 296), 2u);
  // The last data byte sits at 304 + 67, so the data begins right after 288 + 16 and is copied to
  // its end.
  EXPECT_EQ(got.bytes[304 + 67], 67);
  plat::Bytes cut = fx::Fon(2);
  // One missing byte is enough to fail; the last character is not filled up or dropped.
  cut.pop_back();
  EXPECT_EQ(ConvertEarlierFile(kKindExtChars, cut, Colour640x480()).error, kErrConvert);
}

TEST(EarlierTexts, WritesNamesSeparatorsAndLines) {
  FileResult got = ConvertEarlierFile(kKindTexts, fx::Chr({{"GREET", "Hello\rWorld"}, {"E", ""}}), {});
  ASSERT_EQ(got.error, 0);
  const std::string sep = "<******>------------------------";
  // Each entry is its name, a separator, the text and a second separator. The single CR in the
  // text becomes CR LF, and the empty text of E still takes one blank line.
  EXPECT_EQ(AsText(got.bytes), "GREET\r\n" + sep + "\r\nHello\r\nWorld\r\n" + sep + "\r\nE\r\n" + sep + "\r\n\r\n" +
                                   sep + "\r\n");
}

// Every line end of a text (CR, CR LF, LF) is one line end of the file; a text that holds the
// separator line cannot be stored without reading back as two entries, and fails the conversion.
TEST(EarlierTexts, LineEndsAreOneAndTheSeparatorIsRefused) {
  const std::string sep = "<******>------------------------";
  FileResult got = ConvertEarlierFile(kKindTexts, fx::Chr({{"T", "a\r\nb\nc\rd"}}), {});
  ASSERT_EQ(got.error, 0);
  // CR LF must count as one line end: taking its two bytes separately would put a blank line
  // between a and b.
  EXPECT_EQ(AsText(got.bytes), "T\r\n" + sep + "\r\na\r\nb\r\nc\r\nd\r\n" + sep + "\r\n");
  // The first text would read back as an extra entry named EVIL. The other two show that the
  // separator is refused alone and also in the middle of a line. The good entry T before them does
  // not save the file.
  for (const std::string& bad : {"x\r" + sep + "\rEVIL\r" + sep, sep, "a" + sep + "b"})
    EXPECT_EQ(ConvertEarlierFile(kKindTexts, fx::Chr({{"T", "ok"}, {"U", bad}}), {}).error, kErrConvert) << bad;
}

TEST(EarlierRegistrations, WritesThreeSections) {
  plat::Bytes srv = fx::Srv({{1, "MAIN"}, {12, "SUB"}}, {{3, "BRICK"}}, {{7, "GREET"}});
  FileResult got = ConvertEarlierFile(kKindRegistrations, srv, {});
  ASSERT_EQ(got.error, 0);
  // The file lists screens, textures, texts, but the output puts texts before textures. Numbers
  // are padded to four digits, so 12 is written as 0012.
  EXPECT_EQ(AsText(got.bytes),
            "[PAD]\r\n0001=MAIN\r\n0012=SUB\r\n\r\n[STR]\r\n0007=GREET\r\n\r\n[TEX]\r\n0003=BRICK\r\n\r\n");
  plat::Bytes cut = srv;
  cut.resize(cut.size() - 3);
  EXPECT_EQ(ConvertEarlierFile(kKindRegistrations, cut, {}).error, kErrConvert);
}

// A name that would add lines to the registration or text file, or leave its folder, fails the
// conversion; nothing is written for it.
TEST(EarlierRegistrations, NamesThatAreNoFileNamesAreRefused) {
  for (const std::string bad : {"A\r\n[PAD]\r", "M\r\n0009=", "\x81/X", "../X", "A\nB"}) {
    // The bad name is tried among the texts behind a good screen name, then as a screen, then in
    // the text file, so each of these lists has to be checked.
    EXPECT_EQ(ConvertEarlierFile(kKindRegistrations, fx::Srv({{1, "MAIN"}}, {}, {{2, bad}}), {}).error, kErrConvert);
    EXPECT_EQ(ConvertEarlierFile(kKindRegistrations, fx::Srv({{1, bad}}, {}, {}), {}).error, kErrConvert);
    EXPECT_EQ(ConvertEarlierFile(kKindTexts, fx::Chr({{bad, "text"}}), {}).error, kErrConvert);
  }
}

// What a byte means depends on the one before it: 0x5C after the lead byte 0x83 is part of a
// character, while the same byte in "a\\b" stands alone and is refused as a separator.
TEST(EarlierNames, DoubleByteCharactersAreWholeOrRefused) {
  struct Case {
    const char* name;
    bool plain;
  } cases[] = {
      {"MAIN", true},      {"\x83\x5C", true},  // the second byte may be a backslash
      {"\x83\x7C", true}, {"\x81/X", false},    // but never '/', ':' or a control byte
      {"\x81:X", false},  {"\x81\rX", false},  {"A\x81", false},  // a lead byte without its second
      {"..", false},       {"", false},          {"a\\b", false}, {"a:b", false}, {"a\x7F", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsPlainFileName(c.name), c.plain) << c.name;
}

// Every prefix of a valid file is read within its bounds: it converts or fails with an error byte.
TEST(EarlierFiles, CutFilesNeverReadPastTheirEnd) {
  fx::PartSpec p;
  p.controls = {fx::Rec(0x505, 370).u16(24, 3), fx::Rec(0x400, 86)};
  p.drawings = {fx::TextRec(0, 0, "AB")};
  const std::pair<int, plat::Bytes> files[] = {
      {kKindScreen, fx::Pac(ScreenWithPart())},
      {kKindPart, fx::PartImage(p)},
      {kKindTexture, fx::Fig(8, 8, {fx::Dot(1, 0, 0), fx::TextRec(1, 1, "X")})},
      {kKindBitmap, fx::Btm(16, 4, [](int x, int) { return x; })},
      {kKindExtChars, fx::Fon(2)},
      {kKindTexts, fx::Chr({{"A", "text"}})},
      {kKindRegistrations, fx::Srv({{1, "A"}}, {{2, "B"}}, {{3, "C"}})},
  };
  for (const auto& [kind, file] : files) {
    // Starts with the empty file and stops one byte short of the whole one, so a cut falls inside
    // every field.
    for (size_t n = 0; n < file.size(); ++n) {
      plat::Bytes cut(file.begin(), file.begin() + ptrdiff_t(n));
      FileResult got = ConvertEarlierFile(kind, cut, Colour640x480());
      // A cut file may still convert. What must hold is that an error comes with no bytes and
      // success comes with some.
      EXPECT_EQ(got.error == 0, !got.bytes.empty()) << kind << " at " << n;
    }
    // The whole file has to convert; otherwise the cuts above could be failing for a reason
    // unrelated to their length.
    EXPECT_EQ(ConvertEarlierFile(kind, file, Colour640x480()).error, 0) << kind;
  }
}

// On a Korean system the taken-over texts are mapped, names and texture titles are not.
TEST(EarlierFiles, DoubleByteTextsMappedByTheSystemLanguage) {
  struct CodePageScope {
    // Initialised before the constructor body changes the code page, so it holds the earlier one.
    // The destructor puts it back even when an ASSERT leaves the test early, so later tests are
    // not affected.
    int saved = plat::CodePage();
    CodePageScope() { plat::SetCodePage(949); }
    ~CodePageScope() { plat::SetCodePage(saved); }
  } korean;
  // Both forms take two bytes, so the mapping can be done in place and the text lengths stay the
  // same.
  const std::string earlier = "\xF0\x40", mapped = "\xA4\xA1";
  fx::ScreenSpec s;
  s.title = earlier;
  s.drawings = {fx::TextRec(0, 0, earlier)};
  s.entries = {{0, 0, 0, 0, 99, 59, earlier, "000", 0, 1}};
  fx::PartSpec part;
  part.title = earlier;
  part.program = earlier;
  s.parts = {{"000", part}};
  s.program = earlier;
  FileResult got = ConvertEarlierFile(kKindScreen, fx::Pac(s), Colour640x480());
  ASSERT_EQ(got.error, 0);
  ScreenData screen;
  ASSERT_EQ(ReadScreenData(screen, got.bytes, "S.PAD"), 1);
  EXPECT_EQ(screen.header.GetName(), mapped);
  EXPECT_EQ(RecText(screen.drawings.slots[0].record, 36, 2), mapped);
  EXPECT_EQ(screen.program.Text(), mapped);
  // The name in the part record stays as it was, although the same bytes in the screen title and
  // the drawing text are mapped.
  EXPECT_EQ(GetPartRecordName(screen.parts.slots[0].record), earlier);
  LibraryPartData inner;
  plat::ByteReader r(GetPartRecordImage(screen.parts.slots[0].record));
  ASSERT_GT(ReadLibraryPartDataFromMemory(inner, r), 0u);
  // The embedded part goes through the mapping as well, for its own title and its program.
  EXPECT_EQ(inner.header.GetName(), mapped);
  EXPECT_EQ(inner.program.Text(), mapped);

  FileResult tex = ConvertEarlierFile(kKindTexture, fx::Fig(8, 8, {}, earlier), Colour640x480());
  EXPECT_EQ(RecText(tex.bytes, 8, 80), earlier);
}

TEST(EarlierKinds, ExtensionsAnyCase) {
  EXPECT_EQ(KindOfEarlierExtension(".pac"), kKindScreen);
  EXPECT_EQ(KindOfEarlierExtension(".Pts"), kKindPart);
  // ".PAD" is a current extension, not an earlier one, so it gives 0; so does "PAC" without its
  // dot.
  EXPECT_EQ(KindOfEarlierExtension(".PAD"), 0);
  EXPECT_EQ(KindOfEarlierExtension("PAC"), 0);
  // The current extension comes without a dot; callers put it in themselves.
  EXPECT_STREQ(CurrentExtension(kKindExtChars), "F16");
}

}  // namespace
}  // namespace draxel
