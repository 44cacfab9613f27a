// End to end on a copy of the bundled sample: a part of the main screen registered into the
// library, browsed, placed on the settings screen, moved to another class by dragging; the
// library file and the screen file change, and the project still builds.
#include <fstream>

#include "editor/projectdata/build_records.h"
#include "editor/projectdata/panel_model_table.h"
#include "editor/doc/doc_kinds.h"
#include "editor/doc/qx_doc.h"
#include "editor/library/lib_maintenance.h"
#include "editor/library/lib_select.h"
#include "editor/library/library_commands.h"
#include "editor/library/tests/display_info.h"
#include "editor/library/tests/library_fixture.h"
#include "editor/project/transfer/download_build.h"
#include "editor/res/control_ids.h"
#include "platform/base/tests/working_folder.h"

namespace {

namespace fs = std::filesystem;

// A point on the label of a tree item, as the pointer would be.
plat::Point LabelPoint(const plat::Control& tree, plat::TreeItem item) {
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 200; x += 4) {
      uint32_t where = 0;
      if (tree.HitTest({x, y}, &where) == item && (where & plat::kTreeOnLabel)) return {x, y};
    }
  return {-1, -1};
}

class EndToEnd : public LibraryTest {
 protected:
  EndToEnd() {
    base = dir + "prog/";
    fs::copy(std::string(QX_SOURCE_DIR) + "/samples", base, fs::copy_options::recursive);
    GetDocEnvironment() = DocEnvironment{};
    GetDocEnvironment().compile = false;
  }
  ~EndToEnd() override { GetDocEnvironment() = DocEnvironment{}; }
  std::string base;
};

TEST_F(EndToEnd, PartRegisteredBrowsedPlacedAndMovedStillBuilds) {
  WorkingFolder cwd(base);
  ASSERT_EQ(settings.Load(base + "QX.INI", SettingsEnvironment{}), 1);
  PanelModelTable table;
  ASSERT_EQ(table.Load(base + "SYSTEM/ENTRY.INI"), 1);
  Project sample;
  sample.libraryFolder = base + "LIB/";
  sample.Clear(true);
  sample.name = "SAMPLE";
  ASSERT_EQ(sample.Load(base + "SYSTEM/SAMPLE.PRO", true), 1);
  LibraryEnvironment& env = GetLibraryEnvironment();
  env.project = &sample;
  env.libraryFolder = sample.libraryFolder;
  constexpr uint32_t kSwitchClass = 10000000, kLampClass = 10100000;

  // Register PUMP1 of the main screen as the library part PUMPX in "Switches".
  CQxDoc main;
  main.kind = kDocScreen;
  ASSERT_EQ(main.ReadDocumentFile(sample.dir + "MAIN.PAD"), 1);
  const int pump = FindPartByName(main.content.parts, "PUMP1", true);
  ASSERT_GE(pump, 0);
  main.content.parts.slots[size_t(pump)].flags |= kSlotSelectedBox;
  ui.OnModal(ctl::dlg::LibraryRegister, [&](plat::Dialog& d) {
    d.UserSelectItem(ctl::LibraryRegister::ClassTree, ItemOf(kSwitchClass));
    d.UserSetText(ctl::LibraryRegister::Name, "PUMPX");
    d.UserClick(1);
  });
  ASSERT_EQ(AddPartsToLibrary(main, LibraryViewSite{}), 1) << LastBox();
  const std::string member = base + "LIB/APT/PUMPX.APT";
  ASSERT_TRUE(fs::exists(member));

  // Browse the class and pick it by its picture.
  ScreenDisplayInfo info = TestDisplayInfo();
  ui.OnModal(ctl::dlg::LibrarySelect, [&](plat::Dialog& d) {
    d.UserSelectItem(ctl::LibrarySelect::ClassTree, ItemOf(kSwitchClass));
    d.UserClick(ctl::LibrarySelect::Small1);
  });
  CDlgLibSelect browse(kLibraryParts, 1, &info, 3, nullptr);
  ASSERT_EQ(browse.DoModal(), plat::kIdOk);
  ASSERT_EQ(browse.chosenName, "PUMPX");

  // Place it on the settings screen as the placement tool records a part: the member file as
  // the part's image, the screen's depth and pitch, one undo entry.
  CQxDoc setting;
  setting.kind = kDocScreen;
  const std::string settingPath = sample.dir + "SETTING.PAD";
  ASSERT_EQ(setting.ReadDocumentFile(settingPath), 1);
  const int partsBefore = setting.content.parts.count;
  std::string file;
  ASSERT_TRUE(sample.library.GetMemberText(file, browse.chosenName, kLibraryParts));
  auto image = plat::LoadFile(file);
  ASSERT_TRUE(image.ok());
  uint32_t w = 0, h = 0;
  ASSERT_TRUE(ReadDataFileSize(w, h, file));
  const Rect16 box{{320, 360}, {int16_t(320 + w - 1), int16_t(360 + h - 1)}};
  RecordBytes rec = MakePartRecord(kPartSingle, *MakeUniquePartName(setting.content.parts, kPartSingle), box, *image);
  SetRecU16(rec, kPartDepthCode, setting.content.header.DepthCode());
  SetRecU16(rec, kPartDepthCode + 2, setting.content.header.CellPitch());
  const int at = setting.AddPart(rec);
  ASSERT_GE(at, 0);
  ASSERT_EQ(setting.undo.At(0).kind, kUndoAddParts);
  const Rect16 all{{-32000, -32000}, {32000, 32000}};
  ASSERT_EQ(WriteDocumentFile(setting, settingPath, all, {0, 0}, false), 1);
  CQxDoc reread;
  reread.kind = kDocScreen;
  ASSERT_EQ(reread.ReadDocumentFile(settingPath), 1);
  ASSERT_EQ(reread.content.parts.count, partsBefore + 1);
  EXPECT_EQ(GetPartComment(reread.content.parts.slots[size_t(at)]),
            GetPartComment(main.content.parts.slots[size_t(pump)]));

  // Move it to "Lamps" by dragging its row onto the class.
  {
    CDlgLibMaintenance m(kLibraryParts);
    plat::OpenDialog open(m);
    m.UserSelectItem(ctl::LibraryMaintenance::ClassTree, ItemOf(kSwitchClass));
    ASSERT_EQ(m.Item(ctl::LibraryMaintenance::Members).rowCount(), 1);
    m.UserBeginDrag(ctl::LibraryMaintenance::Members, 0, {4, 4});
    const plat::Point onLamps = LabelPoint(m.Item(ctl::LibraryMaintenance::ClassTree), ItemOf(kLampClass));
    m.UserControlMouse(ctl::LibraryMaintenance::ClassTree, plat::MouseAction::Move, onLamps);
    ui.boxes.QueueAnswer(plat::kIdOk);
    m.UserControlMouse(ctl::LibraryMaintenance::ClassTree, plat::MouseAction::LeftUp, onLamps);
    EXPECT_EQ(m.Item(ctl::LibraryMaintenance::Members).rowCount(), 0);
  }
  ASSERT_EQ(sample.library.Save(sample.LibraryFilePath()), 1);
  std::ifstream plb(sample.LibraryFilePath());
  const std::string text((std::istreambuf_iterator<char>(plb)), {});
  EXPECT_NE(text.find("PUMPX=10100000,"), std::string::npos) << text;
  EXPECT_NE(text.find("RSW1=11000000,"), std::string::npos) << text;

  // The project builds with the new part on its settings screen.
  const PanelModel* panel = table.GetModel(table.FindModel(sample.panel));
  ASSERT_NE(panel, nullptr);
  std::string programFolder = base, systemFolder = base + "SYSTEM/";
  BuildContext ctx{&sample, panel, panel->colorBits, &programFolder, &systemFolder, 1};
  MakeStructureSet records;
  ASSERT_EQ(BuildMakeStructures(ctx, records), 1);
  std::string log;
  DownloadBuild build(records, panel->displayKind, [&](std::string_view t, bool) { log += t; });
  build.PrepareFolders(true);
  build.Begin(false);
  DownloadBuild::Tick tick;
  do tick = build.Step();
  while (tick.more);
  EXPECT_EQ(tick.kind, DownloadBuild::Tick::kProjectBuilt) << log;
  EXPECT_NE(tick.result, 0) << log;
  EXPECT_NE(log.find("Deal with screen SETTING\r\n..finished"), std::string::npos) << log;
  EXPECT_TRUE(fs::exists(build.TransmissionFile()));
}

}  // namespace
