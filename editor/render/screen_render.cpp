/*
 * Paints a screen onto a surface in layers: background, grid, drawings, controls, parts and
 * selection marks. RenderScreenFile checks and reads a file, RenderScreenData sizes the surface,
 * and DrawScreen does the painting through the slot functions. They share one ScreenDisplayInfo,
 * which is changed during a paint (redraw phase, palette, sample values), so two paints must not
 * use the same one at once. Contents of parts come from a cache shared by all paints and guarded
 * by a mutex.
 */
#include "editor/render/screen_render.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "editor/render/control_frames.h"
#include "editor/render/control_renderers.h"
#include "editor/render/drawing_renderers.h"
#include "editor/render/sample_values.h"
#include "editor/render/selection_marks.h"
#include "model/part_record.h"

using plat::Dc;

bool IsSupportedZoom(uint32_t zoom) {
  return zoom == 50 || zoom == 75 || zoom == 100 || zoom == 150 || zoom == 200;
}

ScreenDisplayInfo MakeScreenDisplayInfo(const DataFileHeader& header, uint32_t zoom, const RenderOptions& o) {
  ScreenDisplayInfo info;
  info.screenWidth = header.Width();
  info.screenHeight = header.Height();
  // The bottom right corner is inclusive: 640 x 480 gives 639, 479. PrepareScreenDC adds the 1
  // back.
  info.area = Rect16{Point16{0, 0}, MakePoint16(info.screenWidth - 1, info.screenHeight - 1)};
  info.colorBits = int16_t(header.DepthCode());
  info.cellPitch = int16_t(header.CellPitch());
  info.redrawPhase = o.redrawPhase;
  uint32_t table[256] = {};
  header.GetPalette(table);
  const int n = std::min(ColorCountOfDepth(info.colorBits), 256);
  for (int i = 0; i < n; ++i) info.palette[size_t(i)] = table[i] & 0xFFFFFF;
  if (info.colorBits == 1)
    for (int i = 3; i < 256; ++i) info.palette[size_t(i)] = info.palette[size_t(i % 2)];
  // Repeats the sixteen colours over the rest of the table, so index 35 shows colour 3. The source
  // index is below 16 and is not overwritten by the loop.
  if (info.colorBits == 4)
    for (int i = 16; i < 256; ++i) info.palette[size_t(i)] = info.palette[size_t(i % 16)];
  std::strncpy(info.fontFace, o.fontFace.c_str(), sizeof info.fontFace - 1);
  info.halftoneColor = o.halftoneColor;
  info.controlView = o.controlView;
  info.partView = o.partView;
  info.gridMode = o.gridMode;
  info.zoom = zoom;
  info.bitmapMembers = o.bitmapMembers;
  info.textureMembers = o.textureMembers;
  info.valid = 1;
  return info;
}

// Maps screen coordinates to the zoomed surface, so the drawing code works in unzoomed units: a
// width of 640 at zoom 150 covers 960 pixels.
void PrepareScreenDC(Dc& dc, const ScreenDisplayInfo& info) {
  const int w = info.area.br.x + 1, h = info.area.br.y + 1;
  dc.SetMapMode(plat::MapMode::Anisotropic);
  dc.SetWindowExt(plat::Point{w, h});
  dc.SetViewportExt(plat::Point{int(w * int(info.zoom) / 100), int(h * int(info.zoom) / 100)});
  dc.SetBkMode(plat::BkMode::Transparent);
}

void DrawGrid(Dc& dc, const ScreenDisplayInfo& info) {
  const int p = info.cellPitch;
  // Besides skipping a grid too dense to be of use, this keeps a pitch of 0 from looping forever
  // below.
  if (p <= 1) return;
  const ColorRef bg = info.palette[0];
  // Picks a contrasting level for each colour channel: a black background gets light dots (C0 in
  // each), a white one dark dots (40).
  auto part = [](unsigned v) { return v > 128 ? 0x40u : 0xC0u; };
  const ColorRef dot = plat::Rgb(part(plat::RedOf(bg)), part(plat::GreenOf(bg)), part(plat::BlueOf(bg)));
  for (int y = p; y < info.screenHeight; y += p)
    for (int x = p; x < info.screenWidth; x += p) dc.SetPixel(x, y, dot);
}

namespace {

// A null clip means that everything is painted, so nothing misses it.
bool Misses(const Rect16* clip, const Rect16& bounds) { return clip && !RectsOverlap16(*clip, bounds); }

void FillDots(Dc& dc, const ScreenDisplayInfo& info, const Rect16& box, int index) {
  // Box corners are inclusive while the fill stops before its right and bottom edge, hence the
  // added 1.
  dc.FillRect(plat::Rect{box.tl.x, box.tl.y, box.br.x + 1, box.br.y + 1},
              plat::Brush::MakeSolid(GetPaletteColor(info, index)));
}

}  // namespace

void DrawDrawingSlot(Dc& dc, const ScreenDisplayInfo& info, const ElementSlot& slot, const Rect16* clip) {
  if (!slot.Used() || (slot.flags & kSlotHidden)) return;
  // Bounds matter only for the clip test: a drawing without bounds is skipped in a clipped paint
  // but still passed to DrawDrawing in a full one.
  if (clip) {
    Rect16 b;
    if (!GetDrawingBounds(slot, b) || Misses(clip, b)) return;
  }
  DrawDrawing(slot, dc, info);
}

void DrawControlSlot(Dc& dc, ScreenDisplayInfo& info, const ElementSlot& slot, const Rect16* clip) {
  if (info.controlView == 0 || !slot.Used() || (slot.flags & kSlotHidden)) return;
  if (clip) {
    Rect16 b;
    if (!GetControlBounds(slot, b) || Misses(clip, b)) return;
  }
  const std::unique_ptr<SampleValues> samples = MakeSampleValues(slot.record, info.textureMembers);
  // The info only borrows the block, which dies with this function; the pointer is cleared at the
  // end so that no later control reads it.
  info.sampleValues = samples.get();
  // View 1 draws frames, 2 faces and 3 both, with the frame on top of the face.
  if (info.controlView == 2 || info.controlView == 3) DrawControl(slot, dc, info);
  if (info.controlView == 1 || info.controlView == 3) DrawControlFrame(slot, dc, info);
  info.sampleValues = nullptr;
}

namespace {

// The contents of an arrangement part as read from its image: its part info and its drawing and
// control tables placed at the part's origin.
struct PartContents {
  std::vector<uint8_t> image;  // with the origin, what the contents were read from
  Point16 origin{};
  size_t hash = 0;
  // When false, none of the fields below has been filled.
  bool headerOk = false;
  bool hasInfo = false;
  PartInfo pinfo;
  bool drawingsOk = false;
  DrawingTable drawings;
  bool controlsOk = false;
  ControlTable controls;
};

// Reading a control table checks each name against all the others, which costs more than
// painting a part of a thousand controls; the contents are therefore read once per image and
// origin and kept for the next paints. The key is the image itself, so a changed part is read
// again. A few recent parts are kept, the least recently used one is dropped first.
class PartContentsCache {
 public:
  // The lock covers the search and the insertion but not the reading in between, so a slow part
  // does not hold up other threads. The shared pointer keeps the contents alive for the caller
  // even if the entry is dropped meanwhile.
  std::shared_ptr<const PartContents> Get(RecordView image, Point16 origin) {
    const size_t hash =
        std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(image.data()), image.size()));
    {
      std::lock_guard<std::mutex> lock(mu_);
      for (size_t i = 0; i < entries_.size(); ++i) {
        const PartContents& c = *entries_[i];
        // The hash only rules out most entries quickly; equal hashes can belong to different
        // images, so the bytes are compared too. The origin counts because the tables were placed
        // at it.
        if (c.hash == hash && c.origin.x == origin.x && c.origin.y == origin.y && c.image.size() == image.size() &&
            std::equal(c.image.begin(), c.image.end(), image.begin())) {
          // Moves the hit to the front and the ones before it back by one: A, B, C with a hit on C
          // becomes C, A, B. The last entry is thus the least recently used.
          std::rotate(entries_.begin(), entries_.begin() + std::ptrdiff_t(i), entries_.begin() + std::ptrdiff_t(i) + 1);
          return entries_.front();
        }
      }
    }
    auto c = std::make_shared<PartContents>();
    c->image.assign(image.begin(), image.end());
    c->origin = origin;
    c->hash = hash;
    plat::ByteReader r(image);
    DataFileHeader header;
    c->headerOk = header.FromMemory(r).ok();
    if (c->headerOk) {
      c->hasInfo = header.GetPartInfo(c->pinfo);
      // The reader goes on where the header ended, and the controls follow the drawings. The order
      // of these calls is therefore fixed, and controls are not tried after drawings that failed.
      c->drawingsOk = ReadDrawingTableFromMemory(r, c->drawings, origin, false) != 0;
      if (c->drawingsOk) c->controlsOk = ReadControlTableFromMemory(r, c->controls, origin) != 0;
    }
    std::lock_guard<std::mutex> lock(mu_);
    entries_.insert(entries_.begin(), c);
    if (entries_.size() > kEntries) entries_.pop_back();
    return c;
  }

 private:
  static constexpr size_t kEntries = 64;
  std::mutex mu_;
  std::vector<std::shared_ptr<const PartContents>> entries_;
};

PartContentsCache& PartCache() {
  static PartContentsCache cache;
  return cache;
}

}  // namespace

// Paints from back to front: colour, texture, drawings, controls. A part whose drawings cannot be
// read still shows its background.
void DrawPartContent(Dc& dc, ScreenDisplayInfo& info, const PartSlot& slot) {
  Rect16 box;
  if (!GetPartRecordBounds(slot.record, box)) return;
  const std::shared_ptr<const PartContents> c = PartCache().Get(GetPartRecordImage(slot.record), box.tl);
  if (!c->headerOk) return;
  if (c->hasInfo) {
    // Colour 0 stands for no fill, which leaves what lies under the part visible.
    if (c->pinfo.backColor != 0) FillDots(dc, info, box, c->pinfo.backColor);
    if (!c->pinfo.backTexture.empty() && !FindMemberPath(info.textureMembers, c->pinfo.backTexture).empty())
      DrawTextureRecord(dc, info, MakeTextureDrawing(box, c->pinfo.backTexture, 1, 1, 0, 0, 0, 1));
  }
  if (!c->drawingsOk) return;
  // No clip is passed, so every slot is drawn; the clip region set by DrawPartSlot cuts off what
  // reaches outside the part.
  for (int i = 0; i < c->drawings.count; ++i) DrawDrawingSlot(dc, info, c->drawings.slots[size_t(i)], nullptr);
  if (info.controlView == 0 || !c->controlsOk) return;
  for (int i = 0; i < c->controls.count; ++i) DrawControlSlot(dc, info, c->controls.slots[size_t(i)], nullptr);
}

void DrawPartSlot(Dc& dc, ScreenDisplayInfo& info, const PartSlot& slot, const Rect16* clip) {
  if (info.partView == 0 || !slot.Used() || (slot.flags & kSlotHidden)) return;
  Rect16 box;
  if (!GetPartRecordBounds(slot.record, box) || Misses(clip, box)) return;
  const uint16_t status = RecU16(slot.record, kPartStatus);
  // View 1 draws name frames, 2 contents and 3 both. A closed part skips its contents but keeps
  // its frame.
  if (status != kPartClose && (info.partView == 2 || info.partView == 3)) {
    dc.SaveDc();
    Point16 a = box.tl, b = box.br;
    // The clip rectangle needs its top left corner first, while the recorded corners may come in
    // another order.
    OrderCorners16(a, b);
    dc.IntersectClipRect(plat::Rect{a.x, a.y, b.x + 1, b.y + 1});
    DrawPartContent(dc, info, slot);
    dc.RestoreDc(-1);
  }
  if (status == kPartHalftone && info.halftoneColor != 0)
    DrawPartHalftone(slot, dc, GetPaletteColor(info, info.halftoneColor));
  if (info.partView == 1 || info.partView == 3) {
    DrawPartNameFrame(slot, dc, info);
    if (slot.flags & kSlotBeingEdited) DrawPartCross(slot, dc);
  }
}

void DrawScreen(Dc& dc, ScreenDisplayInfo& info, const DrawingTable& drawings, const ControlTable* controls,
                const PartTable* parts, const Rect16* clipIn) {
  PrepareScreenDC(dc, info);
  // Flips with every paint, so a caller that keeps the same info gets alternating phases.
  info.redrawPhase = info.redrawPhase ? 0 : 1;
  const int n = std::min(ColorCountOfDepth(info.colorBits), 256);
  info.drawPalette = CreateScreenPalette(info.palette.data(), n);
  const plat::PalettePtr oldPalette = dc.SelectPalette(info.drawPalette);
  dc.RealizePalette();

  Rect16 clipRect{};
  const Rect16* clip = nullptr;
  dc.SaveDc();
  // A rectangle with swapped corners is ignored, as a null one is, and the whole screen is
  // painted.
  if (clipIn && clipIn->tl.x <= clipIn->br.x && clipIn->tl.y <= clipIn->br.y) {
    // Room for the handle marks around the changed area.
    clipRect = Rect16{MakePoint16(clipIn->tl.x - 3, clipIn->tl.y - 3), MakePoint16(clipIn->br.x + 3, clipIn->br.y + 3)};
    dc.IntersectClipRect(plat::Rect{clipRect.tl.x, clipRect.tl.y, clipRect.br.x + 1, clipRect.br.y + 1});
    // Used only to choose slots, and one pixel larger than the DC's clip at the right and bottom:
    // a change of 10 to 20 clips to 7 to 23 and tests 7 to 24.
    clipRect.br = MakePoint16(clipRect.br.x + 1, clipRect.br.y + 1);
    clip = &clipRect;
  }

  dc.FillRect(plat::Rect{0, 0, info.screenWidth, info.screenHeight}, plat::Brush::MakeSolid(info.palette[0]));
  // Mode 1 puts the grid under the elements, mode 2 over them but still below the marks.
  if (info.gridMode == 1) DrawGrid(dc, info);
  for (int i = 0; i < drawings.count; ++i) DrawDrawingSlot(dc, info, drawings.slots[size_t(i)], clip);
  if (controls)
    for (int i = 0; i < controls->count; ++i) DrawControlSlot(dc, info, controls->slots[size_t(i)], clip);
  if (parts)
    for (int i = 0; i < parts->count; ++i) DrawPartSlot(dc, info, parts->slots[size_t(i)], clip);
  if (info.gridMode == 2) DrawGrid(dc, info);
  // Marks come last so that no element covers them. They take no clip argument, but the DC's clip
  // region still applies.
  DrawDrawingMarks(drawings, dc);
  if (controls) DrawControlMarks(*controls, dc);
  if (parts) DrawPartMarks(*parts, dc);
  dc.RestoreDc(-1);

  // The old palette goes back into the DC before the info lets go of the one made for this paint.
  if (oldPalette) dc.SelectPalette(oldPalette);
  info.drawPalette.reset();
}

bool RenderScreenData(const ScreenData& data, uint32_t zoom, const RenderOptions& options, plat::Surface& out) {
  if (!IsSupportedZoom(zoom) || !data.header.IsValid()) return false;
  ScreenDisplayInfo info = MakeScreenDisplayInfo(data.header, zoom, options);
  const int w = info.screenWidth * int(zoom) / 100, h = info.screenHeight * int(zoom) / 100;
  // A surface of the right size is reused. Sizes round down: a width of 641 at zoom 50 gives 320.
  if (out.width() != w || out.height() != h) out = plat::Surface(w, h, plat::kBlack);  // the paint covers it whole
  Dc dc(&out);
  // No control table is passed, so the controls that appear are those inside parts.
  DrawScreen(dc, info, data.drawings, nullptr, &data.parts, nullptr);
  return true;
}

bool RenderScreenFile(const std::string& path, uint32_t zoom, const RenderOptions& options, plat::Surface& out,
                      std::string* error) {
  auto fail = [&](const char* why) {
    if (error) *error = why;
    return false;
  };
  if (!IsSupportedZoom(zoom)) return fail("zoom must be 50, 75, 100, 150 or 200");
  auto bytes = LoadDataFile(path, false);
  if (!bytes) return fail("file cannot be read");
  ScreenData data;
  plat::ByteReader r(*bytes);
  // The header is read alone first, so that a file of another kind gets its own message instead of
  // being called damaged.
  if (!data.header.FromMemory(r) || data.header.Kind() != kFileScreen || !data.header.IsValid())
    return fail("not a screen file");
  // Starts again from an empty object, because ReadScreenData gets the whole file, header
  // included.
  data = ScreenData{};
  if (!ReadScreenData(data, *bytes, path)) return fail("screen file damaged");
  return RenderScreenData(data, zoom, options, out);
}
