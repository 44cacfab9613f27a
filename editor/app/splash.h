#pragma once
// The opening window: the "OpeningBMP" picture of the system folder in a frameless window centred
// on the main frame, for two seconds.
#include <memory>

#include "editor/res/control_ids.h"
#include "platform/gdi/surface.h"
#include "platform/ui/window.h"

class CQxApp;

class CDlgSplash : public plat::Dialog {
 public:
  static constexpr uint32_t kTemplateId = ctl::dlg::Splash;
  static constexpr uint32_t kShowMs = 2000;

  CDlgSplash(CQxApp& app, plat::Window* parent);
  bool OnInitDialog() override;
  void OnTimer(uint32_t id) override;
  void OnDestroy() override;
  bool hasPicture() const { return picture_ != nullptr; }

 private:
  CQxApp& app_;
  std::shared_ptr<const plat::Surface> picture_;
  uint32_t timer_ = 0;
};
