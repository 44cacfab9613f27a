/*
 * Runs the dialog that pairs bitmaps with screens: callers load the pairs by index, the list shows
 * them, and callers read them back by index. OnInitDialog gives each row a RowNames record holding
 * the stored names, while the row itself shows converted text. Sorting, typing, emptying and
 * choosing work on the rows and their records; the entries stay as loaded until OnOK copies the
 * records back. The pairs must therefore be set before the dialog opens.
 */
#include "editor/properties/attributes/attr_bitmap_pad.h"

#include <cstdio>
#include <cstring>
#include <functional>

#include "editor/common/code_page_text.h"
#include "editor/common/number_string.h"
#include "editor/elements/shared_list_texts.h"
#include "editor/properties/attributes/attr_services.h"
#include "editor/res/control_ids.h"
#include "editor/res/message_ids.h"
#include "editor/res/res_tables.h"
#include "editor/res/string_table.h"
#include "platform/base/codepage.h"
#include "platform/ui/backend.h"

namespace {

namespace pad = ctl::BitmapPadDialog;
constexpr uint32_t kScreenHeading = msg::Screen3, kBitmapHeading = msg::Bitmap2, kStatusText = msg::BitmapUsed;

// Copies at most 9 bytes, so the zero fill leaves the tenth byte as terminator; a 12-byte name
// loses its last 3.
void CopyName(std::array<char, 10>& field, const std::string& name) {
  field.fill(0);
  std::memcpy(field.data(), name.data(), name.size() < 9 ? name.size() : 9);
}

}  // namespace

CDlgBitmapPad::CDlgBitmapPad(std::string screenFolder, plat::Window* parent)
    : plat::Dialog(qxres::Dialog(ctl::dlg::BitmapPadDialog), parent), folder_(std::move(screenFolder)) {
  On(pad::Links, plat::Notify::ColumnClick, [this] {
    const int column = notifyInfo().column;
    // directions_ has two entries, so a click reported for another column must stop here.
    if (column < 0 || column > 1) return;
    const int ascending = directions_[column];
    Item(pad::Links).SortRows([column, ascending](uintptr_t a, uintptr_t b) {
      int c = CompareRows(reinterpret_cast<const RowNames*>(a), reinterpret_cast<const RowNames*>(b), column);
      return ascending ? c : -c;
    });
    // The stored direction is used first and flipped afterwards. With the initial {0, 1}, the
    // first click on column 0 sorts descending and the next ascending; column 1 starts ascending.
    directions_[column] = ascending ? 0 : 1;
  });
  On(pad::Links, plat::Notify::SelChange, [this] {
    const bool selected = Item(pad::Links).NextSelected() >= 0;
    Item(pad::Delete).Enable(selected);
    Item(pad::Reference).Enable(selected);
  });
  On(pad::Links, plat::Notify::BeginLabelEdit, [this] {
    SetNotifyResult(0);
  });
  On(pad::Links, plat::Notify::EndLabelEdit, [this] {
    const plat::NotifyInfo& info = notifyInfo();
    // Null text means there is nothing to store. Empty text is a different case: it passes the
    // check below and clears the row's screen.
    if (!info.text) return;
    // The typed name (UTF-8) as the records keep it, cut to the 8 bytes of a screen's name; a
    // name the code page cannot hold keeps the row as it was.
    const std::string stored = StoredFileName(*info.text);
    if (stored.empty() && !info.text->empty()) {
      SetNotifyResult(0);
      return;
    }
    std::string text;
    TruncateText(text, stored, 8);
    SetRowScreen(info.item, text);
    SetNotifyResult(0);  // the row's text is set here
  });
  OnClicked(pad::Delete, [this] {
    int row = Item(pad::Links).NextSelected();
    if (row < 0) return;
    SetRowScreen(row, "");
    SetFocusTo(pad::Links);
  });
  OnClicked(pad::Reference, [this] { OnReference(); });
}

int CDlgBitmapPad::SetEntryCount(int n) {
  if (n < 0) n = 0;
  screens_.resize(static_cast<size_t>(n));
  bitmaps_.resize(static_cast<size_t>(n));
  return 1;
}

// Grows the list when needed: index 4 on a list of 2 makes 5 entries, with 2 and 3 left empty. A
// negative index is refused with 0.
int CDlgBitmapPad::SetEntry(const std::string& screen, const std::string& bitmap, int i) {
  if (i < 0) return 0;
  if (static_cast<size_t>(i) >= screens_.size()) SetEntryCount(i + 1);
  screens_[static_cast<size_t>(i)] = screen;
  bitmaps_[static_cast<size_t>(i)] = bitmap;
  return 1;
}

// On a bad index it returns 0 and leaves both output strings untouched.
int CDlgBitmapPad::GetEntry(std::string& screen, std::string& bitmap, int i) const {
  if (i < 0 || i >= entryCount()) return 0;
  screen = screens_[static_cast<size_t>(i)];
  bitmap = bitmaps_[static_cast<size_t>(i)];
  return 1;
}

int CDlgBitmapPad::CompareRows(const RowNames* a, const RowNames* b, int column) {
  if (!a || !b) return 0;
  const char* x = column == 0 ? a->screen.data() : a->bitmap.data();
  const char* y = column == 0 ? b->screen.data() : b->bitmap.data();
  return plat::CompareNoCase(x, y);
}

bool CDlgBitmapPad::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  plat::Control& list = Item(pad::Links);
  list.ModifyStyle(0, plat::style::kShowSelAlways);
  list.SetLimit(8);  // a screen typed in place has at most 8 characters
  std::vector<std::string> headings;
  LoadStringList(headings, kScreenHeading, kBitmapHeading);
  std::vector<int> widths;
  // Estimates 6 units per byte plus 12; the insertion below raises anything under 100. A measured
  // 96 becomes 100, while 102 stays.
  MeasureColumnWidths(widths, [](const std::string& t) { return static_cast<int>(t.size()) * 6 + 12; }, headings);
  for (size_t c = 0; c < headings.size(); ++c) {
    int w = c < widths.size() ? widths[c] : 80;
    list.InsertColumn(static_cast<int>(c), headings[c], w < 100 ? 100 : w);
  }
  plat::CurrentUi().BeginWaitCursor();
  list.DeleteAllRows();
  // Rows hold raw pointers into rowNames_, so they are removed before the records are freed.
  rowNames_.clear();
  for (int i = 0; i < entryCount(); ++i) {
    auto names = std::make_unique<RowNames>();
    CopyName(names->screen, screens_[static_cast<size_t>(i)]);
    CopyName(names->bitmap, bitmaps_[static_cast<size_t>(i)]);
    int row = list.InsertRow(i, ShownFileName(screens_[static_cast<size_t>(i)]));
    list.SetRowData(row, reinterpret_cast<uintptr_t>(names.get()));
    list.SetRowText(row, 1, ShownText(bitmaps_[static_cast<size_t>(i)]));
    // Moving the unique_ptr leaves the record at its heap address, so the pointer given to the row
    // stays valid even when the vector grows.
    rowNames_.push_back(std::move(names));
  }
  plat::CurrentUi().EndWaitCursor();
  char status[64];
  std::snprintf(status, sizeof status, qxres::LoadString(kStatusText).c_str(), entryCount());
  Item(pad::Status).SetText(status);
  Item(pad::Delete).Enable(false);
  Item(pad::Reference).Enable(false);
  return true;
}

void CDlgBitmapPad::SetRowScreen(int row, const std::string& screen) {
  plat::Control& list = Item(pad::Links);
  if (row < 0 || row >= list.rowCount()) return;
  list.SetRowText(row, 0, ShownFileName(screen));
  // The record must follow the shown text, because both sorting and OnOK read the record and not
  // the row.
  if (auto* names = reinterpret_cast<RowNames*>(list.rows()[static_cast<size_t>(row)].data)) {
    CopyName(names->screen, screen);
  }
}

void CDlgBitmapPad::OnReference() {
  int row = Item(pad::Links).NextSelected();
  if (row < 0) return;
  // The screen chooser is an optional service. Without it, or when it returns no choice, the row
  // keeps its screen and focus still returns to the list.
  if (AttrEnv().selectScreen) {
    if (auto chosen = AttrEnv().selectScreen(folder_)) SetRowScreen(row, *chosen);
  }
  SetFocusTo(pad::Links);
}

void CDlgBitmapPad::OnOK() {
  const plat::Control& list = Item(pad::Links);
  // The rows show the names; their records keep them as stored.
  for (int i = 0; i < list.rowCount(); ++i) {
    const auto* names = reinterpret_cast<const RowNames*>(list.rows()[static_cast<size_t>(i)].data);
    if (!names) continue;
    // Entries are written by row position, so after a sort the pairs are stored in the shown
    // order, each screen still beside its bitmap.
    SetEntry(std::string(names->screen.data()), std::string(names->bitmap.data()), i);
  }
  EndDialog(plat::kIdOk);
}
