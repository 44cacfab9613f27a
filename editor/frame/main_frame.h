#pragma once
// The editor's main frame: menu, four tool bars, the reference bar, the status bar with its clock
// and position panes, the work space of the editing windows, the reference window and the
// drawing-attribute panel; the services other parts call over the open windows; and the order of
// things when the editor is closed.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/app/qx_app.h"
#include "editor/frame/edit_frame.h"
#include "editor/frame/reference_bar.h"
#include "platform/base/clock.h"
#include "platform/ui/backend.h"
#include "platform/ui/child_frame.h"
#include "platform/ui/frame.h"

struct ScreenDisplayInfo;

class CMainFrame : public plat::FrameWindow, public AppFrame {
 public:
  static constexpr plat::CtrlId kStandardBar = 61218, kDrawBar = 61219, kDialogBar = 61221, kControlBar = 61223,
                                kPartsBar = 61224, kStatusBar = 59393;
  static constexpr int kClockPane = 6, kPositionPane = 8;
  static constexpr int kFirstIndicatorPane = 1, kIndicatorCount = 4;  // Kana, CAP, NUM, SCRL

  explicit CMainFrame(CQxApp& app);
  ~CMainFrame() override;

  // ---- AppFrame ----
  bool LoadFrame() override;
  plat::Window& window() override { return *this; }
  void MoveTo(int left, int top, int width, int height) override;
  void ShowFrame(bool maximized) override;
  int CheckVideoDriver() override { return created() ? 1 : 0; }
  void SetProjectField(const char* text) override;
  void SetPanelField(const char* text) override;
  void GetPlacement(bool& maximized, bool& minimized, plat::Rect& rect) const override;
  plat::ChildFrame* OpenDocumentWindow(const EditWindowRequest& request) override { return OpenEditWindow(request); }

  // ---- Seams the program fills ----
  // Makes an editing window of a kind in the work space; nullptr when it cannot.
  std::function<plat::ChildFrame*(CMainFrame&, const EditWindowRequest&)> openEditWindow;
  // The screen windows that the program keeps apart from the editing windows above: whether one
  // holds changes, and closing them all with their questions (false when one refuses).
  std::function<bool()> screenWindowsModified;
  std::function<bool()> closeScreenWindows;
  // Closes the drawing-attribute panel when it is open (the program keeps the panel: its view
  // tools open it).
  std::function<void()> closeAttributePanel;
  // The clock the status bar shows and whether the frame is the foreground window.
  plat::Clock* clock = &plat::DefaultClock();
  std::function<bool()> isForeground = [this] { return plat::CurrentUi().IsForegroundFrame(*this); };

  // ---- Services ----
  CQxApp& app() const { return app_; }
  plat::MdiClient* workSpace() const { return mdi_.get(); }
  plat::ChildFrame* OpenEditWindow(const EditWindowRequest& request);
  void ShowStatusMessage(const char* text);
  void SetPositionText(int format, plat::Point p);
  void ClearPositionText();
  IEditFrame* GetActiveEditFrame() const;
  IEditFrame* FindEditFrame(std::string_view name, uint32_t kind) const;
  void CollectEditFrames(std::vector<IEditFrame*>& out) const;
  bool IsAnyChildModified() const;
  bool SaveAllChildren();
  bool CloseAllEditors();
  plat::Rect GetFreeClientArea() const;
  bool IsFreeAreaCornerEmpty() const;
  // Moves a new child window to the work space's corner (keeping its size) when no editing window
  // stands there.
  void PlaceChildWindow(plat::ChildFrame& child);
  void StoreChildMaximized();
  void TrimControlMenu();
  // Tool bars by bar id, the reference bar and the status bar.
  void ShowControlBar(plat::CtrlId barId, bool show);
  bool IsControlBarVisible(plat::CtrlId barId) const;
  void RestoreInitialLayout();
  // Closes the drawing-attribute panel (through closeAttributePanel).
  void CloseDrawingAttributePanel();
  void GetScreenDisplayInfo(ScreenDisplayInfo& info, bool fromView) const;
  // The reference bar and window.
  bool FillReference(std::string& text, int view);
  void RefreshReference();
  void SetReferenceText(const char* text);
  void ToggleReferenceWindow();
  CReferenceBar& referenceBar() { return bar_; }
  CDlgReference* referenceWindow() const { return reference_.get(); }
  // Windows is shut down or the user logs off: false refuses.
  bool QueryEndSession();
  // The desktop ends the session (the editor is asked to terminate): the settings and the project
  // (its library included) are saved at once, then the editors holding changes are asked to
  // close and, unless one refuses, the settings and the project are saved again and the frame
  // goes without further questions; a refusal keeps the editor. While a dialog or box is open
  // (modalOpen) the windows stay, and false asks to be called again once it has closed.
  bool EndSession(bool modalOpen);
  // The caption: the open project's name, the frame's own title and the active window's.
  void UpdateFrameTitle();
  // The diagnostic probe's text: the kinds, then every shown editing window, then the count.
  std::string DebugProbeText() const;

  // The saved tool-bar layout of the settings file: checked and applied; false after E012.
  bool LoadBarState();
  void SaveBarState();
  uint32_t clockTimer() const { return clockTimer_; }

  // ---- Window ----
  void OnCreate() override;
  void OnDestroy() override;
  void OnClose() override;
  void OnTimer(uint32_t id) override;
  void OnSize(plat::Size client) override;
  // Shift+Win+K pressed three times in a row shows the diagnostic probe; any command between
  // starts the count again.
  bool OnFrameKey(int virtualKey, bool shift, bool ctrl, bool alt) override;
  void OnCommandRequest(plat::CtrlId) override { probePresses_ = 0; }
  void OnIdleUpdate() override;

 private:
  void ClockTick();
  void DockDefault();
  void OnDisplay();
  void OnOption();

  CQxApp& app_;
  std::unique_ptr<plat::MdiClient> mdi_;
  CReferenceBar bar_;
  std::unique_ptr<CDlgReference> reference_;
  std::string referenceText_;
  bool createFailed_ = false;
  uint32_t clockTimer_ = 0;
  int lastFormat_ = 0;
  int lastX_ = 65535, lastY_ = 65535;
  std::string caption_;
  int probePresses_ = 0;
  bool savedForEnd_ = false;
};
