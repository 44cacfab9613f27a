#pragma once
// The reference bar along the bottom of the main frame: the open project and its panel, and one
// of eight information views in a read-only text; the "Reference" window shows the same text.
#include <string>
#include <string_view>

#include "editor/common/dialogs/tip_controls.h"
#include "editor/res/control_ids.h"
#include "platform/ui/window.h"

class CQxApp;
class IEditFrame;
class Project;

// Texts longer than this stop with "Cannot display any more.".
inline constexpr size_t kReferenceLimit = 32727;

enum ReferenceView {
  kViewCompileErrors, kViewListBrowse, kViewControlsAndParts, kViewTextList, kViewMemory, kViewLibrary,
  kViewDevices, kViewDeviceErrors, kReferenceViews
};

// The text of a view. active: the active editing window (nullptr when none).
bool BuildReferenceText(std::string& out, int view, const CQxApp& app, IEditFrame* active);
// The views one by one.
std::string ListBrowseText(IEditFrame* active, bool withDrawings);
std::string TextListText(const Project* project);
std::string MemoryReportText(const std::string& path);

class CReferenceBar : public plat::Dialog {
 public:
  static constexpr uint32_t kTemplateId = ctl::dlg::ReferenceBarPane;
  CReferenceBar();
  bool OnInitDialog() override;
  void OnSize(plat::Size client) override;
  // Enter and Escape do not end a bar.
  void OnOK() override {}
  void OnCancel() override {}

 private:
  CTipButton popup_, update_;
  CTipComboBox views_;
};

class CDlgReference : public plat::Dialog {
 public:
  static constexpr uint32_t kTemplateId = ctl::dlg::ReferenceWindow;
  explicit CDlgReference(plat::Window* owner);
  bool OnInitDialog() override;
  void OnSize(plat::Size client) override;
  // Escape and the close button hide the window; the bar's button shows it again.
  void OnCancel() override { Hide(); }
  void OnOK() override {}
  void Hide();
  // Shows the hidden window again, without taking the keyboard from the window that has it.
  void Show();
  bool hidden() const { return hidden_; }

 private:
  bool hidden_ = false;
};
