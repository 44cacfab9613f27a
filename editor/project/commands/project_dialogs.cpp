/*
 * Lets the user pick, delete or copy a project by name and leaves the checked choice in public
 * members, so the caller does the work on the files. The list dialog reads the project files of
 * the system folder, sorts them and passes out a name and a path; the other two open it to fill a
 * name field. Controls hold the shown form of a name, members and paths the code page form, so
 * each OnOK converts before it builds a path. A failed check warns and keeps the dialog open;
 * delete and copy also ask before they close.
 */
#include "editor/project/commands/project_dialogs.h"

#include <ctime>

#include "editor/app/app_settings.h"
#include "editor/projectdata/app_texts.h"
#include "editor/projectdata/project.h"
#include "editor/common/code_page_text.h"
#include "editor/common/file_routines.h"
#include "editor/common/messages.h"
#include "editor/elements/shared_list_texts.h"
#include "editor/project/commands/text_dialogs.h"
#include "editor/project/project_names.h"
#include "editor/project/project_services.h"
#include "editor/res/control_ids.h"
#include "editor/res/message_ids.h"
#include "editor/res/pictures.h"
#include "editor/res/res_tables.h"
#include "editor/res/string_table.h"
#include "platform/base/codepage.h"
#include "platform/base/file.h"
#include "platform/base/path.h"
#include "platform/ui/cursor.h"

namespace {

namespace opn = ctl::OpenProject;
namespace del = ctl::DeleteProject;
namespace cpy = ctl::CopyProjectDialog;
constexpr int kProjectImage = static_cast<int>(qxres::ListImage::Project);

constexpr uint32_t kNameInvalid = msg::NameInvalid;
constexpr uint32_t kOpenCaption = msg::OpenProject;
constexpr uint32_t kSelectCaption = msg::SelectProject;
constexpr uint32_t kExistProjects = msg::ExistProjects;
constexpr uint32_t kOpenProjectNotDeleted = msg::OpenedProjectCannotDeleted;
constexpr uint32_t kNoProject = msg::NoProject2;
constexpr uint32_t kDeleteQuestion = msg::Project2;
constexpr uint32_t kSourceInvalid = msg::CopiedProjectNameInvalid;
constexpr uint32_t kTargetInvalid = msg::CopiedProjectNameInvalid2;
constexpr uint32_t kProjectExists = msg::ProjectHasAlreadyExisted;
constexpr uint32_t kCopyQuestion = msg::CopyProject;
constexpr uint32_t kDateFormat = msg::YMHMS;
// The position is the column number. The row texts, SortBy and the three entries of nextOrder_
// rely on it, so another heading needs those changed too.
constexpr uint32_t kHeadings[3] = {msg::Name, msg::Date, msg::Comment};  // Name, Date, Comment

// Returns the comment as the file stores it, in the code page; a caller that puts it into a
// control has to convert it, as the list does with ShownText.
std::string ReadComment(const std::string& projectFile) {
  std::string comment;
  ReadIniString("Page 1", "Comment", comment, projectFile);
  return comment;
}

// Shows the E200 pair with the text, focuses the field; false.
bool Refuse(plat::Window& w, uint32_t textId, plat::CtrlId field) {
  ShowWarning(msg::E200, textId);
  w.SetFocusTo(field);
  return false;
}

// The Select button of the delete and copy dialogs: the chosen project's name into the field.
void SelectProjectInto(ProjectServices& app, plat::Window& w, plat::CtrlId field) {
  try {
    CDlgOpenProject open(app, 1, &w);
    // The field gets the shown form because the calling dialog's OnOK turns the field's text back
    // with StoredFileName.
    if (open.DoModal() == plat::kIdOk) w.Item(field).SetText(ShownFileName(open.chosenName));
  } catch (const std::bad_alloc&) {
    ShowOutOfMemory();
  }
  // Outside the try, so the focus returns to the field after a choice, a cancel or a lack of
  // memory.
  w.SetFocusTo(field);
}

}  // namespace

// ---- Open project --------------------------------------------------------------------------

CDlgOpenProject::CDlgOpenProject(ProjectServices& app, int mode, plat::Window* parent)
    : plat::Dialog(qxres::Dialog(ctl::dlg::OpenProject), parent), app_(app) {
  if (mode == 0) caption_ = qxres::LoadString(kOpenCaption);
  else if (mode == 1) caption_ = qxres::LoadString(kSelectCaption);
  // The dialog works on its own copy of the setting and writes it back in OnDestroy.
  simpleDisplay_ = app_.settings().BriefList;
  searchFolder_ = app_.systemFolder();
  OnClicked(opn::SimpleDisplay,
            [this] { ApplySimpleDisplayStyle(Item(opn::SimpleDisplay), Item(opn::ProjectList), simpleDisplay_); });
  On(opn::ProjectList, plat::Notify::ColumnClick, [this] { OnColumnClick(); });
  On(opn::ProjectList, plat::Notify::DoubleClicked, [this] { OnOK(); });
}

// Defined here, where ListItemBuffer is a complete type: the header only declares it, and
// unique_ptr needs the whole type to delete it.
CDlgOpenProject::~CDlgOpenProject() = default;

bool CDlgOpenProject::OnInitDialog() {
  plat::WaitCursor wait;
  plat::Dialog::OnInitDialog();
  plat::Control& list = Item(opn::ProjectList);
  list.SetImageList(&qxres::ListImages(false), true);
  if (!caption_.empty()) SetCaption(caption_);

  if (list.columns().empty()) {
    std::vector<std::string> headings;
    for (uint32_t id : kHeadings) headings.push_back(qxres::LoadString(id));
    std::vector<int> widths;
    MeasureColumnWidths(widths, ListTextWidth, headings);
    for (size_t i = 0; i < headings.size(); ++i) list.InsertColumn(static_cast<int>(i), headings[i], widths[i]);
  }
  list.DeleteAllRows();

  std::vector<std::string> files;
  ListFolderFiles(files, searchFolder_, ".PRO");
  // One record for each file. The rows are given the records' data, so the buffer is a member and
  // is let go only in OnDestroy.
  records_ = std::make_unique<ListItemBuffer>(files.size());
  std::string format = qxres::LoadString(kDateFormat);
  for (const std::string& file : files) {
    std::string path = searchFolder_ + file;
    std::string comment = ReadComment(path);
    // The name ends at the first dot: "LINE1.PRO" gives "LINE1".
    std::string name = file.substr(0, file.find('.'));
    auto status = plat::GetFileStatus(path);
    // The file time is in nanoseconds: 1700000000000000000 becomes 1700000000 seconds. A file
    // without a status gets 0, so its row shows the epoch as its date.
    std::time_t written = status ? static_cast<std::time_t>(status->modified / 1000000000) : 0;
    char date[64] = "";
    std::tm local{};
    if (localtime_r(&written, &local)) std::strftime(date, sizeof date, format.c_str(), &local);
    int row = list.InsertRow(list.rowCount(), ShownFileName(name), kProjectImage);
    // A row that gets no record stays in the list with its texts but has no row data.
    if (ListItemRecord* r = records_->Next()) {
      SetListItem(*r, name, static_cast<uint32_t>(written));
      list.SetRowData(row, r->data());
    } else {
      ShowOutOfMemory();
    }
    list.SetRowText(row, 1, date);
    list.SetRowText(row, 2, ShownText(comment));
  }
  // Order 1 on the name column agrees with the starting values sortColumn_ 0 and nextOrder_[0] 0,
  // so the first click on that heading asks for the other order.
  SortListItems(list, 0, 1);
  SetDialogStatusLine(*this, FormatText(AppText(kExistProjects), list.rowCount()));
  Item(opn::SimpleDisplay).SetCheck(simpleDisplay_ ? 1 : 0);
  // Has to run before the style test below, which must see the view that the check box stands for.
  ApplySimpleDisplayStyle(Item(opn::SimpleDisplay), list, simpleDisplay_);

  ListViewState state;
  // The saved state counts only in the report view, and its column is checked because it indexes
  // nextOrder_.
  if ((list.style() & plat::style::kListViewMask) == plat::style::kReport &&
      app_.LoadListViewState(ctl::dlg::OpenProject, state) && state.column >= 0 && state.column < 3) {
    SortBy(state.column, state.order);
    int top = state.topIndex;
    // Last row of the saved page: top 10 with 5 visible rows gives 14, so the list needs at least
    // 15 rows or the position is dropped. The max keeps pageEnd from falling before top when no
    // row is reported visible.
    int pageEnd = top + std::max(list.visibleRows(), 1) - 1;
    if (top >= 0 && top < list.rowCount() && pageEnd < list.rowCount()) {
      // The page's last row comes first, then its top row; asking for the top row alone could
      // leave it at the lower edge of the list.
      list.EnsureVisible(pageEnd);
      list.EnsureVisible(top);
    }
    sortColumn_ = state.column;
    // Holds the opposite of the order just applied, so the next click on this heading turns it
    // round.
    nextOrder_[state.column] = state.order ? 0 : 1;
  }
  SelectFirstShownRow(list);
  return true;
}

void CDlgOpenProject::SortBy(int column, int order) {
  // The comment column has no sort: a click on it leaves the rows as they are, though
  // OnColumnClick still records the column.
  if (column == 0 || column == 1) SortListItems(Item(opn::ProjectList), column, order);
}

void CDlgOpenProject::OnColumnClick() {
  int column = notifyInfo().column;
  if (column < 0 || column >= 3) return;
  SortBy(column, nextOrder_[column]);
  // Flips between 0 and 1: repeated clicks on the date heading sort with 1, 0, 1 and so on.
  nextOrder_[column] ^= 1;
  sortColumn_ = column;
}

void CDlgOpenProject::OnOK() {
  plat::Control& list = Item(opn::ProjectList);
  int row = list.NextSelected();
  // Without a selected row the dialog stays open; a double click comes through here too.
  if (row < 0) return;
  chosenName = plat::StoredName(list.RowText(row, 0));  // the project's name in the code page
  chosenFile = ProjectFilePath(searchFolder_, chosenName);
  // nextOrder_ is the order for the next click, so the order in use is its inverse. If no heading
  // was clicked and no state restored, that is column 0 with order 1, as OnInitDialog sorted it.
  app_.SaveListViewState(ListViewState{.dialogId = ctl::dlg::OpenProject,
                                       .column = sortColumn_,
                                       .order = nextOrder_[sortColumn_] ? 0 : 1,
                                       .topIndex = list.topIndex()});
  EndDialog(plat::kIdOk);
}

void CDlgOpenProject::OnDestroy() {
  // Saved here and not in OnOK, so keeping the display choice does not depend on a project being
  // chosen.
  app_.settings().BriefList = simpleDisplay_;
  records_.reset();
}

// ---- Delete project ------------------------------------------------------------------------

CDlgDeleteProject::CDlgDeleteProject(ProjectServices& app, plat::Window* parent)
    : plat::Dialog(qxres::Dialog(ctl::dlg::DeleteProject), parent), app_(app) {
  OnClicked(del::Select, [this] { SelectProjectInto(app_, *this, del::ProjectName); });
}

bool CDlgDeleteProject::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  Item(del::ProjectName).SetLimit(8);
  SetFocusTo(del::ProjectName);
  return true;
}

bool CDlgDeleteProject::DoDataExchange(plat::Exchange& dx) {
  dx.Check(del::DeleteFolder, deleteFolder).Text(del::ProjectName, projectName);
  return dx.ok();
}

void CDlgDeleteProject::OnOK() {
  if (!UpdateData(true)) return;
  projectName = StoredFileName(projectName);  // kept in the code page; empty when it cannot be
  if (!IsValidProjectName(projectName)) return void(Refuse(*this, kNameInvalid, del::ProjectName));
  const Project& open = app_.project();
  // Compared without case, so "line1" also matches an open "LINE1". This comes before the file
  // check so that the open project gets its own message.
  if (open.IsOpen() && plat::EqualsNoCase(projectName, open.name)) {
    return void(Refuse(*this, kOpenProjectNotDeleted, del::ProjectName));
  }
  std::string file = ProjectFilePath(app_.systemFolder(), projectName);
  if (!FileExists(file)) return void(Refuse(*this, kNoProject, del::ProjectName));
  // The name and the comment as the files keep them, in the code page: the box shows the text converted.
  std::string question = FormatText(AppText(kDeleteQuestion), projectName.c_str(), ReadComment(file).c_str());
  // If the question is declined, the dialog stays open with its fields as they were.
  if (AskOkCancelText(question.c_str()) == plat::kIdOk) EndDialog(plat::kIdOk);
}

// ---- Copy project --------------------------------------------------------------------------

CDlgCopyProject::CDlgCopyProject(ProjectServices& app, plat::Window* parent)
    : plat::Dialog(qxres::Dialog(ctl::dlg::CopyProjectDialog), parent), app_(app) {
  OnClicked(cpy::Select, [this] { SelectProjectInto(app_, *this, cpy::SourceName); });
  On(cpy::NewName, plat::Notify::Changed, [this] {
    // Each change of the name rewrites the folder: program folder "/opt/qx/" and name "LINE2" give
    // "/opt/qx/LINE2/". A folder typed earlier is replaced, and the program folder must bring its
    // own final slash.
    if (setupDone_) Item(cpy::NewFolder).SetText(ShownFileName(app_.programFolder()) + Item(cpy::NewName).text() + "/");
  });
}

bool CDlgCopyProject::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  Item(cpy::SourceName).SetLimit(8);
  Item(cpy::NewName).SetLimit(8);
  Item(cpy::NewFolder).SetLimit(260);
  SetFocusTo(cpy::NewName);
  // Set last, so that changes to the name field during the setup do not fill in a folder.
  setupDone_ = true;
  return true;
}

bool CDlgCopyProject::DoDataExchange(plat::Exchange& dx) {
  dx.Text(cpy::SourceName, sourceName).Text(cpy::NewName, newName).Text(cpy::NewFolder, newFolder);
  return dx.ok();
}

void CDlgCopyProject::OnOK() {
  if (!UpdateData(true)) return;
  // The names and the folder are kept in the code page; a name it cannot hold is refused.
  sourceName = StoredFileName(sourceName);
  newName = StoredFileName(newName);
  newFolder = plat::StoredPath(newFolder);
  std::string system = app_.systemFolder();
  if (!IsValidProjectName(sourceName)) return void(Refuse(*this, kSourceInvalid, cpy::SourceName));
  if (!FileExists(ProjectFilePath(system, sourceName))) return void(Refuse(*this, kNoProject, cpy::SourceName));
  if (!IsValidProjectName(newName)) return void(Refuse(*this, kTargetInvalid, cpy::NewName));
  // This also refuses the source's own name as the target, since the check above has found that
  // file.
  if (FileExists(ProjectFilePath(system, newName))) return void(Refuse(*this, kProjectExists, cpy::NewName));
  std::string question = FormatText(AppText(kCopyQuestion), sourceName.c_str(), newName.c_str());
  if (AskOkCancelText(question.c_str()) == plat::kIdOk) EndDialog(plat::kIdOk);
}
