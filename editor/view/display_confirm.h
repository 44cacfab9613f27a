#pragma once
// "Display confirmation": the open screen, library part or texture once more at 100 %, in the
// colours of a chosen display device (EL, LCD, 16 colours, 256 colours, monochrome), with
// controls as images and parts as pictures whatever the view shows; no grid and no marks.
#include <string>

#include "editor/elements/gdi_toolkit.h"
#include "platform/gdi/surface.h"
#include "platform/ui/window.h"

class CQxDoc;

// The devices in the order of their radio buttons.
enum DisplayDevice : int { kDeviceNone = -1, kDeviceEL = 0, kDeviceLCD = 1, kDevice16 = 2, kDevice256 = 3, kDeviceMono = 4 };

// The device a panel starts with: 256 colours for 8 colour bits, 16 for 4, otherwise by the
// display kind ("EL", "LCD"; "TFT" and "STN" monochrome); none for any other kind.
int InitialDisplayDevice(int colorBits, const std::string& displayKind);

// Paints the document as the device shows it into `out`: the picture (the area's size) at (1, 1)
// framed one pixel outside, grey along the left and top and white along the right and bottom.
// `info` is the dialog's copy of the view's record; its palette and depth are set for the paint.
void PaintDisplayConfirm(plat::Surface& out, ScreenDisplayInfo& info, const ScreenDisplayInfo& view, CQxDoc& doc,
                         int device);

class CDlgDisplayConfirm : public plat::Dialog {
 public:
  CDlgDisplayConfirm(const char* title, int x, int y, const ScreenDisplayInfo& info, CQxDoc& doc,
                     plat::Window* parent = nullptr);

  bool OnInitDialog() override;
  int device() const { return device_; }
  bool usable() const { return usable_; }
  // The dialog's copy of the view's record.
  const ScreenDisplayInfo& displayInfo() const { return copy_; }
  // The picture shown (the picture framed), empty when there is none.
  const plat::Surface& picture() const { return picture_; }

 private:
  void Repaint();

  plat::DialogTemplate own_;
  std::string title_;
  int x_, y_;
  ScreenDisplayInfo view_;
  ScreenDisplayInfo copy_;
  CQxDoc& doc_;
  int device_ = kDeviceNone;
  bool usable_ = false;
  int width_ = 0, height_ = 0;
  plat::Surface picture_;
};
