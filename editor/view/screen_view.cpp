/*
 * Paints a document in layers through one routine, DrawScreen, and keeps a list of live views so
 * that one can be found by its document. SetupScreen fills the display record that the painting
 * works from; while its zoom is 0, OnDraw and RedrawScreenRect return without painting. OnDraw
 * starts from the pixels to be painted and converts them to dots, whereas the redraw calls start
 * from dots, draw into the back buffer and present the changed pixels.
 */
#include "editor/view/screen_view.h"

#include <algorithm>
#include <vector>

#include "editor/doc/command_rows.h"
#include "editor/doc/qx_doc.h"
#include "editor/render/drawing_renderers.h"
#include "editor/render/screen_render.h"
#include "editor/render/selection_marks.h"
#include "editor/view/debug_probe.h"
#include "editor/view/view_command_sets.h"
#include "platform/ui/backend.h"

namespace {

// A function-local static is built on first use, so a view constructed during static
// initialisation still finds the list ready.
std::vector<CQxView*>& Views() {
  static std::vector<CQxView*> views;
  return views;
}

// The wait cursor for the length of a paint.
struct WaitCursor {
  WaitCursor() { plat::CurrentUi().BeginWaitCursor(); }
  ~WaitCursor() { plat::CurrentUi().EndWaitCursor(); }
};

// Rounds towards minus infinity for a positive b, where plain division would round towards zero:
// -150 over 100 gives -2, not -1.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

CQxView::CQxView() {
  displayInfo_.zoom = 0;
  displayInfo_.colorBits = 0;
  displayInfo_.fontFace[0] = 0;
  Views().push_back(this);
}

CQxView::~CQxView() {
  StopClickTimer();
  FreePointer();
  // Without this, FirstViewOf could hand out a pointer to a destroyed view.
  Views().erase(std::remove(Views().begin(), Views().end(), this), Views().end()); }

CQxView* CQxView::FirstViewOf(const CQxDoc* doc) {
  // Views are searched in order of construction; a null document matches a view that has none yet.
  for (CQxView* v : Views())
    if (v->doc_ == doc) return v;
  return nullptr;
}

void CQxView::SetupScreen(CQxDoc& doc, const Rect16* area, const ColorRef* palette) {
  // The view keeps a plain pointer and does not own the document, which must stay alive while the
  // view can paint it.
  doc_ = &doc;
  SetupScreenDisplayInfo(displayInfo_, doc, GetViewEnvironment(), area, palette);
  UpdateScrollSizes();
}

void CQxView::RegisterCommands() {
  // The callback asks for the document when it runs, so it follows a later SetDocument.
  RegisterRowUpdates(*this, CommandHandler::View, [this] { return GetDocument(); });
  RegisterToolCommands(*this);
  RegisterArrangeCommands(*this);
  RegisterPlacementCommands(*this);
}

void CQxView::UpdateScrollSizes() {
  const ScrollSizes s = ComputeScrollSizes(displayInfo_);
  if (s.total == totalSize() && s.page == pageSize() && s.line == lineSize()) return;
  SetScrollSizes(s.total, s.page, s.line);
}

void CQxView::PrepareScreenDC(plat::Dc& dc) const { ::PrepareScreenDC(dc, displayInfo_); }

void DrawBackgroundTexture(plat::Dc& dc, const ScreenDisplayInfo& info, int colorIndex, const std::string& texture,
                           const Rect16& rect) {
  if (info.showPartBackground == 0) return;
  if (colorIndex != 0)
    dc.FillRect(plat::Rect{rect.tl.x, rect.tl.y, rect.br.x + 1, rect.br.y + 1},
                plat::Brush::MakeSolid(GetPaletteColor(info, colorIndex)));
  if (texture.empty() || FindMemberPath(info.textureMembers, texture).empty()) return;
  DrawTextureRecord(dc, info, MakeTextureDrawing(rect, texture, 1, 1, 0, 0, 0, 1));
}

void CQxView::DrawBackgroundTexture(plat::Dc& dc, CQxDoc& doc) {
  ::DrawBackgroundTexture(dc, displayInfo_, doc.backgroundColor, doc.backgroundTexture, displayInfo_.area);
}

void CQxView::DrawLibraryAreaFrame(plat::Dc& dc) const {
  const Rect16& a = displayInfo_.area;
  DrawRectOutline(dc, plat::PenStyle::Dot, plat::kWhite, a);
  HandleMark h[8];
  GetFrameHandles(h, a);
  const plat::Pen old = dc.SelectPen(plat::Pen{plat::PenStyle::Solid, 1, plat::Rgb(0xFF, 0, 0)});
  auto line = [&](int x0, int y0, int x1, int y1) {
    dc.MoveTo(x0, y0);
    dc.LineTo(x1, y1);
  };
  // Corners get two short strokes pointing inwards, top and bottom middles a horizontal tick, and
  // the remaining codes a vertical one. As GDI's LineTo leaves out the end pixel, x - 2 to x + 3
  // gives five pixels centred on x.
  for (const HandleMark& m : h) {
    const int x = m.pos.x, y = m.pos.y;
    switch (m.code) {
      case kHandleTopLeft: line(x, y, x + 3, y), line(x, y, x, y + 3); break;
      case kHandleTopRight: line(x, y, x - 3, y), line(x, y, x, y + 3); break;
      case kHandleBottomRight: line(x, y, x - 3, y), line(x, y, x, y - 3); break;
      case kHandleBottomLeft: line(x, y, x + 3, y), line(x, y, x, y - 3); break;
      case kHandleTopMiddle:
      case kHandleBottomMiddle: line(x - 2, y, x + 3, y); break;
      default: line(x, y - 2, x, y + 3); break;
    }
  }
  dc.SelectPen(old);
}

void CQxView::DrawScreen(plat::Dc& dc, CQxDoc& doc, const Rect16* rect) {
  WaitCursor wait;
  PrepareScreenDC(dc);
  // New scroll sizes may resize the back buffer this paint may be drawing into: they are set once
  // the paint is over (and what they uncover is painted then).
  const ScrollSizes sizes = ComputeScrollSizes(displayInfo_);
  const bool resize = !(sizes.total == totalSize() && sizes.page == pageSize() && sizes.line == lineSize());
  if (GetViewEnvironment().halftoneColor) displayInfo_.halftoneColor = uint16_t(GetViewEnvironment().halftoneColor());
  displayInfo_.redrawPhase = displayInfo_.redrawPhase ? 0 : 1;
  const int n = std::min(PaletteEntryCount(displayInfo_.colorBits), 256);
  displayInfo_.drawPalette = CreateScreenPalette(displayInfo_.palette.data(), n);
  // Selected before SaveDc, so RestoreDc does not undo it; the old palette has to be put back by
  // hand at the end.
  const plat::PalettePtr oldPalette = dc.SelectPalette(displayInfo_.drawPalette);
  dc.RealizePalette();

  dc.SaveDc();
  Rect16 clipRect{};
  const Rect16* clip = nullptr;
  // A null or inverted rectangle leaves clip null, and the whole screen is painted.
  if (rect && rect->tl.x <= rect->br.x && rect->tl.y <= rect->br.y) {
    // Room for the handle marks around the region; right and bottom exclusive.
    clipRect = Rect16{MakePoint16(rect->tl.x - 3, rect->tl.y - 3), MakePoint16(rect->br.x + 4, rect->br.y + 4)};
    dc.IntersectClipRect(plat::Rect{clipRect.tl.x, clipRect.tl.y, clipRect.br.x, clipRect.br.y});
    clip = &clipRect;
  }

  ScreenData& c = doc.content;
  const uint16_t kind = uint16_t(doc.kind);
  dc.FillRect(plat::Rect{0, 0, displayInfo_.screenWidth, displayInfo_.screenHeight},
              plat::Brush::MakeSolid(displayInfo_.palette[0]));
  if (IsLibraryPartDocKind(kind)) DrawBackgroundTexture(dc, doc);
  if (displayInfo_.gridMode == 1) DrawGrid(dc, displayInfo_);
  // Later slots paint over earlier ones, so slot order is stacking order. The clip lets elements
  // outside the region be skipped.
  for (int i = 0; i < c.drawings.count; ++i) DrawDrawingSlot(dc, displayInfo_, c.drawings.slots[size_t(i)], clip);
  if (IsLibraryPartDocKind(kind))
    for (int i = 0; i < c.controls.count; ++i) DrawControlSlot(dc, displayInfo_, c.controls.slots[size_t(i)], clip);
  if (IsScreenDocKind(kind))
    for (int i = 0; i < c.parts.count; ++i) DrawPartSlot(dc, displayInfo_, c.parts.slots[size_t(i)], clip);
  // Mode 1 drew the grid beneath the elements; mode 2 draws it here, on top of them.
  if (displayInfo_.gridMode == 2) DrawGrid(dc, displayInfo_);
  if (IsLibraryDocKind(kind)) DrawLibraryAreaFrame(dc);
  // Marks come last so that no element hides them.
  DrawDrawingMarks(c.drawings, dc);
  DrawControlMarks(c.controls, dc);
  DrawPartMarks(c.parts, dc);
  dc.RestoreDc(-1);

  if (oldPalette) dc.SelectPalette(oldPalette);
  // Released only after the old palette is selected again, since GDI must not delete a palette
  // that is still selected into a context.
  displayInfo_.drawPalette.reset();
  if (resize) UpdateScrollSizes();
}

plat::Rect CQxView::DotsToClient(const Rect16& r) const {
  // At zoom 150 the single dot 1 runs from 150 / 100 = 1 to (300 + 99) / 100 = 3, exclusive, so it
  // covers pixels 1 and 2 before scrolling.
  const int zoom = std::max(int(displayInfo_.zoom), 1);
  const plat::Point s = scrollPosition();
  // A dot covers the pixels from its left edge to the next dot's left edge.
  return plat::Rect{FloorDiv(r.tl.x * zoom, 100) - s.x, FloorDiv(r.tl.y * zoom, 100) - s.y,
                    FloorDiv((r.br.x + 1) * zoom + 99, 100) - s.x, FloorDiv((r.br.y + 1) * zoom + 99, 100) - s.y};
}

void CQxView::RedrawScreenRect(CQxDoc& doc, const Rect16& rect) {
  if (displayInfo_.zoom == 0) return;
  plat::Dc dc(&backBuffer());
  OnPrepareDC(dc);
  DrawScreen(dc, doc, &rect);
  // Widened by the same three dots as the clip in DrawScreen, so that handle marks drawn or erased
  // around the region also reach the window. DotsToClient treats the corner as inclusive, which is
  // why this adds 3 where the clip adds 4.
  MarkChanged(DotsToClient(Rect16{MakePoint16(rect.tl.x - 3, rect.tl.y - 3), MakePoint16(rect.br.x + 3, rect.br.y + 3)}));
  Present();
}

void CQxView::RedrawOwnRect(const Rect16& rect) {
  if (doc_) RedrawScreenRect(*doc_, rect);
}

void CQxView::RedrawRectPair(CQxDoc& doc, const Rect16& first, const Rect16& second) {
  if (RectsOverlap16(first, second)) {
    // One paint of the union avoids drawing the shared part twice: (0,0)-(10,10) and (5,5)-(20,20)
    // become (0,0)-(20,20).
    Rect16 both{MakePoint16(std::min(first.tl.x, second.tl.x), std::min(first.tl.y, second.tl.y)),
                MakePoint16(std::max(first.br.x, second.br.x), std::max(first.br.y, second.br.y))};
    RedrawScreenRect(doc, both);
    return;
  }
  RedrawScreenRect(doc, first);
  RedrawScreenRect(doc, second);
}

plat::Point CQxView::ViewPointToScreen(Point16 p) const {
  const int zoom = int(displayInfo_.zoom);
  // With 101 dots at zoom 50 the extent is 5050 / 100 = 50 pixels, so dot 100 lands on 100 * 50 /
  // 101 = 49, where scaling it directly would give 50.
  const int w = displayInfo_.area.br.x + 1, h = displayInfo_.area.br.y + 1;
  // As the mapping rounds: the window extent to the viewport extent.
  const int vx = w > 0 ? p.x * (w * zoom / 100) / w : 0;
  const int vy = h > 0 ? p.y * (h * zoom / 100) / h : 0;
  return ClientToScreen(plat::Point{vx - scrollPosition().x, vy - scrollPosition().y});
}

void CQxView::OnDraw(plat::Dc& dc) {
  // The zoom test also protects the divisions by zoom below.
  if (!doc_ || displayInfo_.zoom == 0) return;
  // The part being painted, in dots: elements that miss it are skipped.
  const plat::Rect px = dc.GetClipBox();
  // Left and top round down, right and bottom up, so a partly exposed dot is repainted whole: at
  // zoom 200, pixels 3 to 5 give dots 1 to 3.
  const int zoom = int(displayInfo_.zoom);
  Rect16 dots{MakePoint16(FloorDiv(px.left * 100, zoom), FloorDiv(px.top * 100, zoom)),
              MakePoint16(FloorDiv(px.right * 100 + zoom - 1, zoom), FloorDiv(px.bottom * 100 + zoom - 1, zoom))};
  DrawScreen(dc, *doc_, &dots);
}

