/*
 * Holds the small dialogs that let the user pick an icon, a text, a file or the bits of a word,
 * and the helpers that place them and fill their icon lists. The icon, text and bit dialogs fill
 * their controls in OnInitDialog and store the choice in a public member in OnOK. In the icon and
 * text lists a double click counts as OK, and OK without a selection leaves the dialog open. The
 * file dialog only collects a specification and passes it to the UI back end.
 */
#include "editor/common/dialogs/pickers.h"

#include <cstdio>

#include "editor/res/control_ids.h"
#include "editor/res/res_tables.h"

namespace {

// Only the pointers are kept, so the lists must outlive every use of them here. While they are
// null, the icon dialog adds no rows.
const plat::ImageList* g_smallIcons = nullptr;
const plat::ImageList* g_bigIcons = nullptr;

}  // namespace

void SetAppIconLists(const plat::ImageList* small, const plat::ImageList* big) {
  g_smallIcons = small;
  g_bigIcons = big;
}

// Alignment 0 leaves the window where it is; 2 centres it on x, 3 puts its right edge there, and
// other values its left edge. At x = 300 a window 200 wide starts at 200, 100 or 300.
void PlaceAtPoint(plat::Window& wnd, int x, int y, int alignment) {
  if (alignment == 0) return;
  const plat::Rect& r = wnd.windowRect();
  int w = r.Width(), h = r.Height();
  if (alignment == 2) x -= w / 2;
  else if (alignment == 3) x -= w;
  plat::Size screen = plat::CurrentUi().ScreenClientArea();
  // A window that would pass the right or bottom edge is pushed back: on a screen 1024 wide, x =
  // 900 with width 200 becomes 824.
  if (x + w > screen.cx) x = screen.cx - w;
  if (y + h > screen.cy) y = screen.cy - h;
  wnd.MoveWindow(plat::Rect{x, y, x + w, y + h});
}

void SetIconListImages(plat::Control& listView, bool big) {
  listView.SetImageList(big ? g_bigIcons : g_smallIcons, false);
}

void InsertIconItem(plat::Control& listView, int image) { listView.InsertRow(0, "", image); }

void SetIconItemImage(plat::Control& listView, int image) {
  if (listView.rowCount() > 0) listView.SetRowImage(0, image);
}

// ---- Select icon ---------------------------------------------------------------------------

CDlgSelectIcon::CDlgSelectIcon(plat::Window* parent) : plat::Dialog(qxres::Dialog(ctl::dlg::SelectIcon), parent) {
  OnClicked(ctl::SelectIcon::BigIcons, [this] { FillIcons(); });
  On(ctl::SelectIcon::Icons, plat::Notify::DoubleClicked, [this] { OnOK(); });
}

bool CDlgSelectIcon::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  FillIcons();
  return true;
}

// Attaches the list for the check box's state and lays the icons out in rows of 8.
void CDlgSelectIcon::FillIcons() {
  plat::Control& list = Item(ctl::SelectIcon::Icons);
  bool big = Item(ctl::SelectIcon::BigIcons).check() != 0;
  SetIconListImages(list, big);
  // Rows are added only once; later clicks on the check box just change the images and positions.
  // Row i shows image i, which lets OnOK return the row number as the icon index.
  if (list.rowCount() == 0) {
    int count = g_smallIcons ? static_cast<int>(g_smallIcons->images.size()) : 0;
    for (int i = 0; i < count; ++i) {
      char label[16];
      std::snprintf(label, sizeof label, "%04d", i);
      list.InsertRow(i, label, i);
    }
  }
  int s = big ? 32 : 16;
  for (int i = 0; i < list.rowCount(); ++i) {
    // Large icons stand 80 pixels apart across and 40 down, small ones 64 and 24. Icon 10 is in
    // column 2 of row 1, so at (160, 40) or (128, 24).
    list.SetRowPosition(i, plat::Point{(i % 8) * (s + 48), (i / 8) * (s + 8)});
  }
}

void CDlgSelectIcon::OnOK() {
  int chosen = Item(ctl::SelectIcon::Icons).NextSelected();
  if (chosen < 0) return;
  iconIndex = chosen;
  EndDialog(plat::kIdOk);
}

// ---- Browse --------------------------------------------------------------------------------

CDlgBrowse::CDlgBrowse(int x, int y, int alignment, std::vector<std::string> texts, plat::Window* parent)
    : plat::Dialog(qxres::Dialog(ctl::dlg::Browse), parent),
      x_(x),
      y_(y),
      alignment_(alignment),
      texts_(std::move(texts)) {
  On(ctl::Browse::List, plat::Notify::DoubleClicked, [this] { OnOK(); });
}

bool CDlgBrowse::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  PlaceAtPoint(*this, x_, y_, alignment_);
  plat::Control& list = Item(ctl::Browse::List);
  // Appending in order makes the list position equal to the index in texts_, which OnOK returns as
  // selected.
  for (const auto& t : texts_) list.InsertString(list.count(), t);
  return true;
}

void CDlgBrowse::OnOK() {
  int sel = Item(ctl::Browse::List).curSel();
  if (sel < 0) return;
  selected = sel;
  EndDialog(plat::kIdOk);
}

// ---- Select file ---------------------------------------------------------------------------

CDlgSelectFile::CDlgSelectFile(bool open, const char* defaultExt, const char* fileName, uint32_t flags,
                               const char* filter, const char* title, plat::Window*) {
  spec_.open = open;
  spec_.defaultExt = defaultExt ? defaultExt : "";
  spec_.fileName = fileName ? fileName : "";
  spec_.flags = flags;
  spec_.filter = filter ? filter : "";
  spec_.title = title ? title : "Select file";
  spec_.okText = "Select(&S)";
}

int CDlgSelectFile::DoModal() { return plat::CurrentUi().RunFileDialog(spec_); }

// ---- Bit browse ----------------------------------------------------------------------------

CDlgBitBrowse::CDlgBitBrowse(int x, int y, int alignment, uint16_t value, plat::Window* parent)
    : plat::Dialog(qxres::Dialog(ctl::dlg::BitBrowse), parent), value(value), x_(x), y_(y), alignment_(alignment) {
  for (int bit = 0; bit < 16; ++bit) {
    plat::CtrlId id = BitButton(bit);
    // The label follows the check state, so each button reads as its bit's digit. The id is
    // captured by value because the handler runs after the loop has ended.
    OnClicked(id, [this, id] { Item(id).SetText(Item(id).check() ? "1" : "0"); });
  }
}

bool CDlgBitBrowse::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  PlaceAtPoint(*this, x_, y_, alignment_);
  for (int bit = 0; bit < 16; ++bit) {
    plat::Control& b = Item(BitButton(bit));
    bool set = (value >> bit) & 1;
    b.SetCheck(set ? 1 : 0);
    b.SetText(set ? "1" : "0");
  }
  return true;
}

void CDlgBitBrowse::OnOK() {
  // The word is put together from the buttons and stored only on OK, so until then value keeps
  // what the caller passed. Buttons 0 and 2 checked give 1 + 4 = 5.
  uint16_t v = 0;
  for (int bit = 0; bit < 16; ++bit) {
    if (Item(BitButton(bit)).check()) v = static_cast<uint16_t>(v | (1u << bit));
  }
  value = v;
  EndDialog(plat::kIdOk);
}
