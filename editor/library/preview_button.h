#pragma once
// The owner-drawn button of the browse dialog that shows one library member as a picture: a
// library part, a group of parts, a texture or a bitmap, fitted into its box or shown at 1:1 from
// its top-left corner, with the member's comment shown in a status field while the mouse is over
// it.
#include <cstdint>
#include <string>

#include "editor/common/dialogs/tip_controls.h"
#include "platform/gdi/dc.h"
#include "platform/ui/window.h"

struct ScreenDisplayInfo;

class CLibPreviewButton : public CTipButton {
 public:
  // Attaches to the window's owner-drawn control: its drawing and mouse go through this button.
  void AttachButton(plat::Window& wnd, plat::CtrlId id);

  // Stores the member (null texts keep the stored ones); true only when name, file and text were
  // all given and the display info is set. The caller has the button drawn again.
  bool SetMember(uint32_t mode, const char* name, const char* file, const char* text, bool autoScale,
                 ScreenDisplayInfo* info, plat::Window* statusDialog, plat::CtrlId statusId);
  void ShowStatus(bool show);
  void DrawItem(plat::DrawItem& di);
  // The preview box inside an item of the size (x0, y0, width, height).
  static void PreviewBox(uint32_t mode, int width, int height, int& x0, int& y0, int& bw, int& bh);
  // The drawn size of a member of sw x sh in a box of bw x bh.
  static void FitSize(bool autoScale, int sw, int sh, int& bw, int& bh);

  uint32_t mode = 0;
  std::string name, file, text;
  bool autoScale = false;
  ScreenDisplayInfo* displayInfo = nullptr;
  plat::Window* statusDialog = nullptr;
  plat::CtrlId statusId = 0;
};

// Draw a member file at (0, 0) in member coordinates: false for a file that cannot be read or is
// damaged. They show no message: the picture says "Preview failed." in its place.
bool DrawPartPreview(plat::Dc& dc, ScreenDisplayInfo& info, const std::string& name, const std::string& file);
bool DrawGroupPreview(plat::Dc& dc, ScreenDisplayInfo& info, const std::string& name, const std::string& file);
bool DrawTexturePreview(plat::Dc& dc, ScreenDisplayInfo& info, const std::string& name, const std::string& file);
bool DrawBitmapPreview(plat::Dc& dc, ScreenDisplayInfo& info, const std::string& name, const std::string& file);
