#include "editor/project/commands/print_screen_image.h"

#include <algorithm>

#include "editor/common/bitmap_file.h"
#include "editor/elements/gdi_toolkit.h"
#include "editor/render/screen_render.h"
#include "model/data_file.h"
#include "platform/gdi/dc.h"

bool WriteScreenImageFile(const std::string& path, const ScreenData& screen, const ScreenImageSettings& settings) {
  RenderOptions options;
  options.controlView = 0;
  options.partView = settings.partView;
  options.gridMode = settings.swGrid;
  options.halftoneColor = settings.halftoneColor;
  options.fontFace = settings.fontFace;
  options.bitmapMembers = settings.bitmapMembers;
  options.textureMembers = settings.textureMembers;
  ScreenDisplayInfo info = MakeScreenDisplayInfo(screen.header, 100, options);
  plat::Surface picture;
  if (!RenderScreenData(screen, 100, options, picture)) return false;
  // The dots are looked up in the screen's own palette, selected as the drawing selected it:
  // without it they would be indexes of the system's standard colours.
  plat::Dc dc(&picture);
  SelectScreenPalette(dc, info.palette.data(), std::min(ColorCountOfDepth(info.colorBits), 256));
  return SaveBitmapFile(path, dc, picture, screen.header.Width(), screen.header.Height(), info.colorBits,
                        info.palette.data()) != 0;
}
