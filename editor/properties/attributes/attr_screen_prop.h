#pragma once
// "Property of screen": the screen's name and comment, and for 16 or 256 colours its palette,
// edited entry by entry with three sliders of 0..64.
#include <array>
#include <string>

#include "editor/properties/attributes/attr_list_box.h"
#include "platform/ui/window.h"

class CDlgScreenProp : public plat::Dialog {
 public:
  explicit CDlgScreenProp(plat::Window* parent = nullptr);

  bool OnInitDialog() override;
  bool DoDataExchange(plat::Exchange& dx) override;

  std::string name;
  std::string comment;
  int colorCount = 0;
  std::array<ColorRef, 256> colors{};

  // The slider position of a channel value and the channel value of a position.
  static int PositionOfChannel(unsigned value) { return static_cast<int>((value + 2) / 4); }
  static unsigned ChannelOfPosition(int position) { return position <= 0 ? 0u : static_cast<unsigned>(position * 4 - 1); }

 private:
  void ShowSelectedColor();
  void OnSlider();
  void OnRestore();
  bool ValidSelection() const;

  CAttrListBox list_;
};
