#pragma once
// The property sheets of the control types, one class per type (CCtrl and the type's letters),
// all on the framework of ctrl_sheet.h.
#include "editor/properties/ctrl_sheet.h"

// Switch (0x200): Attribute 188, Arrangement and color 194, Operation parameter 195.
class CCtrlSWT : public CCtrlSheet {
 public:
  CCtrlSWT(ControlTable* table, RecordBytes* record, const ScreenDisplayInfo* info, std::string title,
           uint32_t arrangeMode, int32_t restrictedMode, plat::Window* parent = nullptr, int firstPage = 0);
};

// Selector switch (0x201): Attribute 198, Arrangement and color 197, Operation parameter 196.
class CCtrlSEL : public CCtrlSheet {
 public:
  CCtrlSEL(ControlTable* table, RecordBytes* record, const ScreenDisplayInfo* info, std::string title,
           uint32_t arrangeMode, int32_t restrictedMode, plat::Window* parent = nullptr, int firstPage = 0);
};

// Special switch (0x202): Attribute 304, Arrangement and color 305, Operation parameter 306.
class CCtrlTSW : public CCtrlSheet {
 public:
  CCtrlTSW(ControlTable* table, RecordBytes* record, const ScreenDisplayInfo* info, std::string title,
           uint32_t arrangeMode, int32_t restrictedMode, plat::Window* parent = nullptr, int firstPage = 0);
};

// Attribute and Arrangement pages of the switch and the selector switch: each tests the whole
// switch area for overlap with the values the other page shows (its linked page).
class CSwitchAttributePage : public CCtrlPage {
 public:
  using CCtrlPage::CCtrlPage;
  CCtrlPage* arrangement = nullptr;

 protected:
  bool Checks(plat::Exchange& dx) override;
};

class CSwitchArrangementPage : public CCtrlPage {
 public:
  using CCtrlPage::CCtrlPage;
  CCtrlPage* attribute = nullptr;

 protected:
  bool Checks(plat::Exchange& dx) override;
};

class CCtrlTSW0 : public CCtrlPage {
 public:
  CCtrlTSW0(const PageDef& def, CCtrlSheet& sheet);
  // "Select(&S)...": the character lamps and large character lamps of the screen.
  void OnSelectCharacterLamp();

 protected:
  bool Checks(plat::Exchange& dx) override { return CheckAttributes(dx); }
  bool CheckAttributes(plat::Exchange& dx);
};

class CCtrlTSW1 : public CCtrlPage {
 public:
  using CCtrlPage::CCtrlPage;

 protected:
  bool Checks(plat::Exchange& dx) override { return CheckArrangement(dx); }
  bool CheckArrangement(plat::Exchange& dx);
};
