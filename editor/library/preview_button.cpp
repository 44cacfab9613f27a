/*
 * Paints a library member into an owner-drawn button and shows its comment in a status field.
 * AttachButton routes drawing and mouse moves here, SetMember stores what to show, and DrawItem
 * does the painting when the window system asks. DrawItem reads the member's size, lets one of the
 * four Draw...Preview functions paint into an off-screen canvas and copies the pixels into the
 * box. The caller's ScreenDisplayInfo is shared: its zoom and draw palette are changed during
 * painting and put back afterwards.
 */
#include "editor/library/preview_button.h"

#include <algorithm>

#include "editor/common/messages.h"
#include "editor/library/library_lists.h"
#include "editor/render/screen_render.h"
#include "editor/res/message_ids.h"
#include "editor/res/string_table.h"
#include "model/data_file.h"
#include "model/reports.h"
#include "platform/ui/cursor.h"

namespace {

constexpr uint32_t kPreviewFailed = msg::PreviewFailed;

// Reads a whole member file without the file routines' own reports; empty on failure.
bool ReadMember(const std::string& file, plat::Bytes& out) {
  auto r = LoadDataFile(file, false);
  if (!r) return false;
  out = std::move(*r);
  return true;
}

}  // namespace

// Both handlers keep a pointer to this object, so it must stay at its address for as long as the
// window can call them.
void CLibPreviewButton::AttachButton(plat::Window& wnd, plat::CtrlId id) {
  Attach(wnd, id);
  plat::Control& c = wnd.Item(id);
  c.SetDrawHandler([this](plat::DrawItem& di) { DrawItem(di); });
  wnd.OnControlMouse(id, [this](plat::MouseAction action, plat::Point) {
    if (action == plat::MouseAction::Move) ShowStatus(true);
  });
}

// The display info, dialog and field id are replaced even when null or 0, unlike the texts. The
// two pointers are kept, not what they point to, so both objects must outlive later drawing. The
// values are stored even when the result is false.
bool CLibPreviewButton::SetMember(uint32_t m, const char* n, const char* f, const char* t, bool scale,
                                  ScreenDisplayInfo* info, plat::Window* dlg, plat::CtrlId id) {
  mode = m;
  if (n) name = n;
  if (f) file = f;
  if (t) text = t;
  autoScale = scale;
  displayInfo = info;
  statusDialog = dlg;
  statusId = id;
  return n && f && t && info;
}

void CLibPreviewButton::ShowStatus(bool show) {
  if (!statusDialog) return;
  // Drawn again and again while it has the keyboard: the field changes only when its text does.
  const std::string& want = show ? text : std::string();
  if (plat::Control* c = statusDialog->Find(statusId); c && c->text() != want) c->SetText(want);
}

// Limits the box to 192 x 144 in mode 2 and 128 x 96 otherwise, and centres it. In mode 1 an item
// of 202 x 102 gives w = 200 and h = 100, so the box is 128 x 96 at (38, 4). A smaller item leaves
// a margin instead: a width of 102 gives w = 100, bw = 94 and x0 = 5.
void CLibPreviewButton::PreviewBox(uint32_t m, int width, int height, int& x0, int& y0, int& bw, int& bh) {
  int w = width - 2, h = height - 2;  // R1
  int maxW = m == 2 ? 192 : 128, maxH = m == 2 ? 144 : 96;
  bw = w > maxW ? maxW : w - 6;
  bh = h > maxH ? maxH : h - 4;
  x0 = static_cast<int16_t>(2 + (w - bw) / 2);
  y0 = static_cast<int16_t>(2 + (h - bh) / 2);
}

// Shrinks the box to the member's proportions and never enlarges a member that already fits. The
// cross products compare the two shapes without fractions. For 320 x 480 in 192 x 144, 480 * 192
// exceeds 320 * 144, so the height limits and the result is 96 x 144. For 640 x 100 the width
// limits, giving 192 x 30. Divisions round down.
void CLibPreviewButton::FitSize(bool scale, int sw, int sh, int& bw, int& bh) {
  if (!scale) return;
  if (bw >= sw && bh >= sh) {
    bw = sw;
    bh = sh;
  } else if (sh * bw > sw * bh) {
    if (sh != 0) bw = sw * bh / sh;
  } else if (sw != 0) {
    bh = sh * bw / sw;
  }
}

void CLibPreviewButton::DrawItem(plat::DrawItem& di) {
  plat::WaitCursor wait;
  if (!di.surface) return;
  plat::Dc dc(di.surface);
  const int width = di.surface->width(), height = di.surface->height();
  const plat::Rect r1{1, 1, width - 2, height - 2};  // inclusive
  const plat::ColorRef face = GetLibraryEnvironment().dialogFace;
  // Focus and selection changes can arrive without kDrawEntire; then the picture stays and just
  // the frames are drawn again.
  if (di.action & plat::kDrawEntire) dc.FillRect(plat::Rect{0, 0, width, height}, plat::Brush::MakeSolid(face));
  DrawButtonFrame(dc, r1, true);
  if (!displayInfo) return;
  ScreenDisplayInfo& info = *displayInfo;
  if ((di.action & plat::kDrawEntire) && !name.empty()) {
    // The old zoom is put back at the end of this block, so a return added in between would leave
    // the shared info at 100.
    const uint32_t oldZoom = info.zoom;
    info.zoom = 100;
    // One colour bit asks for 3 colours, other depths for a power of two: 4 bits give 16, and 8 or
    // more give 256.
    int colours = info.colorBits == 1 ? 3 : 1 << std::clamp<int>(info.colorBits, 1, 8);
    dc.SetBkMode(plat::BkMode::Transparent);
    dc.SetStretchBltMode(plat::StretchMode::OrScans);
    plat::PalettePtr oldButtonPalette = SelectScreenPalette(dc, info.palette.data(), colours);
    int x0, y0, bw, bh;
    PreviewBox(mode, width, height, x0, y0, bw, bh);
    const plat::Brush background = plat::Brush::MakeSolid(GetPaletteColor(info, 0));
    dc.FillRect(plat::Rect{x0 - 1, y0 - 1, x0 + bw + 2, y0 + bh + 2}, background);
    // A damaged member file shows "Preview failed." in its box and no message: the picture is
    // painted whenever the window system asks, also when a message box over it closes, so a
    // message from here would come back without end.
    ReportCapture quiet;
    uint32_t sw = 100, sh = 100;
    bool valid = false;
    // The kind selects both the size reader and the painter. A kind not handled here leaves valid
    // false, and the failure text appears.
    const uint16_t byExt = GetDataFileKind(file);
    if (byExt == kFilePart || byExt == kFileGroup || byExt == kFileTexture) valid = ReadDataFileSize(sw, sh, file) != 0;
    else if (byExt == kFileBitmap) valid = ReadBitmapFileSize(sw, sh, file) != 0;
    if (valid) {
      // The canvas covers the larger of box and member in each direction, so a member bigger than
      // the box can be painted whole, and the copy below never reads outside the canvas.
      plat::Surface canvas(std::max<int>(bw, static_cast<int>(sw)), std::max<int>(bh, static_cast<int>(sh)),
                           GetPaletteColor(info, 0));
      plat::Dc mem(&canvas);
      mem.SetMapMode(plat::MapMode::Anisotropic);
      SelectScreenPalette(mem, info.palette.data(), colours);
      mem.FillRect(plat::Rect{0, 0, bw, bh}, background);
      int dw = bw, dh = bh;
      FitSize(autoScale, static_cast<int>(sw), static_cast<int>(sh), dw, dh);
      // Maps member coordinates onto the fitted size: with 320 x 480 fitted to 96 x 144, the point
      // (320, 480) lands at (96, 144).
      if (autoScale) {
        mem.SetWindowExt(plat::Point{static_cast<int>(sw), static_cast<int>(sh)});
        mem.SetViewportExt(plat::Point{dw, dh});
      }
      mem.SetBkMode(plat::BkMode::Transparent);
      plat::PalettePtr oldPalette = info.drawPalette;
      // The painters take their palette from info, so it must be the canvas's own while they run.
      info.drawPalette = mem.palette();
      switch (byExt) {
        // The painter's result replaces the earlier one, as a file with a readable size may still
        // have contents that cannot be read.
        case kFilePart: valid = DrawPartPreview(mem, info, name, file); break;
        case kFileGroup: valid = DrawGroupPreview(mem, info, name, file); break;
        case kFileTexture: valid = DrawTexturePreview(mem, info, name, file); break;
        case kFileBitmap: valid = DrawBitmapPreview(mem, info, name, file); break;
        default: break;
      }
      info.drawPalette = oldPalette;
      // The canvas holds the picture in device pixels from its top-left corner: fitted, the
      // member took dw x dh of it, otherwise the box shows its top-left part at 1:1.
      const int cw = autoScale ? dw : bw, ch = autoScale ? dh : bh;
      // Copying only on success keeps a half-painted member off the button.
      if (valid)
        for (int y = 0; y < ch; ++y)
          for (int x = 0; x < cw; ++x) di.surface->Set(x0 + x, y0 + y, canvas.Get(x, y));
    }
    if (!valid) {
      ColorRef old = dc.SetTextColor(plat::kWhite);
      dc.TextOut(x0, y0, qxres::LoadString(kPreviewFailed));
      dc.SetTextColor(old);
    }
    // Of what the capture held back, just the lack of memory is passed on to the user.
    if (quiet.outOfMemory > 0) ShowOutOfMemory();
    dc.SelectPalette(oldButtonPalette);
    info.zoom = oldZoom;
  }
  const plat::Rect focusRect{2, 2, width - 2, height - 2};
  // A full repaint has wiped the red frame, so it is drawn again then as well as when the focus
  // arrives.
  if ((di.state & plat::kItemFocus) && (di.action & (plat::kDrawEntire | plat::kDrawFocus))) {
    dc.FrameRect(focusRect, plat::Brush::MakeSolid(plat::Rgb(255, 0, 0)));
    ShowStatus(true);
  } else if (!(di.state & plat::kItemFocus) && (di.action & plat::kDrawFocus)) {
    // Paints over the red frame in the face colour, which removes it without a full repaint.
    dc.FrameRect(focusRect, plat::Brush::MakeSolid(face));
    ShowStatus(false);
  }
  // Drawn last, over the frame from the start of this call. A released button needs no step of its
  // own, since that first frame is drawn each time.
  if ((di.state & plat::kItemSelected) && (di.action & plat::kDrawSelect)) DrawButtonFrame(dc, r1, false);
}

// Paints from back to front: background colour, background texture, drawings, controls and then
// the outline.
bool DrawPartPreview(plat::Dc& dc, ScreenDisplayInfo& info, const std::string&, const std::string& file) {
  LibraryPartData data;
  plat::Bytes bytes;
  if (!ReadMember(file, bytes) || !ReadLibraryPartData(data, bytes, file)) {
    return false;
  }
  // The corners are inclusive: a part of 40 x 20 gives (0, 0) to (39, 19), hence the + 1 in the
  // fill below.
  const Rect16 box{{0, 0}, {static_cast<int16_t>(data.header.Width() - 1), static_cast<int16_t>(data.header.Height() - 1)}};
  PartInfo pinfo;
  if (data.header.GetPartInfo(pinfo)) {
    // Colour 0 needs no fill, because DrawItem has already filled the box with palette colour 0.
    if (pinfo.backColor != 0) {
      dc.FillRect(plat::Rect{box.tl.x, box.tl.y, box.br.x + 1, box.br.y + 1},
                  plat::Brush::MakeSolid(GetPaletteColor(info, pinfo.backColor)));
    }
    if (!pinfo.backTexture.empty()) {
      ElementSlot slot;
      if (CopyDrawingRecord(slot, MakeTextureDrawing(box, pinfo.backTexture, 1, 1, 0, 0, 0, 1)) >= 0 && slot.Used())
        DrawDrawingSlot(dc, info, slot, nullptr);
    }
  }
  for (int i = 0; i < data.drawings.count; ++i) {
    const ElementSlot* s = GetElementSlot(data.drawings, i);
    // A missing slot ends the loop, so the count serves as an upper limit.
    if (!s) break;
    DrawDrawingSlot(dc, info, *s, nullptr);
  }
  for (int i = 0; i < data.controls.count; ++i) {
    const ElementSlot* s = GetElementSlot(data.controls, i);
    if (!s) break;
    DrawControlSlot(dc, info, *s, nullptr);
  }
  if (info.partView == 1 || info.partView == 3) DrawRectOutline(dc, plat::PenStyle::Dot, plat::kWhite, box);
  return true;
}

bool DrawGroupPreview(plat::Dc& dc, ScreenDisplayInfo& info, const std::string&, const std::string& file) {
  PartListData data;
  plat::Bytes bytes;
  if (!ReadMember(file, bytes) || !ReadPartListData(data, bytes, file)) {
    return false;
  }
  for (int i = 0; i < data.parts.count; ++i) {
    const PartSlot* s = GetPartSlot(data.parts, i);
    if (!s) break;
    DrawPartSlot(dc, info, *s, nullptr);
  }
  return true;
}

bool DrawTexturePreview(plat::Dc& dc, ScreenDisplayInfo& info, const std::string&, const std::string& file) {
  DrawingListData data;
  plat::Bytes bytes;
  if (!ReadMember(file, bytes) || !ReadDrawingListData(data, bytes, file)) {
    return false;
  }
  for (int i = 0; i < data.drawings.count; ++i) {
    const ElementSlot* s = GetElementSlot(data.drawings, i);
    if (!s) break;
    DrawDrawingSlot(dc, info, *s, nullptr);
  }
  return true;
}

// Takes only the size from the file; the drawing record refers to the bitmap by name, which is why
// this painter uses its name parameter.
bool DrawBitmapPreview(plat::Dc& dc, ScreenDisplayInfo& info, const std::string& name, const std::string& file) {
  uint32_t w = 0, h = 0;
  if (!ReadBitmapFileSize(w, h, file)) {
    return false;
  }
  // A name of more than 8 bytes draws nothing but counts as success, so the box stays empty
  // without the failure text.
  if (name.size() > 8) return true;
  const Rect16 box{{0, 0}, {static_cast<int16_t>(w - 1), static_cast<int16_t>(h - 1)}};
  ElementSlot slot;
  CopyDrawingRecord(slot, MakeBitmapDrawing(box, name, 0, 0));
  if (slot.Used()) DrawDrawingSlot(dc, info, slot, nullptr);
  // The slot is local, so its record has to be released here once it has been drawn.
  FreeElementRecord(slot);
  return true;
}
