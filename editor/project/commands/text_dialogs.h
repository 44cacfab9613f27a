#pragma once
// The project's text dialogs: "New Text" (the text editor), "Text" (choose one text of the list)
// and "Save Text" (name and registration number of the edited text), with the routines that the
// editor's list dialogs share: the row records, the simple-display switch and the text list.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "editor/library/library_lists.h"
#include "platform/ui/window.h"

class Project;
class ProjectServices;

// The data of one list row; the project's lists keep names of at most 8 bytes.
using ListItemRecord = MemberRowRecord;
// Fills a row record: the name cut to 8 bytes, then the three numbers; the rest of it zero.
void SetListItem(ListItemRecord& r, std::string_view name, uint32_t first, uint32_t second = 0, uint32_t third = 0);

// A work buffer of row records that a list dialog owns for one run.
class ListItemBuffer {
 public:
  explicit ListItemBuffer(size_t capacity);
  // The next free record, null when the buffer is full.
  ListItemRecord* Next();
  void Reset() { used_ = 0; }

 private:
  std::unique_ptr<ListItemRecord[]> records_;
  size_t capacity_;
  size_t used_ = 0;
};

// Switches the list between report view (the dialog's simple-display box cleared) and small-icon
// view (ticked) and keeps the box's state in the flag; any other state of the box changes nothing.
void ApplySimpleDisplayStyle(plat::Control& box, plat::Control& list, int& simpleDisplay);
// Selects the first row in view of a list that has no selected row, with the focus frame on it:
// the row the list shows as the keyboard's is the chosen one, so the first arrow press moves on
// from it and Enter takes it. False when nothing was selected (no rows, or a row is selected).
bool SelectFirstShownRow(plat::Control& list);
// The pixel width of a text in the list dialogs' font, for the column widths: 8 pixels a byte,
// which holds the widest digits and capitals of the list font.
int ListTextWidth(const std::string& text);
// Writes the status line (ctl::StatusLine) of a list dialog.
void SetDialogStatusLine(plat::Window& dlg, std::string_view text);
// Sorts a list whose rows carry ListItemRecords: column 0 by name (order 1 ascending, 0
// descending), columns 1 to 3 by their number; other columns are not sorted.
void SortListItems(plat::Control& list, int column, int order);
// Scrolls a list so that the row is the first one shown (as far as the list allows).
void ScrollRowToTop(plat::Control& list, int row);

// Fills the list with every text of the project: name, lowest registration number, size in
// bytes and the text cut to 80 bytes; each row carries the next record of the buffer (none
// without a buffer). Sorted by name.
void FillTextList(plat::Control& list, ListItemBuffer* buffer, const Project& project);

// "Text": mode 0 "Open Text", 1 "Select Text", other modes keep the template's caption. A given
// rectangle places the dialog (when it has a size) and receives its final place.
class CDlgSelectText : public plat::Dialog {
 public:
  CDlgSelectText(ProjectServices& app, int mode, plat::Rect* position = nullptr, plat::Window* parent = nullptr);
  std::string chosenName;

  bool OnInitDialog() override;
  void OnOK() override;
  void OnDestroy() override;

 private:
  void OnColumnClick();
  ProjectServices& app_;
  plat::Rect* position_;
  int simpleDisplay_ = 0;
  std::string caption_;
  std::unique_ptr<ListItemBuffer> buffer_;
  int sortOrder_[4] = {0, 1, 1, 1};
  int sortColumn_ = 0;
};

// "Save Text": after OK, chosenName and chosenNumber (0: none) say where the text goes.
class CDlgSaveText : public plat::Dialog {
 public:
  CDlgSaveText(ProjectServices& app, std::string_view name, uint32_t number, plat::Window* parent = nullptr);
  std::string chosenName;
  uint32_t chosenNumber = 0;

  bool OnInitDialog() override;
  void OnOK() override;
  void OnDestroy() override;

 private:
  ProjectServices& app_;
  int simpleDisplay_ = 0;
  std::string name_;
  std::string number_;
  std::unique_ptr<ListItemBuffer> buffer_;
  int sortOrder_[4] = {0, 1, 1, 1};
};

// "New Text": edits one text of the project at a time.
class CDlgNewText : public plat::Dialog {
 public:
  explicit CDlgNewText(ProjectServices& app, plat::Window* parent = nullptr);

  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnDestroy() override;
  void OnTimer(uint32_t id) override;
  bool OnKeyDown(plat::CtrlId focus, int virtualKey, bool shift, bool ctrl) override;

  const std::string& textName() const { return name_; }
  uint32_t registrationNumber() const { return number_; }
  // Blanks from the caret to the next multiple of 4 columns, as the Tab key inserts them.
  void InsertTab();

 private:
  bool CanDiscard();
  void ShowNameAndNumber();
  void ShowPosition();
  void OnNew();
  void OnOpen();
  void OnSave();
  void OnDelete();
  ProjectServices& app_;
  std::string text_;
  std::string name_;
  uint32_t number_ = 0;
  uint32_t timer_ = 0;
  int shownColumn_ = -1;
  int shownLine_ = -1;
  bool operatingShown_ = false;
  bool ready_ = false;
};
