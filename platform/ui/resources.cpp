/*
 * Turns the text of a resource script into a ResourceSet of dialogs, menus, accelerator tables,
 * tool bars and commands. ParseResScript splits the text into lines of tokens, and Reader goes
 * over them twice: first for the names and looks in the commands blocks, so that a block may cite
 * a command defined further down, then block by block. The block readers share one line index,
 * which they move past what they take. Errors are gathered in the set while reading goes on.
 * LayoutDialog places a dialog's controls that have no position before the dialog is stored.
 */
#include "platform/ui/resources.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "platform/ui/res_script.h"

namespace plat {

const ControlTemplate* DialogTemplate::Find(CtrlId cid) const {
  // Controls of one dialog may share the id 0xFFFF; the first in template order is found then.
  for (const auto& c : controls) {
    if (c.id == cid) return &c;
  }
  return nullptr;
}

// The modifiers must match exactly, so Ctrl+Shift+S does not find an entry for Ctrl+S. 0 means no
// match, which is unambiguous because the reader refuses keys for command 0.
CtrlId AcceleratorTable::Find(int key, bool ctrl, bool shift, bool alt) const {
  for (const auto& a : keys) {
    if (a.key == key && a.ctrl == ctrl && a.shift == shift && a.alt == alt) return a.command;
  }
  return 0;
}

namespace {

struct KindName {
  const char* word;
  CtrlKind kind;
};
constexpr KindName kKinds[] = {
    {"static", CtrlKind::Static},     {"group", CtrlKind::GroupBox},   {"button", CtrlKind::PushButton},
    {"check", CtrlKind::CheckBox},    {"radio", CtrlKind::RadioButton}, {"edit", CtrlKind::Edit},
    {"richedit", CtrlKind::RichEdit}, {"combo", CtrlKind::ComboBox},   {"listbox", CtrlKind::ListBox},
    {"listview", CtrlKind::ListView}, {"spin", CtrlKind::Spin},        {"slider", CtrlKind::Slider},
    {"picture", CtrlKind::Picture},   {"tree", CtrlKind::TreeView},    {"scrollbar", CtrlKind::ScrollBar},
    {"progress", CtrlKind::Progress},
};

struct FlagName {
  const char* word;
  uint32_t bits;
};
// The words hidden, disabled, center and right are missing here because Control() sets fields of
// the template for them instead of style bits.
constexpr FlagName kFlags[] = {
    {"default", style::kDefault},
    {"group", style::kGroup},
    {"tabstop", style::kTabStop},
    {"number", style::kEditNumber},
    {"readonly", style::kEditReadOnly},
    {"multiline", style::kEditMultiLine},
    {"autohscroll", style::kEditAutoHScroll},
    {"sort", style::kSort},
    {"dropdownlist", style::kDropDownList},
    {"ownerdraw", style::kOwnerDraw},
    {"report", style::kReport},
    {"smallicon", style::kSmallIcon},
    {"showselalways", style::kShowSelAlways},
    {"singlesel", style::kSingleSel},
    {"pushlike", style::kPushLike},
    {"vertical", style::kVertical},
    {"editlabels", style::kEditLabels},
    {"lines", style::kTreeLines},
};

// A key as a commands line writes it: "S ctrl", "0x2E", "0x0D alt" (a letter or digit, or a key
// number, then its modifiers).
bool ParseKey(const std::string& spec, Accelerator& a) {
  a = Accelerator{};
  size_t at = 0;
  bool first = true;
  while (at < spec.size()) {
    if (spec[at] == ' ') {
      ++at;
      continue;
    }
    size_t end = spec.find(' ', at);
    if (end == std::string::npos) end = spec.size();
    const std::string word = spec.substr(at, end - at);
    at = end;
    if (first) {
      first = false;
      // A single digit is the character, not a key number: "8" gives 0x38, while key 8 has to be
      // written 0x08. Letters are stored in upper case.
      if (word.size() == 1 && std::isalnum(static_cast<unsigned char>(word[0]))) {
        a.key = std::toupper(static_cast<unsigned char>(word[0]));
        continue;
      }
      const bool hex = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
      const char* from = word.data() + (hex ? 2 : 0);
      auto [p, ec] = std::from_chars(from, word.data() + word.size(), a.key, hex ? 16 : 10);
      // Key 0 is refused because a zero key in a command's row tells Key() that the command has
      // none.
      if (ec != std::errc() || p != word.data() + word.size() || a.key <= 0 || a.key >= 256) return false;
    } else if (word == "ctrl") {
      a.ctrl = true;
    } else if (word == "shift") {
      a.shift = true;
    } else if (word == "alt") {
      a.alt = true;
    } else {
      return false;
    }
  }
  // An empty or blank text never reached a first word, so it has no key and fails.
  return !first;
}

// The fields of a commands line after its name; false with the reason when one is unknown or bad.
bool RowFields(const std::vector<ResToken>& tk, size_t from, CommandLook& row, std::string& why) {
  // Both passes call this: ReadCommandNames drops the reason and Command reports it. Fields ahead
  // of a bad one are already in the row by then, and a field given twice keeps its last value.
  for (size_t k = from; k < tk.size(); ++k) {
    const ResToken& t = tk[k];
    const bool text = t.kind == ResToken::Kind::Text;
    if (t.key == "label" && text) {
      row.label = t.text;
    } else if (t.key == "tip" && text) {
      row.tip = t.text;
    } else if (t.key == "key" && text) {
      if (!ParseKey(t.text, row.key)) {
        why = "key=\"<key> [ctrl] [shift] [alt]\" expected";
        return false;
      }
    } else if (t.key == "picture" && t.kind == ResToken::Kind::Word) {
      row.picture = t.text;
    } else if ((t.key == "handler" || t.key == "enabled") && t.kind == ResToken::Kind::Word) {
      // Who handles the command and the rule that greys it: the build compiles them into the
      // program's table of command rows; nothing here reads them.
    } else {
      // A known field with the wrong kind of value is "unexpected", a key not in the list is an
      // "unknown field": tip=5 gives "unexpected '5'", size=5 gives "unknown field 'size'".
      why = t.key.empty() || t.key == "label" || t.key == "tip" || t.key == "key" || t.key == "picture" ||
                    t.key == "handler" || t.key == "enabled"
                ? "unexpected '" + t.text + "'"
                : "unknown field '" + t.key + "'";
      return false;
    }
  }
  return true;
}

// "x,y,w,h" or "w,h" into numbers.
bool ParseInts(const std::string& text, std::vector<int>& out) {
  out.clear();
  size_t i = 0;
  // The test is <= so that an empty text or a trailing comma still yields an empty piece, which
  // from_chars rejects. For "7,7,50,14" (9 characters) i runs 0, 2, 4, 7 and stops the loop at 10.
  while (i <= text.size()) {
    size_t j = text.find(',', i);
    if (j == std::string::npos) j = text.size();
    int v = 0;
    auto [p, ec] = std::from_chars(text.data() + i, text.data() + j, v);
    if (ec != std::errc() || p != text.data() + j) return false;
    out.push_back(v);
    i = j + 1;
  }
  return true;
}

// The state of reading one script: the set being filled, which the caller owns, and the two
// command maps, which ReadCommandNames must fill before the blocks that cite commands are read.
class Reader {
 public:
  explicit Reader(ResourceSet& set) : set_(set) {}

  void Error(const ResLine& line, const std::string& what) {
    set_.errors.push_back("line " + std::to_string(line.lineNumber) + ": " + what);
  }

  bool Number(const ResToken& t, uint32_t& out) {
    // The range is checked before the narrowing, so an id over 32 bits is refused instead of being
    // cut down to some other id. On failure out keeps its value.
    if (t.kind != ResToken::Kind::Number || !t.key.empty() || t.number < 0 || t.number > 0xFFFFFFFF)
      return false;
    out = static_cast<uint32_t>(t.number);
    return true;
  }

  // A command as a menu item, a key or a tool button cites it: its number, or the name a commands
  // block of the script gives it (the block may stand anywhere in the script).
  bool CommandId(const ResToken& t, uint32_t& out) {
    // A number is taken whether or not a commands block defines it; only a name has to be known.
    if (Number(t, out)) return true;
    if (!Identifier(t)) return false;
    auto found = commandIds_.find(t.text);
    if (found == commandIds_.end()) return false;
    out = found->second;
    return true;
  }

  // The names of the script's commands blocks, read before the blocks that cite them.
  void ReadCommandNames(const std::vector<ResLine>& lines) {
    bool inBlock = false;
    for (const ResLine& line : lines) {
      // ParseResScript leaves out lines without tokens, so tk[0] exists here and in the other
      // readers.
      const auto& tk = line.tokens;
      if (!inBlock) {
        inBlock = tk[0].IsWord("commands") && tk.size() == 1;
      } else if (tk[0].IsWord("end")) {
        inBlock = false;
      } else if (uint32_t id = 0; tk.size() >= 3 && tk[0].IsWord("command") && Number(tk[1], id) && id != 0 &&
                                  tk[2].key == "name" && Identifier(tk[2])) {
        // A line that does not fit the form is passed over in silence, since Command() tests the
        // same form and reports it in the second pass. A repeated name keeps its first id.
        commandIds_.emplace(tk[2].text, id);
        std::string why;
        RowFields(tk, 3, rows_[id], why);  // a bad field is reported where the block is read
      }
    }
  }

  // A name= value: a word that can stand as a C++ identifier.
  static bool Identifier(const ResToken& t) {
    if (t.kind != ResToken::Kind::Word || t.text.empty() || std::isdigit(static_cast<unsigned char>(t.text[0])))
      return false;
    return std::all_of(t.text.begin(), t.text.end(),
                       [](char ch) { return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_'; });
  }

  // Reads the control line of a dialog block.
  bool Control(const ResLine& line, ControlTemplate& c) {
    const auto& tk = line.tokens;
    auto kind = std::find_if(std::begin(kKinds), std::end(kKinds),
                             [&](const KindName& k) { return tk[0].IsWord(k.word); });
    if (kind == std::end(kKinds)) {
      Error(line, "unknown control kind '" + tk[0].text + "'");
      return false;
    }
    c.kind = kind->kind;
    // On failure the template is left half filled; the caller drops it.
    if (tk.size() < 2 || !Number(tk[1], c.id)) {
      Error(line, "control id expected");
      return false;
    }
    size_t i = 2;
    // The empty key matters: name="x" is a quoted text too, but must go to the loop below to be
    // refused there, not be taken for the label.
    if (i < tk.size() && tk[i].kind == ResToken::Kind::Text && tk[i].key.empty()) c.label = tk[i++].text;
    for (; i < tk.size(); ++i) {
      const ResToken& t = tk[i];
      if (t.key == "pos") {
        std::vector<int> v;
        if (!ParseInts(t.text, v) || v.size() != 4) {
          Error(line, "pos=x,y,w,h expected");
          return false;
        }
        // The script gives width and height, the template keeps edges: pos=7,20,50,14 is stored as
        // Rect{7, 20, 57, 34}.
        c.pos = Rect{v[0], v[1], v[0] + v[2], v[1] + v[3]};
      } else if (t.key == "style") {
        if (t.kind != ResToken::Kind::Number) {
          Error(line, "style=<number> expected");
          return false;
        }
        // Added to the bits gathered so far, so a style number and flag words can be mixed in any
        // order.
        c.style |= static_cast<uint32_t>(t.number);
      } else if (t.key == "name") {
        if (!Identifier(t)) {
          Error(line, "name=<identifier> expected");
          return false;
        }
        c.name = t.text;
      } else if (t.key == "buddy") {
        // Number() refuses a token that has a key, so a copy with the key cleared is tested.
        ResToken n = t;
        n.key.clear();
        if (!Number(n, c.buddy)) {
          Error(line, "buddy=<id> expected");
          return false;
        }
      } else if (t.key.empty() && t.kind == ResToken::Kind::Word) {
        if (t.text == "hidden") {
          c.hidden = true;
        } else if (t.text == "disabled") {
          c.disabled = true;
        } else if (t.text == "center") {
          c.align = 1;
        } else if (t.text == "right") {
          c.align = 2;
        } else {
          auto f = std::find_if(std::begin(kFlags), std::end(kFlags),
                                [&](const FlagName& fl) { return t.text == fl.word; });
          if (f == std::end(kFlags)) {
            Error(line, "unknown flag '" + t.text + "'");
            return false;
          }
          c.style |= f->bits;
        }
      } else {
        Error(line, "unexpected '" + t.text + "'");
        return false;
      }
    }
    return true;
  }

  // Reads menu items up to the matching end; the index points past it afterwards.
  bool MenuItems(const std::vector<ResLine>& lines, size_t& i, std::vector<MenuItem>& items) {
    while (i < lines.size()) {
      const ResLine& line = lines[i++];
      const auto& tk = line.tokens;
      if (tk[0].IsWord("end")) return true;
      MenuItem item;
      if (tk[0].IsWord("separator")) {
        item.separator = true;
      } else if (tk[0].IsWord("popup")) {
        if (tk.size() != 2 || tk[1].kind != ResToken::Kind::Text) {
          Error(line, "popup \"<text>\" expected");
          return false;
        }
        item.text = tk[1].text;
        // The nested call shares the index: it takes the popup's lines and the popup's own end,
        // and this loop goes on after them. In popup, item, end, end the inner call takes the
        // first end and this one the second.
        if (!MenuItems(lines, i, item.items)) return false;
      } else if (tk[0].IsWord("item")) {
        if (tk.size() < 2 || !CommandId(tk[1], item.id) || item.id == 0) {
          Error(line, "item <command> [\"<text>\"] expected");
          return false;
        }
        size_t k = 2;
        if (k < tk.size() && tk[k].kind == ResToken::Kind::Text && tk[k].key.empty()) {
          item.text = tk[k++].text;
        } else if (auto row = rows_.find(item.id); row != rows_.end() && !row->second.label.empty()) {
          item.text = row->second.label;
          // Marks the text as the command's label, to which AddKeys later adds the key. An item
          // with a text of its own is shown as written.
          item.rowText = true;
        } else {
          Error(line, "item " + tk[1].text + " needs a text: its commands line has no label");
          return false;
        }
        for (; k < tk.size(); ++k) {
          if (tk[k].IsWord("checked")) {
            item.checked = true;
          } else if (tk[k].IsWord("grayed")) {
            item.grayed = true;
          } else {
            Error(line, "unknown item flag '" + tk[k].text + "'");
            return false;
          }
        }
      } else {
        Error(line, "menu item expected");
        return false;
      }
      items.push_back(std::move(item));
    }
    // Comes up once however deep the popups are nested, because an enclosing call returns at once
    // when the nested one fails.
    set_.errors.push_back("menu without end");
    return false;
  }

  void Read(const ResScript& script) {
    const auto& lines = script.lines;
    ReadCommandNames(lines);
    size_t i = 0;
    while (i < lines.size()) {
      const ResLine& head = lines[i++];
      const auto& tk = head.tokens;
      uint32_t id = 0;
      if (tk[0].IsWord("dialog")) {
        DialogTemplate dlg;
        if (tk.size() < 3 || !Number(tk[1], id) || tk[2].kind != ResToken::Kind::Text) {
          Error(head, "dialog <id> \"<caption>\" expected");
          // The body has to be skipped with the head, or its lines would be taken for the heads of
          // new blocks.
          SkipBlock(lines, i);
          continue;
        }
        dlg.id = id;
        dlg.caption = tk[2].text;
        // A bad option or control clears ok, but reading goes on to the end line: later errors in
        // the block are reported too, and the next block starts at the right place. The dialog
        // itself is then not stored.
        bool ok = true;
        for (size_t k = 3; k < tk.size(); ++k) {
          std::vector<int> v;
          if (tk[k].key == "size" && ParseInts(tk[k].text, v) && v.size() == 2) {
            dlg.size = Size{v[0], v[1]};
          } else if (tk[k].key == "name" && Identifier(tk[k])) {
            dlg.name = tk[k].text;
          } else if (tk[k].IsWord("resizable")) {
            dlg.resizable = true;
          } else if (tk[k].IsWord("frameless")) {
            dlg.frameless = true;
          } else if (tk[k].IsWord("child")) {
            dlg.child = true;
          } else {
            Error(head, "unexpected '" + tk[k].text + "'");
            ok = false;
          }
        }
        bool ended = false;
        while (i < lines.size()) {
          const ResLine& line = lines[i++];
          if (line.tokens[0].IsWord("end")) {
            ended = true;
            break;
          }
          ControlTemplate c;
          if (!Control(line, c)) {
            ok = false;
            continue;
          }
          // An id other than 0xFFFF must be unique in its dialog, since Find() gives just the
          // first control with it.
          if (dlg.Find(c.id) && c.id != 0xFFFF) {
            Error(line, "control id " + std::to_string(c.id) + " used twice");
            ok = false;
            continue;
          }
          if (!c.name.empty() && std::any_of(dlg.controls.begin(), dlg.controls.end(),
                                             [&](const ControlTemplate& o) { return o.name == c.name; })) {
            Error(line, "name " + c.name + " used twice");
            ok = false;
            continue;
          }
          dlg.controls.push_back(std::move(c));
        }
        if (!ended) {
          Error(head, "dialog without end");
          ok = false;
        }
        // The check waits until the body is read, so that the index is past the block. The first
        // definition stays.
        if (set_.dialogs.count(id)) {
          Error(head, "dialog " + std::to_string(id) + " defined twice");
          ok = false;
        }
        if (ok) {
          LayoutDialog(dlg);
          set_.dialogs.emplace(id, std::move(dlg));
        }
      } else if (tk[0].IsWord("menu")) {
        MenuTemplate menu;
        if (tk.size() != 2 || !Number(tk[1], id)) {
          Error(head, "menu <id> expected");
          SkipBlock(lines, i);
          continue;
        }
        menu.id = id;
        if (MenuItems(lines, i, menu.items)) {
          if (set_.menus.count(id)) {
            Error(head, "menu " + std::to_string(id) + " defined twice");
          } else {
            set_.menus.emplace(id, std::move(menu));
          }
        }
      } else if (tk[0].IsWord("accelerators")) {
        AcceleratorTable table;
        if (tk.size() != 2 || !Number(tk[1], table.id)) {
          Error(head, "accelerators <id> expected");
          SkipBlock(lines, i);
          continue;
        }
        // Block() has to run first, as it fills the table and moves the index past the block. The
        // table is stored only when its lines were good, and emplace leaves an earlier table with
        // the same id in place.
        if (Block(lines, i, head, [&](const ResLine& line) { return Key(line, table); }) &&
            !set_.accelerators.emplace(table.id, table).second) {
          Error(head, "accelerators " + std::to_string(table.id) + " defined twice");
        }
      } else if (tk[0].IsWord("toolbar")) {
        ToolBarTemplate bar;
        std::vector<int> v;
        if (tk.size() < 2 || !Number(tk[1], bar.id) ||
            (tk.size() == 3 && !(tk[2].key == "size" && ParseInts(tk[2].text, v) && v.size() == 2)) ||
            tk.size() > 3) {
          Error(head, "toolbar <id> [size=w,h] expected");
          SkipBlock(lines, i);
          continue;
        }
        // The numbers were parsed while the head was checked. Without size= the vector is empty
        // and the template keeps its default button size.
        if (v.size() == 2) bar.buttonSize = Size{v[0], v[1]};
        if (Block(lines, i, head, [&](const ResLine& line) { return Tool(line, bar); }) &&
            !set_.toolBars.emplace(bar.id, bar).second) {
          Error(head, "toolbar " + std::to_string(bar.id) + " defined twice");
        }
      } else if (tk[0].IsWord("commands") && tk.size() == 1) {
        // The result is not needed: Command() stores line by line, so the good lines of a block
        // with a bad one are kept, unlike an accelerator table or a tool bar, which is dropped
        // whole.
        Block(lines, i, head, [&](const ResLine& line) { return Command(line); });
      } else {
        Error(head, "dialog, menu, accelerators, toolbar or commands expected");
      }
    }
    // A menu's items that show their command's label show after it the key that the window of
    // the menu's id gives the command.
    for (auto& [menuId, menu] : set_.menus) {
      // This waits until the blocks are read because a table may stand below its menu in the
      // script. A menu without a table of the same id keeps its texts.
      auto table = set_.accelerators.find(menuId);
      if (table != set_.accelerators.end()) AddKeys(menu.items, table->second);
    }
  }

  void AddKeys(std::vector<MenuItem>& items, const AcceleratorTable& table) {
    for (MenuItem& item : items) {
      AddKeys(item.items, table);
      if (!item.rowText) continue;
      // When a command has several keys, the first in the table's order is the one shown.
      auto key = std::find_if(table.keys.begin(), table.keys.end(),
                              [&](const Accelerator& a) { return a.command == item.id; });
      if (key == table.keys.end()) continue;
      const std::string shown = KeyText(*key);
      if (shown.empty()) {
        set_.errors.push_back("accelerators " + std::to_string(table.id) + ": key " + std::to_string(key->key) +
                              " has no name for menu " + std::to_string(table.id) + " to show");
      } else {
        // A tab parts the label from the key: the label "Save" with the key "S ctrl" becomes
        // "Save", a tab, "Ctrl+S".
        item.text += "\t" + shown;
      }
    }
  }

  // Reads the lines of a flat block up to its end; false when a line was bad or the end is missing.
  template <typename F>
  bool Block(const std::vector<ResLine>& lines, size_t& i, const ResLine& head, F&& readLine) {
    bool ok = true;
    while (i < lines.size()) {
      const ResLine& line = lines[i++];
      if (line.tokens[0].IsWord("end")) return ok;
      // A bad line does not end the loop, so the rest of the block is still checked and the index
      // comes to rest after the end line.
      if (!readLine(line)) ok = false;
    }
    Error(head, "block without end");
    return false;
  }

  bool Key(const ResLine& line, AcceleratorTable& table) {
    const auto& tk = line.tokens;
    Accelerator a;
    // Two tokens take key and modifiers from the command's own line: after command 100 name=Save
    // key="S ctrl", the line "key Save" binds Ctrl+S to 100. Longer lines spell the key out.
    if (tk.size() == 2 && tk[0].IsWord("key") && tk[1].kind == ResToken::Kind::Word) {
      // The key of the command's line.
      auto row = CommandId(tk[1], a.command) ? rows_.find(a.command) : rows_.end();
      if (row == rows_.end() || row->second.key.key == 0) {
        Error(line, "key " + tk[1].text + ": its commands line gives no key");
        return false;
      }
      a = row->second.key;
      // ParseKey sets no command in the row's key, so the id goes in after the copy, which has
      // overwritten the one CommandId found.
      a.command = row->first;
      return AddKey(line, table, a);
    }
    bool keyOk = tk.size() >= 3 && tk[0].IsWord("key") && tk[1].key.empty();
    // Quotes decide how a digit is read: "5" is the character, 0x35, while a bare 5 is key number
    // 5.
    if (keyOk && tk[1].kind == ResToken::Kind::Text && tk[1].text.size() == 1 &&
        std::isalnum(static_cast<unsigned char>(tk[1].text[0]))) {
      a.key = std::toupper(static_cast<unsigned char>(tk[1].text[0]));
    } else if (keyOk && tk[1].kind == ResToken::Kind::Number && tk[1].number > 0 && tk[1].number < 256) {
      a.key = static_cast<int>(tk[1].number);
    } else {
      keyOk = false;
    }
    // keyOk is tested first because it also vouches for a third token; tk[2] may not exist
    // otherwise.
    if (!keyOk || !CommandId(tk[2], a.command) || a.command == 0) {
      Error(line, "key <key> <command> [ctrl] [shift] [alt] expected");
      return false;
    }
    for (size_t k = 3; k < tk.size(); ++k) {
      if (tk[k].IsWord("ctrl")) a.ctrl = true;
      else if (tk[k].IsWord("shift")) a.shift = true;
      else if (tk[k].IsWord("alt")) a.alt = true;
      else {
        Error(line, "unknown key flag '" + tk[k].text + "'");
        return false;
      }
    }
    return AddKey(line, table, a);
  }

  bool AddKey(const ResLine& line, AcceleratorTable& table, const Accelerator& a) {
    // One key with the same modifiers can serve one command in a table, but a command may have
    // several keys.
    if (table.Find(a.key, a.ctrl, a.shift, a.alt) != 0) {
      Error(line, "key given twice");
      return false;
    }
    table.keys.push_back(a);
    return true;
  }

  bool Tool(const ResLine& line, ToolBarTemplate& bar) {
    const auto& tk = line.tokens;
    ToolButtonTemplate b;
    size_t k = 1;
    if (tk[0].IsWord("separator")) {
      // Command 0 stands for a separator, which is why a button citing 0 is refused below.
      b.command = 0;
    } else if (tk[0].IsWord("button") && tk.size() >= 2 && CommandId(tk[1], b.command) && b.command != 0) {
      k = 2;
      // A tip on the button's line goes before the one of its command; with neither, the tip stays
      // as the template has it.
      if (k < tk.size() && tk[k].kind == ResToken::Kind::Text && tk[k].key.empty()) {
        b.tip = tk[k++].text;
      } else if (auto row = rows_.find(b.command); row != rows_.end()) {
        b.tip = row->second.tip;
      }
      // The image number counts the buttons before this one without the separators: button,
      // separator, button gives images 0 and 1. Hidden buttons count, so hiding one does not shift
      // the images after it.
      b.image = static_cast<int>(std::count_if(bar.buttons.begin(), bar.buttons.end(),
                                               [](const ToolButtonTemplate& t) { return !t.separator(); }));
    } else {
      Error(line, "button <command> [\"<tip>\"] or separator expected");
      return false;
    }
    for (; k < tk.size(); ++k) {
      if (!tk[k].IsWord("hidden")) {
        Error(line, "unexpected '" + tk[k].text + "'");
        return false;
      }
      b.hidden = true;
    }
    bar.buttons.push_back(b);
    return true;
  }

  // One line of a commands block: an id and its name, each given once, and what it shows.
  bool Command(const ResLine& line) {
    const auto& tk = line.tokens;
    CtrlId id = 0;
    if (tk.size() < 3 || !tk[0].IsWord("command") || !Number(tk[1], id) || id == 0 || tk[2].key != "name" ||
        !Identifier(tk[2])) {
      Error(line, "command <id> name=<identifier> expected");
      return false;
    }
    if (set_.commands.count(id)) {
      Error(line, "command " + std::to_string(id) + " named twice");
      return false;
    }
    // The map is keyed by id, so a name already given to another id has to be looked for among its
    // values.
    if (std::any_of(set_.commands.begin(), set_.commands.end(),
                    [&](const auto& c) { return c.second == tk[2].text; })) {
      Error(line, "name " + tk[2].text + " used twice");
      return false;
    }
    CommandLook row;
    std::string why;
    if (!RowFields(tk, 3, row, why)) {
      Error(line, why);
      return false;
    }
    // Both maps are filled together and after the last check, so they hold the same ids and a
    // refused line leaves no trace in either.
    set_.commands.emplace(id, tk[2].text);
    set_.commandLooks.emplace(id, std::move(row));
    return true;
  }

  // Skips to the end line of a block whose head was bad (nested blocks counted).
  static void SkipBlock(const std::vector<ResLine>& lines, size_t& i) {
    // The bad head is already taken, so one end is owed. A popup owes another: for popup, item,
    // end, end the depth goes 2, 2, 1, 0. A missing end stops the loop at the last line.
    int depth = 1;
    while (i < lines.size() && depth > 0) {
      const auto& t = lines[i++].tokens[0];
      if (t.IsWord("end")) --depth;
      if (t.IsWord("popup")) ++depth;
    }
  }

 private:
  ResourceSet& set_;
  std::map<std::string, uint32_t> commandIds_;  // the commands blocks' names
  std::map<CtrlId, CommandLook> rows_;           // and the rest of their lines
};

// Natural size of a control placed by the layout, in dialog units.
Size NaturalSize(const ControlTemplate& c, int width) {
  // Most kinds take the width offered and differ in height; a push button and a spin have fixed
  // widths, and a multi-line edit is 40 high instead of 12.
  switch (c.kind) {
    case CtrlKind::Static: return {width, 8};
    case CtrlKind::CheckBox:
    case CtrlKind::RadioButton: return {width, 10};
    case CtrlKind::PushButton: return {50, 14};
    case CtrlKind::Edit:
      return {width, (c.style & style::kEditMultiLine) ? 40 : 12};
    case CtrlKind::RichEdit: return {width, 60};
    case CtrlKind::ComboBox: return {width, 12};
    case CtrlKind::ListBox: return {width, 60};
    case CtrlKind::ListView: return {width, 80};
    case CtrlKind::Spin: return {10, 12};
    case CtrlKind::Slider: return {width, 15};
    case CtrlKind::GroupBox: return {width, 30};
    case CtrlKind::Picture: return {width, 40};
    case CtrlKind::TreeView: return {width, 80};
    case CtrlKind::ScrollBar: return {width, 10};
    case CtrlKind::Progress: return {width, 10};
  }
  return {width, 12};
}

}  // namespace

std::string KeyText(const Accelerator& key) {
  struct Named {
    int key;
    const char* name;
  };
  static constexpr Named kNames[] = {{0x08, "Backspace"}, {0x09, "Tab"},   {0x0D, "Enter"}, {0x1B, "Esc"},
                                     {0x20, "Space"},     {0x21, "PgUp"},  {0x22, "PgDn"},  {0x23, "End"},
                                     {0x24, "Home"},      {0x2D, "Ins"},   {0x2E, "Del"}};
  std::string name;
  // The key must lie within 0 to 255, the range std::isalnum takes here; the reader lets through 1
  // to 255. Lower-case codes are left out because they are other keys: 0x70 is the character p,
  // but the key F1.
  if (std::isalnum(key.key) && !std::islower(key.key)) {
    name = std::string(1, static_cast<char>(key.key));
  } else if (key.key >= 0x70 && key.key <= 0x7B) {
    // 0x70 less 0x6F is 1, so the range runs from F1 to F12.
    name = "F" + std::to_string(key.key - 0x6F);
  } else {
    for (const Named& n : kNames)
      if (n.key == key.key) name = n.name;
  }
  // A key without a name gives an empty text, without its modifiers, and AddKeys reports it as an
  // error.
  if (name.empty()) return name;
  return std::string(key.ctrl ? "Ctrl+" : "") + (key.shift ? "Shift+" : "") + (key.alt ? "Alt+" : "") + name;
}

void LayoutDialog(DialogTemplate& dlg) {
  constexpr int kMargin = 7;
  constexpr int kGap = 4;
  constexpr int kDefaultWidth = 186;
  // A size of 0 or less means not given. The default of 186 leaves 172 between the margins.
  int width = dlg.size.cx > 0 ? dlg.size.cx : kDefaultWidth;
  int inner = width - 2 * kMargin;
  int y = kMargin;
  // These point into dlg.controls, so no control may be added or removed before the row is placed
  // below.
  std::vector<ControlTemplate*> bottomButtons;
  for (auto& c : dlg.controls) {
    // A control with a position keeps it and does not move the stack, which starts at the top
    // margin whatever is already there.
    if (!c.pos.IsEmpty()) continue;
    // Push buttons with the ids 1 and 2, OK and Cancel, wait for the bottom row; other push
    // buttons are stacked like the rest.
    if (c.kind == CtrlKind::PushButton && (c.id == 1 || c.id == 2)) {
      bottomButtons.push_back(&c);
      continue;
    }
    Size s = NaturalSize(c, inner);
    // A first static text covers 7 to 15 from the top, and the next control starts at 15 + 4 = 19.
    c.pos = Rect{kMargin, y, kMargin + s.cx, y + s.cy};
    y += s.cy + kGap;
  }
  int bottom = 0;
  int right = 0;
  for (const auto& c : dlg.controls) {
    // The waiting buttons are still empty here and so do not count towards the extent their row is
    // placed under.
    if (c.pos.IsEmpty()) continue;
    bottom = std::max(bottom, c.pos.bottom);
    right = std::max(right, c.pos.right);
  }
  if (!bottomButtons.empty()) {
    // OK left of Cancel, whatever the template order.
    std::sort(bottomButtons.begin(), bottomButtons.end(),
              [](const ControlTemplate* a, const ControlTemplate* b) { return a->id < b->id; });
    // With a given height the row sits on the bottom margin: 100 gives 100 - 7 - 14 = 79.
    // Otherwise it goes 7 below the lowest control.
    int rowTop = dlg.size.cy > 0 ? dlg.size.cy - kMargin - 14 : bottom + kGap + 3;
    // The row is set against the final width, so this must agree with the width worked out at the
    // end of the function.
    int x = (dlg.size.cx > 0 ? width : std::max(width, right + kMargin)) - kMargin;
    // Placed from right to left: at width 186 Cancel takes 129 to 179 and OK, after the gap of 4,
    // takes 75 to 125.
    for (auto it = bottomButtons.rbegin(); it != bottomButtons.rend(); ++it) {
      x -= 50;
      (*it)->pos = Rect{x, rowTop, x + 50, rowTop + 14};
      x -= kGap;
    }
    bottom = std::max(bottom, rowTop + 14);
  }
  // A given size is kept even when controls reach past it. A missing width grows beyond the
  // default if needed: a control ending at 200 makes it 207.
  if (dlg.size.cx <= 0) dlg.size.cx = std::max(width, right + kMargin);
  if (dlg.size.cy <= 0) dlg.size.cy = bottom + kMargin;
}

ResourceSet ParseResources(std::string_view script) {
  ResourceSet set;
  ResScript parsed = ParseResScript(script);
  // The errors of malformed lines go in ahead of those Reader finds, so the list is not in line
  // order throughout. Read() uses just the lines, so the errors can be moved out first.
  set.errors = std::move(parsed.errors);
  Reader(set).Read(parsed);
  return set;
}

}  // namespace plat
