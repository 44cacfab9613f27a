#pragma once
// What the view's tool, selection-filter, list and display commands need from outside the view:
// the project's panel generation and the main window's place on the desktop. The application
// fills them once its frame exists; tests fill them with their fixtures.
#include <cstdint>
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

// The command ids of the tool commands and the states during which each shows checked.
struct ToolCommand {
  uint32_t id;
  uint32_t state;  // the state the command starts (scale and polygon: after their dialog)
  uint32_t firstChecked, lastChecked;
};
inline constexpr ToolCommand kToolCommands[] = {
    {32840, 7, 7, 8},    {32841, 9, 9, 12},   {32842, 13, 13, 15}, {32843, 16, 16, 18},
    {32844, 19, 19, 20}, {32869, 21, 21, 23}, {32845, 24, 24, 25}, {32846, 26, 26, 27},
    {32847, 28, 28, 29}, {32848, 30, 30, 31}, {32870, 32, 32, 33}, {32821, 36, 36, 37},
    {32820, 38, 38, 42}, {32917, 43, 43, 45},
};

enum : uint32_t {
  kCmdSelectMode = 32783,
  kCmdTexture = 32870,
  kCmdLineScale = 32821,
  kCmdCircularScale = 32820,
  kCmdPolygon = 32917,
  kCmdDrawingSelection = 32921,
  kCmdControlSelection = 32922,
  kCmdPartSelection = 32923,
  kCmdRefresh = 32778,
  kCmdListBrowse = 32857,
  kCmdDisplayConfirmation = 32914,
  kCmdChangeAttribute = 32796,
  kCmdEditPartContents = 32887,
};
