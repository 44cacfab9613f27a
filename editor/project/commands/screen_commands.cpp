/*
 * Runs the commands that create, open and delete screens and library members. Register ties the
 * commands to the methods; the open methods take a name from a dialog, make a hidden window
 * through ScreenWindows, read the file into that window's document, fit it to the project's panel
 * and show the window last. A failed read or Cancel on the way closes the hidden window again, and
 * a new early return has to do the same. The document's header carries size and depth from one
 * step to the next.
 */
#include "editor/project/commands/screen_commands.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "editor/app/app_settings.h"
#include "editor/projectdata/app_texts.h"
#include "editor/projectdata/panel_model_table.h"
#include "editor/projectdata/project.h"
#include "editor/projectdata/registration_list.h"
#include "editor/common/messages.h"
#include "editor/doc/doc_kinds.h"
#include "editor/doc/qx_doc.h"
#include "editor/library/lib_add.h"
#include "editor/library/lib_maintenance.h"
#include "editor/project/commands/screen_dialogs.h"
#include "editor/project/project_services.h"
#include "editor/res/command_ids.h"
#include "editor/res/message_ids.h"
#include "editor/res/string_table.h"
#include "model/data_file.h"
#include "model/slot_table.h"
#include "platform/base/codepage.h"
#include "platform/base/file.h"
#include "platform/ui/message_box.h"

namespace {

// Formats filled by FormatText, so the arguments must keep their number and order: two colour
// counts for a screen, the kind's text before them for a library member, and the file's size
// before the panel's.
constexpr uint32_t kMemberColors = msg::ColorsDecreaseEffectiveColorDiffer;
constexpr uint32_t kScreenColors = msg::ScreenColorDecreaseEffectiveColor;
constexpr uint32_t kScreenSize = msg::ScreenXChangeSizeEffective;
constexpr uint32_t kDeleteQuestion = msg::DeleteScreen;
constexpr uint32_t kRegisteredAsText = msg::RegistrationNumber;
constexpr uint32_t kLibraryPartsText = msg::LibraryParts;
constexpr uint32_t kLibraryTextureText = msg::LibraryTexture;

// OpenScreenFile picks the last of these for the screen whose name equals the project's.
constexpr uint32_t kIconScreen = 133, kIconPart = 134, kIconTexture = 135, kIconProjectScreen = 136;
constexpr uint16_t kFormatWord = 1024;

// Callers test the result for null: without a panel a new file is refused, while an existing file
// opens unadapted.
const PanelModel* CurrentPanel(ProjectServices& app) {
  const PanelModelTable& table = app.panelTable();
  return table.GetModel(table.FindModel(app.project().panel));
}

// The arrays start zeroed, so an entry that GetDisplayPalette does not fill stays 0. The copy
// turns the colours into the plain 32-bit words that the header functions take.
std::array<uint32_t, 256> PanelPalette(ProjectServices& app, const PanelModel& panel) {
  std::array<plat::ColorRef, 256> colours{};
  app.GetDisplayPalette(panel.colorBits, panel.displayKind, colours);
  std::array<uint32_t, 256> out{};
  std::copy(colours.begin(), colours.end(), out.begin());
  return out;
}

// The corners are inclusive, hence the - 1: 320 by 240 at 0,0 ends at 319,239.
Rect16 AreaOf(int x, int y, int w, int h) {
  return Rect16{{int16_t(x), int16_t(y)}, {int16_t(x + w - 1), int16_t(y + h - 1)}};
}

}  // namespace

// Code 1 is the exception to the power of two: 1 gives 3, 4 gives 16 and 8 gives 256. The clamp
// keeps an out-of-range code from a file within a defined shift, so 40 counts as 24.
int ColorCountOfCode(int code) { return code == 1 ? 3 : 1 << std::clamp(code, 0, 24); }

// The panel's side of the colour comparisons goes through this cap: a 16-bit panel yields 8, so a
// 256-colour file counts as equal to it and raises no question.
int FileDepthOfPanel(int colorBits) { return std::min(colorBits, 8); }

// The second modulo serves offsets beyond the pitch, where % gives a negative result. With pitch
// 20, offset 5 gives 15, offset 25 gives -5 and then 15, and offset 0 gives 20 % 20 = 0. The
// result stays within 0 to pitch - 1.
int GridShift(int pitch, int offset) {
  if (pitch <= 0) return 0;
  return ((pitch - offset) % pitch + pitch) % pitch;
}

CScreenCommands::CScreenCommands(ProjectServices& app, ScreenWindows& windows) : app_(app), windows_(windows) {}

// The handlers capture this, so the object must outlive the target's use of them. The literals
// passed on are the library kinds: 0 part, 1 texture, 2 bitmap.
void CScreenCommands::Register(plat::CommandTarget& target) {
  target.OnCommand(cmd::NewScreen, [this] { OnNewScreen(); });
  target.OnCommand(cmd::OpenScreen, [this] { OnOpenScreen(); });
  target.OnCommand(cmd::DeleteScreen, [this] { OnDeleteScreen(); });
  target.OnCommand(cmd::NewPart, [this] { OnNewLibraryMember(0); });
  target.OnCommand(cmd::NewTexture, [this] { OnNewLibraryMember(1); });
  target.OnCommand(cmd::OpenPart, [this] { OnOpenLibraryMember(0); });
  target.OnCommand(cmd::OpenTexture, [this] { OnOpenLibraryMember(1); });
  // These work in the project's folder and need an open project; the library commands below depend
  // on an open library instead.
  for (plat::CtrlId id : {cmd::NewScreen, cmd::OpenScreen, cmd::DeleteScreen})
    target.OnUpdate(id, [this](plat::CmdUI& ui) { ui.enabled = app_.project().IsOpen(); });
  target.OnCommand(cmd::AddPartFile, [this] { OnAddLibraryFile(0); });
  target.OnCommand(cmd::AddTextureFile, [this] { OnAddLibraryFile(1); });
  target.OnCommand(cmd::AddBitmapFile, [this] { OnAddLibraryFile(2); });
  target.OnCommand(cmd::PartMaintenance, [this] { OnLibraryMaintenance(0); });
  target.OnCommand(cmd::TextureMaintenance, [this] { OnLibraryMaintenance(1); });
  target.OnCommand(cmd::BitmapMaintenance, [this] { OnLibraryMaintenance(2); });
  for (plat::CtrlId id : {cmd::NewPart, cmd::NewTexture, cmd::OpenPart, cmd::OpenTexture, cmd::AddPartFile,
                          cmd::AddTextureFile, cmd::AddBitmapFile, cmd::PartMaintenance, cmd::TextureMaintenance,
                          cmd::BitmapMaintenance})
    target.OnUpdate(id, [this](plat::CmdUI& ui) { ui.enabled = windows_.HasLibrary(); });
}

// Gives a new document the panel's size, depth and cell pitch. Without a panel it returns false
// before touching the document, and the caller then closes the window. Library members pass false
// for withPalette and hand Create a null palette.
bool CScreenCommands::MakeFreshHeader(CQxDoc& doc, uint16_t fileKind, uint16_t icon, bool withPalette) {
  const PanelModel* panel = CurrentPanel(app_);
  if (!panel) return false;
  std::array<uint32_t, 256> palette = PanelPalette(app_, *panel);
  doc.content.header = DataFileHeader{};
  doc.content.header.Create("", fileKind, kFormatWord, int16_t(panel->width), int16_t(panel->height),
                            uint16_t(app_.settings().FontDraw), uint16_t(FileDepthOfPanel(panel->colorBits)),
                            uint16_t(panel->cellPitch), icon, withPalette ? palette.data() : nullptr);
  doc.loaded = 1;
  return true;
}

// The window comes first because the header is written into its document. It is still hidden then,
// so a failed header can close it before it is shown.
void CScreenCommands::OnNewScreen() {
  CQxDoc* doc = windows_.OpenEditWindow("", kIconScreen, "", kDocScreen);
  if (!doc) return;
  if (!MakeFreshHeader(*doc, kFileScreen, 3, true)) return windows_.CloseEditor(*doc);
  windows_.ShowEditWindow(*doc, AreaOf(0, 0, doc->content.header.Width(), doc->content.header.Height()), true);
}

// Looking for an existing window first keeps one screen from being edited in two windows; that
// case warns and returns null, as a failed read and Cancel do. The document gets its name and is
// shown only after the questions are answered.
CQxDoc* CScreenCommands::OpenScreenFile(const std::string& path, const std::string& name) {
  if (windows_.ActivateEditFrame(name, kDocScreen)) {
    ShowWarningId(msg::W000);
    return nullptr;
  }
  const Project& project = app_.project();
  const bool projectScreen = plat::EqualsNoCase(name, project.name);
  CQxDoc* doc = windows_.OpenEditWindow(name, projectScreen ? kIconProjectScreen : kIconScreen, name, kDocScreen);
  if (!doc) return nullptr;
  if (!doc->ReadDocumentFile(path)) {
    windows_.CloseEditor(*doc);
    ShowFileError(msg::E236, path.c_str(), msg::WhyScreenFile);
    return nullptr;
  }
  // A reference into the document, so the SetWord and SetPalette calls below change the loaded
  // header.
  DataFileHeader& header = doc->content.header;
  if (const PanelModel* panel = CurrentPanel(app_)) {
    std::array<uint32_t, 256> palette = PanelPalette(app_, *panel);
    const int depth = FileDepthOfPanel(panel->colorBits);
    const int fileColours = ColorCountOfCode(header.DepthCode());
    const int panelColours = ColorCountOfCode(depth);
    // With a 256-colour file on a 16-colour panel, Yes converts the contents and sets depth and
    // palette to match, No keeps the file's depth and palette, and Cancel gives up opening.
    if (fileColours > panelColours) {
      std::string text = FormatText(AppText(kScreenColors), fileColours, panelColours);
      int answer = AskYesNoCancelText(text.c_str());
      if (answer == plat::kIdCancel) {
        windows_.CloseEditor(*doc);
        return nullptr;
      }
      if (answer == plat::kIdYes) {
        doc->ConvertColorDepth(depth);
        header.SetWord(DataFileHeader::kDepth, uint16_t(depth));
        header.SetPalette(palette.data(), depth);
      }
    } else if (fileColours < panelColours) {
      // The panel's palette with the file's own colours 1 to (file colours - 1) laid over it.
      std::array<uint32_t, 256> own{};
      // The file's own colours must be read before SetPalette replaces them. A 16-colour file on a
      // 256-colour panel keeps its entries 1 to 15, while 0 and 16 to 255 come from the panel.
      header.GetPalette(own.data());
      for (int i = 1; i < fileColours && i < 256; ++i) palette[size_t(i)] = own[size_t(i)];
      header.SetWord(DataFileHeader::kDepth, uint16_t(depth));
      header.SetPalette(palette.data(), depth);
      doc->SetPartsColorDepth(uint16_t(depth));
    } else if (depth == 1) {
      // At equal depth the file otherwise keeps its palette; the three-colour case takes the
      // panel's.
      header.SetPalette(palette.data(), 1);
    }
    // Tested apart from the colours, so one file can raise both questions. Yes changes the two
    // size words; no element is moved or scaled here.
    if (header.Width() != panel->width || header.Height() != panel->height) {
      std::string text = FormatText(AppText(kScreenSize), header.Width(), header.Height(), panel->width, panel->height);
      int answer = AskYesNoCancelText(text.c_str());
      if (answer == plat::kIdCancel) {
        windows_.CloseEditor(*doc);
        return nullptr;
      }
      if (answer == plat::kIdYes) {
        header.SetWord(DataFileHeader::kWidth, uint16_t(panel->width));
        header.SetWord(DataFileHeader::kHeight, uint16_t(panel->height));
      }
    }
  }
  doc->name = name;
  doc->memberName = name;
  doc->loaded = 1;
  // The size is read after the questions: the panel's after Yes, the file's own after No.
  windows_.ShowEditWindow(*doc, AreaOf(0, 0, header.Width(), header.Height()), true);
  return doc;
}

void CScreenCommands::OnOpenScreen() {
  CDlgScreen dlg(app_, 0, app_.project().dir, nullptr);
  // Previews then use the main frame's display record; without this the dialog builds one from the
  // panel.
  dlg.displayInfo = [this] { return windows_.GetScreenDisplayInfo(); };
  if (dlg.DoModal() != plat::kIdOk) return;
  OpenScreenFile(dlg.chosenPath, dlg.chosenName);
}

// File and registration go only after OK to the question. The number is looked up first because
// the question names it; an unregistered screen passes an empty text to the same format.
void CScreenCommands::OnDeleteScreen() {
  Project& project = app_.project();
  CDlgScreen dlg(app_, 2, project.dir, nullptr);
  if (dlg.DoModal() != plat::kIdOk) return;
  const int number = project.registrations.Find(dlg.chosenName, kRegistrationScreen);
  const std::string registration = number > 0 ? FormatText(AppText(kRegisteredAsText), number) : std::string();
  const std::string question = FormatText(AppText(kDeleteQuestion), dlg.chosenName.c_str(), registration.c_str());
  if (AskOkCancelText(question.c_str()) != plat::kIdOk) return;
  plat::RemoveFile(dlg.chosenPath);
  if (number > 0) project.registrations.Remove(number, kRegistrationScreen);
}

// Works like OnNewScreen, but the header gets no palette and the window is only fitted, not placed
// and grown.
void CScreenCommands::OnNewLibraryMember(int kind) {
  const bool part = kind == 0;
  CQxDoc* doc = windows_.OpenEditWindow("", part ? kIconPart : kIconTexture, "", part ? kDocLibraryPart : kDocLibraryTexture);
  if (!doc) return;
  if (!MakeFreshHeader(*doc, part ? kFilePart : kFileTexture, part ? 4 : 5, false)) return windows_.CloseEditor(*doc);
  windows_.ShowEditWindow(*doc, AreaOf(0, 0, doc->content.header.Width(), doc->content.header.Height()), false);
}

// Differs from OpenScreenFile in that no palette is set, no size question is asked and a part may
// be shifted onto the grid. Cancel in the selection dialog ends it before a window exists.
void CScreenCommands::OnOpenLibraryMember(int kind) {
  const bool part = kind == 0;
  const uint32_t docKind = part ? kDocLibraryPart : kDocLibraryTexture;
  std::optional<std::string> name = windows_.SelectLibraryMember(kind);
  if (!name) return;
  const std::string file = windows_.MemberFile(*name, kind);
  // Group files can be chosen as parts but are not edited here, so they are turned away before a
  // window is opened.
  if (part && GetDataFileKind(file) == kFileGroup) {
    ShowWarning(msg::W006, msg::WhyGroupPartsEdit);
    return;
  }
  if (windows_.ActivateEditFrame(*name, docKind)) {
    ShowWarningId(msg::W000);
    return;
  }
  CQxDoc* doc = windows_.OpenEditWindow(*name, part ? kIconPart : kIconTexture, *name, docKind);
  if (!doc) return;
  if (!doc->ReadDocumentFile(file)) {
    windows_.CloseEditor(*doc);
    ShowFileError(part ? msg::E235 : msg::E226, file.c_str(), part ? msg::WhyPartsFile : msg::WhyTextureFile);
    return;
  }
  DataFileHeader& header = doc->content.header;
  if (const PanelModel* panel = CurrentPanel(app_)) {
    const int depth = FileDepthOfPanel(panel->colorBits);
    const int memberColours = ColorCountOfCode(header.DepthCode());
    const int panelColours = ColorCountOfCode(depth);
    if (memberColours > panelColours) {
      const std::string what = qxres::LoadString(part ? kLibraryPartsText : kLibraryTextureText);
      std::string text = FormatText(AppText(kMemberColors), what.c_str(), memberColours, panelColours);
      int answer = AskYesNoCancelText(text.c_str());
      if (answer == plat::kIdCancel) return windows_.CloseEditor(*doc);
      if (answer == plat::kIdYes) {
        doc->ConvertColorDepth(depth);
        header.SetWord(DataFileHeader::kDepth, uint16_t(depth));
      }
    } else if (memberColours < panelColours) {
      // Fewer colours need no conversion; only the depth word rises, for instance from 4 to 8.
      header.SetWord(DataFileHeader::kDepth, uint16_t(depth));
    }
  }
  Rect16 area = AreaOf(0, 0, header.Width(), header.Height());
  if (part) {
    PartInfo info;
    if (header.GetPartInfo(info) && info.aligned) {
      // Onto the switch grid; a pitch of 0 (a damaged header) shifts nothing.
      const int pitch = header.CellPitch();
      // With pitch 20 and a stored grid position of 5,0 the shift is 15,0.
      const int dx = GridShift(pitch, info.gridX), dy = GridShift(pitch, info.gridY);
      if (dx || dy) {
        const Point16 by{int16_t(dx), int16_t(dy)};
        // Drawings and controls sit in separate tables; both move by the same amount, so they keep
        // their places relative to each other. Null slots are skipped.
        for (int i = 0; i < doc->content.drawings.count; ++i)
          if (ElementSlot* s = GetElementSlot(doc->content.drawings, i)) MoveDrawing(*s, by);
        for (int i = 0; i < doc->content.controls.count; ++i)
          if (ElementSlot* s = GetElementSlot(doc->content.controls, i)) MoveControl(*s, by);
      }
      // The area moves with the contents and keeps its size, so in that example it starts at 15,0.
      area = AreaOf(dx, dy, header.Width(), header.Height());
    }
    doc->backgroundTexture = info.backTexture;
    doc->backgroundColor = info.backColor;
    doc->area = area;
  }
  doc->name = *name;
  doc->memberName = *name;
  doc->loaded = 1;
  windows_.ShowEditWindow(*doc, area, false);
}

// The library area's own add command: the dialog, the copy and the entry in the index.
void CScreenCommands::OnAddLibraryFile(int kind) { AddLibraryMember(static_cast<uint32_t>(kind)); }

void CScreenCommands::OnLibraryMaintenance(int kind) {
  CDlgLibMaintenance dlg(static_cast<uint32_t>(kind));
  dlg.DoModal();
}
