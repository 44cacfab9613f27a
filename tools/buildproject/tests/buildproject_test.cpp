// The generated sample files and the command-line build of a project.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "editor/projectdata/library_index.h"
#include "editor/projectdata/upload_archive_record.h"
#include "model/control_record.h"
#include "model/data_file.h"
#include "model/record_access.h"
#include "platform/base/file.h"
#include "platform/base/ini.h"
#include "platform/lha/lha.h"
#include "tools/buildproject/sample_files.h"
#include "tools/buildproject/tests/build_run.h"
#include "tools/buildproject/tests/renamed_sample.h"

namespace {

namespace fs = std::filesystem;

const std::string kSamples = std::string(QX_SOURCE_DIR) + "/samples/";

// A fresh copy of the bundled sample under the test's scratch folder.
std::string CopySample(const std::string& name) {
  const std::string copy = std::string(QX_TEST_TMP) + "/" + name + "/";
  fs::remove_all(copy);
  fs::create_directories(copy);
  fs::copy(kSamples, copy, fs::copy_options::recursive);
  return copy;
}

TEST(SampleFiles, CommittedFilesAreTheGeneratedOnes) {
  // Regenerate with: make_sample_files samples/
  for (const SampleFile& f : MakeSampleFiles()) {
    auto committed = plat::LoadFile(kSamples + f.path);
    ASSERT_TRUE(committed.ok()) << f.path;
    EXPECT_TRUE(*committed == f.bytes) << f.path << " differs from what make_sample_files writes";
  }
}

TEST(SampleFiles, ScreensReadBackThroughTheEditor) {
  struct Case {
    const char* path;
    int width, height;
  } cases[] = {{"SAMPLE/GLOBAL", 640, 480},  {"SAMPLE/MAIN", 640, 480},  {"SAMPLE/SETTING", 640, 480},
               {"SAMPLE/TREND", 640, 480},   {"SAMPLE/LEVEL", 640, 480},  {"SAMPLE3/SAMPLE3", 320, 240},
               {"SAMPLE3/MAIN", 320, 240},   {"SAMPLE3/LEVEL", 320, 240}};
  for (const Case& c : cases) {
    ScreenData d;
    ASSERT_EQ(LoadScreenFile(kSamples + c.path + ".PAD", d), 1) << c.path;
    EXPECT_EQ(d.header.Width(), c.width) << c.path;
    EXPECT_EQ(d.header.Height(), c.height) << c.path;
  }
}

// The sample's LEVEL screen calls the library function SCALE, which the build compiles into
// the transmission file.
// Every member that a sample library index lists has a file of its kind that the editor reads:
// a library part with its control, a texture, a bitmap.
TEST(SampleFiles, EveryLibraryMemberHasAReadableFile) {
  int members[LibraryIndex::kKinds] = {};
  for (const char* index : {"LIB/SAMPLE.PLB", "LIB/SAMPLE3.PLB"}) {
    LibraryIndex lib;
    ASSERT_EQ(lib.Load(kSamples + index), 1) << index;
    for (int kind = 0; kind < LibraryIndex::kKinds; ++kind) {
      for (int i = 0; i < lib.GetMemberCount(kind); ++i, ++members[kind]) {
        const std::string name = lib.GetMemberNameAt(i, kind);
        std::string path = lib.GetMemberTextAt(i, kind);
        std::replace(path.begin(), path.end(), '\\', '/');
        SCOPED_TRACE(std::string(index) + " " + name + " " + path);
        ASSERT_TRUE(fs::is_regular_file(kSamples + path));
        if (kind == kLibraryParts) {
          LibraryPartData part;
          ASSERT_EQ(LoadLibraryPartFile(kSamples + path, part), 1);
          EXPECT_EQ(part.header.CellPitch(), 20);
          ASSERT_EQ(part.controls.count, 1);
          Rect16 box{};
          ASSERT_EQ(GetControlRecordBounds(part.controls.slots[0].record, box), 1);
          EXPECT_TRUE(box.tl.x >= 0 && box.tl.y >= 0 && box.br.x < part.header.Width() &&
                      box.br.y < part.header.Height())
              << "the control lies inside the part";
          EXPECT_GE(part.drawings.count, 2);
        } else if (kind == kLibraryTextures) {
          DrawingListData texture;
          ASSERT_EQ(LoadTextureFile(kSamples + path, texture), 1);
          EXPECT_GT(texture.drawings.count, 0);
        } else {
          uint32_t w = 0, h = 0;
          ASSERT_EQ(ReadBitmapFileSize(w, h, kSamples + path), 1);
          EXPECT_TRUE(w > 0 && h > 0);
        }
      }
    }
  }
  EXPECT_EQ(members[kLibraryParts], 2);
  EXPECT_EQ(members[kLibraryTextures], 3);
  EXPECT_EQ(members[kLibraryBitmaps], 3);
}

// A project keeps its controls in library parts, which are saved into a class of the library:
// every library a new project of the sample's panels is given (colour or monochrome, either
// generation) and the samples' own offer top-level part classes.
TEST(SampleFiles, EveryLibraryOffersPartClasses) {
  for (const char* index : {"BCLIB.PLB", "BC3LIB.PLB", "BM3LIB.PLB", "SAMPLE.PLB", "SAMPLE3.PLB"}) {
    SCOPED_TRACE(index);
    LibraryIndex lib;
    ASSERT_EQ(lib.Load(kSamples + "LIB/" + index), 1);
    ASSERT_TRUE(lib.IsLoaded()) << "the file is missing";
    int top = 0;
    for (int i = 0; i < lib.GetClassCount(kLibraryParts); ++i) top += lib.GetClassAt(i, kLibraryParts)->parent == 0;
    EXPECT_GE(top, 1);
  }
}

TEST(BuildProject, SampleBuildsItsTransmissionFile) {
  const std::string folder = CopySample("sample");
  CommandOutcome r = BuildProject(folder, "SAMPLE");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output,
            "Build start\nDeal with screen GLOBAL\n..finished\nDeal with screen MAIN\n..finished\n"
            "Deal with screen SETTING\n..finished\nDeal with screen TREND\n..finished\n"
            "Deal with screen LEVEL\n..finished\nProject file is being combined.\n..finished\n"
            "....build was finished\n" +
                folder + "SAMPLE/OBJ/SAMPLE.YP5\n");
  auto yp5 = plat::LoadFile(folder + "SAMPLE/OBJ/SAMPLE.YP5");
  ASSERT_TRUE(yp5.ok());
  EXPECT_GT(yp5->size(), 108u);
  for (const char* f : {"MAIN.POB", "SAMPLE.MEM", "SAMPLE.USE"})
    EXPECT_TRUE(fs::exists(folder + "SAMPLE/OBJ/" + f)) << f;
}

// On a terminal each line of the build shows as it is made: the first read of the terminal brings
// the build's start, long before its last line (the file's path) is there.
TEST(BuildProject, OnATerminalTheLinesShowAsTheyAreMade) {
  const std::string folder = CopySample("terminal");
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string slave = ptsname(master);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, slave.c_str(), O_WRONLY | O_NOCTTY, 0);
  posix_spawn_file_actions_adddup2(&fa, 1, 2);
  const char* argv[] = {BUILDPROJECT, folder.c_str(), "SAMPLE", nullptr};
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, BUILDPROJECT, &fa, nullptr, const_cast<char**>(argv), environ), 0);
  posix_spawn_file_actions_destroy(&fa);
  std::vector<std::string> reads;
  char buf[4096];
  for (ssize_t n; (n = ::read(master, buf, sizeof buf)) > 0;) reads.emplace_back(buf, static_cast<size_t>(n));
  ::close(master);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_FALSE(reads.empty());
  std::string all;
  for (const std::string& r : reads) all += r;
  const std::string path = folder + "SAMPLE/OBJ/SAMPLE.YP5";
  EXPECT_NE(all.find(path), std::string::npos) << all;
  EXPECT_EQ(reads.front().rfind("Build start", 0), 0u) << reads.front();
  EXPECT_EQ(reads.front().find(path), std::string::npos) << "all at once: " << reads.front();
}

// A project whose "AddProj" is 1 goes with its transmission file, packed behind it as the
// editor's download packs it, so that the panel's upload brings it back; with 0 the file ends
// with the build's data.
TEST(BuildProject, ProjectIsPackedBehindTheFileAsTheDownloadDoes) {
  struct Case {
    const char* project;
    const char* file;
    bool pack;
    bool firstGeneration;
    const char* member;  // a file the archive holds
  } cases[] = {
      {"SAMPLE", "SAMPLE/OBJ/SAMPLE.YP5", true, false, "MAIN.PAD"},
      {"SAMPLE3", "SAMPLE3/OBJ/SAMPLE3.YP3", true, true, "MAIN.PAC"},
      {"SAMPLE", "SAMPLE/OBJ/SAMPLE.YP5", false, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.project) + (c.pack ? " packed" : " alone"));
    const std::string folder = CopySample(std::string("pack_") + c.project);
    if (!c.pack) {
      const std::string pro = folder + "SYSTEM/" + c.project + ".PRO";
      auto bytes = plat::LoadFile(pro);
      ASSERT_TRUE(bytes.ok());
      std::string text(bytes->begin(), bytes->end());
      const size_t at = text.find("AddProj=1");
      ASSERT_NE(at, std::string::npos);
      text[at + 8] = '0';
      ASSERT_TRUE(plat::SaveFile(pro, plat::Bytes(text.begin(), text.end())));
    }
    const CommandOutcome r = BuildProject(folder, c.project);
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output.find("Project file is being combined.\n..finished\n") != std::string::npos, c.pack)
        << r.output;
    auto file = plat::LoadFile(folder + c.file);
    ASSERT_TRUE(file.ok());
    ASSERT_GT(file->size(), kUploadRecordSize);
    auto rec = DecodeUploadArchiveRecord(std::span<const uint8_t>(*file).last(kUploadRecordSize));
    if (!c.pack) {
      EXPECT_FALSE(rec.ok()) << "a file without its project carries no record";
      continue;
    }
    ASSERT_TRUE(rec.ok());
    EXPECT_EQ(rec->firstGeneration, c.firstGeneration);
    ASSERT_LE(uint64_t(rec->archiveOffset) + rec->archiveLength, file->size());
    const std::string back = std::string(QX_TEST_TMP) + "/pack_back_" + c.project + "/";
    fs::remove_all(back);
    fs::create_directories(back);
    auto extracted = plat::lha::Extract(std::span<const uint8_t>(*file).subspan(rec->archiveOffset, rec->archiveLength),
                                        back);
    ASSERT_TRUE(extracted.ok()) << extracted.error();
    EXPECT_TRUE(fs::is_regular_file(back + c.member)) << c.member;
  }
}

// Every file below a folder with what any write, rename or touch of it changes.
std::map<std::string, std::string> FileStates(const std::string& folder) {
  std::map<std::string, std::string> states;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    struct stat st;
    if (!e.is_regular_file() || ::stat(e.path().c_str(), &st) != 0) continue;
    states[e.path().string()] = std::to_string(st.st_ino) + " " + std::to_string(st.st_size) + " " +
                                std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + " " +
                                std::to_string(st.st_ctim.tv_sec) + "." + std::to_string(st.st_ctim.tv_nsec);
  }
  return states;
}

void SetAddProj(const std::string& folder, char value) {
  const std::string pro = folder + "SYSTEM/SAMPLE.PRO";
  auto bytes = plat::LoadFile(pro);
  ASSERT_TRUE(bytes.ok());
  std::string text(bytes->begin(), bytes->end());
  const size_t at = text.find("AddProj=");
  ASSERT_NE(at, std::string::npos);
  text[at + 8] = value;
  ASSERT_TRUE(plat::SaveFile(pro, plat::Bytes(text.begin(), text.end())));
}

// The record behind the transmission file's packed project, and the member read back from the
// archive; an error when the file carries no project.
plat::Result<UploadArchiveRecord> PackedRecord(const std::string& file, const std::string& member, std::string& text) {
  auto bytes = plat::LoadFile(file);
  if (!bytes.ok() || bytes->size() <= kUploadRecordSize) return plat::Fail("no file");
  auto rec = DecodeUploadArchiveRecord(std::span<const uint8_t>(*bytes).last(kUploadRecordSize));
  if (!rec.ok()) return rec;
  const std::string back = std::string(QX_TEST_TMP) + "/no-change-back/";
  fs::remove_all(back);
  fs::create_directories(back);
  auto extracted = plat::lha::Extract(std::span<const uint8_t>(*bytes).subspan(rec->archiveOffset, rec->archiveLength), back);
  if (!extracted.ok()) return plat::Fail(extracted.error());
  auto m = plat::LoadFile(back + member);
  text = m.ok() ? std::string(m->begin(), m->end()) : std::string();
  return rec;
}

// A build that finds nothing changed writes nothing, already the first after a build from
// nothing: the transmission file with the project packed behind it, its companions, the log and
// the files of the last pack stay as they are. A project file that changed is packed anew behind
// a file built anew (never behind the old pack), and a project that no longer goes with its file
// leaves the file without it.
TEST(BuildProject, ABuildWithNothingChangedWritesNothing) {
  const std::string folder = CopySample("no-change");
  const std::string obj = folder + "SAMPLE/OBJ/", yp5 = obj + "SAMPLE.YP5", extra = folder + "SAMPLE/EXTRA.SH1";
  ASSERT_TRUE(plat::SaveFile(extra, plat::Bytes{'o', 'n', 'e'}));
  // Saved well before the build, as in real use.
  for (const char* sub : {"SAMPLE", "LIB", "SYSTEM"})
    for (const auto& f : fs::directory_iterator(folder + sub))
      if (f.is_regular_file()) fs::last_write_time(f.path(), fs::file_time_type::clock::now() - std::chrono::hours(1));
  fs::remove_all(obj);
  const CommandOutcome first = BuildProject(folder, "SAMPLE");
  ASSERT_EQ(first.status, 0) << first.output;
  std::string text;
  const auto packed = PackedRecord(yp5, "EXTRA.SH1", text);
  ASSERT_TRUE(packed.ok()) << packed.error();
  EXPECT_EQ(text, "one");
  const auto outputs = FileStates(obj), pack = FileStates(folder + "QX_TMP/");

  const CommandOutcome again = BuildProject(folder, "SAMPLE");
  ASSERT_EQ(again.status, 0) << again.output;
  EXPECT_EQ(again.output, first.output);
  EXPECT_EQ(FileStates(obj), outputs);
  EXPECT_EQ(FileStates(folder + "QX_TMP/"), pack);

  ASSERT_TRUE(plat::SaveFile(extra, plat::Bytes{'t', 'w', 'o'}));
  ASSERT_EQ(BuildProject(folder, "SAMPLE").status, 0);
  auto repacked = PackedRecord(yp5, "EXTRA.SH1", text);
  ASSERT_TRUE(repacked.ok()) << repacked.error();
  EXPECT_EQ(text, "two");
  EXPECT_EQ(repacked->archiveOffset, packed->archiveOffset) << "packed behind the file as built";

  SetAddProj(folder, '0');
  ASSERT_EQ(BuildProject(folder, "SAMPLE").status, 0);
  EXPECT_FALSE(PackedRecord(yp5, "EXTRA.SH1", text).ok()) << "the file goes without the project";
  EXPECT_EQ(int64_t(fs::file_size(yp5)), int64_t(packed->archiveOffset));
  SetAddProj(folder, '1');
  ASSERT_EQ(BuildProject(folder, "SAMPLE").status, 0);
  repacked = PackedRecord(yp5, "EXTRA.SH1", text);
  ASSERT_TRUE(repacked.ok()) << repacked.error();
  EXPECT_EQ(repacked->archiveOffset, packed->archiveOffset);
}

// The first generation's file too: a build that finds nothing changed keeps the ".YP3" with the
// project packed behind it and writes nothing; a project file that changed is packed anew.
TEST(BuildProject, AFirstGenerationBuildWithNothingChangedWritesNothing) {
  const std::string folder = CopySample("no-change-first");
  const std::string obj = folder + "SAMPLE3/OBJ/", yp3 = obj + "SAMPLE3.YP3", sh1 = folder + "SAMPLE3/EXTRA.SH1";
  ASSERT_TRUE(plat::SaveFile(sh1, plat::Bytes{'o', 'n', 'e'}));
  for (const char* sub : {"SAMPLE3", "LIB", "SYSTEM"})
    for (const auto& f : fs::directory_iterator(folder + sub))
      if (f.is_regular_file()) fs::last_write_time(f.path(), fs::file_time_type::clock::now() - std::chrono::hours(1));
  const CommandOutcome first = BuildProject(folder, "SAMPLE3");
  ASSERT_EQ(first.status, 0) << first.output;
  const auto built = plat::LoadFile(yp3);
  ASSERT_TRUE(built.ok());
  const auto outputs = FileStates(obj), work = FileStates(folder + "SAMPLE3/OBJ3/"), pack = FileStates(folder + "QX_TMP/");
  EXPECT_TRUE(pack.empty());  // the packing's scratch folder goes with its build

  const CommandOutcome again = BuildProject(folder, "SAMPLE3");
  ASSERT_EQ(again.status, 0) << again.output;
  EXPECT_EQ(again.output, first.output);
  EXPECT_EQ(FileStates(obj), outputs);
  EXPECT_EQ(FileStates(folder + "SAMPLE3/OBJ3/"), work);
  EXPECT_EQ(FileStates(folder + "QX_TMP/"), pack);

  ASSERT_TRUE(plat::SaveFile(sh1, plat::Bytes{'t', 'w', 'o'}));
  ASSERT_EQ(BuildProject(folder, "SAMPLE3").status, 0);
  auto repacked = plat::LoadFile(yp3);
  ASSERT_TRUE(repacked.ok());
  EXPECT_NE(*repacked, *built);
  std::string member;
  ASSERT_TRUE(PackedRecord(yp3, "EXTRA.SH1", member).ok());
  EXPECT_EQ(member, "two");
}

// An element of no known type in a texture file stops the screen that uses the texture, and the
// message names the texture, in both generations' builds.
TEST(BuildProject, AnInvalidElementOfATextureNamesTheTexture) {
  struct Case {
    const char* project;
    const char* texture;
  } cases[] = {{"SAMPLE3", "PLATE"}, {"SAMPLE", "STEEL"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.project);
    const std::string folder = CopySample(std::string("texture-") + c.project);
    const std::string tex = folder + "LIB/TEX/" + c.texture + ".TEX";
    auto bytes = plat::LoadFile(tex);
    ASSERT_TRUE(bytes.ok() && bytes->size() > 306) << tex;
    // The first element of the texture's drawings (behind their block head at 288) of type 0x170.
    (*bytes)[304] = 0x70;
    (*bytes)[305] = 0x01;
    ASSERT_TRUE(plat::SaveFile(tex, *bytes)) << tex;
    const CommandOutcome r = BuildProject(folder, c.project);
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find(std::string("The creating was stopped because of finding an invalid drawing element.(EL003) "
                                        "Texture[") + c.texture + ".TEX]\n"),
              std::string::npos)
        << r.output;
  }
}

// A project packed behind its file (as the editor's download packs it) under a long name, its
// project file naming the sample's folder and files: one whose members' names the archive holds
// builds. One of 250 bytes goes as far as the pack, which cannot hold its project file's name:
// refused naming that member and why, with no transmission file and nothing left in the temporary
// folder. Renamed whole, its file keys are too long for a project file, which is refused by name.
TEST(BuildProject, ALongProjectNameBuildsOrIsRefusedByName) {
  const std::string folder = CopySample("long-name");
  const std::string fits(196, 'F'), tooLong(250, 'L'), renamed(250, 'R');
  CopySampleProjectAs(folder, renamed);
  for (const std::string& name : {fits, tooLong}) fs::copy_file(folder + "SYSTEM/SAMPLE.PRO", folder + "SYSTEM/" + name + ".PRO");

  const CommandOutcome built = BuildProject(folder, fits);
  EXPECT_EQ(built.status, 0) << built.output;
  EXPECT_TRUE(fs::is_regular_file(folder + "SAMPLE/OBJ/" + fits + ".YP5")) << built.output;

  const CommandOutcome refused = BuildProject(folder, tooLong);
  EXPECT_EQ(refused.status, 1) << refused.output;
  EXPECT_NE(refused.output.find("E011"), std::string::npos) << refused.output;
  EXPECT_NE(refused.output.find("cannot store the name \"" + tooLong + ".PRO\" in the archive: it is 254 bytes long"),
            std::string::npos)
      << refused.output;
  EXPECT_FALSE(fs::exists(folder + "SAMPLE/OBJ/" + tooLong + ".YP5"));
  if (fs::is_directory(folder + "QX_TMP"))
    for (const auto& e : fs::directory_iterator(folder + "QX_TMP")) ADD_FAILURE() << "left behind: " << e.path();

  const CommandOutcome unopened = BuildProject(folder, renamed);
  EXPECT_EQ(unopened.status, 2) << unopened.output;
  EXPECT_NE(unopened.output.find("buildproject: cannot open the project " + renamed + ": "), std::string::npos)
      << unopened.output;
  EXPECT_NE(unopened.output.find("SYSTEM/" + renamed + ".PRO"), std::string::npos) << unopened.output;
}

TEST(BuildProject, FailuresGiveTheirExitStatus) {
  const std::string folder = CopySample("broken");
  EXPECT_EQ(BuildProject(folder, "NOSUCH").status, 2);
  EXPECT_EQ(BuildProject(folder + "missing/", "SAMPLE").status, 2);
  CommandOutcome usage = BuildProject(folder, "");
  EXPECT_EQ(usage.status, 2);
  EXPECT_NE(usage.output.find("buildproject: the PROJECT is empty\nTry 'buildproject --help' for more information.\n"),
            std::string::npos)
      << usage.output;

  // A screen that cannot be read ends the build at that screen.
  ASSERT_TRUE(plat::SaveFile(folder + "SAMPLE/SETTING.PAD", plat::Bytes{'X'}));
  CommandOutcome r = BuildProject(folder, "SAMPLE");
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("Deal with screen SETTING\n-- compilation error --\n"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("....error: operation failed, refer to compilation error\n"), std::string::npos);
  EXPECT_EQ(r.output.find("Deal with screen TREND"), std::string::npos);
  EXPECT_FALSE(fs::exists(folder + "SAMPLE/OBJ/SAMPLE.YP5"));
}

// A project that cannot be opened is named, with the file the build looked for.
TEST(BuildProject, AProjectThatCannotBeOpenedIsNamed) {
  const std::string folder = CopySample("unopened");
  CommandOutcome missing = BuildProject(folder, "NOSUCH");
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.output.find("buildproject: cannot open the project NOSUCH: there is no project file " + folder +
                                "SYSTEM/NOSUCH.PRO\n"),
            std::string::npos)
      << missing.output;
  // A project file without a panel is refused by the project's own check, which names the file;
  // the last line names the project.
  ASSERT_TRUE(plat::SaveFile(folder + "SYSTEM/EMPTY.PRO", plat::Bytes{'[', ']', '\r', '\n'}));
  CommandOutcome invalid = BuildProject(folder, "EMPTY");
  EXPECT_EQ(invalid.status, 2);
  EXPECT_NE(invalid.output.find("buildproject: cannot open the project EMPTY: " + folder + "SYSTEM/EMPTY.PRO"),
            std::string::npos)
      << invalid.output;
  EXPECT_EQ(invalid.output.find("the project \n"), std::string::npos) << invalid.output;
}

// What a failure names, with the file it comes from and why: a project file without its folder,
// a panel table missing or unusable, and a screen, texture or bitmap whose file is missing or
// damaged (the system's own message, then the file's path and the reason).
TEST(BuildProject, AFailureNamesItsFileAndWhy) {
  struct Case {
    const char* what;
    const char* project;
    std::function<void(const std::string&)> spoil;
    int status;
    std::string said;  // after the program folder's path, where the text names it
  };
  auto remove = [](const char* name) { return [name](const std::string& f) { fs::remove(f + name); }; };
  auto empty = [](const char* name) {
    return [name](const std::string& f) { ASSERT_TRUE(plat::SaveFile(f + name, plat::Bytes{})); };
  };
  const std::vector<Case> cases = {
      {"no Dir= in the project file", "SAMPLE",
       [](const std::string& f) {
         ASSERT_TRUE(plat::WriteProfileString(f + "SYSTEM/SAMPLE.PRO", "Page 1", "Dir", nullptr));
       },
       2, "SYSTEM/SAMPLE.PRO names no project folder (Dir= of [Page 1] is missing or empty)\n"},
      {"no panel table", "SAMPLE", remove("SYSTEM/ENTRY.INI"), 2,
       "SYSTEM/ENTRY.INI: No such file or directory\n"},
      {"a panel table without its summary", "SAMPLE", empty("SYSTEM/ENTRY.INI"), 2,
       "SYSTEM/ENTRY.INI: Summary section invalid.\n"},
      {"no global screen", "SAMPLE", remove("SAMPLE/GLOBAL.PAD"), 1,
       "SAMPLE/GLOBAL.PAD: No such file or directory\n"},
      {"no screen", "SAMPLE", remove("SAMPLE/LEVEL.PAD"), 1, "SAMPLE/LEVEL.PAD: No such file or directory\n"},
      {"no texture", "SAMPLE", remove("LIB/TEX/BRICK.TEX"), 1, "LIB/TEX/BRICK.TEX: No such file or directory\n"},
      {"an empty texture", "SAMPLE", empty("LIB/TEX/BRICK.TEX"), 1, "LIB/TEX/BRICK.TEX: it is too short for a texture\n"},
      {"no bitmap", "SAMPLE", remove("LIB/BMP/LOGO.BMP"), 1, "LIB/BMP/LOGO.BMP: No such file or directory\n"},
      {"no screen, first generation", "SAMPLE3", remove("SAMPLE3/LEVEL.PAD"), 1,
       "SAMPLE3/LEVEL.PAD: No such file or directory\n"},
      {"no texture, first generation", "SAMPLE3", remove("LIB/TEX/PLATE.TEX"), 1,
       "LIB/TEX/PLATE.TEX: No such file or directory\n"},
      {"no bitmap, first generation", "SAMPLE3", remove("LIB/BMP/BADGE.BMP"), 1,
       "LIB/BMP/BADGE.BMP: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = CopySample("words");
    c.spoil(folder);
    const CommandOutcome r = BuildProject(folder, c.project);
    EXPECT_EQ(r.status, c.status) << r.output;
    EXPECT_NE(r.output.find(folder + c.said), std::string::npos) << r.output;
    // Nothing is built from the program folder's own files into its own output folder.
    EXPECT_FALSE(fs::exists(folder + "OBJ"));
  }
}

// A texture file of random bytes is reported as that texture's damage, as an empty one is.
TEST(BuildProject, ADamagedTextureIsNamedInItsMessage) {
  const std::string folder = CopySample("damaged-texture");
  uint32_t seed = 12345;
  plat::Bytes noise(4000);
  for (uint8_t& b : noise) {
    seed = seed * 1103515245 + 12345;
    b = static_cast<uint8_t>(seed >> 16);
  }
  for (const plat::Bytes& bytes : {noise, plat::Bytes{}}) {
    SCOPED_TRACE(bytes.size());
    for (const char* name : {"BRICK", "PLATE", "STEEL"})
      ASSERT_TRUE(plat::SaveFile(folder + "LIB/TEX/" + name + ".TEX", bytes));
    CommandOutcome r = BuildProject(folder, "SAMPLE");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find(".TEX] corrupted.(EL031)"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Screen[]"), std::string::npos) << r.output;
  }
}

// A build killed part-way leaves its temporary files in the output folder; the next build
// removes those that no running build holds, whatever process id their names carry.
TEST(BuildProject, TheNextBuildRemovesTheTemporariesOfAKilledBuild) {
  const std::string folder = CopySample("killed-build");
  const std::string obj = folder + "SAMPLE/OBJ/";
  fs::create_directories(obj);
  pid_t child = fork();
  if (child == 0) _exit(0);
  ASSERT_EQ(waitpid(child, nullptr, 0), child);
  const std::string dead = std::to_string(child), reused = std::to_string(getppid());
  const std::vector<std::string> left = {".SAMPLE.YP5." + dead + ".0.tmp", ".MAIN.POB." + dead + ".3.tmp",
                                         ".TREND.POB." + reused + ".1.tmp"};
  for (const std::string& name : left) ASSERT_TRUE(plat::SaveFile(obj + name, plat::Bytes(2048, 7)));
  // A build running elsewhere holds its file's lock.
  const std::string running = obj + ".LEVEL.POB." + dead + ".2.tmp";
  const int fd = ::open(running.c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  CommandOutcome r = BuildProject(folder, "SAMPLE");
  EXPECT_EQ(r.status, 0) << r.output;
  for (const std::string& name : left) EXPECT_FALSE(fs::exists(obj + name)) << name;
  EXPECT_TRUE(fs::exists(running));
  ::close(fd);
}

// An output folder the build cannot write to, nor its log, ends the build at once with a line
// that names the folder and the reason, not with an empty error block.
TEST(BuildProject, AnOutputFolderThatCannotBeWrittenIsNamed) {
  const std::string folder = CopySample("unwritable");
  const std::string obj = folder + "SAMPLE/OBJ";
  fs::remove_all(obj);
  ASSERT_TRUE(plat::SaveFile(obj, plat::Bytes{'x'}));  // a file where the folder belongs
  CommandOutcome r = BuildProject(folder, "SAMPLE");
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("....error: the output folder " + obj + "/ cannot be made\n"), std::string::npos)
      << r.output;
  EXPECT_EQ(r.output.find("-- compilation error --"), std::string::npos) << r.output;
  if (geteuid() == 0) return;  // root writes into a folder without write permission
  fs::remove(obj);
  fs::create_directories(obj);
  fs::permissions(obj, fs::perms(0555));
  r = BuildProject(folder, "SAMPLE");
  fs::permissions(obj, fs::perms(0755));
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("....error: the output folder " + obj + "/ cannot be written: Permission denied\n"),
            std::string::npos)
      << r.output;
}

// COMPILE.ERR holds the messages of the last build only: a screen's syntax error is reported by
// the build that meets it, and gone once the screen is mended, from the build that rebuilds the
// screen as from a later one that keeps every compiled screen.
TEST(BuildProject, AGoodBuildLeavesNoMessageOfAnEarlierOne) {
  const std::string folder = CopySample("mended");
  const std::string main = folder + "SAMPLE/MAIN.PAD";
  const std::string log = folder + "SAMPLE/OBJ/COMPILE.ERR";
  auto mended = plat::LoadFile(main);
  ASSERT_TRUE(mended.ok());
  ScreenData broken;
  ASSERT_EQ(LoadScreenFile(main, broken), 1);
  broken.program.SetText("CONF\r\nDIM A\r\nA = = 3\r\nEND CONF\r\n");
  const Rect16 everywhere{{-32768, -32768}, {32767, 32767}};
  ASSERT_TRUE(plat::SaveFile(main, EncodeScreenFile(broken, everywhere, Point16{})));

  CommandOutcome r = BuildProject(folder, "SAMPLE");
  EXPECT_EQ(r.status, 1) << r.output;
  auto text = plat::LoadFile(log);
  ASSERT_TRUE(text.ok());
  EXPECT_NE(std::string(text->begin(), text->end()).find("Screen[MAIN].Parts[] Line[3] : Z-BASIC description error(EC006)"),
            std::string::npos)
      << std::string(text->begin(), text->end());

  ASSERT_TRUE(plat::SaveFile(main, *mended));
  for (const char* build : {"the screen rebuilt", "every screen kept"}) {
    r = BuildProject(folder, "SAMPLE");
    EXPECT_EQ(r.status, 0) << build << "\n" << r.output;
    EXPECT_EQ(r.output.find("compilation error"), std::string::npos) << build << "\n" << r.output;
    text = plat::LoadFile(log);
    ASSERT_TRUE(text.ok()) << build;
    EXPECT_EQ(std::string(text->begin(), text->end()), "") << build;
  }
}


// Replaces the first `from` in a file by `to`.
void ReplaceIn(const std::string& path, const std::string& from, const std::string& to) {
  auto bytes = plat::LoadFile(path);
  ASSERT_TRUE(bytes.ok()) << path;
  std::string text(bytes->begin(), bytes->end());
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << path << ": " << from;
  text.replace(at, from.size(), to);
  ASSERT_TRUE(plat::SaveFile(path, plat::Bytes(text.begin(), text.end())));
}

// A name as the records keep it (code page 932) and as the file system names it (UTF-8).
struct Name {
  std::string stored, disk;
};
const Name kLevel{"\x90\x85\x88\xCA\x95\x5C\x8E\xA6", "\xE6\xB0\xB4\xE4\xBD\x8D\xE8\xA1\xA8\xE7\xA4\xBA"};  // 水位表示
const Name kAbility{"\x94\x5C\x97\xCD", "\xE8\x83\xBD\xE5\x8A\x9B"};                                     // 能力
const Name kBamboo{"\x92\x7C\x97\xD1", "\xE7\xAB\xB9\xE6\x9E\x97"};                                      // 竹林
const Name kSoft{"\x83\x5C\x83\x74\x83\x67", "\xE3\x82\xBD\xE3\x83\x95\xE3\x83\x88"};                    // ソフト

// The sample project `project` copied, named ソフト, with its screens renamed (registration
// number, old name, new name); returns the program folder.
std::string RenamedSample(const std::string& scratch, const std::string& project,
                          std::vector<std::tuple<int, std::string, Name>> screens) {
  const std::string folder = CopySample(scratch);
  const std::string reg = folder + project + "/" + project + ".REG";
  for (const auto& [number, from, to] : screens) {
    char key[8];
    std::snprintf(key, sizeof key, "%04d=", number);
    fs::rename(folder + project + "/" + from + ".PAD", folder + project + "/" + to.disk + ".PAD");
    ReplaceIn(reg, key + from + "\r", key + to.stored + "\r");
  }
  fs::rename(folder + project, folder + kSoft.disk);
  fs::rename(folder + "SYSTEM/" + project + ".PRO", folder + "SYSTEM/" + kSoft.disk + ".PRO");
  ReplaceIn(folder + "SYSTEM/" + kSoft.disk + ".PRO", "Dir=" + project + "\\", "Dir=" + kSoft.stored + "\\");
  return folder;
}

// Names whose double-byte letters have the code of "\" or "|" as their second byte (表 95 5C,
// 能 94 5C, 竹 92 7C, ソ 83 5C): the screens are found, converted and named whole in the
// build's messages, in a project whose own name is such a name too.
TEST(BuildProject, NamesWithBackslashAndBarSecondBytesBuild) {
  const std::string folder = RenamedSample(
      "backslash-names", "SAMPLE", {{2, "SETTING", kLevel}, {3, "TREND", kBamboo}, {4, "LEVEL", kAbility}});
  const std::string project = folder + kSoft.disk + "/";
  CommandOutcome r = BuildProject(folder, kSoft.disk);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output.find("EL006"), std::string::npos) << r.output;
  for (const Name& n : {kLevel, kAbility, kBamboo, Name{"MAIN", "MAIN"}})
    EXPECT_TRUE(fs::exists(project + "OBJ/" + n.disk + ".POB")) << n.disk;
  EXPECT_TRUE(fs::exists(project + "OBJ/" + kSoft.disk + ".YP5"));

  // A screen's compilation error names the screen whole.
  const std::string pad = project + kAbility.disk + ".PAD";
  ScreenData broken;
  ASSERT_EQ(LoadScreenFile(pad, broken), 1);
  broken.program.SetText("CONF\r\nDIM A\r\nA = = 3\r\nEND CONF\r\n");
  const Rect16 everywhere{{-32768, -32768}, {32767, 32767}};
  ASSERT_TRUE(plat::SaveFile(pad, EncodeScreenFile(broken, everywhere, Point16{})));
  r = BuildProject(folder, kSoft.disk);
  EXPECT_EQ(r.status, 1) << r.output;
  auto log = plat::LoadFile(project + "OBJ/COMPILE.ERR");
  ASSERT_TRUE(log.ok());
  const std::string text(log->begin(), log->end());
  EXPECT_NE(text.find("Screen[" + kAbility.stored + "].Parts[] Line[3] : Z-BASIC description error(EC006)"),
            std::string::npos)
      << text;
}

// The same for a first-generation project: its screens' files, and the project folder that the
// panel's configuration names ("C:\AT\" and the folder's last element, in the code page).
TEST(BuildProject, FirstGenerationNamesWithBackslashSecondBytesBuild) {
  const std::string folder = RenamedSample("backslash-names-3", "SAMPLE3", {{2, "LEVEL", kLevel}});
  const std::string project = folder + kSoft.disk + "/";
  // The global screen of the first generation carries the project's name.
  fs::rename(project + "SAMPLE3.PAD", project + kSoft.disk + ".PAD");
  ReplaceIn(folder + "SYSTEM/" + kSoft.disk + ".PRO", "FilePAD=SAMPLE3", "FilePAD=" + kSoft.stored);
  KeepProjectOut(folder, kSoft.disk);
  CommandOutcome r = BuildProject(folder, kSoft.disk);
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(r.output.find("EL006"), std::string::npos) << r.output;
  EXPECT_TRUE(fs::exists(project + "OBJ/" + kLevel.disk + ".PO3")) << r.output;
  EXPECT_TRUE(fs::exists(project + "OBJ/" + kSoft.disk + ".PO3")) << r.output;
  auto cfg = plat::LoadFile(project + "OBJ3/" + kSoft.disk + ".CFG");
  ASSERT_TRUE(cfg.ok());
  ASSERT_GT(cfg->size(), 120u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(cfg->data() + 90)), "C:\\AT\\" + kSoft.stored + "\\");
}

}  // namespace
