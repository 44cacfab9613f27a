#pragma once
// The property dialogs of a library part, a library texture and an arranging part (a part opened
// for editing from its place on a screen): name, comment, the saving area and, for parts, the
// background texture and colour.
#include <string>

#include "editor/elements/owner_draw_combos.h"
#include "platform/ui/window.h"

class CDlgAreaProp : public plat::Dialog {
 public:
  bool OnInitDialog() override;
  bool DoDataExchange(plat::Exchange& dx) override;
  void OnOK() override;

  int left = 0, top = 0, right = 0, bottom = 0;  // inclusive corners, panel dots
  std::string name;
  std::string comment;
  std::string fileName;     // library members only
  std::string textureName;  // parts only
  int backColor = -1;       // parts only

 protected:
  CDlgAreaProp(uint32_t templateId, int width, int height, const ColorRef* table, int count, bool hasFile,
               bool hasBackground, int spinMax, plat::Window* parent);

 private:
  void ShowSize();
  void OnSelectTexture();

  int width_, height_;
  const ColorRef* colors_;
  int colorCount_;
  bool hasFile_, hasBackground_;
  int spinMax_;
  bool initialised_ = false;
  CColorCombo colorList_;
};

class CDlgLibPartProp : public CDlgAreaProp {
 public:
  CDlgLibPartProp(int width, int height, const ColorRef* table, int count, plat::Window* parent = nullptr)
      : CDlgAreaProp(251, width, height, table, count, true, true, -1, parent) {}
};

class CDlgLibTextureProp : public CDlgAreaProp {
 public:
  CDlgLibTextureProp(int width, int height, plat::Window* parent = nullptr)
      : CDlgAreaProp(252, width, height, nullptr, 0, true, false, -1, parent) {}
};

class CDlgArrangedPartProp : public CDlgAreaProp {
 public:
  CDlgArrangedPartProp(int width, int height, const ColorRef* table, int count, plat::Window* parent = nullptr)
      : CDlgAreaProp(253, width, height, table, count, false, true, 32767, parent) {}
};
