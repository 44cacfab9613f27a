#pragma once
// The display description of a sixteen-colour 640 x 480 screen, for the preview tests.
#include "editor/elements/gdi_toolkit.h"

ScreenDisplayInfo TestDisplayInfo();
