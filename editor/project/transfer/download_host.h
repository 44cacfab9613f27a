#pragma once
// The download host as the editor fills it: the card copy and the USB transfer are this
// folder's dialogs and the loader is the one beside the program. The application adds the
// project services, the current panel, the reference bar and the loader process it keeps.
#include "editor/project/transfer/dlg_card_copy.h"
#include "editor/project/transfer/dlg_download.h"
#include "editor/project/transfer/dlg_usb_transfer.h"
#include "platform/ui/message_box.h"

class EditorDownloadHost : public DownloadHost {
 public:
  explicit EditorDownloadHost(plat::Window* parent = nullptr) : parent_(parent) {}
  std::string LoaderProgram() const override { return DefaultLoaderProgram(); }
  bool RunCardCopy(const TransferRequest& r) override {
    return RunCardCopyDialog(services(), r, parent_) == plat::kIdOk;
  }
  bool RunUsbTransfer(const TransferRequest& r) override { return RunUsbTransferDialog(*this, r, parent_) == plat::kIdOk; }

 private:
  plat::Window* parent_;
};
