// The restore of an earlier-generation backup into a project: the system file's header, the panel
// match, the overwrite answers, the bitmap pad palettes, and a restored project that builds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "editor/projectdata/build_records.h"
#include "editor/projectdata/library_index.h"
#include "editor/projectdata/project.h"
#include "editor/project/transfer/download_build.h"
#include "editor/project/earlier/earlier_dialogs.h"
#include "editor/project/commands/project_commands.h"
#include "editor/project/earlier/earlier_restore.h"
#include "editor/project/tests/project_fixture.h"
#include "editor/res/command_ids.h"
#include "editor/res/control_ids.h"
#include "model/data_file.h"
#include "platform/base/file.h"
#include "restore/tests/earlier_fixtures.h"

namespace fs = std::filesystem;

namespace {

namespace ow = ctl::Message;
namespace rp = ctl::RestorePreviousSystem;

// A file that cannot be read gives an empty buffer, so a comparison with the expected bytes fails
// as an ordinary mismatch and no empty optional is dereferenced.
plat::Bytes LoadBytes(const std::string& path) {
  auto got = plat::LoadFile(path);
  return got ? *got : plat::Bytes{};
}

// Fills the header fields with values that differ from each other, so a field written to the wrong
// place shows up. The caller chooses the config bits; two connection options are set and the other
// six stay empty, which stands for not set.
SystemFileHeader Header(uint16_t config) {
  SystemFileHeader h;
  h.signature = "YRASYSF";
  h.folder = "C:\\AT\\";
  h.config = config;
  h.htColor = 3;
  h.compress = 1;
  h.extChars = "KANJI";
  h.comment = "old project \x8C\xC3\x82\xA2";  // 古い in the code page
  h.options = {"10", "R2", "", "", "", "", "", ""};
  return h;
}

// Read from the low digit up: colour kind 0, display kind 1, resolution 1, direction 0.
constexpr uint16_t kMono320El = 0x0110;    // monochrome, EL, 320 x 240
// Colour kind 2 is reported as 4 colour bits by GetScreenSize; the zero digits above it give
// resolution 0, which is 640 x 400, and direction 0.
constexpr uint16_t kColour640x400 = 0x0002;

// The sample's panel table with a first-generation colour panel of 640 x 400 dots.
std::string TableWithColourPanel() {
  std::ifstream in(QX_SOURCE_DIR "/samples/SYSTEM/ENTRY.INI", std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  const std::string after = "008=710, QX-710W, 1024, 768, 32, TFT, 16";
  // The new row goes right behind the sample's row 008 and continues its numbering. The sample
  // must hold that row exactly as spelled above, because the insert position is computed from
  // where it is found.
  text.insert(text.find(after) + after.size(), "\r\n009=310, QX-310C, 640, 400, 20, TFT, 4");
  return text;
}

// Gives each test a program folder, a separate backup folder and a restore context whose callbacks
// record what the restore reports and asks. Tests write a backup, run the restore directly or
// through the dialog, and then look at the files, the log and the questions. openProjectIndex
// stays unset, so the restore has to find its library index through the services.
class EarlierRestoreTest : public ProjectTest {
 protected:
  EarlierRestoreTest() {
    // Both pairs are needed: the one-bit restore puts its members into TEXM and BMPM, the colour
    // restore into TEX and BMP.
    for (const char* sub : {"LIB/TEX", "LIB/BMP", "LIB/TEXM", "LIB/BMPM"}) fs::create_directories(app.prog + sub);
    fs::create_directories(src);
    fs::create_directories(root + "/lib");
    // The link drivers of the connection option "10" that the backup names.
    for (const char* driver : {"COM10.PT3", "COM10.PT5"})
      fs::copy_file(std::string(QX_SOURCE_DIR "/samples/SYSTEM/") + driver, app.prog + "SYSTEM/" + driver);
    context.services = &app;
    context.projectFolder = app.prog + "OLDPROJ/";
    context.systemFile = src + "OLDPROJ.CFG";
    // log collects every text in order, while lastSelected keeps just the latest selected one,
    // which is how the tests read the closing line or the error without matching the progress
    // texts before it.
    context.append = [this](const std::string& text, bool selected) {
      log += text;
      if (selected) lastSelected = text;
    };
    // Answers are used up from the front, one for each question. With none queued the answer is
    // OK, so a test that queues nothing lets existing members be overwritten; the recorded
    // questions show whether that happened.
    context.askOverwrite = [this](const std::string& q) {
      questions.push_back(q);
      int a = answers.empty() ? plat::kIdOk : answers.front();
      if (!answers.empty()) answers.pop_front();
      return a;
    };
  }

  // The earlier backup set OLDPROJ: the global screen and two more, two textures, two bitmaps,
  // external characters and one text.
  void MakeBackup(uint16_t config) {
    // The same set of files is written for each config; only the header changes. Tests can
    // therefore switch between monochrome and colour and know that any difference in the result
    // comes from the config bits.
    SystemFileHeader h = Header(config);
    h.options[1].clear();  // only the PLC link, whose driver the program folder has
    fx::Save(src + "OLDPROJ.CFG", EncodeSystemFileHeader(h));
    fx::Save(src + "OLDPROJ.SRV", fx::Srv({{1, "MAIN"}, {2, "SUB"}}, {{1, "BRICK"}}, {{1, "GREET"}}));
    // WOOD is listed here but not in the SRV file above, and the monochrome test still expects it
    // in the library index.
    fx::Save(src + "OLDPROJ.FSB", fx::Fsb({{1, "BRICK"}, {2, "WOOD"}}, {{1, "GREET"}}, {{1, "LOGO"}, {2, "ICON"}}));
    fx::ScreenSpec global;
    global.title = "global";
    fx::Save(src + "OLDPROJ.PAC", fx::Pac(global));
    fx::ScreenSpec main;
    main.title = "main";
    main.drawings = {fx::Dot(fx::Attr(0, 0, 0, 1), 10, 10), fx::Rectangle(fx::Attr(0, 0, 0, 1), 20, 20, 80, 60)};
    fx::Save(src + "MAIN.PAC", fx::Pac(main));
    // An empty screen is enough for SUB. The disk-change tests delete this file to make the
    // restore stop in the middle of the set.
    fx::Save(src + "SUB.PAC", fx::Pac(fx::ScreenSpec{}));
    fx::Save(src + "KANJI.FON", fx::Fon(1));
    fx::Save(src + "OLDPROJ.CHR", fx::Chr({{"GREET", "Hi"}}));
    fx::Save(src + "BRICK.FIG", fx::Fig(16, 16, {fx::Dot(1, 1, 1)}, "brick"));
    fx::Save(src + "WOOD.FIG", fx::Fig(16, 16, {}, "wood"));
    // The pixel value is the column number, so the 16 columns use all 16 colour indexes, 0 to 15,
    // once in each row.
    fx::Save(src + "LOGO.BTM", fx::Btm(16, 8, [](int x, int) { return x % 16; }));
    fx::Save(src + "ICON.BTM", fx::Btm(8, 8, [](int, int) { return 1; }));
  }

  // A library index that already holds the texture BRICK and the bitmap ICON.
  void MakeLibraryWithMembers(const std::string& file) {
    // Three arbitrary bytes are enough here: the tests only compare them afterwards to tell a kept
    // file from an overwritten one.
    fx::Save(libBrick, {1, 2, 3});
    fx::Save(libIcon, {4, 5, 6});
    LibraryIndex index;
    // The values 5 for textures and 6 for bitmaps are the same ones the restore gives to the
    // classes it creates. Both classes use the number 1000000, and each member below names its
    // class by that number together with its kind.
    index.AddClass(1000000, 0, "OLD", 5, kLibraryTextures);
    index.AddClass(1000000, 0, "OLD", 6, kLibraryBitmaps);
    index.AddMember("BRICK", 1000000, libBrick, kLibraryTextures);
    index.AddMember("ICON", 1000000, libIcon, kLibraryBitmaps);
    // The index file name must be the one the restore picks for the panel, BC3LIB.PLB or BCLIB.PLB
    // in these tests; under another name its members would not be met and no question would be
    // asked.
    ASSERT_EQ(index.Save(app.prog + "LIB/" + file), 1);
  }

  // Reads one value from the restored project's definition file. A missing section or key gives a
  // marker text, so it cannot be mistaken for a key that is present with an empty value, as
  // Option09 is.
  std::string ProjectKey(const char* section, const char* key) {
    std::string text = ReadFile(app.prog + "SYSTEM/OLDPROJ.PRO");
    std::string head = std::string(key) + "=";
    size_t at = text.find("[" + std::string(section) + "]");
    if (at == std::string::npos) return "<no section>";
    // The line feed in front makes the key match at the start of a line and not inside a longer
    // key. For "Panel" the position then moves on by 1 + 6 characters, past the line feed and
    // "Panel=", to the first character of the value.
    at = text.find("\n" + head, at);
    if (at == std::string::npos) return "<no key>";
    at += 1 + head.size();
    return text.substr(at, text.find_first_of("\r\n", at) - at);
  }

  // The restored project opens and the build library makes its transmission file.
  void ExpectBuilds() {
    // Loads the written definition file into a fresh project, finds its panel, converts both into
    // build records and steps the build to its end. This catches a restored project whose files
    // exist but do not fit together, which the key checks alone would not show.
    Project project;
    project.libraryFolder = app.prog + "LIB/";
    project.Clear(true);
    project.name = "OLDPROJ";
    ASSERT_EQ(project.Load(app.prog + "SYSTEM/OLDPROJ.PRO", true), 1) << ::testing::PrintToString(Boxes());
    const PanelModel* panel = app.table.GetModel(app.table.FindModel(project.panel));
    ASSERT_TRUE(panel);
    // The build context takes the addresses of these two strings, so they are named locals that
    // live as long as the context does.
    std::string programFolder = app.prog, systemFolder = app.prog + "SYSTEM/";
    BuildContext ctx{&project, panel, panel->colorBits, &programFolder, &systemFolder, 1};
    MakeStructureSet records;
    ASSERT_EQ(BuildMakeStructures(ctx, records), 1);
    std::string buildLog;
    DownloadBuild b(records, panel->displayKind, [&](std::string_view t, bool) { buildLog += t; });
    b.PrepareFolders(true);
    b.Begin(false);
    DownloadBuild::Tick tick;
    // Each call does one part of the build and says whether more follows. The checks below look at
    // the last tick, which carries the kind of ending and the result.
    do tick = b.Step();
    while (tick.more);
    EXPECT_EQ(tick.kind, DownloadBuild::Tick::kProjectBuilt) << buildLog;
    EXPECT_NE(tick.result, 0) << buildLog;
    EXPECT_TRUE(fs::exists(b.TransmissionFile())) << buildLog;
  }

  std::string src = root + "/backup/";
  // These files lie outside the program folder, so clearing LIB between overwrite cases does not
  // touch them. The index refers to them by these full paths.
  std::string libBrick = root + "/lib/brick.tex", libIcon = root + "/lib/icon.bmp";
  EarlierRestoreContext context;
  std::string log, lastSelected;
  std::vector<std::string> questions;
  std::deque<int> answers;
};

// ---- The header -------------------------------------------------------------------------------

TEST(SystemFileHeader, RoundTripsAndKeepsEveryFieldInItsPlace) {
  // 0x1112 gives colour kind 2 and 1 for each of the other three fields. It is stored low byte
  // first, hence 0x12 at offset 124 and 0x11 at 125.
  SystemFileHeader h = Header(0x1112);
  plat::Bytes bytes = EncodeSystemFileHeader(h);
  ASSERT_EQ(bytes.size(), SystemFileHeader::kSize);
  EXPECT_EQ(bytes[124], 0x12);
  EXPECT_EQ(bytes[125], 0x11);
  EXPECT_EQ(bytes[126], 3);
  EXPECT_EQ(bytes[130], 1);
  // The text fields follow one another: 9 bytes from 132, 41 bytes from 141, then eight options of
  // 3 bytes from 182. Option 1 therefore starts at 182 + 3 = 185, and the last one ends at 182 +
  // 24 = 206, the header size. Reading through a char pointer relies on the NUL inside each field.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[132])), "KANJI");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[141])), "old project \x8C\xC3\x82\xA2");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[185])), "R2");
  auto back = DecodeSystemFileHeader(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->folder, "C:\\AT\\");
  EXPECT_EQ(back->colorKind(), 2u);
  EXPECT_EQ(back->displayKind(), 1u);
  EXPECT_EQ(back->resolution(), 1u);
  EXPECT_EQ(back->direction(), 1u);
  EXPECT_EQ(back->options[1], "R2");
  EXPECT_EQ(back->options[2], "");
  // One byte less than the full header must be refused as a whole, not decoded in part.
  EXPECT_FALSE(DecodeSystemFileHeader(std::span<const uint8_t>(bytes).first(205)));
}

TEST(SystemFileHeader, TextFieldsWithoutTheirNulStopAtTheFieldEnd) {
  plat::Bytes bytes = EncodeSystemFileHeader(Header(0));
  // Overwrites everything from the external character name to the end, so no text field keeps a
  // NUL. Each must then be cut at its own width of 9, 41 or 3 characters. The last option occupies
  // bytes 203 to 205, so reading on from there would leave the buffer.
  std::fill(bytes.begin() + 132, bytes.end(), uint8_t('A'));
  auto h = DecodeSystemFileHeader(bytes);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->extChars, std::string(9, 'A'));
  EXPECT_EQ(h->comment, std::string(41, 'A'));
  EXPECT_EQ(h->options[7], std::string(3, 'A'));
}

class RestoreEnvTest : public ProjectTest {};

// Each row is one header written to disk and loaded again. The valid rows also show how config
// becomes a screen: 0x1100 has resolution 1, 320 x 240, and direction 1 swaps the sides to 240 x
// 320; 0x0201 has resolution 2, 640 x 480, and colour kind 1, which is 3 bits.
TEST_F(RestoreEnvTest, HeaderChecksAndScreenSizes) {
  struct Case {
    const char* signature;
    uint16_t config;
    size_t length;
    bool valid;
    uint32_t width, height, bits;
  } cases[] = {
      {"YRASYSF", 0x0000, 206, true, 640, 400, 1},
      {"yrasysf", 0x0002, 206, true, 640, 400, 4},  // the signature without regard to case
      {"YRASYSF", 0x1100, 206, true, 240, 320, 1},  // vertical 320 x 240
      {"YRASYSF", 0x0201, 300, true, 640, 480, 3},
      {"YRASYSF", 0x0003, 206, false, 0, 0, 0},     // colour kind 3
      {"YRASYSF", 0x2000, 206, false, 0, 0, 0},     // direction 2
      {"YRASYSF", 0x0300, 206, false, 0, 0, 0},     // resolution 3
      {"YRASYSG", 0x0000, 206, false, 0, 0, 0},     // another signature
      {"YRASYSF", 0x0000, 205, false, 0, 0, 0},     // short
  };
  for (const auto& c : cases) {
    SystemFileHeader h = Header(c.config);
    h.signature = c.signature;
    plat::Bytes bytes = EncodeSystemFileHeader(h);
    // Cuts the header to 205 bytes for the short case and pads it with zeros to 300 for the long
    // one. Extra bytes after the header are accepted.
    bytes.resize(c.length, 0);
    const std::string path = root + "/T.CFG";
    fx::Save(path, bytes);
    // A new environment for each case, so that headerLoaded cannot still be set from an earlier
    // valid header.
    RestoreEnv env;
    EXPECT_EQ(env.LoadSystemFile(path), c.valid) << c.signature << " " << c.config << " " << c.length;
    EXPECT_EQ(env.headerLoaded, c.valid ? 1u : 0u);
    if (!c.valid) continue;
    uint32_t w = 0, ht = 0, bits = 0;
    env.GetScreenSize(w, ht, bits);
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(ht, c.height);
    EXPECT_EQ(bits, c.bits);
  }
  EXPECT_TRUE(Boxes().empty());  // a short or garbled header is refused without a message
}

// Checks that Fill hands each name to the right field of the record: the project name becomes
// baseName and the project folder screenFolder, while the source folder and system file name come
// from splitting the path given to LoadSystemFile. The record points into env, so env has to
// outlive every read through rec.
TEST_F(RestoreEnvTest, FillPointsTheRecordAtTheNamesAndMembers) {
  const std::string path = root + "/OLD.CFG";
  fx::Save(path, EncodeSystemFileHeader(Header(kMono320El)));
  RestoreEnv env;
  ASSERT_TRUE(env.LoadSystemFile(path));
  env.SetTargetScreen(320, 240, 1, 2);
  LibraryIndex index;
  index.AddClass(1000000, 0, "A", 6, kLibraryBitmaps);
  index.AddMember("ICON", 1000000, "lib/icon.bmp", kLibraryBitmaps);
  ASSERT_TRUE(env.Fill("NEW", "/p/", "OLD", "/s/", "/t/", "/b/", &index, "BM3LIB.PLB"));
  const OVR_ENV& rec = *env.record();
  EXPECT_EQ(std::string(rec.sourceFolder), root + "/");
  EXPECT_EQ(std::string(rec.systemFile), "OLD.CFG");
  EXPECT_EQ(std::string(rec.baseName), "NEW");
  EXPECT_EQ(std::string(rec.screenFolder), "/p/");
  EXPECT_EQ(std::string(rec.textureFolder), "/t/");
  EXPECT_EQ(std::string(rec.bitmapFolder), "/b/");
  EXPECT_EQ(rec.width, 320);
  EXPECT_EQ(rec.height, 240);
  EXPECT_EQ(rec.placement, 2);
  EXPECT_EQ(rec.colorBits, 1);
  // The index holds no textures, so that table must be a null pointer with a count of zero, while
  // the bitmap table next to it is filled.
  EXPECT_EQ(rec.textureMemberCount, 0);
  EXPECT_EQ(rec.textureMembers, nullptr);
  ASSERT_EQ(rec.bitmapMemberCount, 1);
  EXPECT_EQ(std::string(rec.bitmapMembers[0].name), "ICON");
  EXPECT_EQ(std::string(rec.bitmapMembers[0].path), "lib/icon.bmp");
}

// ---- The panel match ----------------------------------------------------------------------------

TEST_F(EarlierRestoreTest, PanelMatchKnownAnswers) {
  // At one colour bit the size alone does not decide, since the display kind must be "EL" as well;
  // that is why code 230 wins over an earlier LCD row.
  const PanelModelTable& t = app.table;
  // A 320 x 240 monochrome backup takes the EL model, not the LCD one listed first.
  int i = FindEarlierPanel(t, 320, 240, 1);
  ASSERT_GE(i, 0);
  EXPECT_EQ(t.GetModel(i)->code, "230");
  // The sides are compared as given. Turning a vertical backup's size is left to the caller.
  EXPECT_EQ(FindEarlierPanel(t, 240, 320, 1), -1);
  EXPECT_EQ(FindEarlierPanel(t, 640, 480, 4), -1);  // only second-generation models have it
  // This replaces the table in the application, so the next lookup reads app.table again. With 4
  // colour bits the display kind no longer matters, and the added TFT row matches by size and
  // colours.
  app.UseTable(TableWithColourPanel());
  i = FindEarlierPanel(app.table, 640, 400, 4);
  ASSERT_GE(i, 0);
  EXPECT_EQ(app.table.GetModel(i)->code, "310");
}

TEST_F(EarlierRestoreTest, NoMatchingPanelShowsE103AndRestoresNothing) {
  // The sample table has no first-generation panel of 640 x 400 with 4 colour bits. The log is
  // compared as a whole, so it also proves that no other text was reported before the error.
  MakeBackup(kColour640x400);
  EarlierRestoreOutcome out = RestoreEarlierBackup(context);
  EXPECT_FALSE(out.restored);
  EXPECT_TRUE(Shown("E103: Cannot entry in panel."));
  EXPECT_EQ(log, "....error: restoration failed.\r\n");
  EXPECT_FALSE(fs::exists(app.prog + "SYSTEM/OLDPROJ.PRO"));
}

TEST_F(EarlierRestoreTest, InvalidHeaderIsReportedAndNothingRuns) {
  // 100 bytes are fewer than the 206 of a header, so both the restore and the folder proposal must
  // refuse the file.
  fx::Save(src + "OLDPROJ.CFG", plat::Bytes(100, 'Y'));
  EXPECT_FALSE(RestoreEarlierBackup(context).restored);
  EXPECT_EQ(log, "system file invalid.\r\n");
  EXPECT_EQ(EarlierBackupFolder(src + "OLDPROJ.CFG"), std::nullopt);
  // Writes a valid header over the same path. The folder comes back exactly as the header stores
  // it, with its backslashes, and is not checked for existence.
  MakeBackup(kMono320El);
  EXPECT_EQ(EarlierBackupFolder(src + "OLDPROJ.CFG"), "C:\\AT\\");
}

// ---- A whole restore, then the build -------------------------------------------------------------

TEST_F(EarlierRestoreTest, MonochromeElBackupRestoresIntoAProjectThatBuilds) {
  // Follows one backup through the whole restore: the run reports its end, the definition file
  // takes over the header's fields, the new members are entered in the library index, and the
  // build accepts the result.
  MakeBackup(kMono320El);
  EarlierRestoreOutcome out = RestoreEarlierBackup(context);
  ASSERT_TRUE(out.restored) << log;
  EXPECT_TRUE(out.finished);
  EXPECT_FALSE(out.showBitmapPad);  // one colour bit: no bitmap pad
  EXPECT_EQ(lastSelected, "....restoration normally finished.\r\n");
  EXPECT_TRUE(Shown("New library is created"));
  EXPECT_TRUE(questions.empty());

  EXPECT_EQ(ProjectKey("Page 1", "Panel"), "230");
  // The comment stays in code page bytes in the definition file; only the dialog shows it
  // converted.
  EXPECT_EQ(ProjectKey("Page 1", "Comment"), "old project \x8C\xC3\x82\xA2");
  EXPECT_EQ(ProjectKey("Page 1", "HtColor"), "3");
  EXPECT_EQ(ProjectKey("Page 1", "FilePAD"), "OLDPROJ");
  EXPECT_EQ(ProjectKey("Page 1", "FilePLB"), "BM3LIB.PLB");
  EXPECT_EQ(ProjectKey("Page 1", "FileFNC"), "USER.FNC");
  EXPECT_EQ(ProjectKey("Page 1", "FileSTR"), "OLDPROJ.STR");
  // The external character file KANJI named in the header ends up in the project folder with the
  // extension F16, and the project refers to it by its full path.
  EXPECT_EQ(ProjectKey("Page 1", "GFont"), context.projectFolder + "KANJI.F16");
  EXPECT_EQ(ProjectKey("Page 2", "Option00"), "10");
  // An option that is empty in the header is written as two dots. The header has eight options, 0
  // to 7; Option09 lies beyond them, and its key is present with an empty value.
  EXPECT_EQ(ProjectKey("Page 2", "Option01"), "..");
  EXPECT_EQ(ProjectKey("Page 2", "Option07"), "..");
  EXPECT_EQ(ProjectKey("Page 2", "Option09"), "");

  // The new members sit in classes named after the project, in the monochrome folders.
  LibraryIndex index;
  ASSERT_EQ(index.Load(app.prog + "LIB/BM3LIB.PLB"), 1);
  uint32_t bitmaps = index.FindClassByName("OLDPROJ", kLibraryBitmaps);
  uint32_t textures = index.FindClassByName("OLDPROJ", kLibraryTextures);
  // Class number 0 means that no class of that name was found. Stopping here keeps the lookups
  // below from dereferencing a null result.
  ASSERT_NE(bitmaps, 0u);
  ASSERT_NE(textures, 0u);
  EXPECT_EQ(index.FindClass(bitmaps, kLibraryBitmaps)->value, 6u);
  EXPECT_EQ(index.FindClass(textures, kLibraryTextures)->value, 5u);
  ASSERT_TRUE(index.FindMember("LOGO", kLibraryBitmaps));
  // The path is stored relative to the program folder and with backslashes. The "Restore previous
  // system" dialog stores a full path instead, as its own test shows.
  EXPECT_EQ(index.FindMember("LOGO", kLibraryBitmaps)->text, "LIB\\BMPM\\LOGO.BMP");
  ASSERT_TRUE(index.FindMember("WOOD", kLibraryTextures));
  EXPECT_EQ(index.FindMember("WOOD", kLibraryTextures)->text, "LIB\\TEXM\\WOOD.TEX");

  ExpectBuilds();
}

TEST_F(EarlierRestoreTest, OpenProjectOfTheSameNameIsReloaded) {
  MakeBackup(kMono320El);
  app.proj.name = "OLDPROJ";
  // A panel code that the backup cannot produce, so the change to 230 proves that the open project
  // was read again from the new definition file.
  app.proj.panel = "999";
  ASSERT_TRUE(RestoreEarlierBackup(context).restored) << log;
  EXPECT_EQ(app.proj.panel, "230");
  EXPECT_EQ(app.proj.filePlb, "BM3LIB.PLB");
  EXPECT_EQ(app.infoUpdates, 1);
}

// ---- The overwrite question --------------------------------------------------------------------

TEST_F(EarlierRestoreTest, OverwriteAnswersDecideWhatHappensToExistingMembers) {
  // The library holds BRICK and ICON, which the backup also brings, so up to two questions arise.
  // Answering one by one asks twice, overwrite all settles both with the first answer, and a
  // cancel ends the run at the first question with both files kept and no project written.
  struct Case {
    const char* what;
    std::vector<int> answers;
    size_t questions;
    bool brickKept, iconKept, restored;
  } cases[] = {
      {"OK each", {plat::kIdOk, plat::kIdOk}, 2, false, false, true},
      {"No each", {CDlgOverwrite::kNo, CDlgOverwrite::kNo}, 2, true, true, true},
      {"all at the first", {CDlgOverwrite::kWriteOverAll}, 1, false, false, true},
      {"cancel", {plat::kIdCancel}, 1, true, true, false},
  };
  app.UseTable(TableWithColourPanel());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts with a new library and no definition file, so what is found afterwards
    // comes from this case. The project folder is not cleared, and the expected counts leave no
    // room for questions about screens already in it.
    fs::remove_all(app.prog + "LIB");
    for (const char* sub : {"LIB/TEX", "LIB/BMP"}) fs::create_directories(app.prog + sub);
    fs::remove(app.prog + "SYSTEM/OLDPROJ.PRO");
    MakeBackup(kColour640x400);
    MakeLibraryWithMembers("BC3LIB.PLB");
    answers.assign(c.answers.begin(), c.answers.end());
    questions.clear();
    log.clear();
    EarlierRestoreOutcome out = RestoreEarlierBackup(context);
    EXPECT_EQ(out.restored, c.restored) << log;
    ASSERT_EQ(questions.size(), c.questions);
    EXPECT_NE(questions[0].find(" already exist. overwrite ?"), std::string::npos) << questions[0];
    EXPECT_EQ(LoadBytes(libBrick) == plat::Bytes({1, 2, 3}), c.brickKept);
    EXPECT_EQ(LoadBytes(libIcon) == plat::Bytes({4, 5, 6}), c.iconKept);
    EXPECT_EQ(fs::exists(app.prog + "SYSTEM/OLDPROJ.PRO"), c.restored);
    if (!c.restored) {
      EXPECT_EQ(log, "");  // a cancel ends the restore silently
    }
  }
}

TEST_F(EarlierRestoreTest, OverwriteDialogAnswersTheRestore) {
  app.UseTable(TableWithColourPanel());
  MakeBackup(kColour640x400);
  MakeLibraryWithMembers("BC3LIB.PLB");
  // Without the callback the restore has to open the "Message" dialog itself. The handler below is
  // installed first because that dialog runs modally inside the restore call.
  context.askOverwrite = nullptr;
  ui.OnModal(ctl::dlg::Message, [](plat::Dialog& d) {
    EXPECT_NE(d.Item(ow::Question).text().find("already exist. overwrite ?"), std::string::npos);
    d.UserClick(CDlgOverwrite::kWriteOverAll);
  });
  EXPECT_TRUE(RestoreEarlierBackup(context).restored) << log;
  // Two members exist, but overwrite all covers the second one, so the dialog is opened once.
  ASSERT_EQ(ui.modalRuns().size(), 1u);
  EXPECT_EQ(ui.modalRuns()[0].result, CDlgOverwrite::kWriteOverAll);
}

// ---- Colour backups and the bitmap pad ----------------------------------------------------------

TEST_F(EarlierRestoreTest, ColourBackupWithoutBitmapPadAsksForOne) {
  app.UseTable(TableWithColourPanel());
  MakeBackup(kColour640x400);
  EarlierRestoreOutcome out = RestoreEarlierBackup(context);
  ASSERT_TRUE(out.restored) << log;
  EXPECT_TRUE(out.showBitmapPad);
  EXPECT_FALSE(out.finished);
  EXPECT_EQ(lastSelected,
            "....restoration normally finished.\r\nrun bitmap pad if necessary.The operation make a agree with\r\n"
            "screen color which was specified by restored bitmap color.");
  const std::string pad = context.projectFolder + "OLDPROJ.BPL";
  // The backup had no pad file, so the restore leaves an empty one in the project folder, and the
  // user is asked to run the bitmap pad.
  ASSERT_TRUE(fs::exists(pad));
  EXPECT_EQ(fs::file_size(pad), 0u);

  // The button: the user ties LOGO to MAIN, and LOGO takes MAIN's first 16 colours.
  app.bitmapPad = [](std::vector<BitmapPadEntry>& entries) {
    for (auto& e : entries)
      if (e.bitmap == "LOGO") e.screen = "MAIN";
    return true;
  };
  // Works with the environment and library path that the restore left in the context, so it must
  // follow a successful restore with the same context.
  RunRestoredBitmapPad(context);
  ASSERT_FALSE(app.shownPad.empty());
  EXPECT_NE(ReadFile(pad).find("LOGO, MAIN"), std::string::npos) << ReadFile(pad);
  uint32_t palette[256];
  ASSERT_EQ(ReadDataFilePalette(palette, context.projectFolder + "MAIN.PAD"), 1);
  plat::Bytes bmp = LoadBytes(app.prog + "LIB/BMP/LOGO.BMP");
  ASSERT_GE(bmp.size(), 118u);
  for (int i = 0; i < 16; ++i) {
    // Palette entries are 0x00BBGGRR, while a bitmap's colour table holds blue, green, red and a
    // reserved byte. The table starts at byte 54, after headers of 14 and 40 bytes, and its 16
    // entries end at 118. Entry 1 thus has blue at 58, green at 59 and red at 60.
    EXPECT_EQ(bmp[54 + 4 * i], uint8_t(palette[i] >> 16)) << i;
    EXPECT_EQ(bmp[55 + 4 * i], uint8_t(palette[i] >> 8)) << i;
    EXPECT_EQ(bmp[56 + 4 * i], uint8_t(palette[i])) << i;
  }
}

TEST_F(EarlierRestoreTest, ColourBackupWithBitmapPadTakesTheScreenPalettesAtOnce) {
  app.UseTable(TableWithColourPanel());
  MakeBackup(kColour640x400);
  // One line of a pad file: the bitmap, a comma and its screen. It names SUB, where the test above
  // uses MAIN, and with the assignment already in the backup the restore applies the colours
  // itself and does not offer the button.
  fx::Save(src + "OLDPROJ.BPL", plat::Bytes{'L', 'O', 'G', 'O', ',', ' ', 'S', 'U', 'B', '\r', '\n'});
  EarlierRestoreOutcome out = RestoreEarlierBackup(context);
  ASSERT_TRUE(out.restored) << log;
  EXPECT_TRUE(out.finished);
  EXPECT_FALSE(out.showBitmapPad);
  EXPECT_NE(log.find("Color palette of restored bmp is initialized.\r\n"), std::string::npos) << log;
  EXPECT_EQ(lastSelected, "....restoration normally finished.\r\n");
  uint32_t palette[256];
  ASSERT_EQ(ReadDataFilePalette(palette, context.projectFolder + "SUB.PAD"), 1);
  plat::Bytes bmp = LoadBytes(app.prog + "LIB/BMP/LOGO.BMP");
  ASSERT_GE(bmp.size(), 118u);
  EXPECT_EQ(bmp[54 + 4 * 9], uint8_t(palette[9] >> 16));
  EXPECT_EQ(bmp[56 + 4 * 9], uint8_t(palette[9]));
}

TEST(WriteBitmapPalette16, OnlySixteenColourBitmapsChange) {
  const std::string dir = std::string(QX_TEST_TMP) + "/palette/";
  fs::create_directories(dir);
  // Builds a bitmap of 16 x 8 dots: 14 bytes of file header, 40 of info header, 64 of colour table
  // and 64 of pixels. Eight rows of 16 dots at 4 bits make those 64 bytes. For 8 bits the layout
  // stays the same, so the depth field alone causes the refusal.
  auto bitmap = [](uint16_t bits) {
    plat::ByteWriter w;
    w.u8('B');
    w.u8('M');
    w.u32(118 + 64);
    w.zeros(4);
    w.u32(118);
    w.u32(40);
    w.u32(16);
    w.u32(8);
    w.u16(1);
    w.u16(bits);
    w.zeros(24);
    for (int i = 0; i < 16; ++i) w.u32(0x00ABCDEF);
    w.zeros(64);
    return w.take();
  };
  uint32_t palette[256];
  // The three colour bytes of an entry differ, so swapped channels are noticed. Entry 5 is
  // 0x00050A0F, which must be stored as 05, 0A, 0F at bytes 74 to 76.
  for (uint32_t i = 0; i < 256; ++i) palette[i] = 0x00010203u * i;
  fx::Save(dir + "four.bmp", bitmap(4));
  fx::Save(dir + "eight.bmp", bitmap(8));
  // 50 bytes end before the 54 bytes of headers are complete, so there is no colour table to write
  // into.
  fx::Save(dir + "short.bmp", plat::Bytes(50, 'B'));
  EXPECT_TRUE(WriteBitmapPalette16(dir + "four.bmp", palette));
  EXPECT_FALSE(WriteBitmapPalette16(dir + "eight.bmp", palette));
  EXPECT_FALSE(WriteBitmapPalette16(dir + "short.bmp", palette));
  EXPECT_FALSE(WriteBitmapPalette16(dir + "missing.bmp", palette));
  plat::Bytes four = LoadBytes(dir + "four.bmp");
  EXPECT_EQ(four[54 + 4 * 5], uint8_t(palette[5] >> 16));
  EXPECT_EQ(four[55 + 4 * 5], uint8_t(palette[5] >> 8));
  EXPECT_EQ(four[56 + 4 * 5], uint8_t(palette[5]));
  EXPECT_EQ(four[57 + 4 * 5], 0x00);  // the reserved byte stays
  // A refused bitmap must be unchanged byte for byte, not just reported as refused.
  EXPECT_EQ(LoadBytes(dir + "eight.bmp"), bitmap(8));
}

}  // namespace

// ---- The dialogs ---------------------------------------------------------------------------------

namespace {

class OverwriteDialogTest : public ProjectTest {};

// Closes the dialog by each button and by the Enter and Escape keys, then feeds the answer to
// OverwriteAnswerStep. The two have to agree: an answer without a step of its own becomes -1,
// which stops the run.
TEST_F(OverwriteDialogTest, EachWayOutGivesItsAnswer) {
  struct Case {
    const char* what;
    std::function<void(plat::Dialog&)> act;
    int result;
  } cases[] = {
      {"OK", [](plat::Dialog& d) { d.UserClick(plat::kIdOk); }, plat::kIdOk},
      {"Enter", [](plat::Dialog& d) { d.UserKeyDown(0x0D); }, plat::kIdOk},
      {"Write over all", [](plat::Dialog& d) { d.UserClick(3); }, CDlgOverwrite::kWriteOverAll},
      {"No", [](plat::Dialog& d) { d.UserClick(4); }, CDlgOverwrite::kNo},
      {"Cancel", [](plat::Dialog& d) { d.UserClick(plat::kIdCancel); }, plat::kIdCancel},
      {"Escape", [](plat::Dialog& d) { d.UserKeyDown(0x1B); }, plat::kIdCancel},
  };
  for (const auto& c : cases) {
    // AskOverwrite returns only after the dialog has closed, so the action that closes it is set
    // up before the call.
    ui.OnModal(ctl::dlg::Message, c.act);
    EXPECT_EQ(AskOverwrite("BRICK already exist. overwrite ?", nullptr), c.result) << c.what;
    EXPECT_EQ(OverwriteAnswerStep(c.result),
              c.result == plat::kIdOk                     ? OVR_STEP_OVERWRITE
              : c.result == CDlgOverwrite::kWriteOverAll ? OVR_STEP_OVERWRITE_ALL
              : c.result == CDlgOverwrite::kNo           ? OVR_STEP_SKIP
                                                          : -1)
        << c.what;
  }
}

// The question is shown, and goes into the message log as a message box's does, so that a
// program driven from outside reads it.
TEST_F(OverwriteDialogTest, ShowsTheQuestionAndLogsIt) {
  namespace fs = std::filesystem;
  const fs::path log = fs::path(QX_TEST_TMP) / "overwrite-boxes.log";
  // The whole file is compared at the end, so a log from an earlier run must be gone before the
  // dialog opens.
  fs::remove(log);
  ::setenv("QX_MESSAGE_LOG", log.c_str(), 1);
  {
    CDlgOverwrite d("Texture ICON already exist. overwrite ?");
    // Declared after the dialog and therefore destroyed before it. The inner block ends both
    // before the log variable is removed and the file is read.
    plat::OpenDialog open(d);
    EXPECT_EQ(d.Item(ow::Question).text(), "Texture ICON already exist. overwrite ?");
    EXPECT_EQ(d.caption(), "Message");
  }
  ::unsetenv("QX_MESSAGE_LOG");
  std::ifstream in(log, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "Message\tTexture ICON already exist. overwrite ?\n");
}

// Runs the dialog on the same backup set and recorders as the direct restore, so both ways can be
// compared in the files they leave.
class RestorePrevSystemTest : public EarlierRestoreTest {
 protected:
  // Confirms the backup's system file in the open dialog.
  void Confirm(CDlgRestorePrevSystem& d) {
    d.UserSetText(rp::SystemFile, context.systemFile);
    // Typing a path is not enough to enable OK; the header has to be read by the confirm button
    // first.
    EXPECT_FALSE(d.Item(plat::kIdOk).enabled());
    d.UserClick(rp::ConfirmSystemFile);
  }
};

TEST_F(RestorePrevSystemTest, ColourBackupOnALargerPanelRestoresIntoANewProject) {
  // The sample table has no 640 x 400 colour panel, which makes the direct restore fail with E103.
  // The dialog instead offers a larger panel and a placement, so the same backup can be restored.
  MakeBackup(kColour640x400);
  CDlgRestorePrevSystem d(app);
  d.askOverwrite = context.askOverwrite;
  plat::OpenDialog open(d);
  EXPECT_EQ(d.Item(rp::SystemGroup).text(), "Previous system");
  EXPECT_EQ(d.Item(rp::Messages).text(), "Input or select system backup file name , press confirm button please.\r\n");
  ASSERT_GE(d.Item(rp::Panel).count(), 2);  // QX-410 and QX-450; the 600 model is not offered
  Confirm(d);
  // The comment's code page bytes 8C C3 82 A2 appear here as the UTF-8 bytes of the same two
  // characters.
  EXPECT_EQ(d.Item(rp::SystemInfo).text(),
            "Comment : old project \xE5\x8F\xA4\xE3\x81\x84\r\nPanel : 640 x 400, Color, Normal place\r\n");
  EXPECT_EQ(d.Item(rp::ProjectName).text(), "OLDPROJ");
  // The proposed folder is made from the program folder and the project name, not from the folder
  // stored in the header.
  EXPECT_EQ(d.Item(rp::ProjectFolder).text(), app.prog + "OLDPROJ/");
  // No panel of 640 x 400: the first one that holds it, with the placement to choose.
  EXPECT_NE(d.Item(rp::Panel).ItemText(d.Item(rp::Panel).curSel()).find("QX-410"), std::string::npos);
  EXPECT_EQ(d.Item(rp::Normal).check(), 1);
  EXPECT_EQ(d.Item(rp::LibraryFile).text(), "BCLIB.PLB");
  EXPECT_TRUE(d.Item(rp::Centre).enabled());
  EXPECT_NE(d.Item(rp::Messages).text().find("Panel is not same."), std::string::npos);
  EXPECT_TRUE(d.Item(plat::kIdOk).enabled());
  // Choosing a placement settles the difference in size, and the warning gives way to the message
  // that the restore can run.
  d.UserClick(rp::Centre);
  EXPECT_EQ(d.Item(rp::Messages).text(), "Execute possibly.\r\n");

  d.UserClick(plat::kIdOk);
  // OK merely starts the run: the state becomes 1 and the button is disabled. The work is done as
  // time passes, so the clock has to be advanced before any result can be checked.
  EXPECT_EQ(d.state(), 1u);
  EXPECT_FALSE(d.Item(plat::kIdOk).enabled());
  ui.Advance(100);
  EXPECT_EQ(d.state(), 0u);
  EXPECT_EQ(d.restored, 1u) << d.Item(rp::Messages).text();
  EXPECT_EQ(d.Item(plat::kIdCancel).text(), "Exit");
  EXPECT_TRUE(d.Item(rp::BitmapPad).visible());
  EXPECT_EQ(ProjectKey("Page 1", "Panel"), "410");
  EXPECT_EQ(ProjectKey("Page 1", "FilePLB"), "BCLIB.PLB");
  LibraryIndex index;
  ASSERT_EQ(index.Load(app.prog + "LIB/BCLIB.PLB"), 1);
  ASSERT_TRUE(index.FindMember("LOGO", kLibraryBitmaps));
  // The dialog gives the new bitmaps a folder of their own, named after the project, below the
  // library's bitmap folder.
  EXPECT_EQ(index.FindMember("LOGO", kLibraryBitmaps)->text, app.prog + "LIB/BMP/OLDPROJ/LOGO.BMP");
  EXPECT_TRUE(fs::exists(app.prog + "LIB/BMP/OLDPROJ/LOGO.BMP"));
  ExpectBuilds();
  d.UserClick(plat::kIdCancel);
  EXPECT_FALSE(d.IsOpen());
}

// The system file's field holds the path as the file system names it: a backup set named 能力
// in a folder 表示 (both with a second byte of "\\"), typed in, gives the project its name, shown
// in the name and folder fields as the file system names it, and restores into that folder.
TEST_F(RestorePrevSystemTest, AJapaneseBackupTypedIntoTheFieldRestoresUnderItsName) {
  MakeBackup(kColour640x400);
  const std::string japanese = root + "/表示/";
  fs::create_directories(japanese);
  for (const auto& e : fs::directory_iterator(src)) {
    std::string file = e.path().filename().string();
    // Renames only the files that carry the project's name. Cutting at 7 leaves the dot and the
    // extension, so "OLDPROJ.CFG" keeps ".CFG"; the other files, such as MAIN.PAC, keep the names
    // by which the set refers to them.
    if (file.rfind("OLDPROJ.", 0) == 0) file = "能力" + file.substr(7);
    fs::copy_file(e.path(), japanese + file);
  }
  CDlgRestorePrevSystem d(app);
  d.askOverwrite = context.askOverwrite;
  plat::OpenDialog open(d);
  d.UserSetText(rp::SystemFile, japanese + "能力.CFG");
  d.UserClick(rp::ConfirmSystemFile);
  EXPECT_EQ(d.Item(rp::ProjectName).text(), "能力");
  EXPECT_EQ(d.Item(rp::ProjectFolder).text(), app.prog + "能力/");
  ASSERT_TRUE(d.Item(plat::kIdOk).enabled()) << d.Item(rp::Messages).text();
  d.UserClick(rp::Centre);
  d.UserClick(plat::kIdOk);
  ui.Advance(100);
  EXPECT_EQ(d.restored, 1u) << d.Item(rp::Messages).text();
  EXPECT_TRUE(fs::exists(app.prog + "SYSTEM/能力.PRO"));
  EXPECT_TRUE(fs::exists(app.prog + "能力/MAIN.PAD"));
  EXPECT_TRUE(fs::exists(app.prog + "LIB/BMP/能力/LOGO.BMP"));
}

TEST_F(RestorePrevSystemTest, EditingTheSystemFileAfterConfirmingDisablesOk) {
  MakeBackup(kColour640x400);
  CDlgRestorePrevSystem d(app);
  plat::OpenDialog open(d);
  Confirm(d);
  ASSERT_TRUE(d.Item(plat::kIdOk).enabled());
  // A single typed character makes the confirmed header stale, so the confirmation is dropped and
  // the controls that depend on it are disabled. Otherwise OK would run with settings read from a
  // different file.
  d.UserType(rp::SystemFile, "X");
  EXPECT_FALSE(d.Item(plat::kIdOk).enabled());
  EXPECT_FALSE(d.Item(rp::Centre).enabled());
  EXPECT_EQ(d.confirmed, 0u);
  d.UserClick(plat::kIdOk);
  EXPECT_EQ(d.state(), 0u);
}

// Goes through the input checks in the order the user meets them: an empty system file field, a
// file that does not exist, then the project name and the folder after OK. The last two show a
// box, put the focus on the field to correct and leave the state at 0.
TEST_F(RestorePrevSystemTest, InputErrorsStopBeforeAnythingIsWritten) {
  MakeBackup(kColour640x400);
  CDlgRestorePrevSystem d(app);
  plat::OpenDialog open(d);
  d.UserClick(rp::ConfirmSystemFile);
  EXPECT_EQ(d.Item(rp::Messages).text(),
            "Input or select system backup file name , press confirm button please.\r\n"
            "input or select system file name please.\r\n");
  d.UserSetText(rp::SystemFile, src + "NONE.CFG");
  d.UserClick(rp::ConfirmSystemFile);
  EXPECT_NE(d.Item(rp::Messages).text().find("no system file.\r\n"), std::string::npos);
  Confirm(d);
  d.UserType(rp::ProjectName, "LONGNAME9");
  EXPECT_EQ(d.Item(rp::ProjectName).text().size(), 8u);  // nine characters cannot be typed
  // CON is short enough for the field but is a reserved device name on DOS and Windows, so it must
  // be refused as a project name.
  d.UserSetText(rp::ProjectName, "CON");
  d.UserClick(plat::kIdOk);
  EXPECT_TRUE(Shown("Project name invalid."));
  EXPECT_EQ(d.focus(), rp::ProjectName);
  // The name has to be valid now, because it is checked before the folder and would hide the
  // folder error.
  d.UserSetText(rp::ProjectName, "NEWPROJ");
  d.UserSetText(rp::ProjectFolder, "");
  d.UserClick(plat::kIdOk);
  EXPECT_TRUE(Shown("Folder name invalid.('\\' must be added at the end)"));
  EXPECT_EQ(d.focus(), rp::ProjectFolder);
  EXPECT_EQ(d.state(), 0u);
  EXPECT_FALSE(fs::exists(app.prog + "NEWPROJ"));
}

// A folder path as Linux writes it, without a closing "/", is taken as Make backup takes it,
// and the project is restored into that folder.
TEST_F(RestorePrevSystemTest, AFolderWithoutItsClosingSeparatorIsTaken) {
  MakeBackup(kColour640x400);
  CDlgRestorePrevSystem d(app);
  d.askOverwrite = context.askOverwrite;
  plat::OpenDialog open(d);
  Confirm(d);
  d.UserSetText(rp::ProjectFolder, app.prog + "ELSEWHERE");
  d.UserClick(plat::kIdOk);
  EXPECT_FALSE(Shown("Folder name invalid.('\\' must be added at the end)"));
  EXPECT_EQ(d.state(), 1u);
  ui.Advance(100);
  EXPECT_EQ(d.restored, 1u) << d.Item(rp::Messages).text();
  // Had the missing separator not been added, the file names would be joined directly to
  // "ELSEWHERE" and the project would land beside the folder.
  EXPECT_TRUE(fs::is_directory(app.prog + "ELSEWHERE/OBJ"));
  EXPECT_TRUE(fs::exists(app.prog + "ELSEWHERE/OLDPROJ.PAD"));
  EXPECT_EQ(ProjectKey("Page 1", "Dir"), "ELSEWHERE\\");  // stored as the project file writes folders
  ExpectBuilds();
}

TEST_F(RestorePrevSystemTest, CancelAtTheOverwriteQuestionEndsTheRunWithOkEnabled) {
  MakeBackup(kColour640x400);
  // The library of the larger panel the dialog chooses, BCLIB.PLB, not the first-generation
  // BC3LIB.PLB of the direct restore.
  MakeLibraryWithMembers("BCLIB.PLB");
  answers = {plat::kIdCancel};
  CDlgRestorePrevSystem d(app);
  d.askOverwrite = context.askOverwrite;
  plat::OpenDialog open(d);
  Confirm(d);
  d.UserClick(plat::kIdOk);
  ui.Advance(100);
  EXPECT_EQ(questions.size(), 1u);
  EXPECT_EQ(d.state(), 0u);
  EXPECT_EQ(d.restored, 0u);
  // After a cancel the confirmed header is still good, so the user can start the run again at
  // once.
  EXPECT_TRUE(d.Item(plat::kIdOk).enabled());
  EXPECT_FALSE(fs::exists(app.prog + "SYSTEM/OLDPROJ.PRO"));
}

}  // namespace

namespace {

TEST_F(RestorePrevSystemTest, ToolMenuCommandOpensTheDialog) {
  CProjectCommands commands(app);
  plat::CommandTarget target;
  commands.Register(target);
  // The command returns after the modal dialog closes, so the handler that cancels it must be in
  // place first.
  ui.OnModal(ctl::dlg::RestorePreviousSystem, [](plat::Dialog& d) { d.UserClick(plat::kIdCancel); });
  EXPECT_TRUE(target.Execute(cmd::RestorePrevSystem));
  ASSERT_EQ(ui.modalRuns().size(), 1u);
  EXPECT_EQ(ui.modalRuns()[0].caption, "Restore previous system");
  EXPECT_EQ(ui.modalRuns()[0].result, plat::kIdCancel);
}

}  // namespace

namespace {

// Without a dialog the restore asks for the next disk in a message box and tries again after each
// OK. The first OK finds SUB.PAC still missing, so the same question comes a second time, and
// Cancel then ends the run.
TEST_F(EarlierRestoreTest, NextDiskQuestionRepeatsUntilStopped) {
  MakeBackup(kMono320El);
  fx::Save(src + "OLDPROJ.SH1", {7, 7});
  fs::remove(src + "SUB.PAC");  // on the next disk
  ui.boxes.QueueAnswer(plat::kIdOk);      // the disk is not there yet: asked again
  ui.boxes.QueueAnswer(plat::kIdCancel);
  EarlierRestoreOutcome out = RestoreEarlierBackup(context);
  EXPECT_FALSE(out.restored);
  const std::vector<std::string> boxes = Boxes();
  EXPECT_EQ(std::count(boxes.begin(), boxes.end(), "Change FD and push OK button."), 2) << ::testing::PrintToString(boxes);
  EXPECT_EQ(lastSelected, "Stopped.\r\n");
  // The file is already in the project folder although the run was stopped: a stop does not take
  // back what was copied before it.
  EXPECT_EQ(LoadBytes(context.projectFolder + "OLDPROJ.SH1"), plat::Bytes({7, 7}));  // build files go along
  EXPECT_FALSE(fs::exists(app.prog + "SYSTEM/OLDPROJ.PRO"));
}

TEST_F(RestorePrevSystemTest, WaitsForTheNextDiskAndGoesOnWithOk) {
  MakeBackup(kColour640x400);
  // Kept in memory so that the same screen can be put back later, as if the next disk had been
  // inserted.
  const plat::Bytes sub = LoadBytes(src + "SUB.PAC");
  fs::remove(src + "SUB.PAC");
  CDlgRestorePrevSystem d(app);
  plat::OpenDialog open(d);
  Confirm(d);
  d.UserClick(plat::kIdOk);
  ui.Advance(100);
  // State 2 is the wait for a disk. Where the direct restore opens a box, the dialog writes the
  // request into its message area and enables OK to continue.
  EXPECT_EQ(d.state(), 2u);
  EXPECT_NE(d.Item(rp::Messages).text().find("..insert the next disk("), std::string::npos)
      << d.Item(rp::Messages).text();
  EXPECT_TRUE(d.Item(plat::kIdOk).enabled());
  // Closing now asks first; No keeps the dialog.
  ui.boxes.QueueAnswer(plat::kIdNo);
  d.UserClick(plat::kIdCancel);
  EXPECT_TRUE(d.IsOpen());
  EXPECT_TRUE(Shown("Do you want to stop restoring?"));

  fx::Save(src + "SUB.PAC", sub);
  // The same button now resumes the waiting run instead of starting a new one, and the state
  // returns to 0 once the screen has been restored.
  d.UserClick(plat::kIdOk);
  EXPECT_FALSE(d.Item(plat::kIdOk).enabled());
  ui.Advance(100);
  EXPECT_EQ(d.state(), 0u);
  EXPECT_EQ(d.restored, 1u) << d.Item(rp::Messages).text();
  EXPECT_TRUE(fs::exists(context.projectFolder + "SUB.PAD"));
}

}  // namespace

namespace {

// The backup's bitmap pad cannot be copied into the project folder: the restore stops and says so.
TEST_F(EarlierRestoreTest, FailedBitmapPadCopyIsReported) {
  app.UseTable(TableWithColourPanel());
  MakeBackup(kColour640x400);
  fx::Save(src + "OLDPROJ.BPL", plat::Bytes{'L', 'O', 'G', 'O', ',', ' ', 'S', 'U', 'B', '\r', '\n'});
  // A file cannot be written where a folder of the same name stands, which makes the copy fail
  // whatever rights the test runs with.
  fs::create_directories(context.projectFolder + "OLDPROJ.BPL");  // a folder in the copy's place
  EarlierRestoreOutcome out = RestoreEarlierBackup(context);
  EXPECT_FALSE(out.restored);
  EXPECT_EQ(lastSelected, "....error: restoration failed.\r\n");
  EXPECT_FALSE(fs::exists(app.prog + "SYSTEM/OLDPROJ.PRO"));
}

}  // namespace

namespace {

// The table gets two rows with one model name, 420 as 320 x 240 and 421 as 240 x 320. A backup
// with direction 1 has to lead to the second of them and select the vertical setting.
TEST_F(RestorePrevSystemTest, VerticalBackupTakesThePortraitMemberOfAPair) {
  std::ifstream in(QX_SOURCE_DIR "/samples/SYSTEM/ENTRY.INI", std::ios::binary);
  std::string table((std::istreambuf_iterator<char>(in)), {});
  const std::string after = "008=710, QX-710W, 1024, 768, 32, TFT, 16";
  table.insert(table.find(after) + after.size(),
               "\r\n009=420, QX-420M, 320, 240, 16, EL, 1\r\n010=421, QX-420M, 240, 320, 16, EL, 1");
  app.UseTable(table);
  MakeBackup(0x1100);  // monochrome, 320 x 240 on its side
  CDlgRestorePrevSystem d(app);
  plat::OpenDialog open(d);
  Confirm(d);
  // The information text gives the size as the resolution field names it and adds the direction in
  // words; the target size checked below has its sides swapped.
  EXPECT_NE(d.Item(rp::SystemInfo).text().find("320 x 240, Plasma, Vertical place"), std::string::npos)
      << d.Item(rp::SystemInfo).text();
  EXPECT_NE(d.Item(rp::Panel).ItemText(d.Item(rp::Panel).curSel()).find("QX-420M"), std::string::npos);
  EXPECT_EQ(d.Item(rp::Vertical).check(), 1);
  EXPECT_EQ(d.Item(rp::Normal).check(), 0);
  EXPECT_EQ(d.targetWidth, 240u);
  EXPECT_EQ(d.targetHeight, 320u);
  EXPECT_EQ(d.Item(rp::LibraryFile).text(), "BMLIB.PLB");
  EXPECT_EQ(d.Item(rp::Messages).text(), "Execute possibly.\r\n");
  // The portrait panel fits the turned screen exactly, so there is no placement to choose.
  EXPECT_FALSE(d.Item(rp::Centre).enabled());
}

}  // namespace
