#pragma once
// The properties asked for before the view draws a scale or a regular polygon: "Property of
// scale" (direction and number of divisions) and "Property of polygon" (number of corners).
#include "platform/ui/window.h"

class CDlgScaleProp : public plat::Dialog {
 public:
  // mode 1 a line scale, 0 a circle scale (no direction).
  explicit CDlgScaleProp(int mode, plat::Window* parent = nullptr);
  bool OnInitDialog() override;
  bool DoDataExchange(plat::Exchange& dx) override;

  int mode;
  int direction = 0;   // 0 X axis, 1 Y axis
  int divisions = 8;   // 1 to 640
};

class CDlgPolygonProp : public plat::Dialog {
 public:
  explicit CDlgPolygonProp(plat::Window* parent = nullptr);
  bool OnInitDialog() override;
  bool DoDataExchange(plat::Exchange& dx) override;

  int corners = 3;  // 3 to 48
};
