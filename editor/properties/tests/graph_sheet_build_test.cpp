// From the number indicator's sheet to the panel data: a number indicator of the sample changed
// through its sheet, its screen saved and the project built; the compiled screen carries what
// the sheet's fields say.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "editor/app/build_records.h"
#include "editor/app/panel_model_table.h"
#include "editor/app/project.h"
#include "editor/doc/doc_kinds.h"
#include "editor/doc/qx_doc.h"
#include "editor/project/download_build.h"
#include "editor/properties/ctrl_commands.h"
#include "editor/properties/tests/sheet_fixture.h"
#include "model/part_content.h"
#include "platform/base/file.h"

namespace {

namespace fs = std::filesystem;

class NumberSheetToBuild : public SheetTest {
 protected:
  void SetUp() override {
    folder = std::string(QX_TEST_TMP) + "/sample-number/";
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::copy(std::string(QX_SOURCE_DIR) + "/samples", folder, fs::copy_options::recursive);
    ASSERT_EQ(getcwd(cwd, sizeof cwd), cwd);
    ASSERT_EQ(chdir(folder.c_str()), 0);  // library members are named relative to the program folder
    GetDocEnvironment() = DocEnvironment{};
    ASSERT_TRUE(panels.Load(folder + "SYSTEM/ENTRY.INI"));
    project.libraryFolder = folder + "LIB/";
    project.Clear(true);
    project.name = "SAMPLE";
    ASSERT_TRUE(project.Load(folder + "SYSTEM/SAMPLE.PRO", true));
    panel = panels.GetModel(panels.FindModel(project.panel));
    ASSERT_NE(panel, nullptr);
    info.area = Rect16{{0, 0}, {int16_t(panel->width - 1), int16_t(panel->height - 1)}};
    info.cellPitch = int16_t(panel->cellPitch);
    info.colorBits = int16_t(panel->colorBits);
  }
  void TearDown() override {
    GetDocEnvironment() = DocEnvironment{};
    EXPECT_EQ(chdir(cwd), 0);
  }
  // Builds the project; the compiled screen.
  std::vector<uint8_t> BuildScreen(const std::string& screen) {
    std::string programFolder = folder, systemFolder = folder + "SYSTEM/", log;
    BuildContext ctx{&project, panel, panel->colorBits, &programFolder, &systemFolder, 1};
    MakeStructureSet records;
    EXPECT_EQ(BuildMakeStructures(ctx, records), 1);
    DownloadBuild build(records, panel->displayKind, [&](std::string_view t, bool) { log += t; });
    build.PrepareFolders(false);
    build.Begin(false);
    DownloadBuild::Tick tick;
    do tick = build.Step();
    while (tick.more);
    EXPECT_EQ(tick.kind, DownloadBuild::Tick::kProjectBuilt) << log;
    EXPECT_NE(tick.result, 0) << log;
    auto pob = plat::LoadFile(project.objFolder + screen + ".POB");
    EXPECT_TRUE(pob.ok()) << project.objFolder;
    return pob.ok() ? *pob : std::vector<uint8_t>{};
  }
  static bool Holds(const std::vector<uint8_t>& data, const std::string& text) { return Count(data, text) > 0; }
  static int Count(const std::vector<uint8_t>& data, const std::string& text) {
    int n = 0;
    for (auto it = data.begin(); (it = std::search(it, data.end(), text.begin(), text.end())) != data.end(); ++it) ++n;
    return n;
  }

  std::string folder;
  char cwd[4096] = {};
  PanelModelTable panels;
  Project project;
  const PanelModel* panel = nullptr;
};

TEST_F(NumberSheetToBuild, ANumberIndicatorsNewDeviceReachesTheCompiledScreen) {
  // The first number indicator inside an arrangement part of one of the sample's screens.
  std::unique_ptr<CQxDoc> found;
  std::string screen;
  int partIndex = -1, controlIndex = -1;
  LibraryPartData content;
  for (const char* name : {"MAIN", "LEVEL", "SETTING", "TREND", "GLOBAL"}) {
    auto d = std::make_unique<CQxDoc>();
    CQxDoc& doc = *d;
    doc.kind = kDocScreen;
    doc.name = doc.memberName = name;
    ASSERT_EQ(doc.ReadDocumentFile(project.dir + name + ".PAD"), 1) << name;
    for (int p = 0; p < doc.content.parts.count && controlIndex < 0; ++p) {
      content = LibraryPartData{};
      if (LoadPartContent(doc.content.parts.slots[size_t(p)].record, content) != 1) continue;
      for (int c = 0; c < content.controls.count && controlIndex < 0; ++c)
        if (GetElementType(content.controls.slots[size_t(c)]) == kCtrlNumber) {
          partIndex = p;
          controlIndex = c;
        }
    }
    if (controlIndex >= 0) {
      screen = name;
      found = std::move(d);
      break;
    }
  }
  ASSERT_GE(controlIndex, 0) << "the sample has no number indicator";
  CQxDoc& doc = *found;
  const RecordBytes before = content.controls.slots[size_t(controlIndex)].record;
  const std::vector<uint8_t> pobBefore = BuildScreen(screen);
  ASSERT_FALSE(Holds(pobBefore, "00~D0555"));

  // The user edits it as "Property of arrangement parts" does: restricted, operation kept on.
  Script([](CCtrlSheet& s) {
    Type(s, 0, 1217, "2");  // point position
    ASSERT_TRUE(s.SetActivePage(2));
    EXPECT_FALSE(s.Page(2).Item(1098).enabled());
    s.Page(2).UserSetText(1145, "0");
    s.Page(2).UserSetText(1146, "D0555");
    s.UserClick(plat::kIdOk);
  });
  ASSERT_EQ(EditControlInTable(content.controls, controlIndex, info, true), 1) << LastBox();
  const RecordBytes& after = content.controls.slots[size_t(controlIndex)].record;
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(RecI16(after, 36), 2);
  EXPECT_EQ(RecText(after, 110, 16), "D0555");
  ASSERT_EQ(StorePartContent(doc.content.parts.slots[size_t(partIndex)].record, content), 1);

  DocEnvironment& env = GetDocEnvironment();
  env.project = &project;
  env.compile = false;
  env.saveScreenDialog = [&](const ScreenSaveRequest& r) {
    return std::optional<ScreenSaveAnswer>(ScreenSaveAnswer{project.dir + screen + ".PAD", screen, r.comment, 0});
  };
  ASSERT_EQ(doc.SaveScreen(), 1) << LastBox();

  // Saved within the second of the first build: the compiled screen would pass as up to date.
  fs::remove(project.objFolder + screen + ".POB");
  const std::vector<uint8_t> pob = BuildScreen(screen);
  EXPECT_TRUE(Holds(pob, "00~D0555"));
  ASSERT_EQ(RecU16(before, 70), 1);
  const std::string oldDevice = RecText(before, 106, 4) + "~" + RecText(before, 110, 16);
  EXPECT_TRUE(Holds(pobBefore, oldDevice)) << oldDevice;
  EXPECT_EQ(Count(pob, oldDevice), Count(pobBefore, oldDevice) - 1) << oldDevice;  // other controls keep it
}

}  // namespace
