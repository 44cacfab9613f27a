/*
 * Drives the one shared restore session through whole runs and through single-file conversions,
 * and checks result codes, messages and the files left on disk. A run starts with step 0, may stop
 * to ask about names the library already holds, then converts, and stops again when a source file
 * is absent. Later calls must answer the pending stop; once a run has ended or failed they are
 * refused. Backup supplies a fresh folder set and environment for a run, SingleJob the record for
 * one file. Backup::Step adds one to the session's own result to give the OVR_RESULT codes.
 */
#include "restore/restore_session.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "model/reports.h"
#include "model/data_file.h"
#include "platform/base/file.h"
#include "restore/tests/earlier_fixtures.h"
#include "restore/tests/restore_fixture.h"

namespace draxel {
namespace {

using namespace draxel::testing;

TEST(RestoreRun, StepWiseWithQuestionsAndADiskChange) {
  Backup b("steps");
  // Taking one screen out of the source folder plays the part of a backup spread over two disks.
  plat::RenameFile(b.src + "SUB.PAC", b.dir + "disk2/SUB.PAC");

  ASSERT_EQ(b.Step(0), OVR_RESULT_EXISTS);
  EXPECT_EQ(Message(*b.env), "Texture BRICK");
  // MAIN and SUB from the registration file, plus the global screen.
  EXPECT_EQ(b.env->screenCount, 3);
  // BRICK is not new although the library lists it as "brick": member names are matched without
  // regard to case.
  ASSERT_EQ(b.env->newTextureCount, 1);
  EXPECT_EQ(Name(b.env->newTextures[0]), "WOOD");
  ASSERT_EQ(b.env->newBitmapCount, 1);
  EXPECT_EQ(Name(b.env->newBitmaps[0]), "LOGO");
  EXPECT_EQ(TheSession().OffsetY(), 40);  // 640 x 400 centred on 640 x 480
  EXPECT_EQ(TheSession().OffsetX(), 0);

  // A plain overwrite answers for BRICK alone, so the run goes on to the next name in conflict.
  ASSERT_EQ(b.Step(OVR_STEP_OVERWRITE), OVR_RESULT_EXISTS);
  EXPECT_EQ(Message(*b.env), "Bitmap ICON");

  // Skipping ICON starts the conversion, which stops at the screen on the other disk.
  ASSERT_EQ(b.Step(OVR_STEP_SKIP), OVR_RESULT_NEXT_DISK);
  EXPECT_EQ(Message(*b.env), "Screen file(SUB.PAC)");
  // Files converted before the stop stay on disk, and the missing one leaves no output behind.
  EXPECT_TRUE(plat::IsFile(b.proj + "MAIN.PAD"));
  EXPECT_FALSE(plat::IsFile(b.proj + "SUB.PAD"));

  // The next call retries that very file.
  ASSERT_EQ(b.Step(OVR_STEP_CONTINUE), OVR_RESULT_NEXT_DISK);
  // Only now can the retry succeed; the call before it, with the file still absent, had to give
  // the same answer again.
  plat::RenameFile(b.dir + "disk2/SUB.PAC", b.src + "SUB.PAC");
  ASSERT_EQ(b.Step(OVR_STEP_CONTINUE), OVR_RESULT_DONE) << Message(*b.env);
  EXPECT_EQ(Message(*b.env), "");

  ReportCapture reports;
  for (const char* name : {"OLDPROJ.PAD", "MAIN.PAD", "SUB.PAD"}) {
    ScreenData screen;
    EXPECT_EQ(LoadScreenFile(b.proj + name, screen), 1) << name;
  }
  ScreenData main;
  ASSERT_EQ(LoadScreenFile(b.proj + "MAIN.PAD", main), 1);
  EXPECT_EQ(main.header.GetName(), "main");
  // The dot was drawn at (0, 0), so its stored point shows the centring offset: (480 - 400) / 2 =
  // 40 down and nothing across.
  EXPECT_EQ(RecPt(main.drawings.slots[0].record, 32), (Point16{0, 40}));
  // The global screen of a backup with bitmaps and without a bitmap-pad list: fixed colours.
  ScreenData global;
  ASSERT_EQ(LoadScreenFile(b.proj + "OLDPROJ.PAD", global), 1);
  EXPECT_EQ(RecU32(global.header.payload, 4), 0x02FF0000u);

  DrawingListData brick, wood;
  EXPECT_EQ(LoadTextureFile(b.libBrick, brick), 1);  // overwritten library member
  EXPECT_EQ(brick.header.GetName(), "brick");
  EXPECT_EQ(LoadTextureFile(b.tex + "WOOD.TEX", wood), 1);
  EXPECT_TRUE(reports.Empty());

  // 16 x 8 dots at 4 bits: 14 + 40 + 16 * 4 = 118 bytes of headers and colour table, then 8 rows
  // of 8 bytes, 182 in all.
  EXPECT_EQ(Load(b.bmp + "LOGO.BMP").size(), 182u);
  EXPECT_EQ(Load(b.libIcon), (plat::Bytes{4, 5, 6}));  // skipped
  EXPECT_FALSE(plat::IsFile(b.bmp + "ICON.BMP"));
  // The write list leaves out the skipped ICON, so a caller can tell which bitmaps the run
  // produced.
  ASSERT_EQ(b.env->writeBitmapCount, 1);
  EXPECT_EQ(Name(b.env->writeBitmaps[0]), "LOGO");

  EXPECT_EQ(Load(b.proj + "KANJI.F16").size(), 288u + 16 + 34);
  // The run is over: a further call is refused.
  EXPECT_EQ(b.Step(OVR_STEP_CONTINUE), OVR_RESULT_ERROR);
}

TEST(RestoreRun, OverwriteAllAtATextureAlsoAnswersTheBitmaps) {
  Backup b("all");
  ASSERT_EQ(b.Step(0), OVR_RESULT_EXISTS);
  ASSERT_EQ(b.Step(OVR_STEP_OVERWRITE_ALL), OVR_RESULT_DONE) << Message(*b.env);
  // LOGO is listed because it is new, ICON because the answer given at the texture BRICK covered
  // it too.
  ASSERT_EQ(b.env->writeBitmapCount, 2);
  EXPECT_EQ(Name(b.env->writeBitmaps[0]), "LOGO");
  EXPECT_EQ(Name(b.env->writeBitmaps[1]), "ICON");
  // 8 x 8 dots at 4 bits take 4 bytes a row, so 32 bytes follow the 118 of headers and table.
  EXPECT_EQ(Load(b.libIcon).size(), 118u + 32);  // the library member was overwritten
}

TEST(RestoreRun, SkippedTextureIsNotConverted) {
  Backup b("skip");
  ASSERT_EQ(b.Step(0), OVR_RESULT_EXISTS);
  // Skipping BRICK still leads to the question about ICON: a single answer does not carry over to
  // the bitmaps.
  ASSERT_EQ(b.Step(OVR_STEP_SKIP), OVR_RESULT_EXISTS);
  ASSERT_EQ(b.Step(OVR_STEP_OVERWRITE), OVR_RESULT_DONE);
  // The three bytes the fixture put there are still in place.
  EXPECT_EQ(Load(b.libBrick), (plat::Bytes{1, 2, 3}));
  EXPECT_EQ(b.env->writeBitmapCount, 2);
}

TEST(RestoreRun, WithoutAUsedNameListOnlyRegisteredTexturesAndNoBitmaps) {
  // With false the fixture writes no .FSB file, which is what makes WOOD, LOGO and ICON unknown to
  // the run.
  Backup b("nolist", false);
  ASSERT_EQ(b.Step(0), OVR_RESULT_EXISTS);
  // The one registered texture, BRICK, is already in the library, so nothing counts as new.
  EXPECT_EQ(b.env->newTextureCount, 0);
  EXPECT_EQ(b.env->newBitmapCount, 0);
  // No bitmap is known, so no second question follows and this answer runs to the end.
  ASSERT_EQ(b.Step(OVR_STEP_OVERWRITE), OVR_RESULT_DONE) << Message(*b.env);
  EXPECT_EQ(TheSession().Textures().size(), 1u);
  EXPECT_TRUE(TheSession().Bitmaps().empty());
  EXPECT_FALSE(plat::IsFile(b.tex + "WOOD.TEX"));
  EXPECT_EQ(b.env->writeBitmapCount, 0);
}

TEST(RestoreRun, StartFailures) {
  {
    Backup b("nocfg");
    plat::RemoveFile(b.src + "OLDPROJ.CFG");
    ASSERT_EQ(b.Step(0), OVR_RESULT_ERROR);
    EXPECT_EQ(Message(*b.env), "Environment file(OLDPROJ.CFG)cannot be found.\r\nThis backup data possibly corrupted.");
  }
  {
    Backup b("nosrv");
    plat::RemoveFile(b.src + "OLDPROJ.SRV");
    ASSERT_EQ(b.Step(0), OVR_RESULT_ERROR);
    EXPECT_EQ(Message(*b.env), "Registration file(OLDPROJ.SRV)cannot be found.\r\nThis backup data possibly corrupted.");
  }
  {
    Backup b("small");
    // The fixture's project is 640 x 400 dots and cannot fit on 320 x 240.
    b.env->width = 320;
    b.env->height = 240;
    ASSERT_EQ(b.Step(0), OVR_RESULT_ERROR);
    EXPECT_EQ(Message(*b.env), "Cannot be converted to this panel.\r\n");
  }
  {
    Backup b("vertical");  // a vertical 320 x 240 project is 240 x 320 dots
    fx::Save(b.src + "OLDPROJ.CFG", fx::Cfg(0x1100));
    b.env->width = 240;
    b.env->height = 320;
    b.env->placement = 2;
    // The counterpart to the failures above: the turned project fits its panel exactly, so the
    // start succeeds and stops at the usual question, with no room left for an offset.
    ASSERT_EQ(b.Step(0), OVR_RESULT_EXISTS);
    EXPECT_EQ(TheSession().OffsetX(), 0);
    EXPECT_EQ(TheSession().OffsetY(), 0);
  }
}

TEST(RestoreRun, ConversionFailureNamesTheFile) {
  Backup b("badscreen");
  fx::ScreenSpec bad;
  // A record the converter rejects, so the file is found and read but fails in conversion.
  bad.drawings = {fx::Rec(0x10D, 8)};
  fx::Save(b.src + "MAIN.PAC", fx::Pac(bad));
  ASSERT_EQ(b.Step(0), OVR_RESULT_EXISTS);
  ASSERT_EQ(b.Step(OVR_STEP_OVERWRITE_ALL), OVR_RESULT_ERROR);
  EXPECT_EQ(Message(*b.env), "Screen file(MAIN.PAC)converting error occurred.\r\n");
  EXPECT_FALSE(plat::IsFile(b.proj + "MAIN.PAD"));
  // A failed run is not rolled back: outputs finished earlier remain, so a caller must not take
  // their presence for success.
  EXPECT_TRUE(plat::IsFile(b.proj + "OLDPROJ.PAD"));  // written before the failure, kept
  EXPECT_EQ(b.Step(OVR_STEP_CONTINUE), OVR_RESULT_ERROR);
}

TEST(RestoreRun, UnwritableDestination) {
  Backup b("nodest");
  std::string missing = b.dir + "missing/";
  b.env->screenFolder = missing.c_str();
  // The start does not look at the destination folder; its absence shows up at the first write,
  // that of the registration file.
  ASSERT_EQ(b.Step(0), OVR_RESULT_EXISTS);
  ASSERT_EQ(b.Step(OVR_STEP_OVERWRITE_ALL), OVR_RESULT_ERROR);
  EXPECT_EQ(Message(*b.env), "Registration file(OLDPROJ.REG)cannot be opened.\r\n");
}

// A backup whose lists hold a name that is no plain file name (it would leave its folder, or add
// lines to the restored registration file) is refused at the start, before a byte is written.
TEST(RestoreRun, NamesFromTheBackupAreCheckedBeforeAnythingIsWritten) {
  const std::string kReg = "Registration file(OLDPROJ.SRV)cannot be read.\r\n";
  const std::string kList = "Listing file(OLDPROJ.FSB)cannot be read.\r\n";
  // Each row spoils one name in one list, and the expected message names the file that list came
  // from. In "\x81/X" the byte 81 is a Shift-JIS lead byte, but '/' is no valid second byte, so
  // the slash still counts as a separator; a check that skipped two bytes after a lead byte would
  // miss it.
  struct Case {
    fx::Names screens, textures, texts;  // of the registration file
    fx::Names listTextures, listBitmaps;  // of the used-name list
    std::string message;
  } cases[] = {
      {{{1, "../EVIL"}}, {}, {}, {}, {}, kReg},
      {{{1, "MAIN"}, {2, "M\r\n0009="}}, {}, {}, {}, {}, kReg},
      {{{1, "MAIN"}}, {}, {{1, "A\r\n[PAD]\r"}}, {}, {}, kReg},
      {{{1, "\x81/X"}}, {}, {}, {}, {}, kReg},
      {{{1, "MAIN"}}, {{1, "BR\nICK"}}, {}, {}, {}, kReg},
      {{{1, "MAIN"}}, {}, {}, {{1, "WO\rOD"}}, {}, kList},
      {{{1, "MAIN"}}, {}, {}, {}, {{1, "\x81/LOGO"}}, kList},
  };
  int n = 0;
  for (const Case& c : cases) {
    // n is raised here, so the failure texts below count the rows from one.
    Backup b("badnames" + std::to_string(n++));
    fx::Save(b.src + "OLDPROJ.SRV", fx::Srv(c.screens, c.textures, c.texts));
    if (c.listTextures.empty() && c.listBitmaps.empty())
      plat::RemoveFile(b.src + "OLDPROJ.FSB");  // no questions: the conversion would start at once
    else
      fx::Save(b.src + "OLDPROJ.FSB", fx::Fsb(c.listTextures, {}, c.listBitmaps));
    // "../EVIL" seen from src leads to this file. Since it exists, the refusal must come from the
    // name and not from a missing source.
    fx::Save(b.dir + "EVIL.PAC", fx::Pac(fx::ScreenSpec{}));
    EXPECT_EQ(b.Step(0), OVR_RESULT_ERROR) << n;
    EXPECT_EQ(Message(*b.env), c.message) << n;
    // src is left out because it holds the backup itself; sub-folders are accepted because Scratch
    // made them.
    for (const std::string& folder : {b.dir, b.proj, b.tex, b.bmp})
      for (const auto& e : std::filesystem::directory_iterator(folder))
        EXPECT_TRUE(e.is_directory() || e.path().filename() == "EVIL.PAC") << n << " " << e.path();
    EXPECT_EQ(b.Step(OVR_STEP_CONTINUE), OVR_RESULT_ERROR);
  }
  // An external-character name of the environment file is checked as well.
  Backup b("badfont");
  fx::Save(b.src + "OLDPROJ.CFG", fx::Cfg(0x0000, "K\r\nX"));
  EXPECT_EQ(b.Step(0), OVR_RESULT_ERROR);
  EXPECT_EQ(Message(*b.env), "Environment file(OLDPROJ.CFG)cannot be read.\r\n");
  EXPECT_TRUE(std::filesystem::is_empty(b.proj));
}

TEST(RestoreRun, NewNameListsStopAtTheirCapacity) {
  Backup b("many");
  fx::Names textures, bitmaps;
  // 1100 names of each kind exceed the 1024 entries that the environment's lists take.
  for (int i = 0; i < 1100; ++i) {
    textures.push_back({uint16_t(i), "T" + std::to_string(i)});
    bitmaps.push_back({uint16_t(i), "B" + std::to_string(i)});
  }
  fx::Save(b.src + "OLDPROJ.FSB", fx::Fsb(textures, {}, bitmaps));
  // With no library members nothing is in conflict, so step 0 asks nothing and goes straight on to
  // converting.
  b.env->textureMemberCount = 0;
  b.env->bitmapMemberCount = 0;
  ASSERT_EQ(b.Step(0), OVR_RESULT_NEXT_DISK);  // T0.FIG is not in the source folder
  EXPECT_EQ(b.env->newTextureCount, 1024);
  EXPECT_EQ(b.env->newBitmapCount, 1024);
  // The write list is filled before the conversion stops, and it is capped like the lists of new
  // names.
  EXPECT_EQ(b.env->writeBitmapCount, 1024);
  EXPECT_EQ(Name(b.env->newTextures[1023]), "T1023");
  EXPECT_EQ(Message(*b.env), "Graphic file(T0.FIG)");
}

TEST(RestoreRun, ContinuingWithoutARunIsRefused) {
  // The session outlives each test, and one before this may have left a run waiting for a disk.
  TheSession().Reset();
  OVR_ENV env{};
  // Called directly, without Backup::Step, so the result is the session's own code and not the one
  // raised by one.
  EXPECT_EQ(TheSession().Step(&env, 1), kStepError);
  EXPECT_NE(Message(env), "");
}

// ---- Single files ----

struct SingleJob {
  std::unique_ptr<INFO> info = std::make_unique<INFO>();
  SingleJob(const std::string& source, const std::string& destination, int16_t colorBits = 4) {
    *info = INFO{};
    info->width = 640;
    info->height = 480;
    info->colorBits = colorBits;
    // Each path field is 260 bytes; snprintf cuts a longer path and still ends it with a zero.
    std::snprintf(info->source, sizeof info->source, "%s", source.c_str());
    std::snprintf(info->destination, sizeof info->destination, "%s", destination.c_str());
  }
  // Unlike a step's result this one is passed on unchanged: 1 for success, 0 for failure.
  int Run() { return TheSession().Single(info.get()); }
};

// The conversion job holds no pointer: the editor and the library agree on it byte by byte.
TEST(SingleConversion, JobRecordLayout) {
  // Three 16-bit numbers fill bytes 0 to 5, then come two paths of 260 bytes and a message of
  // 1024: 6 + 260 + 260 + 1024 = 1550, with no padding.
  EXPECT_EQ(offsetof(INFO, width), 0u);
  EXPECT_EQ(offsetof(INFO, height), 2u);
  EXPECT_EQ(offsetof(INFO, colorBits), 4u);
  EXPECT_EQ(offsetof(INFO, source), 6u);
  EXPECT_EQ(offsetof(INFO, destination), 266u);
  EXPECT_EQ(offsetof(INFO, message), 526u);
  EXPECT_EQ(sizeof(INFO), 1550u);
}

TEST(SingleConversion, ScreenByItsExtensionInAnyCase) {
  std::string dir = Scratch("single");
  fx::Save(dir + "src/work.pac", fx::Pac(fx::ScreenSpec{}));
  // The destination's own extension is replaced by the one that fits the source's kind, so .XYZ
  // becomes .PAD.
  SingleJob job(dir + "src/work.pac", dir + "proj/SCREEN1.XYZ");
  ASSERT_EQ(job.Run(), 1);
  EXPECT_STREQ(job.info->message, "");
  ScreenData screen;
  ReportCapture reports;
  ASSERT_EQ(LoadScreenFile(dir + "proj/SCREEN1.PAD", screen), 1);
  EXPECT_EQ(screen.header.Width(), 640);
  EXPECT_FALSE(plat::IsFile(dir + "proj/SCREEN1.XYZ"));
}

// The destination's extension is found letter by letter: 表 (95 5C) is a letter, not a separator,
// whether it ends the name, its extension or a folder's name.
TEST(SingleConversion, DestinationNamesWithABackslashSecondByte) {
  std::string dir = Scratch("singlembcs");
  fx::Save(dir + "src/work.pac", fx::Pac(fx::ScreenSpec{}));
  // The rows cover an extension that ends in 5C and is replaced whole, a name without a dot that
  // gets .PAD added, and a dot that follows the 5C byte.
  const struct {
    std::string destination, made;
  } cases[] = {
      {"proj/SCREEN1.X\x95\x5C", "proj/SCREEN1.PAD"},
      {"proj/\x95\x5C", "proj/\x95\x5C.PAD"},
      {"proj/A\x95\x5C.B", "proj/A\x95\x5C.PAD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.destination);
    SingleJob job(dir + "src/work.pac", dir + c.destination);
    ASSERT_EQ(job.Run(), 1);
    EXPECT_TRUE(plat::IsFile(dir + c.made));
  }
  // This name would appear if 5C were read as a backslash: the dot would seem to belong to a
  // folder, and .PAD would be added instead of replacing the extension.
  EXPECT_FALSE(plat::IsFile(dir + "proj/SCREEN1.X\x95\x5C.PAD"));
}

TEST(SingleConversion, Failures) {
  std::string dir = Scratch("singlefail");
  fx::Save(dir + "src/A.PAC", fx::Pac(fx::ScreenSpec{}));
  fx::ScreenSpec old;
  old.kind = 1;
  fx::Save(dir + "src/OLD.PAC", fx::Pac(old));
  // The file exists, so the failure below is down to its extension alone. The message stays empty
  // there, which sets an unsupported kind apart from a conversion that went wrong.
  fx::Save(dir + "src/A.TXT", {1});

  SingleJob other(dir + "src/A.TXT", dir + "proj/A");
  EXPECT_EQ(other.Run(), 0);
  EXPECT_STREQ(other.info->message, "");

  SingleJob missing(dir + "src/NONE.PAC", dir + "proj/NONE");
  EXPECT_EQ(missing.Run(), 0);
  EXPECT_EQ(std::string(missing.info->message), "Failed to read file[" + dir + "src/NONE.PAC]. no such file\r\n");

  // A folder or a pipe at the source's name is named with what it is.
  std::filesystem::create_directories(dir + "src/DIR.PAC");
  SingleJob folder(dir + "src/DIR.PAC", dir + "proj/DIR");
  EXPECT_EQ(folder.Run(), 0);
  EXPECT_EQ(std::string(folder.info->message).rfind("Failed to read file[" + dir + "src/DIR.PAC]. ", 0), 0u)
      << folder.info->message;
  // The system's wording differs by platform, so only its presence is checked: the message must be
  // longer than the same frame with no reason in it.
  EXPECT_GT(std::string(folder.info->message).size(), ("Failed to read file[" + dir + "src/DIR.PAC]. \r\n").size());

  SingleJob unwritable(dir + "src/A.PAC", dir + "nofolder/A.PAD");
  EXPECT_EQ(unwritable.Run(), 0);
  // The message gives the path actually written to, with the extension already settled.
  EXPECT_EQ(std::string(unwritable.info->message), "Failed to write file[" + dir + "nofolder/A.PAD].\r\n");

  // A file that does not convert is named with what went wrong.
  SingleJob version(dir + "src/OLD.PAC", dir + "proj/OLD");
  EXPECT_EQ(version.Run(), 0);
  EXPECT_EQ(std::string(version.info->message), "Failed to convert file[" + dir + "src/OLD.PAC]. version is different.\r\n");
  EXPECT_FALSE(plat::IsFile(dir + "proj/OLD.PAD"));

  // The text's name holds line breaks and a section head, which would become lines of the .REG
  // file if copied; the conversion fails and no file is made.
  fx::Save(dir + "src/BAD.SRV", fx::Srv({{1, "MAIN"}}, {}, {{1, "A\r\n[PAD]\r"}}));
  SingleJob injected(dir + "src/BAD.SRV", dir + "proj/BAD");
  EXPECT_EQ(injected.Run(), 0);
  EXPECT_EQ(std::string(injected.info->message), "Failed to convert file[" + dir + "src/BAD.SRV]. converting error occurred.\r\n");
  EXPECT_FALSE(plat::IsFile(dir + "proj/BAD.REG"));
}

TEST(SingleConversion, EndsARunInProgress) {
  Backup b("interrupted");
  // The run now waits for an answer about BRICK.
  ASSERT_EQ(b.Step(0), OVR_RESULT_EXISTS);
  SingleJob job(b.src + "BRICK.FIG", b.tex + "BRICK");
  ASSERT_EQ(job.Run(), 1);
  EXPECT_TRUE(plat::IsFile(b.tex + "BRICK.TEX"));
  // The single conversion used the same session and dropped the waiting run, so its answer finds
  // nothing to continue.
  EXPECT_EQ(b.Step(OVR_STEP_OVERWRITE), OVR_RESULT_ERROR);
}

}  // namespace
}  // namespace draxel
