/*
 * Checks how a resource script becomes dialogs, menus, key tables, tool bars and named commands.
 * ParseResources reads the text in one call and returns a set of maps keyed by id, together with a
 * list of errors. Blocks may cite commands by name, and a command's own line supplies the label,
 * key or tip that the citing line leaves out. Dialogs without positions get an automatic layout.
 * Each test first looks at the errors, since the maps mean little when parsing failed.
 */
#include "platform/ui/resources.h"

#include <gtest/gtest.h>

namespace plat {
namespace {

TEST(Resources, ReadsDialogsAndMenus) {
  // The first control leaves nothing to defaults, while the two buttons at the end have no
  // positions, so explicit and automatic placing are checked in one dialog.
  ResourceSet set = ParseResources(R"RES(
dialog 243 "Browse" name=Browse size=120,90
  listbox 1253 name=Files pos=4,4,112,60 sort
  edit 1163 "ignored label" pos=4,66,60,12 number readonly
  radio 1001 "A" pos=4,80,30,10 group
  radio 1002 "B" pos=40,80,30,10
  spin 1164 buddy=1163 pos=66,66,10,12
  static 0xFFFF "x" pos=1,1,1,1 right
  static 0xFFFF "y" pos=1,1,1,1 hidden disabled
  button 1 "OK" default
  button 2 "Cancel"
end
menu 166
  popup "Edit"
    item 57643 "Undo(&U)"
    separator
    item 57634 "Copy(&C)" grayed checked
  end
end
)RES");
  ASSERT_TRUE(set.errors.empty()) << set.errors[0];
  ASSERT_EQ(set.dialogs.count(243), 1u);
  const DialogTemplate& d = set.dialogs.at(243);
  EXPECT_EQ(d.caption, "Browse");
  EXPECT_EQ(d.name, "Browse");
  EXPECT_EQ(d.controls[0].name, "Files");
  // The quoted text of an edit is its label and does not serve as a name.
  EXPECT_EQ(d.controls[1].name, "");
  EXPECT_EQ(d.size, (Size{120, 90}));
  ASSERT_EQ(d.controls.size(), 9u);
  EXPECT_EQ(d.controls[0].kind, CtrlKind::ListBox);
  // A script gives x, y, width and height, but the rectangle holds edges: 4 + 112 = 116 and 4 + 60
  // = 64.
  EXPECT_EQ(d.controls[0].pos, (Rect{4, 4, 116, 64}));
  EXPECT_EQ(d.controls[0].style, style::kSort);
  EXPECT_EQ(d.controls[1].style, style::kEditNumber | style::kEditReadOnly);
  // Only the first radio button carries the group flag; it marks where the group begins.
  EXPECT_EQ(d.controls[2].style, style::kGroup);
  // The spin control refers to its edit by control id, not by its place in the list.
  EXPECT_EQ(d.controls[4].buddy, 1163u);
  EXPECT_EQ(d.controls[5].align, 2);
  EXPECT_TRUE(d.controls[6].hidden);
  EXPECT_TRUE(d.controls[6].disabled);
  // OK and Cancel without positions sit at the bottom right, Cancel rightmost.
  const ControlTemplate* ok = d.Find(1);
  const ControlTemplate* cancel = d.Find(2);
  // The margin is 7 units, so in a dialog of 120 by 90 Cancel ends at 113 across and 83 down.
  EXPECT_EQ(cancel->pos.right, 120 - 7);
  EXPECT_EQ(ok->pos.top, cancel->pos.top);
  EXPECT_LT(ok->pos.right, cancel->pos.left);
  EXPECT_EQ(cancel->pos.bottom, 90 - 7);

  const MenuTemplate& m = set.menus.at(166);
  ASSERT_EQ(m.items.size(), 1u);
  ASSERT_TRUE(m.items[0].IsPopup());
  // A separator takes a place in the list like any item, so Copy is found at index 2.
  ASSERT_EQ(m.items[0].items.size(), 3u);
  EXPECT_EQ(m.items[0].items[0].text, "Undo(&U)");
  EXPECT_TRUE(m.items[0].items[1].separator);
  EXPECT_TRUE(m.items[0].items[2].grayed);
  EXPECT_TRUE(m.items[0].items[2].checked);
}

// With neither size nor positions in the script, the layout must work out both. Cancel is written
// before OK here, to show that the place in the button row follows from the id and not from the
// order.
TEST(Resources, AutomaticLayoutStacksAndSizes) {
  ResourceSet set = ParseResources(R"RES(
dialog 7 "Form"
  static 0xFFFF "Name:"
  edit 1045
  check 1046 "Keep"
  button 2 "Cancel"
  button 1 "OK"
end
)RES");
  ASSERT_TRUE(set.errors.empty());
  const DialogTemplate& d = set.dialogs.at(7);
  const auto& c = d.controls;
  // Each control starts at or below the end of the one before, so the script's order is the order
  // from top to bottom.
  EXPECT_LE(c[0].pos.bottom, c[1].pos.top);
  EXPECT_LE(c[1].pos.bottom, c[2].pos.top);
  EXPECT_LE(c[2].pos.bottom, c[3].pos.top);                // the button row lies below
  EXPECT_EQ(c[3].pos.right, d.size.cx - 7);  // Cancel rightmost
  // The dialog's height follows from its content: the button row plus the margin of 7.
  EXPECT_EQ(c[3].pos.bottom + 7, d.size.cy);
  for (const auto& ctl : c) EXPECT_FALSE(ctl.pos.IsEmpty());
}

TEST(Resources, CommandsBlockNamesTheCommands) {
  ResourceSet set = ParseResources("commands\n  command 32773 name=Save\n  command 57643 name=Undo\nend\n");
  ASSERT_TRUE(set.errors.empty()) << set.errors[0];
  // Comparing the whole map also shows that no other names were entered.
  EXPECT_EQ(set.commands, (std::map<CtrlId, std::string>{{32773, "Save"}, {57643, "Undo"}}));
}

TEST(Resources, MenusKeysAndToolBarsCiteCommandsByName) {
  // The names resolve wherever the commands block stands, before or after the blocks citing them.
  ResourceSet set = ParseResources(
      "menu 128\n  popup \"Screen(&S)\"\n    item Save \"Save(&S)\\tCtrl+S\"\n    item 57643 \"Undo\"\n  end\nend\n"
      "accelerators 128\n  key \"S\" Save ctrl\nend\n"
      "toolbar 133\n  button Undo \"Undo\"\n  separator\n  button Save\nend\n"
      "commands\n  command 32773 name=Save\n  command 57643 name=Undo\nend\n");
  ASSERT_TRUE(set.errors.empty()) << set.errors[0];
  const auto& screen = set.menus.at(128).items.at(0).items;
  // The item was written with the name Save, and its id is the number from the commands block at
  // the end of the script, so names are resolved after all blocks are read.
  EXPECT_EQ(screen.at(0).id, 32773u);
  EXPECT_EQ(screen.at(0).text, "Save(&S)\tCtrl+S");
  EXPECT_EQ(screen.at(1).id, 57643u);
  // The first flag is ctrl. The lookup returns the command number, so the name in the key line has
  // been resolved too.
  EXPECT_EQ(set.accelerators.at(128).Find('S', true, false, false), 32773u);
  const auto& buttons = set.toolBars.at(133).buttons;
  // The separator counts as an entry here, which is why Save is at index 2.
  ASSERT_EQ(buttons.size(), 3u);
  EXPECT_EQ(buttons[0].command, 57643u);
  EXPECT_EQ(buttons[2].command, 32773u);
  // Pictures are counted over real buttons only: Undo takes 0, the separator none and Save 1.
  EXPECT_EQ(buttons[2].image, 1);
}

// A commands line gives its command's label, key and tip to every menu, key table and tool bar
// that cites it, and a window or a menu that shows something else says so in its own line.
TEST(Resources, CommandLinesGiveTheirLabelKeyAndTip) {
  // The commands block stands last on purpose, as the labels and keys have to reach blocks that
  // were read before it. Table 10 gives Cut a key of its own, and table 12 takes the one from the
  // commands line.
  ResourceSet set = ParseResources(R"RES(
menu 10
  popup "Edit(&E)"
    item Undo
    item Cut
    item Save "Save(&S)"
    item Refresh
    popup "More"
      item Undo grayed
    end
  end
end
menu 11
  popup "Context"
    item Undo
    item Refresh "Redraw(&R)"
  end
end
accelerators 10
  key Undo
  key "X" Cut ctrl
  key Save
end
accelerators 12
  key Cut
end
toolbar 13
  button Undo
  button Refresh "Redraw"
  button Save
end
commands
  command 1 name=Undo label="Undo(&U)" key="z ctrl" tip="Undo"
  command 2 name=Cut label="Cut(&T)" key="0x2E" tip="Cut"
  command 3 name=Save label="Save(&S)..." key="S ctrl"
  command 4 name=Refresh label="Refresh(&R)" tip="Refresh" picture=refresh
end
)RES");
  ASSERT_TRUE(set.errors.empty()) << set.errors[0];
  // Collects the texts of one menu level, so that a single comparison covers all its items.
  auto texts = [](const std::vector<MenuItem>& items) {
    std::vector<std::string> out;
    for (const MenuItem& i : items) out.push_back(i.text);
    return out;
  };
  const auto& edit = set.menus.at(10).items.at(0).items;
  // The window's key follows the label, as its table gives it (Cut's own key there); an item's
  // own text stands as written, without the key.
  EXPECT_EQ(texts(edit), (std::vector<std::string>{"Undo(&U)\tCtrl+Z", "Cut(&T)\tCtrl+X", "Save(&S)", "Refresh(&R)",
                                                   "More"}));
  // An item in a nested popup gets its label and key just as one at the upper level does, and its
  // own flag stays with it.
  EXPECT_EQ(edit.at(4).items.at(0).text, "Undo(&U)\tCtrl+Z");
  EXPECT_TRUE(edit.at(4).items.at(0).grayed);
  // A menu without a key table of its id shows no keys.
  EXPECT_EQ(texts(set.menus.at(11).items.at(0).items), (std::vector<std::string>{"Undo(&U)", "Redraw(&R)"}));
  // One command, two windows, two keys.
  EXPECT_EQ(set.accelerators.at(10).Find('X', true, false, false), 2u);
  // The key written in table 10 replaces the command's own one there and does not add to it; 0
  // means that no command has this key.
  EXPECT_EQ(set.accelerators.at(10).Find(0x2E, false, false, false), 0u);
  EXPECT_EQ(set.accelerators.at(12).Find(0x2E, false, false, false), 2u);
  // The commands line writes a small z, but the key is stored as a capital, so lookups must use
  // the capital letter.
  EXPECT_EQ(set.accelerators.at(10).Find('Z', true, false, false), 1u);
  const auto& buttons = set.toolBars.at(13).buttons;
  EXPECT_EQ(buttons.at(0).tip, "Undo");
  EXPECT_EQ(buttons.at(1).tip, "Redraw");
  // Save has a label but no tip. The tip stays empty and is not filled from the label.
  EXPECT_EQ(buttons.at(2).tip, "");
  // The looks are kept by command number, so they can be found without knowing the name.
  EXPECT_EQ(set.commandLooks.at(4).picture, "refresh");
  // The text "S ctrl" is split into the key and its modifiers when it is read, not when a window
  // uses it.
  EXPECT_EQ(set.commandLooks.at(3).key.key, 'S');
  EXPECT_TRUE(set.commandLooks.at(3).key.ctrl);
  EXPECT_EQ(set.commandLooks.at(3).tip, "");
}

// After the key code the flags stand for ctrl, shift and alt, and the text names them in that
// order before the key. A key without a known name gives an empty text, so a menu can leave it
// out.
TEST(Resources, KeyTextIsHowAMenuShowsTheKey) {
  struct Case {
    Accelerator key;
    const char* text;
  } cases[] = {
      {{'S', true, false, false, 0}, "Ctrl+S"},   {{0x2E, false, false, false, 0}, "Del"},
      {{0x0D, false, false, true, 0}, "Alt+Enter"}, {{'7', true, true, false, 0}, "Ctrl+Shift+7"},
      {{0x74, false, true, false, 0}, "Shift+F5"},  {{0x1B, false, false, false, 0}, "Esc"},
      {{0x60, false, false, false, 0}, ""},  // a number-pad key: no name to show
  };
  // The key code is added to the message, because the failing text alone would not show which case
  // it came from.
  for (const auto& c : cases) EXPECT_EQ(KeyText(c.key), c.text) << c.key.key;
}

TEST(Resources, ErrorsNameTheLine) {
  // Errors name the line where the reader must look: a missing end is reported at the line that
  // opened the dialog, and a repeated id at its second use. A citing line is blamed when its
  // command lacks a label or key. The keys "S ctrl" and "s" with ctrl count as the same key, and
  // 0x100 is refused because key codes end at 0xFF.
  struct Case {
    const char* script;
    const char* error;
  } cases[] = {
      {"dialog 1 \"A\"\n  knob 5\nend\n", "line 2: unknown control kind 'knob'"},
      {"dialog 1 \"A\"\n  edit 5\n  edit 5\nend\n", "line 3: control id 5 used twice"},
      {"dialog 1 \"A\"\n  edit 5 pos=1,2,3\nend\n", "line 2: pos=x,y,w,h expected"},
      {"dialog 1 \"A\"\n  edit 5 shiny\nend\n", "line 2: unknown flag 'shiny'"},
      {"dialog 1 \"A\"\n  edit 5 name=9x\nend\n", "line 2: name=<identifier> expected"},
      {"dialog 1 \"A\"\n  edit 5 name=\"A b\"\nend\n", "line 2: name=<identifier> expected"},
      {"dialog 1 \"A\"\n  edit 5 name=Value\n  edit 6 name=Value\nend\n", "line 3: name Value used twice"},
      {"dialog 1 \"A\"\n  edit 5\n", "line 1: dialog without end"},
      {"menu 3\n  item 0 \"x\"\nend\n", "line 2: item <command> [\"<text>\"] expected"},
      {"menu 3\n  item Unnamed \"x\"\nend\n", "line 2: item <command> [\"<text>\"] expected"},
      {"commands\n  command 5 name=Save\nend\nmenu 3\n  item Save\nend\n",
       "line 5: item Save needs a text: its commands line has no label"},
      {"commands\n  command 5 name=Save\nend\naccelerators 3\n  key Save\nend\n",
       "line 5: key Save: its commands line gives no key"},
      {"commands\n  command 5 name=Save key=\"S ctrl\"\n  command 6 name=Keep\nend\n"
       "accelerators 3\n  key Save\n  key \"s\" Keep ctrl\nend\n",
       "line 7: key given twice"},
      {"commands\n  command 5 name=Save colour=red\nend\n", "line 2: unknown field 'colour'"},
      {"commands\n  command 5 name=Save label=Save\nend\n", "line 2: unexpected 'Save'"},
      {"commands\n  command 5 name=Save key=\"S cmd\"\nend\n", "line 2: key=\"<key> [ctrl] [shift] [alt]\" expected"},
      {"commands\n  command 5 name=Save key=\"0x100\"\nend\n", "line 2: key=\"<key> [ctrl] [shift] [alt]\" expected"},
      {"accelerators 3\n  key \"S\" Unnamed ctrl\nend\n", "line 2: key <key> <command> [ctrl] [shift] [alt] expected"},
      {"toolbar 3\n  button Unnamed\nend\n", "line 2: button <command> [\"<tip>\"] or separator expected"},
      {"window 3\n", "line 1: dialog, menu, accelerators, toolbar or commands expected"},
      {"commands\n  command 0 name=Zero\nend\n", "line 2: command <id> name=<identifier> expected"},
      {"commands\n  command 32773 Save\nend\n", "line 2: command <id> name=<identifier> expected"},
      {"commands\n  command 32773 name=Save\n  command 32773 name=Keep\nend\n", "line 3: command 32773 named twice"},
      {"commands\n  command 32773 name=Save\n  command 32774 name=Save\nend\n", "line 3: name Save used twice"},
  };
  for (const auto& c : cases) {
    // Each script is parsed into a set of its own, so names and ids of one case cannot clash with
    // those of another.
    ResourceSet set = ParseResources(c.script);
    // This stops the test before errors[0] is read from an empty list, and prints the script that
    // was wrongly accepted.
    ASSERT_FALSE(set.errors.empty()) << c.script;
    // Only the first error is compared, so a script may cause further ones without failing the
    // case.
    EXPECT_EQ(set.errors[0], c.error);
    // A dialog with any error is left out altogether, so no window can be opened from a half-read
    // template. The scripts without a dialog pass this in any case.
    EXPECT_TRUE(set.dialogs.empty());
  }
}

}  // namespace
}  // namespace plat
