#include "platform/base/file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>
#include <set>
#include <thread>

#include "platform/base/input_limits.h"
#include "platform/base/path.h"
#include "platform/base/read_refusal.h"
#include "platform/base/replace_file.h"
#include "platform/base/stale_temporaries.h"

using namespace plat;
namespace fs = std::filesystem;

namespace {

class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::string(QX_TEST_TMP) + "/files_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void Put(const std::string& name, const std::string& text) {
    std::ofstream(dir + "/" + name, std::ios::binary) << text;
  }
  std::string Get(const std::string& name) {
    std::ifstream in(dir + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string dir;
};

TEST_F(Files, ExistingNamesAreFoundWithoutRegardToCase) {
  fs::create_directories(dir + "/Proj/OBJ");
  Put("Proj/OBJ/Main.PAD", "x");
  EXPECT_EQ(ResolvePath(dir + "\\proj\\obj\\MAIN.pad"), dir + "/Proj/OBJ/Main.PAD");
  // A new name keeps its case; the existing folders above it are still found.
  EXPECT_EQ(ResolvePath(dir + "/PROJ/New.Txt"), dir + "/Proj/New.Txt");
  File f;
  ASSERT_TRUE(f.open(dir + "/PROJ/obj/main.pad", OpenMode::Read));
  ASSERT_TRUE(f.open(dir + "/proj/Created.TXT", OpenMode::Create));
  f.close();
  EXPECT_TRUE(fs::exists(dir + "/Proj/Created.TXT"));
}

// Names as the records keep them (code page) are named on disk in UTF-8 and come back from a
// folder listing as they were kept, whatever their bytes would also read as: letters whose
// second byte is "\\" or "|", a name whose bytes are also well-formed UTF-8 (\xE5\xB8\x92\x75 is
// both "蟶置" in the code page and "帒u" in UTF-8), half-width katakana. The folder above them
// comes from the system in UTF-8 and is one the code page cannot name.
TEST_F(Files, CodePageNamesAreNamedOnDiskByTheirCodePageReading) {
  struct Case { std::string stored, disk; } cases[] = {
      {"\x95\x5C\x8E\xA6", "表示"},         {"\x94\x5C\x97\xCD", "能力"},
      {"\x83\x5C\x83\x74\x83\x67", "ソフト"}, {"\x8F\x5C\x8E\x9A", "十字"},
      {"\x92\x7C", "竹"},                     {"\xE5\xB8\x92\x75", "蟶置"},
      {"\xB1\xB8\xDE", "ｱｸﾞ"},                {"MAIN", "MAIN"},
  };
  const std::string base = StoredPath(dir + "/Müller😀");  // held escaped: the page lacks both
  EXPECT_EQ(DiskPath(base), dir + "/Müller😀");
  ASSERT_TRUE(MakeFolder(base));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.disk);
    EXPECT_EQ(StoredName(c.disk), c.stored);
    EXPECT_EQ(DiskPath("/p/" + c.stored + "/OBJ/" + c.stored + ".YP5"), "/p/" + c.disk + "/OBJ/" + c.disk + ".YP5");
    ASSERT_TRUE(MakeFolder(base + "\\" + c.stored));
    ASSERT_TRUE(SaveFile(base + "\\" + c.stored + "\\" + c.stored + ".PRO", std::vector<uint8_t>{1, 2}).ok());
    EXPECT_TRUE(fs::exists(dir + "/Müller😀/" + c.disk + "/" + c.disk + ".PRO"));
    EXPECT_EQ(ResolvePath(base + "/" + c.stored + "/" + c.stored + ".pro"),
              dir + "/Müller😀/" + c.disk + "/" + c.disk + ".PRO");
    {
      PathCache cache;
      PathCacheScope scope(cache);
      EXPECT_TRUE(IsFile(base + "/" + c.stored + "/" + c.stored + ".PRO"));
    }
    auto list = ListFolder(base + "/" + c.stored);
    ASSERT_TRUE(list && list->size() == 1);
    EXPECT_EQ(StoredName((*list)[0].name), c.stored + ".PRO");
    EXPECT_EQ(StoredPath(dir + "/" + c.disk + "\\x"), dir + "/" + c.stored + "\\x");
  }
}

// Elements that the code page cannot hold, or that would not come back as the same name, are held
// escaped and named on disk as they were; the escape's own characters survive it.
TEST(Path, ForeignNamesAreHeldEscaped) {
  struct Case { std::string disk, stored; } cases[] = {
      {"Müller", "\xFFM%C3%BCller"},
      {"a%b\\c", "a%b\\c"},                  // ASCII stays as it is, "%" and "\\" included
      {"é%41", "\xFF%C3%A9%2541"},             // "%" is escaped inside an escaped name
      {"\xFF", "\xFF%FF"},                    // a name of the mark's byte (not UTF-8) stays whole
      {"\xE5\xB8\x92", "\xFF%E5%B8%92"},        // no character: kept byte for byte
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StoredName(c.disk), c.stored) << c.disk;
    EXPECT_EQ(DiskPath("/x/" + StoredName(c.disk) + "/y"), "/x/" + c.disk + "/y") << c.disk;
  }
  EXPECT_EQ(DiskPath("/x/\xFF%4"), "/x/%4");  // a cut escape keeps what it holds
}

// Names that an earlier editor stored on disk under their raw bytes, when those also read as
// UTF-8, are found again: the file itself and, for a file to be made, its folder.
TEST_F(Files, NamesStoredUnderTheirRawBytesAreFoundAgain) {
  const std::string stored = "\xE5\xB8\x92\x75";  // "蟶置" in the code page
  fs::create_directories(dir + "/\xE5\xB8\x92\x75/OBJ");  // "帒u", the earlier name
  Put("\xE5\xB8\x92\x75/\xE5\xB8\x92\x75.PRO", "old");
  EXPECT_EQ(ResolvePath(dir + "/" + stored + "/" + stored + ".PRO"), dir + "/帒u/帒u.PRO");
  auto loaded = LoadFile(dir + "/" + stored + "/" + stored + ".PRO");
  ASSERT_TRUE(loaded.ok());
  EXPECT_EQ(loaded->size(), 3u);
  ASSERT_TRUE(SaveFile(dir + "/" + stored + "/OBJ/NEW.BIN", std::vector<uint8_t>{1}).ok());
  EXPECT_TRUE(fs::exists(dir + "/帒u/OBJ/NEW.BIN"));
  EXPECT_FALSE(fs::exists(dir + "/蟶置"));
  // A name made anew where no earlier one exists takes the code page's reading.
  ASSERT_TRUE(MakeFolder(dir + "/" + stored + "X"));
  EXPECT_TRUE(fs::exists(dir + "/蟶置X"));
}

// With a cache in scope every path resolves as without one, each folder is read once, what this
// layer changes is seen at once, and what others change is seen after Revalidate.
TEST_F(Files, CachedLookupsMatchTheFileSystem) {
  fs::create_directories(dir + "/Proj/OBJ");
  Put("Proj/OBJ/Main.PAD", "x");
  Put("Proj/OBJ/main.pad", "y");  // two names of one spelling: the exact one is taken
  const std::string paths[] = {"/proj/obj/MAIN.pad", "/Proj/OBJ/main.pad", "/Proj/OBJ/Main.PAD", "/PROJ//New.Txt",
                               "/Proj/Missing/Deeper.TXT", "/proj/obj/", "/proj/./obj/MAIN.PAD"};
  std::vector<std::string> uncached;
  for (const std::string& p : paths) uncached.push_back(ResolvePath(dir + p));
  PathCache cache;
  {
    PathCacheScope scope(cache);
    for (size_t i = 0; i < std::size(paths); ++i) EXPECT_EQ(ResolvePath(dir + paths[i]), uncached[i]) << paths[i];
    const size_t reads = cache.FoldersRead();
    for (size_t i = 0; i < std::size(paths); ++i) ResolvePath(dir + paths[i]);
    EXPECT_EQ(cache.FoldersRead(), reads);

    // Changes through the layer: a saved file, a renamed one, a removed one, a new folder.
    ASSERT_TRUE(SaveFile(dir + "/proj/obj/OUT.POB", std::vector<uint8_t>{1}, Durability::Unsynced));
    EXPECT_EQ(ResolvePath(dir + "/PROJ/OBJ/out.pob"), dir + "/Proj/OBJ/OUT.POB");
    ASSERT_TRUE(RenameFile(dir + "/proj/obj/out.pob", dir + "/proj/obj/Moved.POB"));
    EXPECT_EQ(ResolvePath(dir + "/proj/obj/MOVED.pob"), dir + "/Proj/OBJ/Moved.POB");
    EXPECT_EQ(ResolvePath(dir + "/proj/obj/OUT.pob"), dir + "/Proj/OBJ/OUT.pob");
    ASSERT_TRUE(RemoveFile(dir + "/proj/obj/Main.PAD"));
    EXPECT_EQ(ResolvePath(dir + "/proj/obj/MAIN.PAD"), dir + "/Proj/OBJ/main.pad");
    ASSERT_TRUE(MakeFolder(dir + "/proj/Sub"));
    File f;
    ASSERT_TRUE(f.open(dir + "/PROJ/SUB/Log.TXT", OpenMode::Create));
    EXPECT_EQ(ResolvePath(dir + "/proj/sub/log.txt"), dir + "/Proj/Sub/Log.TXT");
    EXPECT_EQ(cache.FoldersRead(), reads + 1);  // only the new folder was read

    // A change by someone else: seen once the cache has been checked against the folders.
    Put("Proj/OBJ/Other.DAT", "z");
    cache.Revalidate();
    EXPECT_EQ(ResolvePath(dir + "/proj/obj/OTHER.dat"), dir + "/Proj/OBJ/Other.DAT");
  }
  EXPECT_EQ(CurrentPathCache(), nullptr);
  EXPECT_EQ(Get("Proj/OBJ/Moved.POB"), std::string(1, '\x01'));
}

// The cache keeps the folder parts it resolved within one use: a folder made, renamed or changed
// by someone else must still be seen by the next path below it.
TEST_F(Files, CachedFolderPartsFollowFolderChanges) {
  fs::create_directories(dir + "/Proj/OBJ");
  Put("Proj/OBJ/Main.POB", "x");
  PathCache cache;
  PathCacheScope scope(cache);
  // Missing first, then made through the layer.
  EXPECT_EQ(ResolvePath(dir + "/proj/new/a.txt"), dir + "/Proj/new/a.txt");
  ASSERT_TRUE(MakeFolder(dir + "/proj/New"));
  ASSERT_TRUE(SaveFile(dir + "/proj/new/A.TXT", std::vector<uint8_t>{1}, Durability::Unsynced));
  EXPECT_EQ(ResolvePath(dir + "/proj/new/a.txt"), dir + "/Proj/New/A.TXT");
  // Renamed through the layer.
  EXPECT_EQ(ResolvePath(dir + "/proj/obj/main.pob"), dir + "/Proj/OBJ/Main.POB");
  ASSERT_TRUE(RenameFile(dir + "/proj/obj", dir + "/proj/Out"));
  EXPECT_EQ(ResolvePath(dir + "/proj/out/main.pob"), dir + "/Proj/Out/Main.POB");
  EXPECT_EQ(ResolvePath(dir + "/proj/obj/main.pob"), dir + "/Proj/obj/main.pob");
  // Renamed by someone else: seen in the next use.
  fs::rename(dir + "/Proj/Out", dir + "/Proj/Done");
  cache.Revalidate();
  EXPECT_EQ(ResolvePath(dir + "/proj/DONE/main.pob"), dir + "/Proj/Done/Main.POB");
  EXPECT_EQ(ResolvePath(dir + "/proj/out/main.pob"), dir + "/Proj/out/main.pob");
}

TEST_F(Files, ReadStopsAtTheEndAndReportsTheCount) {
  Put("a.bin", "12345");
  File f;
  ASSERT_TRUE(f.open(dir + "/a.bin", OpenMode::Read));
  char buf[10] = {};
  size_t got = 0;
  EXPECT_TRUE(f.read(buf, 10, &got));
  EXPECT_EQ(got, 5u);
  EXPECT_EQ(f.length(), 5);
  EXPECT_EQ(f.seek(-2, SeekOrigin::End), 3);
  EXPECT_FALSE(f.open(dir + "/missing", OpenMode::Read));
  EXPECT_FALSE(f.error().empty());
  EXPECT_FALSE(f.open(dir, OpenMode::Read));  // a folder is no file
}

TEST_F(Files, SaveReplacesWholeAndLeavesNoTemporary) {
  Put("s.txt", "old contents");
  fs::permissions(dir + "/s.txt", fs::perms(0640));
  const std::string text = "new";
  ASSERT_TRUE(SaveFile(dir + "/S.TXT", std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), 3)).ok());
  EXPECT_EQ(Get("s.txt"), "new");
  EXPECT_EQ(fs::status(dir + "/s.txt").permissions() & fs::perms::all, fs::perms(0640));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  // A read-only file is not replaced.
  fs::permissions(dir + "/s.txt", fs::perms(0444));
  EXPECT_FALSE(SaveFile(dir + "/s.txt", {}).ok());
  EXPECT_EQ(Get("s.txt"), "new");
  // A folder that does not exist: a failure, not a silent success.
  EXPECT_FALSE(SaveFile(dir + "/none/x.txt", {}).ok());
}

// A name of up to the file system's 255 bytes is saved through a temporary in its own folder,
// whose name is cut to fit (never inside a character); a killed save's leftover of such a name is
// cleared by the next save of the file.
TEST_F(Files, ALongNameIsSavedThroughATemporaryThatFits) {
  const std::string text = "data";
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  for (const std::string& leaf : {std::string(250, 'P') + ".YP5", std::string(227, 'P') + "\xc3\xa9\xc3\xa9\xc3\xa9.YP5",
                                  std::string(255, 'Q')}) {
    auto saved = SaveFile(dir + "/" + leaf, bytes, Durability::Synced);
    ASSERT_TRUE(saved.ok()) << leaf.size() << " " << saved.error();
    auto back = LoadFile(dir + "/" + leaf);
    ASSERT_TRUE(back.ok()) << leaf.size();
    EXPECT_EQ(std::string(back->begin(), back->end()), "data");
  }
  // A leftover of a killed save of the 254-byte name, under the cut name.
  const std::string leftover = "." + std::string(228, 'P') + ".999999.1.tmp";
  Put(leftover, "half");
  ASSERT_TRUE(SaveFile(dir + "/" + std::string(250, 'P') + ".YP5", bytes, Durability::Synced).ok());
  EXPECT_FALSE(fs::exists(dir + "/" + leftover));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3);
}

// A file written in pieces reaches its target only at the commit, through a temporary of its own:
// links planted at the next temporary names and at the target itself lead nowhere.
TEST_F(Files, PendingFileFollowsNoPlantedLink) {
  Put("victim", "keep");
  PendingFile first;
  ASSERT_TRUE(first.begin(dir + "/OUT.PDF").ok());
  std::string made;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().starts_with(".OUT.PDF.")) made = e.path().filename().string();
  ASSERT_FALSE(made.empty());
  first.discard();
  EXPECT_FALSE(fs::exists(dir + "/" + made));
  // ".OUT.PDF.<pid>.<n>.tmp": the names the next saves of this process try.
  const size_t counterAt = made.rfind('.', made.size() - 5) + 1;
  const unsigned next = unsigned(std::stoul(made.substr(counterAt))) + 1;
  for (unsigned n = next; n < next + 5; ++n)
    fs::create_symlink(dir + "/victim", dir + "/" + made.substr(0, counterAt) + std::to_string(n) + ".tmp");
  fs::create_symlink(dir + "/victim", dir + "/OUT.PDF");

  PendingFile file;
  ASSERT_TRUE(file.begin(dir + "/OUT.PDF").ok());
  EXPECT_TRUE(file.write("ab", 2));
  EXPECT_TRUE(file.write("c", 1));
  EXPECT_EQ(Get("victim"), "keep");
  ASSERT_TRUE(file.commit().ok());
  EXPECT_EQ(Get("victim"), "keep");
  EXPECT_FALSE(fs::is_symlink(dir + "/OUT.PDF"));
  EXPECT_EQ(Get("OUT.PDF"), "abc");

  // Dropped without a commit: the target stays, the temporary goes.
  {
    PendingFile dropped;
    ASSERT_TRUE(dropped.begin(dir + "/OUT.PDF").ok());
    dropped.write("zz", 2);
  }
  EXPECT_EQ(Get("OUT.PDF"), "abc");
  size_t temporaries = 0;
  for (const auto& e : fs::directory_iterator(dir))
    if (!fs::is_symlink(e.symlink_status()) && e.path().filename().string().ends_with(".tmp")) ++temporaries;
  EXPECT_EQ(temporaries, 0u);
  EXPECT_FALSE(PendingFile().commit().ok());
}

// Another process that swaps the temporary for a link or a file of its own before the commit:
// what it put there is not renamed into place, the commit says so, the target keeps its old
// bytes and what the link leads to is left alone.
TEST_F(Files, PendingFileRenamesOnlyWhatItWrote) {
  for (const bool link : {true, false}) {
    SCOPED_TRACE(link ? "a link at the temporary name" : "another file at the temporary name");
    Put("victim", "keep");
    Put("OUT.YP5", "old");
    PendingFile file;
    ASSERT_TRUE(file.begin(dir + "/OUT.YP5").ok());
    ASSERT_TRUE(file.write("new", 3));
    std::string temp;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().starts_with(".OUT.YP5.")) temp = e.path().string();
    ASSERT_FALSE(temp.empty());
    fs::rename(temp, dir + "/moved");
    if (link)
      fs::create_symlink(dir + "/victim", temp);
    else
      Put(fs::path(temp).filename().string(), "planted");
    const auto put = file.commit();
    ASSERT_FALSE(put.ok());
    EXPECT_NE(put.error().find("replaced by another process"), std::string::npos) << put.error();
    EXPECT_FALSE(fs::is_symlink(dir + "/OUT.YP5"));
    EXPECT_EQ(Get("OUT.YP5"), "old");
    EXPECT_EQ(Get("victim"), "keep");
    EXPECT_FALSE(fs::exists(fs::symlink_status(temp)));
    fs::remove(dir + "/moved");
  }
}

// The wait for the disk runs beside the caller: while the sync is held, the file is not in place
// and the caller goes on; the commit that follows puts it in place, a failed sync leaves the
// target as it was and says why, and a file dropped while its sync waits leaves no temporary and
// no worker behind.
TEST_F(Files, APendingFileSyncsBesideItsCaller) {
  auto temporaries = [&] {
    size_t n = 0;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().ends_with(".tmp")) ++n;
    return n;
  };
  auto startHeld = [&](PendingFile& file, const std::string& text) {
    ASSERT_TRUE(file.begin(dir + "/OUT.YP5").ok());
    ASSERT_TRUE(file.write(text.data(), text.size()));
    file.startSync();
    // The worker's word that it waits at the hold, not a time.
    while (HeldBackgroundSyncs() != 1) std::this_thread::yield();
    EXPECT_FALSE(file.syncDone());
  };
  Put("OUT.YP5", "old");
  struct Release {
    ~Release() { HoldBackgroundSyncs(false); }
  } release;

  HoldBackgroundSyncs(true);
  {
    PendingFile file;
    startHeld(file, "new");
    EXPECT_EQ(Get("OUT.YP5"), "old");
    HoldBackgroundSyncs(false);
    ASSERT_TRUE(file.commit().ok());
    EXPECT_TRUE(file.syncDone());
  }
  EXPECT_EQ(Get("OUT.YP5"), "new");
  EXPECT_EQ(temporaries(), 0u);

  HoldBackgroundSyncs(true);
  {
    PendingFile file;
    startHeld(file, "failed");
    HoldBackgroundSyncs(false, true);
    auto committed = file.commit();
    ASSERT_FALSE(committed.ok());
    EXPECT_NE(committed.error().find(std::strerror(EIO)), std::string::npos) << committed.error();
  }
  EXPECT_EQ(Get("OUT.YP5"), "new");
  EXPECT_EQ(temporaries(), 0u);

  HoldBackgroundSyncs(true);
  {
    PendingFile file;
    startHeld(file, "dropped");
  }  // dropped while held: the sync is called off
  EXPECT_EQ(HeldBackgroundSyncs(), 0);
  EXPECT_EQ(Get("OUT.YP5"), "new");
  EXPECT_EQ(temporaries(), 0u);

  // Not held, and an Unsynced file (which starts no worker): both commit as before.
  HoldBackgroundSyncs(false);
  for (Durability d : {Durability::Synced, Durability::Unsynced}) {
    PendingFile file;
    ASSERT_TRUE(file.begin(dir + "/OUT.YP5", d).ok());
    ASSERT_TRUE(file.write("abc", 3));
    file.startSync();
    ASSERT_TRUE(file.commit().ok());
    EXPECT_EQ(Get("OUT.YP5"), "abc");
  }
}

// A pipe or a device (or a link to one) is neither waited at nor read without end: an open for
// reading or writing refuses it at once and says what it is, and a save does not rename over it.
TEST_F(Files, SpecialFilesAreRefusedWithoutWaiting) {
  ASSERT_EQ(mkfifo((dir + "/PIPE").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", dir + "/ZERO");
  fs::create_symlink(dir + "/PIPE", dir + "/TOPIPE");
  const uint8_t a[] = {'a'};
  for (auto [name, what] : {std::pair{"PIPE", "a pipe, not a plain file"},
                            {"ZERO", "a device, not a plain file"},
                            {"TOPIPE", "a pipe, not a plain file"}}) {
    SCOPED_TRACE(name);
    for (OpenMode mode : {OpenMode::Read, OpenMode::Write, OpenMode::ReadWrite}) {
      File f;
      EXPECT_FALSE(f.open(dir + "/" + name, mode));
      EXPECT_EQ(f.error(), what);
    }
    auto loaded = LoadFile(dir + "/" + name);
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error(), dir + "/" + name + ": " + what);
    EXPECT_EQ(ReadRefusal(dir + "/" + name), what);
    auto saved = SaveFile(dir + "/" + name, a);
    ASSERT_FALSE(saved.ok());
    EXPECT_NE(saved.error().find(what), std::string::npos) << saved.error();
  }
  EXPECT_TRUE(fs::is_fifo(dir + "/PIPE"));
  EXPECT_TRUE(fs::is_symlink(dir + "/ZERO"));
  EXPECT_TRUE(fs::is_character_file("/dev/zero"));
}

// A file over the limit a reader gives is refused by its size before anything is read (a sparse
// file of any size costs nothing to refuse); one of exactly the limit is read; a link to a large
// file is measured by its target.
TEST_F(Files, AFileOverItsLimitIsRefusedBySize) {
  const std::string big = dir + "/BIG", edge = dir + "/EDGE";
  constexpr int64_t kLimit = 1 << 20;
  for (auto [path, size] : {std::pair{big, kLimit + 1}, {edge, kLimit}}) {
    ASSERT_TRUE(SaveFile(path, std::vector<uint8_t>{}));
    ASSERT_EQ(::truncate(path.c_str(), size), 0);
  }
  fs::create_symlink(big, dir + "/TOBIG");
  const std::string said = "larger than such a file can be (at most 1048576 bytes)";
  EXPECT_EQ(TooLargeText(kLimit), said);
  for (const std::string& path : {big, dir + "/TOBIG"}) {
    SCOPED_TRACE(path);
    File f;
    EXPECT_FALSE(f.open(path, OpenMode::Read, kLimit));
    EXPECT_EQ(f.error(), said);
    auto loaded = LoadFile(path, kLimit);
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error(), path + ": " + said);
    EXPECT_EQ(ReadRefusal(path, kLimit), said);
    std::string why;
    errno = 0;
    EXPECT_EQ(OpenPlainFile(path, O_RDONLY, &why, kLimit), -1);
    EXPECT_EQ(errno, EFBIG);
    EXPECT_EQ(why, said);
  }
  auto atLimit = LoadFile(edge, kLimit);
  ASSERT_TRUE(atLimit.ok()) << atLimit.error();
  EXPECT_EQ(atLimit->size(), size_t(kLimit));
  EXPECT_EQ(ReadRefusal(edge, kLimit), "");
  // Without a limit the size is no reason.
  EXPECT_EQ(ReadRefusal(big), "");
  EXPECT_TRUE(LoadFile(big).ok());
}

// A plain file comes back blocking (unless asked otherwise), with the status flags it was opened
// with and the status the open found.
TEST_F(Files, APlainFileOpensBlockingWithItsFlagsAndStatus) {
  const std::string path = dir + "/PLAIN";
  ASSERT_TRUE(SaveFile(path, std::vector<uint8_t>{1, 2, 3}));
  struct stat st {};
  const int fd = OpenPlainFile(path, O_WRONLY | O_APPEND, nullptr, -1, &st);
  ASSERT_GE(fd, 0);
  const int flags = fcntl(fd, F_GETFL);
  EXPECT_EQ(flags & O_NONBLOCK, 0);
  EXPECT_NE(flags & O_APPEND, 0);
  EXPECT_EQ(flags & O_ACCMODE, O_WRONLY);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_size, 3);
  ::close(fd);
  // A caller that asks for a non-blocking descriptor keeps it.
  const int nonBlocking = OpenPlainFile(path, O_RDONLY | O_NONBLOCK);
  ASSERT_GE(nonBlocking, 0);
  EXPECT_NE(fcntl(nonBlocking, F_GETFL) & O_NONBLOCK, 0);
  ::close(nonBlocking);
}

// Every kind of input has a finite limit, and the kinds whose format bounds them hold what their
// writers can write.
TEST(InputLimits, EveryKindHasAFiniteLimit) {
  for (InputKind kind : {InputKind::Settings, InputKind::Driver, InputKind::DataFile, InputKind::Registration,
                         InputKind::Texts, InputKind::Library, InputKind::Functions, InputKind::BitmapPad,
                         InputKind::PrintBitmap, InputKind::EarlierFile}) {
    EXPECT_GT(InputLimit(kind), 0);
    EXPECT_LE(InputLimit(kind), int64_t(1) << 30);
  }
  // 12,287 registrations of "10240=" with a 32-byte name and CR LF.
  EXPECT_GE(InputLimit(InputKind::Registration), 12287 * 40);
  // A 1,600 x 1,200 screen at 32 bits with its headers and a 256-colour table.
  EXPECT_GE(InputLimit(InputKind::PrintBitmap), 14 + 40 + 1024 + 1600 * 1200 * 4);
}

// An append writes into a plain file of that one name only: a symbolic link, a second name of
// another file and a pipe at the name are replaced by a file of their own, and what they lead to
// is left alone. The same holds for a file opened to append to (a log held open through a build).
TEST_F(Files, AppendFollowsNoLink) {
  auto appendOpen = [](const std::string& path, std::span<const uint8_t> bytes) {
    File f;
    return f.open(path, OpenMode::AppendOwn) && f.write(bytes.data(), bytes.size()) && f.close();
  };
  const std::vector<std::pair<const char*, std::function<bool(const std::string&, std::span<const uint8_t>)>>> appenders = {
      {"AppendToFile", [](const std::string& path, std::span<const uint8_t> bytes) { return AppendToFile(path, bytes); }},
      {"File::open AppendOwn", appendOpen}};
  for (const auto& [how, append] : appenders) {
    SCOPED_TRACE(how);
    fs::remove_all(dir);
    fs::create_directories(dir);
    Put("victim", "keep");
    fs::create_symlink(dir + "/victim", dir + "/LOG");
    fs::create_hard_link(dir + "/victim", dir + "/HARD");
    ASSERT_EQ(mkfifo((dir + "/PIPE").c_str(), 0600), 0);
    const uint8_t a[] = {'a'}, b[] = {'b'};
    for (const char* name : {"LOG", "HARD", "PIPE"}) {
      SCOPED_TRACE(name);
      ASSERT_TRUE(append(dir + "/" + name, a));
      ASSERT_TRUE(append(dir + "/" + name, b));
      EXPECT_FALSE(fs::is_symlink(dir + "/" + name));
      EXPECT_TRUE(fs::is_regular_file(dir + "/" + name));
      EXPECT_EQ(fs::hard_link_count(dir + "/" + name), 1u);
      EXPECT_EQ(Get(name), "ab");
    }
    EXPECT_EQ(Get("victim"), "keep");
    EXPECT_EQ(fs::hard_link_count(dir + "/victim"), 1u);
    ASSERT_TRUE(append(dir + "/NEW", a));
    ASSERT_TRUE(append(dir + "/new", b));  // the existing file, found without regard to case
    EXPECT_EQ(Get("NEW"), "ab");
    fs::create_directory(dir + "/FOLDER");
    EXPECT_FALSE(append(dir + "/FOLDER", a));
    EXPECT_TRUE(fs::is_directory(dir + "/FOLDER"));
  }
}

// A file written in place is written over only when it is a plain file of that one name: a planted
// link (dangling or not), a second name of another file and a pipe are replaced by a new file,
// and what they lead to is left alone; a longer old file is cut to the new length.
TEST_F(Files, InPlaceWriteTouchesNothingBeyondItsName) {
  auto bytes = [](const std::string& t) { return std::span(reinterpret_cast<const uint8_t*>(t.data()), t.size()); };
  Put("victim", "keep");
  Put("long.pob", "a much longer old file");
  fs::permissions(dir + "/long.pob", fs::perms(0640));
  struct stat old;
  ASSERT_EQ(::stat((dir + "/long.pob").c_str(), &old), 0);
  fs::create_symlink(dir + "/victim", dir + "/LINK.POB");
  fs::create_symlink(dir + "/none", dir + "/DANGLING.POB");
  fs::create_hard_link(dir + "/victim", dir + "/HARD.POB");
  ASSERT_EQ(mkfifo((dir + "/PIPE.POB").c_str(), 0600), 0);
  for (const char* name : {"NEW.POB", "LONG.POB", "LINK.POB", "DANGLING.POB", "HARD.POB", "PIPE.POB"}) {
    SCOPED_TRACE(name);
    WrittenStatus status;
    ASSERT_TRUE(WriteInPlace(dir + "/" + name, bytes("new"), &status).ok());
    const std::string written = ResolvePath(dir + "/" + name);
    EXPECT_EQ(status.path, written);
    struct stat st;
    ASSERT_EQ(::lstat(written.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_nlink, 1u);
    EXPECT_EQ(st.st_size, 3);
    // The status the write gives is the file's as a later look finds it.
    EXPECT_EQ(status.inode, uint64_t(st.st_ino));
    EXPECT_EQ(status.size, 3);
    EXPECT_EQ(status.modified, int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec);
    EXPECT_EQ(status.changed, int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec);
    EXPECT_EQ(status.mode, uint32_t(st.st_mode));
    std::ifstream in(written, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "new");
  }
  EXPECT_EQ(Get("victim"), "keep");
  EXPECT_FALSE(fs::exists(dir + "/none"));
  struct stat now;
  ASSERT_EQ(::stat((dir + "/long.pob").c_str(), &now), 0);
  EXPECT_EQ(now.st_ino, old.st_ino);  // written over, not made anew
  EXPECT_EQ(fs::status(dir + "/long.pob").permissions() & fs::perms::all, fs::perms(0640));
  // A read-only file and a folder are refused and stay as they were.
  fs::permissions(dir + "/long.pob", fs::perms(0444));
  EXPECT_FALSE(WriteInPlace(dir + "/long.pob", bytes("x")).ok());
  EXPECT_EQ(Get("long.pob"), "new");
  fs::create_directory(dir + "/FOLDER.POB");
  EXPECT_FALSE(WriteInPlace(dir + "/FOLDER.POB", bytes("x")).ok());
  EXPECT_TRUE(fs::is_directory(dir + "/FOLDER.POB"));
  EXPECT_FALSE(WriteInPlace(dir + "/none/x.pob", bytes("x")).ok());
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 8);
}

// The opens that follow no link take plain files only: a link, a pipe or a folder at the name is
// refused and a link's target left alone; a new file is made only where nothing holds the name.
TEST_F(Files, OpensThatFollowNoLink) {
  Put("victim", "keep");
  Put("PLAIN", "old");
  fs::create_symlink(dir + "/victim", dir + "/LINK");
  fs::create_symlink(dir + "/nowhere", dir + "/DANGLING");
  ASSERT_EQ(mkfifo((dir + "/PIPE").c_str(), 0600), 0);
  File f;
  for (const char* name : {"LINK", "DANGLING", "PIPE", "", "MISSING"})
    EXPECT_FALSE(f.open(dir + "/" + name, OpenMode::WriteNoLink)) << name;
  for (const char* name : {"LINK", "DANGLING", "PIPE", "PLAIN"})
    EXPECT_FALSE(f.open(dir + "/" + name, OpenMode::CreateNew)) << name;
  EXPECT_EQ(Get("victim"), "keep");
  EXPECT_FALSE(fs::exists(dir + "/nowhere"));
  ASSERT_TRUE(f.open(dir + "/plain", OpenMode::WriteNoLink));  // found without regard to case
  ASSERT_TRUE(f.seek(0, SeekOrigin::End) == 3 && f.write("+", 1) && f.close());
  EXPECT_EQ(Get("PLAIN"), "old+");
  ASSERT_TRUE(f.open(dir + "/NEW", OpenMode::CreateNew));
  EXPECT_TRUE(f.close());
  EXPECT_TRUE(IsSymbolicLink(dir + "/DANGLING"));
  EXPECT_FALSE(IsSymbolicLink(dir + "/PLAIN"));
}

// A save's temporary file belongs to a running save while that save holds its lock; the process
// id in its name decides nothing, since a later process may have taken the same id.
class HeldTemporary {
 public:
  explicit HeldTemporary(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_CREAT, 0644)) {
    if (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~HeldTemporary() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool held() const { return fd_ >= 0; }

 private:
  int fd_;
};

std::string EndedProcessId() {
  pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return std::to_string(child);
}

TEST_F(Files, SaveRemovesTheLeftoversOfKilledSavesOfTheSameFile) {
  const std::string dead = EndedProcessId(), alive = std::to_string(getppid());
  const std::set<std::string> kept = {
      ".OTHER.TXT." + dead + ".0.0badcafe.tmp",  // another file's
      ".S.TXT." + dead + ".0.0badcaf.tmp",       // not of the save's naming
      ".S.TXT." + dead + ".x.0badcafe.tmp",
      ".S.TXT." + dead + ".7.tmpx",
      ".S.TXT.tmp",
  };
  for (const std::string& name : kept) Put(name, "x");
  Put(".S.TXT." + dead + ".3.0badcafe.tmp", "half");
  Put(".S.TXT." + dead + ".12.DEADBEEF.tmp", "half");
  Put(".S.TXT." + dead + ".7.tmp", "half");   // the naming of today's saves
  Put(".S.TXT." + alive + ".8.tmp", "half");  // a running process took the killed save's id again
  // A running save whose name carries an id no process has now (it may come from another host).
  const std::string running = ".S.TXT." + dead + ".9.tmp";
  HeldTemporary hold(dir + "/" + running);
  ASSERT_TRUE(hold.held());
  Put("S.TXT", "old");
  const std::string text = "new";
  ASSERT_TRUE(SaveFile(dir + "/S.TXT", std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), 3)).ok());
  EXPECT_EQ(Get("S.TXT"), "new");
  std::set<std::string> left;
  for (const auto& e : fs::directory_iterator(dir)) left.insert(e.path().filename().string());
  std::set<std::string> expected = kept;
  expected.insert("S.TXT");
  expected.insert(running);
  EXPECT_EQ(left, expected);
}

// What a killed build leaves in its output folder is removed by the folder's clearing, whatever
// file it was for; running saves' files, other files and folders stay.
TEST_F(Files, StaleTemporariesOfEveryFileAreRemovedFromAFolder) {
  const std::string dead = EndedProcessId(), alive = std::to_string(getppid());
  const std::string running = ".MAIN.POB." + dead + ".4.tmp";
  HeldTemporary hold(dir + "/" + running);
  ASSERT_TRUE(hold.held());
  const std::set<std::string> kept = {running,
                                      "SAMPLE.YP5",
                                      ".SAMPLE.YP5.tmp",
                                      "SAMPLE.YP5." + dead + ".1.tmp",  // no leading dot: not a save's
                                      ".SAMPLE.YP5." + dead + ".1.tmp.keep",
                                      "." + dead + ".1.tmp"};  // no leaf
  for (const std::string& name : kept) Put(name, "x");
  fs::create_directories(dir + "/.SUB.YP5." + dead + ".2.tmp");  // a folder is no save's file
  for (const std::string& name : {".SAMPLE.YP5." + dead + ".0.tmp", ".MAIN.POB." + alive + ".12345678.tmp",
                                  ".A.B.C." + dead + ".3.0badcafe.tmp"})
    Put(name, "half");
  RemoveStaleTemporaries(dir);
  std::set<std::string> left;
  for (const auto& e : fs::directory_iterator(dir)) left.insert(e.path().filename().string());
  std::set<std::string> expected = kept;
  expected.insert(".SUB.YP5." + dead + ".2.tmp");
  EXPECT_EQ(left, expected);
}

// Saves and clearings of one folder at the same time: no save loses its file to a clearing.
TEST_F(Files, ClearingTheFolderNeverTakesARunningSavesFile) {
  std::atomic<bool> done{false};
  std::thread clearer([&] {
    while (!done) RemoveStaleTemporaries(dir);
  });
  int failed = 0;
  const std::string text(4096, 'x');
  for (int i = 0; i < 500; ++i) {
    const auto bytes = std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    if (!SaveFile(dir + "/F" + std::to_string(i % 7), bytes, Durability::Unsynced).ok()) ++failed;
  }
  done = true;
  clearer.join();
  EXPECT_EQ(failed, 0);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(Get("F" + std::to_string(i)), text);
}

TEST_F(Files, TimesAndReadOnlyRoundTrip) {
  Put("t.txt", "x");
  auto st = GetFileStatus(dir + "/t.txt");
  ASSERT_TRUE(st);
  EXPECT_EQ(st->size, 1);
  EXPECT_TRUE(st->attributes & kAttrArchive);
  FileStatus want = *st;
  want.modified = 1000000000LL * 1500000000 + 123;
  want.accessed = 1000000000LL * 1600000000;
  want.attributes |= kAttrReadOnly;
  ASSERT_TRUE(SetFileStatus(dir + "/T.TXT", want));
  auto back = GetFileStatus(dir + "/t.txt");
  EXPECT_EQ(back->modified, want.modified);
  EXPECT_EQ(back->accessed, want.accessed);
  EXPECT_TRUE(back->attributes & kAttrReadOnly);
  want.attributes &= ~kAttrReadOnly;
  ASSERT_TRUE(SetFileStatus(dir + "/t.txt", want));
  EXPECT_FALSE(GetFileStatus(dir + "/t.txt")->attributes & kAttrReadOnly);
  EXPECT_TRUE(GetFileStatus(dir)->attributes & kAttrFolder);
  EXPECT_FALSE(GetFileStatus(dir + "/missing"));
}

TEST_F(Files, FreeSpaceOfAPathNotYetCreated) {
  auto here = FreeBytes(dir);
  ASSERT_TRUE(here);
  EXPECT_GT(*here, 0u);
  EXPECT_TRUE(FreeBytes(dir + "/not/yet/there"));
}

TEST_F(Files, RenameNeverReplacesAnotherFile) {
  Put("a.txt", "a");
  Put("b.txt", "b");
  EXPECT_FALSE(RenameFile(dir + "/a.txt", dir + "/B.TXT"));
  EXPECT_EQ(Get("b.txt"), "b");
  // Only the case changes: allowed, and the new spelling is taken.
  EXPECT_TRUE(RenameFile(dir + "/a.txt", dir + "/A.TXT"));
  EXPECT_TRUE(fs::exists(dir + "/A.TXT"));
  EXPECT_FALSE(fs::exists(dir + "/a.txt"));
  fs::create_directories(dir + "/x");
  EXPECT_TRUE(SameFile(dir + "/a.txt", dir + "/x/../A.TXT"));
  EXPECT_FALSE(SameFile(dir + "/a.txt", dir + "/b.txt"));
}

TEST_F(Files, ListingMarksFoldersAndHiddenNames) {
  Put("b.PAD", "");
  Put("A.pad", "");
  Put(".hidden", "");
  fs::create_directories(dir + "/sub");
  auto list = ListFolder(dir);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 4u);
  EXPECT_EQ((*list)[0].name, ".hidden");
  EXPECT_TRUE((*list)[0].attributes & kAttrHidden);
  EXPECT_EQ((*list)[1].name, "A.pad");
  EXPECT_EQ((*list)[2].name, "b.PAD");
  EXPECT_TRUE((*list)[3].attributes & kAttrFolder);
  EXPECT_FALSE(ListFolder(dir + "/missing"));
}

TEST(Wildcard, MatchesAsTheFileSearchDoes) {
  struct Case { const char* pattern; const char* name; bool match; } cases[] = {
      {"*.*", "NOEXT", true},    {"*.PAD", "main.pad", true}, {"*.PAD", "main.pa", false},
      {"*.PAD", "main.pads", false}, {"A?C", "abc", true},    {"A?C", "ac", false},
      {"*.*", ".x", true},       {"x*y*z", "xAyBz", true},    {"x*y*z", "xAyB", false},
      {"*", "", true},           {"main.*", "main", true},
  };
  for (const Case& c : cases) EXPECT_EQ(MatchWildcard(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

}  // namespace
