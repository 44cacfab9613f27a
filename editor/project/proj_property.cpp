/*
 * Runs the two-page sheet in which a project's definition and its options are entered. The pages
 * keep their values in members: an exchange copies these to the controls and, when saving, back
 * again, after which the definition page checks them together. Changing the name or the panel
 * meanwhile rewrites dependent values such as the folder, the text file and the library. The
 * members, newProject among them, must be set before the sheet opens, because the initialisation
 * reads them to choose limits, disabled fields and selections. Nothing here writes the project
 * file; only the project's folder may be created.
 */
#include "editor/project/proj_property.h"

#include "editor/app/app_texts.h"
#include "editor/app/panel_model_table.h"
#include "editor/common/code_page_text.h"
#include "editor/common/dialog_setup.h"
#include "editor/common/file_routines.h"
#include "editor/common/messages.h"
#include "editor/common/number_string.h"
#include "editor/elements/gdi_toolkit.h"
#include "editor/project/project_names.h"
#include "editor/project/project_services.h"
#include "editor/res/res_tables.h"
#include "platform/base/codepage.h"
#include "platform/base/path.h"

namespace {

// Control ids of the definition page; they must match dialog resource 158, from which the page is
// built.
constexpr plat::CtrlId kLibraryField = 1000;
constexpr plat::CtrlId kFunctionField = 1001;
constexpr plat::CtrlId kGlobalField = 1002;
constexpr plat::CtrlId kTextField = 1003;
constexpr plat::CtrlId kRegistrationField = 1004;
constexpr plat::CtrlId kFolderField = 1023;
constexpr plat::CtrlId kCommentField = 1026;
// The comment as the project file can hold it (the field's limit only stops typing: a longer
// comment from the file stays whole).
constexpr size_t kCommentBytes = 257;
constexpr plat::CtrlId kNameField = 1045;
constexpr plat::CtrlId kHalftoneList = 1049;
constexpr plat::CtrlId kCompressCheck = 1076;
constexpr plat::CtrlId kPanelList = 1077;
constexpr plat::CtrlId kNormalRadio = 1528;

// Entry i of both arrays belongs to option category i, so a label and its list must keep the same
// position: category 8 is label 1105 with list 1104.
constexpr plat::CtrlId kOptionLabels[CProjOpt::kCategories] = {1096, 1097, 1098, 1099, 1100, 1101, 1102, 1103, 1105, 1107};
constexpr plat::CtrlId kOptionLists[CProjOpt::kCategories] = {1088, 1089, 1090, 1091, 1092, 1093, 1094, 1095, 1104, 1106};

constexpr uint32_t kCannotEntryPanel = 16451;  // E103
constexpr uint32_t kCannotEntryPanelWhy = 16903;
constexpr uint32_t kProjectNameInvalid = 41000;
constexpr uint32_t kFolderNameInvalid = 41001;
constexpr uint32_t kProjectExists = 41002;
constexpr uint32_t kPanelUnselected = 41003;
constexpr uint32_t kNewFirstGenerationLibrary = 41004;
constexpr uint32_t kGlobalScreenInvalid = 41005;
constexpr uint32_t kLibraryFileInvalid = 41006;
constexpr uint32_t kTextFileInvalid = 41007;
constexpr uint32_t kRegistrationFileInvalid = 41008;
constexpr uint32_t kCreateFolderQuestion = 41009;
constexpr uint32_t kLibraryNotChanged = 41010;
constexpr uint32_t kFirstGenerationNames = 41011;

const char* const kProgramFolders[] = {"SYSTEM", "LIB", "LOG", "QX_TMP", "QX_UPX"};

// Classes of a panel for the library proposal: later generation monochrome 1, colour 2; first
// generation (codes 200-399) monochrome 3, colour 4.
int PanelClass(const PanelModel& m) {
  bool first = IsPanelModel200To399(m.code);
  bool mono = m.colorBits == 1;
  return first ? (mono ? 3 : 4) : (mono ? 1 : 2);
}

// One colour bit gives 3 halftones, 4 bits give 1 << 4 = 16, and 8 or more give 256, the size of
// the palette array. A negative bit count is taken as 0, which avoids an undefined shift.
int HalftoneCount(const PanelModel& m) {
  if (m.colorBits == 1) return 3;
  return m.colorBits >= 8 ? 256 : 1 << std::max(m.colorBits, 0);
}

// "ABC.STR" gives "ABC"; without a dot, find returns npos and substr keeps the whole text.
std::string CutAtDot(const std::string& s) { return s.substr(0, s.find('.')); }

}  // namespace

// ---- Project definition --------------------------------------------------------------------

CProjDef::CProjDef(ProjectServices& app) : plat::PropertyPage(qxres::Dialog(158)), app_(app) {
  On(kNameField, plat::Notify::Changed, [this] { OnChangeProjectName(); });
  On(kPanelList, plat::Notify::SelChange, [this] { OnSelChangePanel(); });
}

bool CProjDef::DoDataExchange(plat::Exchange& dx) {
  // The names and the folder are kept in the code page and shown as this system names the files.
  // A name the code page cannot hold is taken as empty, which its field's check refuses.
  std::string shown;
  // Shows one stored name and, when saving, converts it back. The stored value changes only while
  // the exchange is still ok, so a failed field leaves it alone. The folder goes through
  // StoredPath because it is a path, not a single name. Returning dx lets the other fields be
  // chained on.
  auto fileName = [&](plat::CtrlId id, std::string& stored) -> plat::Exchange& {
    shown = ShownFileName(stored);
    dx.Text(id, shown);
    if (dx.Saving() && dx.ok()) stored = id == kFolderField ? plat::StoredPath(shown) : StoredFileName(shown);
    return dx;
  };
  fileName(kNameField, name).CodePageText(kCommentField, comment, kCommentBytes, kUnstorableCharacterText);
  fileName(kFolderField, folder).Check(kCompressCheck, compress);
  fileName(kLibraryField, libraryFile);
  fileName(kRegistrationField, registrationFile);
  fileName(kTextField, textFile).ComboIndex(kHalftoneList, halftone);
  fileName(kFunctionField, functionFile);
  fileName(kGlobalField, globalScreen).Radio(kNormalRadio, direction).ComboIndex(kPanelList, panel);
  if (!dx.Saving() || !dx.ok()) return dx.ok();
  return ValidateData(dx);
}

// Rebuilds the list for the first model of the pair; without a model or a palette the old list
// stays. The draw handler reads colours through tables_, which points into palette_, so both must
// live as long as the list is drawn.
void CProjDef::LoadHalftoneList(int pair, bool selectDarkest) {
  const PanelModel* m = app_.panelTable().GetPairModel(pair, 0);
  if (!m || !app_.GetDisplayPalette(m->colorBits, m->displayKind, palette_)) return;
  int count = HalftoneCount(*m);
  plat::Control& list = Item(kHalftoneList);
  tables_.colors = palette_.data();
  tables_.colorCount = count;
  list.ResetContent();
  for (int i = 0; i < count; ++i) list.AddString(std::to_string(i));
  if (selectDarkest) {
    list.SetCurSel(FindDarkestPaletteIndex(palette_.data(), count));
    list.Enable(true);
  }
}

bool CProjDef::OnInitDialog() {
  plat::PropertyPage::OnInitDialog();
  plat::Control& halftoneList = Item(kHalftoneList);
  halftoneList.SetDrawHandler(MakeOwnerDrawHandler(OwnerDrawKind::Color, &tables_));
  halftoneList.SetItemHeight(14);
  if (panel >= 0) LoadHalftoneList(panel, false);
  else halftoneList.Enable(false);

  if (newProject) Item(kNameField).SetLimit(8);
  else Item(kNameField).Enable(false);
  static const EditLimit kLimits[] = {
      {kCommentField, 40, 0},  {kFolderField, 260, 0}, {kGlobalField, 8, 0},        {kLibraryField, 12, 0},
      {kFunctionField, 12, 0}, {kTextField, 12, 0},    {kRegistrationField, 12, 0},
  };
  LimitEditFields(*this, kLimits, static_cast<int>(std::size(kLimits)));

  const PanelModelTable& table = app_.panelTable();
  plat::Control& panelList = Item(kPanelList);
  panelList.ResetContent();
  for (int p = 0; p < table.GetPairCount(); ++p) {
    std::string text;
    table.FormatPair(text, p);
    panelList.AddString(text);
  }
  setupDone_ = true;
  UpdateFirstGenerationFields(panel);
  // The exchange runs after the panel list is filled, since the stored index needs its entry to
  // select.
  UpdateData(false);
  return true;
}

void CProjDef::OnChangeProjectName() {
  // Until the page is set up, change notifications are ignored; otherwise filling the name field
  // could replace the project's own folder and file names with proposals.
  if (!setupDone_) return;
  std::string n = Item(kNameField).text();  // as typed, in UTF-8
  // Each change of the name replaces these four values, including any the user edited: "ABC" gives
  // the folder ABC/ below the program folder, the screen ABC, and the files ABC.STR and ABC.REG.
  const std::string shownFolder = ShownFileName(app_.programFolder()) + n + "/";
  folder = plat::StoredPath(shownFolder);
  globalScreen = n;
  textFile = n + ".STR";
  registrationFile = n + ".REG";
  Item(kFolderField).SetText(shownFolder);
  Item(kGlobalField).SetText(globalScreen);
  Item(kTextField).SetText(textFile);
  Item(kRegistrationField).SetText(registrationFile);
}

void CProjDef::OnSelChangePanel() {
  const PanelModelTable& table = app_.panelTable();
  // The class of the old panel has to be read before panel is overwritten. It stays 0 for a new
  // project, so there each choice of a panel with a model proposes a library.
  int previous = 0;
  if (!newProject && panel >= 0) {
    if (const PanelModel* m = table.GetPairModel(panel, 0)) previous = PanelClass(*m);
  }
  panel = Item(kPanelList).curSel();
  const PanelModel* m = panel >= 0 ? table.GetPairModel(panel, 0) : nullptr;
  if (m) {
    LoadHalftoneList(panel, true);
    static const char* const kLibraries[5] = {"", "BMLIB.PLB", "BCLIB.PLB", "BM3LIB.PLB", "BC3LIB.PLB"};
    // Each class is proposed its library unless the panel before was of the same generation and
    // colour, or of the other generation with the same colour, where the library stays.
    int now = PanelClass(*m);
    bool mono = now == 1 || now == 3;
    // From class 1 to 3 the colour stays and the generation changes, so the library is kept and a
    // message says so. From 1 to 2 the colour changes, so BCLIB.PLB is proposed. From 1 to 1
    // nothing happens.
    int sameColourOtherGeneration = now == 1 ? 3 : now == 3 ? 1 : now == 2 ? 4 : 2;
    if (previous == sameColourOtherGeneration) {
      ShowInfo(kLibraryNotChanged);
    } else if (previous == 0 || (mono ? (previous == 2 || previous == 4) : (previous == 1 || previous == 3))) {
      libraryFile = kLibraries[now];
      Item(kLibraryField).SetText(libraryFile);
    }
  }
  UpdateFirstGenerationFields(panel);
}

void CProjDef::UpdateFirstGenerationFields(int pair) {
  const PanelModel* m = app_.panelTable().GetPairModel(pair, 0);
  if (!m) return;
  bool first = IsPanelModel200To399(m->code);
  for (plat::CtrlId id : {kGlobalField, kFunctionField, kTextField, kRegistrationField}) Item(id).Enable(!first);
  if (!first) return;
  const std::string& n = Item(kNameField).text();
  // Only a message: no name is changed. For project ABC it stays away with screen ABC, ABC.STR and
  // ABC.REG in any letter case; the function file is not compared.
  if (!plat::EqualsNoCase(n, Item(kGlobalField).text()) || !plat::EqualsNoCase(n, CutAtDot(Item(kTextField).text())) ||
      !plat::EqualsNoCase(n, CutAtDot(Item(kRegistrationField).text()))) {
    ShowInfo(kFirstGenerationNames);
  }
}

bool CProjDef::IsAllowedNewProjectName(std::string_view name) {
  for (const char* folder : kProgramFolders) {
    std::string_view f(folder);
    // The comparison covers the start of the name, not the whole: "LIBRARY" is refused because of
    // LIB, while "LI" is allowed.
    if (name.size() >= f.size() && plat::EqualsNoCase(name.substr(0, f.size()), f)) return false;
  }
  return true;
}

bool CProjDef::ValidateData(plat::Exchange& dx) {
  if (!IsValidProjectName(name) || (newProject && !IsAllowedNewProjectName(name))) {
    return dx.Fail(kProjectNameInvalid, kNameField);
  }
  if (!EndsWithFolderSeparator(folder)) return dx.Fail(kFolderNameInvalid, kFolderField);
  if (newProject && FileExists(ProjectFilePath(app_.systemFolder(), name))) return dx.Fail(kProjectExists, kNameField);
  if (panel < 0) return dx.Fail(kPanelUnselected, kPanelList);
  // The pair holds a model for each direction: 0 takes the first, any other value the second,
  // which may be missing even though the pair can be selected.
  const PanelModel* m = app_.panelTable().GetPairModel(panel, direction != 0 ? 1 : 0);
  if (!m) {
    ShowWarning(kCannotEntryPanel, kCannotEntryPanelWhy);
    SetFocusTo(kPanelList);
    return false;
  }
  if (IsPanelModel200To399(m->code) && !FileExists(app_.libraryFolder() + libraryFile)) {
    ShowInfo(kNewFirstGenerationLibrary);
  }
  if (!IsValidShortFileName(globalScreen)) return dx.Fail(kGlobalScreenInvalid, kGlobalField);
  if (!IsValidShortFileName(libraryFile)) return dx.Fail(kLibraryFileInvalid, kLibraryField);
  if (!IsValidShortFileName(textFile)) return dx.Fail(kTextFileInvalid, kTextField);
  if (!IsValidShortFileName(registrationFile)) return dx.Fail(kRegistrationFileInvalid, kRegistrationField);
  std::string path = ResolveProjectFolder(app_.programFolder(), folder);
  if (!CheckFolderExists(path)) {
    // "No" accepts the definition without its folder; cancelling, or failing to create the folder,
    // rejects the page. The question comes last, so no folder is made for values that an earlier
    // check refuses.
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

CProjOpt::CProjOpt(ProjectServices& app) : plat::PropertyPage(qxres::Dialog(159)), app_(app) {
  // -1 is the combo index for no selection.
  for (int& o : options) o = -1;
}

bool CProjOpt::OnInitDialog() {
  const PanelModelTable& table = app_.panelTable();
  // The id arrays hold kCategories entries, so further categories of the table must not be
  // reached.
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
      // A missing choice still gets an empty line, which keeps list positions equal to choice
      // numbers.
      list.AddString(choice ? choice->text : std::string());
    }
  }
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
  // The order fixes the page numbers: the definition is page 0, the options page 1. The sheet is
  // given pointers to its own members.
  AddPage(&def);
  AddPage(&opt);
}
