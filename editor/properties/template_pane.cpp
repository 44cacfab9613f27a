/*
 * Edits up to eight name and value pairs through its own copies of the strings. The constructor
 * fills the copies from the table, the exchange moves them to and from the edits, and destroying
 * the window reads the edits once more and stores the values alone. The table is held by a bare
 * pointer, so it has to outlive the window.
 */
#include "editor/properties/template_pane.h"

#include <algorithm>

#include "editor/common/dialogs/dialog_setup.h"
#include "editor/properties/oper_panes.h"
#include "editor/res/res_tables.h"

namespace {
// Row k's name edit is RowName1 + 2k, its value edit the one after.
namespace pane = ctl::TemplatePane;
static_assert(pane::RowValue1 == pane::RowName1 + 1 && pane::RowName8 == pane::RowName1 + 14 &&
              pane::RowValue8 == pane::RowName1 + 15);
constexpr size_t kValueChars = 32;
}  // namespace

CParamTemplate::CParamTemplate(TemplateTable* table, int first, plat::Window* parent)
    : plat::Dialog(qxres::Dialog(ctl::dlg::TemplatePane), parent), table_(table), first_(first) {
  OnClicked(ctl::PaneDefault, [] {});
  // The last group may be short: with 10 pairs and first_ 8, rows 0 and 1 are filled and the other
  // six stay empty.
  int last = std::min(table_->GetCount(), first_ + 8);
  for (int i = first_; i < last; ++i) table_->GetAt(i, names_[size_t(i - first_)], values_[size_t(i - first_)]);
}

bool CParamTemplate::OnInitDialog() {
  Item(ctl::PaneDefault).Show(false);
  EditLimit limits[16];
  for (int k = 0; k < 8; ++k) {
    limits[k] = EditLimit{pane::RowName1 + 2u * uint32_t(k), kValueChars, 0};
    limits[8 + k] = EditLimit{pane::RowName1 + 1u + 2u * uint32_t(k), kValueChars, 0};
  }
  LimitEditFields(*this, limits, 16);
  UpdateData(false);
  return true;
}

bool CParamTemplate::DoDataExchange(plat::Exchange& dx) {
  for (int k = 0; k < 8; ++k) {
    dx.CodePageText(pane::RowName1 + plat::CtrlId(2 * k), names_[size_t(k)], kValueChars, sheet_text::kUnstorable);
    dx.CodePageText(pane::RowName1 + plat::CtrlId(2 * k + 1), values_[size_t(k)], kValueChars, sheet_text::kUnstorable);
  }
  return true;
}

void CParamTemplate::OnCancel() { FocusPaneOwner(*this); }

void CParamTemplate::OnDestroy() {
  UpdateData(true);
  // Bounded by the count again, so text typed into a row without a pair is dropped.
  int last = std::min(table_->GetCount(), first_ + 8);
  for (int i = first_; i < last; ++i) table_->SetValueAt(i, values_[size_t(i - first_)]);
}
