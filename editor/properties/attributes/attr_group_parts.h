#pragma once
// "Group parts": the properties of a new group part made of the selected arrangement parts of a
// screen (name, comment, state, background, margins). The view builds the group from them.
#include <string>

#include "editor/elements/gdi_toolkit.h"
#include "editor/elements/owner_draw_combos.h"
#include "model/slot_table.h"
#include "platform/ui/window.h"

class CDlgGroupParts : public plat::Dialog {
 public:
  CDlgGroupParts(const PartTable* parts, const ScreenDisplayInfo* display, plat::Window* parent = nullptr);

  bool OnInitDialog() override;
  bool DoDataExchange(plat::Exchange& dx) override;

  int backColor = 0;
  std::string comment;
  int removable = 1;
  std::string name;
  int state = 0;  // 0 normal, 1 frozen, 2 halftone, 3 close
  std::string texture;
  int copyBackground = 0;
  int marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;

 private:
  void OnSelectTexture();

  const PartTable* parts_;
  const ScreenDisplayInfo* display_;
  CColorCombo colorList_;
};
