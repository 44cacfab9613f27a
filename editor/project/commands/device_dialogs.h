#pragma once
// The device editor: "Edit device" shows the device list of the last build, lets the user
// filter it and change, replace or renumber the devices of selected rows, and on OK has the build
// library rewrite the screens (first-generation screens are then converted back into the
// project's screen files). "Change device", "Replace device", "Device Addition" and "Squeeze
// device" collect the input of its operations.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "buildlib/kiltrum.h"
#include "editor/common/dialogs/tip_controls.h"
#include "platform/ui/window.h"
#include "restore/draxel.h"

class ProjectServices;

// The on-screen keyboard or ten-key pad under a Set button, its result put into the field.
void OpenKeyboardForField(plat::Window& dlg, plat::CtrlId field, plat::CtrlId button, int maxLength);
void OpenTenKeyForField(plat::Window& dlg, plat::CtrlId field, plat::CtrlId button);

using DeviceCheckCall = int (*)(const MKC_PROJ99* project, const char* device);

class CDlgChangeDevice : public plat::Dialog {
 public:
  // With a project and a check, OK takes only a device that a build of the project takes.
  explicit CDlgChangeDevice(const char* present, plat::Window* parent = nullptr,
                            const MKC_PROJ99* project = nullptr, DeviceCheckCall check = nullptr);
  std::string presentDevice;
  std::string newDevice;

  bool OnInitDialog() override;
  bool DoDataExchange(plat::Exchange& dx) override;
  // A device the project's PLC type refuses is named in a warning, and the field keeps the focus.
  void OnOK() override;

 private:
  const MKC_PROJ99* project_;
  DeviceCheckCall check_;

 private:
  CTipButton set_;
};

class CDlgReplaceDevice : public plat::Dialog {
 public:
  explicit CDlgReplaceDevice(plat::Window* parent = nullptr);
  std::string newDevice;      // the replacement
  std::string deviceToFind;   // the text to replace

  bool OnInitDialog() override;
  bool DoDataExchange(plat::Exchange& dx) override;
  // An empty new device is asked about: it would delete the found text from every selected row.
  void OnOK() override;
  // Tab goes from field to field, past the Set buttons.
  bool OnKeyDown(plat::CtrlId focus, int virtualKey, bool shift, bool ctrl) override;

 private:
  CTipButton setFind_, setNew_;
};

class CDlgAddDevice : public plat::Dialog {
 public:
  explicit CDlgAddDevice(plat::Window* parent = nullptr);
  int radix = 1;  // 0 octal, 1 decimal, 2 hexadecimal
  int value = 1;

  bool OnInitDialog() override;
  bool DoDataExchange(plat::Exchange& dx) override;
  void OnOK() override;

 private:
  CTipButton set_;
};

class CDlgSqueezeDevice : public plat::Dialog {
 public:
  explicit CDlgSqueezeDevice(plat::Window* parent = nullptr);
  int method = 1;  // 0 all, 1 screen, 2 screen and part, 3 device, 4 screen and device
  std::string screenText, partsText, deviceText;

  bool OnInitDialog() override;
  bool DoDataExchange(plat::Exchange& dx) override;
  void OnOK() override;
  // Enables the text groups that the chosen method needs.
  void UpdateGroups();

 private:
  int CheckedMethod() const;
  CTipButton set_[3];
};

// The build library's device rewrite, the single-file conversion back into a screen file and
// the device check; tests put their own in their place.
struct DeviceEditCalls {
  int (*deviceOperation)(DEV_LIST99*) = DeviceOperation99;
  int32_t (*convertSingle)(INFO*) = Ov3to5Single;
  DeviceCheckCall checkDevice = CheckDevice99;
};

// One row of the list: the entry it shows and what the sorts compare.
struct DeviceListItem {
  uint32_t index = 0;
  uint32_t lineNumber = 0;
  char screen[10] = {};
  char oldDevice[24] = {};
};

class CDlgEditDevice : public plat::Dialog {
 public:
  explicit CDlgEditDevice(ProjectServices& app, plat::Window* parent = nullptr, DeviceEditCalls calls = {});
  ~CDlgEditDevice() override;

  // Reads the project's device list: 1 read, 0 failed.
  int LoadDeviceList();

  bool OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnDestroy() override;

  void FillList();
  void UpdateStatusLine();
  // Returns false when the walk over the selected rows is to stop.
  bool ChangeItem(int row);
  // A row's device after the replacement or the addition; none when the row is left as it is.
  std::optional<std::string> ReplaceInItem(int row, const std::string& find, const std::string& replacement);
  std::optional<std::string> AddToItem(int row, int radix, int value);
  void ApplySqueeze(int method, const std::string& screen, const std::string& part, const std::string& device);

  const DEV_LIST99& devices() const { return devices_; }
  bool modified() const { return modified_ != 0; }

 private:
  void OnSelChange();
  void OnColumnClick();
  void OnChange();
  void OnReplace();
  void OnAddition();
  void OnSqueeze();
  void MarkChanged();
  bool FillCheckRecord(MKC_PROJ99& record);
  bool StoreCheckedDevices(const std::vector<std::pair<int, std::string>>& edits);
  DEV_ENTRY* EntryOfRow(int row);
  void SetRowDevice(int row, const DEV_ENTRY& e);
  void ConvertFirstGeneration(const std::vector<std::pair<std::string, int64_t>>& before);

  ProjectServices& app_;
  DeviceEditCalls calls_;
  int loaded_ = 0;
  DEV_LIST99 devices_{};
  int modified_ = 0;
  int nextOrder_[7] = {0, 1, 1, 1, 1, 1, 1};
  std::vector<DeviceListItem> items_;
};

// The application's device-edit command after its own checks: constructs the editor, reads the
// device list and shows the editor; false (nothing shown) when the list cannot be read.
bool RunEditDeviceDialog(ProjectServices& app, plat::Window* parent = nullptr);
