/*
 * Tests the tool-tip controls and the plain-text rich edit on a small dialog whose template is
 * written here. The tool-tip test follows a tip from refusal without a window to being added,
 * changed and delayed. The rich edit tests send keys, commands and right clicks, then check the
 * text, the selection, the clipboard and the menu that was shown.
 */
#include "editor/common/dialogs/tip_controls.h"

#include <gtest/gtest.h>

#include "editor/common/tests/ui_fixture.h"
#include "editor/res/command_ids.h"
#include "editor/res/message_ids.h"

namespace {

// The controls of the test's own dialog below.
constexpr uint32_t kPreview = 1040;
// These ids must match the numbers in the template text below, or the controls would not be found.
constexpr uint32_t kCombo = 1041;
constexpr uint32_t kRichEdit = 1042;

const plat::DialogTemplate& Tpl() {
  // Static, so the text is parsed once and the returned reference stays valid for every dialog
  // built from it.
  static const plat::ResourceSet set = plat::ParseResources(R"RES(
dialog 1 "Tips"
  button 1040 "Preview" pos=7,7,50,14
  combo 1041 pos=7,25,60,40
  richedit 1042 pos=7,45,120,60 multiline
end
)RES");
  return set.dialogs.at(1);
}

class Controls : public HeadlessTest {};

TEST_F(Controls, ToolTipNeedsTheControlsWindow) {
  plat::Dialog d(Tpl());
  CTipButton button;
  // Attach only notes the window and the id, so it may come before the window is created.
  button.Attach(d, kPreview);
  EXPECT_EQ(button.AddToolTipText("Preview"), 0);  // no window yet
  EXPECT_EQ(button.UpdateToolTipText("x"), 0);
  EXPECT_EQ(button.SetToolTipDelay(100), 0);
  EXPECT_FALSE(button.active());

  plat::OpenDialog open(d);
  EXPECT_EQ(button.UpdateToolTipText("x"), 0);  // not active yet
  EXPECT_EQ(button.AddToolTip(msg::NameInvalid), 1);
  EXPECT_TRUE(button.active());
  EXPECT_EQ(d.Item(kPreview).tip(), "Name invalid.");
  EXPECT_TRUE(d.Item(kPreview).tipActive());
  EXPECT_EQ(button.UpdateToolTipText("Other"), 1);
  EXPECT_EQ(d.Item(kPreview).tip(), "Other");
  EXPECT_EQ(button.SetToolTipDelay(250), 1);
  EXPECT_EQ(d.Item(kPreview).tipDelay(), 250);

  CTipComboBox combo;
  combo.Attach(d, kCombo);
  EXPECT_EQ(combo.AddToolTipText("Choose"), 1);
  EXPECT_EQ(d.Item(kCombo).tip(), "Choose");
}

class RichEdit : public HeadlessTest {
 protected:
  RichEdit() : d(Tpl()), open(d) {
    edit.Attach(d, kRichEdit);
    // Typed keys go to the control with the focus, so the paste key needs it here.
    d.SetFocusTo(kRichEdit);
  }
  plat::Control& E() { return d.Item(kRichEdit); }
  // The order of these members matters: they are built from top to bottom, and open takes d, so d
  // must come first.
  plat::Dialog d;
  plat::OpenDialog open;
  CPlainTextRichEdit edit;
};

TEST_F(RichEdit, PastesOnlyThePlainTextOfRichContent) {
  plat::Clipboard& clip = ui.clipboard();
  uint32_t rtf = clip.RegisterFormat("Rich Text Format");
  ASSERT_TRUE(clip.Open(nullptr));
  clip.Empty();
  std::string rich = "{\\rtf1 {\\b bold}}";
  clip.SetData(rtf, plat::Bytes(rich.begin(), rich.end()));
  // The trailing 0 ends the text in this clipboard format and is not part of what is pasted.
  clip.SetData(plat::kClipText, plat::Bytes{'b', 'o', 'l', 'd', 0});
  clip.Close();

  d.UserKeyDown(0x2D, /*shift=*/true);  // Shift+Insert
  EXPECT_EQ(E().text(), "bold");
  // With an empty selection at the start, the paste inserts before "bold" and replaces nothing.
  E().SetSel(0, 0);
  EXPECT_TRUE(edit.OnEditCommand(cmd::Paste));
  EXPECT_EQ(E().text(), "boldbold");
  d.UserKeyDown(0x2D);  // Insert alone is not a paste
  EXPECT_EQ(E().text(), "boldbold");
}

TEST_F(RichEdit, EditCommands) {
  E().SetText("Hello world");
  E().SetSel(0, 5);
  EXPECT_TRUE(edit.OnEditCommand(cmd::Cut));
  EXPECT_EQ(E().text(), " world");
  EXPECT_EQ(ui.clipboard().GetText(), "Hello");
  EXPECT_TRUE(edit.OnEditCommand(cmd::Undo));
  EXPECT_EQ(E().text(), "Hello world");
  EXPECT_TRUE(edit.OnEditCommand(cmd::SelectAll));
  EXPECT_EQ(E().SelectedText(), "Hello world");
  EXPECT_TRUE(edit.OnEditCommand(cmd::Copy));
  EXPECT_EQ(ui.clipboard().GetText(), "Hello world");
  // Characters 5 to 11 are " world", so Delete leaves "Hello".
  E().SetSel(5, 11);
  EXPECT_TRUE(edit.OnEditCommand(cmd::Delete));
  EXPECT_EQ(E().text(), "Hello");
  EXPECT_FALSE(edit.OnEditCommand(12345));
}

TEST_F(RichEdit, ContextMenuRunsItsCommandAndNeverOpensTwice) {
  E().SetText("abc");
  // Queued before the right click, because the action runs while the menu is being tracked; the
  // command it returns counts as the user's choice.
  ui.QueuePopupAction([this] {
    EXPECT_TRUE(CPlainTextRichEdit::ContextMenuOpen());
    // Must have no effect: the open-menu flag is set, so the popup count below stays at 1.
    d.UserRightClick(kRichEdit, plat::Point{1, 1});  // a second right click while tracking
    return cmd::SelectAll;
  });
  d.UserRightClick(kRichEdit, plat::Point{40, 50});
  ASSERT_EQ(ui.popups().size(), 1u);
  EXPECT_EQ(ui.popups()[0].at, (plat::Point{40, 50}));
  const auto& items = ui.popups()[0].popup.items;
  std::vector<std::string> texts;
  for (const auto& i : items) texts.push_back(i.separator ? "-" : i.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"Undo(&U)", "-", "Cut(&T)", "Copy(&C)", "Paste(&P)", "Delete(&D)", "-",
                                             "Select all(&A)"}));
  EXPECT_EQ(E().SelectedText(), "abc");
  EXPECT_FALSE(CPlainTextRichEdit::ContextMenuOpen());
}

}  // namespace
