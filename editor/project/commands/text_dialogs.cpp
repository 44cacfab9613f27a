/*
 * Lets the user pick, name, edit and delete the texts of a project, and holds the list routines
 * these dialogs use. FillTextList turns the used text slots into rows and ties them to records
 * that the sorting compares. CDlgNewText is the editor: it runs CDlgSelectText to choose a text
 * and CDlgSaveText to choose a name and number. Those two return the choice, and the editor makes
 * the change to the project. Texts and names are kept in the project's code page and converted on
 * their way into and out of the controls. Number 0 stands for a text without a registration.
 */
#include "editor/project/commands/text_dialogs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "editor/app/app_settings.h"
#include "editor/projectdata/app_texts.h"
#include "editor/projectdata/project.h"
#include "editor/common/code_page_text.h"
#include "editor/common/dialogs/dialog_setup.h"
#include "editor/common/dialogs/tip_controls.h"
#include "editor/common/messages.h"
#include "editor/common/number_string.h"
#include "editor/elements/shared_list_texts.h"
#include "editor/project/project_services.h"
#include "editor/res/control_ids.h"
#include "editor/res/message_ids.h"
#include "editor/res/pictures.h"
#include "editor/res/res_tables.h"
#include "editor/res/string_table.h"
#include "platform/base/bytes.h"
#include "platform/base/codepage.h"
#include "platform/base/path.h"
#include "platform/ui/backend.h"
#include "platform/ui/cursor.h"

namespace {

namespace sel = ctl::Text;
namespace sav = ctl::SaveText;
namespace txt = ctl::NewText;

constexpr int kVirtualTab = 9;
// Limit for the text column of a row, counted on the stored text before it is converted for
// display.
constexpr int kShownTextBytes = 80;
// The most characters the text editor takes.
constexpr int kTextMaxChars = 8192;
constexpr int kTextImage = static_cast<int>(qxres::ListImage::Text);

constexpr uint32_t kExistTexts = msg::ExistTexts;
constexpr uint32_t kInvalidTextFormat = msg::ContainInvalidTextWhichCannot;
constexpr uint32_t kPositionFormat = msg::FormatDD;
constexpr uint32_t kNumberFormat = msg::FormatD;
constexpr uint32_t kOperating = msg::Operating;
constexpr uint32_t kOpenTextCaption = msg::OpenText;
constexpr uint32_t kSelectTextCaption = msg::SelectText;
constexpr uint32_t kDiscardQuestion = msg::TextEditedDestroyedContinue;
constexpr uint32_t kDeleteQuestion = msg::TextDeletedContinue;
constexpr uint32_t kOverwriteQuestion = msg::TextWithSpecifiedNameHas;
constexpr uint32_t kNumberTakenQuestion = msg::SpecifiedNumberHasAlreadyRegistered;
constexpr uint32_t kReregisterQuestion = msg::SpecifiedTextHasAlreadyRegistered;
constexpr uint32_t kNameInvalid = msg::NameInvalid;
constexpr uint32_t kNumberOutside = msg::RegistrationNumberOutside;
// In column order: the index here is the column that SetRowText fills and that a heading click
// reports.
constexpr uint32_t kHeadings[4] = {msg::Name, msg::Register, msg::Size, msg::Text};

// The edit's lines joined by CR LF as the project's texts keep them (an edit of this system ends
// its lines with LF alone).
std::string WithCrLf(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // A line feed that already follows a carriage return is left alone, so a text loaded from the
    // project with CR LF comes back unchanged: "a\nb\r\nc" becomes "a\r\nb\r\nc".
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

// Gives an empty string for 0, so a text without a registration shows a blank field and not "0".
std::string NumberText(uint32_t number) {
  return number ? FormatText(AppText(kNumberFormat), static_cast<int>(number)) : std::string();
}

// One record per text slot, so a full list still fits. When memory runs out the user is told and
// the result is null; FillTextList accepts that and inserts the rows without records.
std::unique_ptr<ListItemBuffer> AllocateBuffer() {
  try {
    return std::make_unique<ListItemBuffer>(static_cast<size_t>(TextList::kSlots));
  } catch (const std::bad_alloc&) {
    ShowOutOfMemory();
    return nullptr;
  }
}

// Removes a text with every number it is registered under: a number left naming a text that is
// gone would make the next build fail.
void RemoveTextAndNumbers(Project& project, const std::string& name) {
  // Find gives the lowest number of the name, or 0 when none is left, so the loop takes them one
  // by one: for 4 and 2 it removes 2, then 4, then stops. It ends because the number just found is
  // removed before the next search.
  for (int number; (number = project.registrations.Find(name, kRegistrationText)) != 0;)
    project.registrations.Remove(number, kRegistrationText);
  project.texts.Remove(name);
}

// A sort of the text lists by a heading click; column 3 (the text) is not sorted.
void SortTextColumn(plat::Control& list, int column, int order) {
  // The limit of 2 matters because SortListItems also accepts column 3 and would compare a third
  // number, which FillTextList does not pass.
  if (column >= 0 && column <= 2) SortListItems(list, column, order);
}

}  // namespace

// ---- Row records and shared list routines -------------------------------------------------

void SetListItem(ListItemRecord& r, std::string_view name, uint32_t first, uint32_t second, uint32_t third) {
  // The record is cleared first, so nothing of a row that used it earlier remains. For the text
  // list the first number is the registration and the second the size, matching columns 1 and 2.
  r = ListItemRecord{};
  r.SetName(name, 8);
  r.SetNumber(first, 0);
  r.SetNumber(second, 1);
  r.SetNumber(third, 2);
}

// The array is allocated once and does not grow, so the pointers Next hands out stay valid as long
// as the buffer lives. The rows keep those pointers as their data.
ListItemBuffer::ListItemBuffer(size_t capacity)
    : records_(std::make_unique<ListItemRecord[]>(capacity)), capacity_(capacity) {}

// Returns null when all records are given out; the caller must be ready for a row without a
// record.
ListItemRecord* ListItemBuffer::Next() { return used_ < capacity_ ? &records_[used_++] : nullptr; }

// Brings the list's view into line with the check box and writes the choice back to simpleDisplay,
// which the dialogs store in the settings when they close. State 0 is the report view and 1 the
// small icons; another state changes nothing. The style is touched only when it differs.
void ApplySimpleDisplayStyle(plat::Control& box, plat::Control& list, int& simpleDisplay) {
  int state = box.check();
  uint32_t view = list.style() & plat::style::kListViewMask;
  if (state == 0) {
    simpleDisplay = 0;
    if (view != plat::style::kReport) list.ModifyStyle(plat::style::kListViewMask, plat::style::kReport);
  } else if (state == 1) {
    simpleDisplay = 1;
    if (view != plat::style::kSmallIcon) list.ModifyStyle(plat::style::kListViewMask, plat::style::kSmallIcon);
  }
}

// Does nothing and returns false when the list is empty or a row is already selected. Otherwise it
// selects the row at the top of the visible part, not row 0, so the list does not have to scroll.
bool SelectFirstShownRow(plat::Control& list) {
  if (list.rowCount() == 0 || list.NextSelected() >= 0) return false;
  const int row = std::clamp(list.topIndex(), 0, list.rowCount() - 1);
  // The focus mark is cleared on the other rows as well, which leaves exactly one focused row, the
  // one about to be selected.
  for (int i = 0; i < list.rowCount(); ++i)
    if (plat::ListRow* r = list.Row(i)) r->focused = i == row;
  return list.SetRowSelected(row, true);
}

// An estimate of 8 per byte, not a measurement of the font: "Name" gives 32. MeasureColumnWidths
// calls it for the headings.
int ListTextWidth(const std::string& text) { return 8 * static_cast<int>(text.size()); }

// A dialog without a status line is accepted: Find gives null and the text is dropped.
void SetDialogStatusLine(plat::Window& dlg, std::string_view text) {
  if (plat::Control* c = dlg.Find(ctl::StatusLine)) c->SetText(text);
}

// Compares the records behind the rows, not the text shown, so sizes sort as numbers and 100 comes
// after 2. Order 1 is ascending and 0 descending. A column outside 0 to 3 leaves the rows as they
// are.
void SortListItems(plat::Control& list, int column, int order) {
  if (column == 0) {
    list.SortRows([order](uintptr_t a, uintptr_t b) {
      return CompareTextItems(reinterpret_cast<const uint8_t*>(a), reinterpret_cast<const uint8_t*>(b), order);
    });
  } else if (column >= 1 && column <= 3) {
    // The comparison takes one parameter, so the column goes into the upper 16 bits and the order
    // into the lower: column 2 ascending is 0x20001.
    uint32_t param = (static_cast<uint32_t>(column) << 16) | static_cast<uint32_t>(order & 0xFFFF);
    list.SortRows([param](uintptr_t a, uintptr_t b) {
      return CompareItemNumbers(reinterpret_cast<const uint8_t*>(a), reinterpret_cast<const uint8_t*>(b), param);
    });
  }
}

// With 100 rows and 10 visible, row 40 first shows row 49 and then row 40, which ends at the top
// whether the list stood above or below it. For row 95 the lower row is held to 99, so row 95 is
// visible but not at the top. A row outside the list is ignored, as can happen when the list has
// shrunk since the position was kept.
void ScrollRowToTop(plat::Control& list, int row) {
  if (row < 0 || row >= list.rowCount()) return;
  // Showing the row a page further down first leaves the wanted row at the top.
  int below = std::min(list.rowCount() - 1, row + std::max(list.visibleRows(), 1) - 1);
  list.EnsureVisible(below);
  list.EnsureVisible(row);
}

namespace {
void AddHeadings(plat::Control& list, const uint32_t* ids, int n) {
  // A list that has its columns keeps them, so filling it again adds no second set.
  if (!list.columns().empty()) return;
  std::vector<std::string> headings;
  for (int i = 0; i < n; ++i) headings.push_back(qxres::LoadString(ids[i]));
  std::vector<int> widths;
  MeasureColumnWidths(widths, ListTextWidth, headings);
  for (int i = 0; i < n; ++i) list.InsertColumn(i, headings[static_cast<size_t>(i)], widths[static_cast<size_t>(i)]);
}

// The text column of a row, which is one line high: the first line of the cut text (the text list
// holds the code page), and a mark when more lines follow it.
std::string ShownListText(const std::string& text, const std::string& cut) {
  const size_t end = cut.find_first_of("\r\n");
  std::string shown = ShownText(cut.substr(0, end));
  // The rest is searched in the whole text, not in the cut one, so lines beyond the cut still
  // count. "one line\r\n" has only line breaks after offset 8 and gets no mark. A long single line
  // that was merely cut has no line break in its cut part and gets no mark either.
  const bool more = end != std::string::npos && text.find_first_not_of("\r\n", end) != std::string::npos;
  if (more) shown += " \xE2\x80\xA6";  // a horizontal ellipsis
  return shown;
}
}  // namespace

// Rebuilds the rows from the project and leaves them sorted by name, ascending. The buffer may be
// null. It must outlive the sorting of the list, because the rows point into it.
void FillTextList(plat::Control& list, ListItemBuffer* buffer, const Project& project) {
  plat::WaitCursor wait;
  AddHeadings(list, kHeadings, 4);
  // The rows go before the buffer is reset, since their data points at the records that are about
  // to be used again.
  list.DeleteAllRows();
  if (buffer) buffer->Reset();
  std::string text, name, shown;
  for (int slot = 0; slot < TextList::kSlots; ++slot) {
    if (project.texts.IsFree(slot)) break;  // the used slots come first, in name order
    project.texts.GetAt(text, name, slot);
    // The lowest number the text stands under, or 0 when it has none, which leaves the column
    // blank.
    int number = project.registrations.Find(name, kRegistrationText);
    TruncateText(shown, text, kShownTextBytes);
    int row = list.InsertRow(list.rowCount(), ShownFileName(name), kTextImage);
    if (ListItemRecord* r = buffer ? buffer->Next() : nullptr) {
      // The record keeps the name as stored and the size of the whole text, so a 100-byte text
      // counts as 100 although its row shows 80.
      SetListItem(*r, name, static_cast<uint32_t>(number), static_cast<uint32_t>(text.size()));
      list.SetRowData(row, r->data());
    }
    list.SetRowText(row, 1, number ? std::to_string(number) : std::string());
    list.SetRowText(row, 2, std::to_string(text.size()));
    list.SetRowText(row, 3, ShownListText(text, shown));
  }
  SortListItems(list, 0, 1);
}

// ---- Text ---------------------------------------------------------------------------------

CDlgSelectText::CDlgSelectText(ProjectServices& app, int mode, plat::Rect* position, plat::Window* parent)
    : plat::Dialog(qxres::Dialog(ctl::dlg::Text), parent), app_(app), position_(position) {
  // Mode 0 is for opening and mode 1 for choosing; another mode leaves caption_ empty, and
  // OnInitDialog then keeps the caption the dialog has. The optional position is read when the
  // dialog opens and written when it closes, so the caller's rectangle has to live that long.
  if (mode == 0) caption_ = qxres::LoadString(kOpenTextCaption);
  else if (mode == 1) caption_ = qxres::LoadString(kSelectTextCaption);
  buffer_ = AllocateBuffer();
  simpleDisplay_ = app_.settings().BriefList;
  OnClicked(sel::SimpleDisplay,
            [this] { ApplySimpleDisplayStyle(Item(sel::SimpleDisplay), Item(sel::TextList), simpleDisplay_); });
  // OK follows the selection, so it is turned off again when the selection is lost.
  On(sel::TextList, plat::Notify::SelChange,
     [this] { Item(plat::kIdOk).Enable(Item(sel::TextList).NextSelected() >= 0); });
  On(sel::TextList, plat::Notify::DoubleClicked, [this] { OnOK(); });
  On(sel::TextList, plat::Notify::ColumnClick, [this] { OnColumnClick(); });
}

// The order counts: the view must be set before the kept sorting is looked at, since that is
// applied in the report view alone, and the rows must be in their final order before one is
// scrolled to the top.
bool CDlgSelectText::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  plat::Control& list = Item(sel::TextList);
  list.SetImageList(&qxres::ListImages(false), true);
  if (!caption_.empty()) SetCaption(caption_);
  FillTextList(list, buffer_.get(), app_.project());
  SetDialogStatusLine(*this, FormatText(AppText(kExistTexts), list.rowCount()));
  Item(sel::SimpleDisplay).SetCheck(simpleDisplay_ ? 1 : 0);
  ApplySimpleDisplayStyle(Item(sel::SimpleDisplay), list, simpleDisplay_);
  ListViewState state;
  if ((list.style() & plat::style::kListViewMask) == plat::style::kReport &&
      app_.LoadListViewState(ctl::dlg::Text, state) && state.column >= 0 && state.column < 4) {
    SortTextColumn(list, state.column, state.order);
    // sortOrder_ holds the order for the next click on a heading, not the present one. After
    // restoring an ascending column (1) it is set to 0, so the next click there reverses the rows.
    sortOrder_[state.column] = state.order ? 0 : 1;
    sortColumn_ = state.column;
    ScrollRowToTop(list, state.topIndex);
  }
  // An empty rectangle means the caller has no position yet, and the dialog stays where it was
  // placed.
  if (position_ && position_->Width() > 0 && position_->Height() > 0) MoveWindow(*position_);
  return true;
}

void CDlgSelectText::OnColumnClick() {
  int column = notifyInfo().column;
  if (column < 0 || column >= 4) return;
  // Sorts with the order waiting for this column and then flips it, so repeated clicks on one
  // heading alternate. Each column keeps its own order.
  SortTextColumn(Item(sel::TextList), column, sortOrder_[column]);
  sortOrder_[column] ^= 1;
  sortColumn_ = column;
}

// A double click also ends here, so the selection is checked again even though the OK button is
// disabled without one.
void CDlgSelectText::OnOK() {
  plat::Control& list = Item(sel::TextList);
  int row = list.NextSelected();
  if (row < 0) return;
  chosenName = plat::StoredName(list.RowText(row, 0));  // the text's name in the code page
  // The waiting order is the opposite of the one shown, so it is turned round before it is kept:
  // after a second click on the size, 1 is waiting and 0 is saved. Cancel does not come here and
  // leaves the earlier state in place.
  app_.SaveListViewState(ListViewState{.dialogId = ctl::dlg::Text,
                                       .column = sortColumn_,
                                       .order = sortOrder_[sortColumn_] ? 0 : 1,
                                       .topIndex = list.topIndex()});
  EndDialog(plat::kIdOk);
}

// Runs after OK and Cancel alike, so the view and the window position are kept in both cases. Once
// the buffer is released the row data must not be used any more.
void CDlgSelectText::OnDestroy() {
  buffer_.reset();
  app_.settings().BriefList = simpleDisplay_;
  if (position_) *position_ = windowRect();
}

// ---- Save Text ----------------------------------------------------------------------------

CDlgSaveText::CDlgSaveText(ProjectServices& app, std::string_view name, uint32_t number, plat::Window* parent)
    : plat::Dialog(qxres::Dialog(ctl::dlg::SaveText), parent), app_(app), name_(name), number_(NumberText(number)) {
  buffer_ = AllocateBuffer();
  simpleDisplay_ = app_.settings().BriefList;
  OnClicked(sav::SimpleDisplay,
            [this] { ApplySimpleDisplayStyle(Item(sav::SimpleDisplay), Item(sav::TextList), simpleDisplay_); });
  // Same alternation as in the open dialog, but the column is not remembered, because this dialog
  // does not save its sorting.
  On(sav::TextList, plat::Notify::ColumnClick, [this] {
    int column = notifyInfo().column;
    if (column < 0 || column >= 4) return;
    SortTextColumn(Item(sav::TextList), column, sortOrder_[column]);
    sortOrder_[column] ^= 1;
  });
}

bool CDlgSaveText::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  plat::Control& list = Item(sav::TextList);
  list.SetImageList(&qxres::ListImages(false), true);
  FillTextList(list, buffer_.get(), app_.project());
  Item(sav::Name).SetText(ShownFileName(name_));
  Item(sav::Name).SetLimit(8);
  Item(sav::Number).SetText(number_);
  // Five digits at most, and the edit style takes digits only, which keeps the value well within
  // the range strtol can return.
  Item(sav::Number).SetLimit(5);
  Item(sav::Number).ModifyStyle(0, plat::style::kEditNumber);
  SetFocusTo(sav::Name);
  Item(sav::SimpleDisplay).SetCheck(simpleDisplay_ ? 1 : 0);
  ApplySimpleDisplayStyle(Item(sav::SimpleDisplay), list, simpleDisplay_);
  return true;
}

// Checks the name first, then the number, and asks before anything is replaced. A refusal or a
// Cancel puts the focus on the field concerned and leaves the dialog open. Nothing in the project
// changes here; the caller acts on chosenName and chosenNumber after OK.
void CDlgSaveText::OnOK() {
  Project& project = app_.project();
  // The name is kept in the code page; a character it lacks leaves no valid name.
  std::string name = StoredFileName(Item(sav::Name).text());
  std::string numberText = Item(sav::Number).text();
  // An empty field and a typed 0 both give 0, which means no number is wanted and skips the number
  // checks below.
  long number = numberText.empty() ? 0 : std::strtol(numberText.c_str(), nullptr, 10);
  auto stay = [this](plat::CtrlId field) { SetFocusTo(field); };

  if (!IsValidBaseName(name)) {
    ShowWarning(msg::E200, kNameInvalid);
    return stay(sav::Name);
  }
  // The slot limit matters for a new name alone, as an existing text is replaced in its own slot.
  // An existing name leads to the overwrite question instead.
  if (project.texts.Find(name) < 0) {
    if (project.texts.GetCount() >= TextList::kSlots) {
      ShowWarningId(msg::E202);
      return stay(sav::Name);
    }
  } else if (AskOkCancel(kOverwriteQuestion) != plat::kIdOk) {
    return stay(sav::Name);
  }
  if (number != 0) {
    if (number < 1 || number > app_.GetTextNumberLimit()) {
      ShowWarning(msg::E200, kNumberOutside);
      return stay(sav::Number);
    }
    const char* holder = project.registrations.GetNameAt(static_cast<int>(number), kRegistrationText);
    // A number already held by this same text is no conflict, so saving MINE under its own 9 again
    // does not ask.
    if (holder && *holder && name != holder && AskOkCancel(kNumberTakenQuestion) != plat::kIdOk) {
      return stay(sav::Number);
    }
    // Asks when the text already stands under a different number: MINE under 9, saved as 4, gets
    // this question after the overwrite question.
    int current = project.registrations.Find(name, kRegistrationText);
    if (current != 0 && current != number && AskOkCancel(kReregisterQuestion) != plat::kIdOk) {
      return stay(sav::Number);
    }
  }
  chosenName = name;
  chosenNumber = static_cast<uint32_t>(number);
  EndDialog(plat::kIdOk);
}

void CDlgSaveText::OnDestroy() {
  buffer_.reset();
  app_.settings().BriefList = simpleDisplay_;
}

// ---- New Text -----------------------------------------------------------------------------

CDlgNewText::CDlgNewText(ProjectServices& app, plat::Window* parent)
    : plat::Dialog(qxres::Dialog(ctl::dlg::NewText), parent), app_(app) {
  OnClicked(txt::New, [this] { OnNew(); });
  OnClicked(txt::Open, [this] { OnOpen(); });
  OnClicked(txt::Save, [this] { OnSave(); });
  OnClicked(txt::Delete, [this] { OnDelete(); });
  // Wraps a clipboard or undo step so that the focus returns to the text and the position is
  // refreshed afterwards. The handler copies op because it runs long after this constructor has
  // returned.
  auto editCommand = [this](plat::CtrlId id, auto op) {
    OnClicked(id, [this, op] {
      plat::Control& edit = Item(txt::Text);
      op(edit);
      SetFocusTo(txt::Text);
      ShowPosition();
    });
  };
  editCommand(txt::Cut, [](plat::Control& e) {
    std::string sel = e.SelectedText();
    // The selection is removed only once the clipboard has taken it, so a failed copy loses no
    // text.
    if (!sel.empty() && plat::CurrentUi().clipboard().SetText(sel)) e.ReplaceSel("");
  });
  editCommand(txt::Copy, [](plat::Control& e) {
    std::string sel = e.SelectedText();
    if (!sel.empty()) plat::CurrentUi().clipboard().SetText(sel);
  });
  editCommand(txt::Paste, [](plat::Control& e) {
    if (auto t = plat::CurrentUi().clipboard().GetText()) e.ReplaceSel(*t);
  });
  editCommand(txt::Undo, [](plat::Control& e) { e.Undo(); });
  On(txt::Text, plat::Notify::Changed, [this] { ShowPosition(); });
}

bool CDlgNewText::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  struct ButtonSpec {
    plat::CtrlId id;
    const char* picture;
    uint32_t tip;
    int gap;  // dialog units right of the previous button
  };
  // The gaps add up from the left edge of NEW: OPEN starts at 15, SAVE at 30, DELETE at 45 and CUT
  // at 65. A gap of 15 puts buttons edge to edge; 20 leaves 5 units between groups.
  static const ButtonSpec kButtons[] = {
      {.id = txt::New, .picture = "NEW", .tip = msg::New, .gap = 0},
      {.id = txt::Open, .picture = "OPEN", .tip = msg::Open, .gap = 15},
      {.id = txt::Save, .picture = "SAVE", .tip = msg::Save, .gap = 15},
      {.id = txt::Delete, .picture = "DELETE", .tip = msg::Delete, .gap = 15},
      {.id = txt::Cut, .picture = "CUT", .tip = msg::Cut, .gap = 20},
      {.id = txt::Copy, .picture = "COPY", .tip = msg::Copy, .gap = 15},
      {.id = txt::Paste, .picture = "PASTE", .tip = msg::Paste, .gap = 15},
      {.id = txt::Undo, .picture = "UNDO", .tip = msg::Undo, .gap = 20},
  };
  // One row at the top edge of NEW, which keeps its place; 22 x 22 pixels are 15 x 15 dialog
  // units of the template's font.
  plat::Rect at = Item(txt::New).pos();
  for (const ButtonSpec& b : kButtons) {
    at.left += b.gap;
    Item(b.id).SetPos(plat::Rect{at.left, at.top, at.left + 15, at.top + 15});
    CTipBitmapButton button;
    button.Attach(*this, b.id);
    std::string name = b.picture;
    // The picture names are the base name and a state letter, for example NEWU and NEWD for the
    // button NEW.
    auto load = [&](const char* state) { return std::make_shared<const plat::Surface>(qxres::ButtonPicture(name + state)); };
    button.LoadBitmaps(load("U"), load("D"), load("F"), load("X"));
    button.AddToolTip(b.tip);
  }
  plat::Control& edit = Item(txt::Text);
  // The program editors' font of the settings, for the text and the position.
  edit.SetFont(SystemFontOf(app_.settings()));
  Item(txt::Position).SetFont(SystemFontOf(app_.settings()));
  edit.SetLimit(kTextMaxChars);
  SetTabStopsEvery(edit, 16);
  SetFocusTo(txt::Text);
  // The timer follows the caret when it moves without a change of the text, for which no Changed
  // notification arrives.
  timer_ = SetFreeTimer(*this, 100);
  ShowNameAndNumber();
  // Must come before the call below, because ShowPosition returns at once while ready_ is false.
  ready_ = true;
  ShowPosition();
  return true;
}

void CDlgNewText::OnTimer(uint32_t id) {
  if (id == timer_) ShowPosition();
}

// Called from the timer, after edits and after the edit commands, so it remembers what is shown
// and sets the text only when that has changed.
void CDlgNewText::ShowPosition() {
  if (!ready_) return;
  plat::Control& edit = Item(txt::Text);
  if (edit.selStart() != edit.selEnd()) {
    if (!operatingShown_) {
      Item(txt::Position).SetText(qxres::LoadString(kOperating));
      operatingShown_ = true;
      // Forgets the last position, so that the next one without a selection is written out again.
      shownLine_ = shownColumn_ = -1;
    }
    return;
  }
  const std::string& t = edit.text();
  // The caret is held within the text, so the loop below cannot read past its end. It is a byte
  // offset into the UTF-8 text.
  size_t caret = std::min(static_cast<size_t>(std::max(edit.selStart(), 0)), t.size());
  int line = 1;
  size_t lineStart = 0;
  for (size_t i = 0; i < caret; ++i) {
    if (t[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  }
  // As the Tab key counts it: positions of the code page the text is stored in.
  int column = static_cast<int>(plat::CodePageLength(std::string_view(t).substr(lineStart, caret - lineStart))) + 1;
  if (line == shownLine_ && column == shownColumn_ && !operatingShown_) return;
  shownLine_ = line;
  shownColumn_ = column;
  operatingShown_ = false;
  Item(txt::Position).SetText(FormatText(AppText(kPositionFormat), line, column));
}

// Inserts blanks up to the next multiple of four columns. A selection is first collapsed to its
// start, so the selected text is kept and moved along, not replaced.
void CDlgNewText::InsertTab() {
  plat::Control& edit = Item(txt::Text);
  int start = std::min(edit.selStart(), edit.selEnd());
  edit.SetSel(start, start);
  const std::string& t = edit.text();
  // The search begins before the caret, so a line break right at the caret belongs to the line
  // being edited. For "x\nabcd" with the caret at 6 the break is at 1, the line starts at 2 and
  // the column is 4. At the start of the text there is nothing to search and the line starts at 0.
  size_t lineStart = t.find_last_of('\n', start > 0 ? static_cast<size_t>(start - 1) : std::string::npos);
  lineStart = lineStart == std::string::npos || start == 0 ? 0 : lineStart + 1;
  // The column counts as the text is stored: a double-byte character takes two.
  int column = static_cast<int>(plat::CodePageLength(std::string_view(t).substr(lineStart, size_t(start) - lineStart)));
  edit.ReplaceSel(std::string(static_cast<size_t>(4 - column % 4), ' '));
  // Marks the text as edited, so that CanDiscard asks before the blanks are lost.
  edit.SetModified(true);
  edit.ScrollCaret();
  ShowPosition();
}

bool CDlgNewText::OnKeyDown(plat::CtrlId focus, int virtualKey, bool shift, bool ctrl) {
  // Takes the plain Tab key in the text alone; with Shift or Ctrl, or in another control, the key
  // is reported as not handled.
  if (focus == txt::Text && virtualKey == kVirtualTab && !shift && !ctrl) {
    InsertTab();
    return true;
  }
  return false;
}

// The common gate for new, open, OK and Cancel: an unmodified text passes without a question,
// otherwise the user must confirm.
bool CDlgNewText::CanDiscard() {
  if (!Item(txt::Text).modified()) return true;
  return AskOkCancel(kDiscardQuestion) == plat::kIdOk;
}

void CDlgNewText::ShowNameAndNumber() {
  Item(txt::Name).SetText(ShownFileName(name_));  // kept in the code page
  Item(txt::Number).SetText(NumberText(number_));
}

void CDlgNewText::OnNew() {
  if (CanDiscard()) {
    plat::Control& edit = Item(txt::Text);
    edit.SetText("");
    // Has to follow the change of the text, so that the cleared editor counts as unmodified and
    // the next command does not ask.
    edit.SetModified(false);
    name_.clear();
    number_ = 0;
    ShowNameAndNumber();
  }
  SetFocusTo(txt::Text);
}

void CDlgNewText::OnOpen() {
  CDlgSelectText select(app_, 0, nullptr, this);
  // The question about unsaved changes comes after a text has been chosen, so cancelling the list
  // never asks it.
  if (select.DoModal() == plat::kIdOk && CanDiscard()) {
    Project& project = app_.project();
    std::string text;
    project.texts.GetText(text, select.chosenName);
    plat::Control& edit = Item(txt::Text);
    edit.SetText(ShownText(text));
    edit.SetModified(false);
    name_ = select.chosenName;
    // The lowest number is shown when the text has several, and 0 leaves the field blank.
    number_ = static_cast<uint32_t>(project.registrations.Find(name_, kRegistrationText));
    ShowNameAndNumber();
  }
  SetFocusTo(txt::Text);
}

// Checks that need no input come first, then the Save Text dialog, and the project is changed
// last. Each early return leaves the text marked as modified, so closing afterwards still asks.
void CDlgNewText::OnSave() {
  Project& project = app_.project();
  plat::Control& edit = Item(txt::Text);
  SetFocusTo(txt::Text);
  // Unlike Save Text, which still lets an existing name through, this refuses any save while the
  // list is full, including one meant to delete.
  if (project.texts.GetCount() >= TextList::kSlots) {
    ShowWarningId(msg::E202);
    return;
  }
  // The text list holds the project's code page; a character it lacks is refused.
  std::string stored;
  if (!StoreFieldText(*this, txt::Text, stored)) return;
  std::string text = WithCrLf(stored);
  if (text.find(kListSeparator) != std::string::npos) {
    std::string middle = FormatText(AppText(kInvalidTextFormat), kListSeparator);
    ShowWarningIdsWithText(msg::E200, middle.c_str(), 0);
    return;
  }
  CDlgSaveText save(app_, name_, number_, this);
  if (save.DoModal() != plat::kIdOk) return;
  // Saving an empty text means deleting the chosen one. For an existing name this question follows
  // the overwrite question of the dialog, and a Cancel leaves the text and its numbers untouched.
  if (text.empty()) {
    if (AskOkCancel(kDeleteQuestion) != plat::kIdOk) return;
    RemoveTextAndNumbers(project, save.chosenName);
    name_.clear();
    number_ = 0;
  } else {
    project.texts.Put(text, save.chosenName);
    // A blank number leaves the registrations alone: GREET under 12, saved without a number, keeps
    // 12, and the search below brings it back into the field.
    if (save.chosenNumber) {
      project.registrations.SetName(save.chosenName, static_cast<int>(save.chosenNumber), kRegistrationText);
    }
    name_ = save.chosenName;
    number_ = static_cast<uint32_t>(project.registrations.Find(name_, kRegistrationText));
  }
  edit.SetModified(false);
  ShowNameAndNumber();
}

void CDlgNewText::OnDelete() {
  CDlgSelectText select(app_, 1, nullptr, this);
  if (select.DoModal() == plat::kIdOk) {
    // There is no further question, so Cancel in the list is the last chance to keep the text. The
    // numbers go with it, as for an empty save.
    RemoveTextAndNumbers(app_.project(), select.chosenName);
  }
  SetFocusTo(txt::Text);
}

// OK does not save. A modified text is given up after the question like on Cancel, and the project
// keeps what OnSave last wrote. The text is copied before the dialog ends, while the control can
// still be read.
void CDlgNewText::OnOK() {
  if (!CanDiscard()) return;
  text_ = Item(txt::Text).text();
  EndDialog(plat::kIdOk);
}

void CDlgNewText::OnCancel() {
  if (CanDiscard()) EndDialog(plat::kIdCancel);
}

void CDlgNewText::OnDestroy() {
  // Zero means no timer is running, so the dialog can be destroyed even if none was started.
  if (timer_) KillTimer(timer_);
  timer_ = 0;
}
