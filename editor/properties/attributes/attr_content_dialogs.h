#pragma once
// The attribute dialogs of the drawings that carry content: character (text), bitmap and
// texture drawings. The bitmap and texture dialogs name a member of the project's library and
// can pick it in the library browser.
#include <string>

#include "editor/elements/owner_draw_combos.h"
#include "editor/properties/attributes/attr_dialog_base.h"

class CDlgDrawText : public CDlgDrawAttr {
 public:
  CDlgDrawText(uint32_t modal, const char* caption, const ColorRef* table, int count, DrawingDefaults& set,
               plat::Window* parent = nullptr);
  int SetPalette(const ColorRef* table) override;
  bool DoDataExchange(plat::Exchange& dx) override;

  std::string text;
  int sizeX = 0, sizeY = 0, rotate = 0, calculate = 0, textColor = 0, backColor = 0, shadow = 0, shadowColor = 0;

 protected:
  void InitControls() override;
  void ApplyEnabling() override;
  void DisableFirstGenControls() override;

 private:
  CColorCombo textColors_, backColors_, shadowColors_;
};

// What the bitmap and texture dialogs share: the member name, its library text and the browser.
class CDlgDrawMember : public CDlgDrawAttr {
 protected:
  CDlgDrawMember(uint32_t modal, uint32_t templateId, int libraryKind, plat::Window* parent);
  void InitMember(char* field, size_t size);
  void RefreshFileField();
  void OnSelect();
  int libraryKind_;
  char* nameField_ = nullptr;
  size_t nameSize_ = 0;
};

class CDlgDrawBitmap : public CDlgDrawMember {
 public:
  CDlgDrawBitmap(uint32_t modal, const char* caption, const ColorRef* table, int count, DrawingDefaults& set,
                 plat::Window* parent = nullptr);
  int SetPalette(const ColorRef* table) override;
  bool DoDataExchange(plat::Exchange& dx) override;

  std::string name;
  int colorMode = 0, transparent = 0, calculate = 0;

 protected:
  void InitControls() override;
  void ApplyEnabling() override;

 private:
  CColorCombo modes_;
};

class CDlgDrawTexture : public CDlgDrawMember {
 public:
  CDlgDrawTexture(uint32_t modal, const char* caption, const ColorRef* table, int count, DrawingDefaults& set,
                  plat::Window* parent = nullptr);
  int SetPalette(const ColorRef* table) override;
  bool DoDataExchange(plat::Exchange& dx) override;

  std::string name;
  int reamX = 1, reamY = 1, traceFrame = 0, rotate = 0;

 protected:
  void InitControls() override;
  void DisableFirstGenControls() override;
};
