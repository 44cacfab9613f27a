/*
 * Lets the user set a project's names, folder, panel and connection options on two pages of one
 * sheet. FillFrom copies a loaded project into the page members before the sheet is shown; each
 * page then fills its lists from the panel table and exchanges members with controls. On the
 * definition page a change of name or panel proposes dependent values, and saving ends in
 * ValidateData, which may refuse the input or create the project folder. List positions are stored
 * as panel pair, halftone and option values, so the lists must keep the table's order.
 */
#include "editor/project/commands/proj_property.h"

#include <algorithm>

#include "editor/projectdata/app_texts.h"
#include "editor/projectdata/panel_model_table.h"
#include "editor/projectdata/project.h"
#include "editor/common/code_page_text.h"
#include "editor/common/dialogs/dialog_setup.h"
#include "editor/common/file_routines.h"
#include "editor/common/messages.h"
#include "editor/common/number_string.h"
#include "editor/elements/gdi_toolkit.h"
#include "editor/project/project_names.h"
#include "editor/project/project_services.h"
#include "editor/res/control_ids.h"
#include "editor/res/message_ids.h"
#include "editor/res/res_tables.h"
#include "platform/base/codepage.h"
#include "platform/base/path.h"

namespace {

// The comment as the project file can hold it (the field's limit only stops typing: a longer
// comment from the file stays whole).
constexpr size_t kCommentBytes = 257;

namespace def = ctl::ProjectDefinition;
namespace opt = ctl::ConnectMachinery;
// Position i here, in kOptionLists and in CProjOpt::options is category i of the panel table, so
// the three must keep the same order.
constexpr plat::CtrlId kOptionLabels[CProjOpt::kCategories] = {
    opt::Category1, opt::Category2, opt::Category3, opt::Category4, opt::Category5,
    opt::Category6, opt::Category7, opt::Category8, opt::Category9, opt::Category10};
constexpr plat::CtrlId kOptionLists[CProjOpt::kCategories] = {
    opt::Option1, opt::Option2, opt::Option3, opt::Option4, opt::Option5,
    opt::Option6, opt::Option7, opt::Option8, opt::Option9, opt::Option10};

constexpr uint32_t kProjectNameInvalid = msg::ProjectNameInvalid2;
constexpr uint32_t kFolderNameInvalid = msg::FolderNameInvalidMustAdded;
constexpr uint32_t kProjectExists = msg::InputtedProjectNameHasAlready;
constexpr uint32_t kPanelUnselected = msg::PanelUnselected;
constexpr uint32_t kNewFirstGenerationLibrary = msg::NewLibraryCreatedBecauseLibrary;
constexpr uint32_t kGlobalScreenInvalid = msg::GlobalScreenNameInvalid;
constexpr uint32_t kLibraryFileInvalid = msg::LibraryFileNameInvalidCannot;
constexpr uint32_t kTextFileInvalid = msg::TextFileNameInvalidCannot;
constexpr uint32_t kRegistrationFileInvalid = msg::RegistrationFileNameInvalidCannot;
constexpr uint32_t kCreateFolderQuestion = msg::DoYouWantCreateNew;
constexpr uint32_t kLibraryNotChanged = msg::LibraryNotChanged;
constexpr uint32_t kFirstGenerationNames = msg::AtPreviousPanelCannotChange;

const char* const kProgramFolders[] = {"SYSTEM", "LIB", "LOG", "QX_TMP", "QX_UPX"};

// Classes of a panel for the library proposal: later generation monochrome 1, colour 2; first
// generation (codes 200-399) monochrome 3, colour 4.
int PanelClass(const PanelModel& m) {
  bool first = IsPanelModel200To399(m.code);
  bool mono = m.colorBits == 1;
  return first ? (mono ? 3 : 4) : (mono ? 1 : 2);
}

// Monochrome has 3 halftones, not the 2 that its single bit would give. Otherwise the count is the
// number of colours, limited to 256: 4 bits give 16. The max keeps a negative depth from becoming
// an invalid shift.
int HalftoneCount(const PanelModel& m) {
  if (m.colorBits == 1) return 3;
  return m.colorBits >= 8 ? 256 : 1 << std::max(m.colorBits, 0);
}

// Without a dot find returns npos and substr then yields the whole text.
std::string CutAtDot(const std::string& s) { return s.substr(0, s.find('.')); }

}  // namespace

// ---- Project definition --------------------------------------------------------------------

CProjDef::CProjDef(ProjectServices& app) : plat::PropertyPage(qxres::Dialog(ctl::dlg::ProjectDefinition)), app_(app) {
  On(def::ProjectName, plat::Notify::Changed, [this] { OnChangeProjectName(); });
  On(def::Panel, plat::Notify::SelChange, [this] { OnSelChangePanel(); });
}

bool CProjDef::DoDataExchange(plat::Exchange& dx) {
  // The names and the folder are kept in the code page and shown as this system names the files.
  // A name the code page cannot hold is taken as empty, which its field's check refuses.
  std::string shown;
  // One buffer serves all the names, since each call fills it anew before the exchange. The stored
  // name changes only on a successful save, and dx is returned so that calls can be chained.
  auto fileName = [&](plat::CtrlId id, std::string& stored) -> plat::Exchange& {
    shown = ShownFileName(stored);
    dx.Text(id, shown);
    if (dx.Saving() && dx.ok()) stored = id == def::ProjectFolder ? plat::StoredPath(shown) : StoredFileName(shown);
    return dx;
  };
  fileName(def::ProjectName, name).CodePageText(def::Comment, comment, kCommentBytes, kUnstorableCharacterText);
  fileName(def::ProjectFolder, folder).Check(def::CompressBitmap, compress);
  fileName(def::LibraryFile, libraryFile);
  fileName(def::RegistrationFile, registrationFile);
  fileName(def::TextFile, textFile).ComboIndex(def::HalftoneColor, halftone);
  fileName(def::FunctionFile, functionFile);
  fileName(def::GlobalScreen, globalScreen).Radio(def::Normal, direction).ComboIndex(def::Panel, panel);
  // The checks need the complete set of members, so they run after the last field and only when
  // saving has succeeded so far.
  if (!dx.Saving() || !dx.ok()) return dx.ok();
  return ValidateData(dx);
}

// Uses the first model of the pair, whatever the direction. An unknown pair or a missing palette
// leaves the present list untouched. With selectDarkest false the selection is left to the caller,
// as at dialog setup, where the stored halftone is to be shown.
void CProjDef::LoadHalftoneList(int pair, bool selectDarkest) {
  const PanelModel* m = app_.panelTable().GetPairModel(pair, 0);
  if (!m || !app_.GetDisplayPalette(m->colorBits, m->displayKind, palette_)) return;
  int count = HalftoneCount(*m);
  plat::Control& list = Item(def::HalftoneColor);
  // The draw handler was given the address of tables_, so new colours reach it through this record
  // without setting another handler. The pointer leads into palette_, which must stay in place
  // while the list is drawn.
  tables_.colors = palette_.data();
  tables_.colorCount = count;
  list.ResetContent();
  // An entry's position is its palette index, which is also the number stored as the halftone.
  for (int i = 0; i < count; ++i) list.AddString(std::to_string(i));
  if (selectDarkest) {
    list.SetCurSel(FindDarkestPaletteIndex(palette_.data(), count));
    list.Enable(true);
  }
}

bool CProjDef::OnInitDialog() {
  plat::PropertyPage::OnInitDialog();
  plat::Control& halftoneList = Item(def::HalftoneColor);
  halftoneList.SetDrawHandler(MakeOwnerDrawHandler(OwnerDrawKind::Color, &tables_));
  halftoneList.SetItemHeight(14);
  if (panel >= 0) LoadHalftoneList(panel, false);
  else halftoneList.Enable(false);

  // The name can be typed for a new project only, because the field is locked for an existing one.
  if (newProject) Item(def::ProjectName).SetLimit(8);
  else Item(def::ProjectName).Enable(false);
  static const EditLimit kLimits[] = {
      {def::Comment, 40, 0},      {def::ProjectFolder, 260, 0}, {def::GlobalScreen, 8, 0},
      {def::LibraryFile, 12, 0},  {def::FunctionFile, 12, 0},   {def::TextFile, 12, 0},
      {def::RegistrationFile, 12, 0},
  };
  LimitEditFields(*this, kLimits, static_cast<int>(std::size(kLimits)));

  const PanelModelTable& table = app_.panelTable();
  plat::Control& panelList = Item(def::Panel);
  panelList.ResetContent();
  for (int p = 0; p < table.GetPairCount(); ++p) {
    std::string text;
    table.FormatPair(text, p);
    panelList.AddString(text);
  }
  // Until this is set OnChangeProjectName returns early, so changes made during setup do not
  // overwrite the stored folder and file names.
  setupDone_ = true;
  UpdateFirstGenerationFields(panel);
  // Comes after the lists are filled, because a stored index can select an entry only once that
  // entry exists.
  UpdateData(false);
  return true;
}

// Typing a name derives the dependent fields again and replaces what was entered there: PUMP gives
// the folder PUMP/ under the program folder, global screen PUMP, PUMP.STR and PUMP.REG.
void CProjDef::OnChangeProjectName() {
  if (!setupDone_) return;
  std::string n = Item(def::ProjectName).text();  // as typed, in UTF-8
  const std::string shownFolder = ShownFileName(app_.programFolder()) + n + "/";
  folder = plat::StoredPath(shownFolder);
  globalScreen = n;
  textFile = n + ".STR";
  registrationFile = n + ".REG";
  Item(def::ProjectFolder).SetText(shownFolder);
  Item(def::GlobalScreen).SetText(globalScreen);
  Item(def::TextFile).SetText(textFile);
  Item(def::RegistrationFile).SetText(registrationFile);
}

void CProjDef::OnSelChangePanel() {
  const PanelModelTable& table = app_.panelTable();
  // The class of the old panel has to be taken before panel is overwritten below. It stays 0 for a
  // new project, so each panel choice there proposes a library afresh.
  int previous = 0;
  if (!newProject && panel >= 0) {
    if (const PanelModel* m = table.GetPairModel(panel, 0)) previous = PanelClass(*m);
  }
  panel = Item(def::Panel).curSel();
  const PanelModel* m = panel >= 0 ? table.GetPairModel(panel, 0) : nullptr;
  if (m) {
    LoadHalftoneList(panel, true);
    // Indexed by the class from PanelClass; classes start at 1, which leaves the first entry as a
    // filler.
    static const char* const kLibraries[5] = {"", "BMLIB.PLB", "BCLIB.PLB", "BM3LIB.PLB", "BC3LIB.PLB"};
    // Each class is proposed its library unless the panel before was of the same generation and
    // colour, or of the other generation with the same colour, where the library stays.
    int now = PanelClass(*m);
    bool mono = now == 1 || now == 3;
    // Pairs 1 with 3 and 2 with 4. For an existing project, going from class 1 to 3 keeps the
    // library and says so, from 1 to 2 proposes BCLIB.PLB, and from 1 to 1 does neither.
    int sameColourOtherGeneration = now == 1 ? 3 : now == 3 ? 1 : now == 2 ? 4 : 2;
    if (previous == sameColourOtherGeneration) {
      ShowInfo(kLibraryNotChanged);
    } else if (previous == 0 || (mono ? (previous == 2 || previous == 4) : (previous == 1 || previous == 3))) {
      libraryFile = kLibraries[now];
      Item(def::LibraryFile).SetText(libraryFile);
    }
  }
  UpdateFirstGenerationFields(panel);
}

// Works on what the fields show, not on the members. For a first-generation panel it locks four
// name fields and, when the screen, text or registration name differs from the project name, shows
// a message without changing anything. Another panel unlocks them again.
void CProjDef::UpdateFirstGenerationFields(int pair) {
  const PanelModel* m = app_.panelTable().GetPairModel(pair, 0);
  if (!m) return;
  bool first = IsPanelModel200To399(m->code);
  for (plat::CtrlId id : {def::GlobalScreen, def::FunctionFile, def::TextFile, def::RegistrationFile})
    Item(id).Enable(!first);
  if (!first) return;
  const std::string& n = Item(def::ProjectName).text();
  if (!plat::EqualsNoCase(n, Item(def::GlobalScreen).text()) ||
      !plat::EqualsNoCase(n, CutAtDot(Item(def::TextFile).text())) ||
      !plat::EqualsNoCase(n, CutAtDot(Item(def::RegistrationFile).text()))) {
    ShowInfo(kFirstGenerationNames);
  }
}

// Compares only the beginning of the name, so LIBRARY and SYSTEM1 are refused along with LIB and
// SYSTEM, while LI passes.
bool CProjDef::IsAllowedNewProjectName(std::string_view name) {
  for (const char* folder : kProgramFolders) {
    std::string_view f(folder);
    if (name.size() >= f.size() && plat::EqualsNoCase(name.substr(0, f.size()), f)) return false;
  }
  return true;
}

// Stops at the first refusal. The folder question stands last, so no folder is created for input
// that an earlier check turns down.
bool CProjDef::ValidateData(plat::Exchange& dx) {
  if (!IsValidProjectName(name) || (newProject && !IsAllowedNewProjectName(name))) {
    return dx.Fail(kProjectNameInvalid, def::ProjectName);
  }
  if (!EndsWithFolderSeparator(folder)) return dx.Fail(kFolderNameInvalid, def::ProjectFolder);
  // Asked for a new project only, since an existing one would find its own file here.
  if (newProject && FileExists(ProjectFilePath(app_.systemFolder(), name)))
    return dx.Fail(kProjectExists, def::ProjectName);
  if (panel < 0) return dx.Fail(kPanelUnselected, def::Panel);
  // The direction picks the model within the pair. A pair may have no model for the chosen
  // direction, and the panel field then gets the focus after the warning.
  const PanelModel* m = app_.panelTable().GetPairModel(panel, direction != 0 ? 1 : 0);
  if (!m) {
    ShowWarning(msg::E103, msg::WhyPanel);
    SetFocusTo(def::Panel);
    return false;
  }
  // This is a notice only; a missing library does not keep the sheet from closing.
  if (IsPanelModel200To399(m->code) && !FileExists(app_.libraryFolder() + libraryFile)) {
    ShowInfo(kNewFirstGenerationLibrary);
  }
  if (!IsValidShortFileName(globalScreen)) return dx.Fail(kGlobalScreenInvalid, def::GlobalScreen);
  if (!IsValidShortFileName(libraryFile)) return dx.Fail(kLibraryFileInvalid, def::LibraryFile);
  if (!IsValidShortFileName(textFile)) return dx.Fail(kTextFileInvalid, def::TextFile);
  if (!IsValidShortFileName(registrationFile)) return dx.Fail(kRegistrationFileInvalid, def::RegistrationFile);
  std::string path = ResolveProjectFolder(app_.programFolder(), folder);
  if (!CheckFolderExists(path)) {
    // Yes goes on only if the folders could be created, No accepts the project without its folder,
    // and Cancel keeps the sheet open.
    switch (AskYesNoCancel(kCreateFolderQuestion)) {
      case plat::kIdYes:
        if (!CreateProjectFolders(path)) return false;
        break;
      case plat::kIdNo:
        break;
      default:
        return false;
    }
  }
  return true;
}

// ---- Connect machinery ---------------------------------------------------------------------

CProjOpt::CProjOpt(ProjectServices& app) : plat::PropertyPage(qxres::Dialog(ctl::dlg::ConnectMachinery)), app_(app) {
  // -1 stands for no choice; 0 would already select the first entry.
  for (int& o : options) o = -1;
}

bool CProjOpt::OnInitDialog() {
  const PanelModelTable& table = app_.panelTable();
  // Limited by both the table and the controls the page has; rows past n are neither filled nor
  // shown.
  int n = std::min(table.GetCategoryCount(), kCategories);
  for (int i = 0; i < n; ++i) {
    std::string label;
    table.GetCategoryLabel(label, i);
    Item(kOptionLabels[i]).SetText(label);
    Item(kOptionLabels[i]).Show(true);
    plat::Control& list = Item(kOptionLists[i]);
    list.Show(true);
    list.ResetContent();
    for (int c = 0; c < table.GetChoiceCount(i); ++c) {
      const OptionChoice* choice = table.GetChoice(c, i);
      // A missing choice still adds an empty entry, so that list positions stay equal to the
      // table's choice numbers.
      list.AddString(choice ? choice->text : std::string());
    }
  }
  // The base setup follows the filling, so the stored options find their entries in the lists.
  plat::PropertyPage::OnInitDialog();
  if (n > 0) SetFocusTo(kOptionLists[0]);
  return true;
}

bool CProjOpt::DoDataExchange(plat::Exchange& dx) {
  for (int i = 0; i < kCategories; ++i) dx.ComboIndex(kOptionLists[i], options[i]);
  return dx.ok();
}

// ---- Sheet ---------------------------------------------------------------------------------

CProjProperty::CProjProperty(ProjectServices& app, std::string caption, plat::Window* parent, int firstPage)
    : plat::PropertySheet(std::move(caption), parent, firstPage), def(app), opt(app) {
  // The order sets the page numbers used by firstPage and SetActivePage: 0 definition, 1
  // connection. The pages are members of the sheet and are passed by address.
  AddPage(&def);
  AddPage(&opt);
}

// Writes members only, so it has to run before the sheet is shown.
void CProjProperty::FillFrom(const Project& project, const PanelModelTable& table) {
  CProjDef& d = def;
  d.newProject = 0;
  d.name = project.name;
  d.comment = project.comment;
  // The stored panel is one model; it is split here into its pair and a direction, 1 for portrait,
  // which ValidateData joins again to look up the model.
  d.panel = table.FindPair(project.panel);
  d.direction = table.IsPortraitModel(project.panel) ? 1 : 0;
  d.halftone = project.htColor;
  d.compress = project.compress;
  d.folder = project.dir;
  d.globalScreen = project.filePad;
  d.libraryFile = project.filePlb;
  d.functionFile = project.fileFnc;
  d.textFile = project.fileStr;
  d.registrationFile = project.fileReg;
  // Turns each stored option into its position in the list; categories that the table does not
  // have keep their -1.
  for (int i = 0; i < std::min(table.GetCategoryCount(), CProjOpt::kCategories); ++i)
    opt.options[i] = table.FindChoice(project.options[i], i);
}
