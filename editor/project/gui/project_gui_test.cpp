// The project dialogs in real windows on the bundled sample: each is shown, saved as a screenshot
// under the build folder (screenshots/project_*.png) and closed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "editor/project/proj_property.h"
#include "editor/project/project_dialogs.h"
#include "editor/project/tests/project_fixture.h"
#include "editor/project/text_dialogs.h"
#include "platform/wx/tests/gui_support.h"

// Shows each project dialog as a real window on a fresh copy of the sample program folder and
// saves a picture of it. The fixture's SetUp makes the copy and the fake application. A test then
// fills a dialog's fields, loading a sample project first where the dialog is to show one, and
// hands it to Shoot, which creates the window, runs the test's input steps, takes the picture and
// destroys the window. The checks cover loading, window creation, page selection and the saved
// picture, not how the picture looks.
QX_GUI_LEAK_SUPPRESSIONS

namespace fs = std::filesystem;

namespace {

// The application with the 16 standard colours of a colour display in its palette.
class ColourServices : public FakeServices {
 public:
  using FakeServices::FakeServices;
  bool GetDisplayPalette(int colorBits, std::string_view, std::array<plat::ColorRef, 256>& palette) const override {
    static const plat::ColorRef kVga[16] = {
        plat::Rgb(0, 0, 0),       plat::Rgb(0, 0, 128),     plat::Rgb(0, 128, 0),     plat::Rgb(0, 128, 128),
        plat::Rgb(128, 0, 0),     plat::Rgb(128, 0, 128),   plat::Rgb(128, 128, 0),   plat::Rgb(192, 192, 192),
        plat::Rgb(128, 128, 128), plat::Rgb(0, 0, 255),     plat::Rgb(0, 255, 0),     plat::Rgb(0, 255, 255),
        plat::Rgb(255, 0, 0),     plat::Rgb(255, 0, 255),   plat::Rgb(255, 255, 0),   plat::Rgb(255, 255, 255)};
    // The 16 colours repeat through all 256 entries, so index 20 gets entry 4, Rgb(128, 0, 0). The
    // palette is filled even when colorBits is 0 and the result is false.
    for (int i = 0; i < 256; ++i) palette[i] = kVga[i % 16];
    return colorBits > 0;
  }
};

class ProjectWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skip returns from SetUp at once, so app stays null; googletest then does not run the
    // test body that would use it.
    if (!plat::HaveWx()) GTEST_SKIP() << "no display";
    fs::create_directories(QX_BINARY_DIR "/screenshots");
    // A copy of the sample's program folder, so the checkout stays untouched.
    fs::remove_all(kProgram);
    fs::create_directories(kProgram);
    fs::copy(QX_SOURCE_DIR "/samples", kProgram, fs::copy_options::recursive);
    app = std::make_unique<ColourServices>(kProgram);
  }
  // The backend is in force only during this call, so the window must be created and destroyed
  // within it. Input to controls belongs in prepare, which runs once Create has succeeded; the
  // events are pumped afterwards so that the picture shows its effect.
  void Shoot(plat::Dialog& d, const std::string& name, const std::function<void()>& prepare = {}) {
    plat::WxUi ui;
    plat::ScopedUiBackend use(ui);
    ASSERT_TRUE(d.Create());
    if (prepare) prepare();
    plat::PumpWxEvents(10);
    std::string path = QX_BINARY_DIR "/screenshots/project_" + name + ".png";
    // With the picture of an earlier run gone, the size check below can only measure a file saved
    // by this call.
    fs::remove(path);
    EXPECT_TRUE(ui.SaveScreenshot(d, path)) << path;
    EXPECT_GT(fs::file_size(path), 1000u) << path;
    d.DestroyWindow();
  }
  // The sheet of the sample project as the property command fills it.
  void FillFromSample(CProjProperty& sheet) {
    Project& p = app->proj;
    p.libraryFolder = app->libraryFolder();
    p.name = "SAMPLE";
    ASSERT_EQ(p.Load(app->systemFolder() + "SAMPLE.PRO", false), 1);
    const PanelModelTable& t = app->table;
    CProjDef& d = sheet.def;
    d.newProject = 0;
    d.name = p.name;
    // Keeps at most the first 40 characters: a comment of 50 loses its last 10, while a shorter or
    // empty one passes unchanged.
    d.comment = p.comment.substr(0, 40);
    d.panel = t.FindPair(p.panel);
    d.direction = t.IsPortraitModel(p.panel) ? 1 : 0;
    d.halftone = p.htColor;
    d.compress = p.compress;
    d.folder = p.dir;
    d.globalScreen = p.filePad;
    d.libraryFile = p.filePlb;
    d.functionFile = p.fileFnc;
    d.textFile = p.fileStr;
    d.registrationFile = p.fileReg;
    // The sheet holds a choice per category rather than the project's stored value, so each option
    // is looked up within its own category i.
    for (int i = 0; i < t.GetCategoryCount(); ++i) sheet.opt.options[i] = t.FindChoice(p.options[i], i);
  }
  const std::string kProgram = QX_TEST_TMP "/program";
  std::unique_ptr<FakeServices> app;
};

TEST_F(ProjectWindows, PropertySheetDefinitionPage) {
  CProjProperty sheet(*app, "Property of project");
  FillFromSample(sheet);
  Shoot(sheet, "property_definition");
}

TEST_F(ProjectWindows, PropertySheetConnectionPage) {
  CProjProperty sheet(*app, "Property of project");
  FillFromSample(sheet);
  // The page is switched in prepare because the sheet's window has to exist first.
  Shoot(sheet, "property_connection", [&] { EXPECT_TRUE(sheet.SetActivePage(1)); });
}

TEST_F(ProjectWindows, NewProjectSheet) {
  CProjProperty sheet(*app, "Create new property of project");
  // No project is loaded here: these fields are set before the window is created, and the name and
  // selection are entered through its controls afterwards.
  sheet.def.halftone = 1;
  sheet.def.functionFile = "USER.FNC";
  sheet.def.direction = 0;
  for (int i = 0; i < 2; ++i) sheet.opt.options[i] = 0;
  Shoot(sheet, "property_new", [&] {
    sheet.def.UserSetText(1045, "PUMP");
    sheet.def.UserSelect(1077, 2);
  });
}

TEST_F(ProjectWindows, OpenProjectOnTheSample) {
  CDlgOpenProject d(*app, 0);
  Shoot(d, "open", [&] { d.UserSelect(1078, 0); });
}

TEST_F(ProjectWindows, DeleteAndCopyProject) {
  CDlgDeleteProject del(*app);
  // The name is only typed in; the test never confirms either dialog.
  Shoot(del, "delete", [&] { del.UserSetText(1045, "SAMPLE3"); });
  CDlgCopyProject copy(*app);
  copy.sourceName = "SAMPLE";
  Shoot(copy, "copy", [&] { copy.UserSetText(1003, "SAMPLE4"); });
}

TEST_F(ProjectWindows, TextDialogs) {
  Project& p = app->proj;
  p.libraryFolder = app->libraryFolder();
  p.name = "SAMPLE3";
  ASSERT_EQ(p.Load(app->systemFolder() + "SAMPLE3.PRO", false), 1);
  CDlgNewText editor(*app);
  Shoot(editor, "new_text", [&] { editor.UserSetText(1014, "Pump 1 running\r\nTank level high"); });
  CDlgSelectText select(*app, 0);
  Shoot(select, "select_text");
  CDlgSaveText save(*app, "PUMP", 3);
  Shoot(save, "save_text");
}

}  // namespace
