/*
 * Produces the texts of the reference views and lays out the two dialogs made for them, a bar and
 * a separate window. BuildReferenceText picks the source by view number: output files of the open
 * project, the active editing window's document, the project's text list or its memory report. A
 * source that is missing usually yields a fixed message in place of the text, so the caller has
 * something to show. Both dialogs convert their pixel size to dialog units before moving controls.
 */
#include "editor/frame/reference_bar.h"

#include <algorithm>

#include "editor/projectdata/app_texts.h"
#include "editor/projectdata/memory_report.h"
#include "editor/app/qx_app.h"
#include "editor/common/number_string.h"
#include "editor/doc/doc_kinds.h"
#include "editor/doc/qx_doc.h"
#include "editor/elements/gdi_toolkit.h"
#include "editor/elements/list_texts.h"
#include "editor/frame/edit_frame.h"
#include "editor/res/message_ids.h"
#include "editor/res/pictures.h"
#include "editor/res/res_tables.h"
#include "platform/base/file.h"
#include "platform/base/path.h"
#include "platform/ui/backend.h"
#include "platform/ui/modeless_activation.h"
#include "platform/ui/cursor.h"

namespace {

namespace bar = ctl::ReferenceBarPane;

// OnInitDialog adds these names to the combo box in this order, so a name's position here is its
// index there. Reordering them changes which index a name has.
constexpr uint32_t kViewNames[kReferenceViews] = {msg::CompilationError, msg::ListBrowse, msg::CPListBrowse, msg::TextList, msg::UsedMemory, msg::UsedLibrary, msg::UsedDevice, msg::DeviceEditingError};
// The space the bar leaves right of its controls, in dialog units.
constexpr int kRightMargin = 4;
constexpr uint32_t kPopupTip = msg::PopUpExpansionReference, kViewsTip = msg::SelectInformationShowedOnReference, kUpdateTip = msg::RefreshReference;
constexpr uint32_t kNoError = msg::NoError, kNoWindows = msg::NoWindows, kNoListInWindow = msg::CannotMakeListBrowseIn, kNoMore = msg::CannotDisplayAnyMore,
                   kNoProject = msg::NoProject, kNoInformationFile = msg::NoInformationFile;
constexpr uint32_t kTextLine = msg::FormatSS;
constexpr uint32_t kMemoryProjectHead = msg::MemoryUsedByProject, kMemoryProjectLine = msg::FormatSSS, kMemoryScreenHead = msg::MemoryUsedByScreen,
                   kMemoryScreenLine = msg::FormatSSS2;

// A folder or an unreadable file in the file's place reads as missing.
bool ReadWholeText(const std::string& path, std::string& out) {
  auto file = plat::LoadFile(path);
  if (!file) return false;
  out.assign(file->begin(), file->end());
  return true;
}

// A file view: the whole file, or the fixed text when it cannot be read.
std::string FileView(const std::string& path, uint32_t missing) {
  std::string text;
  // The message depends on whether the read succeeded, not on the length of the text, so a file
  // read as empty gives an empty view.
  if (!ReadWholeText(path, text)) return AppText(missing);
  return text;
}

}  // namespace

std::string ListBrowseText(IEditFrame* active, bool withDrawings) {
  if (!active) return AppText(kNoWindows);
  CBaseDoc* doc = active->document();
  if (!doc) return {};
  // Program windows are answered before the range test, as they get a message while other
  // unsuitable kinds give an empty text. The range test relies on the order of the kind constants.
  if (doc->kind == kDocProgram) return AppText(kNoListInWindow);
  if (doc->kind < kDocScreen || doc->kind > kDocLibraryTexture) return {};
  auto* qx = dynamic_cast<CQxDoc*>(doc);
  if (!qx) return {};
  std::string out, line;
  bool full = false;
  // The line break is added even when an element gives no description, so such an element leaves a
  // blank row.
  auto add = [&](int ok) {
    if (ok) out += line;
    out += "\r\n";
  };
  ScreenData& d = qx->content;
  const ScreenDisplayInfo* info = active->DisplayInfo();
  // Without display info the grid unit is 0, and DescribeControl receives that value.
  int gridUnit = info ? info->cellPitch : 0;
  if (withDrawings) {
    for (int i = 0; i < d.drawings.count && !full; ++i) {
      // The limit is tested before a row is built, so rows are never cut: one that starts a single
      // byte under the limit is still added whole. Setting full also keeps the later loops from
      // starting.
      if (out.size() >= kReferenceLimit) { full = true; break; }
      line.clear();
      add(DescribeDrawing(d.drawings.slots[static_cast<size_t>(i)], line, 0));
    }
  }
  for (int i = 0; i < d.controls.count && !full; ++i) {
    if (out.size() >= kReferenceLimit) { full = true; break; }
    line.clear();
    add(DescribeControl(d.controls.slots[static_cast<size_t>(i)], line, gridUnit, 0));
  }
  for (int i = 0; i < d.parts.count && !full; ++i) {
    if (out.size() >= kReferenceLimit) { full = true; break; }
    line.clear();
    add(DescribePart(d.parts.slots[static_cast<size_t>(i)], line, 0));
  }
  if (out.size() >= kReferenceLimit) out += AppText(kNoMore);
  return out;
}

std::string TextListText(const Project* project) {
  // The null test comes first, so a caller without a project can pass nullptr.
  if (!project || !project->IsOpen()) return AppText(kNoProject);
  std::string out;
  const TextList& texts = project->texts;
  for (int i = 0; i < texts.GetCount(); ++i) {
    if (out.size() >= kReferenceLimit) {
      out += AppText(kNoMore);
      break;
    }
    std::string cut, flat;
    // A missing text is replaced by an empty string before it is used. The cut to 40 is made on
    // the raw text, and line breaks are flattened afterwards so that each entry stays on one row.
    TruncateText(cut, texts.GetTextAt(i) ? texts.GetTextAt(i) : "", 40);
    FlattenLineBreaks(flat, cut);
    out += FormatText(AppText(kTextLine), texts.GetNameAt(i) ? texts.GetNameAt(i) : "", flat.c_str());
  }
  return out;
}

std::string MemoryReportText(const std::string& path) {
  MemoryReport r;
  if (!r.Read(path)) return AppText(kNoInformationFile);
  std::string out = AppText(kMemoryProjectHead);
  out += FormatText(AppText(kMemoryProjectLine), r.dataSize.c_str(), r.systemSize.c_str(), r.backupSize.c_str());
  out += AppText(kMemoryScreenHead);
  for (size_t i = 0; i < r.screenNames.size(); ++i) {
    // The names decide the number of rows, and the size lists may be shorter. With three names and
    // two data sizes, the third row shows its name and an empty data size.
    const char* data = i < r.screenDataSizes.size() ? r.screenDataSizes[i].c_str() : "";
    const char* system = i < r.screenSystemSizes.size() ? r.screenSystemSizes[i].c_str() : "";
    out += FormatText(AppText(kMemoryScreenLine), r.screenNames[i].c_str(), data, system);
  }
  return out;
}

bool BuildReferenceText(std::string& out, int view, const CQxApp& app, IEditFrame* active) {
  // On false the output is left as it was; otherwise it is replaced, by a message if need be.
  if (view < 0 || view >= kReferenceViews) return false;
  plat::WaitCursor wait;
  const Project& p = app.project;
  const std::string& obj = p.objFolder;
  // Without a project there is no output folder: its files are missing, and nothing is read in
  // the folder the program runs in.
  if (!p.IsOpen() && view != kViewListBrowse && view != kViewControlsAndParts && view != kViewTextList) {
    out = AppText(view == kViewCompileErrors ? kNoError : kNoInformationFile);
    return true;
  }
  switch (view) {
    // A compile error file that cannot be read is shown as no error, whereas the other file views
    // report that there is no information file.
    case kViewCompileErrors: out = FileView(obj + "COMPILE.ERR", kNoError); break;
    case kViewListBrowse: out = ListBrowseText(active, true); break;
    case kViewControlsAndParts: out = ListBrowseText(active, false); break;
    case kViewTextList: out = TextListText(&p); break;
    case kViewMemory: out = MemoryReportText(obj + p.name + ".MEM"); break;
    case kViewLibrary: out = FileView(obj + p.name + ".USE", kNoInformationFile); break;
    case kViewDevices: out = FileView(obj + p.name + ".PLC", kNoInformationFile); break;
    case kViewDeviceErrors: out = FileView(obj + "DEVICE.ERR", kNoInformationFile); break;
  }
  return true;
}

// ---- The bar ---------------------------------------------------------------------------------

CReferenceBar::CReferenceBar() : Dialog(qxres::Dialog(kTemplateId)) {}

bool CReferenceBar::OnInitDialog() {
  Dialog::OnInitDialog();
  Item(bar::Text).SetLimit(32767);
  Item(bar::Popup).SetBitmap(std::make_shared<const plat::Surface>(qxres::BitmapPicture(282)));
  // Each button or box is attached to its control before its tip is added, as the tip belongs to
  // the attached control.
  popup_.Attach(*this, bar::Popup);
  popup_.AddToolTip(kPopupTip);
  views_.Attach(*this, bar::Views);
  views_.AddToolTip(kViewsTip);
  update_.Attach(*this, bar::Update);
  update_.AddToolTip(kUpdateTip);
  plat::Control& combo = Item(bar::Views);
  for (uint32_t id : kViewNames) combo.AddString(AppText(id));
  combo.SetCurSel(0);
  return true;
}

void CReferenceBar::OnSize(plat::Size client) {
  // Below 320 pixels the controls keep their last positions.
  if (client.cx < 320) return;
  // Pixels to dialog units across.
  plat::Size unit = plat::CurrentUi().DialogUnitsToPixels(plat::Size{400, 800});
  // Measuring 400 units at once keeps the rounding error small. If 400 units are 600 pixels, a 900
  // pixel bar is 900 * 400 / 600 = 600 units wide. If the measure is not positive, pixels are used
  // as they are, which avoids a division by zero.
  int width = unit.cx > 0 ? client.cx * 400 / unit.cx : client.cx;
  plat::Control& edit = Item(bar::Text);
  plat::Control& popup = Item(bar::Popup);
  plat::Control& combo = Item(bar::Views);
  plat::Control& update = Item(bar::Update);
  const plat::Rect& project = Item(bar::Project).pos();
  // Widths come from the template: a narrow bar's layout must not stay on a wider one.
  auto templateWidth = [this](plat::CtrlId id, int now) {
    const plat::ControlTemplate* t = tmpl().Find(id);
    // A control not found in the template falls back to its present width.
    return t ? t->pos.Width() : now;
  };
  plat::Rect e = edit.pos();
  // The edit takes what the other controls leave. With a width of 600, a popup button of 14, a
  // combo box of 120 and a project field of 60, it gets 600 - 14 - 120 - 60 - 20 = 386.
  int editWidth = width - popup.pos().Width() - templateWidth(bar::Views, combo.pos().Width()) -
                  (project.right - project.left) - 20;
  // The minimum keeps the rectangle from turning inside out when the other controls use up the
  // bar.
  if (editWidth < 20) editWidth = 20;
  e.right = e.left + editWidth;
  edit.SetPos(e);
  plat::Rect p = popup.pos();
  int pw = p.Width();
  p.left = e.right + 4;  // 8 pixels
  p.right = p.left + pw;
  popup.SetPos(p);
  int column = p.right + 4;
  // The column keeps its width while the bar has room for it; on a bar too narrow for the edit's
  // smallest width and the column, it ends at the bar's right margin instead of running past it.
  const int room = std::max(width - kRightMargin - column, 1);
  plat::Rect c = combo.pos();
  // With a width of 600 and the column at 474, the room is 600 - 4 - 474 = 122 and a 120 unit box
  // keeps its width. With the column at 500 the room is 96 and the box is cut to that.
  int cw = std::min(templateWidth(bar::Views, c.Width()), room);
  c.left = column;
  c.right = column + cw;
  combo.SetPos(c);
  plat::Rect u = update.pos();
  int uw = std::min(templateWidth(bar::Update, u.Width()), room);
  // The update button shares the combo box's left edge but has its own width, and both keep their
  // vertical positions.
  u.left = column;
  u.right = column + uw;
  update.SetPos(u);
}

// ---- The reference window ----------------------------------------------------------------------

CDlgReference::CDlgReference(plat::Window* owner) : Dialog(qxres::Dialog(kTemplateId), owner) {}

bool CDlgReference::OnInitDialog() {
  Dialog::OnInitDialog();
  // The focus is chosen here, and the false result follows the usual dialog convention for a focus
  // that is already set.
  SetFocusTo(ctl::ReferenceWindow::Text);
  return false;
}

void CDlgReference::OnSize(plat::Size client) {
  plat::Size unit = plat::CurrentUi().DialogUnitsToPixels(plat::Size{400, 800});
  // Both measures are divisors below, so the text keeps its old size if either is not positive.
  if (unit.cx <= 0 || unit.cy <= 0) return;
  plat::Control& text = Item(ctl::ReferenceWindow::Text);
  plat::Rect r = text.pos();
  // The top-left corner stays and the size follows the client area: at 600 pixels per 400 units, a
  // 450 pixel client gives a width of 300.
  r.right = r.left + client.cx * 400 / unit.cx;
  r.bottom = r.top + client.cy * 800 / unit.cy;
  text.SetPos(r);
}

void CDlgReference::Hide() {
  if (hidden_) return;
  // The flag changes before the platform call, so a repeated call, even one made during that call,
  // returns at once.
  hidden_ = true;
  plat::ShowModelessWindow(*this, false);
}

void CDlgReference::Show() {
  // Show acts only on a window marked as hidden, so it pairs with Hide and repeating it has no
  // effect.
  if (!hidden_) return;
  hidden_ = false;
  plat::ShowModelessWindow(*this, true);
}
