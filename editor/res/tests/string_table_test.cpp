/*
 * Checks the string table and the resource tables that the editor reads from its compiled-in
 * scripts. The first group looks texts up by id, comparing code prefixes over id ranges and a
 * sample of whole texts. The second checks dialogs, menus, keys and tool bars against each other:
 * each block read alone must equal its part of the whole set, each command must have a name, and
 * the keys shown in menus must agree with the key tables. Most loops report every mismatch and go
 * on; a fatal check stands where later lines would use a null pointer or an index out of range.
 */
#include "editor/res/message_ids.h"
#include "editor/res/string_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "editor/res/command_ids.h"
#include "editor/res/res_tables.h"

namespace {

TEST(EditorStrings, ScriptHasNoErrors) {
  const auto& t = qxres::EditorStrings();
  for (const auto& e : t.errors()) ADD_FAILURE() << e;
  // A script that yields no texts could also yield no errors, so the size is checked as well.
  EXPECT_GT(t.size(), 250u);
}

// Every headline id carries its own code: a text under the wrong id shows up here.
TEST(EditorStrings, HeadlineIdsMatchTheirCodes) {
  // The ids of a group run on without gaps from base, and the code's last two digits are the
  // offset. For the group at 16512, offset 9 is id 16521, whose text must start with "E209: ".
  struct Group {
    char letter;
    int hundreds, base, count;
  } groups[] = {{'E', 0, 16386, 16}, {'E', 1, 16448, 12}, {'E', 2, 16512, 52}, {'W', 0, 16705, 20}};  // id-by-number
  for (const auto& g : groups) {
    for (int nn = 0; nn < g.count; ++nn) {
      char code[32];
      std::snprintf(code, sizeof code, "%c%d%02d: ", g.letter, g.hundreds, nn);
      const char* text = qxres::FindString(static_cast<uint32_t>(g.base + nn));
      ASSERT_NE(text, nullptr) << code;
      // rfind with position 0 can match only at the start, so this is a prefix test; a code that
      // stands later in the text does not count.
      EXPECT_EQ(std::string(text).rfind(code, 0), 0u) << text;
    }
  }
}

TEST(EditorStrings, EveryExplanationIsThereExceptTheGap) {
  for (uint32_t id = 16897; id <= 16981; ++id) {  // id-by-number
    const char* text = qxres::FindString(id);
    // The one id in the range without a text. It is asserted to be missing, so giving it a text
    // means changing this test too.
    if (id == 16976) {
      EXPECT_EQ(text, nullptr);
      continue;
    }
    ASSERT_NE(text, nullptr) << id;
    EXPECT_EQ(std::string(text).rfind("Explanation: ", 0), 0u) << id;
  }
}

TEST(EditorStrings, KnownTexts) {
  struct Case {
    uint32_t id;
    const char* text;
  } cases[] = {
      {16384, "QX Strings for Error"},
      {msg::FoundUnknownErrorSystemUnsecured, "Found unknown error. system unsecured."},
      // Escapes decode as the resource compiler reads them: "\\t" is a tab.
      {msg::PartDrawingOutsideHatCannot, "A part of drawing is outside.\that will cannot be displaied on the panel.\nContinue ?"},
      {16521, "E209: Invalid data in clip-board "},  // id-by-number
      {16522, "E210: Undo cannot be excuted."},  // id-by-number
      {16723, "W018: Control inside of the parts cannot be reduced because protruding from area."},  // id-by-number
      {16899,  // id-by-number
       "Explanation: please confirm the following. File and drive name correct ? Disk been "
       "inserted ? Write prohibit ? object of other application been opened ?"},
      {16980,  // id-by-number
       "Explanation: Operation to file (read, write, copy etc.) error.\ncheck if empty disk empty "
       "space insufficient\nor if disk is destroyed(scan disk)."},
      {msg::SystemDownStopAndExit, "System Down... Please stop and exit application"},
      {17967, " %c&H%lX "},
      {msg::File, "File:"},
      {18640, "OBJ\\"},
      {18628, "CLOCK$"},
      {msg::NameInvalid, "Name invalid."},
      {msg::SymQuestion2, "???"},
      {msg::FormatS2, "* %-68s *\r\n"},
      {msg::Message, "Message"},
      // Texts of the project files and the element lists.
      {msg::Lib, "LIB\\"},
      {msg::ExistExistingLibraryAnd, "Exist the existing library %s and\nthe installed library %s."},
      {msg::CompressBitmap, "compress bitmap   [%s]\r\n"},
      {msg::Yes, "Yes"},
      {msg::Switch, "Switch"},
  };
  // The comparison is exact, down to spelling, line ends and trailing blanks. A missing id loads
  // as an empty string, which equals none of the texts above, so it fails here as well.
  for (const auto& c : cases) EXPECT_EQ(qxres::LoadString(c.id), c.text) << c.id;
}

TEST(EditorStrings, MissingIdIsNullOrEmpty) {
  EXPECT_EQ(qxres::FindString(1), nullptr);
  // The null from FindString must become an empty string on the way, since a std::string cannot be
  // built from a null pointer.
  EXPECT_EQ(qxres::LoadString(1), "");
}

}  // namespace

namespace {

TEST(EditorResources, DialogsAndMenusReadWithoutErrors) {
  const auto& set = qxres::EditorResources();
  for (const auto& e : set.errors) ADD_FAILURE() << e;
  for (uint32_t id : {165u, 243u, 244u, 257u, 294u, 302u}) {
    const plat::DialogTemplate& d = qxres::Dialog(id);
    EXPECT_FALSE(d.caption.empty());
    // Every control lies inside the dialog and no two addressable controls overlap.
    for (size_t i = 0; i < d.controls.size(); ++i) {
      const auto& a = d.controls[i];
      EXPECT_GE(a.pos.left, 0) << id << "/" << a.id;
      EXPECT_GE(a.pos.top, 0) << id << "/" << a.id;
      EXPECT_LE(a.pos.right, d.size.cx) << id << "/" << a.id;
      EXPECT_LE(a.pos.bottom, d.size.cy) << id << "/" << a.id;
      // Starting at i + 1 takes each pair once and never compares a control with itself.
      for (size_t j = i + 1; j < d.controls.size(); ++j) {
        const auto& b = d.controls[j];
        // Right and bottom edges are exclusive: controls spanning 0 to 50 and 50 to 100 touch
        // without overlapping. The test takes no account of a control's kind, so a group box drawn
        // around other controls in one of these dialogs would fail.
        bool overlap = a.pos.left < b.pos.right && b.pos.left < a.pos.right && a.pos.top < b.pos.bottom &&
                       b.pos.top < a.pos.bottom;
        EXPECT_FALSE(overlap) << id << ": " << a.id << " and " << b.id;
      }
    }
  }
  EXPECT_EQ(qxres::Menu(166).items.at(0).items.size(), 8u);
  // The frame's keys run commands of its menu.
  const auto& keys = set.accelerators.at(128).keys;
  // Looks through the entries of the top-level popups only. A key whose command stands in a nested
  // submenu would be reported as missing.
  for (const auto& k : keys) {
    bool inMenu = false;
    for (const auto& popup : qxres::Menu(128).items)
      for (const auto& item : popup.items) inMenu = inMenu || item.id == k.command;
    EXPECT_TRUE(inMenu) << k.command;
  }
  EXPECT_EQ(set.accelerators.at(128).Find('C', true, false, false), cmd::Copy);
  // Separators are entries of this list too, so the count is not the number of pictures in the
  // bar's strip.
  EXPECT_EQ(set.toolBars.at(133).buttons.size(), 9u);
  EXPECT_THROW(qxres::Dialog(1), std::logic_error);
}

// A template, menu, key table or tool bar read alone, as the editor reads them when first asked
// for, is the one the whole script gives: every one of them, field by field.
TEST(EditorResources, EachBlockReadAloneEqualsTheWholeScriptsReading) {
  const auto& set = qxres::EditorResources();
  ASSERT_GT(set.dialogs.size(), 100u);
  for (const auto& [id, whole] : set.dialogs) {
    const plat::DialogTemplate& alone = qxres::Dialog(id);
    // Two calls must give the same object, not two equal ones: the template is read once and then
    // kept.
    EXPECT_EQ(&alone, &qxres::Dialog(id)) << "read once";
    EXPECT_EQ(alone.caption, whole.caption) << id;
    EXPECT_EQ(alone.name, whole.name) << id;
    EXPECT_EQ(alone.size, whole.size) << id;
    EXPECT_EQ(alone.resizable, whole.resizable) << id;
    EXPECT_EQ(alone.frameless, whole.frameless) << id;
    EXPECT_EQ(alone.child, whole.child) << id;
    // Fatal, because the loop below indexes both lists by the length of the whole script's one.
    ASSERT_EQ(alone.controls.size(), whole.controls.size()) << id;
    for (size_t i = 0; i < whole.controls.size(); ++i) {
      const plat::ControlTemplate &a = alone.controls[i], &w = whole.controls[i];
      EXPECT_TRUE(a.id == w.id && a.kind == w.kind && a.label == w.label && a.pos == w.pos && a.style == w.style &&
                  a.hidden == w.hidden && a.disabled == w.disabled && a.align == w.align && a.buddy == w.buddy &&
                  a.name == w.name)
          << id << "/" << w.id;
    }
  }
  // Compares two menu trees depth first. A lambda cannot call itself by name, so it gets itself as
  // the first argument and hands itself on; entries without a submenu have empty lists, which end
  // the recursion.
  auto same = [](auto& self, const std::vector<plat::MenuItem>& a, const std::vector<plat::MenuItem>& w) -> bool {
    // Must come first: the loop runs to w.size() and indexes a with the same i.
    if (a.size() != w.size()) return false;
    for (size_t i = 0; i < w.size(); ++i)
      if (a[i].id != w[i].id || a[i].text != w[i].text || a[i].separator != w[i].separator ||
          a[i].checked != w[i].checked || a[i].grayed != w[i].grayed || !self(self, a[i].items, w[i].items))
        return false;
    return true;
  };
  // A loop over an empty map would pass without checking anything, so each kind of block is first
  // required to be there.
  ASSERT_FALSE(set.menus.empty());
  for (const auto& [id, whole] : set.menus) EXPECT_TRUE(same(same, qxres::Menu(id).items, whole.items)) << id;
  ASSERT_FALSE(set.accelerators.empty());
  for (const auto& [id, whole] : set.accelerators) {
    const plat::AcceleratorTable* alone = qxres::Accelerators(id);
    // An unknown id gives nullptr here, not an exception, so the pointer is checked before it is
    // used.
    ASSERT_NE(alone, nullptr) << id;
    ASSERT_EQ(alone->keys.size(), whole.keys.size()) << id;
    for (size_t i = 0; i < whole.keys.size(); ++i) {
      const plat::Accelerator &a = alone->keys[i], &w = whole.keys[i];
      // Keys are compared position by position, so a different order counts as a difference even
      // with the same set of keys.
      EXPECT_TRUE(a.key == w.key && a.ctrl == w.ctrl && a.shift == w.shift && a.alt == w.alt && a.command == w.command)
          << id << "/" << i;
    }
  }
  ASSERT_FALSE(set.toolBars.empty());
  for (const auto& [id, whole] : set.toolBars) {
    const plat::ToolBarTemplate* alone = qxres::ToolBar(id);
    ASSERT_NE(alone, nullptr) << id;
    EXPECT_EQ(alone->buttonSize, whole.buttonSize) << id;
    ASSERT_EQ(alone->buttons.size(), whole.buttons.size()) << id;
    for (size_t i = 0; i < whole.buttons.size(); ++i) {
      const plat::ToolButtonTemplate &a = alone->buttons[i], &w = whole.buttons[i];
      EXPECT_TRUE(a.command == w.command && a.tip == w.tip && a.hidden == w.hidden && a.image == w.image)
          << id << "/" << i;
    }
  }
  // Key tables and tool bars are optional and answer a missing id with nullptr, while a missing
  // menu or dialog throws.
  EXPECT_EQ(qxres::Accelerators(1), nullptr);
  EXPECT_EQ(qxres::ToolBar(1), nullptr);
  EXPECT_THROW(qxres::Menu(1), std::logic_error);
}

// The code knows every command by the name the commands block gives it (command_ids.h): each
// command of a menu, a key or a tool bar has its line there.
TEST(EditorResources, EveryCommandHasAName) {
  const auto& set = qxres::EditorResources();
  auto named = [&](uint32_t id) { return set.commands.count(id) == 1; };
  // Walks nested popups down to the entries that run commands; menu is carried along only for the
  // message. The return type has to be written out, because the body calls the lambda before any
  // return statement from which it could be deduced.
  auto items = [&](auto& self, const std::vector<plat::MenuItem>& list, uint32_t menu) -> void {
    for (const auto& item : list) {
      // A popup only opens its list, so its own id needs no name; the entries inside it do.
      if (item.IsPopup()) {
        self(self, item.items, menu);
      } else if (!item.separator) {
        EXPECT_TRUE(named(item.id)) << "menu " << menu << ": " << item.id;
      }
    }
  };
  for (const auto& [id, menu] : set.menus) items(items, menu.items, id);
  for (const auto& [id, table] : set.accelerators)
    for (const auto& k : table.keys) EXPECT_TRUE(named(k.command)) << "keys " << id << ": " << k.command;
  for (const auto& [id, bar] : set.toolBars)
    for (const auto& b : bar.buttons) {
      // A separator runs no command, so there is no name to look for.
      if (!b.separator()) {
        EXPECT_TRUE(named(b.command)) << "tool bar " << id << ": " << b.command;
      }
    }
  EXPECT_EQ(cmd::ChangeAttribute, 32796u);  // id-by-number: the name stands for the script's id
  EXPECT_EQ(set.commands.at(cmd::Undo), "Undo");
}

// A menu item shows after a tab the key that its window's table gives the command, in the
// menu's form ("Ctrl+S", "Del", "Alt+Enter"), and every key of the table runs a command of the
// menu.
TEST(EditorResources, MenuItemsShowTheKeysOfTheirWindowsTable) {
  // Builds the key's text with the modifiers in the fixed order Ctrl, Alt, Shift: S with ctrl
  // gives "Ctrl+S", code 0x0D with alt gives "Alt+Enter". The last line turns the key code into
  // one character, which suits letters and digits; any other named key in a table needs its own
  // line beside Del and Enter.
  auto keyText = [](const plat::Accelerator& k) {
    std::string t = std::string(k.ctrl ? "Ctrl+" : "") + (k.alt ? "Alt+" : "") + (k.shift ? "Shift+" : "");
    if (k.key == 0x2E) return t + "Del";
    if (k.key == 0x0D) return t + "Enter";
    return t + char(k.key);
  };
  for (uint32_t window : {128u, 132u}) {  // the editor frame's and the program window's
    const plat::AcceleratorTable* table = qxres::Accelerators(window);
    ASSERT_NE(table, nullptr) << window;
    std::map<uint32_t, std::string> keys;
    // One text is kept per command. If a table gives a command two keys, the later one wins, and
    // that is the one the menu has to show.
    for (const plat::Accelerator& k : table->keys) keys[k.command] = keyText(k);
    std::map<uint32_t, std::string> shown;
    auto items = [&](auto& self, const std::vector<plat::MenuItem>& list) -> void {
      for (const auto& item : list) {
        if (item.IsPopup()) {
          self(self, item.items);
        } else if (!item.separator) {
          const size_t tab = item.text.find('\t');
          // Takes what follows the tab: "Save\tCtrl+S" gives "Ctrl+S". An entry without a tab is
          // stored with an empty text, so that the last loop still finds its command in the menu.
          shown[item.id] = tab == std::string::npos ? "" : item.text.substr(tab + 1);
        }
      }
    };
    items(items, qxres::Menu(window).items);
    for (const auto& [command, text] : shown) {
      if (!text.empty()) {
        // For a command without a key, keys[command] inserts an empty text, which differs from the
        // shown one, so a menu entry that promises a key the table lacks fails. The added entry
        // does not disturb the next loop, as its command comes from shown.
        EXPECT_EQ(keys[command], text) << "menu " << window << ": " << command;
      }
    }
    for (const auto& [command, text] : keys)
      EXPECT_TRUE(shown.count(command)) << "keys " << window << ": " << text << " runs a command its menu lacks";
  }
}

}  // namespace
