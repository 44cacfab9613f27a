/*
 * Checks what happens at start when an installation has left an updated library (.$$$) beside the
 * existing one (.PLB). Each test writes such files into a fresh LIB folder, queues the reactions
 * to the expected dialogs and calls ConstructLibraries, which returns 1 when it got through and 0
 * when it was cancelled or failed. The result is then read from the files: which of them remain,
 * and what the library now holds. Reactions have to be queued before the call, because the dialogs
 * run inside it.
 */
#include "editor/app/library_update.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "editor/projectdata/library_index.h"
#include "editor/res/control_ids.h"
#include "platform/ui/headless.h"

namespace {

class LibraryUpdate : public ::testing::Test {
 protected:
  // The folder carries the test's name and is emptied first, so files from an earlier run or
  // another test cannot change which libraries are found.
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root = std::string(QX_TEST_TMP) + "/update_" + info->name() + "/";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root + "LIB");
    folders.programFolder = root;
    folders.libraryFolder = root + "LIB/";
  }
  // Binary mode keeps the CRLF line ends as given. The temporary stream closes at the end of the
  // statement, so the file is complete when the code under test opens it.
  void Put(const std::string& name, const std::string& text) { std::ofstream(root + "LIB/" + name, std::ios::binary) << text; }
  std::string Get(const std::string& name) {
    std::ifstream in(root + "LIB/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool Exists(const std::string& name) { return std::filesystem::exists(root + "LIB/" + name); }
  // Answers the next question by pressing a button.
  void Answer(plat::CtrlId button) {
    // Handlers are used up in order, one for each dialog run, so two calls answer two questions.
    // The text is taken before the click, while the dialog is still open.
    ui.OnModal(CDlgConstructLib::kTemplateId, [button, this](plat::Dialog& d) {
      questions.push_back(d.Item(ctl::ConstructLibrary::Text).text());
      d.UserClick(button);
    });
  }
  std::unique_ptr<LibraryIndex> Load(const std::string& name) {
    auto index = std::make_unique<LibraryIndex>();
    EXPECT_EQ(index->Load(root + "LIB/" + name), 1);
    return index;
  }

  std::string root;
  LibraryFolders folders;
  // Declared before the backend scope that refers to it, so it is built first and destroyed last.
  plat::HeadlessUi ui;
  plat::ScopedUiBackend use{ui};
  std::vector<std::string> questions;
};

const std::string kExisting =
    "[APT]\r\n10000000=00000000, Switches, 4\r\n\r\n[APT-MEMBER]\r\nSW1=10000000, C:\\QX\\LIB\\APT\\SW1.APT\r\n\r\n"
    "[TEX]\r\n\r\n[TEX-MEMBER]\r\n\r\n[BMP]\r\n\r\n[BMP-MEMBER]\r\n\r\n";
// Chosen to clash with kExisting: class 10000000 has another name here, and sw1 differs from SW1
// in case, class and path. Lamps, LAMP1 and the textures exist here alone, so a merge has
// something to add.
const std::string kUpdate =
    "[APT]\r\n10000000=00000000, Buttons, 4\r\n10100000=00000000, Lamps, 5\r\n\r\n"
    "[APT-MEMBER]\r\nsw1=10100000, D:\\OTHER\\LIB\\APT\\SW1.APT\r\nLAMP1=10100000, D:\\OTHER\\lib\\apt\\lamp1.apt\r\n\r\n"
    "[TEX]\r\n10000000=00000000, Walls, 0\r\n\r\n[TEX-MEMBER]\r\nWOOD=10000000, /elsewhere/LIB/TEX/WOOD.TEX\r\n\r\n"
    "[BMP]\r\n\r\n[BMP-MEMBER]\r\n\r\n";

TEST_F(LibraryUpdate, AnUpdateWithoutLibraryIsTakenOverSilently) {
  Put("BMLIB.$$$", kUpdate);
  ASSERT_EQ(ConstructLibraries(folders), 1);
  EXPECT_TRUE(ui.modalRuns().empty());
  EXPECT_FALSE(Exists("BMLIB.$$$"));
  auto index = Load("BMLIB.PLB");
  EXPECT_EQ(index->GetMemberCount(kLibraryParts), 2);
  // Paths below another installation's LIB folder now point into ours, relative to it.
  EXPECT_EQ(index->FindMember("WOOD", kLibraryTextures)->text, "LIB\\TEX\\WOOD.TEX");
  // The LIB folder is recognised in lower case too, and the stored path comes out in capitals.
  EXPECT_EQ(index->FindMember("LAMP1", kLibraryParts)->text, "LIB\\APT\\LAMP1.APT");
}

TEST_F(LibraryUpdate, KeepDeletesTheUpdateAndAsksNoMore) {
  Put("BCLIB.PLB", kExisting);
  Put("BCLIB.$$$", kUpdate);
  Answer(CDlgConstructLib::kKeep);
  const std::string log = root + "boxes.log";
  ::setenv("QX_MESSAGE_LOG", log.c_str(), 1);
  ASSERT_EQ(ConstructLibraries(folders), 1);
  ::unsetenv("QX_MESSAGE_LOG");
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0], "Updated Color library is detected\nExist the existing library " + root +
                              "LIB/BCLIB.PLB and\nthe installed library " + root + "LIB/BCLIB.$$$.");
  // The question goes into the message log as a message box does.
  std::ifstream logged(log, std::ios::binary);
  // The log line is the title, a tab and the text, with line breaks written as \n so that one
  // message stays on one line.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(logged), {}),
            "Construct library\tUpdated Color library is detected\\nExist the existing library " + root +
                "LIB/BCLIB.PLB and\\nthe installed library " + root + "LIB/BCLIB.$$$.\n");
  EXPECT_EQ(Get("BCLIB.PLB"), kExisting);
  EXPECT_FALSE(Exists("BCLIB.$$$"));
  ASSERT_EQ(ConstructLibraries(folders), 1);
  // The update file is gone after the first run, so the second finds nothing to ask and the count
  // stays at 1.
  EXPECT_EQ(ui.modalRuns().size(), 1u);
}

TEST_F(LibraryUpdate, MergeAddsWhatTheLibraryLacks) {
  Put("BCLIB.PLB", kExisting);
  Put("BCLIB.$$$", kUpdate);
  Answer(CDlgConstructLib::kMerge);
  ASSERT_EQ(ConstructLibraries(folders), 1);
  EXPECT_FALSE(Exists("BCLIB.$$$"));
  // The library from before the merge is kept as the backup.
  EXPECT_EQ(Get("BCLIB.PL_"), kExisting);
  auto index = Load("BCLIB.PLB");
  // A member in both keeps the existing class and file.
  EXPECT_EQ(index->FindMember("SW1", kLibraryParts)->classNumber, 10000000u);
  EXPECT_EQ(index->FindMember("SW1", kLibraryParts)->text, "C:\\QX\\LIB\\APT\\SW1.APT");
  EXPECT_EQ(index->FindClass(10000000, kLibraryParts)->name, "Switches");
  EXPECT_EQ(index->FindClass(10100000, kLibraryParts)->name, "Lamps");
  EXPECT_EQ(index->FindMember("LAMP1", kLibraryParts)->classNumber, 10100000u);
  EXPECT_EQ(index->FindMember("WOOD", kLibraryTextures)->text, "LIB\\TEX\\WOOD.TEX");
}

TEST_F(LibraryUpdate, ReplaceNeedsItsConfirmation) {
  Put("BCLIB.PLB", kExisting);
  Put("BCLIB.$$$", kUpdate);
  ui.OnModal(CDlgConstructLib::kTemplateId, [this](plat::Dialog& d) {
    ui.boxes.QueueAnswer(plat::kIdNo);
    d.UserClick(CDlgConstructLib::kReplace);
    EXPECT_TRUE(d.IsOpen());  // "No" keeps the question open
    ui.boxes.QueueAnswer(plat::kIdYes);
    d.UserClick(CDlgConstructLib::kReplace);
  });
  ASSERT_EQ(ConstructLibraries(folders), 1);
  // Each press of Replace asks for confirmation again: the refused one and the accepted one make
  // two boxes.
  ASSERT_EQ(ui.boxes.shown().size(), 2u);
  EXPECT_EQ(ui.boxes.shown()[0].box.text,
            "Parts or texture or bitmap being saved in\nthe existing library will cannot be used, ok ?");
  auto index = Load("BCLIB.PLB");
  // The existing library has no texture class, so this one can come from the update alone.
  EXPECT_TRUE(index->HasClass(10000000, kLibraryTextures));
  EXPECT_EQ(index->FindClass(10000000, kLibraryParts)->name, "Buttons");
  EXPECT_FALSE(Exists("BCLIB.$$$"));
}

// The BCLIB pair is handled before the BMLIB pair. Cancel stops at the second without undoing the
// first, so the BCLIB update is already deleted while both BMLIB files are untouched.
TEST_F(LibraryUpdate, CancelAtTheSecondPairKeepsTheFirstResult) {
  Put("BCLIB.PLB", kExisting);
  Put("BCLIB.$$$", kUpdate);
  Put("BMLIB.PLB", kExisting);
  Put("BMLIB.$$$", kUpdate);
  Answer(CDlgConstructLib::kKeep);
  Answer(CDlgConstructLib::kCancel);
  EXPECT_EQ(ConstructLibraries(folders), 0);
  EXPECT_FALSE(Exists("BCLIB.$$$"));
  EXPECT_TRUE(Exists("BMLIB.$$$"));
  EXPECT_EQ(Get("BMLIB.PLB"), kExisting);
}

TEST_F(LibraryUpdate, ABadUpdateStaysForTheNextStart) {
  Put("BC3LIB.PLB", kExisting);
  Put("BC3LIB.$$$", "[APT]\r\nbroken line\r\n");
  Answer(CDlgConstructLib::kMerge);
  EXPECT_EQ(ConstructLibraries(folders), 0);
  ASSERT_EQ(ui.boxes.shown().size(), 1u);
  // The headline is 35 characters long; the rest of the box text is not compared.
  EXPECT_EQ(ui.boxes.last().box.text.substr(0, 35), "E108: Library (*.PLB) file invalid.");
  EXPECT_TRUE(Exists("BC3LIB.$$$"));
  EXPECT_EQ(Get("BC3LIB.PLB"), kExisting);
}

}  // namespace
