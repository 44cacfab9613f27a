#pragma once
// Dialog templates and menus as data: read from resource-script blocks
//
//   dialog <id> "<caption>" [size=w,h] [resizable] [frameless] [child]
//     <kind> <id> ["<label>"] [pos=x,y,w,h] [flags...] [style=<bits>] [buddy=<id>]
//     ...
//   end
//   menu <id>
//     popup "<text>"
//       item <command> ["<text>"] [checked] [grayed]
//       separator
//     end
//   end
//   accelerators <id>
//     key <command>                                # the key its commands line gives
//     key <key> <command> [ctrl] [shift] [alt]     # key: "A" (a letter or digit) or a key number
//   end
//   toolbar <id> [size=w,h]                        # button size in pixels, default 16,15
//     button <command> ["<tip>"] [hidden]            # images are numbered in button order
//     separator [hidden]
//   end
//   commands                                       # one line per command, its name and how it shows
//     command <id> name=<Name> [label="<text>"] [key="<key> [ctrl] [shift] [alt]"] [tip="<text>"]
//             [picture=<name>]
//   end
// A <command> is the command's number or the name a commands block of the same script gives it.
// An item without a text shows its command's label, and after a tab the key that the accelerators
// block of the menu's id gives the command (when it gives one); an item's own text stands as it is
// written. A button without a tip takes its command's. A picture names the button's picture in the
// tool bar's strip, which the picture script lays out in the order of the bar's buttons.
// Kinds: static group button check radio edit richedit combo listbox listview spin slider picture
// tree scrollbar progress.
// Flags: default group tabstop number readonly multiline autohscroll sort dropdownlist ownerdraw
// report smallicon showselalways singlesel pushlike vertical editlabels lines hidden disabled right
// center.
// Positions and sizes are in dialog units (a quarter of the average character width, an eighth
// of the character height). A control without pos is placed by the automatic layout: controls
// stack from the top in template order, OK and Cancel without pos go to a row at the bottom
// right, and a dialog without size is sized to hold its controls.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/ui_types.h"

namespace plat {

struct ControlTemplate {
  CtrlId id = 0;
  CtrlKind kind = CtrlKind::Static;
  std::string label;
  Rect pos;               // dialog units; empty when the layout places the control
  uint32_t style = 0;     // style bits of the kind (style.h values)
  bool hidden = false;
  bool disabled = false;
  int align = 0;          // static text: 0 left, 1 centre, 2 right
  CtrlId buddy = 0;       // spin: the edit it drives
  std::string name;       // the name the code knows the control by (name=, may be empty)
};

struct DialogTemplate {
  uint32_t id = 0;
  std::string caption;
  std::string name;  // the name the code knows the dialog by (name=, may be empty)
  Size size;  // dialog units, after layout
  bool resizable = false;  // a border the user drags to size the dialog
  bool frameless = false;  // no caption and no border (a splash window)
  // A pane inside its parent window's client area, without caption or border (made modeless
  // with a parent; without one it is an ordinary dialog).
  bool child = false;
  std::vector<ControlTemplate> controls;
  const ControlTemplate* Find(CtrlId id) const;
};

struct MenuItem {
  CtrlId id = 0;           // command id; 0 for separators and pop-ups
  std::string text;
  bool separator = false;
  bool checked = false;
  bool grayed = false;
  bool rowText = false;    // the text is the command's label (the window's key is added after it)
  std::vector<MenuItem> items;  // a pop-up's items
  bool IsPopup() const { return !separator && id == 0; }
};

struct MenuTemplate {
  uint32_t id = 0;
  std::vector<MenuItem> items;  // usually pop-ups
};

// A key that runs a command, by its virtual-key number and modifiers.
struct Accelerator {
  int key = 0;
  bool ctrl = false;
  bool shift = false;
  bool alt = false;
  CtrlId command = 0;
};

struct AcceleratorTable {
  uint32_t id = 0;
  std::vector<Accelerator> keys;
  // The command of a key with exactly these modifiers; 0 when none.
  CtrlId Find(int key, bool ctrl, bool shift, bool alt) const;
};

// What a commands line says of its command beyond its name; empty fields where it says nothing.
struct CommandLook {
  std::string label;    // its menu items' text
  Accelerator key;      // key 0 when it has none
  std::string tip;      // its tool buttons' tip
  std::string picture;  // its tool buttons' picture
};

struct ToolButtonTemplate {
  CtrlId command = 0;  // 0 for a separator
  std::string tip;
  bool hidden = false;
  int image = -1;      // index into the bar's images; -1 for separators
  bool separator() const { return command == 0; }
};

struct ToolBarTemplate {
  uint32_t id = 0;
  Size buttonSize{16, 15};
  std::vector<ToolButtonTemplate> buttons;
};

struct ResourceSet {
  std::map<uint32_t, DialogTemplate> dialogs;
  std::map<uint32_t, MenuTemplate> menus;
  std::map<uint32_t, AcceleratorTable> accelerators;
  std::map<uint32_t, ToolBarTemplate> toolBars;
  std::map<CtrlId, std::string> commands;  // command id -> name (a commands block)
  std::map<CtrlId, CommandLook> commandLooks;  // command id -> the rest of its line
  std::vector<std::string> errors;
};

// Reads every dialog and menu block of a script and lays out the dialogs.
ResourceSet ParseResources(std::string_view script);

// How a menu shows a key after the tab: "Ctrl+S", "Del", "Alt+Enter"; empty for a key it has no
// name for.
std::string KeyText(const Accelerator& key);

// Places the controls that have no position and sizes a dialog that has none.
void LayoutDialog(DialogTemplate& dlg);

}  // namespace plat
