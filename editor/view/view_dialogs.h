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

#include <cstdint>
#include <vector>

class CQxDoc;
struct ScreenDisplayInfo;

// "List browse": every drawing, control and arrangement part of the document with its one-line
// list text; the rows the user picks come back as element references (the ElementClass in the
// low word, the slot index in the high word) with the action:
// 0 select, 1 attribute or property, 2 edit the part's contents.
class CDlgListBrowse : public plat::Dialog {
 public:
  CDlgListBrowse(const CQxDoc& doc, const ScreenDisplayInfo& info, plat::Window* parent = nullptr);
  bool OnInitDialog() override;
  void OnOK() override;

  std::vector<uint32_t> references;
  int action = 0;

 private:
  void UpdateButtons();
  void Finish(int chosenAction);

  const CQxDoc& doc_;
  const ScreenDisplayInfo& info_;
};
