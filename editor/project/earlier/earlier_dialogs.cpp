/*
 * Restores a backup of the previous system as a project, and asks about overwriting through a
 * small dialog of its own. Confirming a system file loads it into the restore environment,
 * proposes a name and folder and picks a panel; OK then checks the input, creates the folders and
 * fills the environment. From there timer ticks carry the run: each one calls the restore steps
 * until they finish, fail, are stopped or want the next disk, which a further OK continues. The
 * library index in use is either the open project's or one owned by the dialog, and it is saved
 * after the project has been built.
 */
#include "editor/project/earlier/earlier_dialogs.h"

#include "editor/projectdata/app_texts.h"
#include "editor/projectdata/panel_model_table.h"
#include "editor/projectdata/project.h"
#include "editor/common/code_page_text.h"
#include "editor/common/dialogs/dialog_setup.h"
#include "editor/common/dialogs/pickers.h"
#include "editor/common/file_routines.h"
#include "editor/common/messages.h"
#include "editor/common/number_string.h"
#include "editor/project/earlier/earlier_messages.h"
#include "editor/project/open_project.h"
#include "editor/project/project_services.h"
#include "editor/res/control_ids.h"
#include "editor/res/message_ids.h"
#include "editor/res/res_tables.h"
#include "editor/res/string_table.h"
#include "platform/base/codepage.h"
#include "platform/base/mbcs_name.h"
#include "platform/base/path.h"
#include "platform/gdi/surface.h"
#include "platform/ui/backend.h"
#include "platform/ui/control.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_log.h"

namespace {

using namespace earlier_msg;

namespace ow = ctl::Message;
namespace rp = ctl::RestorePreviousSystem;

constexpr uint32_t kProjectNameInvalid = msg::ProjectNameInvalid;
constexpr uint32_t kFolderNeedsSeparator = msg::FolderNameInvalidMustAdded;
constexpr uint32_t kMonoLibrary = msg::BmlibPlb2;   // "BMLIB.PLB"
constexpr uint32_t kColorLibrary = msg::BclibPlb2;  // "BCLIB.PLB"
constexpr uint32_t kPreviousSystem = msg::PreviousSystem;
constexpr uint32_t kStartHint = msg::InputOrSelectSystemBackup;
constexpr uint32_t kReadyHint = msg::ExecutePossibly;
constexpr uint32_t kNoSystemFileName = msg::InputOrSelectSystemFile;
constexpr uint32_t kNoSystemFile = msg::NoSystemFile;
constexpr uint32_t kCommentLine = msg::Comment5;
constexpr uint32_t kPanelLine = msg::Panel2;
// This and the next bases start runs of consecutive string ids; OnConfirm adds the backup's value
// to them, so the order of the strings in the table matters.
constexpr uint32_t kResolutions = msg::N640X400;  // msg::N640X400-msg::N640X480
constexpr uint32_t kColorDisplay = msg::Color;
constexpr uint32_t kDisplays = msg::Plasma;     // msg::Plasma-msg::Lcd
constexpr uint32_t kDirections = msg::NormalPlace;   // msg::NormalPlace-msg::VerticalPlace
constexpr uint32_t kPanelNotSame = msg::PanelNotSameSelectSuitable;
constexpr uint32_t kSelectFilter = msg::PreviousSystemCfgCfgAll;
constexpr uint32_t kProjectExists = msg::ProjectAlreadyExistOverwrite;
constexpr uint32_t kOverwriteOpenProject = msg::OverwriteProject;
constexpr uint32_t kRestoringNow = msg::RestoringNow;
constexpr uint32_t kInsertNextDisk = msg::InsertNextDiskSaved;
constexpr uint32_t kStopRestoring = msg::DoYouWantStopRestoring;
constexpr uint32_t kExit = msg::Exit2;
constexpr uint32_t kSelectExtension = msg::Cfg;
constexpr uint32_t kSelectTitle = msg::SelectSystemFile;
constexpr uint32_t kOfnHideReadOnly = 0x4, kOfnOverwritePrompt = 0x2;

std::string Text(uint32_t id) { return qxres::LoadString(id); }

bool EndsWithSeparator(const std::string& s) { return plat::EndsWithSeparator(s); }

// The system's question icon: a white question mark on a blue disc, 32 x 32 dots.
std::shared_ptr<const plat::Surface> QuestionIcon() {
  static const char* const kMark[] = {
      "..####..", ".##..##.", ".##..##.", ".....##.", "....##..", "...##...",
      "...##...", "........", "...##...", "...##...",
  };
  constexpr int kSize = 32, kScale = 2, kLeft = 8, kTop = 6;
  // The corners outside the disc keep this light grey, as the surface has no transparent dots
  // here.
  auto icon = std::make_shared<plat::Surface>(kSize, kSize, plat::Rgb(240, 240, 240));
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // Doubled coordinates put the centre between dots 15 and 16 without fractions. In the middle
      // row x = 1 gives dx = -29, and 841 + 1 is within 30 * 30 = 900, while x = 0 gives -31 and
      // falls outside; the disc is 30 dots wide.
      const int dx = 2 * x + 1 - kSize, dy = 2 * y + 1 - kSize;
      if (dx * dx + dy * dy <= (kSize - 2) * (kSize - 2)) icon->Set(x, y, plat::Rgb(32, 80, 200));
    }
  // Each mark cell becomes a block of 2 x 2 dots, k running through its four dots. The 8 x 10
  // cells thus cover 16 x 20 dots, which the offsets 8 and 6 centre in the 32 x 32 icon.
  for (int row = 0; row < 10; ++row)
    for (int col = 0; col < 8; ++col)
      if (kMark[row][col] == '#')
        for (int k = 0; k < kScale * kScale; ++k)
          icon->Set(kLeft + col * kScale + k % kScale, kTop + row * kScale + k / kScale, plat::Rgb(255, 255, 255));
  return icon;
}

}  // namespace

// ---- CDlgOverwrite -----------------------------------------------------------------------------

CDlgOverwrite::CDlgOverwrite(const char* text, plat::Window* parent)
    : plat::Dialog(qxres::Dialog(ctl::dlg::Message), parent), question(text ? text : "") {
  // These two answers close the dialog with their own ids, so that the caller can tell them from
  // OK and Cancel.
  OnClicked(kWriteOverAll, [this] { EndDialog(kWriteOverAll); });
  OnClicked(kNo, [this] { EndDialog(kNo); });
}

bool CDlgOverwrite::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  // The question goes into the message log as every message box does.
  plat::LogMessageBox(plat::MessageBoxSpec{question, tmpl().caption, plat::BoxIcon::Question});
  Item(ow::Icon).SetBitmap(QuestionIcon());
  // Enter answers OK, wherever the text would otherwise take the focus.
  SetFocusTo(plat::kIdOk);
  // False tells the dialog code that the focus has been set here and must not be moved to the
  // first control.
  return false;
}

bool CDlgOverwrite::DoDataExchange(plat::Exchange& dx) {
  dx.Text(ow::Question, question);
  return true;
}

// Runs the question modally and returns the id the dialog ended with; OnTimer hands this to the
// restore steps when no askOverwrite callback is set.
int AskOverwrite(const std::string& question, plat::Window* parent) {
  auto dlg = std::make_unique<CDlgOverwrite>(question.c_str(), parent);
  return dlg->DoModal();
}

// ---- CDlgRestorePrevSystem ---------------------------------------------------------------------

CDlgRestorePrevSystem::CDlgRestorePrevSystem(ProjectServices& app, plat::Window* parent)
    : CopyRunDialog(qxres::Dialog(ctl::dlg::RestorePreviousSystem), parent),
      app_(app),
      env_(std::make_unique<RestoreEnv>()) {
  OnClicked(rp::Select, [this] { OnSelect(); });
  OnClicked(rp::ConfirmSystemFile, [this] { OnConfirm(); });
  On(rp::SystemFile, plat::Notify::Changed, [this] { OnSystemFileChanged(); });
  On(rp::Panel, plat::Notify::SelChange, [this] { OnPanelChanged(); });
  // Direction counts as a panel change, because it selects the other model of the chosen pair and
  // with it another width and height.
  for (plat::CtrlId id : {rp::Normal, rp::Vertical}) OnClicked(id, [this] { OnPanelChanged(); });
  for (plat::CtrlId id : {rp::Top, rp::Centre, rp::Bottom}) OnClicked(id, [this] { OnPlacementClicked(); });
  OnClicked(rp::BitmapPad, [this] { OnBitmapPad(); });
}

CDlgRestorePrevSystem::~CDlgRestorePrevSystem() = default;

bool CDlgRestorePrevSystem::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  Item(rp::SystemGroup).SetText(Text(kPreviousSystem));
  // The project name becomes the title of a .PRO file and is held to 8; the two path fields take
  // up to 260.
  static const EditLimit kLimits[] = {{rp::SystemFile, 260, 0}, {rp::ProjectName, 8, 0}, {rp::ProjectFolder, 260, 0}};
  LimitEditFields(*this, kLimits, 3);

  const PanelModelTable& table = app_.panelTable();
  plat::Control& combo = Item(rp::Panel);
  pairList.clear();
  for (int i = 0; i < table.GetPairCount(); ++i) {
    const PanelModel* m = table.GetPairModel(i, 0);
    // Skipped pairs make the list row differ from the pair's index in the table. pairList
    // translates between them: if pair 0 is skipped, row 0 holds pair 1. An entry must therefore
    // be pushed for each added string, in the same order.
    if (!m || !IsPanelModel400To599(m->code)) continue;
    std::string text;
    table.FormatPair(text, i);
    combo.AddString(text);
    pairList.push_back(i);
  }
  combo.SetCurSel(0);
  Item(rp::Normal).SetCheck(1);

  startHint_ = Text(kStartHint);
  readyHint_ = Text(kReadyHint);
  SetMessage(startHint_);
  // Set last: until then the change handlers return at once, so that filling the controls does not
  // run them before the hints are loaded.
  initialised = 1;
  return true;
}

bool CDlgRestorePrevSystem::DoDataExchange(plat::Exchange& dx) {
  dx.Radio(rp::Top, placement)
      .Text(rp::SystemFile, systemFile)
      .Text(rp::ProjectName, projectName)
      .Text(rp::ProjectFolder, projectFolder)
      .Text(rp::LibraryFile, libraryFile);
  // A negative value means that no placement button is ticked. Start casts placement to unsigned,
  // where -1 would become 4,294,967,295, so it falls back to the first button.
  if (placement < 0) placement = 0;
  return dx.ok();
}

// Replaces the whole message area, unlike AppendMessage, and leaves the caret behind the text with
// nothing selected.
void CDlgRestorePrevSystem::SetMessage(const std::string& text) {
  plat::Control& area = Item(rp::Messages);
  area.SetText(text);
  const int end = static_cast<int>(text.size());
  area.SetSel(end, end);
}

void CDlgRestorePrevSystem::EnablePlacement(bool on) {
  for (plat::CtrlId id : {rp::PlacementGroup, rp::Top, rp::Centre, rp::Bottom}) Item(id).Enable(on);
}

void CDlgRestorePrevSystem::OnSelect() {
  const std::string filter = Text(kSelectFilter), ext = Text(kSelectExtension), title = Text(kSelectTitle);
  CDlgSelectFile dlg(true, ext.c_str(), nullptr, kOfnHideReadOnly | kOfnOverwritePrompt, filter.c_str(),
                     title.c_str(), this);
  if (dlg.DoModal() == plat::kIdOk) {
    Item(rp::SystemFile).SetText(dlg.GetPathName());
    // Called directly, so that the new path has to be confirmed whether or not SetText raises the
    // change notification.
    OnSystemFileChanged();
  }
  // Runs after a cancelled selection too: Select gives up the default-button style and the focus
  // goes back to the path field.
  Item(rp::Select).ModifyStyle(plat::style::kDefault, 0);
  SetFocusTo(rp::SystemFile);
}

// An edited path no longer belongs to the backup held in env_. Clearing confirmed blocks OnOK and
// ApplyPanelChoice until OnConfirm has loaded the file named now.
void CDlgRestorePrevSystem::OnSystemFileChanged() {
  if (!initialised) return;
  confirmed = 0;
  Item(plat::kIdOk).Enable(false);
  EnablePlacement(false);
  SetMessage(startHint_);
}

// Checks the path in three steps, empty, missing and unreadable, each with its own message and an
// early return. The info field is cleared first, so that a failure does not leave the details of
// another backup on show.
void CDlgRestorePrevSystem::OnConfirm() {
  // The field holds the path as the file system names it; the programs hold it stored.
  systemFile = plat::StoredPath(Item(rp::SystemFile).text());
  Item(rp::SystemInfo).SetText("");
  if (systemFile.empty()) {
    AppendMessage(Text(kNoSystemFileName), false);
    return;
  }
  if (!FileExists(systemFile)) {
    AppendMessage(Text(kNoSystemFile), false);
    return;
  }
  if (!env_->LoadSystemFile(systemFile)) {
    AppendMessage(Text(kSystemFileInvalid), false);
    return;
  }
  const RestoreEnv& e = *env_;
  // Colour kind 2 has a text of its own. For the others the display kind is capped at 2, so that a
  // kind of 5 in the file still gives the last of the three display texts and not an unrelated
  // string.
  const std::string display =
      e.colorKind == 2 ? Text(kColorDisplay) : Text(kDisplays + std::min<uint32_t>(e.displayKind, 2));
  std::string info = FormatText(Text(kCommentLine).c_str(), ShownText(e.header().comment).c_str());
  info += FormatText(Text(kPanelLine).c_str(), Text(kResolutions + e.resolution).c_str(), display.c_str(),
                     Text(kDirections + e.direction).c_str());
  Item(rp::SystemInfo).SetText(info);
  Item(rp::SystemInfo).Enable(true);

  // The title of the system file is taken as the old project's name: LINE1.CFG proposes the
  // project LINE1 in the folder LINE1/ below the program folder. earlierProjectName is kept apart
  // from the editable field, since Fill needs the old name even when the user types a new one.
  PathParts parts;
  parts.Split(systemFile);
  earlierProjectName = parts.fname;
  Item(rp::ProjectName).SetText(ShownFileName(earlierProjectName));
  Item(rp::ProjectFolder).SetText(ShownFileName(app_.programFolder() + earlierProjectName + "/"));

  // Must be set before ApplyPanelChoice, which does nothing for an unconfirmed backup.
  confirmed = 1;
  ChooseMatchingPanel();
  ApplyPanelChoice();
  Item(plat::kIdOk).Enable(true);
}

// The first panel of the list with the backup's colours and screen, else the first that holds it.
void CDlgRestorePrevSystem::ChooseMatchingPanel() {
  uint32_t w = 0, h = 0, bits = 0;
  env_->GetScreenSize(w, h, bits);
  const PanelModelTable& table = app_.panelTable();
  auto select = [&](size_t entry, bool vertical) {
    Item(rp::Panel).SetCurSel(static_cast<int>(entry));
    Item(rp::Normal).SetCheck(vertical ? 0 : 1);
    Item(rp::Vertical).SetCheck(vertical ? 1 : 0);
  };
  // Gives null for a pair whose colour depth differs from the backup's, so both passes below skip
  // it.
  auto model = [&](size_t entry) -> const PanelModel* {
    const PanelModel* m = table.GetPairModel(pairList[entry], 0);
    return m && static_cast<uint32_t>(m->colorBits) == bits ? m : nullptr;
  };
  // The first pass wants the exact size in either direction: a backup of 400 x 640 takes a 640 x
  // 400 model and ticks Vertical.
  for (size_t k = 0; k < pairList.size(); ++k) {
    const PanelModel* m = model(k);
    if (!m) continue;
    const uint32_t mw = static_cast<uint32_t>(m->width), mh = static_cast<uint32_t>(m->height);
    if (mw == w && mh == h) return select(k, false);
    if (mw == h && mh == w) return select(k, true);
  }
  // The second pass takes the first model large enough. A wide backup is compared directly; a tall
  // or square one is compared with its sides swapped and shown vertically, so 400 x 640 fits a 640
  // x 480 model. If none fits, the selection stays as it was.
  for (size_t k = 0; k < pairList.size(); ++k) {
    const PanelModel* m = model(k);
    if (!m) continue;
    const uint32_t mw = static_cast<uint32_t>(m->width), mh = static_cast<uint32_t>(m->height);
    if (w > h) {
      if (mw >= w && mh >= h) return select(k, false);
    } else if (mw >= h && mh >= w) {
      return select(k, true);
    }
  }
}

// Null when the list has no selection or the row has no entry in pairList; callers give up in that
// case. Member 0 of the pair is the normal model, member 1 the vertical one.
const PanelModel* CDlgRestorePrevSystem::SelectedModel() const {
  const int sel = Item(rp::Panel).curSel();
  if (sel < 0 || static_cast<size_t>(sel) >= pairList.size()) return nullptr;
  return app_.panelTable().GetPairModel(pairList[static_cast<size_t>(sel)], Item(rp::Vertical).check() == 1 ? 1 : 0);
}

// Refreshes the target values, the library name and the hint from the selected panel. It needs a
// loaded backup, because the target is compared with the backup's screen.
void CDlgRestorePrevSystem::ApplyPanelChoice() {
  if (!confirmed) return;
  const PanelModel* m = SelectedModel();
  if (!m) return;
  targetWidth = static_cast<uint32_t>(m->width);
  targetHeight = static_cast<uint32_t>(m->height);
  targetColorBits = static_cast<uint32_t>(m->colorBits);
  // A depth of 1 bit selects BMLIB.PLB, any other depth BCLIB.PLB.
  libraryFile = Text(targetColorBits == 1 ? kMonoLibrary : kColorLibrary);
  Item(rp::LibraryFile).SetText(libraryFile);
  uint32_t w = 0, h = 0, bits = 0;
  env_->GetScreenSize(w, h, bits);
  // Placement matters when the target exceeds the backup's screen in at least one direction. For a
  // backup of 640 x 400 a 640 x 400 panel is ready at once, while 640 x 480 is higher and enables
  // the placement buttons.
  if (targetWidth <= w && targetHeight <= h) {
    SetMessage(readyHint_);
    EnablePlacement(false);
  } else {
    AppendMessage(Text(kPanelNotSame), false);
    EnablePlacement(true);
  }
}

void CDlgRestorePrevSystem::OnPanelChanged() {
  if (initialised) ApplyPanelChoice();
}

void CDlgRestorePrevSystem::OnPlacementClicked() { SetMessage(readyHint_); }

// Does not call the base method, so the dialog stays open during the run. State 1 falls through
// both branches: a press while the first tick is pending starts nothing twice.
void CDlgRestorePrevSystem::OnOK() {
  if (!confirmed) return;
  if (state_ == 0) {
    Start();
  } else if (state_ == 2) {
    AppendMessage(Text(kRestoringNow), false);
    Item(plat::kIdOk).Enable(false);
    // state_ stays 2, which makes the next tick continue the run instead of starting it anew.
    timer_.Start(*this);
  }
}

// Prepares a run in an order that puts the checks and questions before the folders are created, so
// a refused name or a declined overwrite returns without having made any.
void CDlgRestorePrevSystem::Start() {
  // This reads the shown text back into the members, including the path that OnConfirm had already
  // converted, so the conversions to stored form are done again below.
  if (!UpdateData(true)) return;
  // The target follows the panel and direction shown now.
  const PanelModel* m = SelectedModel();
  if (!m) return;
  panelCode = m->code;
  targetWidth = static_cast<uint32_t>(m->width);
  targetHeight = static_cast<uint32_t>(m->height);
  targetColorBits = static_cast<uint32_t>(m->colorBits);
  env_->SetTargetScreen(targetWidth, targetHeight, targetColorBits, static_cast<uint32_t>(placement));
  // The name and the folder are kept in the code page; a name it cannot hold is refused.
  systemFile = plat::StoredPath(systemFile);
  projectName = StoredFileName(projectName);
  projectFolder = plat::StoredPath(projectFolder);
  if (!IsValidFileTitle(projectName)) {
    plat::ReportInvalidInput(kProjectNameInvalid);
    SetFocusTo(rp::ProjectName);
    return;
  }
  // The folder is taken with or without its closing separator, as Make backup takes it; only
  // an empty one is refused.
  if (!projectFolder.empty() && !EndsWithSeparator(projectFolder)) projectFolder += '/';
  if (projectFolder.empty()) {
    plat::ReportInvalidInput(kFolderNeedsSeparator);
    SetFocusTo(rp::ProjectFolder);
    return;
  }
  const std::string projectFile = app_.systemFolder() + projectName + ".PRO";
  if (FileExists(projectFile)) {
    if (AskOkCancelText(FormatText(Text(kProjectExists).c_str(), projectName.c_str()).c_str()) != plat::kIdOk) return;
    const Project& open = app_.project();
    if (open.IsOpen() && plat::EqualsNoCase(open.name, projectName)) ShowInfo(kOverwriteOpenProject);
    // The open project's definition is rewritten, whichever folder the restore goes to: it is
    // saved and closed first, so that no later save of it writes the old project over the
    // restored one.
    if (RestoreRewritesOpenProject(app_, projectName) && !CloseOpenProject(app_)) return;
  }
  AppendMessage(Text(kRestoringNow), false);

  const std::string program = app_.programFolder();
  const std::string textures = TextureFolderFor(program, targetColorBits) + projectName + "/";
  const std::string bitmaps = BitmapFolderFor(program, targetColorBits) + projectName + "/";
  if (!CreateProjectFolders(projectFolder)) {
    AppendMessage(Text(kRestorationFailed), true);
    return;
  }
  if (!MakeFolder(textures) || !MakeFolder(bitmaps)) {
    ShowWarning(msg::E007, msg::WhyFolder);
    AppendMessage(Text(kRestorationFailed), true);
    return;
  }

  // OK is off while the run works; OnTimer enables it again when the next disk is wanted or the
  // run was stopped.
  Item(plat::kIdOk).Enable(false);
  libraryPath = app_.libraryFolder() + libraryFile;
  Project& open = app_.project();
  index_ = nullptr;
  ownIndexUsed_ = 0;
  // When the open project uses the same library file, its index in memory is shared. A second copy
  // would be changed and saved on its own, and the open project's index would no longer match the
  // file.
  if (open.IsOpen() && plat::EqualsNoCase(open.filePlb, libraryFile)) {
    index_ = &open.library;
  } else {
    ownIndex_.Clear();
    if (!ownIndex_.Load(libraryPath)) {
      AppendMessage(Text(kReadingLibraryFailed), true);
      return;
    }
    index_ = &ownIndex_;
    // Records who owns the index, so that ReleaseOwnIndex clears the dialog's own one and leaves
    // the open project's entries alone.
    ownIndexUsed_ = 1;
  }
  if (!env_->Fill(projectName, projectFolder, earlierProjectName, app_.systemFolder(), textures, bitmaps, index_,
                  libraryFile)) {
    AppendMessage(Text(kRestorationFailed), true);
    return;
  }
  // The state is set before the timer starts, as OnTimer ignores ticks in state 0.
  state_ = 1;
  restored = 0;
  timer_.Start(*this);
}

// Called at the end of a run, whatever its outcome. The environment's library pointer is dropped
// in both cases, so that it does not outlive the run.
void CDlgRestorePrevSystem::ReleaseOwnIndex() {
  if (ownIndexUsed_) ownIndex_.Clear();
  ownIndexUsed_ = 0;
  env_->library = nullptr;
}

void CDlgRestorePrevSystem::OnTimer(uint32_t id) {
  if (id != timer_.id()) return;
  // Window timers repeat, and the overwrite question below runs its own message loop; a timer
  // still going could enter this handler a second time in the middle of a step.
  timer_.Stop(*this);
  if (state_ != 1 && state_ != 2) return;
  OVR_ENV& rec = *env_->record();
  const int step = state_ == 1 ? OVR_STEP_START : OVR_STEP_CONTINUE;
  // A callback set in askOverwrite answers in place of the dialog, so a run can go on without a
  // user.
  const OverwriteQuestion ask = [this](const std::string& question) {
    return askOverwrite ? askOverwrite(question) : AskOverwrite(question, this);
  };
  const int result = RunRestoreSteps(rec, step, ask);
  if (result == kRestoreStopped) {
    ReleaseOwnIndex();
    EndRun();
    Item(plat::kIdOk).Enable(true);
    return;
  }
  // Waiting for a disk is not the end of the run: the index and the record are kept, because the
  // next tick continues from them with OVR_STEP_CONTINUE.
  if (result == OVR_RESULT_NEXT_DISK) {
    plat::MessageBeep(plat::kBeepQuestion);
    AppendMessage(FormatText(Text(kInsertNextDisk).c_str(), RecordMessage(rec).c_str()), false);
    state_ = 2;
    Item(plat::kIdOk).Enable(true);
    return;
  }
  plat::MessageBeep(plat::kBeepExclamation);
  // Any result left that is not done is an error; its details come from the record and must be
  // read before the run is ended.
  if (result != OVR_RESULT_DONE) {
    AppendMessage(Text(kErrorDetailsHead) + RecordMessage(rec) + Text(kErrorDetailsFoot), false);
    AppendMessage(Text(kRestorationFailed), true);
    ReleaseOwnIndex();
    EndRun();
    return;
  }

  // Filled by BuildRestoredProject when it fails, and shown ahead of the general failure text.
  uint32_t messageId = 0;
  if (!BuildRestoredProject(messageId, *env_, panelCode, &app_)) {
    AppendMessage(Text(messageId), false);
    AppendMessage(Text(kRestorationFailed), true);
    ReleaseOwnIndex();
    EndRun();
    return;
  }
  // Save has to come before ReleaseOwnIndex, which empties an index owned by the dialog. The
  // failures above return earlier and so do not reach this Save.
  const bool saved = index_->Save(libraryPath) != 0;
  ReleaseOwnIndex();
  EndRun();
  if (!saved) {
    AppendMessage(Text(kLibraryUpdatingFailed), true);
    return;
  }
  restored = 1;
  Item(plat::kIdCancel).SetText(Text(kExit));
  // The bitmap pad is offered when at least one bitmap was written and the target has more than 1
  // bit of colour; otherwise the plain closing text appears.
  if (rec.writeBitmapCount >= 1 && targetColorBits > 1) {
    Item(rp::BitmapPad).Show(true);
    AppendMessage(Text(kFinishedRunBitmapPad), true);
  } else {
    AppendMessage(Text(kFinished), true);
  }
}

// Repeats the conditions under which OnTimer shows the button, as the members it uses are
// meaningful after a successful restore. The pad file lies in the project folder and bears the
// project's name.
void CDlgRestorePrevSystem::OnBitmapPad() {
  if (!restored || env_->record()->writeBitmapCount < 1 || targetColorBits <= 1) return;
  const std::string pad = projectFolder + projectName + Text(app_text::kBitmapPadExtension);
  if (!RunBitmapPadAssignment(app_, *env_->record(), projectFolder, pad, libraryPath))
    AppendMessage(Text(kReadingLibraryFailed), true);
}

void CDlgRestorePrevSystem::OnCancel() {
  if (state_ != 0 && AskYesNoText(Text(kStopRestoring).c_str()) != plat::kIdYes) return;
  // State 0 makes OnTimer return without work should a tick still arrive before OnDestroy stops
  // the timer.
  state_ = 0;
  plat::Dialog::OnCancel();
}

void CDlgRestorePrevSystem::OnDestroy() { timer_.Stop(*this); }
