/*
 * Asks for the number of divisions or corners before a scale or polygon is drawn, and lets the
 * user pick elements of the document from a list. The two number dialogs set up their field and
 * spin button on opening and test the range when the value is saved. The list dialog fills its
 * rows once, on opening, and stores an element reference with each row. OK and its two buttons all
 * end in Finish, which collects the references of the selected rows and the action for the caller
 * to read after closing.
 */
#include "editor/view/view_dialogs.h"

#include <algorithm>
#include <cstdio>

#include "editor/common/code_page_text.h"
#include "editor/common/dialogs/dialog_setup.h"
#include "editor/common/messages.h"
#include "editor/common/dialogs/pickers.h"
#include "editor/doc/qx_doc.h"
#include "editor/elements/gdi_toolkit.h"
#include "editor/elements/list_texts.h"
#include "editor/elements/shared_list_texts.h"
#include "editor/res/message_ids.h"
#include "model/element_class.h"
#include "model/slot_table.h"
#include "platform/ui/backend.h"
#include "editor/res/control_ids.h"
#include "editor/res/res_tables.h"
#include "editor/res/string_table.h"

namespace {

namespace scale = ctl::PropertyScale;
namespace polygon = ctl::PropertyPolygon;
constexpr uint32_t kLineScaleCaption = msg::LineScale, kCircleScaleCaption = msg::CircleScale;
constexpr uint32_t kDivisionOutside = msg::DivisionNumberOutside, kAngleOutside = msg::AngleOutside;

}  // namespace

CDlgScaleProp::CDlgScaleProp(int m, plat::Window* parent)
    : plat::Dialog(qxres::Dialog(ctl::dlg::PropertyScale), parent), mode(m) {}

bool CDlgScaleProp::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  SetCaption(qxres::LoadString(mode == 1 ? kLineScaleCaption : kCircleScaleCaption));
  // The direction controls stay in the dialog for a circle scale but are disabled.
  for (plat::CtrlId id : {scale::DirectionGroup, scale::XAxis, scale::YAxis}) Item(id).Enable(mode == 1);
  const EditLimit limits[] = {{scale::Divisions, 3, 0x2000}};
  LimitEditFields(*this, limits, 1);
  const SpinRange ranges[] = {{scale::DivisionsSpin, 1, 640}};
  SetSpinRanges(*this, ranges, 1);
  SetFocusTo(scale::Divisions);
  // False says that the focus has been set here, following the Windows convention for this
  // handler.
  return false;
}

bool CDlgScaleProp::DoDataExchange(plat::Exchange& dx) {
  dx.Radio(scale::XAxis, direction).Int(scale::Divisions, divisions, kDivisionOutside);
  if (!dx.Saving() || !dx.ok()) return dx.ok();
  // A typed number need not have come from the spin button, so its range is tested again: 640
  // passes, while 0 and 641 fail with the message tied to the field.
  if (divisions < 1 || divisions > 640) return dx.Fail(kDivisionOutside, scale::Divisions);
  return true;
}

CDlgPolygonProp::CDlgPolygonProp(plat::Window* parent)
    : plat::Dialog(qxres::Dialog(ctl::dlg::PropertyPolygon), parent) {}

bool CDlgPolygonProp::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  const EditLimit limits[] = {{polygon::Corners, 2, 0x2000}};
  LimitEditFields(*this, limits, 1);
  const SpinRange ranges[] = {{polygon::CornersSpin, 3, 48}};
  SetSpinRanges(*this, ranges, 1);
  SetFocusTo(polygon::Corners);
  return false;
}

bool CDlgPolygonProp::DoDataExchange(plat::Exchange& dx) {
  dx.Int(polygon::Corners, corners, kAngleOutside);
  // Filling the field from the member, or a number that could not be read, ends here; the range
  // matters for a value being saved.
  if (!dx.Saving() || !dx.ok()) return dx.ok();
  if (corners < 3 || corners > 48) return dx.Fail(kAngleOutside, polygon::Corners);
  return true;
}

// ---- List browse ----

namespace {
namespace browse = ctl::ListBrowse;
constexpr uint32_t kExistText = msg::ExistDatasDatasHaveSelected, kDataHeading = msg::Data;
}  // namespace

// The document and display information are kept as references, so both must outlive the dialog.
CDlgListBrowse::CDlgListBrowse(const CQxDoc& doc, const ScreenDisplayInfo& info, plat::Window* parent)
    : plat::Dialog(qxres::Dialog(ctl::dlg::ListBrowse), parent), doc_(doc), info_(info) {
  OnClicked(browse::Attribute, [this] { Finish(1); });
  OnClicked(browse::EditContents, [this] {
    int n = 0;
    for (int r = Item(browse::List).NextSelected(); r >= 0; r = Item(browse::List).NextSelected(r)) ++n;
    // The count covers all selected rows, not just parts: a part chosen together with a drawing
    // also gives the warning, and the dialog stays open.
    if (n > 1) {
      ShowWarningId(msg::W008);
      return;
    }
    Finish(2);
  });
  On(browse::List, plat::Notify::SelChange, [this] { UpdateButtons(); });
}

bool CDlgListBrowse::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  plat::CurrentUi().BeginWaitCursor();
  plat::Control& list = Item(browse::List);
  SetIconListImages(list, false);
  std::vector<int> widths;
  MeasureColumnWidths(widths, [](const std::string& t) { return plat::CurrentUi().StatusTextWidth(t); },
                      {qxres::LoadString(kDataHeading)});
  list.InsertColumn(0, qxres::LoadString(kDataHeading), std::max(widths.empty() ? 0 : widths[0], list.pos().Width() - 24));
  // Shown for the same document kinds whose parts are listed below.
  Item(browse::EditContents).Show(IsScreenDocKind(uint16_t(doc_.kind)));
  const ScreenData& c = doc_.content;
  int rows = 0, selected = 0;
  auto add = [&](const std::string& text, int image, uint32_t ref, uint16_t flags) {
    list.InsertRow(rows, ShownText(text), image);  // names and comments are in the code page
    list.SetRowData(rows, ref);
    // The list opens with the document's current selection already picked.
    if (flags & kSlotSelected) {
      list.SetRowSelected(rows, true);
      ++selected;
    }
    ++rows;
  };
  for (int i = 0; i < c.drawings.count; ++i) {
    const ElementSlot& s = c.drawings.slots[size_t(i)];
    if (!s.Used()) continue;
    std::string text;
    DescribeDrawing(s, text, 0);
    // The reference carries the slot index, not the row number, because unused slots are skipped
    // and the two can differ. Slot 3 puts 0x30000 above the class in the low word.
    add(text, 10, kElementDrawing | (uint32_t(i) << 16), s.flags);
  }
  char no[16];
  for (int i = 0; i < c.controls.count; ++i) {
    const ElementSlot& s = c.controls.slots[size_t(i)];
    if (!s.Used()) continue;
    std::string text;
    DescribeControl(s, text, info_.cellPitch, 0);
    // The number shown starts at 1, so slot 0 reads No.0001.
    std::snprintf(no, sizeof no, "No.%04d ", i + 1);
    add(no + text, 11, kElementControl | (uint32_t(i) << 16), s.flags);
  }
  if (IsScreenDocKind(uint16_t(doc_.kind))) {
    for (int i = 0; i < c.parts.count; ++i) {
      const PartSlot& s = c.parts.slots[size_t(i)];
      if (!s.Used()) continue;
      std::string text;
      DescribePart(s, text, 0);
      std::snprintf(no, sizeof no, "No.%04d ", i + 1);
      add(no + text, 8, kElementPart | (uint32_t(i) << 16), s.flags);
    }
  }
  char status[96];
  // The string resource is itself the format: it must take two ints, first the rows and then the
  // selected ones. Text beyond 95 characters is cut off.
  std::snprintf(status, sizeof status, qxres::LoadString(kExistText).c_str(), rows, selected);
  Item(browse::Status).SetText(status);
  UpdateButtons();
  plat::CurrentUi().EndWaitCursor();
  return true;
}

void CDlgListBrowse::UpdateButtons() {
  const plat::Control& list = Item(browse::List);
  bool any = false, part = false;
  for (int r = list.NextSelected(); r >= 0; r = list.NextSelected(r)) {
    any = true;
    // The low word of the row data is the element class; one part among the selected rows is
    // enough to enable the contents button.
    part |= (list.rows()[size_t(r)].data & 0xFFFF) == kElementPart;
  }
  Item(browse::Attribute).Enable(any);
  Item(browse::EditContents).Enable(part);
}

void CDlgListBrowse::Finish(int chosenAction) {
  references.clear();
  const plat::Control& list = Item(browse::List);
  for (int r = list.NextSelected(); r >= 0; r = list.NextSelected(r)) references.push_back(uint32_t(list.rows()[size_t(r)].data));
  action = chosenAction;
  // Each action closes with the same OK result, so the caller has to read action to tell them
  // apart.
  EndDialog(plat::kIdOk);
}

void CDlgListBrowse::OnOK() { Finish(0); }
