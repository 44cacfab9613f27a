#pragma once
// The "Download" dialog: builds the open project's transmission file through the build library,
// screens by the tick of a timer so that the window stays alive and the build can be stopped, packs
// the project into it for upload when asked, and hands the file to the loader over a serial port,
// to the memory-card copy or to the USB transfer.
#include <memory>
#include <optional>
#include <string>

#include "editor/projectdata/build_records.h"
#include "editor/projectdata/panel_model_table.h"
#include "editor/project/transfer/download_build.h"
#include "platform/base/process.h"
#include "platform/ui/window.h"

class ProjectServices;

// What a transfer dialog is opened with (mode 0: from the PC to the panel).
struct TransferRequest {
  int mode = 0;
  bool thirdGeneration = false;  // panel codes 600-799
  bool usbCapable = false;       // panel codes 600-699
  std::string file;              // the transmission file
  bool ceRuntime = false;        // "CE runtime file transmission(&C)"
  // Modes 1 and 2: the base name of the uploaded files in the upload folder, as stored (the
  // upload dialog's project name, upper-cased).
  std::string uploadName = "NONAME";
  // The panel model (its code and colour bits) that the file sent is checked for: the project's
  // (mode 0) or the one chosen (mode 2); 0 when not known, and the generation flags decide.
  int modelCode = 0;
  int colourBits = 0;
};

// What the dialog needs of the application beyond the project services.
class DownloadHost {
 public:
  virtual ~DownloadHost() = default;
  virtual ProjectServices& services() = 0;
  // The current panel's display kind and colour bits as the application selected them.
  virtual const PanelModel* currentPanel() const = 0;
  // The main frame's reference bar shows the new build log.
  virtual void RefreshReference() {}
  // The loader program ("ferrandy"), and keeping its process for the main frame to end when the
  // editor closes.
  virtual std::string LoaderProgram() const = 0;
  virtual void KeepLoaderProcess(plat::ProcessId) {}
  // The memory-card copy and USB transfer dialogs: true when they ended with OK.
  virtual bool RunCardCopy(const TransferRequest& request) = 0;
  virtual bool RunUsbTransfer(const TransferRequest& request) = 0;
};

// The loader beside the running program, else in the build tree's loader folder.
std::string DefaultLoaderProgram();

// The loader's arguments for a serial download (program path first).
struct SerialLoaderValues {
  std::string loader;
  int width = 0, height = 0, colorBits = 0;
  int comIndex = 0, speedIndex = 0;
  bool firstGeneration = false;
  std::string systemSize, backupSize;  // from the memory report; empty when it could not be read
  std::string file;
};
std::vector<std::string> SerialLoaderArguments(const SerialLoaderValues& v);

// The line under the COM buttons of a transfer dialog (ctl::PortDevice) that shows the device the
// checked port stands for, and its button "Device..." (ctl::PortDeviceButton) that sets the device.
struct PortDeviceControls {
  PortDeviceControls();
  // Shows the device again whenever another port is checked or the device is set.
  void Wire(plat::Dialog& dlg);
  void Show(plat::Window& dlg) const;
  // The port of the checked COM button (1-4); 1 when none is checked.
  static int ChosenComPort(plat::Window& dlg);

  // The loader's settings file, which names the device of each port, and the folder of the
  // devices that the device dialog offers.
  std::string settingsFile;
  std::string deviceFolder = "/dev";
};

class CDlgDownload : public plat::Dialog {
 public:
  // The build runs on a one-shot timer, one tick after another: a tick converts screens, one
  // after the other, until this share of time is spent (a screen whose compiled file is current
  // costs almost nothing), and between two ticks the window handles what arrived meanwhile (a
  // press of "Build stop(&S)" among it, which the next screen step reads). The project's own
  // build after the last screen begins in a tick of its own; it and the packing of the project
  // behind its file go on in pieces (a screen of the link, a few packed files) until the share is
  // spent, too.
  static constexpr int64_t kTickShareMs = 40;

  explicit CDlgDownload(DownloadHost& host, plat::Window* parent = nullptr);
  ~CDlgDownload() override;

  bool OnInitDialog() override;
  bool DoDataExchange(plat::Exchange& dx) override;
  void OnCancel() override;
  void OnDestroy() override;
  void OnTimer(uint32_t id) override;

  bool PrepareBuildData();
  void StartTransmission(bool closeAfterStart);
  // Appends to the message area (the whole text is replaced when the area would reach 32768
  // characters) and selects the new text or puts the caret behind it.
  void AppendMessageText(std::string_view text, bool select = false);
  void AppendMessage(uint32_t textId, bool select = false);

  int mode() const { return build_ ? build_->mode() : 0; }
  // Whether the next tick builds the transmission file or packs the project behind it, rather
  // than converts screens.
  bool nextTickIsProject() const { return build_ && build_->mode() != 0 && !build_->NextStepIsScreen(); }
  uint32_t timerId() const { return timerId_; }
  // The build library's entry points (tests put fakes here).
  DownloadBuildCalls calls;

  // Dialog values.
  std::string projectName, comment, targetPanel;
  int screenCount = 0;
  int comIndex = 0;
  int speedIndex = 0;
  bool compileAll = false, projectTransmission = false, cardCopy = false, usbTransfer = false, ceRuntime = false;
  bool recordsBuilt = false;
  bool smallPanel = false, firstGeneration = false, thirdGeneration = false, usbCapable = false;
  bool setUpDone = false;
  PortDeviceControls portDevice;

 private:
  void UpdateTransferControls();
  void EnableBuildButtons(bool idle);
  void OnCardCopyClicked();
  void OnUsbClicked();
  void StartBuild(bool thenTransmit);
  void BuildTimerStep();
  bool StartTimer(uint32_t ms);
  void StopTimer();
  // Shows the lines appended while they were held.
  void ShowMessages();

  DownloadHost& host_;
  std::string programFolder_, systemFolder_;  // the build records point into these
  int panelCode_ = 0;
  MakeStructureSet records_;
  std::unique_ptr<DownloadBuild> build_;
  uint32_t timerId_ = 0;
  // The message area's text with the lines appended but not yet shown, and its selection.
  struct PendingMessages {
    std::string text;
    int selStart = 0, selEnd = 0;
  };
  std::optional<PendingMessages> pending_;
  bool holdMessages_ = false;
};

// Opens the download dialog for the open project (the download command): the dialog's result.
int RunDownloadDialog(DownloadHost& host, plat::Window* parent = nullptr);

// Box tests and setters for the download dialog's card and USB boxes.
bool IsCardCopyChecked(plat::Window& dlg);
void SetCardCopyCheck(plat::Window& dlg, int state);
bool IsUsbTransferChecked(plat::Window& dlg);
void SetUsbTransferCheck(plat::Window& dlg, int state);
