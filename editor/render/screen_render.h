#pragma once
// Painting a whole screen: the display record of a document, the mapping of panel dots to pixels
// at a zoom, and the layers in their order (background, grid, drawings, controls, arrangement
// parts, grid, marks). One entry point renders a screen file into a surface; the editing view,
// previews and printing draw through the same routines.
#include <cstdint>
#include <optional>
#include <string>

#include "editor/elements/gdi_toolkit.h"
#include "editor/render/library_members.h"
#include "model/data_file.h"
#include "platform/gdi/surface.h"

// The zooms a screen is shown at.
bool IsSupportedZoom(uint32_t zoom);

// How a screen file is rendered: the display settings of the view and the library members.
struct RenderOptions {
  uint16_t controlView = 2;  // 0 none, 1 frame, 2 face, 3 face and frame
  uint16_t partView = 2;     // 0 none, 1 frame, 2 picture, 3 both
  uint16_t gridMode = 0;     // 0 none, 1 under the elements, 2 over them
  uint16_t halftoneColor = 0;
  uint32_t redrawPhase = 0;  // the phase before the paint; the paint inverts it
  std::string fontFace = "Fixedsys";
  const LibraryMemberList* bitmapMembers = nullptr;
  const LibraryMemberList* textureMembers = nullptr;
};

// The display record of a screen document: area, panel size, depth, pitch and the palette of the
// header repeated over the 256 entries.
ScreenDisplayInfo MakeScreenDisplayInfo(const DataFileHeader& header, uint32_t zoom, const RenderOptions& options);
// Panel dots to pixels: anisotropic, one dot is zoom / 100 pixels.
void PrepareScreenDC(plat::Dc& dc, const ScreenDisplayInfo& info);

void DrawGrid(plat::Dc& dc, const ScreenDisplayInfo& info);
void DrawDrawingSlot(plat::Dc& dc, const ScreenDisplayInfo& info, const ElementSlot& slot, const Rect16* clip);
void DrawControlSlot(plat::Dc& dc, ScreenDisplayInfo& info, const ElementSlot& slot, const Rect16* clip);
void DrawPartSlot(plat::Dc& dc, ScreenDisplayInfo& info, const PartSlot& slot, const Rect16* clip);
void DrawPartContent(plat::Dc& dc, ScreenDisplayInfo& info, const PartSlot& slot);

// Paints a screen document (drawings and arrangement parts) or, with `controls`, a library part
// (drawings and controls); with a clip rectangle only that region.
void DrawScreen(plat::Dc& dc, ScreenDisplayInfo& info, const DrawingTable& drawings, const ControlTable* controls,
                const PartTable* parts, const Rect16* clip);

// Renders the screen file at the zoom into `out` (sized to the panel at that zoom). False, with
// the reason in `error`, for an unreadable or invalid file or another zoom.
bool RenderScreenFile(const std::string& path, uint32_t zoom, const RenderOptions& options, plat::Surface& out,
                      std::string* error = nullptr);
// The same for screen data already in memory.
bool RenderScreenData(const ScreenData& data, uint32_t zoom, const RenderOptions& options, plat::Surface& out);
