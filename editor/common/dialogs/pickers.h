#pragma once
// Small modal dialogs that let other dialogs offer a choice: an icon of the application's icon
// list, one text of a short list shown next to its field, a file through the system's file
// dialog, and a 16-bit value as sixteen bit buttons. The pickers that belong to a field open at a
// screen point with an alignment: 0 the template's place, 1 left edge at x, 2 centred on x,
// 3 right edge at x; they are moved back inside the full-screen client area on the right and at
// the bottom.
#include <cstdint>
#include <string>
#include <vector>

#include "editor/res/control_ids.h"
#include "platform/ui/backend.h"
#include "platform/ui/window.h"

// The application's icon image lists (small and big), set by the application at start.
void SetAppIconLists(const plat::ImageList* small, const plat::ImageList* big);

// Moves a window to a screen point by the alignment rule above.
void PlaceAtPoint(plat::Window& wnd, int x, int y, int alignment);

// Icon list-view routines of the icon dialogs.
void SetIconListImages(plat::Control& listView, bool big);
void InsertIconItem(plat::Control& listView, int image);
void SetIconItemImage(plat::Control& listView, int image);

// "Select icon": after OK, iconIndex holds the chosen icon.
class CDlgSelectIcon : public plat::Dialog {
 public:
  explicit CDlgSelectIcon(plat::Window* parent = nullptr);
  int iconIndex = -1;

  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void FillIcons();
};

// "Browse": a list of texts placed at a field; after OK, selected is the chosen index.
class CDlgBrowse : public plat::Dialog {
 public:
  CDlgBrowse(int x, int y, int alignment, std::vector<std::string> texts, plat::Window* parent = nullptr);
  int selected = -1;

  bool OnInitDialog() override;
  void OnOK() override;

 private:
  int x_, y_, alignment_;
  std::vector<std::string> texts_;
};

// The system file dialog with the editor's own title ("Select file" when none is given) and OK
// button text "Select(&S)".
class CDlgSelectFile {
 public:
  CDlgSelectFile(bool open, const char* defaultExt, const char* fileName, uint32_t flags, const char* filter,
                 const char* title, plat::Window* parent = nullptr);
  int DoModal();
  const std::string& GetPathName() const { return spec_.fileName; }
  const plat::FileDialogSpec& spec() const { return spec_; }

 private:
  plat::FileDialogSpec spec_;
};

// "Bit browse": sixteen bit buttons, bit 15 at the left; after OK, value holds the bits.
class CDlgBitBrowse : public plat::Dialog {
 public:
  CDlgBitBrowse(int x, int y, int alignment, uint16_t value, plat::Window* parent = nullptr);
  uint16_t value;

  // Button of bit i.
  static plat::CtrlId BitButton(int bit) { return ctl::BitBrowse::Bit0 - static_cast<plat::CtrlId>(bit); }

  bool OnInitDialog() override;
  void OnOK() override;

 private:
  int x_, y_, alignment_;
};
