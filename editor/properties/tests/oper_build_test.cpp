// From the operation parameter panes to the panel data: the device of a control inside a part of
// the sample's MAIN screen changed through "Property of arrangement parts", the screen saved and
// the project built; the compiled screen carries the new device.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "editor/app/build_records.h"
#include "editor/app/panel_model_table.h"
#include "editor/app/project.h"
#include "editor/doc/doc_kinds.h"
#include "editor/doc/qx_doc.h"
#include "editor/project/download_build.h"
#include "editor/properties/arrange_parts.h"
#include "editor/properties/oper_panes.h"
#include "editor/properties/tests/sheet_fixture.h"
#include "platform/base/file.h"

namespace {

namespace fs = std::filesystem;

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

bool Holds(const plat::Bytes& data, const std::string& text) {
  return std::search(data.begin(), data.end(), text.begin(), text.end()) != data.end();
}

class OperToBuild : public SheetTest {
 protected:
  void SetUp() override {
    folder = std::string(QX_TEST_TMP) + "/oper_sample/";
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::copy(std::string(QX_SOURCE_DIR) + "/samples", folder, fs::copy_options::recursive);
    ASSERT_EQ(getcwd(cwd, sizeof cwd), cwd);
    ASSERT_EQ(chdir(folder.c_str()), 0);
    GetDocEnvironment() = DocEnvironment{};
  }
  void TearDown() override {
    GetDocEnvironment() = DocEnvironment{};
    EXPECT_EQ(chdir(cwd), 0);
  }
  std::string folder;
  char cwd[4096] = {};
};

TEST_F(OperToBuild, APartsEditedDeviceReachesTheCompiledScreen) {
  PanelModelTable panels;
  ASSERT_TRUE(panels.Load(folder + "SYSTEM/ENTRY.INI"));
  Project project;
  project.libraryFolder = folder + "LIB/";
  project.Clear(true);
  project.name = "SAMPLE";
  ASSERT_TRUE(project.Load(folder + "SYSTEM/SAMPLE.PRO", true));
  const PanelModel* panel = panels.GetModel(panels.FindModel(project.panel));
  ASSERT_NE(panel, nullptr);
  info.area = Rect16{{0, 0}, {int16_t(panel->width - 1), int16_t(panel->height - 1)}};
  info.cellPitch = int16_t(panel->cellPitch);
  info.colorBits = int16_t(panel->colorBits);

  CQxDoc doc;
  doc.kind = kDocScreen;
  doc.name = doc.memberName = "MAIN";
  ASSERT_EQ(doc.ReadDocumentFile(project.dir + "MAIN.PAD"), 1);
  DocEnvironment& env = GetDocEnvironment();
  env.project = &project;
  env.compile = false;
  env.saveScreenDialog = [&](const ScreenSaveRequest& r) {
    return std::optional<ScreenSaveAnswer>(ScreenSaveAnswer{project.dir + "MAIN.PAD", "MAIN", r.comment, 0});
  };
  const std::string device = "00~D0555";
  std::string log;
  {
    DownloadBuild::Tick tick = Build(project, *panel, folder, log);
    ASSERT_NE(tick.result, 0) << log;
    auto pob = plat::LoadFile(project.objFolder + "MAIN.POB");
    ASSERT_TRUE(pob.ok());
    ASSERT_FALSE(Holds(*pob, device));
  }

  // The first part whose content lists a control pane.
  bool edited = false;
  for (int i = 0; i < doc.content.parts.count && !edited; ++i) {
    PartSlot& part = doc.content.parts.slots[size_t(i)];
    RecordBytes rec = part.record;
    bool hadPane = false;
    ui.OnModal(176, [&](plat::Dialog& d) {
      ui.Advance(1);
      auto& dlg = static_cast<CDlgArrangeProperty&>(d);
      hadPane = dlg.host().pane() && dlg.host().paneType() != 0;
      if (!hadPane) return;
      dlg.host().pane()->UserSetText(1145, "0");
      dlg.host().pane()->UserSetText(1146, "D0555");
      d.UserClick(plat::kIdOk);
    });
    part.flags |= kSlotBeingEdited;
    CDlgArrangeProperty dlg(0, 1, "", &doc.content.parts, &rec, &info);
    int result = dlg.DoModal();
    part.flags &= uint16_t(~kSlotBeingEdited);
    if (!hadPane) continue;
    ASSERT_EQ(result, plat::kIdOk) << LastBox();
    ASSERT_EQ(ReplacePartRecord(part, rec), 1);
    edited = true;
  }
  ASSERT_TRUE(edited) << "no part of MAIN holds a control with operation parameters";
  doc.modified = 1;
  ASSERT_EQ(doc.SaveScreen(), 1) << LastBox();
  // The saved screen is newer than the first build's output even within the same second.
  fs::last_write_time(project.dir + "MAIN.PAD", fs::file_time_type::clock::now() + std::chrono::seconds(5));

  DownloadBuild::Tick tick = Build(project, *panel, folder, log);
  ASSERT_EQ(tick.kind, DownloadBuild::Tick::kProjectBuilt) << log;
  ASSERT_NE(tick.result, 0) << log;
  auto pob = plat::LoadFile(project.objFolder + "MAIN.POB");
  ASSERT_TRUE(pob.ok()) << project.objFolder;
  EXPECT_TRUE(Holds(*pob, device));
}

}  // namespace
