/*
 * Builds screens, library parts, textures and groups through the fixtures, encodes them, and
 * compares the bytes or fields that come back after reading. Writing subtracts an origin from the
 * coordinates, and reading can add one back; screens and library parts also take an area that
 * drops objects reaching past it. The damage tests patch bytes at computed offsets, so they depend
 * on the layout: a screen header of 1312 bytes, then the drawing, part, template and program
 * blocks. A ReportLog has to exist before the calls whose messages a test checks. The tests that
 * touch the disk work in a folder under QX_TEST_TMP.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "model/tests/fixtures/test_fixtures.h"
#include "platform/base/file.h"

namespace {

namespace fs = std::filesystem;

Point16 Pt(int x, int y) { return MakePoint16(x, y); }
Rect16 Rc(int l, int t, int r, int b) { return Rect16{Pt(l, t), Pt(r, b)}; }
// Covers the full 16-bit range, so no object is dropped for reaching past the area.
const Rect16 kWhole = Rc(-32768, -32768, 32767, 32767);

// Creates the folder but not the file. The folder outlives a run, so a test that needs it empty
// must clear it itself.
std::string TempPath(const std::string& name) {
  fs::path dir = fs::path(QX_TEST_TMP) / "data_file";
  fs::create_directories(dir);
  return (dir / name).string();
}

void WriteBytes(const std::string& path, const plat::Bytes& bytes) {
  // The stream is a temporary that closes at the end of this statement, so the bytes are written
  // out before a test opens the file again. Binary mode prevents line-end translation.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Holds something in every block: three drawings, a part with two controls, a template pair and a
// program that refers to it. Keep the line first among the drawings: other tests check its end
// point and damage its record by position.
std::unique_ptr<ScreenData> SampleScreen() {
  auto s = fixtures::Screen(320, 240, 4, 16, "Sample screen");
  AppendDrawing(s->drawings, fixtures::Line(Pt(0, 0), Pt(100, 50)));
  AppendDrawing(s->drawings, fixtures::Text(Pt(10, 10), "HELLO"));
  AppendDrawing(s->drawings, fixtures::Polyline({Pt(1, 1), Pt(5, 9), Pt(20, 3)}));
  auto part = fixtures::LibraryPart(64, 32);
  AppendControl(part->controls, fixtures::Switch("SWT000", Rc(0, 0, 15, 15)));
  AppendControl(part->controls, fixtures::Bar("BAR000", Rc(16, 0, 63, 31), 3));
  AppendPart(s->parts, fixtures::Part("B000", Rc(100, 100, 163, 131), *part));
  s->templates.Add("DEV", "D100");
  s->program.SetText("A=[DEV]");
  return s;
}

TEST(DataFile, EmptyScreenIs1377Bytes) {
  auto s = fixtures::Screen();
  plat::Bytes file = EncodeScreenFile(*s, kWhole, Pt(0, 0));
  // 1312 bytes of header, three empty blocks of 16 bytes and a program block of 17, its text being
  // only the closing zero.
  EXPECT_EQ(file.size(), 1377u);
  // The explicit length 8 keeps the zero byte in the comparison; without it the string would end
  // after seven characters.
  EXPECT_EQ(std::string(file.begin(), file.begin() + 8), std::string("QXSYSID\0", 8));
  // Drawing block, part block, template block, program block with its one zero byte.
  EXPECT_EQ(plat::Hex(std::span(file).subspan(1312)),
            "01000000000000000000000000000000"
            "03000000000000000000000000000000"
            "04000000000000000000000000000000"
            "050000000100000001000000000000" "0000");
}

TEST(DataFile, HeaderFieldsAndImageSizes) {
  auto s = fixtures::Screen(320, 240, 4, 16, "abc");
  const auto& h = s->header.head;
  EXPECT_EQ(RecU16(h, 266), kFileScreen);
  EXPECT_EQ(RecU16(h, 268), 0x0400);
  EXPECT_EQ(RecI16(h, 270), 320);
  EXPECT_EQ(RecU16(h, 276), 4);
  EXPECT_EQ(RecU16(h, 278), 16);
  EXPECT_EQ(RecU16(h, 280), 3);
  // Palette entries take four bytes each, so entry 15 at offset 60 is the last of the sixteen that
  // a depth of 4 fills.
  EXPECT_EQ(RecU32(s->header.payload, 4 * 15), 0x020F0F0Fu);
  EXPECT_EQ(RecU32(s->header.payload, 4 * 16), 0u);  // beyond 2^4 entries
  for (auto [kind, size] : {std::pair{1, 1312}, {2, 308}, {3, 296}, {4, 288}, {5, 0}})
    EXPECT_EQ(DataFileHeader::ImageSizeOfKind(uint16_t(kind)), uint32_t(size));
  // Create works once per header; a second call is refused with 0.
  EXPECT_EQ(s->header.Create("again", 1, 0x400, 1, 1, 0, 1, 16, 3), 0);  // already made
}

TEST(DataFile, CommentLimits) {
  DataFileHeader h;
  h.Create("", kFilePart, kDataFileFormat, 10, 10, 0, 4, 16, 4);
  EXPECT_EQ(h.SetName(std::string(257, 'c')), 1);
  EXPECT_EQ(h.GetName().size(), 257u);
  // A name of 258 bytes is refused outright, not cut to fit, so the earlier 257 bytes stay.
  EXPECT_EQ(h.SetName(std::string(258, 'c')), 0);
  EXPECT_EQ(h.GetName().size(), 257u);
  EXPECT_EQ(h.SetName(""), 1);
  EXPECT_EQ(h.GetName(), "");
}

TEST(DataFile, HeaderValidity) {
  struct Case {
    const char* what;
    size_t at;
    int value;  // u16 written at `at`, or -1 to lower-case the signature
    bool valid;
  } cases[] = {
      {"lower-case signature", 0, -1, true}, {"width 0", 270, 0, false},  {"width 1601", 270, 1601, false},
      {"height 1200", 272, 1200, true},      {"height 1201", 272, 1201, false}, {"depth 2", 276, 2, false},
      {"depth 8", 276, 8, true},             {"cell pitch 0", 278, 0, false}};
  // Each case patches a fresh screen, so one bad field cannot hide the effect of another.
  for (const auto& c : cases) {
    auto s = fixtures::Screen();
    // Seven bytes are overwritten and the eighth, the zero, stays; the signature is thus matched
    // without regard to case.
    if (c.value < 0)
      std::memcpy(s->header.head.data(), "qxsysid", 7);
    else
      SetRecU16(s->header.head, c.at, uint16_t(c.value));
    EXPECT_EQ(s->header.IsValid(), c.valid) << c.what;
  }
}

TEST(DataFile, ScreenRoundTripsByteForByte) {
  fixtures::ReportLog log;
  auto s = SampleScreen();
  plat::Bytes file = EncodeScreenFile(*s, kWhole, Pt(0, 0));
  auto back = std::make_unique<ScreenData>();
  ASSERT_EQ(ReadScreenData(*back, file, "a.PAD"), 1);
  EXPECT_EQ(back->drawings.count, 3);
  EXPECT_EQ(back->parts.count, 1);
  EXPECT_EQ(back->program.Text(), "A=[DEV]");
  // Encoding the screen that was read back must give the same bytes, which also covers the fields
  // not compared one by one above.
  EXPECT_EQ(EncodeScreenFile(*back, kWhole, Pt(0, 0)), file);
  EXPECT_TRUE(log.Empty());
}

TEST(DataFile, OriginAndAreaOnWrite) {
  auto s = SampleScreen();
  // The part spans 100 to 163 and the area ends at 150, so it is left out. The line's end point
  // (100,50) is stored less the origin as (0,-50).
  plat::Bytes file = EncodeScreenFile(*s, Rc(0, 0, 150, 150), Pt(100, 100));
  auto back = std::make_unique<ScreenData>();
  ASSERT_EQ(ReadScreenData(*back, file, "a.PAD"), 1);
  EXPECT_EQ(back->parts.count, 0);  // the part reaches past the area
  EXPECT_EQ(RecPt(back->drawings.slots[0].record, 36), Pt(0, -50));
  auto moved = std::make_unique<ScreenData>();
  // Reading with the same origin adds it back: (0,-50) becomes (100,50) again.
  ASSERT_EQ(ReadScreenData(*moved, file, "a.PAD", Pt(100, 100)), 1);
  EXPECT_EQ(RecPt(moved->drawings.slots[0].record, 36), Pt(100, 50));
}

TEST(DataFile, LibraryPartImageRoundTrips) {
  fixtures::ReportLog log;
  auto part = fixtures::LibraryPart(64, 32, 4, 16, "part");
  AppendDrawing(part->drawings, fixtures::Rectangle(Rc(0, 0, 63, 31)));
  AppendControl(part->controls, fixtures::Lamp("LAM000", Rc(2, 2, 20, 20)));
  part->program.SetText("END");
  plat::Bytes image = fixtures::PartImage(*part);
  // The size computed in advance must match the bytes really written.
  EXPECT_EQ(image.size(), GetLibraryPartDataSize(*part));
  EXPECT_EQ(image, EncodeLibraryPartFile(*part, kWhole, Pt(0, 0)));  // the image is the .APT file
  auto back = std::make_unique<LibraryPartData>();
  plat::ByteReader r(image);
  // The reader returns the bytes it consumed, so a complete read equals the image's length.
  EXPECT_EQ(ReadLibraryPartDataFromMemory(*back, r), image.size());
  EXPECT_EQ(fixtures::PartImage(*back), image);
  EXPECT_TRUE(log.Empty());
}

TEST(DataFile, TextureAndGroupFiles) {
  auto tex = fixtures::Texture(32, 32);
  AppendDrawing(tex->drawings, fixtures::Rectangle(Rc(0, 0, 31, 31)));
  plat::Bytes file = EncodeTextureFile(*tex, Pt(0, 0));
  // The 288-byte header, a 16-byte block header and one rectangle record of 40 bytes.
  EXPECT_EQ(file.size(), 288u + 16 + 40);
  EXPECT_EQ(RecU16(file, 266), kFileTexture);
  auto back = std::make_unique<DrawingListData>();
  EXPECT_EQ(ReadDrawingListData(*back, file, "t.TEX"), 1);
  auto group = fixtures::Group(64, 64);
  group->header.SetGroupInfo(GroupInfo{1, 3, 5});
  AppendPart(group->parts, fixtures::Part("B000", Rc(0, 0, 63, 31), *fixtures::LibraryPart(64, 32)));
  plat::Bytes gfile = EncodeGroupFile(*group, Pt(0, 0));
  auto gback = std::make_unique<PartListData>();
  ASSERT_EQ(ReadPartListData(*gback, gfile, "g.GPT"), 1);
  GroupInfo info;
  ASSERT_EQ(gback->header.GetGroupInfo(info), 1);
  EXPECT_EQ(info.gridY, 5);
  // The re-encoded file also proves that the group info and the embedded part survived the
  // reading.
  EXPECT_EQ(EncodeGroupFile(*gback, Pt(0, 0)), gfile);
}

TEST(DataFile, DamagedFilesFailWithoutSideReports) {
  auto s = SampleScreen();
  plat::Bytes file = EncodeScreenFile(*s, kWhole, Pt(0, 0));
  // The part block starts where the header and the stored drawing block end.
  size_t partBlock = 1312 + GetDrawingTableStoredSize(s->drawings);
  struct Case {
    const char* what;
    plat::Bytes bytes;
  };
  std::vector<Case> cases;
  // The cuts fall in the first 288 bytes, in the rest of the header, inside the drawing block's
  // own header, four bytes into the first part record, and just before the program's closing zero.
  for (size_t cut : {size_t(100), size_t(300), size_t(1320), partBlock + 20, file.size() - 1})
    cases.push_back({"truncated", plat::Bytes(file.begin(), file.begin() + std::ptrdiff_t(cut))});
  plat::Bytes wrongBlock = file;
  wrongBlock[1312] = 2;  // controls where drawings belong
  cases.push_back({"block type", wrongBlock});
  plat::Bytes badLength = file;
  // 1312 + 16 is the start of the first record. The length at its byte 4 leaves out the record's
  // first eight bytes, so 44 claims 52.
  badLength[1312 + 16 + 4] = 44;  // first line record claims 52 bytes
  cases.push_back({"record length", badLength});
  plat::Bytes badImage = file;
  // Flipping one bit changes the stored length whatever it was, so the case holds even if the
  // sample part changes.
  badImage[partBlock + 16 + 36] ^= 0x01;  // part image length no longer matches its record
  cases.push_back({"part image length", badImage});
  plat::Bytes trailing = file;
  trailing.back() = 'X';  // program body without its zero
  cases.push_back({"program terminator", trailing});
  for (const auto& c : cases) {
    // A fresh log for each case keeps one case's messages out of the next.
    fixtures::ReportLog log;
    auto back = std::make_unique<ScreenData>();
    EXPECT_EQ(ReadScreenData(*back, c.bytes, "x.PAD"), 0) << c.what;
    // Damage must fail silently. Only the file shorter than 288 bytes may leave a report, and then
    // exactly one.
    EXPECT_TRUE(log.Empty() || (c.bytes.size() < 288 && log.files.size() == 1)) << c.what;
  }
}

TEST(DataFile, InvalidHeaderReportsE006) {
  fixtures::ReportLog log;
  auto s = fixtures::Screen();
  // The encoder writes the zero pitch as it stands, so it is the reader that has to refuse the
  // file and report it under the name it was given.
  SetRecU16(s->header.head, DataFileHeader::kPitch, 0);
  plat::Bytes file = EncodeScreenFile(*s, kWhole, Pt(0, 0));
  auto back = std::make_unique<ScreenData>();
  EXPECT_EQ(ReadScreenData(*back, file, "zero.PAD"), 0);
  EXPECT_EQ(log.files, std::vector<std::string>{std::to_string(kMsgE006) + " zero.PAD"});
}

TEST(DataFile, DrawingOverflowReadsToTheEnd) {
  fixtures::ReportLog log;
  auto tex = fixtures::Texture(32, 32);
  for (int i = 0; i < 1024; ++i) AppendDrawing(tex->drawings, fixtures::Line(Pt(i, 0), Pt(i, 5)));
  plat::Bytes file = EncodeTextureFile(*tex, Pt(0, 0));
  auto back = std::make_unique<DrawingListData>();
  // The table already holds one line, so the 1024 lines in the file are one more than fit.
  AppendDrawing(back->drawings, fixtures::Line(Pt(0, 0), Pt(1, 1)));
  plat::ByteReader r(file);
  ASSERT_TRUE(back->header.FromMemory(r));
  // The header must be read first to bring the reader to the block. The non-zero result shows that
  // the surplus record does not fail the read: the count stops at 1024 and a single warning is
  // given.
  EXPECT_NE(ReadDrawingTableFromMemory(r, back->drawings, Pt(0, 0), true), 0u);
  EXPECT_EQ(back->drawings.count, 1024);
  EXPECT_EQ(log.warnings, std::vector<uint32_t>{kMsgE206});
}

TEST(DataFile, SaveReplacesWholeFilesOnly) {
  fixtures::ReportLog log;
  fs::path dir = fs::path(TempPath("x")).parent_path() / "save";
  // Clears what an earlier run left, because the count of entries below expects one file only.
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::string path = (dir / "SAVE.PAD").string();
  auto s = SampleScreen();
  plat::Bytes file = EncodeScreenFile(*s, kWhole, Pt(0, 0));
  // The first save leaves 5000 filler bytes under the same name; the size check after the second
  // save would notice a remainder of them.
  ASSERT_EQ(SaveDataFile(path, plat::Bytes(5000, 0xEE)), 1);
  ASSERT_EQ(SaveDataFile(path, file), 1);
  EXPECT_EQ(fs::file_size(path), file.size());
  int entries = 0;
  for (auto it = fs::directory_iterator(dir); it != fs::directory_iterator(); ++it) ++entries;
  EXPECT_EQ(entries, 1);  // no temporary file is left behind
  auto loaded = std::make_unique<ScreenData>();
  ASSERT_EQ(LoadScreenFile(path, *loaded), 1);
  EXPECT_EQ(loaded->drawings.count, 3);
  EXPECT_TRUE(log.Empty());
  // A folder that does not exist: the save fails, is reported and creates nothing.
  std::string lost = (dir / "missing" / "LOST.PAD").string();
  // A failed save reports E004 with the full path, while the failed load of the same path below
  // reports E002.
  EXPECT_EQ(SaveDataFile(lost, file), 0);
  EXPECT_EQ(log.files, std::vector<std::string>{std::to_string(kMsgE004) + " " + lost});
  EXPECT_FALSE(fs::exists(lost));
  EXPECT_EQ(LoadScreenFile(lost, *loaded), 0);
  EXPECT_EQ(log.files.back(), std::to_string(kMsgE002) + " " + lost);
}

TEST(DataFile, FreeRoutines) {
  fixtures::ReportLog log;
  std::string pad = TempPath("FREE.PAD"), apt = TempPath("FREE.APT"), gpt = TempPath("WRONG.GPT");
  auto s = fixtures::Screen(320, 240, 4, 16, "Screen one");
  WriteBytes(pad, EncodeScreenFile(*s, kWhole, Pt(0, 0)));
  auto part = fixtures::LibraryPart(64, 32);
  plat::Bytes partFile = EncodeLibraryPartFile(*part, kWhole, Pt(0, 0));
  WriteBytes(apt, partFile);
  WriteBytes(gpt, partFile);  // a part file under a group's extension
  EXPECT_EQ(GetDataFileKind(pad), kFileScreen);
  EXPECT_EQ(GetDataFileKind(apt), kFilePart);
  // The extension and the kind stored in the header must agree; a part file named as a group
  // counts as no known kind.
  EXPECT_EQ(GetDataFileKind(gpt), 0);
  // This test writes no such bitmap: the extension alone decides here, whereas a missing screen
  // file gives 0.
  EXPECT_EQ(GetDataFileKind(TempPath("none.bmp")), kFileBitmap);
  EXPECT_EQ(GetDataFileKind(TempPath("MISSING.PAD")), 0);
  EXPECT_TRUE(log.Empty());
  std::string name;
  EXPECT_EQ(ReadDataFileName(name, pad), 1);
  EXPECT_EQ(name, "Screen one");
  uint32_t w = 0, h = 0;
  // Size and palette are changed inside the existing file, and the size checks further down make
  // sure that its length stays the same.
  EXPECT_EQ(WriteDataFileSize(640, 480, pad), 1);
  EXPECT_EQ(ReadDataFileSize(w, h, pad), 1);
  EXPECT_EQ(w, 640u);
  EXPECT_EQ(h, 480u);
  uint32_t table[256] = {0x02112233, 0x02445566};
  // The part file is refused and only the screen takes a palette.
  EXPECT_EQ(WriteScreenPalette(table, 2, apt), 0);
  EXPECT_EQ(WriteScreenPalette(table, 2, pad), 1);
  uint32_t readBack[256];
  EXPECT_EQ(ReadDataFilePalette(readBack, pad), 1);
  EXPECT_EQ(readBack[1], 0x02445566u);
  EXPECT_EQ(fs::file_size(pad), 1377u);
  EXPECT_EQ(fs::file_size(apt), partFile.size());
  std::string broken = TempPath("BROKEN.PAD");
  // 300 bytes are enough for the first 288 of a header, but they are all zero, so the signature
  // check fails.
  WriteBytes(broken, plat::Bytes(300, 0));
  EXPECT_EQ(ReadDataFileName(name, broken), 0);
  // The name is replaced by this text even though the call returns 0, so callers that display it
  // need no message of their own.
  EXPECT_EQ(name, "File destroyed...");
  EXPECT_EQ(log.files.size(), 1u);  // E006 for the broken header
}

}  // namespace
