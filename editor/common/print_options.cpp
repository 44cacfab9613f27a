/*
 * Lets the user choose what to print for a screen, a project, library parts or a texture, and
 * turns the ticks into flags of PrintOptions. The constructor builds a table of check boxes by
 * print kind, and the data exchange, the tick queries and the final storing all walk that table.
 * OnOK first pulls the controls into the members, then derives summary flags, asks about existing
 * files and closes only when nothing objects. List rows carry positions in the names array, which
 * tie each row to its selection flag.
 */
#include "editor/common/print_options.h"

#include "editor/common/code_page_text.h"
#include "editor/common/file_routines.h"
#include "editor/common/messages.h"
#include "editor/res/res_tables.h"
#include "platform/base/path.h"

namespace {

constexpr plat::CtrlId kBitmapPath = 1316, kTextPath = 1164, kNames = 1327, kPrinter = 1492;
constexpr plat::CtrlId kBackground = 1098, kPartsList = 1315, kScreenOperation = 1145, kScreenProgram = 1144;
constexpr plat::CtrlId kPartProperty = 1322, kControlList = 1323, kOperation = 1147, kProgram = 1325;
constexpr plat::CtrlId kDetails = 1324, kProjectProperty = 1099, kTexts = 1100, kRegistration = 1103;
constexpr plat::CtrlId kStandard = 1101, kUser = 1102;

constexpr uint32_t kNoSelected = 16710, kNothingSelected = 16948;
constexpr uint32_t kBitmapExists = 23320, kTextExists = 23321, kBitmapsOverwritten = 23322;

}  // namespace

// Each table entry holds a control id, the PrintOptions member it fills and its starting tick. A
// texture gets the background box alone; the other kinds add groups on top of it.
CDlgPrintOptions::CDlgPrintOptions(PrintKind kind, uint32_t templateId, plat::Window* parent)
    : plat::Dialog(qxres::Dialog(templateId), parent), kind_(kind) {
  const bool screen = kind == PrintKind::Screen, project = kind == PrintKind::Project;
  const bool parts = kind == PrintKind::LibParts || kind == PrintKind::ArrangeParts;
  boxes_.push_back({kBackground, &PrintOptions::bitmapOutput, 1});
  if (screen || project) {
    boxes_.push_back({kPartsList, &PrintOptions::partsList, 1});
    boxes_.push_back({kScreenOperation, &PrintOptions::screenOperation, 1});
    boxes_.push_back({kScreenProgram, &PrintOptions::screenProgram, 1});
    boxes_.push_back({kPartProperty, &PrintOptions::partProperty, 0});
  }
  if (screen || project || parts) {
    // These three start ticked for parts but clear for a screen or a project, where they are extra
    // detail.
    boxes_.push_back({kControlList, &PrintOptions::controlList, parts ? 1 : 0});
    boxes_.push_back({kOperation, &PrintOptions::operationParam, parts ? 1 : 0});
    boxes_.push_back({kProgram, &PrintOptions::program, parts ? 1 : 0});
    boxes_.push_back({kDetails, &PrintOptions::controlDetails, 0});
  }
  if (project) {
    boxes_.push_back({kProjectProperty, &PrintOptions::projectProperty, 1});
    boxes_.push_back({kTexts, &PrintOptions::texts, 0});
    boxes_.push_back({kRegistration, &PrintOptions::registration, 0});
    boxes_.push_back({kStandard, &PrintOptions::standardFunctions, 0});
    boxes_.push_back({kUser, &PrintOptions::userFunctions, 0});
  }
}

bool CDlgPrintOptions::Has(plat::CtrlId id) const { return Find(id) != nullptr; }

// Reads the value of the last exchange, not the control, so UpdateData has to run first. A box
// that the print kind does not have counts as unticked.
int CDlgPrintOptions::Ticked(plat::CtrlId id) const {
  for (const Box& b : boxes_) {
    if (b.id == id) return b.value;
  }
  return 0;
}

bool CDlgPrintOptions::DoDataExchange(plat::Exchange& dx) {
  // The fields show the paths as the file system names them; what the user leaves there comes
  // back into the stored form the file routines take.
  auto path = [&dx](plat::CtrlId id, std::string& value) {
    if (dx.Saving()) {
      std::string shown;
      dx.Text(id, shown);
      // A failed exchange leaves the member as it was instead of storing a half-read path.
      if (dx.ok()) value = plat::StoredPath(shown);
    } else {
      std::string shown = ShownFileName(value);
      dx.Text(id, shown);
    }
  };
  path(kBitmapPath, bitmapPath);
  // Texture printing has no text output, so OnOK never sets its text flag either.
  if (kind_ != PrintKind::LibTexture) path(kTextPath, textPath);
  for (Box& b : boxes_) dx.Check(b.id, b.value);
  dx.Check(kPrinter, printer);
  return dx.ok();
}

bool CDlgPrintOptions::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  if (kind_ != PrintKind::Project) Item(kBitmapPath).SetLimit(260);
  if (kind_ != PrintKind::LibTexture) Item(kTextPath).SetLimit(260);
  if (Has(kNames)) {
    // A list of rows in which any number may be selected, each carrying its name's position.
    plat::Control& list = Item(kNames);
    if (list.columns().empty()) list.InsertColumn(0, "", 160);
    // The bound is the one StoreSelection applies, so positions run from 0 to 1021 and later names
    // are not listed.
    for (size_t i = 0; i < names.size() && i < 1022; ++i) {
      int row = list.InsertRow(list.rowCount(), ShownText(names[i]));  // names kept in the code page
      list.SetRowData(row, i);
      if (options.selection[i]) list.SetRowSelected(row, true);
    }
  }
  return true;
}

bool CDlgPrintOptions::AskOverwrite(uint32_t textId) {
  return AskYesNo(textId) == plat::kIdYes;
}

// Sets a selection flag per list entry and counts them; for the project, notes whether a
// selected screen's bitmap file (named after the screen) exists.
void CDlgPrintOptions::StoreSelection(const std::string& folder, const std::string& ext, bool* bitmapExists) {
  // The count is reset even when the dialog has no names list, so no old count survives.
  options.selectedCount = 0;
  if (!Has(kNames)) return;
  const plat::Control& list = Item(kNames);
  for (int i = 0; i < list.rowCount(); ++i) {
    const size_t position = list.rows()[static_cast<size_t>(i)].data;
    if (position >= 1022) continue;
    const bool selected = list.rows()[static_cast<size_t>(i)].selected;
    options.selection[position] = selected ? 1 : 0;
    if (!selected) continue;
    ++options.selectedCount;
    // With folder "C:\OUT\", name "MAIN" and extension ".BMP" the file looked for is
    // "C:\OUT\MAIN.BMP".
    if (bitmapExists && position < names.size() && FileExists(folder + names[position] + ext)) *bitmapExists = true;
  }
}

// Every early return leaves the dialog open for another try.
void CDlgPrintOptions::OnOK() {
  if (!UpdateData(true)) return;
  const uint32_t bitmap = Ticked(kBackground) ? 1 : 0;
  uint32_t text = 0, partInfo = 0, screenInfo = 0;
  auto any = [this](std::initializer_list<plat::CtrlId> ids) {
    for (plat::CtrlId id : ids) {
      if (Ticked(id)) return 1u;
    }
    return 0u;
  };
  switch (kind_) {
    case PrintKind::Screen:
      partInfo = any({kPartProperty, kControlList, kOperation, kDetails, kProgram});
      text = any({kPartsList, kScreenOperation, kScreenProgram}) | partInfo;
      break;
    case PrintKind::LibParts:
    case PrintKind::ArrangeParts: text = any({kControlList, kOperation, kProgram, kDetails}); break;
    case PrintKind::LibTexture: break;
    case PrintKind::Project:
      // The flags build on each other: with only the details box ticked, partInfo is 1, which
      // makes screenInfo 1 and then text 1.
      partInfo = any({kPartProperty, kControlList, kOperation, kProgram, kDetails});
      screenInfo = any({kPartsList, kScreenOperation, kScreenProgram}) | partInfo;
      text = any({kProjectProperty, kTexts, kRegistration, kStandard, kUser}) | screenInfo;
      break;
  }
  // A project is left out because its bitmap path gives only the folder and extension of many
  // files; those are checked further down.
  if (kind_ != PrintKind::Project && bitmap && FileExists(bitmapPath) && !AskOverwrite(kBitmapExists)) return;
  if (text && FileExists(textPath) && !AskOverwrite(kTextExists)) return;
  if (!bitmap && !text) {
    ShowWarning(kNoSelected, kNothingSelected);
    return;
  }
  // Stores each tick through its member pointer; the derived flags have no box and are set
  // separately below.
  for (const Box& b : boxes_) options.*b.field = b.value ? 1 : 0;
  options.bitmapOutput = bitmap;
  options.textOutput = text;
  options.partInfo = partInfo;
  options.screenInfo = screenInfo;
  if (kind_ == PrintKind::Project) {
    PathParts parts;
    parts.Split(bitmapPath);
    bool exists = false;
    StoreSelection(parts.drive + parts.dir, parts.ext, &exists);
    // This question has to wait for StoreSelection, which finds out whether a file exists. After a
    // Cancel the next OK fills the options again.
    if (bitmap && exists && AskOkCancel(kBitmapsOverwritten) != plat::kIdOk) return;
  } else if (kind_ == PrintKind::Screen) {
    // A screen has one bitmap path, already asked about above, so only the flags and the count are
    // needed.
    StoreSelection("", "", nullptr);
  }
  EndDialog(plat::kIdOk);
}
