/*
 * Runs an on-screen keyboard dialog: button clicks become edits of one text field, held in `text`
 * when the dialog ends. The constructor ties each key's control id to a handler, and the typing
 * handlers go through InsertKeyText, which enforces the length limit. The CAPS state is shared:
 * the handlers read it at click time and Relabel redraws the key faces from it, so the two must
 * change together. While the dialog is open, the cursor can be held inside its window.
 */
#include "editor/common/keyboard.h"

#include <cctype>

#include "editor/common/pickers.h"
#include "editor/res/res_tables.h"
#include "platform/ui/backend.h"

namespace {

constexpr plat::CtrlId kEdit = 1163;
constexpr plat::CtrlId kBackspace = 1329;
constexpr plat::CtrlId kClear = 1330;
constexpr plat::CtrlId kMtbl = 1331;
constexpr plat::CtrlId kCaps = 1332;
constexpr plat::CtrlId kCloseParen = 1333;
constexpr plat::CtrlId kDoubleZero = 1328;

// Letter keys in id order, from 1292.
constexpr char kLetters[] = "QWERTYUIOPASDFGHJKLZXCVBNM";

// Symbol keys from 1343: the character with CAPS on and with CAPS off.
struct SymbolKey {
  plat::CtrlId id;
  char on, off;
};
constexpr SymbolKey kSymbols[] = {
    {1343, '-', '='}, {1344, '^', '~'}, {1345, '\\', '|'}, {1346, '@', '`'}, {1347, '[', '{'}, {1348, ';', '+'},
    {1349, ':', '*'}, {1350, ']', '}'}, {1351, ',', '<'}, {1352, '.', '>'}, {1353, '/', '?'}, {1354, '\\', '_'},
};

// Keys that type the same in both states: 1334-1342 and the digits from 1318.
constexpr char kPunctuation[] = "!\"#$%&'()";
// The order is that of the button ids, not of the values: '7' is 1318 and '0' is 1327. The 26
// letters before them fill 1292 to 1317.
constexpr char kDigits[] = "7894561230";

// A button label showing one character ('&' would mark a mnemonic).
std::string Label(char ch) { return ch == '&' ? std::string("&&") : std::string(1, ch); }

}  // namespace

CDlgKeyboard::CDlgKeyboard(int x, int y, int alignment, int maxLength, const char* initialText, bool confineCursor,
                           plat::Window* parent)
    : plat::Dialog(qxres::Dialog(244), parent),
      text(initialText ? initialText : ""),
      x_(x),
      y_(y),
      alignment_(alignment),
      maxLength_(maxLength),
      confine_(confineCursor) {
  for (int i = 0; kLetters[i]; ++i) {
    char upper = kLetters[i];
    // The handler keeps the upper-case letter and picks the case when clicked, so CAPS needs no
    // new handlers.
    OnClicked(1292 + static_cast<plat::CtrlId>(i), [this, upper] {
      InsertKeyText(caps_ ? upper : static_cast<char>(std::tolower(static_cast<unsigned char>(upper))));
    });
  }
  for (const auto& k : kSymbols) OnClicked(k.id, [this, k] { InsertKeyText(caps_ ? k.on : k.off); });
  for (int i = 0; kPunctuation[i]; ++i) {
    char ch = kPunctuation[i];
    OnClicked(1334 + static_cast<plat::CtrlId>(i), [this, ch] { InsertKeyText(ch); });
  }
  for (int i = 0; kDigits[i]; ++i) {
    char ch = kDigits[i];
    OnClicked(1318 + static_cast<plat::CtrlId>(i), [this, ch] { InsertKeyText(ch); });
  }
  // Each zero passes the length check on its own, so with one place left only one is typed.
  OnClicked(kDoubleZero, [this] {
    InsertKeyText('0');
    InsertKeyText('0');
  });
  OnClicked(kMtbl, [this] {
    for (char ch : {'M', 'T', 'B', 'L'})
      InsertKeyText(caps_ ? ch : static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
    // The bracket has no lower case and is typed the same in both states. With three places left
    // the key types just "MTB".
    InsertKeyText('(');
  });
  OnClicked(kCloseParen, [this] { InsertKeyText(')'); });
  OnClicked(kBackspace, [this] { Backspace(); });
  OnClicked(kClear, [this] { Item(kEdit).SetText(""); });
  OnClicked(kCaps, [this] {
    caps_ = !caps_;
    Relabel();
  });
}

bool CDlgKeyboard::DoDataExchange(plat::Exchange& dx) {
  dx.Text(kEdit, text);
  return true;
}

bool CDlgKeyboard::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  caps_ = true;
  Relabel();
  plat::Control& edit = Item(kEdit);
  // A limit of zero or less is passed as 0; InsertKeyText then refuses every key as well.
  edit.SetLimit(static_cast<size_t>(maxLength_ > 0 ? maxLength_ : 0));
  int end = static_cast<int>(edit.text().size());
  edit.SetSel(end, end);  // keys add to the end of an initial text
  SetFocusTo(kEdit);
  PlaceAtPoint(*this, x_, y_, alignment_);
  if (confine_) plat::CurrentUi().ClipCursor(&windowRect());
  return false;  // the focus is set
}

void CDlgKeyboard::OnMove() {
  // The clip rectangle is in fixed coordinates, so it must be set again after each move. Moves
  // reported before the window exists are passed over.
  if (confine_ && created()) plat::CurrentUi().ClipCursor(&windowRect());
}

void CDlgKeyboard::OnDestroy() {
  // The clip outlives the window unless it is lifted here.
  if (confine_) plat::CurrentUi().ClipCursor(nullptr);
}

void CDlgKeyboard::Relabel() {
  for (int i = 0; kLetters[i]; ++i) {
    char upper = kLetters[i];
    Item(1292 + static_cast<plat::CtrlId>(i))
        .SetText(Label(caps_ ? upper : static_cast<char>(std::tolower(static_cast<unsigned char>(upper)))));
  }
  // Label doubles an ampersand, so a key face shows the character instead of underlining the next
  // one.
  for (const auto& k : kSymbols) Item(k.id).SetText(Label(caps_ ? k.on : k.off));
  Item(kMtbl).SetText(caps_ ? "MTBL(" : "mtbl(");
}

void CDlgKeyboard::InsertKeyText(char ch) {
  SetFocusTo(kEdit);
  plat::Control& edit = Item(kEdit);
  // The whole text counts, selection included, because the selection is not replaced and so frees
  // no room.
  if (static_cast<int>(edit.text().size()) >= maxLength_) return;
  int start = edit.selStart();
  edit.SetSel(start, start);  // the selected text stays; the character goes before it
  edit.ScrollCaret();
  edit.ReplaceSel(std::string(1, ch));
}

// The backspace character typed into the edit: removes the selection, or the character before
// the caret.
void CDlgKeyboard::Backspace() {
  plat::Control& edit = Item(kEdit);
  if (edit.selStart() == edit.selEnd()) {
    if (edit.selStart() == 0) return;
    // With no selection, the one position before the caret is selected, so the same ReplaceSel
    // serves both cases.
    edit.SetSel(edit.selStart() - 1, edit.selStart());
  }
  edit.ReplaceSel("");
}

void CDlgKeyboard::OnOK() {
  UpdateData(true);
  // A text over the limit is dropped whole, not shortened, and the dialog still ends with OK, so
  // the caller then finds an empty text.
  if (static_cast<int>(text.size()) > maxLength_) {
    text.clear();
    Item(kEdit).SetText("");
  }
  EndDialog(plat::kIdOk);
}
