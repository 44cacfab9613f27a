/*
 * Lists a project's functions in a dialog and lets the user open one or store a new one.
 * FillFunctionList builds the rows from the FunctionList and hangs a FunctionRow on them, which
 * sorting compares and which leads from a sorted row back to the function's index.
 * CFunctionListDialog owns these records and handles the display style and header clicks for both
 * dialogs. CDlgOpenFunction adds a remembered sort and scroll position; CDlgSaveFunction compiles
 * the body on OK and checks its declaration against the stored functions.
 */
#include "editor/text/function_dialogs.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "editor/projectdata/build_records.h"
#include "editor/projectdata/project.h"
#include "editor/common/code_page_text.h"
#include "editor/common/file_routines.h"
#include "editor/common/messages.h"
#include "editor/common/number_string.h"
#include "editor/elements/shared_list_texts.h"
#include "editor/res/control_ids.h"
#include "editor/res/message_ids.h"
#include "editor/res/pictures.h"
#include "editor/res/res_tables.h"
#include "editor/res/string_table.h"
#include "editor/text/text_env.h"
#include "platform/base/codepage.h"
#include "platform/ui/backend.h"
#include "platform/ui/cursor.h"

namespace {

// "Open function" and "Save function" share their list and "Simple display" box.
namespace fl = ctl::OpenFunction;
static_assert(fl::Functions == ctl::SaveFunction::Functions && fl::SimpleDisplay == ctl::SaveFunction::SimpleDisplay);
constexpr uint32_t kOpenTemplate = ctl::dlg::OpenFunction;
constexpr uint32_t kSaveTemplate = ctl::dlg::SaveFunction;

constexpr uint32_t kHeadFunction = msg::Function;
constexpr uint32_t kHeadType = msg::Type2;
constexpr uint32_t kHeadComment = msg::Comment;
constexpr uint32_t kTypeStandard = msg::Standard2;
constexpr uint32_t kTypeUser = msg::User;
constexpr uint32_t kCountFormat = msg::ExistFunctions;
constexpr uint32_t kOverwrite = msg::SpecifiedFunctionHasAlreadyExisted;

FunctionRow* RowOf(uintptr_t data) { return reinterpret_cast<FunctionRow*>(data); }

// Compares byte by byte after lowering, and a text that is the beginning of another sorts first:
// "ab" comes before "ABC". The casts to unsigned char are needed because tolower is undefined for
// negative values.
int CompareNoCase(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    int x = std::tolower(static_cast<unsigned char>(a[i])), y = std::tolower(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Copies the name field at its full size and all 20 argument slots, whatever argumentCount says;
// unused slots carry over what the entry holds.
FunctionDecl DeclOf(const FNC_ENTRY& e) {
  FunctionDecl d{};
  std::memcpy(d.name, e.name, sizeof d.name);
  d.kind = e.kind;
  d.resultType = e.returnType;
  d.argumentCount = e.argumentCount;
  for (size_t i = 0; i < 20; ++i) d.argumentTypes[i] = e.argumentTypes[i];
  return d;
}

}  // namespace

void FillFunctionList(plat::Control& list, const FunctionList& functions,
                      std::vector<std::unique_ptr<FunctionRow>>& rows) {
  plat::WaitCursor wait;
  list.DeleteAllRows();
  // The records go after the rows that point to them. The vector holds pointers so that a record
  // keeps its address when the vector grows.
  rows.clear();
  // The headings are inserted once; a later fill of the same list keeps them. A column without a
  // measured width gets 100.
  if (list.columns().empty()) {
    std::vector<std::string> headings{qxres::LoadString(kHeadFunction), qxres::LoadString(kHeadType),
                                      qxres::LoadString(kHeadComment)};
    std::vector<int> widths;
    MeasureColumnWidths(widths, [](const std::string& t) { return plat::CurrentUi().StatusTextWidth(t); }, headings);
    for (size_t i = 0; i < headings.size(); ++i) {
      list.InsertColumn(static_cast<int>(i), headings[i], i < widths.size() ? widths[i] : 100);
    }
  }
  FunctionSignature signature;
  std::string standard = qxres::LoadString(kTypeStandard), user = qxres::LoadString(kTypeUser);
  int image = static_cast<int>(qxres::ListImage::Function);
  for (int i = 0; i < functions.GetCount(); ++i) {
    std::string body, header;
    uint16_t flag = 0;
    functions.GetAt(body, flag, header, i);
    std::string first;
    // Only the body's first line is shown and kept for sorting.
    CutAtCarriageReturn(first, body);
    // The functions' texts are kept in the code page; the rows show them in UTF-8.
    int row = list.InsertRow(list.rowCount(), ShownText(first), image);
    list.SetRowText(row, 1, flag != 0 ? user : standard);
    list.SetRowText(row, 2, ShownText(signature.Format(header)));
    try {
      // The record keeps the texts as stored, not as shown, so sorting compares the stored bytes.
      // Its index is the position in the FunctionList, which the row number no longer tells once
      // the list is sorted.
      auto rec = std::make_unique<FunctionRow>(
          FunctionRow{.index = static_cast<uint32_t>(i), .firstLine = first, .flag = flag, .declaration = header});
      list.SetRowData(row, reinterpret_cast<uintptr_t>(rec.get()));
      rows.push_back(std::move(rec));
    } catch (const std::bad_alloc&) {
      // The row stays without a record; choosing it chooses nothing.
    }
  }
  SortFunctionList(list, 0, 1);
}

// A non-zero order sorts upwards, 0 downwards. Column 1 puts flag 0, the standard functions,
// before the user's; column 2 compares the stored declaration and not the formatted signature in
// the row.
void SortFunctionList(plat::Control& list, int column, int order) {
  list.SortRows([column, order](uintptr_t a, uintptr_t b) {
    const FunctionRow* x = RowOf(a);
    const FunctionRow* y = RowOf(b);
    if (!x || !y) return 0;
    int c = 0;
    if (column == 0) c = CompareNoCase(x->firstLine, y->firstLine);
    else if (column == 1) c = x->flag == y->flag ? 0 : (x->flag < y->flag ? -1 : 1);
    else c = CompareNoCase(x->declaration, y->declaration);
    return order ? c : -c;
  });
}

// ---- The list dialogs' common part ----------------------------------------------------------

CFunctionListDialog::CFunctionListDialog(uint32_t templateId, plat::Window* parent)
    : plat::Dialog(qxres::Dialog(templateId), parent) {
  const TextEnvironment& env = GetTextEnvironment();
  // The setting may be absent, which counts as off; any value other than 0 counts as 1.
  simpleDisplay = env.briefList ? (*env.briefList != 0 ? 1 : 0) : 0;
  OnClicked(fl::SimpleDisplay, [this] { ApplySimpleDisplay(); });
  On(fl::Functions, plat::Notify::ColumnClick, [this] { OnHeaderClick(); });
}

bool CFunctionListDialog::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  plat::Control& list = Item(fl::Functions);
  list.SetImageList(&qxres::ListImages(false), true);
  list.ModifyStyle(0, plat::style::kShowSelAlways);
  const Project* project = GetTextEnvironment().project;
  static const FunctionList kNone;
  FillFunctionList(list, project ? project->functions : kNone, rows_);
  // The box must be set first, because ApplySimpleDisplay reads the state back from it.
  Item(fl::SimpleDisplay).SetCheck(simpleDisplay);
  ApplySimpleDisplay();
  return true;
}

// Frees the records and writes the display choice back to the settings, however the dialog was
// ended. Row data must not be used after this.
void CFunctionListDialog::OnDestroy() {
  rows_.clear();
  if (int* brief = GetTextEnvironment().briefList) *brief = simpleDisplay;
}

// Check box 1087 switches the list between the report and the small-icon style.
void CFunctionListDialog::ApplySimpleDisplay() {
  plat::Control& list = Item(fl::Functions);
  int state = Item(fl::SimpleDisplay).check();
  // The view type is a field of several style bits, so it is compared and replaced through its
  // mask as a whole.
  uint32_t now = list.style() & plat::style::kListViewMask;
  if (state == 0) {
    simpleDisplay = 0;
    if (now != plat::style::kReport) list.ModifyStyle(plat::style::kListViewMask, plat::style::kReport);
  } else if (state == 1) {
    simpleDisplay = 1;
    if (now != plat::style::kSmallIcon) list.ModifyStyle(plat::style::kListViewMask, plat::style::kSmallIcon);
  }
}

void CFunctionListDialog::OnHeaderClick() {
  int column = notifyInfo().column;
  if (column < 0 || column > 2) return;
  SortFunctionList(Item(fl::Functions), column, sortOrders_[column]);
  // sortOrders_ holds the order for the next click, the opposite of the one now shown. A column
  // with 1 is sorted upwards and then holds 0, so the next click sorts it downwards.
  sortOrders_[column] = sortOrders_[column] ? 0 : 1;
  sortColumn_ = column;
}

// ---- Open function -------------------------------------------------------------------------

CDlgOpenFunction::CDlgOpenFunction(plat::Window* parent) : CFunctionListDialog(kOpenTemplate, parent) {
  On(fl::Functions, plat::Notify::SelChange,
     [this] { Item(plat::kIdOk).Enable(Item(fl::Functions).NextSelected() >= 0); });
  On(fl::Functions, plat::Notify::DoubleClicked, [this] { OnOK(); });
}

// The base class must run first: it fills and sorts the list, which the count and the restored
// position below depend on.
bool CDlgOpenFunction::OnInitDialog() {
  CFunctionListDialog::OnInitDialog();
  plat::Control& list = Item(fl::Functions);
  char status[64];
  std::snprintf(status, sizeof status, qxres::LoadString(kCountFormat).c_str(), list.rowCount());
  Item(fl::StatusLine).SetText(status);
  std::map<uint32_t, ListViewState>* states = GetTextEnvironment().listViewStates;
  if ((list.style() & plat::style::kListViewMask) == plat::style::kReport && states) {
    auto it = states->find(kOpenTemplate);
    if (it != states->end()) {
      const ListViewState& s = it->second;
      // Clamped because the stored column is used as an index into sortOrders_.
      int column = std::clamp(s.column, 0, 2);
      SortFunctionList(list, column, s.order);
      sortOrders_[column] = s.order ? 0 : 1;
      sortColumn_ = column;
      // With a stored top row of 10 and 8 visible rows, last is 17. Scrolling to 17 first and then
      // to 10 brings row 10 to the top. If the list has become too short for that, it is not
      // scrolled.
      int last = s.topIndex + list.visibleRows() - 1;
      if (list.rowCount() > s.topIndex && list.rowCount() > last) {
        list.EnsureVisible(last);
        list.EnsureVisible(s.topIndex);
      }
    }
  }
  return true;
}

// Also runs on a double click, so it must cope with no row being selected. The sort and scroll
// position are stored here, so a cancelled dialog leaves the earlier ones in place. The stored
// order is the inverse of sortOrders_, which already holds the next click's order.
void CDlgOpenFunction::OnOK() {
  plat::Control& list = Item(fl::Functions);
  int row = list.NextSelected();
  if (row < 0) return;
  const FunctionRow* rec = RowOf(list.rows()[static_cast<size_t>(row)].data);
  chosenIndex = rec ? static_cast<int>(rec->index) : -1;
  if (std::map<uint32_t, ListViewState>* states = GetTextEnvironment().listViewStates) {
    (*states)[kOpenTemplate] = ListViewState{.dialogId = kOpenTemplate,
                                             .column = sortColumn_,
                                             .order = sortOrders_[sortColumn_] ? 0 : 1,
                                             .topIndex = list.topIndex()};
  }
  EndDialog(plat::kIdOk);
}

// ---- Save function -------------------------------------------------------------------------

CDlgSaveFunction::CDlgSaveFunction(std::string body, std::string declaration, plat::Window* parent)
    : CFunctionListDialog(kSaveTemplate, parent), body_(std::move(body)), declaration_(std::move(declaration)) {}

bool CDlgSaveFunction::OnInitDialog() {
  CFunctionListDialog::OnInitDialog();
  return true;
}

// The grammar check: compiles the body in function mode, takes the declaration it found and
// decides whether the function may be stored.
void CDlgSaveFunction::OnOK() {
  TextEnvironment& env = GetTextEnvironment();
  FNC_ENTRY entry{};
  entry.origin = 1;
  // The entry only points to the body's characters, so body_ must not change until the parser has
  // returned.
  entry.body = body_.c_str();
  // With no body there is nothing to compile, and the declaration comes from the blank entry.
  if (body_.empty()) {
    FormatFunctionDecl(declaration_, DeclOf(entry));
  } else {
    // Stays 0 when the parser does not run, which is then handled like a failed compile.
    int result = 0;
    MakeStructureSet set;
    if (env.build && BuildMakeStructures(*env.build, set)) {
      std::string log = CompileLogPath();
      // The compiler writes its log into the output folder, which a project copied without it
      // lacks; without the folder the messages would be lost.
      if (env.project && !env.project->objFolder.empty()) MakeFolder(env.project->objFolder);
      result = env.parseFunction(log.c_str(), &entry, &set.project->head, set.registrations, set.texts,
                                 set.functions, set.textures, set.bitmaps);
    } else if (env.build) {
      // BuildMakeStructures has reported the lack of memory.
    } else {
      ShowOutOfMemory();
    }
    // Stands after the branches so that the set is freed whether or not it was built completely.
    set.Free();
    FunctionDecl decl = DeclOf(entry);
    if (!IsValidFunctionDecl(decl)) {
      // A name or an argument list too long to declare: said, so the user knows nothing was saved.
      ShowWarning(msg::E234, msg::WhyFunctionGrammar);
      EndDialog(plat::kIdCancel);
      return;
    }
    // Unlike an invalid declaration, a failed compile does not end the dialog here: it warns and
    // goes on to the lookup below with an empty declaration.
    if (result == 0) {
      ShowWarning(msg::E234, msg::WhyFunctionGrammar);
      declaration_.clear();
    } else {
      FormatFunctionDecl(declaration_, decl);
    }
  }
  const Project* project = env.project;
  // Without a project nothing can clash, and the dialog ends with OK. Past the next test, project
  // is therefore not null.
  int found = project ? project->functions.Find(declaration_) : -1;
  if (found < 0) {
    EndDialog(plat::kIdOk);
    return;
  }
  // Flag 0 marks a standard function, which cannot be overwritten.
  if (project->functions.GetFlagAt(found) == 0) {
    ShowWarning(msg::E233, msg::WhyFunctionExists);
    EndDialog(plat::kIdCancel);
    return;
  }
  // A user function may be replaced after a question; refusing ends the dialog with Cancel and
  // does not return to the list.
  EndDialog(AskOkCancel(kOverwrite) == plat::kIdOk ? plat::kIdOk : plat::kIdCancel);
}
