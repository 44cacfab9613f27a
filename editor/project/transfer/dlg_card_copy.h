#pragma once
// "Copy to CF card": exchanges transmission files with a panel's memory card. The card is a
// mounted removable medium (listed from the user's media folders) or a folder chosen with
// "Browse(&B)..."; the layout on it follows the panel code.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editor/project/transfer/dlg_download.h"
#include "platform/base/file.h"
#include "platform/ui/window.h"

class ProjectServices;

// Mount points of removable media: what is mounted below /media/ or /run/media/.
std::vector<std::string> RemovableMediaFolders(const std::string& mountsText);

class CDlgCardCopy : public plat::Dialog {
 public:
  // mode 0: the built transmission file to the card, 1: card to the upload folder, 2: upload
  // folder to the card. The generation flags (600-799, 600-699) choose the layout.
  CDlgCardCopy(ProjectServices& services, int mode, bool thirdGeneration, bool usbCapable,
               std::string transmissionPath, bool ceRuntime = false, plat::Window* parent = nullptr);

  bool OnInitDialog() override;
  void OnOK() override;  // CopyToCard

  // The card folders offered (mount points and chosen folders) as the drive combo lists them.
  const std::vector<std::string>& cards() const { return cards_; }
  // Files copied with their targets, for the report of a test.
  std::vector<std::string> copied;
  // Modes 1 and 2: the base name of the files in the upload folder, as stored.
  std::string uploadName = "NONAME";
  // Modes 0 and 2: the panel model the file sent must be built for (code and colour bits); 0 when
  // not known, and the generation flags decide the kind of file.
  int modelCode = 0;
  int colourBits = 0;

 private:
  void AddCard(const std::string& folder, bool removable);
  void OnBrowse();
  bool MakeCardFolder(const std::string& folder);
  bool CopyMain(const std::string& from, const std::string& to);
  bool CopySecond(const std::string& from, const std::string& to);
  // Modes 0 and 2: reads the transmission file once and checks those bytes (whole and built for
  // the panel); the card then gets these bytes, never the file read again by name. A file that is
  // not sound is refused by name with what is wrong.
  bool ReadSoundTransmission(const std::string& file);

  // The transmission file as it was read and checked, with its times.
  struct CheckedFile {
    std::string path;
    std::vector<uint8_t> bytes;
    std::optional<plat::FileStatus> status;
  };

  ProjectServices& services_;
  int mode_;
  bool third_, usb_;
  std::string transmission_;
  bool ceRuntime_;
  std::vector<std::string> cards_;
  bool failed_ = false;
  std::optional<CheckedFile> checked_;
};

// The card copy for a request of the download or upload dialog: the dialog's result (OK after
// a copy).
int RunCardCopyDialog(ProjectServices& services, const TransferRequest& request, plat::Window* parent = nullptr);
