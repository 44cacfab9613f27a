/*
 * Searches and replaces text in an edit control and runs the dialogs that steer this. FindInRange
 * does the matching; FindNext turns a hit into the control's selection, and ReplaceAll repeats the
 * search over the whole text. The two Run...Command functions first ask for texts and options,
 * which go into the host's FindReplaceState, and then alternate between a search and a small
 * dialog whose answer sets the next direction. The control's selection carries the position from
 * one search to the next.
 */
#include "editor/res/message_ids.h"
#include "editor/text/find_replace.h"

#include <cstdio>
#include <iterator>
#include <memory>
#include <new>

#include "editor/common/dialogs/dialog_setup.h"
#include "editor/common/dialogs/keyboard.h"
#include "editor/common/dialogs/tip_controls.h"
#include "editor/common/messages.h"
#include "editor/res/control_ids.h"
#include "editor/res/pictures.h"
#include "editor/res/res_tables.h"
#include "editor/res/string_table.h"
#include "platform/ui/backend.h"
#include "platform/ui/cursor.h"

namespace {

namespace fd = ctl::Find;
namespace rp = ctl::Replace;
namespace fg = ctl::Finding;
namespace rg = ctl::Replacing;

// Find and Replace end with the button pressed: the same ids in both.
static_assert(fd::FindOk == rp::FindOk);
// Finding and Replacing are one class: the message field is the same, and Replacing's
// "Replace and forward again" has the id of Finding's "Backward again".
static_assert(fg::Status == rg::Status);
// Because the values are equal, the id list in CDlgFinding's constructor names this button once
// for both dialogs.
static_assert(fg::BackwardAgain == rg::ReplaceForwardAgain);

constexpr uint32_t kSetBitmap = 266;
constexpr uint32_t kTipKeyboard = msg::InputFromKeyboard;
constexpr uint32_t kMsgReplaced = msg::HaveReplaced;
constexpr uint32_t kMsgFindReplace = msg::FindAndReplaceWith;
constexpr uint32_t kMsgFinding = msg::Finding;
constexpr uint32_t kMsgNotFound = msg::TextDidNotFound;
constexpr uint32_t kAskEmptyReplacement = msg::ReplacementEmptyEveryMatchDeleted;

// Takes an unsigned char because a plain char may be signed, and the test against 0x80 would then
// fail for the high bytes.
bool IsWordByte(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}

// Folds only A to Z; other bytes, accented letters included, must match exactly even when case is
// ignored.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The caller must make sure that at + what.size() stays within the text; the loop condition in
// FindInRange does so.
bool SameAt(std::string_view text, size_t at, std::string_view what, bool matchCase) {
  for (size_t i = 0; i < what.size(); ++i) {
    char a = text[at + i], b = what[i];
    if (matchCase ? a != b : Lower(a) != Lower(b)) return false;
  }
  return true;
}

// The buffer holds the whole format plus the argument, which is enough for a text with one %s;
// snprintf would cut anything longer.
std::string Format1(uint32_t id, const std::string& a) {
  std::string f = qxres::LoadString(id);
  std::vector<char> buf(f.size() + a.size() + 16);
  std::snprintf(buf.data(), buf.size(), f.c_str(), a.c_str());
  return buf.data();
}

std::string Format2(uint32_t id, const std::string& a, const std::string& b) {
  std::string f = qxres::LoadString(id);
  std::vector<char> buf(f.size() + a.size() + b.size() + 16);
  std::snprintf(buf.data(), buf.size(), f.c_str(), a.c_str(), b.c_str());
  return buf.data();
}

// Fills a combo box with the non-empty entries of a history, newest first, duplicates kept.
void FillHistory(plat::Control& combo, const std::array<std::string, 16>& history) {
  for (const auto& h : history) {
    if (!h.empty()) combo.AddString(h);
  }
  combo.SetLimit(kFindTextLimit);
}

// Copies from the back so that each entry moves before it is overwritten; the oldest, at 15, drops
// out. An empty text is pushed as well: the commands read entry 0 as the current text, so an empty
// replacement has to get there, while FillHistory leaves it out of the list.
void PushHistory(std::array<std::string, 16>& history, const std::string& text) {
  for (size_t i = history.size() - 1; i > 0; --i) history[i] = history[i - 1];
  history[0] = text;
}

// The "Set" button: the on-screen keyboard below the button's left edge types the combo's text.
void SetButton(plat::Dialog& dlg, plat::CtrlId button, plat::CtrlId combo) {
  // The button's place is in dialog units relative to the dialog, so it is converted to pixels and
  // added to the window's screen corner.
  plat::Control& b = dlg.Item(button);
  plat::Size tl = plat::CurrentUi().DialogUnitsToPixels(plat::Size{b.pos().left, b.pos().bottom});
  int x = dlg.windowRect().left + tl.cx;
  int y = dlg.windowRect().top + tl.cy;
  std::string current = dlg.Item(combo).text();
  std::unique_ptr<CDlgKeyboard> kb;
  try {
    kb = std::make_unique<CDlgKeyboard>(x, y, 2, static_cast<int>(kFindTextLimit), current.c_str(), false);
  } catch (const std::bad_alloc&) {
    ShowOutOfMemory();
    return;
  }
  if (kb->DoModal() == plat::kIdOk) {
    plat::Control& c = dlg.Item(combo);
    c.SetCurSel(-1);
    c.SetText(kb->text);
  }
  // Reached after OK and after a cancel alike: the Set button loses the default look and the focus
  // goes to the combo box.
  b.ModifyStyle(plat::style::kDefault, 0);
  dlg.SetFocusTo(combo);
}

void AttachSetButton(plat::Dialog& dlg, plat::CtrlId button) {
  dlg.Item(button).SetBitmap(std::make_shared<plat::Surface>(qxres::BitmapPicture(kSetBitmap)));
  CTipButton tip;
  tip.Attach(dlg, button);
  tip.AddToolTip(kTipKeyboard);
}

// Replaces the selection (a match) and selects the inserted text.
void ReplaceMatch(plat::Control& edit, std::string_view replacement) {
  int start = edit.selStart();
  edit.ReplaceSel(replacement, false);
  edit.SetSel(start, start + static_cast<int>(replacement.size()));
}

}  // namespace

// Bounds outside the text are clamped. The word test looks at neighbours in the whole text, even
// beyond from and to: in "cat concat", a whole-word search for "cat" from 1 meets the one at 7,
// sees the "n" before it and returns -1.
int FindInRange(std::string_view text, int from, int to, std::string_view what, bool matchCase, bool wholeWord) {
  int size = static_cast<int>(text.size());
  from = std::max(from, 0);
  to = std::min(to, size);
  int n = static_cast<int>(what.size());
  // An empty search text finds nothing. Without this, the backward loop in FindNext would match at
  // the same place for ever.
  if (n == 0) return -1;
  for (int at = from; at + n <= to; ++at) {
    if (!SameAt(text, static_cast<size_t>(at), what, matchCase)) continue;
    if (wholeWord) {
      bool before = at > 0 && IsWordByte(static_cast<unsigned char>(text[static_cast<size_t>(at - 1)]));
      bool after = at + n < size && IsWordByte(static_cast<unsigned char>(text[static_cast<size_t>(at + n)]));
      if (before || after) continue;
    }
    return at;
  }
  return -1;
}

// An edit without a selection has both ends at the caret, so the search starts there in either
// direction.
int FindNext(plat::Control& edit, std::string_view what, bool forward, bool matchCase, bool wholeWord) {
  plat::WaitCursor wait;
  const std::string& text = edit.text();
  int selStart = edit.selStart(), selEnd = edit.selEnd();
  int length = static_cast<int>(text.size());
  int found = -1;
  if (forward) {
    found = FindInRange(text, selEnd, length, what, matchCase, wholeWord);
  } else {
    // Matches in turn from the start, each search going on behind the last match: the last one
    // that ends no later than the selection's start, never overlapping the one before.
    for (int from = 0;;) {
      // The selection's start is the upper bound, so a match must end by then. In "aaaa" with the
      // selection starting at 3, "aa" is found at 0; the search goes on from 2, where the next
      // match would end at 4, so the result is 0 and not the overlapping match at 1.
      int at = FindInRange(text, from, selStart, what, matchCase, wholeWord);
      if (at < 0) break;
      found = at;
      from = at + static_cast<int>(what.size());
    }
  }
  if (found >= 0) edit.SetSel(found, found + static_cast<int>(what.size()));
  return found;
}

// Starts at the beginning of the text wherever the caret stands.
int ReplaceAll(plat::Control& edit, std::string_view what, std::string_view replacement, bool matchCase,
               bool wholeWord) {
  plat::WaitCursor wait;
  int count = 0;
  for (int pos = 0;;) {
    // The text and its size are read anew in each round because the last replacement changed them.
    // Replacing "a" by "aa" in "aba" gives "aaba" with pos 2, then a match at 3 gives "aabaa" with
    // pos 5, and the count is 2.
    int at = FindInRange(edit.text(), pos, static_cast<int>(edit.text().size()), what, matchCase, wholeWord);
    if (at < 0) break;
    edit.SetSel(at, at + static_cast<int>(what.size()));
    edit.ReplaceSel(replacement, false);
    ++count;
    pos = at + static_cast<int>(replacement.size());
  }
  return count;
}

// ---- Find ----------------------------------------------------------------------------------

CDlgFind::CDlgFind(std::array<std::string, 16>* history, plat::Window* parent)
    : plat::Dialog(qxres::Dialog(ctl::dlg::Find), parent), history_(history) {
  // The dialog closes only when the data exchange succeeds; otherwise it stays open.
  OnClicked(fd::FindOk, [this] {
    if (UpdateData(true)) EndDialog(fd::FindOk);
  });
  OnClicked(fd::SetFind, [this] { SetButton(*this, fd::SetFind, fd::FindText); });
}

// Returns false because the focus has been set here, by the usual convention for dialog
// initialisation.
bool CDlgFind::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  AttachSetButton(*this, fd::SetFind);
  FillHistory(Item(fd::FindText), *history_);
  SetFocusTo(fd::FindText);
  return false;
}

bool CDlgFind::OnKeyDown(plat::CtrlId focus, int virtualKey, bool shift, bool ctrl) {
  static constexpr plat::CtrlId kFields[] = {fd::FindText, fd::FindWord, fd::MatchCase, fd::Forward, fd::FindOk,
                                             plat::kIdCancel};
  return TabAlongFields(*this, focus, virtualKey, shift, ctrl, kFields, int(std::size(kFields)));
}

// Ties the controls to the public members in both directions, so RunFindDialog fills the members
// before DoModal and reads them after it. The radio group gives an index counted from the Forward
// button.
bool CDlgFind::DoDataExchange(plat::Exchange& dx) {
  dx.ComboText(fd::FindText, findText).Check(fd::FindWord, wholeWord).Check(fd::MatchCase, matchCase).Radio(fd::Forward,
                                                                                                  direction);
  return true;
}

// ---- Replace -------------------------------------------------------------------------------

CDlgReplace::CDlgReplace(std::array<std::string, 16>* findHistory, std::array<std::string, 16>* replaceHistory,
                         plat::Window* parent)
    : plat::Dialog(qxres::Dialog(ctl::dlg::Replace), parent),
      findHistory_(findHistory),
      replaceHistory_(replaceHistory) {
  OnClicked(rp::FindOk, [this] {
    if (UpdateData(true)) EndDialog(rp::FindOk);
  });
  // Any answer other than Yes keeps the dialog open with the focus in the replacement field. The
  // OK button above does not ask, since there each match is confirmed on its own.
  OnClicked(rp::ReplaceAll, [this] {
    if (!UpdateData(true)) return;
    if (replaceText.empty() && AskYesNo(kAskEmptyReplacement) != plat::kIdYes) {
      SetFocusTo(rp::ReplaceText);
      return;
    }
    EndDialog(rp::ReplaceAll);
  });
  OnClicked(rp::SetFind, [this] { SetButton(*this, rp::SetFind, rp::FindText); });
  OnClicked(rp::SetReplace, [this] { SetButton(*this, rp::SetReplace, rp::ReplaceText); });
}

// The whole-word box is disabled and hidden but still takes part in the data exchange, so the
// member must be set before the dialog runs.
bool CDlgReplace::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  Item(rp::FindWord).Enable(false);
  Item(rp::FindWord).Show(false);
  AttachSetButton(*this, rp::SetFind);
  AttachSetButton(*this, rp::SetReplace);
  FillHistory(Item(rp::FindText), *findHistory_);
  FillHistory(Item(rp::ReplaceText), *replaceHistory_);
  SetFocusTo(rp::FindText);
  return false;
}

bool CDlgReplace::OnKeyDown(plat::CtrlId focus, int virtualKey, bool shift, bool ctrl) {
  static constexpr plat::CtrlId kFields[] = {rp::FindText, rp::ReplaceText, rp::MatchCase, rp::Forward,
                                             rp::FindOk,   rp::ReplaceAll,  plat::kIdCancel};
  return TabAlongFields(*this, focus, virtualKey, shift, ctrl, kFields, int(std::size(kFields)));
}

bool CDlgReplace::DoDataExchange(plat::Exchange& dx) {
  dx.ComboText(rp::FindText, findText)
      .ComboText(rp::ReplaceText, replaceText)
      .Check(rp::MatchCase, matchCase)
      .Radio(rp::Forward, direction)
      .Check(rp::FindWord, wholeWord);
  return true;
}

// ---- Finding and Replacing -----------------------------------------------------------------

CDlgFinding::CDlgFinding(uint32_t templateId, plat::Window* parent) : plat::Dialog(qxres::Dialog(templateId), parent) {
  // One constructor serves both templates: an id gets a handler only if the template contains it.
  // The button's id becomes the dialog's result, which the commands compare to choose the next
  // step.
  for (plat::CtrlId id : {fg::ForwardAgain, fg::BackwardAgain, rg::SkipForwardAgain, rg::SkipBackwardAgain,
                             rg::ReplaceBackwardAgain}) {
    if (tmpl().Find(id)) OnClicked(id, [this, id] { EndDialog(static_cast<int>(id)); });
  }
}

bool CDlgFinding::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  Item(fg::Status).SetText(message_);
  // Equal left and right edges mean that no place has been stored yet, and the dialog stays where
  // its template puts it.
  if (rect_.left != rect_.right) MoveWindow(rect_);
  return true;
}

// The rectangle is taken here, while the window still exists; after DoModal returns it could no
// longer be asked.
void CDlgFinding::OnDestroy() { rect_ = windowRect(); }

// The message and rectangle must be stored before DoModal, because OnInitDialog reads them.
// OnDestroy then updates rect_; if it did not run, the host gets its own rectangle back.
int CDlgFinding::DoModalAt(const std::string& message, plat::Rect& hostRect) {
  message_ = message;
  rect_ = hostRect;
  int result = DoModal();
  hostRect = rect_;
  return result;
}

// ---- The dialogs and commands of a host ----------------------------------------------------

int RunFindDialog(FindHost& host) {
  FindReplaceState& st = *host.state;
  std::unique_ptr<CDlgFind> dlg;
  try {
    dlg = std::make_unique<CDlgFind>(&st.findHistory);
  } catch (const std::bad_alloc&) {
    ShowOutOfMemory();
    return plat::kIdCancel;
  }
  std::string selected = host.Edit().SelectedText();
  // Selected text takes precedence over the last search text. On the first use with nothing
  // selected the field starts empty.
  dlg->findText = !selected.empty() ? selected : st.findHistory[0];
  dlg->wholeWord = st.wholeWord;
  dlg->matchCase = st.matchCase;
  dlg->direction = st.forward ? 0 : 1;
  int result = dlg->DoModal();
  // Returns before the state is touched, so a cancelled dialog or an empty search text keeps the
  // earlier history and options.
  if (result == plat::kIdCancel || dlg->findText.empty()) return plat::kIdCancel;
  PushHistory(st.findHistory, dlg->findText);
  st.wholeWord = dlg->wholeWord;
  st.matchCase = dlg->matchCase;
  st.forward = dlg->direction == 0 ? 1 : 0;
  return result;
}

// Works like RunFindDialog on the same state, with a second history for replacements. Find and
// Replace share the search history, the case option and the direction.
int RunReplaceDialog(FindHost& host) {
  FindReplaceState& st = *host.state;
  std::unique_ptr<CDlgReplace> dlg;
  try {
    dlg = std::make_unique<CDlgReplace>(&st.findHistory, &st.replaceHistory);
  } catch (const std::bad_alloc&) {
    ShowOutOfMemory();
    return plat::kIdCancel;
  }
  std::string selected = host.Edit().SelectedText();
  dlg->findText = !selected.empty() ? selected : st.findHistory[0];
  dlg->replaceText = st.replaceHistory[0];
  dlg->wholeWord = 0;
  dlg->matchCase = st.matchCase;
  dlg->direction = st.forward ? 0 : 1;
  int result = dlg->DoModal();
  if (result == plat::kIdCancel || dlg->findText.empty()) return plat::kIdCancel;
  PushHistory(st.findHistory, dlg->findText);
  PushHistory(st.replaceHistory, dlg->replaceText);
  // This also clears the option for the next Find, which starts from the same state.
  st.wholeWord = 0;
  st.matchCase = dlg->matchCase;
  st.forward = dlg->direction == 0 ? 1 : 0;
  return result;
}

namespace {

void Refresh(FindHost& host) {
  if (host.refreshPosition) host.refreshPosition();
}

void Focus(FindHost& host) {
  if (host.focusEdit) host.focusEdit();
}

}  // namespace

void RunFindCommand(FindHost& host) {
  int result = RunFindDialog(host);
  if (result != fd::FindOk) {
    if (result == plat::kIdCancel) Focus(host);
    return;
  }
  FindReplaceState& st = *host.state;
  // A local copy: the direction buttons steer this run only, and the state keeps the direction
  // chosen in the Find dialog.
  bool forward = st.forward != 0;
  std::string message = Format1(kMsgFinding, st.findHistory[0]);
  for (;;) {
    // The focus goes to the text before each search, so it is already there when a failed search
    // or a closed dialog ends the command.
    Focus(host);
    if (FindNext(host.Edit(), st.findHistory[0], forward, st.matchCase != 0, st.wholeWord != 0) < 0) {
      ShowInfo(kMsgNotFound);
      return;
    }
    Refresh(host);
    std::unique_ptr<CDlgFinding> finding;
    try {
      finding = std::make_unique<CDlgFinding>();
    } catch (const std::bad_alloc&) {
      ShowOutOfMemory();
      return;
    }
    // A new dialog is built for each match; findingRect carries its place over from one to the
    // next.
    int answer = finding->DoModalAt(message, st.findingRect);
    if (answer == static_cast<int>(fg::ForwardAgain)) forward = true;
    else if (answer == static_cast<int>(fg::BackwardAgain)) forward = false;
    else return;
  }
}

void RunReplaceCommand(FindHost& host) {
  int result = RunReplaceDialog(host);
  if (result == plat::kIdCancel) {
    Focus(host);
    return;
  }
  FindReplaceState& st = *host.state;
  // Replace all covers the whole text, whatever the caret and the chosen direction, and asks
  // nothing per match.
  if (result == static_cast<int>(rp::ReplaceAll)) {
    int count = ReplaceAll(host.Edit(), st.findHistory[0], st.replaceHistory[0], st.matchCase != 0, false);
    Refresh(host);
    char text[64];
    std::snprintf(text, sizeof text, qxres::LoadString(kMsgReplaced).c_str(), count);
    ShowInfoText(text);
    return;
  }
  if (result != rp::FindOk) return;
  bool forward = st.forward != 0;
  std::string message = Format2(kMsgFindReplace, st.findHistory[0], st.replaceHistory[0]);
  for (;;) {
    Focus(host);
    if (FindNext(host.Edit(), st.findHistory[0], forward, st.matchCase != 0, false) < 0) {
      ShowInfo(kMsgNotFound);
      return;
    }
    Refresh(host);
    std::unique_ptr<CDlgReplacing> replacing;
    try {
      replacing = std::make_unique<CDlgReplacing>();
    } catch (const std::bad_alloc&) {
      ShowOutOfMemory();
      return;
    }
    int answer = replacing->DoModalAt(message, st.replacingRect);
    bool replace = false;
    // The answer sets the direction of the next search and whether the current match is replaced
    // first. Closing the dialog in another way ends the command and leaves the match as it is.
    switch (answer) {
      case rg::SkipForwardAgain: forward = true; break;
      case rg::SkipBackwardAgain: forward = false; break;
      case rg::ReplaceForwardAgain: forward = true; replace = true; break;
      case rg::ReplaceBackwardAgain: forward = false; replace = true; break;
      default: return;
    }
    // The match must be replaced before the loop searches again, since it is still the selection
    // that FindNext made and ReplaceMatch works on that selection.
    if (replace) {
      Focus(host);
      ReplaceMatch(host.Edit(), st.replaceHistory[0]);
    }
  }
}
