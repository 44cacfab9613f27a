// The user guide (docs/user-guide.md) followed as a newcomer reads it, literally: where it says
// what a command shows, the editor shows that. Each step runs the command on the program folder
// the guide starts from (a copy of the sample) and checks the guide's sentence about it.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "editor/frame/app_wiring.h"
#include "editor/frame/tests/frame_fixture.h"
#include "editor/library/lib_select.h"
#include "editor/res/command_ids.h"
#include "editor/res/control_ids.h"

namespace {

constexpr plat::CtrlId kCmdNewProject = cmd::NewProject, kCmdPartsLamps = cmd::PartsLamp;

class GuideWalk : public FrameFixture {
 protected:
  GuideWalk() {
    std::ifstream in(QX_SOURCE_DIR "/docs/user-guide.md", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    // The guide's lines are wrapped anywhere: it is read as one line with single spaces.
    for (char c : text) {
      const char s = c == '\n' ? ' ' : c;
      if (s == ' ' && !guide.empty() && guide.back() == ' ') continue;
      guide += s;
    }
  }
  // Whether the guide says this (its words as one line), and in which section.
  bool Says(const std::string& words) const { return guide.find(words) != std::string::npos; }

  std::string guide;
};

// Section 2: Project > New makes the project and opens a new screen window of it, which the
// guide's reader then draws in; Screen > New opens a further one.
TEST_F(GuideWalk, ProjectNewOpensAScreenWindow) {
  auto app = MakeApp();
  AppWiring wiring(*app);
  wiring.Install();
  ASSERT_EQ(Start(*app), 1);
  ASSERT_EQ(app->project.name, "SAMPLE");  // the program folder of `make run` opens the sample
  const int pair = app->panels.FindPair("410");
  ASSERT_GE(pair, 0);
  ui.OnModal(0, [&, pair](plat::Dialog& d) {
    plat::PropertyPage& def = static_cast<plat::PropertySheet&>(d).page(0);
    def.UserSetText(ctl::ProjectDefinition::ProjectName, "DAY");
    def.UserSelect(ctl::ProjectDefinition::Panel, pair);
    ui.boxes.QueueAnswer(plat::kIdYes);  // make the project's folder
    d.UserClick(plat::kIdOk);
  });
  ASSERT_TRUE(app->Execute(kCmdNewProject));
  ASSERT_EQ(app->project.name, "DAY");
  EXPECT_EQ(wiring.openWindowCount(), 1u);
  EXPECT_TRUE(Says("The editor also opens a new, empty screen window of the project")) << "section 2";
  EXPECT_FALSE(Says("**Screen > New** (Alt+S, then N) opens a new screen window")) << "section 2: it is already open";
  // Section 5: started again, the editor opens the project used last, DAY, not the sample.
  ASSERT_EQ(app->CloseProjectAndSave(), 1);
  auto again = MakeApp();
  AppWiring wiringAgain(*again);
  wiringAgain.Install();
  ASSERT_EQ(Start(*again), 1);
  EXPECT_EQ(again->project.name, "DAY");
  EXPECT_TRUE(Says("The editor opens the project you used last (your `DAY` after section 2)")) << "section 5";
  EXPECT_TRUE(Says("choose **Project > Open...** (Alt+P, then O), pick `SAMPLE` in the list")) << "section 5";
  ui.OnModal(ctl::dlg::OpenProject, [](plat::Dialog& d) {
    const plat::Control& list = d.Item(ctl::OpenProject::ProjectList);
    for (int row = 0; row < list.rowCount(); ++row)
      if (list.RowText(row, 0) == "SAMPLE") d.UserSelect(ctl::OpenProject::ProjectList, row);
    d.UserClick(plat::kIdOk);
  });
  ASSERT_TRUE(again->Execute(cmd::OpenProject));
  EXPECT_EQ(again->project.name, "SAMPLE");
}

// Section 3: Create > Parts > Lamps opens the library browser on the lamp class used last, which
// is not the class of the sample's LAMP1: the guide names the class to pick.
TEST_F(GuideWalk, LampsOpenOnTheClassUsedLast) {
  auto app = MakeApp();
  AppWiring wiring(*app);
  wiring.Install();
  ASSERT_EQ(Start(*app, {"/V", "SAMPLE", "MAIN"}), 1);
  // The browser opens on the class used last (none on a fresh sample); the class "Lamps" picked
  // in its tree shows LAMP1.
  std::vector<std::string> first, offered;
  ui.OnModal(ctl::dlg::LibrarySelect, [&](plat::Dialog& d) {
    plat::Control& tree = d.Item(ctl::LibrarySelect::ClassTree);
    first = static_cast<CDlgLibSelect&>(d).memberNames();
    for (plat::TreeItem i = tree.ChildItem(0); i; i = tree.NextSiblingItem(i))
      if (tree.NodeText(i) == "Lamps") d.UserSelectItem(ctl::LibrarySelect::ClassTree, i);
    offered = static_cast<CDlgLibSelect&>(d).memberNames();
    d.UserClick(plat::kIdCancel);
  });
  ASSERT_TRUE(Frame(*app).RunCommand(kCmdPartsLamps));
  EXPECT_EQ(first, std::vector<std::string>{}) << "no class is chosen the first time";
  EXPECT_NE(std::find(offered.begin(), offered.end(), "LAMP1"), offered.end());
  EXPECT_TRUE(Says("opens the library browser on the class of lamps used last")) << "section 3";
  EXPECT_TRUE(Says("click the class \"Lamps\" in the tree on the left")) << "section 3";
}

// Section 6: Print project shows its own dialog first; its OK starts the list printer.
TEST_F(GuideWalk, PrintProjectAsksFirst) {
  auto app = MakeApp();
  AppWiring wiring(*app);
  wiring.Install();
  ASSERT_EQ(Start(*app), 1);
  std::string caption;
  ui.OnModal(ctl::dlg::PrintProject, [&](plat::Dialog& d) {
    caption = d.tmpl().caption;
    d.UserClick(plat::kIdCancel);
  });
  ASSERT_TRUE(Frame(*app).RunCommand(cmd::PrintProject));
  EXPECT_EQ(caption, "Print project");
  EXPECT_TRUE(Says("**Print project...** opens the \"Print project\" dialog first")) << "section 6";
}

}  // namespace
