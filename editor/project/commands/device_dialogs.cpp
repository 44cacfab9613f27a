/*
 * Lets the user edit the devices listed by a project's build, with a main dialog and four helper
 * dialogs. CDlgEditDevice reads the list into devices_, shows the entries whose zero field is 0
 * and writes edits into the entries in memory. OK hands the list to the device operation, while
 * Cancel drops the edits. A row finds its entry through the DeviceListItem in its row data, so
 * rows, items_ and devices_ have to be kept in step. The helper dialogs gather and check input,
 * and their owner reads their members once DoModal has returned OK.
 */
#include "editor/project/commands/device_dialogs.h"

#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>
#include <memory>
#include <new>
#include <optional>

#include "editor/projectdata/app_texts.h"
#include "editor/projectdata/build_records.h"
#include "editor/projectdata/panel_model_table.h"
#include "editor/projectdata/project.h"
#include "editor/common/code_page_text.h"
#include "editor/common/dialogs/dialog_setup.h"
#include "editor/common/dialogs/keyboard.h"
#include "editor/common/dialogs/tenkey.h"
#include "editor/common/file_routines.h"
#include "editor/common/messages.h"
#include "editor/common/number_string.h"
#include "editor/elements/shared_list_texts.h"
#include "editor/project/commands/device_list_file.h"
#include "editor/project/commands/text_dialogs.h"
#include "editor/project/project_services.h"
#include "editor/res/control_ids.h"
#include "editor/res/message_ids.h"
#include "editor/res/pictures.h"
#include "editor/res/res_tables.h"
#include "editor/res/string_table.h"
#include "platform/base/codepage.h"
#include "platform/base/file.h"
#include "platform/ui/cursor.h"

namespace {

namespace edt = ctl::EditDevice;
namespace chg = ctl::ChangeDevice;
namespace rpl = ctl::ReplaceDevice;
namespace add = ctl::DeviceAddition;
namespace sqz = ctl::SqueezeDevice;

constexpr uint32_t kInputFromKeyboard = msg::InputFromKeyboard;
constexpr uint32_t kInputFromTenKey = msg::InputValueFromTenKey;
constexpr uint32_t kKeyboardBitmap = 266;
constexpr uint32_t kTenKeyBitmap = 267;

// In column order: FillList writes the cells 0 to 6 in this same sequence and OnColumnClick
// accepts these seven columns, so a change here needs one in both.
constexpr uint32_t kHeadings[7] = {msg::Device2, msg::Screen4, msg::Parts3, msg::Control3, msg::RW2, msg::EC2, msg::Continuous2};
constexpr uint32_t kRead = msg::Read, kWrite = msg::Write, kEvent = msg::Event, kCyclic = msg::Cyclic;
constexpr uint32_t kStatusFormat = msg::DevicesWasDefinedDevicesHave;
constexpr uint32_t kExecuteQuestion = msg::ExecuteEditingResultUpdateScreen;
constexpr uint32_t kLoseQuestion = msg::EditingLostCompletelyOk;
constexpr uint32_t kEditedNotice = msg::DeviceWasEditedAndScreen;
constexpr uint32_t kFindMissing = msg::DeviceNameBeforeReplacingNot;
constexpr uint32_t kValueInvalid = msg::Value0OrValueThat;
// The integer exchange's own word for a value that is not a whole number ("1x").
constexpr uint32_t kNotAnInteger = msg::EnterInteger;
constexpr uint32_t kScreenMissing = msg::ScreenNameNotInputted;
constexpr uint32_t kPartsMissing = msg::PartsNameNotInputted;
constexpr uint32_t kDeviceMissing = msg::DeviceNameNotInputted;
constexpr uint32_t kAskEmptyReplacement = msg::NewDeviceEmptyDeviceReplace;
constexpr uint32_t kDeviceInvalid = msg::DeviceNameNotDeviceConnected;

// E200 naming a device that the project's PLC does not have.
void WarnNotADeviceOfThePlc(const std::string& device) {
  std::string text = plat::ToUtf8(qxres::LoadString(kDeviceInvalid));
  const size_t at = text.find("%s");
  // The name is put in as plain text instead of through a format call, so a percent sign in what
  // the user typed does no harm. A text without the placeholder is shown unchanged.
  if (at != std::string::npos) text.replace(at, 2, device);
  ShowWarningShownTexts(plat::ToUtf8(qxres::LoadString(msg::E200)).c_str(), text.c_str(), nullptr);
}

// Shows the reason and puts the focus on the field to correct. An OnOK that leaves through this
// call does not reach the base OnOK, so the dialog stays open.
void Refuse(plat::Window& w, uint32_t textId, plat::CtrlId field) {
  ShowWarning(msg::E200, textId);
  w.SetFocusTo(field);
}

// A Set button: its picture and tool tip.
void SetUpSetButton(CTipButton& tip, plat::Window& w, plat::CtrlId id, uint32_t bitmap, uint32_t tipText) {
  tip.Attach(w, id);
  w.Item(id).SetBitmap(std::make_shared<const plat::Surface>(qxres::BitmapPicture(bitmap)));
  tip.AddToolTipText(qxres::LoadString(tipText).c_str());
}

// Folds the ASCII letters a to z and compares other bytes by their unsigned value, up to the first
// difference or the common end. Digits are compared as characters, not as numbers: "x10" sorts
// before "X2" because '1' is less than '2'.
int CompareNoCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    int x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
    if (x >= 'a' && x <= 'z') x -= 'a' - 'A';
    if (y >= 'a' && y <= 'z') y -= 'a' - 'A';
    if (x != y || !x) return x - y;
  }
}

}  // namespace

// Opens the keyboard dialog below the button, starting with the field's present text. The field is
// rewritten when the keyboard is left with OK; after a cancel or a lack of memory it keeps its
// text. In each of these cases the focus goes back to the field.
void OpenKeyboardForField(plat::Window& dlg, plat::CtrlId field, plat::CtrlId button, int maxLength) {
  try {
    const plat::Point at = BelowControlOnScreen(dlg.Item(button));
    CDlgKeyboard kb(at.x, at.y, 2, maxLength, dlg.Item(field).text().c_str(), false, &dlg);
    if (kb.DoModal() == plat::kIdOk) dlg.Item(field).SetText(kb.text);
  } catch (const std::bad_alloc&) {
    ShowOutOfMemory();
  }
  dlg.SetFocusTo(field);
}

// The number counterpart of OpenKeyboardForField: the pad starts with the field's text read as a
// whole number, and its result is written back as one. Cancel leaves the field as it was.
void OpenTenKeyForField(plat::Window& dlg, plat::CtrlId field, plat::CtrlId button) {
  try {
    const plat::Point at = BelowControlOnScreen(dlg.Item(button));
    CDlgTenKey pad(at.x, at.y, 2, static_cast<double>(TextToLong(dlg.Item(field).text())), false, &dlg);
    if (pad.DoModal() == plat::kIdOk) {
      // The pad delivers a double while the field takes a whole number, so the fraction is cut
      // towards zero: 12.9 becomes 12 and -12.9 becomes -12.
      double v = std::trunc(pad.value);
      // The negated comparison also catches NaN, which fails every comparison and so becomes the
      // lower limit. Both limits must be applied before the cast to long, which is undefined for a
      // value out of range.
      if (!(v >= std::numeric_limits<int32_t>::min())) v = std::numeric_limits<int32_t>::min();
      if (v > std::numeric_limits<int32_t>::max()) v = std::numeric_limits<int32_t>::max();
      char text[32];
      std::snprintf(text, sizeof text, "%ld", static_cast<long>(v));
      dlg.Item(field).SetText(text);
    }
  } catch (const std::bad_alloc&) {
    ShowOutOfMemory();
  }
  dlg.SetFocusTo(field);
}

// ---- Change device ---------------------------------------------------------------------------

CDlgChangeDevice::CDlgChangeDevice(const char* present, plat::Window* parent, const MKC_PROJ99* project,
                                   DeviceCheckCall check)
    : plat::Dialog(qxres::Dialog(ctl::dlg::ChangeDevice), parent), project_(project), check_(check) {
  // Both fields start with the present device, so the user edits the old name instead of typing a
  // new one. A null pointer leaves both members as they were.
  if (present) presentDevice = newDevice = present;
  OnClicked(chg::NewDeviceKeyboard,
            [this] { OpenKeyboardForField(*this, chg::NewDevice, chg::NewDeviceKeyboard, kDeviceNameMax); });
}

bool CDlgChangeDevice::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  SetUpSetButton(set_, *this, chg::NewDeviceKeyboard, kKeyboardBitmap, kInputFromKeyboard);
  Item(chg::NewDevice).SetLimit(kDeviceNameMax);
  SetFocusTo(chg::NewDevice);
  return false;
}

bool CDlgChangeDevice::DoDataExchange(plat::Exchange& dx) {
  dx.Text(chg::PresentDevice, presentDevice).Text(chg::NewDevice, newDevice);
  return dx.ok();
}

// Checks the new device before the dialog may close. Without a project record or a check function
// the name is accepted unchecked; ChangeItem passes a null record when it could not be filled.
void CDlgChangeDevice::OnOK() {
  if (project_ && check_) {
    std::string device;
    // Reads the field into a local variable, so a refused name does not reach newDevice.
    plat::Exchange dx(*this, true);
    dx.Text(chg::NewDevice, device);
    // The field shows UTF-8; the build reads devices in the code page.
    const std::optional<std::string> stored = plat::FromUtf8(device);
    // A name that has no form in the code page is refused without calling the check, and otherwise
    // 1 is the one answer that accepts it. If the exchange itself failed, no device warning is
    // shown and the base OnOK takes over.
    if (dx.ok() && (!stored || check_(project_, stored->c_str()) != 1)) {
      WarnNotADeviceOfThePlc(device);
      return SetFocusTo(chg::NewDevice);
    }
  }
  plat::Dialog::OnOK();
}

// ---- Replace device --------------------------------------------------------------------------

CDlgReplaceDevice::CDlgReplaceDevice(plat::Window* parent)
    : plat::Dialog(qxres::Dialog(ctl::dlg::ReplaceDevice), parent) {
  OnClicked(rpl::FindDeviceKeyboard,
            [this] { OpenKeyboardForField(*this, rpl::FindDevice, rpl::FindDeviceKeyboard, kDeviceNameMax); });
  OnClicked(rpl::NewDeviceKeyboard,
            [this] { OpenKeyboardForField(*this, rpl::NewDevice, rpl::NewDeviceKeyboard, kDeviceNameMax); });
}

bool CDlgReplaceDevice::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  SetUpSetButton(setFind_, *this, rpl::FindDeviceKeyboard, kKeyboardBitmap, kInputFromKeyboard);
  SetUpSetButton(setNew_, *this, rpl::NewDeviceKeyboard, kKeyboardBitmap, kInputFromKeyboard);
  Item(rpl::FindDevice).SetLimit(kDeviceNameMax);
  Item(rpl::NewDevice).SetLimit(kDeviceNameMax);
  SetFocusTo(rpl::FindDevice);
  return false;
}

bool CDlgReplaceDevice::DoDataExchange(plat::Exchange& dx) {
  dx.Text(rpl::NewDevice, newDevice).Text(rpl::FindDevice, deviceToFind);
  return dx.ok();
}

// An empty search text is refused outright, whereas an empty replacement is possible but has to be
// confirmed, since it removes the found text. Any answer but Yes returns to the replacement field
// with the dialog still open.
void CDlgReplaceDevice::OnOK() {
  if (Item(rpl::FindDevice).text().empty()) return Refuse(*this, kFindMissing, rpl::FindDevice);
  if (Item(rpl::NewDevice).text().empty() && AskYesNo(kAskEmptyReplacement) != plat::kIdYes)
    return SetFocusTo(rpl::NewDevice);
  plat::Dialog::OnOK();
}

bool CDlgReplaceDevice::OnKeyDown(plat::CtrlId focus, int virtualKey, bool shift, bool ctrl) {
  // The Tab order runs over the two fields and then OK and Cancel, leaving out the keyboard
  // buttons beside the fields.
  static constexpr plat::CtrlId kFields[] = {rpl::FindDevice, rpl::NewDevice, plat::kIdOk, plat::kIdCancel};
  return TabAlongFields(*this, focus, virtualKey, shift, ctrl, kFields, int(std::size(kFields)));
}

// ---- Device addition -------------------------------------------------------------------------

CDlgAddDevice::CDlgAddDevice(plat::Window* parent) : plat::Dialog(qxres::Dialog(ctl::dlg::DeviceAddition), parent) {
  OnClicked(add::ValueTenKey, [this] { OpenTenKeyForField(*this, add::Value, add::ValueTenKey); });
}

bool CDlgAddDevice::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  SetUpSetButton(set_, *this, add::ValueTenKey, kTenKeyBitmap, kInputFromTenKey);
  // Six characters are just enough for the lowest value of the spin control, -10000.
  Item(add::Value).SetLimit(6);
  Item(add::ValueSpin).SetRange(-10000, 10000);
  SetFocusTo(add::Value);
  return false;
}

bool CDlgAddDevice::DoDataExchange(plat::Exchange& dx) {
  dx.Radio(add::Octal, radix).Int(add::Value, value, kNotAnInteger);
  return dx.ok();
}

// Zero is refused because adding it would change nothing. Text with a number at its start can pass
// here; the integer exchange in DoDataExchange reports what is not a whole number.
void CDlgAddDevice::OnOK() {
  if (TextToLong(Item(add::Value).text()) == 0) return Refuse(*this, kValueInvalid, add::Value);
  plat::Dialog::OnOK();
}

// ---- Squeeze device --------------------------------------------------------------------------

CDlgSqueezeDevice::CDlgSqueezeDevice(plat::Window* parent)
    : plat::Dialog(qxres::Dialog(ctl::dlg::SqueezeDevice), parent) {
  // Screen and part names are limited to 8 characters here and again for typed input in
  // OnInitDialog, so the two places must be changed together.
  OnClicked(sqz::ScreenNameKeyboard, [this] { OpenKeyboardForField(*this, sqz::ScreenName, sqz::ScreenNameKeyboard, 8); });
  OnClicked(sqz::PartsNameKeyboard, [this] { OpenKeyboardForField(*this, sqz::PartsName, sqz::PartsNameKeyboard, 8); });
  OnClicked(sqz::DeviceNameKeyboard,
            [this] { OpenKeyboardForField(*this, sqz::DeviceName, sqz::DeviceNameKeyboard, kDeviceNameMax); });
  // All five buttons share one handler, because UpdateGroups works out the state afresh from
  // whichever button is checked.
  for (plat::CtrlId id : {sqz::All, sqz::ByScreen, sqz::ByScreenParts, sqz::ByDevice, sqz::ByScreenDevice})
    OnClicked(id, [this] { UpdateGroups(); });
}

bool CDlgSqueezeDevice::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  const plat::CtrlId buttons[3] = {sqz::ScreenNameKeyboard, sqz::PartsNameKeyboard, sqz::DeviceNameKeyboard};
  for (int i = 0; i < 3; ++i) SetUpSetButton(set_[i], *this, buttons[i], kKeyboardBitmap, kInputFromKeyboard);
  Item(sqz::ScreenName).SetLimit(8);
  Item(sqz::PartsName).SetLimit(8);
  Item(sqz::DeviceName).SetLimit(kDeviceNameMax);
  UpdateGroups();
  // The keyboard starts on the method that is chosen, not on the group's first button.
  const plat::CtrlId ids[5] = {sqz::All, sqz::ByScreen, sqz::ByScreenParts, sqz::ByDevice, sqz::ByScreenDevice};
  SetFocusTo(ids[CheckedMethod()]);
  return false;
}

// Turns the checked button into the method number 0 to 4, by its place in the array; with none
// checked it answers 0, the number of the first button. The array order must match the numbers
// used in UpdateGroups, OnOK and the focus choice in OnInitDialog.
int CDlgSqueezeDevice::CheckedMethod() const {
  const plat::CtrlId ids[5] = {sqz::All, sqz::ByScreen, sqz::ByScreenParts, sqz::ByDevice, sqz::ByScreenDevice};
  for (int i = 0; i < 5; ++i)
    if (Item(ids[i]).check() == 1) return i;
  return 0;
}

// Enables the inputs that the method uses: 1 the screen, 2 screen and part, 3 the device, 4 screen
// and device, and 0 none. Each label and keyboard button follows its field. OnOK demands text in
// these same fields, so the two sets of conditions must agree; otherwise it could ask for text in
// a disabled field.
void CDlgSqueezeDevice::UpdateGroups() {
  int m = CheckedMethod();
  bool screen = m == 1 || m == 2 || m == 4, parts = m == 2, device = m == 3 || m == 4;
  for (plat::CtrlId id : {sqz::ScreenNameLabel, sqz::ScreenName, sqz::ScreenNameKeyboard}) Item(id).Enable(screen);
  for (plat::CtrlId id : {sqz::PartsNameLabel, sqz::PartsName, sqz::PartsNameKeyboard}) Item(id).Enable(parts);
  for (plat::CtrlId id : {sqz::DeviceNameLabel, sqz::DeviceName, sqz::DeviceNameKeyboard}) Item(id).Enable(device);
}

bool CDlgSqueezeDevice::DoDataExchange(plat::Exchange& dx) {
  // Screen and part names are compared with the list's entries, which keep them in the code page.
  dx.Radio(sqz::All, method)
      .CodePageText(sqz::ScreenName, screenText, sizeof(DEV_ENTRY::screen) - 1, kUnstorableCharacterText)
      .CodePageText(sqz::PartsName, partsText, sizeof(DEV_ENTRY::part) - 1, kUnstorableCharacterText)
      .Text(sqz::DeviceName, deviceText);
  return dx.ok();
}

// Tests the fields that the chosen method needs, screen first, and stops at the first empty one.
// Text left in a field the method does not use is not tested for being empty.
void CDlgSqueezeDevice::OnOK() {
  int m = CheckedMethod();
  if ((m == 1 || m == 2 || m == 4) && Item(sqz::ScreenName).text().empty())
    return Refuse(*this, kScreenMissing, sqz::ScreenName);
  if (m == 2 && Item(sqz::PartsName).text().empty()) return Refuse(*this, kPartsMissing, sqz::PartsName);
  if ((m == 3 || m == 4) && Item(sqz::DeviceName).text().empty()) return Refuse(*this, kDeviceMissing, sqz::DeviceName);
  plat::Dialog::OnOK();
}

// ---- Edit device -----------------------------------------------------------------------------

CDlgEditDevice::CDlgEditDevice(ProjectServices& app, plat::Window* parent, DeviceEditCalls calls)
    : plat::Dialog(qxres::Dialog(ctl::dlg::EditDevice), parent), app_(app), calls_(calls) {
  // Has to come before anything reads or fills the list; the destructor frees what was loaded,
  // whichever way the dialog ended.
  InitDeviceList(devices_);
  On(edt::DeviceList, plat::Notify::SelChange, [this] { OnSelChange(); });
  On(edt::DeviceList, plat::Notify::DoubleClicked, [this] { OnChange(); });
  On(edt::DeviceList, plat::Notify::ColumnClick, [this] { OnColumnClick(); });
  OnClicked(edt::Change, [this] { OnChange(); });
  OnClicked(edt::Replace, [this] { OnReplace(); });
  OnClicked(edt::Addition, [this] { OnAddition(); });
  OnClicked(edt::Squeeze, [this] { OnSqueeze(); });
}

CDlgEditDevice::~CDlgEditDevice() { FreeDeviceList(devices_); }

// Reads the ".PLC" file named after the project in its object folder. The result stays in loaded_,
// so that OnInitDialog does not read the list a second time when RunEditDeviceDialog has already
// done so.
int CDlgEditDevice::LoadDeviceList() {
  const Project& project = app_.project();
  loaded_ = ReadDeviceListFile(devices_, project.objFolder + project.name + ".PLC");
  return loaded_;
}

bool CDlgEditDevice::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  // Reads the list here when the caller has not done it. If that fails the dialog ends as
  // cancelled before a column or row is made.
  if (!loaded_ && !LoadDeviceList()) {
    ShowWarning(msg::E247, msg::WhyDeviceList);
    EndDialog(plat::kIdCancel);
    return true;
  }
  plat::Control& list = Item(edt::DeviceList);
  // Columns are added when the control has none, so an existing set is not doubled.
  if (list.columns().empty()) {
    std::vector<std::string> headings;
    for (uint32_t id : kHeadings) headings.push_back(qxres::LoadString(id));
    std::vector<int> widths;
    MeasureColumnWidths(widths, ListTextWidth, headings);
    for (size_t i = 0; i < headings.size(); ++i) list.InsertColumn(static_cast<int>(i), headings[i], widths[i]);
  }
  FillList();
  UpdateStatusLine();
  return true;
}

// Rebuilds the rows from devices_, showing an entry while its zero field is 0. Edits live in the
// entries, so they survive a rebuild; the selection and a sort order do not.
void CDlgEditDevice::FillList() {
  plat::WaitCursor wait;
  plat::Control& list = Item(edt::DeviceList);
  // The rows go first, because their data points into items_, which is cleared next.
  list.DeleteAllRows();
  items_.clear();
  // Room for every entry at once, so that the rows' pointers into it stay valid.
  items_.reserve(devices_.count);
  const std::string read = qxres::LoadString(kRead), write = qxres::LoadString(kWrite);
  const std::string event = qxres::LoadString(kEvent), cyclic = qxres::LoadString(kCyclic);
  for (uint32_t i = 0; i < devices_.count; ++i) {
    const DEV_ENTRY& e = devices_.entries[i];
    if (e.zero != 0) continue;
    DeviceListItem& item = items_.emplace_back();
    // Keeps the entry's place in devices_, which differs from the row number as soon as an entry
    // is hidden or the rows are sorted: with entry 1 of three hidden, rows 0 and 1 lead to entries
    // 0 and 2.
    item.index = i;
    item.lineNumber = e.lineNumber;
    SetEntryText(item.screen, EntryText(e.screen));
    SetEntryText(item.oldDevice, EntryText(e.originalDevice));
    int row = list.InsertRow(list.rowCount(), EntryText(e.newDevice));
    list.SetRowData(row, reinterpret_cast<uintptr_t>(&item));
    // Screen, part and control names are kept in the code page; the rows show them in UTF-8.
    list.SetRowText(row, 1, ShownFileName(EntryText(e.screen)));
    list.SetRowText(row, 2, ShownText(EntryText(e.part)));
    list.SetRowText(row, 3, ShownText(EntryText(e.control)));
    list.SetRowText(row, 4, e.access == 0 ? read : write);
    list.SetRowText(row, 5, e.update == 0 ? event : cyclic);
    list.SetRowText(row, 6, std::to_string(e.pointCount));
  }
}

// Counts the entries that are not hidden and adds up their points, using the same test as FillList
// so that the line agrees with the rows. Three shown entries of 1, 4 and 16 points give 3 and 21.
void CDlgEditDevice::UpdateStatusLine() {
  int shown = 0;
  long used = 0;
  for (uint32_t i = 0; i < devices_.count; ++i) {
    if (devices_.entries[i].zero != 0) continue;
    ++shown;
    used += devices_.entries[i].pointCount;
  }
  SetDialogStatusLine(*this, FormatText(AppText(kStatusFormat), shown, static_cast<int>(used)));
}

// Change, Replace and Addition work on the selected rows and need at least one. Squeeze applies to
// the whole list, so it is not touched here.
void CDlgEditDevice::OnSelChange() {
  bool any = Item(edt::DeviceList).NextSelected() >= 0;
  for (plat::CtrlId id : {edt::Change, edt::Replace, edt::Addition}) Item(id).Enable(any);
}

void CDlgEditDevice::OnColumnClick() {
  int column = notifyInfo().column;
  if (column < 0 || column >= 7) return;
  // Each column has its own direction, 1 for ascending and 0 for descending, and it is turned over
  // after the click. The value is copied first because the comparison uses it while sorting.
  const int order = nextOrder_[column];
  if (column == 0 || column == 1) {
    plat::WaitCursor wait;
    Item(edt::DeviceList).SortRows([column, order](uintptr_t a, uintptr_t b) {
      const auto* x = reinterpret_cast<const DeviceListItem*>(a);
      const auto* y = reinterpret_cast<const DeviceListItem*>(b);
      if (!x || !y) return 0;
      // Column 0 is ordered by the original device, not by the edited name in the cell, so an edit
      // does not move a row at the next sort. Both texts come from the copies that FillList put in
      // the item.
      int r = column == 0 ? CompareNoCase(x->oldDevice, y->oldDevice) : CompareNoCase(x->screen, y->screen);
      // The sign is turned for descending order, which leaves equal texts equal.
      return order ? r : -r;
    });
  }
  nextOrder_[column] ^= 1;
}

// Goes from the row to its item and from there to the entry, so it holds after sorting and
// squeezing. The result is null for a row that does not exist, has no item or has an index beyond
// the list, and callers skip or stop on null.
DEV_ENTRY* CDlgEditDevice::EntryOfRow(int row) {
  const plat::ListRow* r = Item(edt::DeviceList).Row(row);
  if (!r || !r->data) return nullptr;
  uint32_t index = reinterpret_cast<const DeviceListItem*>(r->data)->index;
  return index < devices_.count ? &devices_.entries[index] : nullptr;
}

void CDlgEditDevice::SetRowDevice(int row, const DEV_ENTRY& e) {
  Item(edt::DeviceList).SetRowText(row, 0, EntryText(e.newDevice));
}

// Opens the way to OK, and modified_ makes OnCancel ask before the edits are dropped.
void CDlgEditDevice::MarkChanged() {
  Item(plat::kIdOk).Enable(true);
  modified_ = 1;
}

// The project record that the device check takes: the project's PLC type as a build sees it.
bool CDlgEditDevice::FillCheckRecord(MKC_PROJ99& record) {
  const Project& project = app_.project();
  const PanelModelTable& table = app_.panelTable();
  const PanelModel* panel = table.GetModel(table.FindModel(project.panel));
  // Held in named variables because the context stores their addresses, which must stay valid
  // during FillBuildProject.
  const std::string programFolder = app_.programFolder(), systemFolder = app_.systemFolder();
  BuildContext ctx{&project, panel, panel ? panel->colorBits : 0, &programFolder, &systemFolder, 1};
  record = MKC_PROJ99{};
  return FillBuildProject(ctx, &record) != 0;
}

// Stores the edited devices of the rows, each checked as a build will check it. The first device
// that the project's PLC does not have is named and nothing is stored, so that one bad result does
// not leave the selection half edited.
bool CDlgEditDevice::StoreCheckedDevices(const std::vector<std::pair<int, std::string>>& edits) {
  // Two passes: the first checks each device, the second stores. If rows 3 and 5 are edited and
  // the device of row 5 is refused, row 3 keeps its old device too. With no check function, or a
  // record that cannot be filled, the first pass is left out. An empty list of edits counts as
  // success.
  MKC_PROJ99 record{};
  if (!edits.empty() && calls_.checkDevice && FillCheckRecord(record)) {
    for (const auto& [row, device] : edits) {
      if (calls_.checkDevice(&record, device.c_str()) == 1) continue;
      WarnNotADeviceOfThePlc(device);
      return false;
    }
  }
  for (const auto& [row, device] : edits) {
    DEV_ENTRY* e = EntryOfRow(row);
    if (!e) continue;
    SetEntryText(e->newDevice, device);
    SetRowDevice(row, *e);
  }
  return true;
}

// Lets the user edit one row in the change dialog, which does the checking itself, and stores the
// result at once. False means that there is no entry, the user cancelled or memory ran out, and
// OnChange stops at that row.
bool CDlgEditDevice::ChangeItem(int row) {
  DEV_ENTRY* e = EntryOfRow(row);
  if (!e) return false;
  try {
    // The device is checked against the project's PLC type as the build will check it.
    MKC_PROJ99 record{};
    const bool filled = FillCheckRecord(record);
    CDlgChangeDevice dlg(EntryText(e->newDevice).c_str(), this, filled ? &record : nullptr, calls_.checkDevice);
    if (dlg.DoModal() != plat::kIdOk) return false;
    // Cut to kDeviceNameMax, since the dialog's member is a string of free length and the entry's
    // field is not.
    SetEntryText(e->newDevice, dlg.newDevice.substr(0, std::min(dlg.newDevice.size(), kDeviceNameMax)));
  } catch (const std::bad_alloc&) {
    ShowWarningId(msg::E000);
    return false;
  }
  SetRowDevice(row, *e);
  MarkChanged();
  return true;
}

// Works on a copy of the device and leaves the entry alone, so that OnReplace can gather the
// results of the selected rows before any is stored. No value means that the row has no entry or
// that the replacement did not apply to its device.
std::optional<std::string> CDlgEditDevice::ReplaceInItem(int row, const std::string& find,
                                                         const std::string& replacement) {
  DEV_ENTRY* e = EntryOfRow(row);
  if (!e) return std::nullopt;
  std::string device = EntryText(e->newDevice);
  if (!ReplaceInDevice(device, find, replacement)) return std::nullopt;
  return device;
}

// The same for an addition: the changed copy is returned and StoreCheckedDevices decides whether
// it is kept. No value leaves the row out of the edits.
std::optional<std::string> CDlgEditDevice::AddToItem(int row, int radix, int value) {
  DEV_ENTRY* e = EntryOfRow(row);
  if (!e) return std::nullopt;
  std::string device = EntryText(e->newDevice);
  if (!AddToDevice(device, radix, value)) return std::nullopt;
  return device;
}

// Opens the change dialog for the selected rows one after another. Cancelling one ends the series,
// but the rows confirmed before it keep their new devices, unlike in OnReplace and OnAddition.
void CDlgEditDevice::OnChange() {
  plat::Control& list = Item(edt::DeviceList);
  for (int row = list.NextSelected(); row >= 0; row = list.NextSelected(row))
    if (!ChangeItem(row)) break;
}

void CDlgEditDevice::OnReplace() {
  plat::Control& list = Item(edt::DeviceList);
  if (list.NextSelected() < 0) return;
  CDlgReplaceDevice dlg(this);
  if (dlg.DoModal() != plat::kIdOk) return;
  if (!dlg.deviceToFind.empty()) {
    plat::WaitCursor wait;
    std::vector<std::pair<int, std::string>> edits;
    for (int row = list.NextSelected(); row >= 0; row = list.NextSelected(row))
      if (auto device = ReplaceInItem(row, dlg.deviceToFind, dlg.newDevice)) edits.emplace_back(row, *device);
    // A refused device ends the command before MarkChanged, as no entry was altered.
    if (!StoreCheckedDevices(edits)) return;
  }
  MarkChanged();
}

void CDlgEditDevice::OnAddition() {
  plat::Control& list = Item(edt::DeviceList);
  if (list.NextSelected() < 0) return;
  CDlgAddDevice dlg(this);
  if (dlg.DoModal() != plat::kIdOk) return;
  {
    plat::WaitCursor wait;
    // Gathers the results first and stores them together, so that one refused device leaves the
    // whole selection as it was.
    std::vector<std::pair<int, std::string>> edits;
    for (int row = list.NextSelected(); row >= 0; row = list.NextSelected(row))
      if (auto device = AddToItem(row, dlg.radix, dlg.value)) edits.emplace_back(row, *device);
    if (!StoreCheckedDevices(edits)) return;
  }
  MarkChanged();
}

// Sets the hidden mark of each entry anew, including those hidden by an earlier squeeze, so a
// second squeeze starts from the full list and does not narrow the first. Entries stay in devices_
// with their edits; FillList and UpdateStatusLine must run afterwards to show the result.
void CDlgEditDevice::ApplySqueeze(int method, const std::string& screen, const std::string& part,
                                  const std::string& device) {
  for (uint32_t i = 0; i < devices_.count; ++i)
    devices_.entries[i].zero = PassesSqueeze(devices_.entries[i], method, screen, part, device) ? 0 : 1;
}

void CDlgEditDevice::OnSqueeze() {
  CDlgSqueezeDevice dlg(this);
  if (dlg.DoModal() != plat::kIdOk) return;
  ApplySqueeze(dlg.method, dlg.screenText, dlg.partsText, dlg.deviceText);
  FillList();
  UpdateStatusLine();
  // The rebuilt rows have no selection, so the three commands that need one are switched off here
  // without relying on a selection notice.
  for (plat::CtrlId id : {edt::Change, edt::Replace, edt::Addition}) Item(id).Enable(false);
}

// Applies the edits to the project's built data after a confirmation. The order matters: the
// project record is filled first, the file times are noted next, then the operation runs, and the
// conversion compares the times last. When a step before the conversion fails, the dialog stays
// open with the edits still in memory.
void CDlgEditDevice::OnOK() {
  if (AskOkCancel(kExecuteQuestion) != plat::kIdOk) return;
  const Project& project = app_.project();
  const PanelModelTable& table = app_.panelTable();
  const PanelModel* panel = table.GetModel(table.FindModel(project.panel));
  const std::string programFolder = app_.programFolder(), systemFolder = app_.systemFolder();
  BuildContext ctx{&project, panel, panel ? panel->colorBits : 0, &programFolder, &systemFolder, 1};
  if (!FillBuildProject(ctx, &devices_.project)) {
    ShowWarningId(msg::E000);
    return;
  }
  const bool firstGeneration = IsPanelModel200To399(project.panel);
  std::vector<std::pair<std::string, int64_t>> before;
  if (firstGeneration) {
    std::vector<std::string> files;
    ListFolderFiles(files, project.obj3Folder, ".PAC");
    for (const std::string& f : files) {
      auto status = plat::GetFileStatus(project.obj3Folder + f);
      // A file whose status cannot be read gets -1, so ConvertFirstGeneration will take it as
      // changed unless its later time is also -1.
      before.emplace_back(f, status ? static_cast<int64_t>(status->modified) : -1);
    }
  }
  int result;
  {
    plat::WaitCursor wait;
    result = calls_.deviceOperation(&devices_);
  }
  // Any result but 1 is a failure. The conversion is then skipped and the user can try again or
  // cancel.
  if (result != 1) {
    ShowWarning(msg::E248, msg::WhyDeviceEditing);
    return;
  }
  if (firstGeneration) ConvertFirstGeneration(before);
  ShowInfo(kEditedNotice);
  EndDialog(plat::kIdOk);
}

// Converts the ".PAC" files that the device operation rewrote, told by a modified time that
// differs from the one noted in OnOK. It goes through the noted files, so a file first created by
// the operation is not converted. A failure is reported for its file and the loop goes on with the
// next.
void CDlgEditDevice::ConvertFirstGeneration(const std::vector<std::pair<std::string, int64_t>>& before) {
  const Project& project = app_.project();
  const PanelModelTable& table = app_.panelTable();
  const PanelModel* panel = table.GetModel(table.FindModel(project.panel));
  auto info = std::make_unique<INFO>();
  *info = INFO{};
  info->width = static_cast<int16_t>(panel ? panel->width : 0);
  info->height = static_cast<int16_t>(panel ? panel->height : 0);
  info->colorBits = static_cast<int16_t>(panel ? panel->colorBits : 0);
  for (const auto& [file, time] : before) {
    auto status = plat::GetFileStatus(project.obj3Folder + file);
    // The same time as before means the file was not rewritten. A file whose status can no longer
    // be read is not skipped, so that the conversion reports the trouble.
    if (status && static_cast<int64_t>(status->modified) == time) continue;
    const std::string source = project.obj3Folder + file;
    // The name is cut at its first dot: "A1.PAC" in the object folder becomes "A1.PAD" in the
    // project folder.
    const std::string destination = project.dir + file.substr(0, file.find('.')) + ".PAD";
    // Paths that do not fit the record are not converted (a cut path would name another file).
    if (source.size() >= sizeof info->source || destination.size() >= sizeof info->destination) {
      ShowWarningWithText(msg::E008, source.c_str());
      continue;
    }
    SetEntryText(info->source, source);
    SetEntryText(info->destination, destination);
    // Cleared for each file, so that a failure without a text of its own does not show the message
    // of the file before.
    info->message[0] = '\0';
    if (calls_.convertSingle(info.get()) == 0) {
      // Ends the text within its array before it is read as a string, whatever the conversion
      // wrote there.
      info->message[sizeof info->message - 1] = '\0';
      ShowWarningWithText(msg::E008, info->message);
    }
  }
}

// Asks for confirmation when something was marked as changed, and stays open unless the answer is
// OK. A squeeze alone does not count as a change, as it does not call MarkChanged.
void CDlgEditDevice::OnCancel() {
  if (modified_ && AskOkCancel(kLoseQuestion) != plat::kIdOk) return;
  EndDialog(plat::kIdCancel);
}

// The row data points into items_, so the items are kept until the window goes. The device list
// itself stays until the destructor.
void CDlgEditDevice::OnDestroy() { items_.clear(); }

// Loads the list before the dialog is opened, so a list that cannot be read gives false without a
// window. True says that the dialog was run, whether the user ended it with OK or Cancel.
bool RunEditDeviceDialog(ProjectServices& app, plat::Window* parent) {
  CDlgEditDevice dlg(app, parent);
  if (!dlg.LoadDeviceList()) return false;
  dlg.DoModal();
  return true;
}
