// Library members saved by the editor's own commands and used again through every reader, on a
// copy of the sample driven as a user drives the editor (commands by id as the menus send them,
// mouse on the screen window's view, dialogs answered by the headless back end's script): a part
// saved from Library > New > Parts opens again from Library > Open, and a group of parts saved
// through Library > Add parts through screen previews, places and builds.

#include <algorithm>
#include <filesystem>
#include <optional>

#include "editor/doc/doc_kinds.h"
#include "editor/frame/app_wiring.h"
#include "editor/frame/tests/editing_run_fixture.h"
#include "editor/library/lib_select.h"
#include "editor/library/library_lists.h"
#include "editor/res/command_ids.h"
#include "editor/res/control_ids.h"
#include "editor/view/screen_view.h"
#include "model/data_file.h"
#include "model/part_record.h"
#include "model/slot_table.h"
#include "platform/base/tests/working_folder.h"
#include "platform/gdi/surface.h"

namespace {

namespace fs = std::filesystem;

// Command ids of the run besides the fixture's.
enum : plat::CtrlId {
  kCmdSelectAll = cmd::SelectAll,
  kCmdOpenLibraryPart = cmd::OpenPart,
  kCmdAddPartsToLibrary = cmd::AddPartsToLibrary,
  kCmdNewScreen = cmd::NewScreen,
  kCmdSwitch = cmd::CreateSwitch,
};
constexpr uint32_t kSaveMember = 155, kSelectMember = 282, kArrangement = 176;

class LibraryMembersRun : public EditingRunFixture {
 protected:
  // Places what waits at the pointer: the first press shows it, the second puts it down.
  void Place(int x, int y) {
    Move(x + 40, y + 40);
    Press(x + 40, y + 40);
    Move(x, y, plat::mk::kLButton);
    Release(x, y);
    Move(x, y);
    Press(x, y);
    Release(x, y);
  }
  std::string Boxes() const {
    std::string out;
    for (const auto& s : ui.boxes.shown()) out += s.box.text + "\n";
    return out;
  }
  // The register dialog's script: the class Lamps and the name; the file it proposes is noted.
  void SaveAs(const std::string& name, std::string* proposed = nullptr) {
    ui.OnModal(kSaveMember, [name, proposed](plat::Dialog& d) {
      d.UserSelectItem(ctl::LibraryRegister::ClassTree, GetLibraryEnvironment().Memory(kLibraryParts, kLampClass).item);
      d.UserSetText(ctl::LibraryRegister::Name, name);
      if (proposed) *proposed = d.Item(ctl::LibraryRegister::File).text();
      d.UserClick(plat::kIdOk);
    });
  }
  // The browse dialog's script: the member of that name among the class Lamps is clicked; the
  // pictures its buttons show are kept.
  void Choose(const std::string& name) {
    ui.OnModal(kSelectMember, [this, name](plat::Dialog& d) {
      d.UserSelectItem(ctl::LibrarySelect::ClassTree, GetLibraryEnvironment().Memory(kLibraryParts, kLampClass).item);
      const std::vector<std::string>& names = static_cast<CDlgLibSelect&>(d).memberNames();
      const auto at = std::find(names.begin(), names.end(), name);
      ASSERT_NE(at, names.end()) << name;
      ASSERT_LT(at - names.begin(), 6);
      const int k = static_cast<int>(at - names.begin());
      picture = plat::Surface(170, 110, kFace);
      plat::DrawItem di;
      di.surface = &picture;
      di.action = plat::kDrawEntire;
      static_cast<CDlgLibSelect&>(d).smallButton(k).DrawItem(di);
      d.UserClick(CDlgLibSelect::kSmallIds[k]);
    });
  }
  // The file text of a parts member as the library index holds it (written to its list file
  // when the project is saved).
  std::string MemberText(const std::string& name) const {
    const LibraryMember* m = app->project.library.FindMember(name, kLibraryParts);
    return m ? m->text : std::string("(no member)");
  }
  // The pixels of a member's picture in colours other than the button's face, the picture's
  // background (its top-left corner) and the white of the part's dotted outline.
  static int Inked(const plat::Surface& s) {
    const plat::ColorRef background = s.Get(6, 5);
    int n = 0;
    for (int y = 0; y < s.height(); ++y)
      for (int x = 0; x < s.width(); ++x) {
        const plat::ColorRef c = s.Get(x, y) & 0xFFFFFF;
        n += c != (kFace & 0xFFFFFF) && c != (background & 0xFFFFFF) && c != (plat::kWhite & 0xFFFFFF);
      }
    return n;
  }
  static constexpr plat::ColorRef kFace = plat::Rgb(212, 208, 200);

  plat::Surface picture{1, 1, 0};
};

TEST_F(LibraryMembersRun, APartSavedToTheLibraryOpensAgainAndIsStoredBelowTheProgramFolder) {
  ASSERT_NO_FATAL_FAILURE(StartOn("SAMPLE", "MAIN"));
  // Library > New > Parts: a rectangle, then Screen > Save as JP2 in the class Lamps.
  Command(kCmdNewLibraryPart);
  ASSERT_EQ(Doc().kind, kDocLibraryPart);
  Command(kCmdRectangle);
  Click(20, 20);
  Move(60, 50);
  Click(60, 50);
  ASSERT_EQ(Doc().content.drawings.count, 1);
  std::string proposed;
  SaveAs("JP2", &proposed);
  Command(kCmdSave);
  ASSERT_TRUE(ui.boxes.shown().empty()) << Boxes();
  EXPECT_EQ(proposed, dir + "LIB/APT/JP2.APT");
  // Stored as the sample's members are: relative to the program folder.
  EXPECT_EQ(MemberText("JP2"), "LIB\\APT\\JP2.APT");
  Command(kCmdClose);

  // Library > Open > Parts, JP2: the part comes back without a message.
  Choose("JP2");
  Command(kCmdOpenLibraryPart);
  ASSERT_TRUE(ui.boxes.shown().empty()) << Boxes();
  ASSERT_EQ(Doc().kind, kDocLibraryPart);
  EXPECT_EQ(Doc().name, "JP2");
  EXPECT_EQ(Doc().content.drawings.count, 1);
  EXPECT_GT(Inked(picture), 0) << "the member's picture is empty";

  // Changed and saved again: the same file, the same member line.
  Command(kCmdRectangle);
  Click(10, 60);
  Move(40, 70);
  Click(40, 70);
  ASSERT_EQ(Doc().content.drawings.count, 2);
  proposed.clear();
  SaveAs("JP2", &proposed);
  ui.boxes.QueueAnswer(plat::kIdOk);  // the name is used: overwrite
  ui.boxes.QueueAnswer(plat::kIdOk);  // the file exists: overwrite
  Command(kCmdSave);
  EXPECT_EQ(proposed, dir + "LIB/APT/JP2.APT");
  EXPECT_EQ(MemberText("JP2"), "LIB\\APT\\JP2.APT");
  LibraryPartData saved;
  ASSERT_EQ(LoadLibraryPartFile(dir + "LIB/APT/JP2.APT", saved), 1);
  EXPECT_EQ(saved.drawings.count, 2);
}

// A part holding a switch, saved with an area off the switch grid (its stored grid offset is not
// 0), opened from Library > Open and saved again without a change: the same part, its controls
// where they were and its own area, not the whole panel.
TEST_F(LibraryMembersRun, APartOpenedAndSavedUnchangedKeepsItsControlsAndArea) {
  ASSERT_NO_FATAL_FAILURE(StartOn("SAMPLE", "MAIN"));
  Command(kCmdNewLibraryPart);
  ui.OnModal(0, [](plat::Dialog& d) { static_cast<plat::PropertySheet&>(d).UserClick(plat::kIdOk); });
  Command(kCmdSwitch);
  ASSERT_EQ(View().editState(), kEditPlaceWaiting);
  Place(120, 60);
  ASSERT_EQ(Doc().content.controls.count, 1);
  ui.OnModal(kSaveMember, [](plat::Dialog& d) {
    d.UserSelectItem(ctl::LibraryRegister::ClassTree, GetLibraryEnvironment().Memory(kLibraryParts, kLampClass).item);
    d.UserSetText(ctl::LibraryRegister::Name, "SWA");
    for (auto [id, value] : {std::pair{ctl::LibraryRegister::AreaLeft, 90},
                             {ctl::LibraryRegister::AreaTop, 50},
                             {ctl::LibraryRegister::AreaRight, 330},
                             {ctl::LibraryRegister::AreaBottom, 110}})
      d.UserSetText(plat::CtrlId(id), std::to_string(value));
    d.UserClick(plat::kIdOk);
  });
  Command(kCmdSave);
  ASSERT_TRUE(ui.boxes.shown().empty()) << Boxes();
  const std::string file = dir + "LIB/APT/SWA.APT";
  LibraryPartData first;
  ASSERT_EQ(LoadLibraryPartFile(file, first), 1);
  PartInfo info;
  ASSERT_TRUE(first.header.GetPartInfo(info));
  ASSERT_TRUE(info.aligned);
  ASSERT_NE(info.gridX, 0) << "the area should lie off the switch grid";
  Command(kCmdClose);

  Choose("SWA");
  Command(kCmdOpenLibraryPart);
  ASSERT_TRUE(ui.boxes.shown().empty()) << Boxes();
  ASSERT_EQ(Doc().content.controls.count, 1);
  std::string area[4];
  ui.OnModal(kSaveMember, [&](plat::Dialog& d) {
    d.UserSelectItem(ctl::LibraryRegister::ClassTree, GetLibraryEnvironment().Memory(kLibraryParts, kLampClass).item);
    d.UserSetText(ctl::LibraryRegister::Name, "SWA");
    for (int i = 0; i < 4; ++i) area[i] = d.Item(plat::CtrlId(ctl::LibraryRegister::AreaLeft + i)).text();
    d.UserClick(plat::kIdOk);
  });
  ui.boxes.QueueAnswer(plat::kIdOk);  // the name is used: overwrite
  ui.boxes.QueueAnswer(plat::kIdOk);  // the file exists: overwrite
  Command(kCmdSave);
  // The part's own area is proposed, on the grid the open shifted it to.
  EXPECT_EQ(std::stoi(area[2]) - std::stoi(area[0]), 240) << area[0] << "," << area[2];
  EXPECT_EQ(std::stoi(area[3]) - std::stoi(area[1]), 60) << area[1] << "," << area[3];
  LibraryPartData again;
  ASSERT_EQ(LoadLibraryPartFile(file, again), 1);
  EXPECT_EQ(again.header.Width(), first.header.Width());
  EXPECT_EQ(again.header.Height(), first.header.Height());
  PartInfo infoAgain;
  ASSERT_TRUE(again.header.GetPartInfo(infoAgain));
  EXPECT_EQ(infoAgain.gridX, info.gridX);
  EXPECT_EQ(infoAgain.gridY, info.gridY);
  ASSERT_EQ(again.controls.count, 1);
  Rect16 before{}, after{};
  ASSERT_TRUE(GetControlBounds(first.controls.slots[0], before));
  ASSERT_TRUE(GetControlBounds(again.controls.slots[0], after));
  EXPECT_EQ(after, before) << "the switch moved";
}

// A part made of controls only (a lamp, its area around it) shows the lamp in its picture.
TEST_F(LibraryMembersRun, APartOfControlsShowsThemInItsPicture) {
  ASSERT_NO_FATAL_FAILURE(StartOn("SAMPLE", "MAIN"));
  Command(kCmdNewLibraryPart);
  ui.OnModal(0, [](plat::Dialog& d) { static_cast<plat::PropertySheet&>(d).UserClick(plat::kIdOk); });
  Command(kCmdLamp);
  ASSERT_EQ(View().editState(), kEditPlaceWaiting);
  Place(100, 300);
  ASSERT_EQ(Doc().content.controls.count, 1);
  ui.OnModal(kSaveMember, [](plat::Dialog& d) {
    d.UserSelectItem(ctl::LibraryRegister::ClassTree, GetLibraryEnvironment().Memory(kLibraryParts, kLampClass).item);
    d.UserSetText(ctl::LibraryRegister::Name, "LAMPC");
    for (auto [id, value] : {std::pair{ctl::LibraryRegister::AreaLeft, 88},
                             {ctl::LibraryRegister::AreaTop, 288},
                             {ctl::LibraryRegister::AreaRight, 255},
                             {ctl::LibraryRegister::AreaBottom, 351}})
      d.UserSetText(plat::CtrlId(id), std::to_string(value));
    d.UserClick(plat::kIdOk);
  });
  Command(kCmdSave);
  ASSERT_TRUE(ui.boxes.shown().empty()) << Boxes();
  Command(kCmdClose);
  Choose("LAMPC");
  ui.OnModal(kArrangement, [](plat::Dialog& d) { d.UserClick(plat::kIdOk); });
  Command(kCmdPartsLamps);
  ASSERT_TRUE(ui.boxes.shown().empty()) << Boxes();
  EXPECT_GT(Inked(picture), 20) << "the lamp is missing from the part's picture";
}

TEST_F(LibraryMembersRun, EveryStoredFormOfAMemberOpens) {
  // The forms a library list may hold: the sample's, with slashes, in another case, a full path.
  const std::string lamp = Get("LIB/APT/LAMP1.APT");
  for (const std::string& text : {std::string("LIB\\APT\\LAMP1.APT"), std::string("LIB/APT/LAMP1.APT"),
                                  std::string("lib\\apt\\lamp1.apt"), dir + "LIB/APT/LAMP1.APT"}) {
    std::string plb = Get("LIB/SAMPLE.PLB");
    const size_t at = plb.find("LAMP1=10100000, ");
    ASSERT_NE(at, std::string::npos);
    const size_t end = plb.find("\r\n", at);
    plb.replace(at, end - at, "LAMP1=10100000, " + text);
    Put("LIB/SAMPLE.PLB", plb);
    ASSERT_NO_FATAL_FAILURE(StartOn("SAMPLE", "MAIN"));
    Choose("LAMP1");
    Command(kCmdOpenLibraryPart);
    EXPECT_TRUE(ui.boxes.shown().empty()) << text << "\n" << Boxes();
    EXPECT_EQ(Doc().name, "LAMP1") << text;
    EXPECT_GT(Inked(picture), 0) << text;
    TearDown();
    ui.boxes.Clear();
  }
}

TEST_F(LibraryMembersRun, AGroupOfPartsSavedToTheLibraryPreviewsPlacesAndBuilds) {
  ASSERT_NO_FATAL_FAILURE(StartOn("SAMPLE", "SETTING"));
  // SETTING's parts grouped as GRPA, then everything selected and its parts saved as GRPA1.
  Command(kCmdSelectMode);
  Command(kCmdSelectAll);
  ui.OnModal(ctl::dlg::GroupPartsDialog, [](plat::Dialog& d) {
    d.UserSetText(ctl::GroupPartsDialog::Comment, "GRPA");
    d.UserClick(plat::kIdOk);
  });
  Command(cmd::GroupParts);
  Command(kCmdSelectAll);
  const int groupParts = Doc().CountSelectedParts();
  ASSERT_GT(groupParts, 1);
  std::string proposed;
  SaveAs("GRPA1", &proposed);
  Command(kCmdAddPartsToLibrary);
  ASSERT_TRUE(ui.boxes.shown().empty()) << Boxes();
  EXPECT_EQ(proposed, dir + "LIB/APT/GRPA1.GPT");
  EXPECT_EQ(MemberText("GRPA1"), "LIB\\APT\\GRPA1.GPT");
  PartListData written;
  ASSERT_EQ(LoadGroupFile(dir + "LIB/APT/GRPA1.GPT", written), 1) << Boxes();
  EXPECT_EQ(written.parts.count, groupParts);

  // On a new screen, Create > Parts > Lamps: its picture is drawn and it is placed.
  Command(kCmdNewScreen);
  ASSERT_EQ(Doc().content.parts.count, 0);
  Choose("GRPA1");
  Command(kCmdPartsLamps);
  ASSERT_TRUE(ui.boxes.shown().empty()) << Boxes();
  EXPECT_GT(Inked(picture), 0) << "the group's picture is empty";
  ASSERT_EQ(View().editState(), kEditPlaceWaiting);
  Place(100, 100);
  ASSERT_TRUE(ui.boxes.shown().empty()) << Boxes();
  EXPECT_EQ(Doc().content.parts.count, groupParts);

  // The project, saved with its library, builds with the group in the library.
  ASSERT_EQ(app->project.Save(dir + "SYSTEM/SAMPLE.PRO"), 1);
  const auto [status, output] = BuildProject(dir, "SAMPLE");
  EXPECT_EQ(status, 0) << output;
  EXPECT_EQ(output.find("GRPA1"), std::string::npos) << output;
}

}  // namespace
