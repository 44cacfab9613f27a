#pragma once
// What the arrangement commands of the screen view need from outside the view: the "Group parts"
// dialog (its class lives with the property dialogs, which build on the view) and the settings
// that name and draw a new group. The application fills it; tests fill it with their answers.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "editor/elements/gdi_toolkit.h"
#include "model/slot_table.h"

// The answers of the "Group parts" dialog.
struct GroupPartsAnswer {
  std::string name;
  std::string comment;
  int state = 0;  // 0 general, 1 frozen, 2 halftone, 3 close
  int removable = 1;
  std::string texture;
  int backColor = 0;
  int copyBackground = 0;
  int margins[4] = {0, 0, 0, 0};  // left, top, right, bottom
};

struct ArrangeEnvironment {
  // Runs the "Group parts" dialog over the screen's parts with the name preset (empty: none);
  // no answer when it was cancelled or could not be made.
  std::function<std::optional<GroupPartsAnswer>(const PartTable& parts, const ScreenDisplayInfo& display,
                                                const std::string& presetName)>
      groupPartsDialog;
  // The settings "AutoName" (a new group's name is proposed) and "FontDraw".
  std::function<int()> autoName;
  std::function<int()> fontDraw;
};

ArrangeEnvironment& GetArrangeEnvironment();
