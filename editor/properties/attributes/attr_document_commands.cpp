/*
 * Runs the property and print commands of a whole document. Each command first asks the document
 * whether it is enabled, then picks a modal dialog by document kind and ownership and fills it
 * from the document and the view's display record. Property answers go back only after OK, so a
 * cancelled dialog leaves both untouched. Printing writes the bitmap first, then the text, and
 * passes the paths to the list printer only when both steps succeeded.
 */
#include "editor/properties/attributes/attr_document_commands.h"

#include <algorithm>
#include <iterator>

#include "editor/common/bitmap_file.h"
#include "editor/common/file_classes.h"
#include "editor/common/messages.h"
#include "editor/doc/doc_kinds.h"
#include "editor/doc/listing_texts.h"
#include "editor/doc/qx_doc.h"
#include "editor/elements/gdi_toolkit.h"
#include "editor/elements/shared_list_texts.h"
#include "editor/properties/attributes/attr_area_props.h"
#include "editor/properties/attributes/attr_screen_prop.h"
#include "editor/res/command_ids.h"
#include "editor/res/message_ids.h"
#include "editor/res/string_table.h"
#include "platform/gdi/dc.h"
#include "platform/ui/backend.h"

namespace {

constexpr uint32_t kStarLine = msg::SymStar2, kDetailsTitle = msg::DetailsArrangementParts;

// A depth of 1 bit counts as three colours; other depths give a power of two, so 4 bits give 16, 8
// bits 256 and 16 bits 65536.
int ColorCount(const ScreenDisplayInfo& info) { return info.colorBits == 1 ? 3 : 1 << info.colorBits; }

void ReadArea(const CDlgAreaProp& dlg, Rect16& area) {
  area.tl = Point16{static_cast<int16_t>(dlg.left), static_cast<int16_t>(dlg.top)};
  area.br = Point16{static_cast<int16_t>(dlg.right), static_cast<int16_t>(dlg.bottom)};
}

void WriteArea(CDlgAreaProp& dlg, const Rect16& area) {
  dlg.left = area.left();
  dlg.top = area.top();
  dlg.right = area.right();
  dlg.bottom = area.bottom();
}

// The library member and arranging-part dialogs: the area (and background) back into the
// document, which is marked changed; the undo history is emptied.
int EditArea(DocumentView& view, CDlgAreaProp& dlg, bool background) {
  CQxDoc& doc = view.Document();
  ScreenDisplayInfo& info = view.Display();
  dlg.comment = doc.content.header.GetName();
  WriteArea(dlg, info.area);
  if (background) {
    dlg.textureName = doc.backgroundTexture;
    dlg.backColor = doc.backgroundColor;
  }
  if (dlg.DoModal() != plat::kIdOk) return 0;
  // Kept for the comparison below: the parent is refitted only when the area really changed, while
  // OK on an unchanged area still marks the document and empties the undo history.
  const Rect16 before = info.area;
  ReadArea(dlg, info.area);
  // The area that saving the library member uses.
  if (!doc.owner && IsLibraryDocKind(uint16_t(doc.kind))) doc.area = info.area;
  if (background) {
    doc.backgroundTexture = dlg.textureName;
    // The field is unsigned, so a negative colour is stored as 0; without the clamp -1 would
    // become 65535.
    doc.backgroundColor = static_cast<uint16_t>(dlg.backColor < 0 ? 0 : dlg.backColor);
  }
  doc.modified = 1;
  if (!(before == info.area)) view.FitParentToScreen();
  view.OnRefresh();
  doc.undo.Clear();
  doc.redo.Clear();
  return 1;
}

int EditScreenProperty(DocumentView& view) {
  CQxDoc& doc = view.Document();
  ScreenDisplayInfo& info = view.Display();
  const int n = ColorCount(info);
  CDlgScreenProp dlg;
  dlg.name = doc.name;
  dlg.comment = doc.content.header.GetName();
  dlg.colorCount = n;
  // The dialog makes the same test before it enables its palette controls. It edits a copy of the
  // palette, so Cancel keeps the old colours.
  const bool palette = n == 16 || n == 256;
  if (palette) {
    for (int i = 0; i < n; ++i) dlg.colors[static_cast<size_t>(i)] = info.palette[static_cast<size_t>(i)];
  }
  if (dlg.DoModal() != plat::kIdOk) return 0;
  if (palette) {
    for (int i = 0; i < n; ++i) info.palette[static_cast<size_t>(i)] = dlg.colors[static_cast<size_t>(i)];
  }
  doc.modified = 1;
  view.OnRefresh();
  return 1;
}

std::string BaseName(const std::string& name) { return name.empty() ? "NONAME" : name; }

}  // namespace

int ShowPropertyDialog(DocumentView& view, uint32_t command) {
  CQxDoc& doc = view.Document();
  if (!doc.IsCommandEnabled(command)) return 0;
  const plat::Size panel = view.PanelSize();
  ScreenDisplayInfo& info = view.Display();
  if (doc.kind == kDocScreen) return EditScreenProperty(view);
  if (doc.kind == kDocLibraryTexture) {
    CDlgLibTextureProp dlg(panel.cx, panel.cy);
    dlg.name = doc.name;
    dlg.fileName = view.MemberText();
    return EditArea(view, dlg, false);
  }
  if (doc.kind == kDocLibraryPart && !doc.owner) {
    CDlgLibPartProp dlg(panel.cx, panel.cy, info.palette.data(), ColorCount(info));
    dlg.name = doc.name;
    dlg.fileName = view.MemberText();
    return EditArea(view, dlg, true);
  }
  // Parts without an owner have returned above, so the owner can be dereferenced here. Part P1 of
  // the owner MAIN is titled "MAIN.P1".
  if (doc.kind == kDocLibraryPart) {
    CDlgArrangedPartProp dlg(panel.cx, panel.cy, info.palette.data(), ColorCount(info));
    dlg.name = doc.owner->name + "." + doc.partName;
    return EditArea(view, dlg, true);
  }
  return 0;
}

int WriteScreenImage(const std::string& path, const PrintOptions& options, DocumentView& view) {
  if (!options.bitmapOutput) return 1;
  plat::CurrentUi().BeginWaitCursor();
  ScreenDisplayInfo& info = view.Display();
  plat::Surface picture;
  int result = 0;
  if (view.DrawDocument(picture)) {
    // The file's dots are indexes of the screen's palette, selected as the drawing selected it.
    plat::Dc dc(&picture);
    // The cap matters for deep screens: 16 colour bits would otherwise ask for 65536 palette
    // entries.
    SelectScreenPalette(dc, info.palette.data(), std::min(ColorCount(info), 256));
    // The area's right and bottom edges are inclusive, and the picture starts at (0, 0) whatever
    // the left and top edges are. A right edge of 639 therefore gives a width of 640.
    result = SaveBitmapFile(path, dc, picture, info.area.right() + 1, info.area.bottom() + 1, info.colorBits,
                            info.palette.data());
  }
  plat::CurrentUi().EndWaitCursor();
  return result;
}

bool WriteInformationText(const std::string& path, const PrintOptions& o, DocumentView& view) {
  if (!o.textOutput) return true;
  CQxDoc& doc = view.Document();
  if (doc.kind == kDocLibraryTexture) return true;  // a texture has no information text
  plat::CurrentUi().BeginWaitCursor();
  CQxFile file;
  bool ok = file.Open(path, CQxFile::modeCreate | CQxFile::modeWrite) != 0;
  // The shared flag ok carries the first failure through the whole function. Once it is false,
  // this helper writes nothing and the later sections are not built; an empty text is skipped and
  // leaves the flag as it was.
  auto write = [&](const std::string& text) {
    if (ok && !text.empty()) ok = file.WriteBytes(text.data(), static_cast<uint32_t>(text.size())) != 0;
  };
  std::string title, piece;
  doc.GetTitleText(title, false);
  const ScreenData& c = doc.content;
  const int pitch = view.Display().cellPitch;
  if (ok) {
    // Ownership tells an arranged part (4) from a library part (2), since both have the same
    // document kind. Textures have already returned.
    const int kind = doc.kind == kDocScreen ? 1 : doc.owner ? 4 : 2;
    ok = MakeListHeader(piece, kind, title, c.header.GetName()) != 0;
    write(piece);
  }
  if (doc.kind == kDocScreen) {
    // The assignment binds tighter than the comma, so ok holds the result of building the text
    // before write looks at it. A piece that could not be built is not written. The sections below
    // work the same way.
    if (ok && o.partsList) ok = MakePartListText(piece, c.parts), write(piece);
    if (ok && o.screenOperation) ok = MakeOperationParamText(piece, c.templates, c.controls), write(piece);
    if (ok && o.screenProgram) ok = MakeProgramListText(piece, c.program), write(piece);
    if (ok && o.partInfo) {
      write(qxres::LoadString(kStarLine));
      write(qxres::LoadString(kDetailsTitle));
      write(qxres::LoadString(kStarLine));
      char line[48];
      std::snprintf(line, sizeof line, "> exist %d parts\r\n", c.parts.count);
      write(line);
      // The options are passed on as a plain array, so their meaning lies in their position alone:
      // a new option or a changed order has to be matched in MakePartDetailText.
      const int ticks[12] = {int(o.bitmapOutput), int(o.textOutput),    int(o.screenInfo),   int(o.partsList),
                             int(o.screenOperation), int(o.screenProgram), int(o.partInfo),  int(o.partProperty),
                             int(o.controlList),  int(o.operationParam), int(o.program),     int(o.controlDetails)};
      const int listed = static_cast<int>(std::size(o.selection));
      for (int i = 0; i < c.parts.count && i < listed && ok; ++i) {
        if (!o.selection[i]) continue;
        ok = MakePartDetailText(piece, c.parts, i, ticks, pitch);
        write(piece);
      }
    }
  } else {
    if (ok && o.controlList) ok = MakeControlListText(piece, c.controls, pitch), write(piece);
    if (ok && o.operationParam) ok = MakeOperationParamText(piece, c.templates, c.controls), write(piece);
    if (ok && o.program) ok = MakeProgramListText(piece, c.program), write(piece);
    if (ok && o.controlDetails) ok = MakeControlDetailText(piece, c.controls, pitch), write(piece);
  }
  if (file.IsOpen()) file.Close();
  plat::CurrentUi().EndWaitCursor();
  return ok;
}

int PrintDocument(DocumentView& view, uint32_t command) {
  CQxDoc& doc = view.Document();
  if (!doc.IsCommandEnabled(command)) return 0;
  std::unique_ptr<CDlgPrintOptions> dlg;
  std::string base;
  if (doc.kind == kDocScreen) {
    dlg = std::make_unique<CDlgPrintScreen>();
    base = BaseName(doc.name);
    // The selection array has a fixed size, which bounds this loop and the one in
    // WriteInformationText alike. A name in the dialog, its tick and its part slot share one
    // index, and each listed part starts ticked.
    const int listed = static_cast<int>(std::size(dlg->options.selection));
    for (int i = 0; i < doc.content.parts.count && i < listed; ++i) {
      dlg->names.push_back(GetPartRecordName(doc.content.parts.slots[static_cast<size_t>(i)].record));
      dlg->options.selection[i] = 1;
    }
  } else if (doc.kind == kDocLibraryTexture) {
    dlg = std::make_unique<CDlgPrintLibTexture>();
    base = BaseName(doc.name);
  } else if (doc.owner) {
    dlg = std::make_unique<CDlgPrintArrangeParts>();
    base = BaseName(doc.partName);
  } else {
    dlg = std::make_unique<CDlgPrintLibParts>();
    base = BaseName(doc.name);
  }
  // The path of the last print wins over the document's name. On the first print an unnamed
  // document proposes NONAME.BMP in the log folder.
  dlg->bitmapPath = view.imagePath.empty() ? view.LogFolder() + base + ".BMP" : view.imagePath;
  if (doc.kind != kDocLibraryTexture) dlg->textPath = view.textPath.empty() ? view.LogFolder() + base + ".TXT" : view.textPath;
  if (dlg->DoModal() != plat::kIdOk) return 1;
  const PrintOptions& o = dlg->options;
  bool ok = WriteScreenImage(dlg->bitmapPath, o, view) != 0;
  if (ok) ok = WriteInformationText(dlg->textPath, o, view);
  // Remembered even when writing failed, so that the next attempt proposes the same paths.
  view.imagePath = dlg->bitmapPath;
  if (doc.kind != kDocLibraryTexture) view.textPath = dlg->textPath;
  if (ok && (o.bitmapOutput || o.textOutput) && dlg->printer) {
    std::string list;
    if (o.textOutput && doc.kind != kDocLibraryTexture) list += dlg->textPath + "\r\n";
    if (o.bitmapOutput) list += dlg->bitmapPath + "\r\n";
    ok = view.RunListPrinter(list) > 0;
  }
  if (!ok) {
    ShowWarning(msg::E237, msg::WhyPrint);
    return 0;
  }
  return 1;
}
