// The bundled sample end to end: its build writes the device list, the editor reads it back, an
// Addition of 10 to a range of devices re-maps the screens, and the project still builds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "editor/projectdata/build_records.h"
#include "editor/project/commands/device_dialogs.h"
#include "editor/project/commands/device_list_file.h"
#include "editor/project/tests/project_fixture.h"
#include "editor/project/transfer/download_build.h"
#include "editor/res/control_ids.h"
#include "platform/base/file.h"
#include "platform/ui/message_box.h"

namespace {

namespace da = ctl::DeviceAddition;
namespace edt = ctl::EditDevice;

namespace fs = std::filesystem;

class SampleDevices : public ProjectTest {
 protected:
  explicit SampleDevices(const char* project = "SAMPLE") {
    fs::copy(QX_SOURCE_DIR "/samples", app.prog, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    app.table.Clear();
    app.table.Load(app.prog + "SYSTEM/ENTRY.INI");
    app.proj.libraryFolder = app.prog + "LIB/";
    app.proj.Clear(true);
    app.proj.name = project;
    // Library members are named relative to the program folder, the editor's working folder.
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd)) oldCwd = cwd;
    EXPECT_EQ(chdir(app.prog.c_str()), 0);
    EXPECT_EQ(app.proj.Load(app.prog + "SYSTEM/" + app.proj.name + ".PRO", true), 1);
  }
  ~SampleDevices() override {
    if (!oldCwd.empty()) (void)!chdir(oldCwd.c_str());
  }

  // Builds the project as the download dialog does: the tick that ended the build.
  DownloadBuild::Tick Build(bool compileAll = false) {
    const PanelModel* panel = app.table.GetModel(app.table.FindModel(app.proj.panel));
    EXPECT_NE(panel, nullptr);
    std::string prog = app.prog, sys = app.prog + "SYSTEM/";
    BuildContext ctx{&app.proj, panel, panel ? panel->colorBits : 0, &prog, &sys, 1};
    MakeStructureSet records;
    EXPECT_EQ(BuildMakeStructures(ctx, records), 1);
    DownloadBuild b(records, panel ? panel->displayKind : "", [&](std::string_view t, bool) { log += t; });
    b.PrepareFolders(compileAll);
    b.Begin(false);
    DownloadBuild::Tick tick;
    do tick = b.Step();
    while (tick.more);
    return tick;
  }
  plat::Bytes Load(const std::string& path) {
    auto f = plat::LoadFile(path);
    return f ? *f : plat::Bytes{};
  }

  std::string oldCwd, log;
};

TEST_F(SampleDevices, BuiltDeviceListReadsBack) {
  DownloadBuild::Tick tick = Build();
  ASSERT_EQ(tick.kind, DownloadBuild::Tick::kProjectBuilt) << log;
  DEV_LIST99 list{};
  InitDeviceList(list);
  ASSERT_EQ(ReadDeviceListFile(list, app.proj.objFolder + "SAMPLE.PLC"), 1);
  ASSERT_EQ(list.count, 7u);
  const DEV_ENTRY& e = list.entries[3];
  EXPECT_EQ(e.lineNumber, 4u);
  EXPECT_EQ(EntryText(e.screen), "MAIN");
  EXPECT_EQ(EntryText(e.part), "FLOW1");
  EXPECT_EQ(EntryText(e.control), "");
  EXPECT_EQ(EntryText(e.originalDevice), "00~D0100");
  EXPECT_EQ(e.access, 0);
  EXPECT_EQ(e.update, 1);
  EXPECT_EQ(e.pointCount, 1);
  EXPECT_EQ(EntryText(list.entries[0].newDevice), "00~M0100");
  EXPECT_EQ(list.entries[0].access, 1);
  FreeDeviceList(list);
}

TEST_F(SampleDevices, AdditionOfTenRemapsTheScreensAndTheProjectStillBuilds) {
  ASSERT_EQ(Build().kind, DownloadBuild::Tick::kProjectBuilt) << log;
  const std::string mainPad = app.proj.dir + "MAIN.PAD";
  const plat::Bytes before = Load(mainPad);
  ASSERT_FALSE(before.empty());

  // Select the bit devices M0100 to M0102 of the list and add 10 to them.
  ui.boxes.QueueAnswer(plat::kIdOk);  // "Execute editing result(update screen file)?"
  ui.OnModal(ctl::dlg::EditDevice, [&](plat::Dialog& d) {
    const plat::Control& list = d.Item(edt::DeviceList);
    ASSERT_EQ(list.rowCount(), 7);
    for (int r = 0; r < list.rowCount(); ++r)
      if (list.RowText(r, 0).rfind("00~M010", 0) == 0) d.UserToggleSelect(edt::DeviceList, r);
    ui.OnModal(ctl::dlg::DeviceAddition, [](plat::Dialog& a) {
      a.UserSetText(da::Value, "10");
      a.UserClick(1);
    });
    d.UserClick(edt::Addition);
    EXPECT_EQ(list.RowText(0, 0), "00~M0110");
    d.UserClick(1);
  });
  ASSERT_TRUE(RunEditDeviceDialog(app));
  ASSERT_EQ(ui.modalRuns().front().result, plat::kIdOk) << (ui.boxes.shown().empty() ? "" : ui.boxes.last().box.text);

  // The screen file changed only where its devices are: same size, the new devices in place of
  // the old ones.
  const plat::Bytes after = Load(mainPad);
  ASSERT_EQ(after.size(), before.size());
  EXPECT_NE(after, before);
  const std::string a(after.begin(), after.end()), b(before.begin(), before.end());
  EXPECT_EQ(b.find("M0110"), std::string::npos);
  EXPECT_NE(a.find("M0110"), std::string::npos);
  EXPECT_NE(a.find("M0111"), std::string::npos);
  EXPECT_EQ(a.find("M0100"), std::string::npos);
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] == b[i]) continue;
    // Every changed byte is the tens digit of a re-mapped device: M010x became M011x.
    ASSERT_GE(i, 3u);
    EXPECT_EQ(b.substr(i - 3, 3), "M01") << "offset " << i;
    EXPECT_EQ(b[i], '0') << "offset " << i;
    EXPECT_EQ(a[i], '1') << "offset " << i;
  }

  // The build's up-to-date test goes by whole seconds, and the rewrite follows the first build
  // within the same second: build everything afresh.
  log.clear();
  DownloadBuild::Tick tick = Build(true);
  EXPECT_EQ(tick.kind, DownloadBuild::Tick::kProjectBuilt) << log;
  EXPECT_NE(tick.result, 0) << log;
  DEV_LIST99 list{};
  InitDeviceList(list);
  ASSERT_EQ(ReadDeviceListFile(list, app.proj.objFolder + "SAMPLE.PLC"), 1);
  ASSERT_EQ(list.count, 7u);
  EXPECT_EQ(EntryText(list.entries[0].originalDevice), "00~M0110") << log;
  EXPECT_EQ(EntryText(list.entries[2].originalDevice), "00~D0100");
  FreeDeviceList(list);
}

// The first-generation sample: the build library rewrites the ".PAC" screens of the work folder,
// and the editor converts each changed one back into the project's screen file.
class FirstGenerationSampleDevices : public SampleDevices {
 protected:
  FirstGenerationSampleDevices() : SampleDevices("SAMPLE3") {}
};

TEST_F(FirstGenerationSampleDevices, AdditionRewritesTheScreenFilesThroughTheWorkFolder) {
  ASSERT_EQ(Build().kind, DownloadBuild::Tick::kProjectBuilt) << log;
  DEV_LIST99 list{};
  InitDeviceList(list);
  ASSERT_EQ(ReadDeviceListFile(list, app.proj.objFolder + "SAMPLE3.PLC"), 1);
  ASSERT_GT(list.count, 0u);
  const std::string screen = EntryText(list.entries[0].screen), device = EntryText(list.entries[0].originalDevice);
  FreeDeviceList(list);
  const plat::Bytes before = Load(app.proj.dir + screen + ".PAD");
  ASSERT_FALSE(before.empty());
  std::string moved = device;
  ASSERT_TRUE(AddToDevice(moved, 1, 10));

  ui.boxes.QueueAnswer(plat::kIdOk);
  ui.OnModal(ctl::dlg::EditDevice, [&](plat::Dialog& d) {
    d.UserToggleSelect(edt::DeviceList, 0);
    ui.OnModal(ctl::dlg::DeviceAddition, [](plat::Dialog& a) {
      a.UserSetText(da::Value, "10");
      a.UserClick(1);
    });
    d.UserClick(edt::Addition);
    d.UserClick(1);
  });
  ASSERT_TRUE(RunEditDeviceDialog(app));
  ASSERT_EQ(ui.modalRuns().front().result, plat::kIdOk) << Boxes().back();
  EXPECT_FALSE(Shown("E008")) << Boxes().back();
  const plat::Bytes after = Load(app.proj.dir + screen + ".PAD");
  const std::string a(after.begin(), after.end()), b(before.begin(), before.end());
  EXPECT_NE(a, b);
  EXPECT_NE(a.find(moved.substr(moved.find('~') + 1)), std::string::npos) << moved;

  log.clear();
  DownloadBuild::Tick tick = Build(true);
  EXPECT_EQ(tick.kind, DownloadBuild::Tick::kProjectBuilt) << log;
  EXPECT_NE(tick.result, 0) << log;
}

}  // namespace
