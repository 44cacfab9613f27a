// The grouping command of a screen view through the real "Group parts" dialog on the headless
// back end: the proposed name, the answers that make the head, and Cancel.
#include <gtest/gtest.h>

#include "editor/app/app_settings.h"
#include "editor/doc/qx_doc.h"
#include "editor/frame/arrange_wiring.h"
#include "editor/res/command_ids.h"
#include "editor/res/control_ids.h"
#include "editor/view/arrange_commands.h"
#include "editor/view/screen_view.h"
#include "editor/view/view_environment.h"
#include "model/part_record.h"
#include "model/slot_table.h"
#include "model/tests/fixtures/test_fixtures.h"
#include "platform/ui/headless.h"

namespace {

// The screen holds parts A and B, both already selected, so a test only has to set AutoName,
// script the dialog and run the command. Members are destroyed in reverse order, so the view goes
// before the document it shows and the UI back end goes last.
struct ArrangeWiring : ::testing::Test {
  ArrangeWiring() {
    saved = GetViewEnvironment();
    GetViewEnvironment().panel = ViewPanel{640, 480, 4, 20, "TFT"};
    doc.kind = kDocScreen;
    doc.loaded = 1;
    doc.content = std::move(*fixtures::Screen(640, 480, 4, 20));
    auto part = fixtures::LibraryPart(40, 40, 4, 20);
    // Rectangles include their last pixel: 10 to 49 is the 40 pixels of the library part.
    AppendPart(doc.content.parts, fixtures::Part("A", Rect16{{10, 10}, {49, 49}}, *part));
    AppendPart(doc.content.parts, fixtures::Part("B", Rect16{{100, 10}, {139, 49}}, *part));
    EXPECT_TRUE(v.Create(nullptr, plat::Size{640, 480}));
    v.SetupScreen(doc);
    v.RegisterCommands();
    v.SelectPart(0);
    v.SelectPart(1);
    // Passed by address, so the AutoName a test sets later is the one the command reads.
    FillArrangeEnvironment(&settings);
  }
  // Both environments are global: the arrange one would otherwise keep pointing at the settings
  // that die with this fixture.
  ~ArrangeWiring() override {
    GetArrangeEnvironment() = ArrangeEnvironment{};
    GetViewEnvironment() = saved;
  }

  plat::HeadlessUi ui;
  plat::ScopedUiBackend use{ui};
  ViewEnvironment saved;
  AppSettings settings;
  CQxDoc doc;
  CQxView v;
};

TEST_F(ArrangeWiring, TheDialogProposesAFreeNameAndItsAnswersMakeTheHead) {
  settings.AutoName = 1;
  std::string proposed;
  ui.OnModal(ctl::dlg::GroupPartsDialog, [&](plat::Dialog& d) {
    proposed = d.Item(ctl::GroupPartsDialog::Name).text();
    d.UserSetText(ctl::GroupPartsDialog::Comment, "pumps");
    d.UserClick(ctl::GroupPartsDialog::StateHalftone);
    d.UserClick(plat::kIdOk);
  });
  v.Execute(cmd::GroupParts);
  EXPECT_EQ(proposed, "GR000");
  // Grouping adds one slot: the two parts become three, and the head goes in front of its members
  // at slot 0.
  ASSERT_EQ(doc.content.parts.count, 3);
  const PartSlot& head = doc.content.parts.slots[0];
  EXPECT_EQ(GetPartType(head), kPartGroupHead);
  EXPECT_EQ(GetPartName(head), "GR000");
  EXPECT_EQ(GetPartComment(head), "pumps");
  EXPECT_EQ(GetPartStatus(head), kPartHalftone);
}

TEST_F(ArrangeWiring, WithoutAutoNameNothingIsProposedAndCancelChangesNothing) {
  settings.AutoName = 0;
  // The question mark differs from the expected empty text, so a dialog that never opened would
  // fail the check.
  std::string proposed = "?";
  ui.OnModal(ctl::dlg::GroupPartsDialog, [&](plat::Dialog& d) {
    proposed = d.Item(ctl::GroupPartsDialog::Name).text();
    d.UserClick(plat::kIdCancel);
  });
  v.Execute(cmd::GroupParts);
  EXPECT_EQ(proposed, "");
  EXPECT_EQ(doc.content.parts.count, 2);
  EXPECT_TRUE(doc.IsUndoEmpty());
  EXPECT_EQ(doc.modified, 0u);
}

}  // namespace
