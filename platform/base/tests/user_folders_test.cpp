#include "platform/base/user_folders.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// Sets or clears an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class UserFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(QX_TEST_TMP) / ("user_folders_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  // A fake installation: <prefix>/bin and the templates in <prefix>/share/qx.
  fs::path FakePrefix() {
    fs::path prefix = dir / "prefix";
    fs::create_directories(prefix / "bin");
    Write(prefix / "share/qx/QX.INI", "[QxApp]\nProject=SAMPLE\n");
    Write(prefix / "share/qx/SYSTEM/ENTRY.INI", "entry");
    Write(prefix / "share/qx/SAMPLE/MAIN.PAD", "pad");
    fs::create_directories(prefix / "share/qx/LIB/APT");
    return prefix;
  }
  fs::path dir;
};

TEST_F(UserFolders, InstalledProgramFindsItsTemplates) {
  fs::path prefix = FakePrefix();
  EXPECT_EQ(plat::InstalledDataFolder((prefix / "bin").string()), (prefix / "share/qx").string());
  EXPECT_EQ(plat::InstalledDataFolder((prefix / "bin/").string()), (prefix / "share/qx").string());
  // Found among the templates, not in share/doc (which a system may leave out).
  Write(prefix / "share/doc/qx/user-guide.html", "# Guide");
  EXPECT_EQ(plat::InstalledGuide((prefix / "share/qx").string()), "");
  Write(prefix / "share/qx/doc/user-guide.html", "# Guide");
  EXPECT_EQ(plat::InstalledGuide((prefix / "share/qx").string()), (prefix / "share/qx/doc/user-guide.html").string());
  EXPECT_EQ(plat::InstalledGuide(""), "");
}

// A program of a build folder finds the guide made there from its own place, at whatever path the
// build folder lies; a program outside a build tree finds none.
TEST_F(UserFolders, BuildTreeProgramFindsTheGuideMadeThere) {
  const fs::path build = dir / "some where" / "build";
  Write(build / "CMakeCache.txt", "");
  fs::create_directories(build / "editor/CMakeFiles");
  EXPECT_EQ(plat::BuiltGuide((build / "editor").string()), "");  // not made yet
  Write(build / "docs/user-guide.html", "<html>");
  EXPECT_EQ(plat::BuiltGuide((build / "editor").string()), (build / "docs/user-guide.html").string());
  EXPECT_EQ(plat::BuiltGuide((build / "editor/").string()), (build / "docs/user-guide.html").string());
  fs::create_directories(build / "tools/simpanel/usb/CMakeFiles");
  EXPECT_EQ(plat::BuiltGuide((build / "tools/simpanel/usb").string()), (build / "docs/user-guide.html").string());
  // An installed program's folder, and none.
  fs::path prefix = FakePrefix();
  Write(prefix / "docs/user-guide.html", "<html>");
  EXPECT_EQ(plat::BuiltGuide((prefix / "bin").string()), "");
  EXPECT_EQ(plat::BuiltGuide(""), "");
}

TEST_F(UserFolders, BuildTreeAndBarePrefixAreNotInstalled) {
  fs::path prefix = FakePrefix();
  // A program folder of the build tree, even with a share/qx beside it.
  fs::create_directories(prefix / "bin/CMakeFiles");
  EXPECT_EQ(plat::InstalledDataFolder((prefix / "bin").string()), "");
  fs::remove_all(prefix / "bin/CMakeFiles");
  Write(prefix / "bin/CTestTestfile.cmake", "");
  EXPECT_EQ(plat::InstalledDataFolder((prefix / "bin").string()), "");
  // No templates installed.
  fs::create_directories(dir / "bare/bin");
  EXPECT_EQ(plat::InstalledDataFolder((dir / "bare/bin").string()), "");
  EXPECT_EQ(plat::InstalledDataFolder(""), "");
  // The test program itself runs in the build tree.
  EXPECT_EQ(plat::InstalledDataFolder(), "");
}

TEST_F(UserFolders, XdgVariablesChooseTheUserFolders) {
  struct Case {
    const char* dataHome;
    const char* configHome;
    const char* home;
    const char* data;
    const char* config;
  } cases[] = {
      {"/x/data", "/x/conf", "/home/u", "/x/data/qx", "/x/conf/qx"},
      {nullptr, nullptr, "/home/u", "/home/u/.local/share/qx", "/home/u/.config/qx"},
      {"", "", "/home/u", "/home/u/.local/share/qx", "/home/u/.config/qx"},
      // Relative values are not taken.
      {"rel/data", "rel/conf", "/home/u", "/home/u/.local/share/qx", "/home/u/.config/qx"},
      {"/x/data/", nullptr, "/home/u/", "/x/data/qx", "/home/u/.config/qx"},
      {nullptr, nullptr, nullptr, "", ""},
  };
  for (const Case& c : cases) {
    ScopedEnv d("XDG_DATA_HOME", c.dataHome);
    ScopedEnv k("XDG_CONFIG_HOME", c.configHome);
    ScopedEnv h("HOME", c.home);
    EXPECT_EQ(plat::UserDataFolder(), c.data) << (c.dataHome ? c.dataHome : "(unset)");
    EXPECT_EQ(plat::UserConfigFolder(), c.config) << (c.configHome ? c.configHome : "(unset)");
  }
}

TEST_F(UserFolders, FirstStartCopiesTheTemplates) {
  fs::path prefix = FakePrefix();
  fs::permissions(prefix / "share/qx/QX.INI", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::path user = dir / "home/.local/share/qx";
  std::string error;
  ASSERT_TRUE(plat::PrepareUserFolder((prefix / "share/qx").string(), user.string(), &error)) << error;
  EXPECT_EQ(Read(user / "QX.INI"), "[QxApp]\nProject=SAMPLE\n");
  EXPECT_EQ(Read(user / "SYSTEM/ENTRY.INI"), "entry");
  EXPECT_EQ(Read(user / "SAMPLE/MAIN.PAD"), "pad");
  EXPECT_TRUE(fs::is_directory(user / "LIB/APT"));
  // A template installed read-only becomes the user's own file to change.
  EXPECT_NE(fs::status(user / "QX.INI").permissions() & fs::perms::owner_write, fs::perms::none);
  // No scratch folder stays behind.
  int entries = 0;
  for (auto& e : fs::directory_iterator(user.parent_path())) entries += e.path() != user;
  EXPECT_EQ(entries, 0);
}

// Runs PrepareUserFolder as an ordinary user: the superuser writes into read-only folders and would
// hide what a user meets. As root, a child process takes the identity of nobody for the call.
bool PrepareAsUser(const fs::path& templates, const fs::path& target, std::string* error) {
  if (geteuid() != 0) return plat::PrepareUserFolder(templates.string(), target.string(), error);
  fflush(nullptr);
  pid_t child = fork();
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
    _exit(plat::PrepareUserFolder(templates.string(), target.string(), nullptr) ? 0 : 1);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return false;
  if (error) *error = "the copy as nobody ended with status " + std::to_string(status);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(UserFolders, ReadOnlyInstalledTreeGivesAWritableCopy) {
  fs::path prefix = FakePrefix();
  Write(prefix / "share/qx/doc/user-guide.html", "# Guide");
  // The installed tree made read-only for everyone (chmod -R a-w), as a packaged tree may be.
  const fs::perms readOnlyFolder = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
  const fs::perms readOnlyFile = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  for (auto& e : fs::recursive_directory_iterator(prefix / "share/qx"))
    fs::permissions(e.path(), e.is_directory() ? readOnlyFolder : readOnlyFile);
  fs::permissions(prefix / "share/qx", readOnlyFolder);
  // The user's home is the only place the user may write to.
  fs::path home = dir / "home";
  fs::create_directories(home);
  fs::permissions(dir, fs::perms::all);
  fs::permissions(home, fs::perms::all);
  fs::path user = home / ".local/share/qx";
  std::string error;
  ASSERT_TRUE(PrepareAsUser(prefix / "share/qx", user, &error)) << error;
  EXPECT_EQ(Read(user / "SYSTEM/ENTRY.INI"), "entry");
  EXPECT_EQ(Read(user / "SAMPLE/MAIN.PAD"), "pad");
  // Every folder and file of the copy is its owner's to change; the others keep read access.
  for (auto& e : fs::recursive_directory_iterator(user)) {
    const fs::perms p = e.status().permissions();
    const fs::perms want = e.is_directory() ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write;
    EXPECT_EQ(p & want, want) << e.path();
    EXPECT_NE(p & fs::perms::others_read, fs::perms::none) << e.path();
  }
  // The guide stays with the program.
  EXPECT_FALSE(fs::exists(user / "doc"));
  // The templates are as they were.
  EXPECT_EQ(fs::status(prefix / "share/qx/SYSTEM").permissions(), readOnlyFolder);
  fs::permissions(prefix / "share/qx", fs::perms::owner_all, fs::perm_options::add);
  for (auto& e : fs::recursive_directory_iterator(prefix / "share/qx"))
    fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add);
}

TEST_F(UserFolders, ExistingFolderIsNeverOverwritten) {
  fs::path prefix = FakePrefix();
  fs::path user = dir / "data/qx";
  Write(user / "QX.INI", "[QxApp]\nProject=MINE\n");
  std::string error;
  ASSERT_TRUE(plat::PrepareUserFolder((prefix / "share/qx").string(), user.string(), &error)) << error;
  EXPECT_EQ(Read(user / "QX.INI"), "[QxApp]\nProject=MINE\n");
  // What the user removed does not come back.
  EXPECT_FALSE(fs::exists(user / "SAMPLE"));
}

TEST_F(UserFolders, FailedCopyLeavesNoHalfFolder) {
  fs::path prefix = FakePrefix();
  std::string error;
  // The templates are missing.
  EXPECT_FALSE(plat::PrepareUserFolder((dir / "none").string(), (dir / "a/qx").string(), &error));
  EXPECT_NE(error.find("templates are missing"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(dir / "a/qx"));
  // A template that cannot be copied (a fifo is no file), after others that were.
  fs::path bad = dir / "bad";
  fs::copy(prefix / "share/qx", bad, fs::copy_options::recursive);
  ASSERT_EQ(mkfifo((bad / "SYSTEM/PIPE").c_str(), 0600), 0);
  error.clear();
  EXPECT_FALSE(plat::PrepareUserFolder(bad.string(), (dir / "b/qx").string(), &error));
  EXPECT_NE(error.find("cannot copy"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(dir / "b/qx"));
  EXPECT_TRUE(fs::is_empty(dir / "b"));
  // The target's place is a file.
  Write(dir / "c/qx", "file");
  error.clear();
  EXPECT_FALSE(plat::PrepareUserFolder((prefix / "share/qx").string(), (dir / "c/qx").string(), &error));
  EXPECT_NE(error.find("not a folder"), std::string::npos) << error;
  EXPECT_EQ(Read(dir / "c/qx"), "file");
  // No place at all.
  error.clear();
  EXPECT_FALSE(plat::PrepareUserFolder((prefix / "share/qx").string(), "", &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
