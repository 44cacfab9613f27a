#include "editor/project/backup/backup_files.h"
#include "editor/project/transfer/combine_project.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include "editor/projectdata/project.h"
#include "editor/projectdata/packed_sources.h"
#include "editor/projectdata/upload_archive_record.h"
#include "editor/common/file_routines.h"
#include "editor/common/number_string.h"
#include "editor/common/tests/ui_fixture.h"
#include "platform/base/path.h"
#include "platform/lha/lha.h"

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}
void Write(const fs::path& p, const std::vector<uint8_t>& bytes) {
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
void Write(const fs::path& p, std::string_view text) { Write(p, std::vector<uint8_t>(text.begin(), text.end())); }

uint32_t Read32(const std::vector<uint8_t>& b, size_t at, bool little) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= uint32_t{b[at + i]} << (little ? 8 * i : 24 - 8 * i);
  return v;
}

// A transmission file whose last section's length (with its complement) sits in the header.
std::vector<uint8_t> TransmissionBytes(size_t size, size_t lengthAt, size_t complementAt, uint32_t length, bool little) {
  std::vector<uint8_t> b(size);
  for (size_t i = 0; i < size; ++i) b[i] = static_cast<uint8_t>(i * 7 + 3);
  for (int i = 0; i < 4; ++i) {
    b[lengthAt + i] = static_cast<uint8_t>(length >> (little ? 8 * i : 24 - 8 * i));
    b[complementAt + i] = static_cast<uint8_t>(~length >> (little ? 8 * i : 24 - 8 * i));
  }
  return b;
}

class Combine : public HeadlessTest {
 protected:
  void SetUp() override {
    root = fs::path(QX_TEST_TMP) / ("combine-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(root);
    fs::create_directories(root / "QX_TMP");
    archive.resize(1001);
    for (size_t i = 0; i < archive.size(); ++i) archive[i] = static_cast<uint8_t>(i * 13 + 1);
    Write(root / "QX_TMP/$TMP$UPX.LZH", archive);
  }
  std::string Tmp() const { return (root / "QX_TMP").string() + "/"; }
  fs::path root;
  std::vector<uint8_t> archive;
};

}  // namespace

// A 1,001-byte archive behind a 10,000-byte ".YP5": 3 bytes of padding, the record at 11,004,
// and the section 1,064 bytes longer. Each byte order of the check word and the header.
TEST_F(Combine, SysIdRecordKnownAnswers) {
  for (bool little : {false, true}) {
    const fs::path file = root / (little ? "L.YP6" : "B.YP5");
    Write(file, TransmissionBytes(10000, 96, 104, 5000, little));
    ASSERT_EQ(AppendSysIdRecord(file.string(), Tmp() + "$TMP$UPX.LZH", little), 1);
    auto b = Slurp(file);
    ASSERT_EQ(b.size(), 11064u);
    EXPECT_TRUE(std::equal(archive.begin(), archive.end(), b.begin() + 10000));
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 11001, b.begin() + 11004), std::vector<uint8_t>(3, 0));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[11004])), "QXSYSID");
    const uint32_t numbers[] = {10000, 0, 9999, 1001, 10000, 11000};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Read32(b, 11004 + 10 + 4 * i, true), numbers[i]) << i;
    EXPECT_EQ(Read32(b, 96, little), 5000u + 1064u);
    EXPECT_EQ(Read32(b, 104, little), ~(5000u + 1064u));
    // The word sum of everything appended is 0 in the check word's order.
    EXPECT_EQ(Checksum16(std::span<const uint8_t>(b).subspan(10000), little), 0) << little;
    auto rec = DecodeUploadArchiveRecord(std::span<const uint8_t>(b).last(60));
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->archiveOffset, 10000u);
    EXPECT_EQ(rec->archiveLength, 1001u);
  }
}

TEST_F(Combine, DeVadaRecordKnownAnswers) {
  const fs::path file = root / "A.YP3";
  Write(file, TransmissionBytes(10000, 90, 96, 7000, false));
  ASSERT_EQ(AppendDeVadaRecord(file.string(), Tmp() + "$TMP$UPX.LZH"), 1);
  auto b = Slurp(file);
  ASSERT_EQ(b.size(), 10000u + 1001 + 1 + 58);
  EXPECT_EQ(b[11001], 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[11002])), "DEVADA001");
  const uint32_t numbers[] = {10000, 0, 9999, 1001, 10000, 11000};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Read32(b, 11002 + 10 + 4 * i, false), numbers[i]) << i;
  EXPECT_EQ(Read32(b, 90, false), 7000u + 1060u);
  EXPECT_EQ(Read32(b, 96, false), ~(7000u + 1060u));
  EXPECT_EQ(Checksum16(std::span<const uint8_t>(b).subspan(10000), false), 0);
}

TEST_F(Combine, ArchiveOfWholeWordsGetsNoPadding) {
  archive.resize(1000);
  Write(root / "QX_TMP/$TMP$UPX.LZH", archive);
  const fs::path file = root / "B.YP5";
  Write(file, TransmissionBytes(200, 96, 104, 10, false));
  ASSERT_EQ(AppendSysIdRecord(file.string(), Tmp() + "$TMP$UPX.LZH", false), 1);
  EXPECT_EQ(fs::file_size(file), 200u + 1000 + 60);
}

TEST_F(Combine, AMissingArchiveFailsWithE015) {
  const fs::path file = root / "B.YP5";
  Write(file, TransmissionBytes(200, 96, 104, 10, false));
  EXPECT_EQ(AppendSysIdRecord(file.string(), Tmp() + "NONE.LZH", false), 0);
  EXPECT_EQ(fs::file_size(file), 200u);
  ASSERT_EQ(ui.boxes.shown().size(), 1u);
  EXPECT_NE(ui.boxes.last().box.text.find("E015"), std::string::npos);
}

class CombineProject : public Combine {
 protected:
  void SetUp() override {
    Combine::SetUp();
    fs::create_directories(root / "SYSTEM");
    fs::create_directories(root / "LIB");
    fs::create_directories(root / "PROJ/OBJ");
    project.libraryFolder = (root / "LIB").string() + "/";
    project.name = "PROJ";
    project.dir = (root / "PROJ").string() + "/";
    project.fileStr = "PROJ.STR";
    project.fileReg = "PROJ.REG";
    project.filePad = "GLOBAL";
    project.fileFnc = "PROJ.FNC";
    project.registrations.SetName("MAIN", 1, 0);
    project.registrations.SetName("LEVEL", 5, 0);
    for (auto name : {"PROJ.STR", "PROJ.REG", "GLOBAL.PAD", "MAIN.PAD", "LEVEL.PAD", "A.SH1"})
      Write(root / "PROJ" / name, std::string(2000, name[0]) + name);
    Write(root / "SYSTEM/PROJ.PRO", "[Project]\r\nName=PROJ\r\n");
    Write(root / "LIB/PROJ.FNC", "functions");
    // One used texture of the library travels with the project.
    fs::create_directories(root / "LIB/TEX");
    Write(root / "LIB/TEX/BRICK.TEX", std::string(300, 'T'));
    project.library.AddClass(10000000, 0, "Textures", 0, 1);
    project.library.AddMember("BRICK", 10000000, "LIB\\TEX\\BRICK.TEX", 1);
    Write(root / "PROJ/OBJ/PROJ.USE", "[TEX]\r\n0001=BRICK\r\n[STR]\r\n\r\n[BMP]\r\n\r\n");
    Write(root / "PROJ/OBJ/PROJ.YP5", TransmissionBytes(4096, 96, 104, 100, false));
    settings.programFolder = root.string() + "/";
    settings.transmissionFile = (root / "PROJ/OBJ/PROJ.YP5").string();
  }
  Project project;
  CombineSettings settings;
};

TEST_F(CombineProject, ProjectFilesOrder) {
  BackupFileSet set(project, settings.programFolder);
  set.SetFolders(Tmp(), project.dir, true);
  ASSERT_TRUE(set.CollectProjectFiles());
  EXPECT_EQ(set.projectFiles,
            (std::vector<std::string>{"PROJ.STR", "PROJ.REG", "GLOBAL.PAD", "MAIN.PAD", "LEVEL.PAD", "A.SH1"}));
}

// The project folder is read once for the screens' files, and each registration is judged as a
// lookup of its file judges it: a file named in another case, a link to a file, a folder and a
// pipe of the name are there (under the registered name), as is a name that two files equal
// without regard to case; a name without a file and a link that reaches nothing are not.
TEST_F(CombineProject, ScreenFilesAreFoundAsTheirLookupFindsThem) {
  const fs::path dir = root / "PROJ";
  Write(dir / "LOWER.PAD", "lower");
  fs::create_symlink("MAIN.PAD", dir / "LINKED.PAD");
  fs::create_symlink("NOWHERE.PAD", dir / "DANGLE.PAD");
  fs::create_directories(dir / "DIR.PAD");
  Write(dir / "TWIN.PAD", "twin");
  Write(dir / "twin.PAD", "twin");
  ASSERT_EQ(::mkfifo((dir / "PIPE.PAD").c_str(), 0600), 0);
  const std::vector<std::pair<std::string, bool>> screens = {
      {"Lower", true}, {"GONE", false}, {"LINKED", true}, {"DANGLE", false},
      {"DIR", true},   {"Twin", true},  {"PIPE", true}};
  std::vector<std::string> expected{"PROJ.STR", "PROJ.REG", "GLOBAL.PAD", "MAIN.PAD", "LEVEL.PAD"};
  int number = 10;
  for (const auto& [name, found] : screens) {
    project.registrations.SetName(name, number++, 0);
    EXPECT_EQ(FileExists(project.dir + name + ".PAD"), found) << name;
    if (found) expected.push_back(name + ".PAD");
  }
  expected.push_back("A.SH1");
  BackupFileSet set(project, settings.programFolder);
  set.SetFolders(Tmp(), project.dir, true);
  ASSERT_TRUE(set.CollectProjectFiles());
  EXPECT_EQ(set.projectFiles, expected);
}

// A build's combine takes the files its plan found and their status: it packs what a combine of
// its own packs, and a member file that is gone stops it with the same messages (E245, E011).
TEST_F(CombineProject, TheBuildsCombinePacksAndRefusesAsACombineOfItsOwn) {
  const auto before = Slurp(settings.transmissionFile);
  project.registrations.SetName("Main2", 2, 0);
  Write(root / "PROJ/MAIN2.PAD", std::string(900, 'M'));
  project.registrations.SetName("GONE", 3, 0);
  for (bool memberGone : {false, true}) {
    SCOPED_TRACE(memberGone);
    if (memberGone) fs::remove(root / "LIB/TEX/BRICK.TEX");
    std::vector<uint8_t> made[2];
    std::vector<std::string> messages[2];
    for (bool ofTheBuild : {false, true}) {
      Write(settings.transmissionFile, before);
      fs::remove(root / "PROJ/OBJ/PROJ.CMB");
      ui.boxes.Clear();
      int r = 0;
      if (ofTheBuild) {
        ProjectCombine combine(project, settings, true);
        combine.BeforeBuild();
        r = combine.AfterBuild([] { return true; });
      } else {
        r = CombineProjectFile(project, settings);
      }
      EXPECT_EQ(r, memberGone ? 0 : 1);
      made[ofTheBuild] = Slurp(settings.transmissionFile);
      for (const auto& shown : ui.boxes.shown()) messages[ofTheBuild].push_back(shown.box.text);
    }
    EXPECT_EQ(made[0], made[1]);
    EXPECT_EQ(messages[0], messages[1]);
    if (memberGone) {
      ASSERT_EQ(messages[1].size(), 2u);
      EXPECT_NE(messages[1][0].find("E245"), std::string::npos);
      EXPECT_NE(messages[1][0].find("BRICK.TEX"), std::string::npos);
      EXPECT_NE(messages[1][1].find("E011"), std::string::npos);
      EXPECT_EQ(made[1], before);
    } else {
      EXPECT_TRUE(messages[1].empty());
      EXPECT_GT(made[1].size(), before.size());
    }
  }
}

// The archive behind the transmission file extracts back into the project's files, with the
// project definition, the user functions and the list of project files.
TEST_F(CombineProject, ArchiveExtractsBackIntoTheProjectFiles) {
  ASSERT_EQ(CombineProjectFile(project, settings), 1);
  auto b = Slurp(settings.transmissionFile);
  auto rec = DecodeUploadArchiveRecord(std::span<const uint8_t>(b).last(60));
  ASSERT_TRUE(rec);
  EXPECT_EQ(rec->archiveOffset, 4096u);
  std::span<const uint8_t> packed(b.data() + rec->archiveOffset, rec->archiveLength);
  fs::create_directories(root / "back");
  auto report = plat::lha::Extract(packed, (root / "back").string());
  ASSERT_TRUE(report) << report.error();
  for (auto name : {"PROJ.STR", "PROJ.REG", "GLOBAL.PAD", "MAIN.PAD", "LEVEL.PAD", "A.SH1"})
    EXPECT_EQ(Slurp(root / "back" / name), Slurp(root / "PROJ" / name)) << name;
  EXPECT_EQ(Slurp(root / "back/PROJ.PRO"), Slurp(root / "SYSTEM/PROJ.PRO"));
  EXPECT_EQ(Slurp(root / "back/PROJ.FNC"), Slurp(root / "LIB/PROJ.FNC"));
  auto list = Slurp(root / "back/$LIS$PRO.TXT");
  EXPECT_EQ(std::string(list.begin(), list.end()), "PROJ.STR\r\nPROJ.REG\r\nGLOBAL.PAD\r\nMAIN.PAD\r\nLEVEL.PAD\r\nA.SH1\r\n");
  EXPECT_EQ(Slurp(root / "back/BRICK.TEX"), Slurp(root / "LIB/TEX/BRICK.TEX"));
  auto textures = Slurp(root / "back/$LIS$TEX.TXT");
  EXPECT_EQ(std::string(textures.begin(), textures.end()), "BRICK, BRICK.TEX\r\n");
}

// The files the build has just read and still holds are packed from its bytes, not read again:
// what it hands over is what the archive holds, and bytes as the file holds them make the archive
// a combine that reads every file makes.
TEST_F(CombineProject, TheBuildsCombinePacksTheBytesTheBuildHandsOver) {
  const auto before = Slurp(settings.transmissionFile);
  const std::string main = project.dir + "MAIN.PAD";
  auto packWith = [&](std::optional<std::string> handed, std::vector<std::string>* asked) {
    Write(settings.transmissionFile, before);
    fs::remove(root / "PROJ/OBJ/PROJ.CMB");
    CombineSettings s = settings;
    s.builtInput = [&](const std::string& path, std::vector<uint8_t>& bytes) {
      if (asked) asked->push_back(plat::LeafOf(path));
      if (!handed || path != main) return false;
      bytes.assign(handed->begin(), handed->end());
      return true;
    };
    ProjectCombine combine(project, s, true);
    combine.BeforeBuild();
    EXPECT_EQ(combine.AfterBuild([] { return true; }), 1);
    return Slurp(settings.transmissionFile);
  };
  std::vector<std::string> asked;
  const auto read = packWith(std::nullopt, &asked);
  EXPECT_EQ(asked, (std::vector<std::string>{"PROJ.PRO", "PROJ.FNC", "PROJ.STR", "PROJ.REG", "GLOBAL.PAD", "MAIN.PAD",
                                             "LEVEL.PAD", "A.SH1", "BRICK.TEX"}));
  const auto main0 = Slurp(main);
  EXPECT_EQ(packWith(std::string(main0.begin(), main0.end()), nullptr), read);
  const auto handed = packWith(std::string("as the build read it"), nullptr);
  auto rec = DecodeUploadArchiveRecord(std::span<const uint8_t>(handed).last(60));
  ASSERT_TRUE(rec);
  fs::create_directories(root / "back");
  auto report = plat::lha::Extract(std::span<const uint8_t>(handed).subspan(rec->archiveOffset, rec->archiveLength),
                                   (root / "back").string());
  ASSERT_TRUE(report) << report.error();
  const auto packed = Slurp(root / "back/MAIN.PAD");
  EXPECT_EQ(std::string(packed.begin(), packed.end()), "as the build read it");
  EXPECT_EQ(Slurp(root / "back/LEVEL.PAD"), Slurp(root / "PROJ/LEVEL.PAD"));
}

// The memory report takes the size of the combined file as a file of its own: a symbolic link or a
// second name at its name (swapped in while the build ran) leaves the other file as it was.
TEST_F(CombineProject, TheMemoryReportIsRewrittenAsAFileOfItsOwn) {
  const std::string report = "[PROJECT]\r\nPROJ = 4096, 10, 20\r\n\r\n[PAD]\r\n";
  for (bool hardLink : {false, true}) {
    SCOPED_TRACE(hardLink);
    Write(settings.transmissionFile, TransmissionBytes(4096, 96, 104, 100, false));
    const fs::path mem = root / "PROJ/OBJ/PROJ.MEM", victim = root / "victim.txt";
    fs::remove(mem);
    Write(victim, report);
    if (hardLink)
      fs::create_hard_link(victim, mem);
    else
      fs::create_symlink(victim, mem);
    ASSERT_EQ(CombineProjectFile(project, settings), 1);
    const auto left = Slurp(victim);
    EXPECT_EQ(std::string(left.begin(), left.end()), report);
    EXPECT_FALSE(fs::is_symlink(mem));
    EXPECT_EQ(fs::hard_link_count(mem), 1u);
    const auto made = Slurp(mem);
    EXPECT_NE(std::string(made.begin(), made.end()).find("PROJ = " + std::to_string(fs::file_size(settings.transmissionFile))),
              std::string::npos);
  }
}

TEST_F(CombineProject, NoUsedMemberListStopsWithW014BeforeCopying) {
  fs::remove(root / "PROJ/OBJ/PROJ.USE");
  const auto before = Slurp(settings.transmissionFile);
  EXPECT_EQ(CombineProjectFile(project, settings), 0);
  ASSERT_EQ(ui.boxes.shown().size(), 1u);
  EXPECT_NE(ui.boxes.last().box.text.find("W014"), std::string::npos);
  // Nothing of the combine is left in the temporary folder, and nothing else there was touched.
  for (const auto& e : fs::directory_iterator(root / "QX_TMP"))
    EXPECT_EQ(e.path().filename().string(), "$TMP$UPX.LZH");
  EXPECT_EQ(Slurp(root / "QX_TMP/$TMP$UPX.LZH"), archive);
  EXPECT_EQ(Slurp(settings.transmissionFile), before);
}

// The project is packed straight from its files unless two of its names meet in one file without
// regard to case: then the files are copied into a folder of the combine's own and the folder is
// packed. Whatever else the temporary folder holds (here a subfolder) takes no part. Both ways make
// the same transmission file, for plain names, Japanese names (members named and sorted as the
// file system shows them) and two screen names that meet in one file without regard to case; the
// combine leaves nothing behind in the temporary folder.
TEST_F(CombineProject, DirectPackEqualsThePackOfTheCopiedFolder) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> screens;  // stored name, file made on disk
    bool direct;                                               // packed without copies
  };
  const std::vector<Case> cases = {
      {"plain names", {}, true},
      {"Japanese names", {{"\x95\x5C\x8E\xA6", "表示.PAD"}, {"\x83\x5C\x83\x74\x83\x67", "ソフト.PAD"}}, true},
      {"names that meet", {{"Main", ""}, {"zed", "ZED.PAD"}, {"ZED", ""}}, false},
  };
  const auto before = Slurp(settings.transmissionFile);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int number = 10;
    for (const auto& [stored, disk] : c.screens) {
      project.registrations.SetName(stored, number++, 0);
      if (!disk.empty()) Write(root / "PROJ" / disk, std::string(700, 'J') + disk);
    }
    std::vector<uint8_t> made[2];
    for (bool throughFolder : {false, true}) {
      fs::remove_all(root / "QX_TMP");
      fs::create_directories(root / "QX_TMP");
      if (throughFolder) fs::create_directories(root / "QX_TMP/sub");
      Write(settings.transmissionFile, before);
      ASSERT_EQ(CombineProjectFile(project, settings), 1);
      made[throughFolder] = Slurp(settings.transmissionFile);
      size_t left = 0;
      for (const auto& e : fs::directory_iterator(root / "QX_TMP")) left += e.is_regular_file() ? 1 : 0;
      EXPECT_EQ(left, 0u);
      for (const auto& e : fs::directory_iterator(root / "QX_TMP"))
        EXPECT_EQ(e.path().filename().string(), "sub");
    }
    EXPECT_GT(made[0].size(), before.size());
    EXPECT_EQ(made[0], made[1]);
    EXPECT_TRUE(ui.boxes.shown().empty());
  }
}

// The members' packed forms are kept in the output folder for the next combine, which packs only
// what changed: the file is the same with the cache, with a damaged one and without one.
TEST_F(CombineProject, TheKeptMembersGiveTheSameFileAsAPackFromNothing) {
  const auto before = Slurp(settings.transmissionFile);
  const fs::path cache = root / "PROJ/OBJ/PROJ.LZC";
  auto combine = [&] {
    Write(settings.transmissionFile, before);
    EXPECT_EQ(CombineProjectFile(project, settings), 1);
    return Slurp(settings.transmissionFile);
  };
  combine();
  ASSERT_TRUE(fs::exists(cache));
  const auto kept = Slurp(cache);
  const size_t members = plat::lha::PackCache::Decode(kept).size();
  EXPECT_GE(members, 9u);  // the files of the pack and its lists
  Write(root / "PROJ/MAIN.PAD", std::string(1500, 'm') + "saved anew");
  const auto withCache = combine();
  fs::remove(cache);
  const auto fromNothing = combine();
  EXPECT_EQ(withCache, fromNothing);
  for (const std::string& damaged : {std::string("[Combine]\r\n"), std::string(kept.begin(), kept.end() - 3)}) {
    Write(cache, damaged);
    EXPECT_EQ(combine(), fromNothing);
    EXPECT_EQ(plat::lha::PackCache::Decode(Slurp(cache)).size(), members) << "the damaged cache is made anew";
  }
  EXPECT_TRUE(ui.boxes.shown().empty());
}

// The combine records, beside the kept members, the status and the digest of each file it packed
// whose times were older than the build's start, and the next combine takes such a file's
// packed form without reading it while its status is the recorded one. A record that vouches
// for other bytes (forged here: MAIN.PAD's status with LEVEL.PAD's digest) shows that the file
// was not read; a file whose times are not older than the start (it could have changed within
// the same tick without its times moving) or whose status changed (saved anew with other bytes
// of the same size, its modification time put back) is read, and packed with its bytes.
TEST_F(CombineProject, RecordedFilesAreTakenByTheirStatusAndOnlyThen) {
  const auto before = Slurp(settings.transmissionFile);
  const fs::path record = root / "PROJ/OBJ/PROJ.LZS";
  const std::string main = (root / "PROJ/MAIN.PAD").string(), first = (root / "PROJ/LEVEL.PAD").string();
  Write(main, std::string(1500, 'm'));
  Write(first, std::string(900, 'f') + std::string(600, 'x'));
  struct timespec now{};
  clock_gettime(CLOCK_REALTIME_COARSE, &now);
  const int64_t later = (int64_t{now.tv_sec} + 5) * 1000000000;  // every file's times are older
  auto combine = [&](int64_t racyFrom) {
    settings.racyFrom = racyFrom;
    Write(settings.transmissionFile, before);
    EXPECT_EQ(CombineProjectFile(project, settings), 1);
    auto file = Slurp(settings.transmissionFile);
    auto rec = DecodeUploadArchiveRecord(std::span<const uint8_t>(file).last(kUploadRecordSize));
    EXPECT_TRUE(rec.ok());
    std::map<std::string, std::string> members;
    if (!rec.ok()) return members;
    auto read = plat::lha::Read(std::span<const uint8_t>(file).subspan(rec->archiveOffset, rec->archiveLength));
    EXPECT_TRUE(read.ok());
    if (read.ok())
      for (const auto& m : *read) members[m.name] = std::string(m.data.begin(), m.data.end());
    return members;
  };
  combine(later);
  PackedSources known = DecodePackedSources(Slurp(record));
  ASSERT_TRUE(known.count(main) && known.count(first));
  // MAIN.PAD's status, LEVEL.PAD's bytes.
  known[main].digest = known[first].digest;
  known[main].length = known[first].length;
  const auto forged = EncodePackedSources(known);
  struct Case {
    const char* what;
    int64_t racyFrom;
    bool saveAnew;
    const char* mainHolds;
  };
  const Case cases[] = {
      {"the status is the recorded one: not read", later, false, "first"},
      {"times not older than the start: read", 1, false, "main"},
      {"saved anew, same size, time put back: read", later, true, "new"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write(record, forged);
    if (c.saveAnew) {
      struct stat st{};
      ASSERT_EQ(::stat(main.c_str(), &st), 0);
      Write(main, std::string(1500, 'n'));
      const struct timespec times[2] = {st.st_atim, st.st_mtim};
      ASSERT_EQ(::utimensat(AT_FDCWD, main.c_str(), times, 0), 0);
    }
    const auto members = combine(c.racyFrom);
    ASSERT_TRUE(members.count("MAIN.PAD"));
    const std::string expected = std::string(c.mainHolds) == "first" ? std::string(900, 'f') + std::string(600, 'x')
                                 : std::string(c.mainHolds) == "main" ? std::string(1500, 'm')
                                                                      : std::string(1500, 'n');
    EXPECT_EQ(members.at("MAIN.PAD"), expected);
    EXPECT_EQ(members.at("LEVEL.PAD"), std::string(900, 'f') + std::string(600, 'x'));
  }
  EXPECT_TRUE(ui.boxes.shown().empty());
}
