#pragma once
// "Library" (template 282): the user picks one member of a class by its picture. A class tree on
// the left; on the right six small or two large previews of the selected class's members with a
// scroll bar. A click on a picture chooses the member and closes the dialog.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/library/library_lists.h"
#include "editor/library/preview_button.h"
#include "editor/res/control_ids.h"

class CDlgLibSelect : public plat::Dialog {
 public:
  // kind 0..3; mode 0 open, 1 select; category slot index or -1; placement rectangle (screen
  // coordinates, in and out) or null.
  CDlgLibSelect(uint32_t kind, uint32_t mode, ScreenDisplayInfo* info, int categorySlot, plat::Rect* placement,
                plat::Window* parent = nullptr);
  ~CDlgLibSelect() override;

  std::string chosenName;

  bool OnInitDialog() override;
  void OnDestroy() override;
  bool OnKeyDown(plat::CtrlId focus, int virtualKey, bool shift, bool ctrl) override;

  // For tests and the window: the state of the pictures.
  uint32_t displayMode() const { return displayMode_; }
  int firstIndex() const { return first_; }
  int memberCount() const { return static_cast<int>(names_.size()); }
  const std::vector<std::string>& memberNames() const { return names_; }
  CLibPreviewButton& smallButton(int k) { return small_[static_cast<size_t>(k)]; }
  CLibPreviewButton& largeButton(int k) { return large_[static_cast<size_t>(k)]; }

  static constexpr plat::CtrlId kSmallIds[6] = {ctl::LibrarySelect::Small1, ctl::LibrarySelect::Small2,
                                                ctl::LibrarySelect::Small3, ctl::LibrarySelect::Small4,
                                                ctl::LibrarySelect::Small5, ctl::LibrarySelect::Small6};
  static constexpr plat::CtrlId kLargeIds[2] = {ctl::LibrarySelect::Large1, ctl::LibrarySelect::Large2};

 private:
  void OnClassChanged();
  void FillButtons();
  void OnScroll();
  void Choose(uint32_t modeOfButton, int k);
  void OnDialogMouse(plat::Point client);

  uint32_t kind_, mode_;
  ScreenDisplayInfo* info_;
  int categorySlot_;
  plat::Rect* placement_;
  bool big_ = false, autoScale_ = false;
  std::array<CLibPreviewButton, 6> small_;
  std::array<CLibPreviewButton, 2> large_;
  uint32_t displayMode_ = 0;
  int first_ = 0;
  std::vector<std::string> names_, files_, texts_;
};
