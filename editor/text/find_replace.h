#pragma once
// Searching and replacing in the program text of an editor: the search state each editor keeps,
// the two text operations on its edit control, the "Find" and "Replace" dialogs that ask for the
// texts and options, the "Finding" and "Replacing" dialogs that stay beside each match, and the
// Find and Replace commands that tie them together. The search never wraps around.
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "editor/res/control_ids.h"
#include "platform/ui/window.h"

// The text limit of the find and replace combo boxes.
inline constexpr size_t kFindTextLimit = 32;

struct FindReplaceState {
  std::array<std::string, 16> findHistory;     // newest at 0
  std::array<std::string, 16> replaceHistory;  // newest at 0
  int wholeWord = 0;
  int matchCase = 0;
  int forward = 1;
  plat::Rect findingRect{0, 0, 0, 0};    // where "Finding" was last left (screen)
  plat::Rect replacingRect{0, 0, 0, 0};  // where "Replacing" was last left (screen)
};

// The first match of what in text[from, to): its position, or -1. Whole-word matches have no
// word character (letter, digit, underscore or a byte of a double-byte character) on either side.
int FindInRange(std::string_view text, int from, int to, std::string_view what, bool matchCase, bool wholeWord);

// Searches the edit from its selection's end forward, or backward for the last match that ends no
// later than the selection's start; selects the match and gives its position, or -1 with the
// selection unchanged.
int FindNext(plat::Control& edit, std::string_view what, bool forward, bool matchCase, bool wholeWord);
// Replaces every match from the start on (a replacement is not searched again); cannot be undone.
// The number of replacements.
int ReplaceAll(plat::Control& edit, std::string_view what, std::string_view replacement, bool matchCase,
               bool wholeWord);

// The editor that searches: its window and edit control, its state, and what it does after a
// match (refresh its position display) and before a change (the "Program" dialog focuses its
// text control; a cancelled dialog gives it the focus back too).
struct FindHost {
  plat::Window* window = nullptr;
  plat::CtrlId edit = 0;
  FindReplaceState* state = nullptr;
  std::function<void()> refreshPosition;
  std::function<void()> focusEdit;
  plat::Control& Edit() const { return window->Item(edit); }
};

// "Find" (template 138).
class CDlgFind : public plat::Dialog {
 public:
  explicit CDlgFind(std::array<std::string, 16>* history, plat::Window* parent = nullptr);
  std::string findText;
  int wholeWord = 0;
  int matchCase = 0;
  int direction = -1;  // 0 forward, 1 backward

  bool OnInitDialog() override;
  bool DoDataExchange(plat::Exchange& dx) override;
  // Tab goes from field to field, past the Set button and the drop-down arrow.
  bool OnKeyDown(plat::CtrlId focus, int virtualKey, bool shift, bool ctrl) override;

 private:
  std::array<std::string, 16>* history_;
};

// "Replace" (template 140). Whole word stays 0 and its box hidden. "Replace all(&A)" with an empty
// replacement asks first: it would delete every match, and the edit cannot take it back.
class CDlgReplace : public plat::Dialog {
 public:
  CDlgReplace(std::array<std::string, 16>* findHistory, std::array<std::string, 16>* replaceHistory,
              plat::Window* parent = nullptr);
  std::string findText;
  std::string replaceText;
  int matchCase = 0;
  int direction = 0;
  int wholeWord = 0;

  bool OnInitDialog() override;
  bool DoDataExchange(plat::Exchange& dx) override;
  // Tab goes from field to field, past the Set buttons and the drop-down arrows.
  bool OnKeyDown(plat::CtrlId focus, int virtualKey, bool shift, bool ctrl) override;

 private:
  std::array<std::string, 16>* findHistory_;
  std::array<std::string, 16>* replaceHistory_;
};

// "Finding" (139) and "Replacing" (141): a message and the buttons that go on; each reopens where
// the user last left it.
class CDlgFinding : public plat::Dialog {
 public:
  explicit CDlgFinding(uint32_t templateId = ctl::dlg::Finding, plat::Window* parent = nullptr);
  // Runs modally with the message at the host's rectangle and copies the final rectangle back;
  // the button that ended it.
  int DoModalAt(const std::string& message, plat::Rect& hostRect);

  bool OnInitDialog() override;
  void OnDestroy() override;

 private:
  std::string message_;
  plat::Rect rect_{0, 0, 0, 0};
};

class CDlgReplacing : public CDlgFinding {
 public:
  explicit CDlgReplacing(plat::Window* parent = nullptr) : CDlgFinding(ctl::dlg::Replacing, parent) {}
};

// 1009 ("OK(&F)") or 2 (cancelled, or an empty find text); the state takes the dialog's values
// only for a non-empty text.
int RunFindDialog(FindHost& host);
// 1009, 3 ("Replace all(&A)") or 2.
int RunReplaceDialog(FindHost& host);
// The editors' Find and Replace commands.
void RunFindCommand(FindHost& host);
void RunReplaceCommand(FindHost& host);
