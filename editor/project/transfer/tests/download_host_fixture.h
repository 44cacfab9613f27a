#pragma once
// A download host for the transfer dialogs' tests: it counts loader starts and reference
// refreshes and records the card copies and USB transfers asked of it.
#include <functional>
#include <string>
#include <vector>

#include "editor/project/tests/project_fixture.h"
#include "editor/project/transfer/dlg_download.h"

class FakeDownloadHost : public DownloadHost {
 public:
  explicit FakeDownloadHost(FakeServices& s, const PanelModel* panel = nullptr) : s_(s), panel_(panel) {}
  ProjectServices& services() override { return s_; }
  const PanelModel* currentPanel() const override { return panel_; }
  void RefreshReference() override { ++refreshes; }
  std::string LoaderProgram() const override { return loader; }
  void KeepLoaderProcess(plat::ProcessId id) override {
    ++loaderStarts;
    plat::WaitProcess(id);
  }
  bool RunCardCopy(const TransferRequest& r) override {
    card.push_back(r);
    if (duringTransfer) duringTransfer();
    return transferOk;
  }
  bool RunUsbTransfer(const TransferRequest& r) override {
    usb.push_back(r);
    return transferOk;
  }

  FakeServices& s_;
  const PanelModel* panel_;
  std::string loader = "/bin/true";
  int refreshes = 0, loaderStarts = 0;
  bool transferOk = true;  // what the card copy and the USB transfer report
  std::vector<TransferRequest> card, usb;
  std::function<void()> duringTransfer;  // called while the card copy runs
};
