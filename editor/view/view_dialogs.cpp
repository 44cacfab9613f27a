#include "editor/view/view_dialogs.h"

#include "editor/common/dialog_setup.h"
#include "editor/res/res_tables.h"
#include "editor/res/string_table.h"

namespace {

constexpr plat::CtrlId kDirectionGroup = 1486, kXAxis = 1301, kYAxis = 1302, kDivisions = 1182, kDivisionSpin = 1183;
constexpr plat::CtrlId kCorners = 1308, kCornerSpin = 1309;
constexpr uint32_t kLineScaleCaption = 61700, kCircleScaleCaption = 61701;
constexpr uint32_t kDivisionOutside = 61702, kAngleOutside = 61703;

}  // namespace

CDlgScaleProp::CDlgScaleProp(int m, plat::Window* parent) : plat::Dialog(qxres::Dialog(256), parent), mode(m) {}

bool CDlgScaleProp::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  SetCaption(qxres::LoadString(mode == 1 ? kLineScaleCaption : kCircleScaleCaption));
  for (plat::CtrlId id : {kDirectionGroup, kXAxis, kYAxis}) Item(id).Enable(mode == 1);
  const EditLimit limits[] = {{kDivisions, 3, 0x2000}};
  LimitEditFields(*this, limits, 1);
  const SpinRange ranges[] = {{kDivisionSpin, 1, 640}};
  SetSpinRanges(*this, ranges, 1);
  SetFocusTo(kDivisions);
  return false;
}

bool CDlgScaleProp::DoDataExchange(plat::Exchange& dx) {
  dx.Radio(kXAxis, direction).Int(kDivisions, divisions, kDivisionOutside);
  if (!dx.Saving() || !dx.ok()) return dx.ok();
  if (divisions < 1 || divisions > 640) return dx.Fail(kDivisionOutside, kDivisions);
  return true;
}

CDlgPolygonProp::CDlgPolygonProp(plat::Window* parent) : plat::Dialog(qxres::Dialog(260), parent) {}

bool CDlgPolygonProp::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  const EditLimit limits[] = {{kCorners, 2, 0x2000}};
  LimitEditFields(*this, limits, 1);
  const SpinRange ranges[] = {{kCornerSpin, 3, 48}};
  SetSpinRanges(*this, ranges, 1);
  SetFocusTo(kCorners);
  return false;
}

bool CDlgPolygonProp::DoDataExchange(plat::Exchange& dx) {
  dx.Int(kCorners, corners, kAngleOutside);
  if (!dx.Saving() || !dx.ok()) return dx.ok();
  if (corners < 3 || corners > 48) return dx.Fail(kAngleOutside, kCorners);
  return true;
}
