#include "editor/common/dialogs/keyboard.h"

#include <cctype>

#include "editor/common/dialogs/pickers.h"
#include "editor/res/control_ids.h"
#include "editor/res/res_tables.h"
#include "platform/ui/backend.h"

namespace {

namespace key = ctl::Keyboard;

// Letter keys in id order, from Q.
constexpr char kLetters[] = "QWERTYUIOPASDFGHJKLZXCVBNM";

// Symbol keys: the character with CAPS on and with CAPS off.
struct SymbolKey {
  plat::CtrlId id;
  char on, off;
};
constexpr SymbolKey kSymbols[] = {
    {key::Minus, '-', '='},   {key::Caret, '^', '~'},        {key::BackslashBar, '\\', '|'},
    {key::At, '@', '`'},      {key::OpenBracket, '[', '{'},  {key::Semicolon, ';', '+'},
    {key::Colon, ':', '*'},   {key::CloseBracket, ']', '}'}, {key::Comma, ',', '<'},
    {key::Period, '.', '>'},  {key::Slash, '/', '?'},        {key::BackslashUnderscore, '\\', '_'},
};

// Keys that type the same in both states, in id order: the punctuation from "!" and the digits
// from 7.
constexpr char kPunctuation[] = "!\"#$%&'()";
constexpr char kDigits[] = "7894561230";

// A button label showing one character ('&' would mark a mnemonic).
std::string Label(char ch) { return ch == '&' ? std::string("&&") : std::string(1, ch); }

}  // namespace

CDlgKeyboard::CDlgKeyboard(int x, int y, int alignment, int maxLength, const char* initialText, bool confineCursor,
                           plat::Window* parent)
    : plat::Dialog(qxres::Dialog(ctl::dlg::Keyboard), parent),
      text(initialText ? initialText : ""),
      x_(x),
      y_(y),
      alignment_(alignment),
      maxLength_(maxLength),
      confine_(confineCursor) {
  for (int i = 0; kLetters[i]; ++i) {
    char upper = kLetters[i];
    OnClicked(key::Q + static_cast<plat::CtrlId>(i), [this, upper] {
      InsertKeyText(caps_ ? upper : static_cast<char>(std::tolower(static_cast<unsigned char>(upper))));
    });
  }
  for (const auto& k : kSymbols) OnClicked(k.id, [this, k] { InsertKeyText(caps_ ? k.on : k.off); });
  for (int i = 0; kPunctuation[i]; ++i) {
    char ch = kPunctuation[i];
    OnClicked(key::Exclamation + static_cast<plat::CtrlId>(i), [this, ch] { InsertKeyText(ch); });
  }
  for (int i = 0; kDigits[i]; ++i) {
    char ch = kDigits[i];
    OnClicked(key::Digit7 + static_cast<plat::CtrlId>(i), [this, ch] { InsertKeyText(ch); });
  }
  OnClicked(key::DoubleZero, [this] {
    InsertKeyText('0');
    InsertKeyText('0');
  });
  OnClicked(key::Mtbl, [this] {
    for (char ch : {'M', 'T', 'B', 'L'})
      InsertKeyText(caps_ ? ch : static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
    InsertKeyText('(');
  });
  OnClicked(key::CloseParen, [this] { InsertKeyText(')'); });
  OnClicked(key::Backspace, [this] { Backspace(); });
  OnClicked(key::Clear, [this] { Item(key::Text).SetText(""); });
  OnClicked(key::Caps, [this] {
    caps_ = !caps_;
    Relabel();
  });
}

bool CDlgKeyboard::DoDataExchange(plat::Exchange& dx) {
  dx.Text(key::Text, text);
  return true;
}

bool CDlgKeyboard::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  caps_ = true;
  Relabel();
  plat::Control& edit = Item(key::Text);
  edit.SetLimit(static_cast<size_t>(maxLength_ > 0 ? maxLength_ : 0));
  int end = static_cast<int>(edit.text().size());
  edit.SetSel(end, end);  // keys add to the end of an initial text
  SetFocusTo(key::Text);
  PlaceAtPoint(*this, x_, y_, alignment_);
  if (confine_) plat::CurrentUi().ClipCursor(&windowRect());
  return false;  // the focus is set
}

void CDlgKeyboard::OnMove() {
  if (confine_ && created()) plat::CurrentUi().ClipCursor(&windowRect());
}

void CDlgKeyboard::OnDestroy() {
  if (confine_) plat::CurrentUi().ClipCursor(nullptr);
}

void CDlgKeyboard::Relabel() {
  for (int i = 0; kLetters[i]; ++i) {
    char upper = kLetters[i];
    Item(key::Q + static_cast<plat::CtrlId>(i))
        .SetText(Label(caps_ ? upper : static_cast<char>(std::tolower(static_cast<unsigned char>(upper)))));
  }
  for (const auto& k : kSymbols) Item(k.id).SetText(Label(caps_ ? k.on : k.off));
  Item(key::Mtbl).SetText(caps_ ? "MTBL(" : "mtbl(");
}

void CDlgKeyboard::InsertKeyText(char ch) {
  SetFocusTo(key::Text);
  plat::Control& edit = Item(key::Text);
  if (static_cast<int>(edit.text().size()) >= maxLength_) return;
  int start = edit.selStart();
  edit.SetSel(start, start);  // the selected text stays; the character goes before it
  edit.ScrollCaret();
  edit.ReplaceSel(std::string(1, ch));
}

// The backspace character typed into the edit: removes the selection, or the character before
// the caret.
void CDlgKeyboard::Backspace() {
  plat::Control& edit = Item(key::Text);
  if (edit.selStart() == edit.selEnd()) {
    if (edit.selStart() == 0) return;
    edit.SetSel(edit.selStart() - 1, edit.selStart());
  }
  edit.ReplaceSel("");
}

void CDlgKeyboard::OnOK() {
  UpdateData(true);
  if (static_cast<int>(text.size()) > maxLength_) {
    text.clear();
    Item(key::Text).SetText("");
  }
  EndDialog(plat::kIdOk);
}

plat::Rect ControlScreenRect(const plat::Control& c) {
  plat::UiBackend& ui = plat::CurrentUi();
  // Where the window system shows the control; the window's own rectangle is the toolkit's belief
  // about its outer edge, which can be a caption's height off.
  if (auto shown = ui.ControlOnScreen(c.owner(), c.id())) return *shown;
  // The window's client origin: below the caption bar, inside the border. A page lies on its
  // sheet's tab area.
  const plat::Window* top = &c.owner();
  plat::Size inset = ui.DialogUnitsToPixels(plat::Size{0, 0});
  if (dynamic_cast<const plat::PropertyPage*>(top) && top->parent()) {
    inset = ui.DialogUnitsToPixels(plat::Size{7, 7 + 14});
    top = top->parent();
  }
  const plat::Point origin = plat::ClientOrigin(*top);
  plat::Size at = ui.DialogUnitsToPixels(plat::Size{c.pos().left, c.pos().top});
  plat::Size to = ui.DialogUnitsToPixels(plat::Size{c.pos().right, c.pos().bottom});
  int x0 = origin.x + inset.cx, y0 = origin.y + inset.cy;
  return plat::Rect{x0 + at.cx, y0 + at.cy, x0 + to.cx, y0 + to.cy};
}


plat::Point BelowControlOnScreen(const plat::Control& button) {
  const plat::Rect r = ControlScreenRect(button);
  return plat::Point{r.left, r.bottom};
}
