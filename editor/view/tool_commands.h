#pragma once
// What the view's tool, selection-filter, list and display commands need from outside the view:
// the project's panel generation and the main window's place on the desktop. The application
// fills them once its frame exists; tests fill them with their fixtures.
#include <functional>
#include <optional>

#include "platform/ui/ui_types.h"

struct ToolCommandServices {
  // The project's panel is a 200 to 399 model (no regular polygons there); none: no project.
  std::function<bool()> isPanelCode200to399;
  // The main window's rectangle on the desktop; none: the frame the view's child window lies in.
  std::function<std::optional<plat::Rect>()> mainWindowRect;
};

ToolCommandServices& GetToolCommandServices();
