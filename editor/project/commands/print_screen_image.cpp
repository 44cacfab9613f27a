#include "editor/project/commands/print_screen_image.h"

#include "editor/common/bitmap_file.h"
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
  plat::Dc dc(&picture);
  return SaveBitmapFile(path, dc, picture, screen.header.Width(), screen.header.Height(), info.colorBits,
                        info.palette.data()) != 0;
}
