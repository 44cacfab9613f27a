/*
 * Checks a build session end to end against real folders: model-dependent answers, the path made
 * for each file kind, reading and writing those files, the two message logs, and text mapping.
 * Tests typically make a project fixture, hand its project to the session through a context call,
 * act, and then compare return values or the bytes on disk. The extended context call lets the
 * session see the model extension; the plain one passes the project's head alone and so falls back
 * to defaults. The session goes on reading the caller's project after the call, so the fixture has
 * to stay alive while the session is used. Log lines gather in the session's buffer until a flush
 * writes them and frees it. The code page is state of the whole process, so tests that change it
 * put the default back.
 */
#include "buildlib/frame/build_session.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "buildlib/frame/kind_files.h"
#include "buildlib/frame/tests/project_fixture.h"
#include "platform/base/codepage.h"
#include "platform/base/input_limits.h"
#include "platform/base/path.h"

namespace kiltrum {
namespace {

namespace fs = std::filesystem;

// Reads in binary, so CR LF pairs show up as they are stored. A file that cannot be opened gives
// an empty string, the same as an empty file; where the difference matters, a test asks for
// existence separately.
std::string ReadText(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Replaces the whole contents without changing line ends. The temporary stream closes at the end
// of the statement, so the text is on disk before the session looks at the file.
void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The cases put models 200 to 399 in the PAC range and 600 to 699 in the little-endian one. Backup
// size does not follow the same borders: 505 has none, while 499 and 510 on either side of it have
// 0x3FC00, and from 700 on it is 0xFC00 again.
TEST(ModelTests, RangesByPanelModel) {
  struct Case {
    uint32_t model;
    bool pac, little;
    uint32_t backup;
  } cases[] = {
      {200, true, false, 0xFC00},   {350, true, false, 0xFC00},  {399, true, false, 0xFC00},
      {400, false, false, 0x3FC00}, {499, false, false, 0x3FC00}, {505, false, false, 0},
      {510, false, false, 0x3FC00}, {599, false, false, 0x3FC00}, {600, false, true, 0x3FC00},
      {699, false, true, 0x3FC00},  {700, false, false, 0xFC00},  {750, false, false, 0xFC00},
  };
  test::ProjectFixture p(QX_TEST_TMP "/model");
  BuildSession s;
  for (const Case& c : cases) {
    p.proj.ext.panelModel = c.model;
    s.SetBuildContext99(&p.proj, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(s.IsPacModel(), c.pac) << c.model;
    EXPECT_EQ(s.IsLittleEndianModel(), c.little) << c.model;
    EXPECT_EQ(s.IsYp6Model(), c.little) << c.model;
    EXPECT_EQ(s.GetBackupMemorySize(), c.backup) << c.model;
  }
  // A successful flush frees the log buffer; this test never flushes, so it frees the buffer
  // itself. The other tests that end without a flush do the same.
  BufFree(s.log);
}

// Both calls get the same project, whose extension says model 650 and edition 1. The plain call
// receives the head alone, so it must forget the extension the earlier call supplied and answer
// with the defaults: big-endian, 0xFC00 of backup memory and a text limit of 1025.
TEST(ModelTests, PlainCallSeesNoExtension) {
  test::ProjectFixture p(QX_TEST_TMP "/plain", 650);
  p.proj.ext.edition = 1;
  BuildSession s;
  s.SetBuildContext99(&p.proj, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_TRUE(s.IsLittleEndianModel());
  EXPECT_EQ(s.GetTextLimit(), 10241);
  s.SetBuildContext(&p.proj.head, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_FALSE(s.IsLittleEndianModel());
  EXPECT_FALSE(s.IsPacModel());
  EXPECT_EQ(s.GetBackupMemorySize(), 0xFC00u);
  EXPECT_EQ(s.GetTextLimit(), 1025);
  BufFree(s.log);
}

// The word is a sum of independent parts: 0x8000 for a little-endian model, 0x1000 for portrait, a
// screen size code in the 0x0F00 digit, and 2 in the low byte unless the screen has one color bit.
// Model 650 thus gives 0x8000 + 0x0200 + 0x0002 = 0x8202.
TEST(ModelTests, ScreenModelWord) {
  test::ProjectFixture p(QX_TEST_TMP "/word", 650);
  BuildSession s;
  s.SetBuildContext99(&p.proj, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(s.GetScreenModelWord(), 0x8202);
  p.proj.ext.panelModel = 450;
  p.proj.head.portrait = 1;
  EXPECT_EQ(s.GetScreenModelWord(), 0x1202);
  p.proj.head.portrait = 0;
  p.proj.head.colorBits = 1;
  p.proj.head.screenWidth = 320;
  p.proj.head.screenHeight = 240;
  EXPECT_EQ(s.GetScreenModelWord(), 0x0100);
  // Sizes must match exactly: one pixel more than 320 leaves the size code at 0 rather than taking
  // the nearest size.
  p.proj.head.screenWidth = 321;
  EXPECT_EQ(s.GetScreenModelWord(), 0x0000);
  BufFree(s.log);
}

TEST(UpperSjis, KeepsDoubleByteCharactersWhole) {
  // The bytes 0x61 and 0x7A are the letters a and z when alone, but here they follow the lead
  // bytes 0x82 and 0xE0 and belong to those characters, so they stay. 0xB1 is a single-byte
  // character, so the q behind it is a letter and is raised.
  char name[] = "ab\x82\x61z\xE0\x7A\xB1q";
  UpperSjis(name);
  EXPECT_STREQ(name, "AB\x82\x61Z\xE0\x7A\xB1Q");
}

TEST(KindFiles, PathsByKind) {
  test::ProjectFixture p(QX_TEST_TMP "/paths", 650);
  // The entries lie directly behind the header, so one block is allocated for both. The memory
  // starts out uninitialized, which is why the count and the entry are filled in before the
  // session sees them; the test keeps ownership and frees the block at the end.
  MKC_LIB* lib = static_cast<MKC_LIB*>(::operator new(sizeof(MKC_LIB) + sizeof(MKC_LIB_ENTRY)));
  lib->count = 1;
  lib->entries[0] = {"Stone", "/lib/tex/STONE.TEX"};
  BuildSession s;
  s.SetBuildContext99(&p.proj, nullptr, nullptr, nullptr, lib, nullptr, nullptr);
  EXPECT_EQ(MakeFilePath(s, 10), p.outputDir + "DEMO.YP6");
  EXPECT_EQ(MakeFilePath(s, 1, "MAIN"), p.projectDir + "MAIN.PAD");
  EXPECT_EQ(MakeFilePath(s, 5, "MAIN"), p.projectDir + "MAIN.PA_");
  EXPECT_EQ(MakeFilePath(s, 111, "MAIN"), p.outputDir + "MAIN.PA_");
  EXPECT_EQ(MakeFilePath(s, 20), p.outputDir + "COMPILE.ERR");
  EXPECT_EQ(MakeFilePath(s, 101, "MAIN"), p.workDir + "MAIN.PAC");
  EXPECT_EQ(MakeFilePath(s, 0), p.programDir + "Kiltrum.DLL");
  // Kind 3 takes its path from the library entry, not from a project folder. The name is matched
  // without regard to case, Stone against STONE, and a name the library lacks gives no path.
  EXPECT_EQ(MakeFilePath(s, 3, "STONE"), "/lib/tex/STONE.TEX");
  EXPECT_EQ(MakeFilePath(s, 3, "BRICK"), std::nullopt);
  EXPECT_EQ(MakeFilePath(s, 9), std::nullopt);
  EXPECT_EQ(MakeFilePath(s, 200), std::nullopt);
  // No new context call is needed: the session reads the model from the caller's project each time
  // a path is made.
  p.proj.ext.panelModel = 750;
  EXPECT_EQ(MakeFilePath(s, 10), p.outputDir + "DEMO.YP5");
  s.SetBuildContext(&p.proj.head, nullptr, nullptr, nullptr, lib, nullptr, nullptr);
  // Back to a model that would give YP6 if the extension were still consulted, so the YP5 expected
  // below proves that the plain call ignores it.
  p.proj.ext.panelModel = 650;
  EXPECT_EQ(MakeFilePath(s, 10), p.outputDir + "DEMO.YP5");
  EXPECT_EQ(MakeFilePath(s, 101, "MAIN"), std::nullopt) << "no work folder without extension";
  BufFree(s.log);
  ::operator delete(lib);
}

// The folder name of 120 characters makes the paths long, and the file on disk is main.pad while
// the name made for it is MAIN.PAD. Access, read and time lookup must each find it; a missing file
// gives -1 or an empty result.
TEST(KindFiles, LongFoldersAndCaseInsensitiveLookup) {
  std::string deep = QX_TEST_TMP "/case/" + std::string(120, 'd');
  test::ProjectFixture p(deep);
  BuildSession s;
  s.SetBuildContext99(&p.proj, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  WriteText(p.projectDir + "main.pad", "PAD");
  EXPECT_EQ(AccessKindFile(s, kKindPad, "MAIN"), 0);
  auto bytes = ReadKindFile(s, kKindPad, "MAIN");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "PAD");
  EXPECT_TRUE(GetKindFileTime(s, kKindPad, "MAIN"));
  EXPECT_FALSE(GetKindFileTime(s, kKindPad, "OTHER"));
  EXPECT_EQ(AccessKindFile(s, kKindPad, "OTHER"), -1);
  BufFree(s.log);
}

// A file of exactly the name made is opened as it stands: no folder is listed for it (a project
// folder holds a file for every screen). A name of another case is still found, through the
// folder's listing.
TEST(KindFiles, AFileOfItsExactNameIsReadWithoutListingItsFolder) {
  test::ProjectFixture p(QX_TEST_TMP "/exactread");
  BuildSession s;
  s.SetBuildContext99(&p.proj, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  WriteText(p.projectDir + "MAIN.PAD", "PAD");
  WriteText(p.projectDir + "other.pad", "OTHER");
  plat::PathCache cache;
  plat::PathCacheScope scope(cache);
  auto bytes = ReadKindFile(s, kKindPad, "MAIN");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "PAD");
  // This count has to be checked before the second read. OTHER.PAD exists only as other.pad, so
  // finding it lists the folder and raises the same counter.
  EXPECT_EQ(cache.FoldersRead(), 0u);
  auto other = ReadKindFile(s, kKindPad, "OTHER");
  ASSERT_TRUE(other);
  EXPECT_EQ(std::string(other->begin(), other->end()), "OTHER");
  EXPECT_GT(cache.FoldersRead(), 0u);
  BufFree(s.log);
}

// The build's inputs read whole are refused over their kind's size, with the path and the
// reason; a file of exactly the size is read; a file that is not there gives no reason.
TEST(KindFiles, AnInputOverItsKindsSizeIsRefusedWithItsReason) {
  test::ProjectFixture p(QX_TEST_TMP "/limits");
  BuildSession s;
  s.SetBuildContext99(&p.proj, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  // Each kind is paired with the folder and extension its path is made from and with the input
  // limit that applies to it. Both driver kinds share one limit.
  struct Case {
    int16_t kind;
    std::string path;
    plat::InputKind limit;
  } cases[] = {{kKindPad, p.projectDir + "MAIN.PAD", plat::InputKind::DataFile},
               {kKindDriver, p.systemDir + "MAIN.PT5", plat::InputKind::Driver},
               {kKindDriverPac, p.systemDir + "MAIN.PT3", plat::InputKind::Driver}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const int64_t limit = plat::InputLimit(c.limit);
    WriteText(c.path, "");
    // Growing an empty file by truncate gives it the wanted size without writing the contents out,
    // which keeps a file just over the limit cheap to make.
    ASSERT_EQ(::truncate(c.path.c_str(), limit + 1), 0);
    std::string why;
    EXPECT_FALSE(ReadKindFile(s, c.kind, "MAIN", &why));
    EXPECT_EQ(why, c.path + ": " + plat::TooLargeText(limit));
    ASSERT_EQ(::truncate(c.path.c_str(), limit), 0);
    // The reason from the refused read is cleared first, so the empty text checked afterwards
    // shows that a successful read sets none.
    why.clear();
    auto bytes = ReadKindFile(s, c.kind, "MAIN", &why);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(int64_t(bytes->size()), limit);
    EXPECT_EQ(why, "");
    fs::remove(c.path);
    EXPECT_FALSE(ReadKindFile(s, c.kind, "MAIN", &why));
    EXPECT_EQ(why, "");
  }
  BufFree(s.log);
}

TEST(KindFiles, WriteModes) {
  test::ProjectFixture p(QX_TEST_TMP "/modes");
  BuildSession s;
  s.SetBuildContext99(&p.proj, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  std::string a = "a\nb";
  std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(a.data()), a.size());
  // Mode 3 appends with line ends translated, mode 2 replaces with line ends translated, and mode
  // 1 replaces with the bytes as given. The second append starts right behind the first with
  // nothing between them: a CR LF b, then a CR LF b again. The null name is enough because this
  // kind is named after the project.
  ASSERT_TRUE(WriteKindFile(s, kKindPlcList, nullptr, bytes, 3));
  ASSERT_TRUE(WriteKindFile(s, kKindPlcList, nullptr, bytes, 3));
  EXPECT_EQ(ReadText(p.outputDir + "DEMO.PLC"), "a\r\nba\r\nb");
  ASSERT_TRUE(WriteKindFile(s, kKindPlcList, nullptr, bytes, 2));
  EXPECT_EQ(ReadText(p.outputDir + "DEMO.PLC"), "a\r\nb");
  ASSERT_TRUE(WriteKindFile(s, kKindPlcList, nullptr, bytes, 1));
  EXPECT_EQ(ReadText(p.outputDir + "DEMO.PLC"), "a\nb");
  // Every line end becomes CR LF, at the ends and side by side too; a CR already there stays.
  const std::pair<std::string, std::string> texts[] = {
      {"", ""}, {"\n", "\r\n"}, {"\nab\n\n", "\r\nab\r\n\r\n"}, {"x\r\ny", "x\r\r\ny"}};
  for (const auto& [text, stored] : texts) {
    ASSERT_TRUE(WriteKindFile(s, kKindPlcList, nullptr,
                              {reinterpret_cast<const uint8_t*>(text.data()), text.size()}, 2));
    EXPECT_EQ(ReadText(p.outputDir + "DEMO.PLC"), stored) << text;
  }
  EXPECT_EQ(DeleteKindFile(s, kKindPlcList), 0);
  // The second delete finds nothing left and reports -1, so a caller can tell a file removed from
  // one that was not there.
  EXPECT_EQ(DeleteKindFile(s, kKindPlcList), -1);
  BufFree(s.log);
}

// An append never goes through a symbolic link planted at the file's name: the link is replaced by
// a file of its own, and the link's target stays.
TEST(KindFiles, AppendFollowsNoLink) {
  test::ProjectFixture p(QX_TEST_TMP "/appendlink");
  BuildSession s;
  s.SetBuildContext99(&p.proj, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  const std::string victim = QX_TEST_TMP "/appendlink/victim";
  // The link's target holds text, so bytes appended through the link would show as a change to it.
  WriteText(victim, "keep");
  ASSERT_EQ(symlink(victim.c_str(), (p.outputDir + "DEMO.PBS").c_str()), 0);
  const uint8_t record[] = {1, 2, 3};
  EXPECT_TRUE(WriteKindFile(s, kKindScreenStamps, nullptr, record, 4));
  EXPECT_EQ(ReadText(victim), "keep");
  EXPECT_FALSE(std::filesystem::is_symlink(p.outputDir + "DEMO.PBS"));
  BufFree(s.log);
}

TEST(MessageLog, CompileLogAppendsUnlessReset) {
  test::ProjectFixture p(QX_TEST_TMP "/compilelog");
  std::string file = p.outputDir + "COMPILE.ERR";
  WriteText(file, "old\r\n");
  BuildSession s;
  s.SetBuildContext99(&p.proj, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  s.Log("first\n");
  EXPECT_EQ(s.FlushErrorLog(0), 0);
  EXPECT_EQ(s.log.capacity, 0u) << "the flush frees the log";
  EXPECT_EQ(ReadText(file), "old\r\nfirst\r\n");
  // The reset flag takes effect at the next context call, which drops the old lines; the flush
  // then writes just the new one.
  p.proj.ext.logReset = 1;
  s.SetBuildContext99(&p.proj, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  s.LogF("Screen[%s] : %s(EL%03d)\n", "MAIN", "bad", 7);
  EXPECT_EQ(s.FlushErrorLog(0), 0);
  EXPECT_EQ(ReadText(file), "Screen[MAIN] : bad(EL007)\r\n");
  WriteText(file, "old\r\n");
  p.proj.ext.logReset = 0;
  // The file is gone as soon as the context call returns, before anything is logged or flushed.
  s.SetBuildContext(&p.proj.head, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_FALSE(fs::exists(file)) << "a plain call always starts the log afresh";
  BufFree(s.log);
}

// The compile log stays open between the calls of a build; a log removed meanwhile (a clean of
// the output folder) is started again rather than written into the removed file.
TEST(MessageLog, HeldLogFollowsTheFileOfTheOutputFolder) {
  test::ProjectFixture p(QX_TEST_TMP "/heldlog");
  const std::string file = p.outputDir + "COMPILE.ERR";
  BuildSession s;
  for (const char* line : {"one\n", "two\n"}) {
    s.SetBuildContext99(&p.proj, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    s.Log(line);
    EXPECT_EQ(s.FlushErrorLog(0), 0);
  }
  EXPECT_EQ(ReadText(file), "one\r\ntwo\r\n");
  fs::remove(file);
  s.SetBuildContext99(&p.proj, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  s.Log("three\n");
  EXPECT_EQ(s.FlushErrorLog(0), 0);
  EXPECT_EQ(ReadText(file), "three\r\n");
  // Ending the build does not start the log afresh: the next context call continues the file on
  // disk, so "four" lands behind "three".
  s.EndBuild();
  s.SetBuildContext99(&p.proj, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  s.Log("four\n");
  EXPECT_EQ(s.FlushErrorLog(0), 0);
  EXPECT_EQ(ReadText(file), "three\r\nfour\r\n");
  s.EndBuild();
}

// A symbolic link planted at the compile log's name is replaced by the log, as a whole-file save
// replaces one; the link's target keeps what it held. The link is planted before the build (at an
// empty file, which the build keeps as an empty log) and during it.
TEST(MessageLog, CompileLogFollowsNoLink) {
  for (bool duringBuild : {false, true}) {
    SCOPED_TRACE(duringBuild ? "planted during the build" : "planted before the build");
    test::ProjectFixture p(QX_TEST_TMP "/loglink");
    const std::string file = p.outputDir + "COMPILE.ERR";
    const std::string victim = QX_TEST_TMP "/loglink/victim";
    // The target's text differs by case because a link already in place at the context call is
    // seen as the existing log, while one planted later is met at the flush.
    const std::string held = duringBuild ? "keep" : "";
    WriteText(victim, held);
    if (!duringBuild) {
      ASSERT_EQ(symlink(victim.c_str(), file.c_str()), 0);
    }
    BuildSession s;
    s.SetBuildContext99(&p.proj, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    if (duringBuild) {
      // Making a link fails when the name is taken, so this also requires that the context call
      // has not yet created the log and that the fixture has cleared the one left by the first
      // round.
      ASSERT_EQ(symlink(victim.c_str(), file.c_str()), 0);
    }
    s.Log("line\n");
    EXPECT_EQ(s.FlushErrorLog(0), 0);
    s.EndBuild();
    EXPECT_EQ(ReadText(victim), held);
    EXPECT_FALSE(fs::is_symlink(file));
    EXPECT_EQ(ReadText(file), "line\r\n");
  }
}

TEST(MessageLog, DeviceLogHoldsOnlyTheLastCall) {
  test::ProjectFixture p(QX_TEST_TMP "/devicelog");
  std::string file = p.outputDir + "DEVICE.ERR";
  WriteText(file, "older lines\r\n");
  DEV_LIST99 list{};
  list.project = p.proj;
  BuildSession s;
  s.SetDeviceContext99(&list);
  EXPECT_FALSE(fs::exists(file));
  // The argument picks the file: 0 writes COMPILE.ERR, 1 writes DEVICE.ERR. Flushing an empty log
  // still creates the file, so a device call with no messages leaves an empty log rather than
  // none.
  EXPECT_EQ(s.FlushErrorLog(1), 0);
  EXPECT_TRUE(fs::exists(file));
  EXPECT_EQ(ReadText(file), "");
}

// The plain device call has no model extension and starts DEVICE.ERR afresh as well; it leaves
// COMPILE.ERR alone.
TEST(MessageLog, PlainDeviceCallStartsItsOwnLog) {
  test::ProjectFixture p(QX_TEST_TMP "/devicelog_plain", 650);
  WriteText(p.outputDir + "DEVICE.ERR", "older lines\r\n");
  WriteText(p.outputDir + "COMPILE.ERR", "kept\r\n");
  DEV_LIST list{};
  // Copying the head alone leaves model 650 behind, which is why the session must report no
  // extension and not be little-endian.
  list.project = p.proj.head;
  BuildSession s;
  s.SetDeviceContext(&list);
  EXPECT_FALSE(fs::exists(p.outputDir + "DEVICE.ERR"));
  EXPECT_EQ(s.modelExtension, nullptr);
  EXPECT_FALSE(s.IsLittleEndianModel());
  s.Log("Screen[MAIN] does not exist.\n");
  EXPECT_EQ(s.FlushErrorLog(1), 0);
  EXPECT_EQ(ReadText(p.outputDir + "DEVICE.ERR"), "Screen[MAIN] does not exist.\r\n");
  EXPECT_EQ(ReadText(p.outputDir + "COMPILE.ERR"), "kept\r\n");
}

// Lines that a failed flush could not write are kept: the next call appends behind them and its
// flush writes them all.
TEST(MessageLog, FailedFlushKeepsTheLinesForTheNextCall) {
  test::ProjectFixture p(QX_TEST_TMP "/leak");
  BuildSession s;
  s.SetBuildContext99(&p.proj, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  // The folder is removed after the context call, so it is the flush that fails. The lines then go
  // to standard error, which is captured to check that they are not silently lost.
  fs::remove_all(p.outputDir);
  s.Log("lost line\n");
  testing::internal::CaptureStderr();
  EXPECT_EQ(s.FlushErrorLog(0), -1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("lost line"), std::string::npos);
  fs::create_directories(p.outputDir);
  // A context call must not empty the buffer, or the line kept from the failed flush would vanish
  // here.
  s.SetBuildContext99(&p.proj, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  s.Log("next\n");
  EXPECT_EQ(s.FlushErrorLog(0), 0);
  EXPECT_EQ(ReadText(p.outputDir + "COMPILE.ERR"), "lost line\r\nnext\r\n");
  EXPECT_EQ(s.log.capacity, 0u);  // freed once written
  // A device call after a failed flush writes the kept lines into its own file.
  fs::remove_all(p.outputDir);
  s.Log("kept\n");
  testing::internal::CaptureStderr();
  EXPECT_EQ(s.FlushErrorLog(0), -1);
  // Called to end the capture; the text itself was checked for the first failure. Without it the
  // error output would stay redirected.
  testing::internal::GetCapturedStderr();
  fs::create_directories(p.outputDir);
  DEV_LIST99 list{};
  list.project = p.proj;
  s.SetDeviceContext99(&list);
  // Compile and device messages share one buffer, so a line logged during a compile call ends up
  // in DEVICE.ERR when that is the next file flushed successfully.
  EXPECT_EQ(s.FlushErrorLog(1), 0);
  EXPECT_EQ(ReadText(p.outputDir + "DEVICE.ERR"), "kept\r\n");
}

TEST(DoubleByteMapping, FollowsTheConfiguredCodePage) {
  test::ProjectFixture p(QX_TEST_TMP "/dbcs");
  BuildSession s;
  char text[] = "\xF0\x40";
  // The code page is set before the context call, and the call is repeated after the page changes
  // below; the test vouches for the mapping in that order.
  plat::SetCodePage(949);
  s.SetBuildContext99(&p.proj, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  s.MapDbcsToLocal(text, 2);
  EXPECT_EQ(std::string(text), "\xA4\xA1");
  // Mapping back gives the original pair again, which also leaves the text in panel form for the
  // check under the default code page.
  s.MapLocalToDbcs(text, 2);
  EXPECT_EQ(std::string(text), "\xF0\x40");
  plat::SetCodePage(plat::kDefaultCodePage);
  s.SetBuildContext99(&p.proj, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  s.MapDbcsToLocal(text, 2);
  EXPECT_EQ(std::string(text), "\xF0\x40") << "a Japanese system keeps panel texts as they are";
  BufFree(s.log);
}

TEST(RegisteredTexts, FindTextIndexIgnoresCase) {
  // Room for two entries behind the header, in one block that the test owns and frees. The session
  // is given the pointer directly, with no context call.
  MKC_STR* texts = static_cast<MKC_STR*>(::operator new(sizeof(MKC_STR) + 2 * sizeof(MKC_STR_ENTRY)));
  texts->changeTime = 0;
  texts->count = 2;
  texts->entries[0] = {"Title", "a"};
  texts->entries[1] = {"Alarm", "b"};
  BuildSession s;
  s.texts = texts;
  EXPECT_EQ(s.FindTextIndex("ALARM"), 1);
  EXPECT_EQ(s.FindTextIndex("title"), 0);
  EXPECT_EQ(s.FindTextIndex("none"), -1);
  // The entries are still in memory, so not finding Title shows that the search is bounded by the
  // count.
  texts->count = 0;
  EXPECT_EQ(s.FindTextIndex("Title"), -1);
  ::operator delete(texts);
}

// The model tests at each end of their ranges, and the screen model word's other sizes.
TEST(ModelTests, KnownAnswersAtTheRangeEnds) {
  // Models just outside the ranges, and 0, get the defaults: neither PAC nor little-endian, with
  // 0xFC00 of backup memory. 500 and 509 are the ends of the span that has no backup memory.
  struct Case {
    uint32_t model;
    bool pac, little;
    uint32_t backup;
  } cases[] = {
      {199, false, false, 0xFC00}, {500, false, false, 0},       {509, false, false, 0},
      {0, false, false, 0xFC00},   {800, false, false, 0xFC00}, {600, false, true, 0x3FC00},
  };
  test::ProjectFixture p(QX_TEST_TMP "/model_ends");
  BuildSession s;
  for (const Case& c : cases) {
    p.proj.ext.panelModel = c.model;
    s.SetBuildContext99(&p.proj, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(s.IsPacModel(), c.pac) << c.model;
    EXPECT_EQ(s.IsLittleEndianModel(), c.little) << c.model;
    EXPECT_EQ(s.GetBackupMemorySize(), c.backup) << c.model;
  }
  // Changed without a new context call, and the session must see it. Edition 0 has the short text
  // limit; 2 has the long one, as edition 1 does.
  p.proj.ext.edition = 0;
  EXPECT_EQ(s.GetTextLimit(), 1025);
  p.proj.ext.edition = 2;
  EXPECT_EQ(s.GetTextLimit(), 10241);
  // Rows vary the parts of the word separately. For 480x640 in portrait on model 699 it is 0x8000
  // + 0x1000 + 0x0200 + 0x0002 = 0x9202, the same size code as 640x480. 4 and 8 color bits both
  // give the low 2, and 800x480 has no size code of its own.
  struct Word {
    int16_t width, height;
    uint16_t bits, portrait;
    uint32_t model;
    uint16_t word;
  } words[] = {
      {800, 600, 8, 0, 450, 0x0302},  {1024, 768, 4, 0, 450, 0x0402}, {800, 480, 4, 0, 450, 0x0002},
      {480, 640, 4, 1, 699, 0x9202},  {240, 320, 1, 1, 600, 0x9100}, {640, 480, 4, 0, 700, 0x0202},
  };
  for (const Word& w : words) {
    p.proj.head.screenWidth = w.width;
    p.proj.head.screenHeight = w.height;
    p.proj.head.colorBits = w.bits;
    p.proj.head.portrait = w.portrait;
    p.proj.ext.panelModel = w.model;
    EXPECT_EQ(s.GetScreenModelWord(), w.word) << w.width << "x" << w.height << " " << w.model;
  }
  p.proj.ext.panelModel = 650;
  // The head still holds the last row's 640x480 landscape screen. With the extension, model 650
  // would add 0x8000 to the 0x0202 expected here.
  s.SetBuildContext(&p.proj.head, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(s.GetScreenModelWord(), 0x0202) << "no extension: big-endian";
  BufFree(s.log);
}

TEST(UpperSjis, KnownAnswers) {
  // The literals are split after each byte escape because a hex escape takes in every hex digit
  // that follows: an a or b written directly behind it would become part of the number.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"\x80" "a", "\x80" "A"},         // 0x80 stands alone
      {"\xA0" "a\xDF" "b", "\xA0" "A\xDF" "B"},  // half-width katakana stand alone
      {"\xFD" "a\xFF" "b", "\xFD" "A\xFF" "B"},  // 0xFD-0xFF stand alone
      {"\x9F" "az", "\x9F" "aZ"},       // last lead byte of the first range
      {"\xFC" "az", "\xFC" "aZ"},       // last lead byte of the second range
      {"\x81" "\x81" "a", "\x81" "\x81" "A"},  // a lead byte as trail byte is left, the walk goes on
      {"abc", "ABC"},
  };
  for (const Case& c : cases) {
    std::string name = c.in;
    UpperSjis(name.data());
    EXPECT_EQ(name, c.out) << c.in;
  }
  // Names are the project's own text: on a Korean or Chinese system the lead bytes are those of
  // its code page, so a byte above 0xA0 starts a character there and its trail byte is kept.
  plat::SetCodePage(949);
  // Under this code page 0xB1 and 0xFD are lead bytes, so the a and b behind them are kept and
  // only the c is raised. Under the default page both bytes stand alone and all three letters
  // would be raised.
  std::string korean = "\xB1" "a\xFD" "bc";
  UpperSjis(korean.data());
  EXPECT_EQ(korean, "\xB1" "a\xFD" "bC");
  plat::SetCodePage(plat::kDefaultCodePage);
}

// Every kind of the path table, with the project name or the given name and the folder the table
// names; kinds outside it name no file.
TEST(KindFiles, KnownAnswers) {
  test::ProjectFixture p(QX_TEST_TMP "/kinds", 450);
  // Kinds 6 and 8 return these two project settings as they stand, with no folder or extension
  // added.
  p.proj.head.options[9] = "/dev/ttyS0";
  p.proj.head.externalCharFile = "/fonts/EXT.FNT";
  BuildSession s;
  s.SetBuildContext99(&p.proj, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  const std::string& P = p.projectDir;
  const std::string& O = p.outputDir;
  const std::string& W = p.workDir;
  const std::string& S = p.systemDir;
  // Some kinds share one path, such as 13 and 123, while others share a file name in different
  // folders: DEMO.FSB is in the output folder for 12 and the work folder for 122. Kind 10 depends
  // on the model, so with 450 it gives YP5, whereas kind 40 names the YP6 file even for this
  // model.
  struct Case {
    int16_t kind;
    std::string path;
  } cases[] = {
      {0, p.programDir + "Kiltrum.DLL"}, {1, P + "S1.PAD"},     {2, O + "S1.POB"},
      {5, P + "S1.PA_"},                 {6, "/dev/ttyS0"},     {7, S + "S1.PT5"},
      {8, "/fonts/EXT.FNT"},             {10, O + "DEMO.YP5"},  {11, O + "DEMO.ENT"},
      {12, O + "DEMO.FSB"},              {13, O + "DEMO.MEM"},  {123, O + "DEMO.MEM"},
      {14, O + "DEMO.DT5"},              {15, O + "DEMO.USE"},  {125, O + "DEMO.USE"},
      {16, O + "DEMO.PLC"},              {126, O + "DEMO.PLC"}, {20, O + "COMPILE.ERR"},
      {30, O + "DEVICE.ERR"},            {40, O + "DEMO.YP6"},  {101, W + "S1.PAC"},
      {102, W + "S1.FIG"},               {103, W + "S1.BTM"},   {104, W + "DEMO.CHR"},
      {105, W + "DEMO.SRV"},             {106, W + "DEMO.CFG"}, {107, W + "S1.FON"},
      {108, O + "S1.PO3"},               {109, S + "S1.PT3"},   {110, W + "EDIR.TMP"},
      {111, O + "S1.PA_"},               {120, O + "DEMO.YP3"}, {121, O + "DEMO.EN3"},
      {122, W + "DEMO.FSB"},             {124, O + "DEMO.DT4"}, {127, O + "DEMO.GSB"},
      {130, P + "DEMO.YP3"},
  };
  for (const Case& c : cases) EXPECT_EQ(MakeFilePath(s, c.kind, "S1"), c.path) << c.kind;
  // Numbers in the gaps between kinds, past the last one and below zero must give no path at all
  // rather than a neighbor's.
  for (int16_t kind : {9, 17, 18, 19, 21, 29, 31, 39, 41, 99, 100, 112, 119, 128, 129, 131, 200, -1})
    EXPECT_EQ(MakeFilePath(s, kind, "S1"), std::nullopt) << kind;
  // The models on both sides of each border, 599 with 600 and 699 with 700, pin the YP6 extension
  // to 600 through 699.
  for (uint32_t model : {599u, 700u}) {
    p.proj.ext.panelModel = model;
    EXPECT_EQ(MakeFilePath(s, 10), O + "DEMO.YP5") << model;
  }
  for (uint32_t model : {600u, 699u}) {
    p.proj.ext.panelModel = model;
    EXPECT_EQ(MakeFilePath(s, 10), O + "DEMO.YP6") << model;
  }
  BufFree(s.log);
}

}  // namespace
}  // namespace kiltrum
