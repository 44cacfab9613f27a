/*
 * Turns a document and the view environment into the record that painting reads, and derives
 * scroll steps from it. Set-up empties the record, takes depth and pitch from the document header,
 * loads as many colours as the depth calls for, then copies the display settings.
 * ComputeScrollSizes needs area, pitch and zoom filled first.
 */
#include "editor/view/screen_display_info.h"

#include <algorithm>
#include <cstring>

#include "editor/doc/qx_doc.h"

// Depths outside 1 to 8, zero and negative included, count as a full 256-entry palette; depth 4
// gives 1 << 4 = 16.
int PaletteEntryCount(int colorBits) {
  if (colorBits == 1) return 3;
  if (colorBits <= 0 || colorBits > 8) return 256;
  return 1 << colorBits;
}

void RepeatPaletteEntries(ScreenDisplayInfo& info) {
  // Entry 2 keeps its own colour here, while entry 3 copies entry 1 and entry 4 copies entry 0.
  if (info.colorBits == 1)
    for (size_t i = 3; i < 256; ++i) info.palette[i] = info.palette[i % 2];
  if (info.colorBits == 4)
    for (size_t i = 16; i < 256; ++i) info.palette[i] = info.palette[i % 16];
}

void SetupScreenDisplayInfo(ScreenDisplayInfo& info, const CQxDoc& doc, const ViewEnvironment& env,
                            const Rect16* area, const ColorRef* palette) {
  info = ScreenDisplayInfo{};
  info.fontFace[0] = 0;
  info.colorBits = 0;
  info.zoom = 0;
  info.area = area ? *area : Rect16{Point16{0, 0}, MakePoint16(env.panel.width - 1, env.panel.height - 1)};
  info.screenWidth = int16_t(env.panel.width);
  info.screenHeight = int16_t(env.panel.height);
  const DataFileHeader& header = doc.content.header;
  info.colorBits = int16_t(header.DepthCode());
  info.cellPitch = int16_t(header.CellPitch());
  info.redrawPhase = 0;

  const int n = std::min(PaletteEntryCount(info.colorBits), 256);
  if (IsScreenDocKind(uint16_t(doc.kind))) {
    uint32_t stored[256] = {};
    if (header.GetPalette(stored))
      for (int i = 0; i < n; ++i) info.palette[size_t(i)] = stored[i] & 0xFFFFFF;
  } else if (IsLibraryDocKind(uint16_t(doc.kind))) {
    const ColorRef* from = palette ? palette : env.panelPalette.data();
    for (int i = 0; i < n; ++i) info.palette[size_t(i)] = from[i] & 0xFFFFFF;
  }
  RepeatPaletteEntries(info);

  std::strncpy(info.fontFace, env.settings.fontFace.c_str(), sizeof info.fontFace - 1);
  info.fontFace[sizeof info.fontFace - 1] = 0;
  info.halftoneColor = uint16_t(env.halftoneColor ? env.halftoneColor() : env.settings.halftoneColor);
  info.controlView = uint16_t(env.settings.controlView);
  info.partView = uint16_t(env.settings.partView);
  info.gridMode = uint16_t(env.settings.gridMode);
  info.showPartBackground = uint16_t(env.settings.showPartBackground);
  info.zoom = uint32_t(env.settings.zoom);
  info.sampleValues = nullptr;
  info.bitmapMembers = env.bitmapMembers;
  info.textureMembers = env.textureMembers;
  info.valid = 1;
}

ScrollSizes ComputeScrollSizes(const ScreenDisplayInfo& info) {
  const int zoom = int(info.zoom);
  // The step is truncated before it is multiplied: pitch 5 at zoom 50 gives 2, so a page is 16
  // pixels, not 20.
  const int step = info.cellPitch * zoom / 100;
  ScrollSizes s;
  s.page = plat::Size{8 * step, 8 * step};
  s.line = plat::Size{2 * step, 2 * step};
  // The corner is inclusive, hence the + 1: a right edge of 639 at zoom 200 gives 1280.
  s.total = plat::Size{(info.area.br.x + 1) * zoom / 100, (info.area.br.y + 1) * zoom / 100};
  return s;
}
