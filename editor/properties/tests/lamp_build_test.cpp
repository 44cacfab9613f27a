// From the lamp sheet to the panel data: a lamp set up through its sheet and placed in a part of the
// sample's MAIN screen, the screen saved and the project built; the compiled screen and the device
// list carry the lamp's device.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "editor/app/build_records.h"
#include "editor/app/panel_model_table.h"
#include "editor/app/project.h"
#include "editor/doc/doc_kinds.h"
#include "editor/doc/new_control.h"
#include "editor/doc/qx_doc.h"
#include "editor/project/download_build.h"
#include "editor/properties/ctrl_others.h"
#include "editor/properties/tests/sheet_fixture.h"
#include "model/part_content.h"
#include "platform/base/file.h"

namespace {

namespace fs = std::filesystem;

// Runs a build of the project in the program folder (the current folder); the last tick.
DownloadBuild::Tick Build(Project& project, const PanelModel& panel, const std::string& programFolder,
                          std::string& log) {
  std::string systemFolder = programFolder + "SYSTEM/";
  BuildContext ctx{&project, &panel, panel.colorBits, &programFolder, &systemFolder, 1};
  MakeStructureSet records;
  EXPECT_EQ(BuildMakeStructures(ctx, records), 1);
  DownloadBuild build(records, panel.displayKind, [&](std::string_view t, bool) { log += t; });
  build.PrepareFolders(false);
  build.Begin(false);
  DownloadBuild::Tick tick;
  do tick = build.Step();
  while (tick.more);
  return tick;
}

class LampToBuild : public SheetTest {
 protected:
  void SetUp() override {
    folder = std::string(QX_TEST_TMP) + "/sample/";
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::copy(std::string(QX_SOURCE_DIR) + "/samples", folder, fs::copy_options::recursive);
    ASSERT_EQ(getcwd(cwd, sizeof cwd), cwd);
    ASSERT_EQ(chdir(folder.c_str()), 0);  // library members are named relative to the program folder
    GetDocEnvironment() = DocEnvironment{};
  }
  void TearDown() override {
    GetDocEnvironment() = DocEnvironment{};
    EXPECT_EQ(chdir(cwd), 0);
  }
  std::string folder;
  char cwd[4096] = {};
};

TEST_F(LampToBuild, APlacedLampsDeviceReachesTheCompiledScreen) {
  PanelModelTable panels;
  ASSERT_TRUE(panels.Load(folder + "SYSTEM/ENTRY.INI"));
  Project project;
  project.libraryFolder = folder + "LIB/";
  project.Clear(true);
  project.name = "SAMPLE";
  ASSERT_TRUE(project.Load(folder + "SYSTEM/SAMPLE.PRO", true));
  const PanelModel* panel = panels.GetModel(panels.FindModel(project.panel));
  ASSERT_NE(panel, nullptr);

  CQxDoc doc;
  doc.kind = kDocScreen;
  doc.name = doc.memberName = "MAIN";
  ASSERT_EQ(doc.ReadDocumentFile(project.dir + "MAIN.PAD"), 1);
  info.area = Rect16{{0, 0}, {int16_t(panel->width - 1), int16_t(panel->height - 1)}};
  info.cellPitch = int16_t(panel->cellPitch);
  info.colorBits = int16_t(panel->colorBits);
  for (int i = 0; i < 256; ++i) info.palette[size_t(i)] = plat::Rgb(i, i, i);

  int partIndex = -1;
  for (int i = 0; i < doc.content.parts.count; ++i)
    if (GetPartName(doc.content.parts.slots[size_t(i)]) == "PUMP1") partIndex = i;
  ASSERT_GE(partIndex, 0);
  PartSlot& part = doc.content.parts.slots[size_t(partIndex)];
  LibraryPartData content;
  ASSERT_EQ(LoadPartContent(part.record, content), 1);
  const int width = content.header.Width(), height = content.header.Height();

  NewControlArea area{width, height, panel->colorBits, panel->cellPitch};
  RecordBytes buffer = InitNewControlRecord(kCtrlLamp, area, 1);
  buffer.resize(kControlBufferSize, 0);
  SetControlRecordName(buffer, MakeUniqueControlName(content.controls, kCtrlLamp).value_or("LAM900"));
  Script([](CCtrlSheet& s) {
    Type(s, 1, 1165, "9");  // a 10 x 10 lamp at the part's corner
    Type(s, 1, 1166, "9");
    ASSERT_TRUE(s.SetActivePage(2));
    if (s.Page(2).Item(1098).check() == 0) s.Page(2).UserClick(1098);
    s.Page(2).UserSetText(1145, "0");
    s.Page(2).UserSetText(1146, "M0777");
    s.UserClick(plat::kIdOk);
  });
  CCtrlLAM sheet(&content.controls, &buffer, &info, "Lamp", 1, 0);
  ASSERT_EQ(sheet.DoModal(), plat::kIdOk) << LastBox();
  RecordBytes rec(buffer.begin(), buffer.begin() + GetControlRecordSize(buffer));
  EXPECT_EQ(RecRect(rec, 18), (Rect16{{0, 0}, {9, 9}}));
  ASSERT_GE(AppendControl(content.controls, rec), 0);
  ASSERT_EQ(StorePartContent(part.record, content), 1);

  DocEnvironment& env = GetDocEnvironment();
  env.project = &project;
  env.compile = false;
  env.saveScreenDialog = [&](const ScreenSaveRequest& r) {
    return std::optional<ScreenSaveAnswer>(ScreenSaveAnswer{project.dir + "MAIN.PAD", "MAIN", r.comment, 0});
  };
  ASSERT_EQ(doc.SaveScreen(), 1) << LastBox();

  // Read back from the saved screen: the lamp is there as set up.
  CQxDoc saved;
  saved.kind = kDocScreen;
  ASSERT_EQ(saved.ReadDocumentFile(project.dir + "MAIN.PAD"), 1);
  bool found = false;
  for (int i = 0; i < saved.content.parts.count; ++i) {
    if (GetPartName(saved.content.parts.slots[size_t(i)]) != "PUMP1") continue;
    LibraryPartData back;
    ASSERT_EQ(LoadPartContent(saved.content.parts.slots[size_t(i)].record, back), 1);
    for (int k = 0; k < back.controls.count; ++k) {
      const ElementSlot& slot = back.controls.slots[size_t(k)];
      if (slot.Used() && GetElementType(slot) == kCtrlLamp && GetControlName(slot) == GetControlRecordName(rec)) {
        EXPECT_EQ(RecText(slot.record, 90, 16), "M0777");
        found = true;
      }
    }
  }
  EXPECT_TRUE(found);

  std::string log;
  DownloadBuild::Tick tick = Build(project, *panel, folder, log);
  ASSERT_EQ(tick.kind, DownloadBuild::Tick::kProjectBuilt) << log;
  ASSERT_NE(tick.result, 0) << log;
  auto pob = plat::LoadFile(project.objFolder + "MAIN.POB");
  ASSERT_TRUE(pob.ok()) << project.objFolder;
  const std::string device = "00~M0777";
  EXPECT_NE(std::search(pob->begin(), pob->end(), device.begin(), device.end()), pob->end());
  auto list = plat::LoadFile(project.objFolder + "SAMPLE.PLC");
  ASSERT_TRUE(list.ok());
  std::string text(list->begin(), list->end());
  EXPECT_NE(text.find("PUMP1, LAM"), std::string::npos) << text;
  EXPECT_NE(text.find("00~M0777"), std::string::npos) << text;
}

}  // namespace
