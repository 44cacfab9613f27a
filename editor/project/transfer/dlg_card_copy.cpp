#include "editor/project/transfer/dlg_card_copy.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "editor/app/app_settings.h"
#include "editor/projectdata/project.h"
#include "editor/common/file_routines.h"
#include "editor/common/messages.h"
#include "editor/project/project_services.h"
#include "editor/res/control_ids.h"
#include "editor/res/message_ids.h"
#include "editor/res/res_tables.h"
#include "editor/res/string_table.h"
#include "model/transmission_check.h"
#include "platform/base/file.h"
#include "platform/base/replace_file.h"
#include "platform/base/path.h"
#include "platform/ui/backend.h"
#include "platform/ui/message_box.h"

namespace {

namespace cf = ctl::CopyCFCardDialog;

// The bytes read and written at a time when a file is copied to the card.
constexpr size_t kCopyBlockBytes = 65536;
constexpr uint32_t kCaption = msg::CopyCfCard, kChooseTitle = msg::ChooseFolderMemoryCard, kNoSysMode = msg::SystemModeFileWasNot, kRemovable = msg::Removable, kChosen = msg::Folder2;

const char* const kSecondGenFolders[] = {"Folder1", "Folder2", "Folder3", "Folder4", "Folder5"};

// Copies a file with its times and attributes through a temporary file of its own beside the
// target, which takes the target's name only when complete: the old target stays until then, and
// no file or link found on the card at any name is written through.
bool CopyKeepTimeReplacing(const std::string& from, const std::string& to) {
  if (plat::SameFile(from, to)) return true;
  const auto status = plat::GetFileStatus(from);
  plat::File source;
  if (!status || !source.open(from, plat::OpenMode::Read)) return false;
  plat::PendingFile copy;
  if (!copy.begin(to)) return false;
  std::vector<uint8_t> block(kCopyBlockBytes);
  for (size_t got = 0;;) {
    if (!source.read(block.data(), block.size(), &got)) return false;
    if (got == 0) break;
    if (!copy.write(block.data(), got)) return false;
  }
  return copy.commit() && plat::SetFileStatus(to, *status);
}

// The same for bytes read before: written through a temporary file that takes the target's name
// only when complete.
bool WriteKeepTimeReplacing(const std::vector<uint8_t>& bytes, const std::optional<plat::FileStatus>& status,
                            const std::string& to) {
  plat::PendingFile copy;
  if (!copy.begin(to)) return false;
  for (size_t at = 0; at < bytes.size(); at += kCopyBlockBytes)
    if (!copy.write(bytes.data() + at, std::min(kCopyBlockBytes, bytes.size() - at))) return false;
  return copy.commit() && (!status || plat::SetFileStatus(to, *status));
}

// Mount points in /proc/mounts escape blanks and a few other bytes as octal.
std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 3 < s.size()) {
      int v = 0;
      bool octal = true;
      for (int k = 1; k <= 3; ++k) {
        if (s[i + k] < '0' || s[i + k] > '7') octal = false;
        else v = v * 8 + (s[i + k] - '0');
      }
      if (octal) {
        out += static_cast<char>(v);
        i += 3;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

}  // namespace

std::vector<std::string> RemovableMediaFolders(const std::string& mountsText) {
  std::vector<std::string> out;
  std::istringstream in(mountsText);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string device, mountPoint;
    if (!(fields >> device >> mountPoint)) continue;
    mountPoint = Unescape(mountPoint);
    if (mountPoint.rfind("/media/", 0) == 0 || mountPoint.rfind("/run/media/", 0) == 0) out.push_back(mountPoint);
  }
  return out;
}

CDlgCardCopy::CDlgCardCopy(ProjectServices& services, int mode, bool thirdGeneration, bool usbCapable,
                           std::string transmissionPath, bool ceRuntime, plat::Window* parent)
    : plat::Dialog(qxres::Dialog(ctl::dlg::CopyCFCardDialog), parent),
      services_(services),
      mode_(mode),
      third_(thirdGeneration),
      usb_(usbCapable),
      transmission_(std::move(transmissionPath)),
      ceRuntime_(ceRuntime) {
  OnClicked(cf::Browse, [this] { OnBrowse(); });
}

// The folder as the programs hold paths (code page); the list shows it as the system names it.
void CDlgCardCopy::AddCard(const std::string& folder, bool removable) {
  if (std::find(cards_.begin(), cards_.end(), folder) != cards_.end()) return;
  cards_.push_back(folder);
  Item(cf::Drive).AddString(plat::DiskPath(folder) + " " + qxres::LoadString(removable ? kRemovable : kChosen));
}

bool CDlgCardCopy::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  SetCaption(qxres::LoadString(kCaption));
  plat::Control& folders = Item(cf::Folder);
  const AppSettings& settings = services_.settings();
  if (third_) {
    folders.AddString(usb_ ? "\\QD-3v" : "\\YraCE");
    folders.SetCurSel(0);
    folders.Enable(false);
  } else {
    for (const char* f : kSecondGenFolders) folders.AddString(std::string("\\") + f);
    folders.SetCurSel(std::clamp(settings.FlashDir, 0, 4));
  }
  std::string mounts;
  if (auto bytes = plat::LoadFile("/proc/mounts")) mounts.assign(bytes->begin(), bytes->end());
  for (const auto& m : RemovableMediaFolders(mounts)) AddCard(plat::StoredPath(m), true);
  // The card used last time, when it was a folder of its own choosing.
  if (!settings.FlashDrive.empty() && settings.FlashDrive[0] == '/' && FolderExists(settings.FlashDrive))
    AddCard(settings.FlashDrive, false);
  int chosen = 0;
  for (size_t i = 0; i < cards_.size(); ++i)
    if (cards_[i] == settings.FlashDrive) chosen = static_cast<int>(i);
  Item(cf::Drive).SetCurSel(cards_.empty() ? -1 : chosen);
  return true;
}

void CDlgCardCopy::OnBrowse() {
  plat::FolderDialogSpec spec{qxres::LoadString(kChooseTitle), plat::DiskPath(services_.settings().FlashDrive)};
  if (plat::CurrentUi().RunFolderDialog(spec) != plat::kIdOk || spec.folder.empty()) return;
  const std::string folder = plat::StoredPath(spec.folder);
  AddCard(folder, false);
  const auto at = std::find(cards_.begin(), cards_.end(), folder) - cards_.begin();
  Item(cf::Drive).SetCurSel(static_cast<int>(at));
}

bool CDlgCardCopy::MakeCardFolder(const std::string& folder) {
  if (FolderExists(folder) || MakeFolder(folder)) return true;
  ShowFileError(msg::E007, folder.c_str(), msg::WhyFolder);
  return false;
}

bool CDlgCardCopy::CopyMain(const std::string& from, const std::string& to) {
  if (checked_ && checked_->path == from) {
    if (WriteKeepTimeReplacing(checked_->bytes, checked_->status, to)) {
      copied.push_back(to);
      return true;
    }
  } else if (FileExists(from) && CopyKeepTimeReplacing(from, to)) {
    copied.push_back(to);
    return true;
  }
  ShowWarningIdsWithText(msg::E011, to.c_str(), msg::WhyCopy);
  failed_ = true;
  return false;
}

// The second file of a layout mirrors the source: copied when there, removed when not.
bool CDlgCardCopy::CopySecond(const std::string& from, const std::string& to) {
  if (!FileExists(from)) {
    DeleteFileIfExists(to);
    return false;
  }
  if (CopyKeepTimeReplacing(from, to)) {
    copied.push_back(to);
    return true;
  }
  return false;
}

bool CDlgCardCopy::ReadSoundTransmission(const std::string& file) {
  // Without the model, the layout's generation: 600-699, 700-799, or the second generation.
  const int code = modelCode != 0 ? modelCode : usb_ ? 650 : third_ ? 750 : 450;
  CheckedFile read{file, {}, plat::GetFileStatus(file)};
  auto bytes = plat::LoadFile(file, kTransmissionFileLimit);
  plat::Result<TransmissionFacts> checked =
      bytes ? CheckTransmissionFile(*bytes, ExpectationForModel(code, colourBits))
            : plat::Result<TransmissionFacts>(plat::Fail("it cannot be read: " + bytes.error()));
  if (checked) {
    read.bytes = std::move(*bytes);
    checked_ = std::move(read);
    return true;
  }
  ShowWarningShownTexts(TransmissionRefusalText(plat::DiskPath(file), checked.error()).c_str(), nullptr, nullptr);
  failed_ = true;
  return false;
}

void CDlgCardCopy::OnOK() {
  const int folderIndex = Item(cf::Folder).curSel();
  const int drive = Item(cf::Drive).curSel();
  if (folderIndex < 0 || folderIndex > 4 || drive < 0 || drive >= static_cast<int>(cards_.size())) return;
  AppSettings& settings = services_.settings();
  const std::string card = cards_[drive];
  settings.FlashDrive = card;
  settings.FlashDir = folderIndex;
  const std::string upx = services_.uploadFolder();
  if (mode_ == 1 && !FolderExists(upx) && !MakeFolder(upx)) {
    ShowFileError(msg::E007, upx.c_str(), msg::WhyFolder);
    return;
  }
  failed_ = false;
  copied.clear();
  checked_.reset();
  // A transmission file goes to a card only whole and built for the panel, as a download by the
  // loader does, and the card gets the very bytes that were checked: a file changed since the
  // build's own check (while this dialog was open) is checked now, once, and is not read again.
  // The card is not written otherwise.
  if (mode_ != 1) {
    const std::string file = mode_ == 0 ? transmission_ : upx + uploadName + (third_ ? ".YP6" : ".YP5");
    if (FileExists(file) && !ReadSoundTransmission(file)) return;
  }
  if ((third_ && !usb_)) {
    const std::string dir = card + "/YraCE";
    if (!MakeCardFolder(dir)) return;
    if (mode_ == 0) {
      CopyMain(transmission_, dir + "/UserData.YP6");
      const std::string sysMode = plat::FolderOf(transmission_) + "/SYSMODE.YS6";
      if (!CopySecond(sysMode, dir + "/SysMode.YS6"))
        ShowWarningTexts(qxres::LoadString(kNoSysMode).c_str(), sysMode.c_str(), nullptr);
    } else if (mode_ == 1) {
      CopyMain(dir + "/UserData.YP6", upx + uploadName + ".YP6");
      CopySecond(dir + "/SysMode.YS6", upx + uploadName + ".YS6");
    } else {
      CopyMain(upx + uploadName + ".YP6", dir + "/UserData.YP6");
      CopySecond(upx + uploadName + ".YS6", dir + "/SysMode.YS6");
    }
  } else if (usb_) {
    const std::string dir = card + "/QD-3v";
    if (!MakeCardFolder(dir)) return;
    if (mode_ == 0) {
      CopyMain(transmission_, dir + "/UserData.YP6");
      if (ceRuntime_) {
        std::string runtime, link;
        FindPanelRuntime(runtime, services_.programFolder());
        if (!runtime.empty()) CopyMain(runtime, dir + "/YRACE.exe");
        FindPanelLinkLibrary(link, services_.programFolder(), services_.project().options[0]);
        if (!link.empty()) CopyMain(link, dir + "/QUELVO.dll");
      }
    } else if (mode_ == 1) {
      CopyMain(dir + "/UserData.YP6", upx + uploadName + ".YP6");
    } else {
      CopyMain(upx + uploadName + ".YP6", dir + "/UserData.YP6");
    }
  } else {
    if (mode_ != 1)
      for (const char* f : kSecondGenFolders)
        if (!MakeCardFolder(card + "/" + f)) return;
    const std::string dir = card + "/" + kSecondGenFolders[folderIndex];
    if (mode_ == 0) {
      CopyMain(transmission_, dir + "/Screen.YP5");
      DeleteFileIfExists(dir + "/Screen.CTL");
    } else if (mode_ == 1) {
      CopyMain(dir + "/Screen.YP5", upx + uploadName + ".YP5");
      CopySecond(dir + "/Screen.CTL", upx + uploadName + ".CTL");
    } else {
      CopyMain(upx + uploadName + ".YP5", dir + "/Screen.YP5");
      CopySecond(upx + uploadName + ".CTL", dir + "/Screen.CTL");
    }
  }
  // A reported failure leaves the dialog open, so that the caller does not close as after a copy.
  if (!failed_) EndDialog(plat::kIdOk);
}

int RunCardCopyDialog(ProjectServices& services, const TransferRequest& r, plat::Window* parent) {
  CDlgCardCopy dlg(services, r.mode, r.thirdGeneration, r.usbCapable, r.file, r.ceRuntime, parent);
  dlg.uploadName = r.uploadName;
  dlg.modelCode = r.modelCode;
  dlg.colourBits = r.colourBits;
  return dlg.DoModal();
}
