/*
 * Runs the file routines against real files and compares results, file contents and reported
 * errors. Pure path functions are tested on tables of texts; the rest use a fixture with a fresh
 * folder per test and captured message boxes. Files are often requested in a different letter case
 * from the one they were created in, because the routines must find them regardless. Several tests
 * also fix which failures are reported and which stay silent, so the running list of boxes is part
 * of what they check.
 */
#include "editor/common/file_routines.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "editor/common/file_classes.h"
#include "platform/ui/message_box.h"

namespace fs = std::filesystem;

namespace {

using Strings = std::vector<std::string>;

const std::string kE002 = "E002: File cannot be opened";
const std::string kE003 = "E003: File cannot be read";

// Gives each test its own folder, named after the test, and catches the message boxes. Put and Get
// bypass the routines under test, so they neither hide nor cause a failure in them.
class FileRoutines : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::string(QX_TEST_TMP) + "/routines_" +
          ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
    // Leftovers of an earlier run would upset tests that count or list files.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void Put(const std::string& name, const std::string& text) {
    std::ofstream(dir + name, std::ios::binary) << text;
  }
  // Needs the spelling used on disk where the file system tells cases apart. A missing file reads
  // as an empty text, so tests that must tell the two apart check existence as well.
  std::string Get(const std::string& name) {
    std::ifstream in(dir + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The headlines of the boxes shown so far.
  Strings Shown() {
    Strings out;
    // A box text without a line feed is taken whole, since substr accepts npos as a length.
    for (const auto& s : boxes.shown()) out.push_back(s.box.text.substr(0, s.box.text.find('\n')));
    return out;
  }
  std::string dir;
  plat::HeadlessMessageBoxes boxes;
  // Has to follow boxes, which it refers to: it is built after it and destroyed before it.
  plat::ScopedMessageBoxBackend use{boxes};
};

// A name needs at least one character after its dot to have a backup name. The dot in the folder
// "u.x" does not count, so that path is refused.
TEST(BackupName, LastCharacterOfTheExtension) {
  struct Case { const char* path; int ok; const char* want; } cases[] = {
      {"C:\\PROJ\\TEXT.STR", 1, "C:\\PROJ\\TEXT.ST_"},
      {"/home/u/A.PRO", 1, "/home/u/A.PR_"},
      {"LIST.TXT", 1, "LIST.TX_"},
      {"A.B", 1, "A._"},
      {"/home/u.x/NOEXT", 0, ""},
      {"A.", 0, ""},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(MakeBackupName(out, c.path), c.ok) << c.path;
    // On failure only the return value is checked, not what the output holds.
    if (c.ok) {
      EXPECT_EQ(out, c.want);
    }
  }
}

// The directory keeps its outer separators and the extension its dot, so joining the four parts
// gives the path back without adding anything.
TEST(PathPartsTest, SplitAndMakeAgain) {
  PathParts p;
  ASSERT_EQ(p.Split("C:\\DIR\\SUB\\NAME.EXT"), 1);
  EXPECT_EQ(p.drive, "C:");
  EXPECT_EQ(p.dir, "\\DIR\\SUB\\");
  EXPECT_EQ(p.fname, "NAME");
  EXPECT_EQ(p.ext, ".EXT");
  EXPECT_EQ(p.valid, 1u);
  // Replacing one part and calling Make is how a path gets another extension.
  p.ext = ".PAD";
  std::string out;
  ASSERT_EQ(p.Make(out), 1);
  EXPECT_EQ(out, "C:\\DIR\\SUB\\NAME.PAD");
  // The last dot belongs to the folder here, so the name has no extension. The second Split must
  // also clear the ".PAD" left from before.
  ASSERT_EQ(p.Split("/a.b/c"), 1);
  EXPECT_EQ(p.dir, "/a.b/");
  EXPECT_EQ(p.fname, "c");
  EXPECT_EQ(p.ext, "");
}

// A server root reaches through the share name and includes the separator after it when there is
// one. A path with no root at all comes back whole, as "FILE.TXT" does.
TEST(PathRoot, NetworkOnlyAtTheStart) {
  struct Case { const char* path; const char* root; } cases[] = {
      {"\\\\SRV\\SHARE\\DIR\\F", "\\\\SRV\\SHARE\\"},
      {"\\\\SRV", "\\\\SRV"},
      {"\\\\SRV\\SHARE", "\\\\SRV\\SHARE"},
      {"//srv/share/x", "//srv/share/"},
      {"FILE.TXT", "FILE.TXT"},
      {"C:\\DIR\\FILE", "C:\\"},
      {"C:\\DIR\\\\FILE", "C:\\"},  // a doubled separator further in is no server
      {"/home/u//x", "/"},
  };
  for (const Case& c : cases) {
    std::string root;
    GetPathRoot(c.path, root);
    EXPECT_EQ(root, c.root) << c.path;
  }
}

// The separator of a root stays, because "C:" or an empty text would no longer name the root
// folder.
TEST(Separators, TrailingSeparatorAndObjFolders) {
  struct Case { const char* path; const char* want; } cases[] = {
      {"C:\\DIR\\", "C:\\DIR"}, {"C:\\", "C:\\"}, {"/", "/"}, {"/a/b/", "/a/b"}, {"/a/b", "/a/b"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(RemoveTrailingBackslash(out, c.path), 1);
    EXPECT_EQ(out, c.want);
  }
  std::string obj, obj3;
  GetObjFolderPaths(obj, obj3, "/p/Demo/");
  EXPECT_EQ(obj, "/p/Demo/OBJ/");
  EXPECT_EQ(obj3, "/p/Demo/OBJ3/");
}

// Options match in either letter case, and several may share a folder, as "1a" and "10" do. An
// empty option falls back to "10", while an unknown one gives an empty folder name.
TEST(LinkLibrary, FolderByConnectionOption) {
  struct Case { const char* option; const char* folder; } cases[] = {
      {"1a", "10"}, {"10", "10"}, {"12", "19"}, {"f2", "E0"}, {"CC", "E1"},
      {"ff", "FF"}, {"", "10"}, {"ZZ", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(LinkLibraryFolder(c.option), c.folder) << c.option;
}

TEST_F(FileRoutines, BackupBeforeWriteKeepsOnePreviousVersion) {
  EXPECT_TRUE(BackupBeforeWrite(dir + "LIST.TXT"));  // neither file nor backup: nothing to do
  EXPECT_TRUE(fs::is_empty(dir));
  Put("LIST.TXT", "v1");
  Put("LIST.TX_", "v0");
  // The old file is renamed, not copied, so the path is free for the new version. The earlier
  // backup "v0" is replaced, which leaves one previous version.
  EXPECT_TRUE(BackupBeforeWrite(dir + "list.txt"));
  EXPECT_FALSE(fs::exists(dir + "LIST.TXT"));
  EXPECT_EQ(Get("list.tx_"), "v1");  // the backup takes the spelling it was asked for
  EXPECT_FALSE(fs::exists(dir + "LIST.TX_"));
  // Without an extension no backup name can be formed, and the routine reports failure.
  EXPECT_FALSE(BackupBeforeWrite(dir + "NOEXT"));
}

TEST_F(FileRoutines, IniValuesThroughTheProfile) {
  const std::string ini = dir + "Demo.PRO";
  EXPECT_TRUE(WriteIniString("Page 1", "Panel", "405", ini));
  std::string v = "x";
  // Section and key are both found in another letter case than they were written in.
  EXPECT_EQ(ReadIniString("page 1", "PANEL", v, ini), 1);
  EXPECT_EQ(v, "405");
  EXPECT_TRUE(WriteIniString("Page 1", "Comment", std::string(300, 'c').c_str(), ini));
  ReadIniString("Page 1", "Comment", v, ini);
  // The 300 characters written come back cut to 257.
  EXPECT_EQ(v.size(), 257u);
  // A missing key empties the result; otherwise the long comment from the read before would
  // remain.
  ReadIniString("Page 1", "Missing", v, ini);
  EXPECT_EQ(v, "");
}

TEST_F(FileRoutines, WholeFileReadsAndWrites) {
  const std::string text = "line1\r\nline2";
  ASSERT_EQ(WriteTextFile(text, dir + "T.TXT"), 1);
  std::string back;
  ASSERT_EQ(ReadTextFile(back, dir + "t.txt"), 1);
  EXPECT_EQ(back, text);
  EXPECT_EQ(GetFileSizeByName(dir + "T.TXT"), static_cast<int64_t>(text.size()));
  EXPECT_EQ(GetFileSizeByName(dir + "none"), -1);

  std::vector<uint8_t> bytes;
  // The count limits the read: 4 of the 12 bytes in the file.
  ASSERT_EQ(ReadFileBytes(bytes, dir + "T.TXT", 4), 1);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "line");
  // More bytes than the file holds: a failure, reported, never stale bytes.
  EXPECT_EQ(ReadFileBytes(bytes, dir + "T.TXT", 100), 0);
  uint8_t small[4];
  // Count 0 asks for the whole file, whose 12 bytes exceed the 4 of the buffer.
  EXPECT_EQ(ReadFileBytes(std::span<uint8_t>(small), dir + "T.TXT", 0), 0);  // would not fit
  // Two failures but one box: the short read is reported, the buffer that is too small is not.
  EXPECT_EQ(Shown(), Strings{kE003});
  // A missing file is no error.
  EXPECT_EQ(ReadTextFile(back, dir + "none"), 0);
  EXPECT_EQ(ReadFileBytes(bytes, dir + "none", 0), 0);
  EXPECT_EQ(boxes.shown().size(), 1u);
  // A write that cannot be made is reported and leaves no file.
  EXPECT_EQ(WriteTextFile("x", dir + "nofolder/x.txt"), 0);
  EXPECT_EQ(Shown().back(), "E004: File cannot be written in");
}

// Compares the routine with sums worked out here in both byte orders. The length is above 65536
// and even, so every byte has a partner.
TEST_F(FileRoutines, ChecksumOfAWholeFile) {
  std::string data(70000, '\0');
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
  Put("big.bin", data);
  // 32 bits are enough: 35000 words of at most 65535 stay below 2^32. The casts further down
  // reduce the sums modulo 65536.
  uint32_t be = 0, le = 0;
  for (size_t i = 0; i < data.size(); i += 2) {
    be += (static_cast<uint8_t>(data[i]) << 8) | static_cast<uint8_t>(data[i + 1]);
    le += static_cast<uint8_t>(data[i]) | (static_cast<uint8_t>(data[i + 1]) << 8);
  }
  // Starts at a value other than 0, so a routine that leaves it untouched is less likely to pass
  // unnoticed.
  uint16_t sum = 1;
  EXPECT_EQ(FileChecksum16(sum, dir + "big.bin", false), 1);
  EXPECT_EQ(sum, static_cast<uint16_t>(be));
  EXPECT_EQ(FileChecksum16(sum, dir + "BIG.BIN", true), 1);
  EXPECT_EQ(sum, static_cast<uint16_t>(le));
  Put("empty", "");
  EXPECT_EQ(FileChecksum16(sum, dir + "empty", true), 1);
  EXPECT_EQ(sum, 0);
  EXPECT_EQ(FileChecksum16(sum, dir + "none", true), 0);
  // A missing file is reported here, unlike in the whole-file reads, which treat it as no error.
  EXPECT_EQ(Shown(), Strings{kE002});
}

TEST_F(FileRoutines, CopiesWholeHeadTailAndAppended) {
  // The size is just over 64 KB and only the last byte differs, so a copy that loses its end is
  // noticed.
  std::string data(65536 + 10, 'a');
  data.back() = 'z';
  Put("src.bin", data);
  ASSERT_EQ(CopyFileTail(dir + "src.bin", 0, dir + "tail0"), 1);
  EXPECT_EQ(Get("tail0"), data);
  // 65546 - 65540 leaves 6 bytes, five "a" and the final "z".
  ASSERT_EQ(CopyFileTail(dir + "src.bin", 65540, dir + "tail"), 1);
  EXPECT_EQ(Get("tail"), "aaaaaz");
  // A tail starting at the very end is refused, whereas a head as long as the file is allowed; one
  // byte more is refused as well.
  EXPECT_EQ(CopyFileTail(dir + "src.bin", static_cast<int64_t>(data.size()), dir + "none1"), 0);
  ASSERT_EQ(CopyFileHead(dir + "src.bin", static_cast<int64_t>(data.size()), dir + "head"), 1);
  EXPECT_EQ(Get("head"), data);
  EXPECT_EQ(CopyFileHead(dir + "src.bin", static_cast<int64_t>(data.size()) + 1, dir + "none2"), 0);
  // A head of 0 bytes is valid and makes an empty file.
  ASSERT_EQ(CopyFileHead(dir + "src.bin", 0, dir + "head0"), 1);
  EXPECT_EQ(Get("head0"), "");
  EXPECT_FALSE(fs::exists(dir + "none1"));
  EXPECT_FALSE(fs::exists(dir + "none2"));

  Put("dst.bin", "123");
  // The destination comes first here, the reverse of the copy routines.
  ASSERT_EQ(AppendFileTo(dir + "dst.bin", dir + "tail"), 1);
  EXPECT_EQ(Get("dst.bin"), "123aaaaaz");
  Put("empty", "");
  EXPECT_EQ(AppendFileTo(dir + "dst.bin", dir + "empty"), 1);
  EXPECT_EQ(AppendFileTo(dir + "missing", dir + "tail"), 0);  // the destination must exist
  // The same file in another spelling must be recognised, since appending a file to itself would
  // read what it has just written.
  EXPECT_EQ(AppendFileTo(dir + "dst.bin", dir + "DST.BIN"), 0);  // never onto itself
  EXPECT_EQ(Get("dst.bin"), "123aaaaaz");
}

TEST_F(FileRoutines, CopyKeepsTimesAndSparesTheSource) {
  Put("a.bin", "payload");
  // Moving the source an hour back makes a kept time differ clearly from the time of copying, and
  // makes the file written next certainly newer.
  fs::last_write_time(dir + "a.bin", fs::last_write_time(dir + "a.bin") - std::chrono::hours(1));
  ASSERT_EQ(CopyFileKeepTime(dir + "a.bin", dir + "b.bin"), 1);
  EXPECT_EQ(Get("b.bin"), "payload");
  EXPECT_EQ(CompareModifyTimes(dir + "a.bin", dir + "b.bin"), 0);
  Put("newer", "n");
  // -1 means the first file is the older one, 1 the newer, and 0 that the times agree.
  EXPECT_EQ(CompareModifyTimes(dir + "a.bin", dir + "newer"), -1);
  EXPECT_EQ(CompareModifyTimes(dir + "newer", dir + "a.bin"), 1);
  // One file under two spellings is done already, and keeps its contents.
  EXPECT_EQ(CopyFileKeepTime(dir + "a.bin", dir + "A.BIN"), 1);
  fs::create_directories(dir + "sub");
  EXPECT_EQ(CopyFileKeepTime(dir + "a.bin", dir + "sub/../a.bin"), 1);
  EXPECT_EQ(Get("a.bin"), "payload");
  // A missing source fails without a message, as the check on the next line confirms.
  EXPECT_EQ(CopyFileKeepTime(dir + "none", dir + "c.bin"), 0);
  EXPECT_TRUE(boxes.shown().empty());
}

// A symbolic link planted at a copy's destination is replaced by the copy, never followed: the
// link's target keeps what it held, for each routine that makes a new file from another.
TEST_F(FileRoutines, CopiesReplaceALinkAtTheDestination) {
  Put("src.bin", "0123456789");
  // The lambdas capture nothing and so convert to plain function pointers, which lets routines
  // with different parameters share one table.
  struct Case {
    const char* name;
    int (*copy)(const std::string& src, const std::string& dst);
    const char* made;
  } cases[] = {
      {"keep time", [](const std::string& a, const std::string& b) { return CopyFileKeepTime(a, b); }, "0123456789"},
      {"tail", [](const std::string& a, const std::string& b) { return CopyFileTail(a, 4, b); }, "456789"},
      {"head", [](const std::string& a, const std::string& b) { return CopyFileHead(a, 3, b); }, "012"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put("victim", "keep");
    // Removes the result of the previous round, because create_symlink fails when the name is
    // taken.
    fs::remove(dir + "dst.bin");
    fs::create_symlink(dir + "victim", dir + "dst.bin");
    EXPECT_EQ(c.copy(dir + "src.bin", dir + "dst.bin"), 1);
    EXPECT_EQ(Get("victim"), "keep");
    EXPECT_FALSE(fs::is_symlink(dir + "dst.bin"));
    EXPECT_EQ(Get("dst.bin"), c.made);
  }
  // No temporary stays behind, and nothing was shown.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3);
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(FileRoutines, DeletesRenamesAndFolders) {
  // The goal is that the file is gone, so one that never existed counts as success.
  EXPECT_TRUE(DeleteFileIfExists(dir + "never"));
  Put("x.txt", "");
  EXPECT_TRUE(DeleteFileIfExists(dir + "X.TXT"));
  EXPECT_FALSE(fs::exists(dir + "x.txt"));

  EXPECT_FALSE(RenameFile(dir + "none", dir + "other"));
  Put("old.txt", "o");
  Put("taken.txt", "t");
  // An existing target is not overwritten; the rename fails instead.
  EXPECT_FALSE(RenameFile(dir + "old.txt", dir + "taken.txt"));
  EXPECT_TRUE(RenameFile(dir + "old.txt", dir + "New.txt"));
  EXPECT_EQ(Get("New.txt"), "o");

  // Either kind of trailing separator is accepted on a folder path.
  EXPECT_TRUE(MakeFolder(dir + "F\\"));
  EXPECT_TRUE(FolderExists(dir + "f/"));
  EXPECT_TRUE(CheckFolderExists(dir + "f"));
  EXPECT_FALSE(MakeFolder(dir + "a/b/c"));  // one level only
  Put("F/inner", "");
  EXPECT_FALSE(RemoveFolder(dir + "F"));  // not empty
  fs::remove(dir + "F/inner");
  EXPECT_TRUE(RemoveFolder(dir + "F/"));
  // Removing a folder that is already gone succeeds, as with files.
  EXPECT_TRUE(RemoveFolder(dir + "F/"));
}

TEST_F(FileRoutines, ListingAndDeletingFolderFiles) {
  Put("B.PAD", "");
  Put("a.pad", "");
  Put("c.txt", "");
  Put("NOEXT", "");
  Put(".hidden.pad", "");
  fs::create_directories(dir + "sub.pad");
  Strings names = {"old"};
  EXPECT_EQ(ListFolderFiles(names, dir, ".PAD"), 1);
  // The old content is replaced and the extension matches in either case. Order ignores case too:
  // by byte value "B.PAD" would come before "a.pad". The folder "sub.pad" and the file with a
  // leading dot are left out.
  EXPECT_EQ(names, (Strings{"a.pad", "B.PAD"}));
  // A null extension lists files of every extension, including those without one.
  ListFolderFiles(names, dir, nullptr);
  EXPECT_EQ(names, (Strings{"a.pad", "B.PAD", "c.txt", "NOEXT"}));
  // A missing folder is an empty list, not a failure.
  EXPECT_EQ(ListFolderFiles(names, dir + "missing/", nullptr), 1);
  EXPECT_TRUE(names.empty());

  EXPECT_EQ(DeleteFolderFiles(dir), 1);
  ListFolderFiles(names, dir, nullptr);
  EXPECT_TRUE(names.empty());
  // Only files are deleted; a folder stays even when its name looks like a file's.
  EXPECT_TRUE(fs::exists(dir + "sub.pad"));
  EXPECT_EQ(DeleteFolderFiles(dir + "missing/"), 1);
}

TEST_F(FileRoutines, ProjectFoldersAndTheirFailure) {
  ASSERT_EQ(CreateProjectFolders(dir + "Demo/"), 1);
  EXPECT_TRUE(fs::is_directory(dir + "Demo/OBJ"));
  EXPECT_TRUE(fs::is_directory(dir + "Demo/OBJ3"));
  EXPECT_EQ(CreateProjectFolders(dir + "Demo/"), 1);  // existing folders are fine
  // An ordinary file standing where a parent folder is needed makes every creation below it fail.
  Put("file", "");
  const std::string bad = dir + "file/Demo/";
  EXPECT_EQ(CreateProjectFolders(bad), 0);
  // One box covers all three folders instead of one for each.
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.last().box.text,
            "E007: Folder cannot be created\n\nFolder:" + bad + "or" + bad + "OBJ/or" + bad +
                "OBJ3/\n\nExplanation: folder name cannot be used by windows for derive capacity is "
                "insufficient or no parent folder or folder being used by system was deleted etc..");
}

TEST_F(FileRoutines, SpaceShortPathAndPanelFiles) {
  EXPECT_GT(GetDiskFreeBytes(dir), 0);
  // The result is capped at 2^31 - 1, so larger disks report that value.
  EXPECT_LE(GetDiskFreeBytes(dir), 2147483647L);
  Put("Real.TXT", "");
  std::string out = "unchanged";
  EXPECT_EQ(GetShortPath(out, dir + "none"), 0);
  EXPECT_EQ(out, "unchanged");
  EXPECT_EQ(GetShortPath(out, dir + "real.txt"), 1);
  // The path comes back in the spelling found on disk, while the failed call above left the output
  // alone.
  EXPECT_EQ(out, dir + "Real.TXT");

  FindPanelRuntime(out, dir);
  // Unlike GetShortPath, the search empties the output when it finds nothing.
  EXPECT_EQ(out, "");
  fs::create_directories(dir + "System/YraCE/10");
  Put("System/YraCE/YRACE.EXE", "");
  Put("System/YraCE/10/quelvo.dll", "");
  FindPanelRuntime(out, dir);
  EXPECT_EQ(out, dir + "System/YraCE/YRACE.EXE");
  // Option "1a" leads to folder "10", the mapping checked in the LinkLibrary test.
  FindPanelLinkLibrary(out, dir, "1a");
  EXPECT_EQ(out, dir + "System/YraCE/10/quelvo.dll");
  // No library was placed for this option, so the previous result must be cleared.
  FindPanelLinkLibrary(out, dir, "11");
  EXPECT_EQ(out, "");
}

// The desktop's opener as the help command uses it: one that fails at once (no program for the
// document) is told from one that succeeds or that still shows the document when the wait ends,
// and both from an opener that is not there.
TEST_F(FileRoutines, OpenWithDesktopTellsAFailedOpenerFromOneThatShowsTheDocument) {
  const std::string opener = dir + "opener";
  struct Case {
    const char* script;
    DesktopOpen result;
  } cases[] = {{"exit 0", DesktopOpen::kShown}, {"exit 3", DesktopOpen::kFailed}, {"exec sleep 5", DesktopOpen::kShown}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    // The script exits with 9 unless its first argument is the document, so a shown result also
    // proves that the path was passed on. The temporary stream closes at the end of this
    // statement; a file still open for writing could not be executed.
    std::ofstream(opener) << "#!/bin/sh\n[ \"$1\" = \"" << dir << "guide.html\" ] || exit 9\n" << c.script << "\n";
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    // The sleeping script outlasts the wait and counts as showing the document. Its "exec"
    // replaces the shell, so no second process is left behind.
    EXPECT_EQ(OpenWithDesktop(opener.c_str(), dir + "guide.html", 300), c.result);
  }
  EXPECT_EQ(OpenWithDesktop((dir + "no-such-opener").c_str(), dir + "guide.html", 300), DesktopOpen::kNoOpener);
  // A bare name is tried as well as a full path, since the two are looked up differently.
  EXPECT_EQ(OpenWithDesktop("qx-no-such-opener", dir + "guide.html", 300), DesktopOpen::kNoOpener);
}

TEST_F(FileRoutines, StartProcessLimitsTheCommandLine) {
  ProcessInformation info;
  // "true" with padding arguments: 1,025 characters start, 1,026 do not.
  std::string line = "true " + std::string(1025 - 5, 'x');
  ASSERT_EQ(line.size(), 1025u);
  ASSERT_NE(StartProcess("/bin/true", line.c_str(), &info), 0);
  EXPECT_EQ(plat::WaitProcess(info.process), 0);
  line += 'x';
  EXPECT_EQ(StartProcess("/bin/true", line.c_str(), &info), 0);
  // Both the command line and the process information may be null.
  EXPECT_NE(StartProcess("/bin/true", nullptr, nullptr), 0);
  EXPECT_EQ(StartProcess((dir + "missing").c_str(), nullptr, &info), 0);
  // The command line is split into arguments, never given to a shell.
  Put("a b.txt", "copy me");
  // The quotes keep the blank inside one argument, and the semicolon must reach cp as part of a
  // file name; a shell would end a command at an unquoted one.
  line = "cp \"" + dir + "a b.txt\" \"" + dir + "c;d.txt\"";
  ASSERT_NE(StartProcess("/bin/cp", line.c_str(), &info), 0);
  // The copy runs in another process, so its result can be read only after waiting for the end.
  EXPECT_EQ(plat::WaitProcess(info.process), 0);
  EXPECT_EQ(Get("c;d.txt"), "copy me");
}

}  // namespace
