/*
 * Runs the editor from start to shutdown and holds what its parts share: folders, settings, panel
 * table, open project, icons and palettes. InitInstance loads the settings, makes the main window,
 * lets library updates be merged, reads the panel entries and then reopens the last project, whose
 * panel is looked up among those entries. A failure is mostly noted in a state number while the
 * later steps still run, and the start returns 0 at the end. CloseProjectAndSave writes settings
 * and project back at shutdown.
 */
#include "editor/app/qx_app.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include "editor/projectdata/app_texts.h"
#include "editor/app/qx_command_line.h"
#include "editor/projectdata/list_file.h"
#include "editor/app/splash.h"
#include "editor/common/bitmap_file.h"
#include "editor/common/file_messages.h"
#include "editor/common/messages.h"
#include "editor/common/number_string.h"
#include "editor/res/cursors.h"
#include "editor/res/message_ids.h"
#include "platform/base/codepage.h"
#include "platform/base/file.h"
#include "platform/base/input_limits.h"
#include "platform/base/path.h"
#include "platform/base/read_refusal.h"
#include "platform/ui/backend.h"
#include "platform/ui/cursor.h"

namespace {

// Set by the constructor and cleared by the destructor of the same object, so QxApp returns null
// while no application object exists.
CQxApp* g_app = nullptr;

// Texts of start-up and the project fields.
constexpr uint32_t kUnknownError = msg::FoundUnknownErrorSystemUnsecured;
constexpr uint32_t kEditionNumber = msg::N1;
constexpr uint32_t kProjectField = msg::Project;
constexpr uint32_t kPanelField = msg::PanelXColors;
constexpr uint32_t kSmallIconFile = msg::IconSBmp;
constexpr uint32_t kBigIconFile = msg::IconLBmp;
constexpr size_t kMaxIcons = 1024;  // images of one icon list at most
constexpr uint32_t kFolderNames = msg::System;  // msg::System-msg::QxUpx

using qxres::kCursorWithoutPicture;
using qxres::kMoveCursor;
using qxres::kNorthSouthBarCursor;
using qxres::kTopLeftCornerCursor;
using qxres::kWestEastBarCursor;

// Cursor table: system shapes and resource cursors by the index other parts pass.
constexpr int kCursors[CQxApp::kCursorCount] = {
    plat::cursor::kArrow, 170, 171, 172, 173, 174, 175, plat::cursor::kSizeNWSE, plat::cursor::kSizeNESW,
    plat::cursor::kSizeWE, plat::cursor::kSizeNS, plat::cursor::kCross, kMoveCursor, 246, kCursorWithoutPicture,
    kWestEastBarCursor, kNorthSouthBarCursor, 304, kTopLeftCornerCursor, 306, 305, 291, 303};
constexpr int kIcons[4] = {248, 250, 249, 251};
// The icon files are numbered in steps of 16 up to this number.
constexpr int kLastIconFileNumber = 1008;
// The text numbers that a panel of the models 200 to 399 takes.
constexpr int kMaxTextNumberOf200To399 = 1024;

// The two parts are joined as they stand, so program must end with a separator, as programFolder
// does.
std::string Folder(const std::string& program, uint32_t id) {
  return program + plat::NativePath(AppText(id));
}

// The first 16 entries are fixed. The other 240 combine 5 blue, 6 red and 8 green steps, with
// green changing fastest, then red, then blue.
PanelPalette MakeColorPalette() {
  static constexpr uint32_t kFirst16[16] = {0x000000, 0x00007F, 0x7F0000, 0xFF00FF, 0x007F00, 0x00FFFF,
                                            0x7F7F00, 0x7F7F7F, 0x000001, 0x5F608F, 0x9F9FCF, 0xFFFFFF,
                                            0x0000FF, 0xFF0000, 0x00FF00, 0xFFFF00};
  static constexpr int kBlue[5] = {0xFF, 0xC0, 0x80, 0x40, 0x00};
  static constexpr int kRed[6] = {0xFF, 0xE0, 0xC0, 0x80, 0x40, 0x00};
  static constexpr int kGreen[8] = {0xFF, 0xE0, 0xC0, 0xA0, 0x80, 0x60, 0x40, 0x00};
  // Every entry carries the flag byte 2 (0x02BBGGRR), as screen files store their palette.
  PanelPalette p{};
  for (int i = 0; i < 16; ++i) {
    // These constants are written as 0xRRGGBB, the reverse of the palette's own byte order:
    // 0x00007F is a dark blue and becomes 0x027F0000.
    uint32_t c = kFirst16[i];
    p[i] = plat::PaletteRgb((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
  }
  for (int i = 16; i < 256; ++i) {
    int k = i - 16;
    // For i = 100, k is 84: red step (84 % 48) / 8 = 4 gives 0x40, green step 84 % 8 = 4 gives
    // 0x80 and blue step 84 / 48 = 1 gives 0xC0.
    p[i] = plat::PaletteRgb(kRed[(k % 48) / 8], kGreen[k % 8], kBlue[k / 48]);
  }
  return p;
}

// Entry 0 and the even entries, and the odd entries (colours given with their flag byte).
PanelPalette MakeTwoTone(plat::ColorRef first, plat::ColorRef even, plat::ColorRef odd) {
  PanelPalette p{};
  for (int i = 0; i < 256; ++i) p[i] = (i % 2) ? odd : even;
  // Comes after the loop, which has given entry 0 the even colour.
  p[0] = first;
  return p;
}

}  // namespace

CQxApp* QxApp() { return g_app; }

// Each palette is built on the first call and kept until the program ends, so the returned
// reference stays valid. An index other than 0, 1 and 4, such as -1, gives the colour palette.
const PanelPalette& GetDisplayPaletteByIndex(int index) {
  static const PanelPalette color = MakeColorPalette();
  using plat::PaletteRgb;
  // The even entries are one step of blue away from black, which keeps them distinct from entry 0.
  static const PanelPalette el = MakeTwoTone(PaletteRgb(0, 0, 0), PaletteRgb(0, 0, 1), PaletteRgb(0xFF, 0xFF, 0));
  static const PanelPalette lcd =
      MakeTwoTone(PaletteRgb(0xC0, 0xC0, 0xC0), PaletteRgb(0xC0, 0xC0, 0xC0), PaletteRgb(0, 0, 0xFF));
  static const PanelPalette stn = MakeTwoTone(PaletteRgb(0, 0, 0), PaletteRgb(0, 0, 1), PaletteRgb(0xFF, 0xFF, 0xFF));
  switch (index) {
    case 0: return el;
    case 1: return lcd;
    case 4: return stn;
    default: return color;
  }
}

// From 4 colour bits up the kind does not matter. Below that its name decides, in any case of
// letters, and an unknown name gets the colour palette: 1 bit with "lcd" gives grey with blue odd
// entries.
const PanelPalette& GetDisplayPalette(int colorBits, std::string_view kind) {
  if (colorBits >= 4) return GetDisplayPaletteByIndex(-1);
  auto is = [&](const char* k) { return plat::EqualsNoCase(kind, k); };
  if (is("EL")) return GetDisplayPaletteByIndex(0);
  if (is("LCD")) return GetDisplayPaletteByIndex(1);
  if (is("STN") || is("TFT")) return GetDisplayPaletteByIndex(4);
  return GetDisplayPaletteByIndex(-1);
}

// The settings file takes the program's path with another extension: "/opt/QX.exe" gives
// "/opt/QX.INI" and the program folder "/opt/". A bare file name gives the folder "./".
CQxApp::CQxApp(std::string_view path) : programPath(path) {
  std::filesystem::path p(programPath);
  profilePath = p.replace_extension(".INI").string();
  std::string folder = std::filesystem::path(programPath).parent_path().string();
  programFolder = folder.empty() ? std::string("./") : folder + "/";
  project.library.SetProgramFolder(programFolder);
  ClearListViewStates();
  g_app = this;
}

// Nothing is saved here; CloseProjectAndSave has to run before. The splash window goes first
// because it was made with the frame's window as its parent.
CQxApp::~CQxApp() {
  if (splashOwner_) splashOwner_->DestroyWindow();
  splashOwner_.reset();
  frame_.reset();
  if (g_app == this) g_app = nullptr;
}

// Does its work once. After a failed settings load initialised stays false, so a later call tries
// again and CloseProjectAndSave does not write the settings back over the file.
int CQxApp::InitResources() {
  if (initialised) return 1;
  failureDetail = kFailNone;
  // The order must match the consecutive text ids that start at kFolderNames: aptFolder, the
  // third, takes kFolderNames + 2.
  std::string* folders[] = {&systemFolder, &libraryFolder, &aptFolder,  &texFolder, &bmpFolder, &aptmFolder,
                            &texmFolder,   &bmpmFolder,    &logFolder, &tmpFolder, &upxFolder};
  for (size_t i = 0; i < std::size(folders); ++i) {
    *folders[i] = Folder(programFolder, kFolderNames + static_cast<uint32_t>(i));
  }
  // With an error code create_directories reports a failure without throwing, and start-up goes on
  // even if a folder cannot be made.
  std::error_code ec;
  std::filesystem::create_directories(plat::ResolvePath(tmpFolder), ec);
  std::filesystem::create_directories(plat::ResolvePath(upxFolder), ec);
  project.libraryFolder = libraryFolder;
  editionNumber = TextToInt(AppText(kEditionNumber));

  // The folders are set before this point, because InitInstance carries on after a failed load and
  // still builds paths from them.
  if (!settings.Load(profilePath, environment)) {
    failureDetail = kFailSettings;
    return 0;
  }
  childMaximizeOnce = settings.ChildWnd != 0;
  plat::CurrentUi().SetCursorShape(kCursors[0]);
  helpFilePresent = false;  // no help file is installed with the editor
  initialised = true;
  clipboardFormat = plat::CurrentUi().clipboard().RegisterFormat(
      FormatText("QxDraw%04xClipFormat", static_cast<unsigned>(kClipboardFormatNumber)));
  return 1;
}

// state holds the number of the latest failure and 0 means none. There is no early return, so the
// warnings of the later steps can still appear, and the final result is 1 only when state is still
// 0.
int CQxApp::InitInstance(int argc, const char* const* argv) {
  int state = 0;
  if (!InitResources()) state = 1;

  // frame_ stays empty when makeFrame is not set or returns nothing, which is why the later steps
  // test it before use.
  if (makeFrame) frame_ = makeFrame(*this);
  if (!frame_) {
    state = 2;
  } else if (!frame_->LoadFrame()) {
    state = 3;
  }
  if (frame_) {
    frame_->MoveTo(settings.MainFrameLeft, settings.MainFrameTop, settings.MainFrameWidth, settings.MainFrameHeight);
    // The splash window follows the main window onto the screen: made before it, it held the
    // main window up by its own making and showing.
    plat::CurrentUi().WhenShown(frame_->window(), [this] { OpenSplash(); });
    if (!LoadIconImageLists()) state = 4;
  }

  QxCommandLineInfo cmd;
  cmd.ParseCommandLine(argc, argv);
  StartupRequest request = GetStartupRequest(cmd);
  // Done before OpenLastProject, so a project named on the command line takes the place of the one
  // from the settings.
  if (request.setProject) settings.Project = request.project;

  // States 2 and 3 leave no usable frame to show. After a failed settings or icon load the window
  // still appears, ahead of the warning.
  if (frame_ && state != 2 && state != 3) frame_->ShowFrame(settings.MainFrameMaximized != 0);

  switch (state) {
    case 1:
      if (failureDetail == kFailSettings)
        ShowWarning(msg::E100, msg::WhyQxIni);
      else
        ShowWarningId(kUnknownError);
      break;
    case 2: ShowOutOfMemory(); break;
    case 3: ShowWarning(msg::E001, msg::WhyProgramDamaged); break;
    case 4: ShowWarning(msg::E104, msg::WhyIcons); break;
    default: break;
  }

  // Stands ahead of OpenLastProject, so the library files are settled before a project is opened.
  // Without the hook the step is skipped; a cancelled question counts as a failure like any other.
  if (constructLibraries && !constructLibraries(LibraryFolders{programFolder, libraryFolder})) {
    ShowWarning(msg::E014, msg::WhyLibraryUpdate);
    state = 5;
  }
  // A failed driver check only warns and leaves state alone.
  if (frame_ && !frame_->CheckVideoDriver()) ShowWarning(msg::E010, msg::WhyVideoDriver);

  if (!ReadEntryFile()) {
    // A file the system refuses to read is named with the system's reason: its contents are not
    // at fault.
    std::string entryFile;
    GetSystemFilePath(0, entryFile);
    if (const std::string refusal = plat::ReadRefusal(entryFile, plat::InputLimit(plat::InputKind::Settings)); !refusal.empty())
      ShowFileErrorWhy(msg::E101, entryFile.c_str(), refusal, msg::WhyFile);
    else
      ShowWarningIdsWithText(msg::E101, LoadErrorDetail.c_str(), msg::WhyEntryIni);
    state = 1;
  }

  // A project that does not load, or whose panel is unknown, gives a warning but leaves state
  // alone, so the editor can still start: without a project in the first case, with an empty panel
  // name in the second.
  if (!OpenLastProject()) {
    if (failureDetail == kFailProject) {
      // The project file is named; one the system refuses to read gets the system's reason in
      // place of the advice about invalid contents.
      const std::string projectFile = systemFolder + settings.Project + ".PRO";  // the project is closed by now
      const std::string refusal = plat::ReadRefusal(projectFile, plat::InputLimit(plat::InputKind::Settings));
      ShowFileErrorWhy(msg::E102, projectFile.c_str(), refusal, refusal.empty() ? msg::WhyProjectFile : msg::WhyFile);
    } else if (failureDetail == kFailPanel) {
      project.panel.clear();
      ShowWarning(msg::E103, msg::WhyPanel);
    } else {
      ShowWarningId(kUnknownError);
      state = 1;
    }
  }
  UpdateProjectInfo();

  // The command line's action needs a start without failures and an open project. A screen to open
  // takes precedence over a download.
  if (state == 0 && HasProject()) {
    if (request.openScreen) {
      if (openScreenFile) openScreenFile(ScreenFilePath(project.dir, request.screen), request.screen);
    } else if (request.download) {
      if (download) download();
    }
  }
  return state == 0 ? 1 : 0;
}

// Runs once the frame is shown, and a second call does nothing while the window exists. splash
// points to the same object without owning it, so it goes back to null when the window cannot be
// created.
void CQxApp::OpenSplash() {
  if (!frame_ || splashOwner_) return;
  splashOwner_ = std::make_unique<CDlgSplash>(*this, &frame_->window());
  splash = splashOwner_.get();
  if (!splashOwner_->Create()) {
    splashOwner_.reset();
    splash = nullptr;
  }
}

int CQxApp::ReadEntryFile() {
  std::string path;
  GetSystemFilePath(0, path);
  // Emptied first, so that no entry of an earlier read remains.
  panels.Clear();
  return panels.Load(path);
}

// No project in the settings counts as success. The name has to be set before GetSystemFilePath,
// which builds the path from it: "DEMO" gives "DEMO.PRO" in the system folder.
int CQxApp::OpenLastProject() {
  if (settings.Project.empty()) return 1;
  project.name = settings.Project;
  project.libraryFolder = libraryFolder;
  std::string path;
  GetSystemFilePath(1, path);
  if (!project.Load(path, true)) {
    project.Clear(true);
    failureDetail = kFailProject;
    return 0;
  }
  // Unlike after a failed load, the project stays open when its panel is not found.
  if (!SelectPanelEntry()) {
    failureDetail = kFailPanel;
    return 0;
  }
  ClearListViewStates();
  return 1;
}

// Copies the table entry, so currentPanel stays usable when the table is read again. An unknown
// panel returns 0 and changes nothing.
int CQxApp::SelectPanelEntry() {
  int i = panels.FindModel(project.panel);
  const PanelModel* m = i >= 0 ? panels.GetModel(i) : nullptr;
  if (!m) return 0;
  currentPanel = *m;
  project.panelColorBits = m->colorBits;
  // The default colours depend on the colour bits, so a new panel needs the attributes set afresh.
  drawing.Reset(m->colorBits);
  return 1;
}

void CQxApp::UpdateProjectInfo() {
  if (!frame_) return;
  if (!HasProject()) {
    frame_->SetProjectField(nullptr);
    frame_->SetPanelField(nullptr);
    return;
  }
  frame_->SetProjectField(FormatText(AppText(kProjectField), project.name.c_str()).c_str());
  if (project.panel.empty()) {
    frame_->SetPanelField(nullptr);
    return;
  }
  // The number of colours is 2 to the power of the colour bits, so 8 bits show 256. The clamp
  // keeps the shift within 0 to 30, where the result is a positive int.
  frame_->SetPanelField(FormatText(AppText(kPanelField), currentPanel.width, currentPanel.height,
                                   1 << std::clamp(currentPanel.colorBits, 0, 30))
                            .c_str());
}

// Clears initialised at the end, so a second call returns 1 without saving again. When a save
// fails it stays set and the call can be repeated.
int CQxApp::CloseProjectAndSave() {
  if (!initialised) return 1;
  if (frame_) {
    bool maximized = false, minimized = false;
    plat::Rect r;
    frame_->GetPlacement(maximized, minimized, r);
    settings.TakeMainFrame(maximized, minimized, r.left, r.top, r.Width(), r.Height());
  }
  // The next start reopens the project that is open now, which may differ from the one the
  // settings were loaded with.
  settings.Project = project.name;
  if (!settings.Save(profilePath)) return 0;
  if (HasProject()) {
    std::string path;
    GetSystemFilePath(1, path);
    if (!project.Save(path)) return 0;
  }
  if (splashOwner_) {
    splashOwner_->DestroyWindow();
    splashOwner_.reset();
    splash = nullptr;
  }
  initialised = false;
  return 1;
}

// Refills both lists from files numbered 0, 16, 32 and so on. The first missing number ends a list
// without an error, but a file that is there and cannot be read or decoded returns 0.
int CQxApp::LoadIconImageLists() {
  smallIcons.images.clear();
  bigIcons.images.clear();
  for (int pass = 0; pass < 2; ++pass) {
    plat::ImageList& list = pass == 0 ? smallIcons : bigIcons;
    const uint32_t format = pass == 0 ? kSmallIconFile : kBigIconFile;
    // Icons are square here: the width of the list's size serves as the height too.
    const int size = list.size.cx;
    for (int n = 0; n <= kLastIconFileNumber; n += 16) {
      std::string path = plat::ResolvePath(systemFolder + FormatText(AppText(format), n));
      if (!plat::IsFile(path)) break;
      auto bytes = plat::LoadFile(path);
      if (!bytes) return 0;
      auto dib = DecodeBitmapFile(*bytes);
      if (!dib) return 0;
      auto picture = plat::DibToSurface(*dib);
      if (!picture) return 0;
      // A file holds its icons side by side, as many as its width has room for; rows below the
      // icon's height are left out and missing ones stay white, the colour that is masked.
      for (int x = 0; x + size <= picture->width() && list.images.size() < kMaxIcons; x += size) {
        // A picture 100 wide with icons of 32 gives three, at x = 0, 32 and 64; the last 4 columns
        // are left out.
        plat::Surface icon(size, size, plat::kWhite);
        for (int y = 0; y < size && y < picture->height(); ++y)
          for (int i = 0; i < size; ++i) icon.Set(i, y, picture->Get(x + i, y));
        list.images.push_back(std::move(icon));
      }
    }
  }
  return 1;
}

// An id without a positive pid only drops the current loader.
void CQxApp::SetLoaderProcess(plat::ProcessId id) {
  // An earlier loader is no longer ended at shutdown; its watch still reaps it.
  loader_ = id.pid > 0 ? std::make_unique<plat::WatchedProcess>(id) : nullptr;
}

// The handle is given up even when Terminate fails, so a further call returns 0 until a new loader
// is set.
int CQxApp::TerminateLoader() {
  if (!loader_) return 0;
  const bool ended = loader_->Terminate();
  loader_.reset();
  return ended ? 1 : 0;
}

// The project is tested first because currentPanel may still hold the entry of a project that is
// no longer open.
bool CQxApp::IsPanelCode200to399() const { return HasProject() && IsPanelModel200To399(currentPanel.code); }
bool CQxApp::IsPanelCode600to799() const { return HasProject() && IsPanelModel600To799(currentPanel.code); }
bool CQxApp::IsPanelCode600to699() const { return HasProject() && IsPanelModel600To699(currentPanel.code); }

int CQxApp::GetTextNumberLimit() const {
  // Needed as a test of its own: without a project IsPanelCode200to399 is false too and would lead
  // to kMaxTextNumber.
  if (!HasProject()) return 0;
  return IsPanelCode200to399() ? kMaxTextNumberOf200To399 : kMaxTextNumber;
}

// Kind 0 is the panel entry file, 1 the project file, 2 the standard function file and 3 the
// project's own function file. When the result is 0, path keeps its old value.
int CQxApp::GetSystemFilePath(int kind, std::string& path) const {
  switch (kind) {
    case 0: path = systemFolder + "ENTRY.INI"; return 1;
    case 1:
      if (!HasProject()) return 0;
      path = systemFolder + project.name + ".PRO";
      return 1;
    case 2: path = libraryFolder + AppText(app_text::kStandardFunctionFile); return 1;
    case 3:
      if (!HasProject() || project.fileFnc.empty()) return 0;
      path = libraryFolder + project.fileFnc;
      return 1;
    default: return 0;
  }
}

// An index outside the table gives entry 0, the arrow.
int CQxApp::GetAppCursor(int index) {
  if (index < 0 || index >= kCursorCount) index = 0;
  return kCursors[index];
}

// An index outside 0 to 3 gives the first icon, 248.
int CQxApp::GetAppIcon(int index) {
  if (index < 0 || index >= 4) index = 0;
  return kIcons[index];
}

const PanelPalette& CQxApp::GetPanelPalette() const {
  return GetDisplayPalette(currentPanel.colorBits, currentPanel.displayKind);
}

int CQxApp::GetTabWidth() const { return TabWidthOf(settings); }

plat::Font CQxApp::CreateSystemFont() const { return SystemFontOf(settings); }

plat::ChildFrame* CQxApp::OpenEditWindow(const std::string& title, int icon, const std::string& name, uint32_t kind) {
  if (!frame_) return nullptr;
  return frame_->OpenDocumentWindow(
      EditWindowRequest{.documentKind = kind, .title = title, .bigIcon = icon, .documentName = name});
}

// Program windows are document kind 4 to the frame.
plat::ChildFrame* CQxApp::OpenProgramWindow(const std::string& title, int icon, const std::string& name) {
  return OpenEditWindow(title, icon, name, 4);
}

// A dialogId of 0 marks a free slot, so a state with it cannot be kept. A dialog's own slot is
// looked for before a free one, so no dialog takes two. With every slot taken by others the result
// is 0 and nothing is stored.
int CQxApp::SaveListViewState(const ListViewState& state) {
  if (state.dialogId == 0) return 0;
  for (auto& s : listViewStates) {
    if (s.dialogId == state.dialogId) {
      s = state;
      return 1;
    }
  }
  for (auto& s : listViewStates) {
    if (s.dialogId == 0) {
      s = state;
      return 1;
    }
  }
  return 0;
}

// The caller sets dialogId as the search key; a hit overwrites the whole state, a miss leaves it
// unchanged.
int CQxApp::LoadListViewState(ListViewState& state) const {
  if (state.dialogId == 0) return 0;
  for (const auto& s : listViewStates) {
    // Slots fill from the front and are freed all together, so nothing follows the first free one.
    if (s.dialogId == 0) return 0;
    if (s.dialogId == state.dialogId) {
      state = s;
      return 1;
    }
  }
  return 0;
}

void CQxApp::ClearListViewStates() {
  // The default state has dialogId 0, which is what makes a slot free.
  for (auto& s : listViewStates) s = ListViewState{};
}
