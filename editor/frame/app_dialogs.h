#pragma once
// The application's small dialogs: the version box, "Display" (bars and the active window's
// display) and "Option" (snapshot, list display, task and download options).
#include "editor/frame/edit_frame.h"
#include "editor/res/control_ids.h"
#include "platform/ui/window.h"

class CQxApp;
class CMainFrame;

class CDlgVersion : public plat::Dialog {
 public:
  static constexpr uint32_t kTemplateId = ctl::dlg::Version;
  CDlgVersion(int editionNumber, plat::Window* parent = nullptr);
  bool OnInitDialog() override;

 private:
  int edition_;
};

class CDlgDisplay : public plat::Dialog {
 public:
  static constexpr uint32_t kTemplateId = ctl::dlg::Display;
  static constexpr int kZooms[5] = {50, 75, 100, 150, 200};
  // The button, and the result the dialog ends with when it is pressed.
  static constexpr plat::CtrlId kDefaultAfterAll = ctl::Display::DefaultAfterAll;
  explicit CDlgDisplay(CMainFrame& frame);
  bool OnInitDialog() override;
  bool DoDataExchange(plat::Exchange& dx) override;
  void OnOK() override;
  void OnCancel() override;

 private:
  void ReadBars();
  void Apply(bool asDefaults);

  CMainFrame& frame_;
  IEditFrame* active_ = nullptr;
  bool graphic_ = false, libraryPart_ = false, program_ = false;
  int bars_[6] = {};
  ViewDisplay preset_, display_;
  int zoomIndex_ = 2, presetZoomIndex_ = 2;
  int editBar_ = 0;
};

class CDlgOption : public plat::Dialog {
 public:
  static constexpr uint32_t kTemplateId = ctl::dlg::Options;
  CDlgOption(CQxApp& app, plat::Window* parent = nullptr);
  bool OnInitDialog() override;
  bool DoDataExchange(plat::Exchange& dx) override;
  void OnOK() override;

 private:
  void UpdateDependents();
  CQxApp& app_;
  bool code200to399_ = false, code600to699_ = false, code600to799_ = false;
  int snapOn_ = 0, snap_ = 0, snapX_ = 0, snapY_ = 0;
  int briefList_ = 0, largeIcon_ = 0, autoScale_ = 0, autoName_ = 0, compile_ = 0, curXor_ = 0;
  int port_ = 0, speed_ = 0, card_ = 0, usb_ = 0;
};
