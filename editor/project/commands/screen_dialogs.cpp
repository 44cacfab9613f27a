/*
 * Lists the screen files of a folder in two dialogs: one picks a screen, the other takes the name,
 * comment and number for saving one. Both fill their list through FillScreenFileList, which makes
 * each row together with a record in a buffer the dialog owns, so rows and buffer must be renewed
 * together. Folder and names are held in the code page and converted on the way to and from the
 * fields. OK leaves the answer in members that the caller reads after DoModal. The constructors
 * read the display settings and OnDestroy writes them back, whatever the answer was.
 */
#include "editor/project/commands/screen_dialogs.h"

#include <algorithm>
#include <ctime>
#include <new>

#include "editor/app/app_settings.h"
#include "editor/projectdata/app_texts.h"
#include "editor/projectdata/panel_model_table.h"
#include "editor/projectdata/project.h"
#include "editor/projectdata/registration_list.h"
#include "editor/common/code_page_text.h"
#include "editor/common/file_messages.h"
#include "editor/common/file_routines.h"
#include "editor/common/messages.h"
#include "editor/common/number_string.h"
#include "editor/common/dialogs/pickers.h"
#include "editor/elements/shared_list_texts.h"
#include "editor/project/project_services.h"
#include "editor/project/commands/screen_preview.h"
#include "editor/project/commands/text_dialogs.h"
#include "editor/res/control_ids.h"
#include "editor/res/message_ids.h"
#include "editor/res/pictures.h"
#include "editor/res/res_tables.h"
#include "editor/res/string_table.h"
#include "model/data_file.h"
#include "platform/base/codepage.h"
#include "platform/base/path.h"
#include "platform/base/file.h"
#include "platform/base/read_refusal.h"
#include "platform/ui/cursor.h"

namespace {

namespace scr = ctl::Screen;
namespace sav = ctl::SaveScreen;

constexpr uint32_t kNameInvalid = msg::NameInvalid;
constexpr uint32_t kOpenCaption = msg::OpenScreen;
constexpr uint32_t kSelectCaption = msg::SelectScreen;
// The order is that of the columns 0 to 4, on which the row texts, the sorting and the checks
// against 5 rely.
constexpr uint32_t kHeadings[5] = {msg::Name2, msg::Register2, msg::Size2, msg::Date2, msg::Comment4};
constexpr uint32_t kExistScreens = msg::ExistScreens;
constexpr uint32_t kDateFormat = msg::YMHMS2;
constexpr uint32_t kScreenFilter = msg::ScreenPadPadAll;
constexpr uint32_t kSelectFolderTitle = msg::SelectFolder;
constexpr uint32_t kOverwriteQuestion = msg::ScreenWithSpecifiedNameHas;
constexpr uint32_t kReplaceQuestion = msg::SpecifiedNumberHasAlreadyUsed2;
constexpr uint32_t kNumberOutside = msg::RegistrationNumberOutside3;
constexpr uint32_t kPreviewTitle = msg::Screen5;
constexpr uint32_t kFileDestroyed = msg::FileDestroyed;
constexpr uint32_t kHideReadOnly = 0x0004, kOverwritePrompt = 0x0002, kNoValidate = 0x0100;
constexpr int kScreenImage = static_cast<int>(qxres::ListImage::Screen);
constexpr int kGlobalScreenImage = static_cast<int>(qxres::ListImage::GlobalScreen);
// The number each dialog passes to its ListItemBuffer, which supplies one record for a list row.
constexpr size_t kMaxRows = 4096;

// Paths are built as folder + name, so the separator has to be there. An empty folder stays empty
// instead of turning into the root.
std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// The folder chosen through the file dialog: the folder of the picked path; empty after Cancel.
std::string PickFolder(plat::Window& w, const std::string& folder) {
  const std::string filter = qxres::LoadString(kScreenFilter), title = qxres::LoadString(kSelectFolderTitle);
  // The toolkit's dialog takes and gives paths as the system names them.
  const std::string start = plat::DiskPath(plat::NativePath(folder)) + "*.PAD";
  // The dialog picks a file, not a folder: it starts on the folder's "*.PAD" pattern, and only
  // drive and directory of the picked path are used.
  CDlgSelectFile dlg(true, ".PAD", start.c_str(), kHideReadOnly | kNoValidate | kOverwritePrompt, filter.c_str(),
                     title.c_str(), &w);
  if (dlg.DoModal() != plat::kIdOk) return {};
  PathParts parts;
  parts.Split(plat::StoredPath(dlg.GetPathName()));
  return parts.drive + parts.dir;
}

// Columns 0 to 3 match the values FillScreenFileList puts into a record: title, number, size and
// time. The comment, column 4, is not in the record, and a sort by it leaves the rows as they are.
void SortScreenList(plat::Control& list, int column, int order) {
  if (column >= 0 && column <= 3) SortListItems(list, column, order);
}

}  // namespace

// A list that already has columns is left alone, so a second call adds no duplicates. The widths
// are measured from the loaded headings.
void InsertScreenListColumns(plat::Control& list) {
  if (!list.columns().empty()) return;
  std::vector<std::string> headings;
  for (uint32_t id : kHeadings) headings.push_back(qxres::LoadString(id));
  std::vector<int> widths;
  MeasureColumnWidths(widths, ListTextWidth, headings);
  for (size_t i = 0; i < headings.size(); ++i) list.InsertColumn(static_cast<int>(i), headings[i], widths[i]);
}

// Empties and refills the list. The folder must end with its separator, since paths are made by
// appending the file name. Registration numbers come from the given project, whatever folder is
// listed.
void FillScreenFileList(plat::Control& list, const std::string& folder, const Project& project,
                        ListItemBuffer& records) {
  plat::WaitCursor wait;
  // Rows go before the records are reset, because each row may still hold data from that buffer.
  list.DeleteAllRows();
  records.Reset();
  // A folder the system refuses to list is named with the reason, not shown as one without
  // screens.
  if (const std::string refusal = plat::ReadRefusal(folder); !refusal.empty())
    ShowFolderError(msg::E003, folder.c_str(), refusal, msg::WhyFile);
  std::vector<std::string> files;
  ListFolderFiles(files, folder, ".PAD");
  const std::string format = qxres::LoadString(kDateFormat);
  for (const std::string& file : files) {
    // Twelve characters are the longest name taken: eight for the title and four for ".PAD", which
    // agrees with the limit of 8 on the save dialog's name field.
    if (file.size() >= 13) continue;
    const std::string path = folder + file;
    const std::string title = file.substr(0, file.find('.'));
    // A file named just ".PAD" has nothing before the dot and is left out.
    if (title.empty()) continue;
    std::string comment;
    // A file whose name text cannot be read stays in the list, with the "destroyed" text in the
    // comment column, so the user still sees that it exists.
    if (ReadDataFileName(comment, path))
      comment = ShownText(comment);
    else
      comment = qxres::LoadString(kFileDestroyed);
    const int number = project.registrations.Find(title, kRegistrationScreen);
    auto status = plat::GetFileStatus(path);
    // The modification time is divided down from nanoseconds to whole seconds: 1700000000500000000
    // becomes 1700000000.
    const std::time_t written = status ? static_cast<std::time_t>(status->modified / 1000000000) : 0;
    const uint32_t size = status ? static_cast<uint32_t>(status->size) : 0;
    char date[64] = "";
    std::tm local{};
    // The text stays empty when the time cannot be converted.
    if (localtime_r(&written, &local)) std::strftime(date, sizeof date, format.c_str(), &local);
    // The project's global screen has a picture of its own.
    const int image = project.IsGlobalScreen(title) ? kGlobalScreenImage : kScreenImage;
    const int row = list.InsertRow(list.rowCount(), ShownFileName(title), image);
    if (ListItemRecord* r = records.Next()) {
      // The record takes the code-page title and the plain values, while the row shows converted
      // text. Sorted as text, a size of 100 would come before 20.
      SetListItem(*r, title, static_cast<uint32_t>(number), size, static_cast<uint32_t>(written));
      // The row refers to data in the buffer, so the buffer must live as long as the row. Without
      // a record the row still gets its texts.
      list.SetRowData(row, r->data());
    } else {
      ShowOutOfMemory();
    }
    list.SetRowText(row, 1, number > 0 ? std::to_string(number) : "");
    list.SetRowText(row, 2, std::to_string(size));
    list.SetRowText(row, 3, date);
    list.SetRowText(row, 4, comment);
  }
  // Each filling ends sorted by title; a column order chosen before is not applied again.
  SortListItems(list, 0, 1);
}

// Stands in when the caller of CDlgScreen sets no displayInfo. Without a panel the size, area and
// palette keep their initial values, while valid and the views are set all the same. The area's
// corners are inclusive: 640 wide ends at 639.
ScreenDisplayInfo MakePanelDisplayInfo(ProjectServices& app) {
  ScreenDisplayInfo info;
  const PanelModelTable& table = app.panelTable();
  if (const PanelModel* panel = table.GetModel(table.FindModel(app.project().panel))) {
    info.screenWidth = static_cast<int16_t>(panel->width);
    info.screenHeight = static_cast<int16_t>(panel->height);
    info.colorBits = static_cast<int16_t>(panel->colorBits);
    info.cellPitch = static_cast<int16_t>(panel->cellPitch);
    info.area = Rect16{{0, 0}, {static_cast<int16_t>(panel->width - 1), static_cast<int16_t>(panel->height - 1)}};
    app.GetDisplayPalette(panel->colorBits, panel->displayKind, info.palette);
  }
  info.valid = 1;
  info.controlView = 2;
  info.partView = 2;
  return info;
}

// ---- Screen ----------------------------------------------------------------------------------

CDlgScreen::CDlgScreen(ProjectServices& app, int mode, const std::string& folder, plat::Rect* placement,
                       plat::Window* parent)
    : plat::Dialog(qxres::Dialog(ctl::dlg::Screen), parent),
      app_(app),
      folder_(WithSlash(folder)),  // held in the code page; the field shows it as the system names it
      placement_(placement) {
  // Other modes, such as the 2 used for deleting, leave the caption empty, and OnInitDialog then
  // keeps the one from the dialog resource.
  if (mode == 0) caption_ = qxres::LoadString(kOpenCaption);
  else if (mode == 1) caption_ = qxres::LoadString(kSelectCaption);
  simpleDisplay_ = app_.settings().BriefList;
  OnClicked(scr::SimpleDisplay,
            [this] { ApplySimpleDisplayStyle(Item(scr::SimpleDisplay), Item(scr::ScreenList), simpleDisplay_); });
  OnClicked(scr::Select, [this] { OnSelectFolder(); });
  OnClicked(scr::Preview, [this] { OnPreview(); });
  // A typed folder is read when the field loses the focus, not at each keystroke.
  On(scr::Folder, plat::Notify::KillFocus, [this] { OnFolderLeft(); });
  On(scr::ScreenList, plat::Notify::ColumnClick, [this] { OnColumnClick(); });
  On(scr::ScreenList, plat::Notify::SelChange, [this] { OnSelChange(); });
  On(scr::ScreenList, plat::Notify::DoubleClicked, [this] { OnOK(); });
}

CDlgScreen::~CDlgScreen() = default;

// The record buffer is made at the first filling and reused by later ones. The status line counts
// the rows listed, not the files in the folder.
void CDlgScreen::Refill() {
  if (!records_) records_ = std::make_unique<ListItemBuffer>(kMaxRows);
  FillScreenFileList(Item(scr::ScreenList), folder_, app_.project(), *records_);
  SetDialogStatusLine(*this, FormatText(AppText(kExistScreens), Item(scr::ScreenList).rowCount()));
}

// The columns must exist before Refill sets row texts, and the saved sorting and scroll position
// need the filled rows, which fixes the order here.
bool CDlgScreen::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  if (!caption_.empty()) SetCaption(caption_);
  plat::Control& list = Item(scr::ScreenList);
  list.SetImageList(&qxres::ListImages(false), true);
  InsertScreenListColumns(list);
  Item(scr::Folder).SetText(ShownFileName(folder_));
  Refill();
  // A locked folder disables the field, its label and the button, so both ways of changing it are
  // closed.
  if (folderLock)
    for (plat::CtrlId id : {scr::FolderLabel, scr::Folder, scr::Select}) Item(id).Enable(false);
  Item(scr::SimpleDisplay).SetCheck(simpleDisplay_ ? 1 : 0);
  ApplySimpleDisplayStyle(Item(scr::SimpleDisplay), list, simpleDisplay_);
  ListViewState state;
  // A saved view is used only in report style. The column is checked because it indexes nextOrder_
  // below.
  if ((list.style() & plat::style::kListViewMask) == plat::style::kReport &&
      app_.LoadListViewState(ctl::dlg::Screen, state) && state.column >= 0 && state.column < 5) {
    SortScreenList(list, state.column, state.order);
    const int top = state.topIndex;
    // For top 10 and 8 visible rows the page ends at 17. Showing row 17 first and then row 10
    // brings the whole page back; a list that has become too short for it is not scrolled.
    const int pageEnd = top + std::max(list.visibleRows(), 1) - 1;
    if (top >= 0 && pageEnd < list.rowCount()) {
      list.EnsureVisible(pageEnd);
      list.EnsureVisible(top);
    }
    sortColumn_ = state.column;
    // The next click on this column has to reverse the restored order, so the opposite is stored.
    nextOrder_[state.column] = state.order ? 0 : 1;
  }
  if (SelectFirstShownRow(list)) OnSelChange();
  // An empty rectangle means no position is known yet, and the dialog stays where it is.
  if (placement_ && placement_->right > placement_->left && placement_->bottom > placement_->top) MoveWindow(*placement_);
  return true;
}

// OK needs a selected row, since the answer is taken from it.
void CDlgScreen::OnSelChange() { Item(plat::kIdOk).Enable(Item(scr::ScreenList).NextSelected() >= 0); }

// nextOrder_ holds one direction per column for its next click; flipping it after the sort makes
// repeated clicks alternate.
void CDlgScreen::OnColumnClick() {
  const int column = notifyInfo().column;
  if (column < 0 || column >= 5) return;
  SortScreenList(Item(scr::ScreenList), column, nextOrder_[column]);
  nextOrder_[column] ^= 1;
  sortColumn_ = column;
}

void CDlgScreen::OnFolderLeft() {
  std::string text = WithSlash(plat::StoredPath(Item(scr::Folder).text()));
  // Leaving the field unchanged, apart from case, must not refill the list, as that would lose the
  // selection and the sorting.
  if (plat::EqualsNoCase(text, folder_)) return;
  folder_ = text;
  Refill();
  // The new rows have no selection yet, so OK waits until one is picked.
  Item(plat::kIdOk).Enable(false);
}

// Cancel returns an empty folder and leaves list and selection alone; the focus goes to the folder
// field either way.
void CDlgScreen::OnSelectFolder() {
  std::string folder = PickFolder(*this, folder_);
  if (!folder.empty()) {
    folder_ = folder;
    Item(scr::Folder).SetText(ShownFileName(folder_));
    Refill();
    Item(plat::kIdOk).Enable(false);
  }
  SetFocusTo(scr::Folder);
}

// Offers the listed screens as previews and, after OK there, accepts the chosen one as if it had
// been picked in the list.
void CDlgScreen::OnPreview() {
  plat::Control& list = Item(scr::ScreenList);
  try {
    ScreenDisplayInfo info = displayInfo ? displayInfo() : MakePanelDisplayInfo(app_);
    plat::Rect here = windowRect();
    AppSettings& settings = app_.settings();
    CDlgPreview preview(qxres::LoadString(kPreviewTitle).c_str(), &here, &info, 1,
                        PreviewSettings{[&settings] { return static_cast<uint32_t>(settings.AutoScale); },
                                        [&settings](uint32_t v) { settings.AutoScale = static_cast<int>(v); }},
                        this);
    int last = -1;
    for (int r = 0; r < list.rowCount(); ++r) {
      const std::string title = plat::StoredName(list.RowText(r, 0));
      // Items are added in row order, which is why the preview's selection can serve as a row
      // index below.
      if (preview.AddItem(title, folder_ + title + ".PAD") < 0) return;
      if (list.rows()[static_cast<size_t>(r)].selected) last = r;
    }
    preview.initialSelection = last;
    if (preview.DoModal() != plat::kIdOk) return;
    const int chosen = preview.selection;
    if (chosen < 0 || chosen >= list.rowCount()) return;
    // If the chosen row is not selected yet, it becomes the only selected one, because OnOK reads
    // the answer from the list.
    if (!list.rows()[static_cast<size_t>(chosen)].selected) {
      for (int r = 0; r < list.rowCount(); ++r) list.SetRowSelected(r, r == chosen);
    }
  } catch (const std::bad_alloc&) {
    // Returning here keeps OnOK from accepting the dialog after a preview that ran out of memory.
    ShowOutOfMemory();
    return;
  }
  OnOK();
}

// Double-click and preview also come here without passing the OK button, so the selection is
// checked again.
void CDlgScreen::OnOK() {
  plat::Control& list = Item(scr::ScreenList);
  const int row = list.NextSelected();
  if (row < 0) return;
  chosenName = plat::StoredName(list.RowText(row, 0));  // the screen's name in the code page
  chosenPath = folder_ + chosenName + ".PAD";
  // nextOrder_ is the direction of the next click, so the current one is its opposite: 0 there is
  // saved as 1. OnInitDialog turns it round again when it restores the view.
  app_.SaveListViewState(ListViewState{.dialogId = ctl::dlg::Screen,
                                       .column = sortColumn_,
                                       .order = nextOrder_[sortColumn_] ? 0 : 1,
                                       .topIndex = list.topIndex()});
  EndDialog(plat::kIdOk);
}

// The position is written back to the caller's rectangle, which OnInitDialog reads when the dialog
// is next opened with it.
void CDlgScreen::OnDestroy() {
  app_.settings().BriefList = simpleDisplay_;
  if (placement_) *placement_ = windowRect();
  records_.reset();
}

// ---- Save screen -----------------------------------------------------------------------------

CDlgSaveScreen::CDlgSaveScreen(ProjectServices& app, const std::string& folder, const std::string& name_,
                               const std::string& comment_, int registration_, plat::Window* parent)
    : plat::Dialog(qxres::Dialog(ctl::dlg::SaveScreen), parent),
      name(name_),
      comment(comment_),
      registration(registration_),
      app_(app),
      folder_(WithSlash(folder)) {
  simpleDisplay_ = app_.settings().BriefList;
  compile_ = app_.settings().Compile;
  OnClicked(sav::SimpleDisplay,
            [this] { ApplySimpleDisplayStyle(Item(sav::SimpleDisplay), Item(sav::ScreenList), simpleDisplay_); });
  OnClicked(sav::Select, [this] { OnSelectFolder(); });
  On(sav::Folder, plat::Notify::KillFocus, [this] { OnFolderLeft(); });
  On(sav::ScreenList, plat::Notify::ColumnClick, [this] { OnColumnClick(); });
}

CDlgSaveScreen::~CDlgSaveScreen() = default;

// Shares the filling with CDlgScreen but sets no status line.
void CDlgSaveScreen::Refill() {
  if (!records_) records_ = std::make_unique<ListItemBuffer>(kMaxRows);
  FillScreenFileList(Item(sav::ScreenList), folder_, app_.project(), *records_);
}

bool CDlgSaveScreen::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  plat::Control& list = Item(sav::ScreenList);
  list.SetImageList(&qxres::ListImages(false), true);
  InsertScreenListColumns(list);
  Item(sav::Folder).SetText(ShownFileName(folder_));
  Refill();
  Item(sav::Name).SetLimit(8);
  Item(sav::Comment).SetLimit(256);
  Item(sav::Number).SetLimit(4);
  Item(sav::Name).SetText(ShownFileName(name));
  Item(sav::Comment).SetText(ShownText(comment));
  // Number 0 means not registered and is shown as an empty field; OnOK turns an empty field back
  // into 0.
  Item(sav::Number).SetText(registration > 0 ? std::to_string(registration) : "");
  Item(sav::CompileOnSave).SetCheck(compile_ ? 1 : 0);
  Item(sav::SimpleDisplay).SetCheck(simpleDisplay_ ? 1 : 0);
  ApplySimpleDisplayStyle(Item(sav::SimpleDisplay), list, simpleDisplay_);
  SetFocusTo(sav::Name);
  // The focus was set here by hand, hence false; CDlgScreen sets none and returns true.
  return false;
}

// The sorted column is not remembered, as this dialog saves no list view.
void CDlgSaveScreen::OnColumnClick() {
  const int column = notifyInfo().column;
  if (column < 0 || column >= 5) return;
  SortScreenList(Item(sav::ScreenList), column, nextOrder_[column]);
  nextOrder_[column] ^= 1;
}

// OK is left enabled after a refill, because the answer comes from the name field and not from a
// row.
void CDlgSaveScreen::OnFolderLeft() {
  std::string text = WithSlash(plat::StoredPath(Item(sav::Folder).text()));
  if (plat::EqualsNoCase(text, folder_)) return;
  folder_ = text;
  Refill();
}

// After Cancel the folder and list stay as they were.
void CDlgSaveScreen::OnSelectFolder() {
  std::string folder = PickFolder(*this, folder_);
  if (!folder.empty()) {
    folder_ = folder;
    Item(sav::Folder).SetText(ShownFileName(folder_));
    Refill();
  }
  SetFocusTo(sav::Folder);
}

// Checks the fields in turn; a refusal returns with the dialog still open. The members are set at
// the very end, so a refused attempt leaves the earlier values. Neither the file nor the
// registration list is changed here.
void CDlgSaveScreen::OnOK() {
  // The name is kept in the code page; a character it lacks leaves no valid name.
  const std::string n = StoredFileName(Item(sav::Name).text());
  const std::string numberText = Item(sav::Number).text();
  // The screen's comment is kept in the project's code page; a character it lacks is refused.
  std::string c;
  if (!StoreFieldText(*this, sav::Comment, c)) return;
  const bool numbered = !numberText.empty();
  const int number = numbered ? TextToInt(numberText) : 0;
  // Tested besides the converted value, so that a text such as "12a" is refused whatever TextToInt
  // makes of it.
  const bool digitsOnly = std::all_of(numberText.begin(), numberText.end(), [](char ch) { return ch >= '0' && ch <= '9'; });
  Project& project = app_.project();
  if (!IsValidFileTitle(n)) {
    ShowWarning(msg::E200, kNameInvalid);
    return SetFocusTo(sav::Name);
  }
  // The global screen may be saved under its name, but only with the number field empty.
  if (numbered && plat::EqualsNoCase(n, project.filePad)) {
    ShowWarning(msg::W017, msg::WhyGlobalNotRegistered);
    return SetFocusTo(sav::Number);
  }
  const std::string target = folder_ + n + ".PAD";
  // Declining leads back to the name field so that another name can be given.
  if (FileExists(target) && AskOkCancel(kOverwriteQuestion) != plat::kIdOk) return SetFocusTo(sav::Name);
  if (numbered) {
    if (!digitsOnly || number < 1 || number > kMaxScreenNumber) {
      ShowWarning(msg::E200, kNumberOutside);
      return SetFocusTo(sav::Number);
    }
    std::string other;
    project.registrations.GetName(other, number, kRegistrationScreen);
    // If 12 belongs to MAIN, saving PUMP as 12 asks first, while saving MAIN itself as 12 does
    // not.
    if (!other.empty() && !plat::EqualsNoCase(other, n) && AskOkCancel(kReplaceQuestion) != plat::kIdOk)
      return SetFocusTo(sav::Number);
    const int existing = project.registrations.Find(n, kRegistrationScreen);
    // A screen has one number: if PUMP is registered as 5, entering 12 is refused and the dialog
    // stays open.
    if (existing > 0 && existing != number) {
      ShowWarning(msg::E241, msg::WhyRegisterAgain);
      return;
    }
  }
  name = n;
  comment = c;
  registration = number;
  path = target;
  EndDialog(plat::kIdOk);
}

void CDlgSaveScreen::OnDestroy() {
  AppSettings& settings = app_.settings();
  settings.BriefList = simpleDisplay_;
  // Only a plain off or on is stored; another check state leaves the setting as it was.
  if (Item(sav::CompileOnSave).check() == 0 || Item(sav::CompileOnSave).check() == 1)
    settings.Compile = Item(sav::CompileOnSave).check();
  records_.reset();
}

// Cancel gives an empty optional, which the caller must tell apart from an answer with
// registration 0, a screen saved without a number.
std::optional<ScreenSaveAnswer> RunSaveScreenDialog(ProjectServices& app, const ScreenSaveRequest& request,
                                                    plat::Window* parent) {
  CDlgSaveScreen dlg(app, request.projectFolder, request.memberName, request.comment, request.registration, parent);
  if (dlg.DoModal() != plat::kIdOk) return std::nullopt;
  return ScreenSaveAnswer{.path = dlg.path, .name = dlg.name, .comment = dlg.comment, .registration = dlg.registration};
}
