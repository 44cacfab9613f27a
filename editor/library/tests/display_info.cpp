/*
 * Builds a 640 x 480, sixteen-colour screen header with the fixtures' palette and turns it into
 * the description that previews draw with.
 */
#include "editor/library/tests/display_info.h"

#include "editor/render/tests/fixtures/render_fixtures.h"
#include "editor/render/screen_render.h"
#include "model/tests/fixtures/test_fixtures.h"

ScreenDisplayInfo TestDisplayInfo() {
  auto screen = fixtures::Screen(640, 480, 4, 16);
  screen->header.SetPalette(render_fixtures::kPanelColors16, 4);
  return MakeScreenDisplayInfo(screen->header, 100, RenderOptions{});
}
