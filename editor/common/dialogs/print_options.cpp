/*
 * Runs the five print option dialogs with one set of methods, steered by a table of check boxes
 * that the constructor builds for the print kind. DoDataExchange moves the paths and box values
 * between the controls and the members, in both directions. OnOK then works from those members: it
 * derives the summary flags, asks before existing files are replaced, refuses an empty choice and
 * fills options. A refused question leaves the dialog open with the user's entries. The names and
 * their preselected flags have to be set before OnInitDialog runs, because it builds the list from
 * them.
 */
#include "editor/common/dialogs/print_options.h"

#include "editor/common/code_page_text.h"
#include "editor/common/file_routines.h"
#include "editor/common/messages.h"
#include "editor/res/control_ids.h"
#include "editor/res/message_ids.h"
#include "editor/res/res_tables.h"
#include "editor/res/string_table.h"
#include "platform/base/codepage.h"
#include "platform/base/path.h"
#include "platform/ui/message_box.h"

namespace {

constexpr uint32_t kBitmapExists = msg::SpecifiedBitmapFileHasAlready, kTextExists = msg::SpecifiedTextureHasAlreadyExisted, kBitmapsOverwritten = msg::SpecifiedBitmapFileOverwritten;

// The most files a question lists one by one; the rest are counted.
constexpr size_t kListedFiles = 12;

}  // namespace

// No separator is added after the folder, so logFolder has to end with one: "C:\Log\", "Plant" and
// "Main" give "C:\Log\Plant.Main.BMP". StoreSelection looks for existing pictures under this name,
// so the code that writes them has to use the same function.
std::string ScreenPicturePath(const std::string& logFolder, const std::string& projectName,
                              const std::string& screenName) {
  return logFolder + projectName + "." + screenName + ".BMP";
}

// Each row ties a control to the option field it fills and to its first value. DoDataExchange,
// Ticked and OnOK walk this table, so a new check box needs a row here and, if it should count as
// a listing item, its id in OnOK. A box can start differently by kind: ControlList is ticked for
// the two part kinds and clear for a screen or project. A library texture gets the Background row
// alone.
CDlgPrintOptions::CDlgPrintOptions(PrintKind kind, uint32_t templateId, plat::Window* parent)
    : plat::Dialog(qxres::Dialog(templateId), parent), kind_(kind) {
  const bool screen = kind == PrintKind::Screen, project = kind == PrintKind::Project;
  const bool parts = kind == PrintKind::LibParts || kind == PrintKind::ArrangeParts;
  boxes_.push_back({ctl::Background, &PrintOptions::bitmapOutput, 1});
  if (screen || project) {
    boxes_.push_back({ctl::PartsList, &PrintOptions::partsList, 1});
    boxes_.push_back({ctl::ScreenOperation, &PrintOptions::screenOperation, 1});
    boxes_.push_back({ctl::ScreenProgram, &PrintOptions::screenProgram, 1});
    boxes_.push_back({ctl::PartProperty, &PrintOptions::partProperty, 0});
  }
  if (screen || project || parts) {
    boxes_.push_back({ctl::ControlList, &PrintOptions::controlList, parts ? 1 : 0});
    boxes_.push_back({ctl::PartOperation, &PrintOptions::operationParam, parts ? 1 : 0});
    boxes_.push_back({ctl::PartProgram, &PrintOptions::program, parts ? 1 : 0});
    boxes_.push_back({ctl::ControlDetails, &PrintOptions::controlDetails, 0});
  }
  if (project) {
    boxes_.push_back({ctl::ProjectProperty, &PrintOptions::projectProperty, 1});
    boxes_.push_back({ctl::Texts, &PrintOptions::texts, 0});
    boxes_.push_back({ctl::Registration, &PrintOptions::registration, 0});
    boxes_.push_back({ctl::StandardFunctions, &PrintOptions::standardFunctions, 0});
    boxes_.push_back({ctl::UserFunctions, &PrintOptions::userFunctions, 0});
  }
}

bool CDlgPrintOptions::Has(plat::CtrlId id) const { return Find(id) != nullptr; }

// Reads the value last exchanged, not the control itself, so UpdateData(true) has to run first. An
// id without a row counts as not ticked.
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
      // If reading the field failed, the stored path keeps its old value.
      if (dx.ok()) value = plat::StoredPath(shown);
    } else {
      std::string shown = ShownFileName(value);
      dx.Text(id, shown);
    }
  };
  path(ctl::BitmapFile, bitmapPath);
  // The texture kind has no listing, so its listing path is neither shown nor read back.
  if (kind_ != PrintKind::LibTexture) path(ctl::ListingFile, textPath);
  for (Box& b : boxes_) dx.Check(b.id, b.value);
  dx.Check(ctl::ToPrinter, printer);
  return dx.ok();
}

bool CDlgPrintOptions::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  if (kind_ != PrintKind::Project) Item(ctl::BitmapFile).SetLimit(260);
  if (kind_ != PrintKind::LibTexture) Item(ctl::ListingFile).SetLimit(260);
  if (Has(ctl::Names)) {
    // A list of rows in which any number may be selected, each carrying its name's position.
    plat::Control& list = Item(ctl::Names);
    // The column is added only when the list has none yet; rows need one to show their text.
    if (list.columns().empty()) list.InsertColumn(0, "", 160);
    // The bound matches the size of options.selection; names past the first 1022 are not listed
    // and cannot be selected here.
    for (size_t i = 0; i < names.size() && i < kMaxPrintNames; ++i) {
      int row = list.InsertRow(list.rowCount(), ShownText(names[i]));  // names kept in the code page
      // StoreSelection finds the name by this stored position, so the result does not depend on
      // the row number at which the list keeps the entry.
      list.SetRowData(row, i);
      if (options.selection[i]) list.SetRowSelected(row, true);
    }
  }
  return true;
}

// Lists at most kListedFiles paths and counts the others: 15 paths give 12 lines and "(3 more)".
// Both forms of the question return true only for the agreeing button, so closing it in another
// way counts as a refusal.
bool CDlgPrintOptions::AskOverwrite(uint32_t textId, const std::vector<std::string>& paths, bool okCancel) {
  // The question, then the project whose pictures they are, then the files themselves, so that
  // the user sees what is about to go before saying yes.
  std::string text = plat::ToUtf8(qxres::LoadString(textId)) + "\n";
  if (kind_ == PrintKind::Project) text += "\nProject : " + ShownText(projectName);
  for (size_t i = 0; i < paths.size() && i < kListedFiles; ++i) text += "\n" + ShownFileName(paths[i]);
  if (paths.size() > kListedFiles) text += "\n(" + std::to_string(paths.size() - kListedFiles) + " more)";
  if (okCancel) return AskOkCancelShownText(text.c_str()) == plat::kIdOk;
  return AskYesNoShownText(text.c_str()) == plat::kIdYes;
}

// Sets a selection flag per list entry and counts them; for the project, collects the pictures of
// the selected screens that are there already.
void CDlgPrintOptions::StoreSelection(std::vector<std::string>* pictures) {
  // OK can be pressed again after a refused question, so the count starts from zero each time
  // instead of adding to the previous one.
  options.selectedCount = 0;
  // Without a list there is nothing to read, and the flags the caller set stay as they are.
  if (!Has(ctl::Names)) return;
  const plat::Control& list = Item(ctl::Names);
  for (int i = 0; i < list.rowCount(); ++i) {
    const size_t position = list.rows()[static_cast<size_t>(i)].data;
    // The position indexes a fixed array, so a value outside it is skipped before anything is
    // written.
    if (position >= kMaxPrintNames) continue;
    const bool selected = list.rows()[static_cast<size_t>(i)].selected;
    options.selection[position] = selected ? 1 : 0;
    if (!selected) continue;
    ++options.selectedCount;
    // A screen passes no vector, because its names are parts and have no picture files of their
    // own. For a project, only selected screens get this far, so an existing picture of an
    // unselected screen is not mentioned.
    if (!pictures || position >= names.size()) continue;
    const std::string picture = ScreenPicturePath(pictureFolder, projectName, names[position]);
    if (FileExists(picture)) pictures->push_back(picture);
  }
}

// The order matters: read the controls, derive the flags, ask about single files, reject an empty
// choice, then store. Each return before EndDialog keeps the dialog open.
void CDlgPrintOptions::OnOK() {
  if (!UpdateData(true)) return;
  const uint32_t bitmap = Ticked(ctl::Background) ? 1 : 0;
  uint32_t text = 0, partInfo = 0, screenInfo = 0;
  auto any = [this](std::initializer_list<plat::CtrlId> ids) {
    for (plat::CtrlId id : ids) {
      if (Ticked(id)) return 1u;
    }
    return 0u;
  };
  switch (kind_) {
    case PrintKind::Screen:
      // A part item also counts as text, since it is printed in the listing. With PartProperty
      // alone ticked, partInfo and text are both 1, while screenInfo stays 0 because only a
      // project sets it.
      partInfo = any({ctl::PartProperty, ctl::ControlList, ctl::PartOperation, ctl::ControlDetails, ctl::PartProgram});
      text = any({ctl::PartsList, ctl::ScreenOperation, ctl::ScreenProgram}) | partInfo;
      break;
    case PrintKind::LibParts:
    case PrintKind::ArrangeParts:
      text = any({ctl::ControlList, ctl::PartOperation, ctl::PartProgram, ctl::ControlDetails});
      break;
    // Text stays 0 here, so a texture with Background cleared ends in the warning below.
    case PrintKind::LibTexture: break;
    case PrintKind::Project:
      partInfo = any({ctl::PartProperty, ctl::ControlList, ctl::PartOperation, ctl::PartProgram, ctl::ControlDetails});
      // The flags nest for a project: a part item sets partInfo, which sets screenInfo, which sets
      // text. Ticking Texts alone sets text and leaves the other two at 0.
      screenInfo = any({ctl::PartsList, ctl::ScreenOperation, ctl::ScreenProgram}) | partInfo;
      text = any({ctl::ProjectProperty, ctl::Texts, ctl::Registration, ctl::StandardFunctions, ctl::UserFunctions}) |
             screenInfo;
      break;
  }
  // A project is left out because its images go into one file per screen; those are checked
  // further down, once the selection is known. The file is looked up only when an image is wanted,
  // so an old file does not cause a question when Background is clear.
  if (kind_ != PrintKind::Project && bitmap && FileExists(bitmapPath) && !AskOverwrite(kBitmapExists, {bitmapPath}, false))
    return;
  if (text && FileExists(textPath) && !AskOverwrite(kTextExists, {textPath}, false)) return;
  if (!bitmap && !text) {
    ShowWarning(msg::W005, msg::WhyNothingSelected);
    return;
  }
  // The member pointer in each row picks the field. Fields without a row in this kind's table are
  // not touched and keep what they held before.
  for (const Box& b : boxes_) options.*b.field = b.value ? 1 : 0;
  options.bitmapOutput = bitmap;
  options.textOutput = text;
  options.partInfo = partInfo;
  options.screenInfo = screenInfo;
  if (kind_ == PrintKind::Project) {
    // StoreSelection both sets the flags and finds the existing pictures, so the question can only
    // follow it. On Cancel, options already holds the new values; the dialog stays open and the
    // next OK writes them again.
    std::vector<std::string> pictures;
    StoreSelection(&pictures);
    if (bitmap && !pictures.empty() && !AskOverwrite(kBitmapsOverwritten, pictures, true)) return;
  } else if (kind_ == PrintKind::Screen) {
    StoreSelection(nullptr);
  }
  EndDialog(plat::kIdOk);
}
