// The program icon reaches every kind of top-level window the back end opens.
#include <gtest/gtest.h>

#include "platform/ui/frame.h"
#include "platform/ui/headless.h"
#include "platform/ui/window.h"

namespace plat {
namespace {

// One small dialog serves both the modal and the modeless window.
const ResourceSet& Res() {
  static const ResourceSet set = ParseResources(R"RES(
dialog 100 "Settings"
  button 1 "OK" default
end
)RES");
  EXPECT_TRUE(set.errors.empty());
  return set;
}

// The sizes differ so that the test can tell whether both pictures arrive; the bytes are just
// placeholders.
IconBundle TwoSizes() { return {{16, Bytes{1, 2, 3}}, {48, Bytes{4, 5, 6}}}; }

// Opens each kind of window once, in the order the test expects to find them recorded. A failed
// ASSERT leaves only this function, and the caller then fails on the incomplete list of kinds.
void OpenEveryKind() {
  FrameWindow frame;
  ASSERT_TRUE(frame.Create("Main", Rect{0, 0, 400, 300}));
  Dialog modal(Res().dialogs.at(100));
  modal.DoModal();
  Dialog modeless(Res().dialogs.at(100));
  ASSERT_TRUE(modeless.Create());
  modeless.DestroyWindow();
  ShowMessageBox(MessageBoxSpec{"Saved.", "Main"});
  FileDialogSpec file;
  file.title = "Open";
  CurrentUi().RunFileDialog(file);
  FolderDialogSpec folder;
  folder.title = "Folder";
  CurrentUi().RunFolderDialog(folder);
  frame.DestroyWindow();
}

TEST(ProgramIcon, EveryTopLevelWindowKindShowsTheProgramIcon) {
  HeadlessUi ui;
  ScopedUiBackend use(ui);
  // The icon is set before any window opens, since the test looks at what each window had when it
  // was recorded.
  ui.SetProgramIcon(TwoSizes());
  OpenEveryKind();
  std::vector<std::string> kinds;
  for (const auto& w : ui.topLevels()) {
    kinds.push_back(w.kind);
    EXPECT_EQ(w.iconSizes, (std::vector<int>{16, 48})) << w.kind;
  }
  EXPECT_EQ(kinds, (std::vector<std::string>{"frame", "dialog", "modeless", "file dialog", "folder dialog"}));
  // Message boxes are recorded by the back end's own box recorder and not among topLevels(), so
  // they are checked apart.
  ASSERT_EQ(ui.boxes.shown().size(), 1u);
  EXPECT_EQ(ui.boxes.last().iconSizes, (std::vector<int>{16, 48}));
}

}  // namespace
}  // namespace plat
