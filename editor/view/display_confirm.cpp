/*
 * Shows a document in a dialog as a chosen display device would draw it. The constructor picks the
 * first device from the panel and sizes its own copy of the dialog template to the picture; the
 * radio buttons and the refresh button then change the state and call Repaint. PaintDisplayConfirm
 * draws into a surface, taking area and colours from the untouched view record and using the
 * dialog's second copy as working state.
 */
#include "editor/view/display_confirm.h"

#include <algorithm>

#include "editor/doc/qx_doc.h"
#include "editor/render/screen_render.h"
#include "editor/res/control_ids.h"
#include "editor/res/res_tables.h"
#include "editor/view/screen_display_info.h"
#include "editor/view/screen_view.h"
#include "platform/base/codepage.h"
#include "platform/ui/backend.h"

namespace {

namespace confirm = ctl::DisplayConfirmation;

// Pixels to dialog units, rounded up, for the back end's dialog font.
plat::Size PixelsToDialogUnits(plat::Size px) {
  // The back end converts from units to pixels, so a large sample gives the ratio for the way
  // back. If 400 units measure 700 pixels, 702 pixels become (702 * 400 + 699) / 700 = 402 units;
  // rounding up keeps the box from being smaller than the picture.
  const plat::Size per = plat::CurrentUi().DialogUnitsToPixels(plat::Size{400, 800});
  return plat::Size{(px.cx * 400 + per.cx - 1) / std::max(per.cx, 1), (px.cy * 800 + per.cy - 1) / std::max(per.cy, 1)};
}

}  // namespace

int InitialDisplayDevice(int colorBits, const std::string& displayKind) {
  // A panel of more than 256 colours shows its screens' 256 (their files hold no more).
  if (colorBits >= 8) return kDevice256;
  // Any other depth below 8 is decided by the display kind, compared without regard to case: 1 bit
  // with "stn" gives monochrome.
  if (colorBits == 4) return kDevice16;
  if (plat::EqualsNoCase(displayKind, "EL")) return kDeviceEL;
  if (plat::EqualsNoCase(displayKind, "LCD")) return kDeviceLCD;
  if (plat::EqualsNoCase(displayKind, "TFT") || plat::EqualsNoCase(displayKind, "STN")) return kDeviceMono;
  return kDeviceNone;
}

void PaintDisplayConfirm(plat::Surface& out, ScreenDisplayInfo& info, const ScreenDisplayInfo& view, CQxDoc& doc,
                         int device) {
  const Rect16& a = view.area;
  // The corners of the area are inclusive, hence the + 1: 0 to 639 is 640 pixels wide.
  const int w = std::max(a.br.x - a.tl.x + 1, 1), h = std::max(a.br.y - a.tl.y + 1, 1);
  // The white fill also serves as the right and bottom lines of the frame; the grey lines are
  // drawn over it later.
  out = plat::Surface(w + 2, h + 2, plat::kWhite);
  // Without a device the surface stays white and the info record is not touched.
  if (device < kDeviceEL || device > kDeviceMono) return;
  const uint32_t zoom = info.zoom;
  info.zoom = 100;

  // Depth and palette of the device.
  const ViewEnvironment& env = GetViewEnvironment();
  auto standard = [&](int index) { return env.displayPaletteByIndex ? env.displayPaletteByIndex(index) : PaletteTable{}; };
  // Starts from the view's palette at each paint, so going from monochrome back to 256 colours
  // brings the document's own colours back.
  PaletteTable table{};
  std::copy(view.palette.begin(), view.palette.end(), table.begin());
  int depth = 8;
  switch (device) {
    case kDeviceEL: depth = 1, table = standard(0); break;
    case kDeviceLCD: depth = 1, table = standard(1); break;
    case kDeviceMono: depth = 1, table = standard(4); break;
    case kDevice16:
      depth = 4;
      // A view of 4 bits or less already has a palette that fits and keeps it.
      if (view.colorBits > 4) table = standard(2);
      break;
    default: break;
  }
  info.colorBits = int16_t(depth);
  std::copy(table.begin(), table.end(), info.palette.begin());

  plat::Dc dc(&out);
  // The frame one pixel outside the picture.
  dc.FillRect(plat::Rect{0, 0, w + 2, 1}, plat::Brush::MakeSolid(0x7F7F7F));
  // Drawn in surface coordinates, so it must come before the origin moves to (1, 1).
  dc.FillRect(plat::Rect{0, 0, 1, h + 2}, plat::Brush::MakeSolid(0x7F7F7F));
  dc.SetViewportOrg(plat::Point{1, 1});
  dc.SetMapMode(plat::MapMode::Anisotropic);
  dc.SetWindowExt(plat::Point{w, h});
  dc.SetViewportExt(plat::Point{w, h});
  dc.SetBkMode(plat::BkMode::Transparent);
  info.drawPalette = CreateScreenPalette(info.palette.data(), std::min(PaletteEntryCount(depth), 256));
  const plat::PalettePtr oldPalette = dc.SelectPalette(info.drawPalette);
  dc.RealizePalette();
  dc.FillRect(plat::Rect{0, 0, w, h}, plat::Brush::MakeSolid(info.palette[0]));
  // Keeps elements that reach past the area from painting over the frame.
  dc.IntersectClipRect(plat::Rect{0, 0, w, h});

  const uint16_t kind = uint16_t(doc.kind);
  if (IsLibraryPartDocKind(kind))
    DrawBackgroundTexture(dc, info, doc.backgroundColor, doc.backgroundTexture,
                          Rect16{Point16{0, 0}, MakePoint16(w - 1, h - 1)});
  // Each element is drawn from a copy moved so that the area's corner lands on the picture's.
  const Point16 by = MakePoint16(-a.tl.x, -a.tl.y);
  const bool move = by.x != 0 || by.y != 0;
  ScreenData& c = doc.content;
  for (int i = 0; i < c.drawings.count; ++i) {
    ElementSlot tmp;
    if (!c.drawings.slots[size_t(i)].Used() || !DuplicateDrawingSlot(c.drawings.slots[size_t(i)], tmp)) continue;
    if (move) MoveDrawing(tmp, by);
    DrawDrawingSlot(dc, info, tmp, nullptr);
  }
  if (IsLibraryPartDocKind(kind))
    for (int i = 0; i < c.controls.count; ++i) {
      ElementSlot tmp;
      if (!c.controls.slots[size_t(i)].Used() || !DuplicateControlSlot(c.controls.slots[size_t(i)], tmp)) continue;
      if (move) MoveControl(tmp, by);
      DrawControlSlot(dc, info, tmp, nullptr);
    }
  if (IsScreenDocKind(kind))
    for (int i = 0; i < c.parts.count; ++i) {
      PartSlot tmp;
      if (!c.parts.slots[size_t(i)].Used() || !DuplicatePartSlot(c.parts.slots[size_t(i)], tmp)) continue;
      if (move) MovePart(tmp, by);
      DrawPartSlot(dc, info, tmp, nullptr);
    }

  // The old palette goes back into the device context before the one made for this paint is let
  // go.
  if (oldPalette) dc.SelectPalette(oldPalette);
  info.drawPalette.reset();
  // Zoom is restored, while depth and palette keep the values of the last device painted.
  info.zoom = zoom;
}

CDlgDisplayConfirm::CDlgDisplayConfirm(const char* title, int x, int y, const ScreenDisplayInfo& info, CQxDoc& doc,
                                       plat::Window* parent)
    : plat::Dialog(qxres::Dialog(ctl::dlg::DisplayConfirmation), parent),
      title_(title ? title : ""),
      x_(x),
      y_(y),
      view_(info),
      doc_(doc) {
  copy_ = info;
  // The copy must not go on sharing the view's palette; each paint makes its own and drops it at
  // the end.
  copy_.drawPalette.reset();
  copy_.controlView = 2;
  copy_.partView = 2;
  copy_.showPartBackground = 1;
  copy_.redrawPhase = 0;
  const ViewEnvironment& env = GetViewEnvironment();
  device_ = InitialDisplayDevice(env.panel.colorBits, env.panel.displayKind);
  // Decided once from the panel: when its kind is unknown, a later click on a device still leaves
  // the picture empty.
  usable_ = device_ != kDeviceNone;
  width_ = info.area.br.x - info.area.tl.x + 1;
  height_ = info.area.br.y - info.area.tl.y + 1;

  // The dialog holds the strip of devices and, 5 pixels below it, the picture.
  own_ = tmpl();
  const plat::ControlTemplate* strip = own_.Find(confirm::Strip);
  const plat::Size stripEnd =
      plat::CurrentUi().DialogUnitsToPixels(plat::Size{strip ? strip->pos.right : 0, strip ? strip->pos.bottom : 0});
  int clientW = width_ + 10;
  int left = 5;
  // A strip wider than the picture sets the width and the picture is centred: with a strip end of
  // 200 and a picture of 100, clientW is 208 and left is (208 - 100) / 2 + 1 = 55.
  if (stripEnd.cx + 8 > clientW) {
    clientW = stripEnd.cx + 8;
    left = (clientW - width_) / 2 + 1;
  }
  const int top = stripEnd.cy + 5;
  const plat::Size size = PixelsToDialogUnits(plat::Size{clientW, top + height_ + 5});
  own_.size = size;
  for (plat::ControlTemplate& t : own_.controls) {
    if (t.id != confirm::Picture) continue;
    // One pixel up and left, and two larger, to make room for the frame around the picture.
    const plat::Size at = PixelsToDialogUnits(plat::Size{left - 1, top - 1});
    const plat::Size extent = PixelsToDialogUnits(plat::Size{width_ + 2, height_ + 2});
    t.pos = plat::Rect{at.cx, at.cy, at.cx + extent.cx, at.cy + extent.cy};
  }
  // The dialog is given a pointer to the member, which must hold its final sizes by now and live
  // as long as the dialog.
  SetTemplate(&own_);

  // The radio buttons' ids must follow each other from El in the order of DisplayDevice, since i
  // serves as both.
  for (int i = 0; i < 5; ++i)
    OnClicked(plat::CtrlId(confirm::El + i), [this, i] {
      device_ = i;
      Repaint();
    });
  OnClicked(confirm::Refresh, [this] {
    // Each click switches between phases 0 and 1 and paints the picture in the other one.
    copy_.redrawPhase = copy_.redrawPhase ? 0 : 1;
    Repaint();
  });
}

bool CDlgDisplayConfirm::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  if (!title_.empty()) SetCaption(tmpl().caption + " " + title_);
  if (device_ != kDeviceNone) Item(plat::CtrlId(confirm::El + device_)).SetCheck(1);
  // Centred on the point, kept on the screen's left and top.
  const plat::Rect r = windowRect();
  // Right and bottom are not limited: a window 300 wide around x = 100 would start at -50 and is
  // put at 0.
  const int left = std::max(x_ - r.Width() / 2, 0), top = std::max(y_ - r.Height() / 2, 0);
  MoveWindow(plat::Rect{left, top, left + r.Width(), top + r.Height()});
  Repaint();
  return true;
}

void CDlgDisplayConfirm::Repaint() {
  if (!usable_) {
    picture_ = plat::Surface();
    return;
  }
  PaintDisplayConfirm(picture_, copy_, view_, doc_, device_);
  // The control gets its own copy of the surface, so a later paint into picture_ does not alter
  // the bitmap on show. Before the window exists the picture is just kept.
  if (created()) Item(confirm::Picture).SetBitmap(std::make_shared<const plat::Surface>(picture_));
}
