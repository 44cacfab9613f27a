// Cut, copy and paste of the document's elements through the clipboard, in the editor's own
// registered format.
#include <cstdio>

#include "editor/common/messages.h"
#include "editor/doc/clipboard_image.h"
#include "editor/doc/doc_messages.h"
#include "editor/doc/qx_doc.h"
#include "editor/res/message_ids.h"
#include "platform/ui/backend.h"

// The file format number goes into the name, so editors whose data file formats differ register
// different clipboard formats and do not offer each other their data. The longest result is 6 + 8
// + 10 = 24 characters, so it fits the 32 bytes with its terminator.
std::string ClipboardFormatName() {
  char name[32];
  std::snprintf(name, sizeof name, "QxDraw%04xClipFormat", unsigned(kDataFileFormat));
  return name;
}

uint32_t RegisterClipboardFormat() { return plat::CurrentUi().clipboard().RegisterFormat(ClipboardFormatName()); }

int CQxDoc::CopyToClipboard(plat::Window* window, int pitch) {
  const uint32_t format = GetDocEnvironment().clipboardFormat;
  if (!window || pitch <= 0 || format == 0) return 0;
  Rect16 box;
  // A selection without area leaves a degenerate box, so the origin is then worked out from a zero
  // rectangle instead.
  if (!GetSelectionBounds(box)) box = Rect16{};
  plat::Bytes image = EncodeClipboardImage(content.drawings, content.parts, content.controls, ClipboardOrigin(box, pitch));
  plat::Clipboard& clip = plat::CurrentUi().clipboard();
  if (!clip.Open(window)) {
    ShowWarning(msg::E208, msg::WhyClipboardUse);
    return 0;
  }
  // The image is encoded before the clipboard is opened, so it is held open only for these two
  // steps. Both outcomes must close it, and the failing one does so before its warning appears.
  if (!clip.Empty() || !clip.SetData(format, std::move(image))) {
    clip.Close();
    ShowWarning(msg::E208, msg::WhyClipboardUse);
    return 0;
  }
  clip.Close();
  return 1;
}

int CQxDoc::PasteFromClipboard(plat::Window* window, int16_t x, int16_t y) {
  const uint32_t format = GetDocEnvironment().clipboardFormat;
  if (!window || format == 0) return 0;
  plat::Clipboard& clip = plat::CurrentUi().clipboard();
  if (!clip.Open(window)) {
    ShowWarning(msg::E208, msg::WhyClipboardUse);
    return 0;
  }
  auto data = clip.GetData(format);
  clip.Close();
  if (!data) {
    ShowWarning(msg::E208, msg::WhyClipboardUse);
    return 0;
  }
  return PasteImage(*data, x, y);
}

int CQxDoc::PasteImage(std::span<const uint8_t> image, int16_t x, int16_t y) {
  auto blocks = DecodeClipboardImage(image);
  if (!blocks) {
    ShowWarning(msg::E209, msg::WhyClipboardData);
    return 0;
  }
  // The block readers add the origin to every stored coordinate.
  const Point16 at{x, y};
  if (IsGraphicDocKind(uint16_t(kind))) {
    // The pasted drawings are those from this index on. The texture sweep below runs from the last
    // one down to it, so a removal does not shift the indexes still to be visited: with 10 before
    // and 13 after, it looks at 12, 11 and 10.
    const int before = content.drawings.count;
    plat::ByteReader r(blocks->drawings);
    if (!ReadDrawingTableFromMemory(r, content.drawings, at, true)) return 0;
    if (kind == kDocLibraryTexture)
      for (int i = content.drawings.count - 1; i >= before; --i)
        if (GetElementType(content.drawings.slots[size_t(i)]) == kDrawTexture) RemoveDrawing(content.drawings, i);
  }
  if (kind == kDocScreen) {
    plat::ByteReader r(blocks->parts);
    if (!ReadPartTableFromMemory(r, content.parts, at)) return 0;
    // The pasted parts bring the group numbers they had where they were copied, which may equal
    // numbers already used here.
    RenumberGroups();
  }
  if (kind == kDocLibraryPart) {
    plat::ByteReader r(blocks->controls);
    if (!ReadControlTableFromMemory(r, content.controls, at, BlockSource::Memory)) return 0;
  }
  return 1;
}
