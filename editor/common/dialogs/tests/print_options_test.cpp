/*
 * Checks the print option dialogs: their start values, the refusal of OK when nothing is chosen,
 * the questions before existing files are overwritten, and the options stored on OK. The tests
 * tick boxes as a user would, queue the answers to message boxes beforehand, and then read the
 * dialog's options. Small files in a temporary folder play the part of earlier output. Answers are
 * used in the order of the questions, the bitmap's before the text file's.
 */
#include "editor/common/dialogs/print_options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "editor/common/tests/ui_fixture.h"

namespace {

constexpr plat::CtrlId kBackground = 1098, kPartsList = 1315, kScreenOperation = 1145, kScreenProgram = 1144;
constexpr plat::CtrlId kPartProperty = 1322, kControlList = 1323, kOperation = 1147, kProgram = 1325;
constexpr plat::CtrlId kNames = 1327, kTexts = 1100, kProjectProperty = 1099;

class PrintOptionsDialogs : public HeadlessTest {
 protected:
  void SetUp() override {
    // Does nothing when the folder is already there, so it can run before each test.
    std::filesystem::create_directories(dir);
  }
  std::string dir = std::string(QX_TEST_TMP) + "/options/";
  // The content does not matter, only that the file exists. The temporary stream closes at the end
  // of the statement, so the file is on disk before a dialog looks for it.
  void Touch(const std::string& name) { std::ofstream(dir + name) << "x"; }
  // Clears every check box of the dialog but the ones given.
  static void Only(plat::Dialog& d, std::initializer_list<plat::CtrlId> ticked) {
    for (const auto& c : d.controls()) {
      // Box 1492 is left as it is, so after Only(d, {}) it can still be the one box ticked.
      if (c->kind() != plat::CtrlKind::CheckBox || c->id() == 1492) continue;
      bool want = std::find(ticked.begin(), ticked.end(), c->id()) != ticked.end();
      // A click toggles the box, so one that is already right must not be clicked.
      if ((c->check() != 0) != want) d.UserClick(c->id());
    }
  }
};

TEST_F(PrintOptionsDialogs, StartValuesOfEachDialog) {
  struct {
    // Held by pointer to the common base, so one loop can open and check five different dialog
    // classes.
    std::unique_ptr<CDlgPrintOptions> dlg;
    std::vector<std::pair<plat::CtrlId, int>> checks;
  } cases[5];
  cases[0] = {std::make_unique<CDlgPrintScreen>(),
              {{kBackground, 1}, {kPartsList, 1}, {kScreenOperation, 1}, {kScreenProgram, 1}, {kPartProperty, 0},
               {kControlList, 0}, {1492, 1}}};
  cases[1] = {std::make_unique<CDlgPrintLibParts>(), {{kBackground, 1}, {kControlList, 1}, {kOperation, 1},
                                                      {kProgram, 1}, {1324, 0}}};
  cases[2] = {std::make_unique<CDlgPrintLibTexture>(), {{kBackground, 1}, {1492, 1}}};
  cases[3] = {std::make_unique<CDlgPrintArrangeParts>(), {{kControlList, 1}, {1324, 0}}};
  cases[4] = {std::make_unique<CDlgPrintProject>(), {{kProjectProperty, 1}, {kTexts, 0}, {1103, 0}, {1101, 0},
                                                     {1102, 0}, {kPartsList, 1}}};
  for (auto& c : cases) {
    plat::OpenDialog open(*c.dlg);
    for (auto [id, value] : c.checks) EXPECT_EQ(c.dlg->Item(id).check(), value) << c.dlg->templateId() << "/" << id;
  }
  CDlgPrintLibTexture texture;
  plat::OpenDialog open(texture);
  EXPECT_EQ(texture.Find(1164), nullptr) << "no text file for a texture";
}

TEST_F(PrintOptionsDialogs, NothingChosenIsRefused) {
  CDlgPrintScreen screen;
  plat::OpenDialog open(screen);
  Only(screen, {});
  screen.UserClick(plat::kIdOk);
  EXPECT_TRUE(screen.IsOpen()) << "only the printer ticked";
  // ASSERT and not EXPECT, because the next line reads the first box and must not run on an empty
  // list.
  ASSERT_EQ(ui.boxes.shown().size(), 1u);
  EXPECT_NE(ui.boxes.shown()[0].box.text.find("W005: No selected."), std::string::npos);
  CDlgPrintLibTexture texture;
  plat::OpenDialog openTexture(texture);
  // The background starts ticked, so this one click clears it and leaves 1492 alone ticked.
  texture.UserClick(kBackground);
  texture.UserClick(plat::kIdOk);
  EXPECT_TRUE(texture.IsOpen());
  // The list of shown boxes runs on across both dialogs: one refusal from the screen dialog plus
  // one here.
  EXPECT_EQ(ui.boxes.shown().size(), 2u);
}

TEST_F(PrintOptionsDialogs, ScreenPartItemMakesAListingAndTheSelectionIsStored) {
  CDlgPrintScreen dlg;
  dlg.names = {"SW001", "LAMP", "B000"};
  dlg.options.selection[0] = dlg.options.selection[1] = dlg.options.selection[2] = 1;
  // No test makes these two files, so no overwrite question gets in the way of OK.
  dlg.bitmapPath = dir + "none.BMP";
  dlg.textPath = dir + "none.TXT";
  plat::OpenDialog open(dlg);
  EXPECT_EQ(dlg.Item(kNames).SelectedCount(), 3);
  Only(dlg, {kPartProperty});
  // All three names start selected, so the toggle takes LAMP out and leaves two.
  dlg.UserToggleSelect(kNames, 1);
  dlg.UserClick(plat::kIdOk);
  EXPECT_EQ(dlg.result(), plat::kIdOk);
  // The output flags follow from the ticks: no picture item is ticked, so there is no bitmap,
  // while a single listing item is enough to set partInfo and textOutput.
  EXPECT_EQ(dlg.options.bitmapOutput, 0u);
  EXPECT_EQ(dlg.options.partInfo, 1u);
  EXPECT_EQ(dlg.options.textOutput, 1u);
  EXPECT_EQ(dlg.options.partProperty, 1u);
  EXPECT_EQ(dlg.options.partsList, 0u);
  EXPECT_EQ(dlg.options.selectedCount, 2u);
  // Selection keeps one slot per name and is not packed: LAMP's slot turns 0 and B000 stays at
  // index 2.
  EXPECT_EQ(dlg.options.selection[1], 0);
  EXPECT_EQ(dlg.options.selection[2], 1);
}

TEST_F(PrintOptionsDialogs, ExistingFilesAreOverwrittenOnlyWhenTheUserAgrees) {
  Touch("A.BMP");
  Touch("A.TXT");
  CDlgPrintLibParts dlg;
  dlg.bitmapPath = dir + "A.BMP";
  dlg.textPath = dir + "A.TXT";
  plat::OpenDialog open(dlg);
  // A No to the first question ends the attempt, so the last box shown is still the bitmap's.
  ui.boxes.QueueAnswer(plat::kIdNo);
  dlg.UserClick(plat::kIdOk);
  EXPECT_TRUE(dlg.IsOpen());
  EXPECT_NE(ui.boxes.shown().back().box.text.find("bitmap file has already existed"), std::string::npos);
  EXPECT_NE(ui.boxes.shown().back().box.text.find("\n\n" + dir + "A.BMP"), std::string::npos) << "names the file";
  ui.boxes.QueueAnswer(plat::kIdYes);
  ui.boxes.QueueAnswer(plat::kIdNo);
  dlg.UserClick(plat::kIdOk);
  EXPECT_TRUE(dlg.IsOpen());
  EXPECT_NE(ui.boxes.shown().back().box.text.find("The specified texture has already existed.overwrite ?"),
            std::string::npos);
  EXPECT_NE(ui.boxes.shown().back().box.text.find("\n\n" + dir + "A.TXT"), std::string::npos);
  // Each OK asks from the start again. The Yes given to the bitmap in the attempt before is not
  // remembered, so both answers are needed here.
  ui.boxes.QueueAnswer(plat::kIdYes);
  ui.boxes.QueueAnswer(plat::kIdYes);
  dlg.UserClick(plat::kIdOk);
  EXPECT_EQ(dlg.result(), plat::kIdOk);
  EXPECT_EQ(dlg.options.textOutput, 1u);
  EXPECT_EQ(dlg.options.controlList, 1u);
}

// The question names every picture that is about to go and the project it belongs to; another
// project's picture of a screen of the same name is none of them.
TEST_F(PrintOptionsDialogs, ProjectAsksOnceForTheScreensBitmaps) {
  // Of these three pictures, only P.MAIN.BMP belongs both to project P and to a screen selected in
  // the second dialog.
  Touch("P.MAIN.BMP");
  Touch("P.GLOBAL.BMP");
  Touch("OTHER.LEVEL.BMP");
  {
    CDlgPrintProject dlg;
    dlg.names = {"GLOBAL", "MAIN"};
    dlg.projectName = "P";
    dlg.pictureFolder = dir;
    // "Screen name" stands in the path where each screen's own name goes: project P and screen
    // MAIN give P.MAIN.BMP, as the expected question shows.
    dlg.bitmapPath = dir + "P.Screen name.BMP";
    dlg.textPath = dir + "P.TXT";
    plat::OpenDialog open(dlg);
    Only(dlg, {kBackground});
    dlg.UserClick(plat::kIdOk);  // no screen selected: no question
    EXPECT_EQ(dlg.result(), plat::kIdOk);
    EXPECT_EQ(dlg.options.selectedCount, 0u);
    EXPECT_TRUE(ui.boxes.shown().empty());
  }
  CDlgPrintProject dlg;
  dlg.names = {"GLOBAL", "LEVEL", "MAIN"};
  // Selects LEVEL and MAIN. Project P has no picture of LEVEL yet, so the question lists MAIN's
  // alone.
  dlg.options.selection[1] = dlg.options.selection[2] = 1;
  dlg.projectName = "P";
  dlg.pictureFolder = dir;
  dlg.bitmapPath = dir + "P.Screen name.BMP";
  dlg.textPath = dir + "P.TXT";
  plat::OpenDialog open(dlg);
  ui.boxes.QueueAnswer(plat::kIdCancel);
  dlg.UserClick(plat::kIdOk);
  EXPECT_TRUE(dlg.IsOpen()) << "Cancel keeps the pictures and the dialog";
  EXPECT_EQ(ui.boxes.shown().back().box.text,
            "The specified bitmap file is overwritten.\n\nProject : P\n" + dir + "P.MAIN.BMP");
  ui.boxes.QueueAnswer(plat::kIdOk);
  dlg.UserClick(plat::kIdOk);
  EXPECT_EQ(dlg.result(), plat::kIdOk);
  EXPECT_EQ(dlg.options.screenInfo, 1u);
  EXPECT_EQ(dlg.options.projectProperty, 1u);
  // Both selected screens count, although just one of them had a picture to overwrite.
  EXPECT_EQ(dlg.options.selectedCount, 2u);
}

}  // namespace
