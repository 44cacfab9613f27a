/*
 * Shows the version box and lets the user change the display of bars and windows and the
 * application's options. Display and Option copy the current state into plain int members when
 * constructed, DoDataExchange moves those members to and from the controls, and OnOK uses them
 * only after UpdateData(true) succeeds. In Display, clicks on bars, rulers, zoom and the edit bar
 * act on the frame or window at once, while the other choices wait for Apply. Option touches the
 * application's settings only in OnOK. Display keeps a pointer to the edit frame that was active
 * at construction, so that frame must outlive the dialog.
 */
#include "editor/frame/app_dialogs.h"

#include "editor/projectdata/app_texts.h"
#include "editor/app/qx_app.h"
#include "editor/common/dialogs/dialog_setup.h"
#include "editor/doc/doc_kinds.h"
#include "editor/doc/qx_doc.h"
#include "editor/frame/main_frame.h"
#include "editor/res/control_ids.h"
#include "editor/res/message_ids.h"
#include "editor/res/pictures.h"
#include "editor/res/res_tables.h"

namespace {

constexpr uint32_t kProductTavrosk = msg::Tavrosk310E, kProductOrvelle = msg::OrvelleV531TeR1, kVersionText = msg::ScreenEditorForOperatorPanels;

namespace disp = ctl::Display;
namespace opt = ctl::Options;

// The six bar checks and the bars they stand for.
constexpr plat::CtrlId kBarChecks[6] = {disp::StandardBar, disp::DrawBar,      disp::ControlBar,
                                        disp::PartsBar,    disp::ReferenceBar, disp::StatusBar};
// Paired by index with kBarChecks, so the order of both must change together; the reference check
// stands for kDialogBar.
constexpr plat::CtrlId kBarIds[6] = {CMainFrame::kStandardBar, CMainFrame::kDrawBar,   CMainFrame::kControlBar,
                                     CMainFrame::kPartsBar,    CMainFrame::kDialogBar, CMainFrame::kStatusBar};
// The drawing-window controls with their group box and labels.
constexpr uint32_t kDrawingControls[] = {
    disp::DrawingWindowGroup, disp::Gauge,        disp::SwitchGridLabel, disp::GridNone,     disp::GridLower,
    disp::GridUpper,          disp::PartsLabel,   disp::PartsNone,       disp::PartsFrame,   disp::PartsPicture,
    disp::PartsBoth,          disp::ControlLabel, disp::ControlNone,     disp::ControlFrame, disp::ControlImage,
    disp::ControlBoth,        disp::ZoomLabel,    disp::Zoom50,          disp::Zoom75,       disp::Zoom100,
    disp::Zoom150,            disp::Zoom200};
constexpr uint32_t kProgramControls[] = {disp::ProgramWindowGroup, disp::EditBar};

constexpr uint32_t kSnapOutside = msg::SizeSnapshotOutside, kXOffsetOutside = msg::XOffsetSnapshotOutside, kYOffsetOutside = msg::YOffsetSnapshotOutside;
constexpr EditLimit kOptionLimits[] = {{opt::Snap, 3, 0x2000}, {opt::SnapX, 2, 0x2000}, {opt::SnapY, 2, 0x2000}};
// DoDataExchange checks the same ranges again on saving, so a changed range has to be changed
// there too.
constexpr SpinRange kOptionSpins[] = {{opt::SnapSpin, 1, 100}, {opt::SnapXSpin, 0, 19}, {opt::SnapYSpin, 0, 19}};
constexpr uint32_t kSerialControls[] = {opt::PortGroup,  opt::Com1,        opt::Com2,       opt::Com3,     opt::Com4,
                                        opt::SpeedGroup, opt::Speed115200, opt::Speed38400, opt::Speed9600};

}  // namespace

// ---- Version ---------------------------------------------------------------------------------------

CDlgVersion::CDlgVersion(int editionNumber, plat::Window* parent)
    : Dialog(qxres::Dialog(kTemplateId), parent), edition_(editionNumber) {}

bool CDlgVersion::OnInitDialog() {
  Dialog::OnInitDialog();
  Item(ctl::Version::Icon).SetBitmap(std::make_shared<const plat::Surface>(qxres::IconPicture(128, true)));
  // Edition 1 gets the first product text, any other number the second.
  Item(ctl::Version::Product).SetText(AppText(edition_ == 1 ? kProductTavrosk : kProductOrvelle));
  Item(ctl::Version::VersionText).SetText(AppText(kVersionText));
  return true;
}

// ---- Display ---------------------------------------------------------------------------------------

CDlgDisplay::CDlgDisplay(CMainFrame& frame) : Dialog(qxres::Dialog(kTemplateId), &frame), frame_(frame) {
  for (int i = 0; i < 6; ++i) bars_[i] = frame.IsControlBarVisible(kBarIds[i]) ? 1 : 0;
  active_ = frame.GetActiveEditFrame();
  CBaseDoc* doc = active_ ? active_->document() : nullptr;
  // GetViewDisplay fills preset_ as a side effect of this test and is reached only for a document
  // kind inside the range. If it fails, graphic_ stays false and the drawing controls are
  // disabled.
  if (doc && doc->kind >= kDocScreen && doc->kind <= kDocLibraryTexture && active_->GetViewDisplay(preset_)) {
    graphic_ = true;
    libraryPart_ = doc->kind == kDocLibraryPart;
    // Picks the first zoom step that is not below the window's zoom: 120 passes over 50, 75 and
    // 100 and gives index 3 (150). Index 4 is left for anything above 200.
    presetZoomIndex_ = 4;
    for (int i = 0; i < 5; ++i) {
      if (kZooms[i] >= preset_.zoom) {
        presetZoomIndex_ = i;
        break;
      }
    }
    zoomIndex_ = presetZoomIndex_;
  } else if (doc && doc->kind == kDocProgram) {
    program_ = true;
    editBar_ = active_->EditToolBarVisible() ? 1 : 0;
  }
  // The controls edit display_; preset_ keeps what the window had, which Apply needs for the
  // background.
  display_ = preset_;

  for (int i = 0; i < 6; ++i) {
    OnClicked(kBarChecks[i], [this, i] { frame_.ShowControlBar(kBarIds[i], Item(kBarChecks[i]).check() != 0); });
  }
  // The frame changes the bars itself here, so the six checks are read back from it.
  OnClicked(disp::RestoreLayout, [this] {
    frame_.RestoreInitialLayout();
    ReadBars();
  });
  OnClicked(disp::Gauge, [this] {
    if (graphic_) active_->ShowRulers(Item(disp::Gauge).check() != 0);
  });
  OnClicked(disp::EditBar, [this] {
    if (program_) active_->ShowEditToolBar(Item(disp::EditBar).check() != 0);
  });
  // Relies on the five zoom buttons having consecutive ids in the order of kZooms: i = 3 is both
  // Zoom150 and 150.
  for (int i = 0; i < 5; ++i) {
    OnClicked(disp::Zoom50 + static_cast<plat::CtrlId>(i), [this, i] {
      if (graphic_) active_->SetZoom(kZooms[i]);
    });
  }
  // Applies like OK and also stores the choices as defaults. The dialog ends with the button's own
  // id, which lets a caller tell this from a plain OK.
  OnClicked(kDefaultAfterAll, [this] {
    if (!UpdateData(true)) return;
    Apply(true);
    EndDialog(static_cast<int>(kDefaultAfterAll));
  });
}

void CDlgDisplay::ReadBars() {
  for (int i = 0; i < 6; ++i) Item(kBarChecks[i]).SetCheck(frame_.IsControlBarVisible(kBarIds[i]) ? 1 : 0);
}

bool CDlgDisplay::OnInitDialog() {
  Dialog::OnInitDialog();
  if (!graphic_) EnableDlgItems(*this, kDrawingControls, static_cast<int>(std::size(kDrawingControls)), 0);
  // Background is not in kDrawingControls, so its state depends on libraryPart_ alone.
  if (!libraryPart_) Item(disp::Background).Enable(false);
  if (!program_) EnableDlgItems(*this, kProgramControls, static_cast<int>(std::size(kProgramControls)), 0);
  Item(kDefaultAfterAll).Enable(graphic_ || program_);
  return true;
}

bool CDlgDisplay::DoDataExchange(plat::Exchange& dx) {
  for (int i = 0; i < 6; ++i) dx.Check(kBarChecks[i], bars_[i]);
  dx.Check(disp::Gauge, display_.rulers)
      .Radio(disp::GridNone, display_.switchGrid)
      .Radio(disp::PartsNone, display_.partView)
      .Radio(disp::ControlNone, display_.controlView)
      .Check(disp::Background, display_.background)
      .Radio(disp::Zoom50, zoomIndex_)
      .Check(disp::EditBar, editBar_);
  return true;
}

// The bars are missing here because their clicks have already taken effect. With asDefaults the
// choices also go to the settings, from which FillViewEnvironment fills the view's settings.
void CDlgDisplay::Apply(bool asDefaults) {
  AppSettings& s = frame_.app().settings;
  if (graphic_) {
    // An index outside the table leaves display_.zoom as it was.
    if (zoomIndex_ >= 0 && zoomIndex_ < 5) display_.zoom = kZooms[zoomIndex_];
    // Only a library part can change its background; other drawings get back the value they came
    // with.
    if (!libraryPart_) display_.background = preset_.background;
    active_->ApplyViewDisplay(display_);
    if (asDefaults) {
      s.ChildGauge = display_.rulers;
      s.ChildZoom = display_.zoom;
      s.SwGrid = display_.switchGrid;
      s.PartView = display_.partView;
      s.CtrlView = display_.controlView;
      if (libraryPart_) s.BackTex = display_.background;
    }
  } else if (program_ && asDefaults) {
    s.ChildEdit = editBar_;
  }
}

void CDlgDisplay::OnOK() {
  if (!UpdateData(true)) return;
  Apply(false);
  EndDialog(plat::kIdOk);
}

void CDlgDisplay::OnCancel() {
  // Zoom clicks have already changed the window, so the step chosen at construction is set again.
  if (graphic_) active_->SetZoom(kZooms[presetZoomIndex_]);
  EndDialog(plat::kIdCancel);
}

// ---- Option ----------------------------------------------------------------------------------------

CDlgOption::CDlgOption(CQxApp& app, plat::Window* parent) : Dialog(qxres::Dialog(kTemplateId), parent), app_(app) {
  const AppSettings& s = app.settings;
  code200to399_ = app.IsPanelCode200to399();
  code600to699_ = app.IsPanelCode600to699();
  code600to799_ = app.IsPanelCode600to799();
  snapOn_ = s.SnapOn;
  snap_ = s.Snap;
  snapX_ = s.SnapX;
  snapY_ = s.SnapY;
  briefList_ = s.BriefList;
  largeIcon_ = s.LargeIcon;
  autoScale_ = s.AutoScale;
  autoName_ = s.AutoName;
  compile_ = s.Compile;
  curXor_ = s.CurXor;
  port_ = s.SerialPort;
  speed_ = s.BaudRate;
  if (code600to699_) {
    // Card is off only when Usb alone is stored: Flash 0 and Usb 0 give card 1, Flash 0 and Usb 1
    // give card 0. One of the two is thus checked when the dialog opens.
    card_ = (s.Flash || (!s.Flash && !s.Usb)) ? 1 : 0;
    usb_ = s.Usb ? 1 : 0;
  } else {
    // Usb is not offered for these panels, so OK stores it as 0.
    card_ = s.Flash ? 1 : 0;
    usb_ = 0;
  }
  // Checking Card clears Usb. On 600to799 panels a click cannot uncheck Card, as there is no
  // serial choice to fall back on; elsewhere unchecking it brings the serial controls back.
  OnClicked(opt::Card, [this] {
    plat::Control& card = Item(opt::Card);
    if (card.check()) Item(opt::Usb).SetCheck(0);
    if (code600to799_) card.SetCheck(1);
    UpdateDependents();
  });
  // Behaves like a radio button: clicking it again leaves it checked, and choosing Card takes it
  // off.
  OnClicked(opt::Usb, [this] {
    Item(opt::Usb).SetCheck(1);
    Item(opt::Card).SetCheck(0);
    UpdateDependents();
  });
}

bool CDlgOption::OnInitDialog() {
  Dialog::OnInitDialog();
  LimitEditFields(*this, kOptionLimits, static_cast<int>(std::size(kOptionLimits)));
  SetSpinRanges(*this, kOptionSpins, static_cast<int>(std::size(kOptionSpins)));
  // These panels have neither Usb nor serial, so Card is checked and locked. This comes before
  // UpdateDependents, which reads the check.
  if (code600to799_ && !code600to699_) {
    Item(opt::Card).SetCheck(1);
    Item(opt::Card).Enable(false);
  }
  UpdateDependents();
  return true;
}

void CDlgOption::UpdateDependents() {
  bool card = Item(opt::Card).check() != 0;
  bool serial = !code600to799_ && !card;
  EnableDlgItems(*this, kSerialControls, static_cast<int>(std::size(kSerialControls)), serial ? 1 : 0);
  // Must follow the group call above, which would otherwise enable this speed again.
  if (!card && code200to399_) Item(opt::Speed115200).Enable(false);
  Item(opt::Usb).Enable(code600to699_);
}

bool CDlgOption::DoDataExchange(plat::Exchange& dx) {
  // Speed index 0 is the 115200 button, which UpdateDependents disables for these panels, so
  // loading moves the choice to index 1 (38400).
  if (!dx.Saving() && code200to399_ && speed_ == 0) speed_ = 1;
  dx.Check(opt::SnapOn, snapOn_).Int(opt::Snap, snap_, kSnapOutside);
  // Runs only while the exchange is still good, so an earlier failure is not replaced by this one.
  // 1 and 100 pass, 0 and 101 fail with the focus control given as Snap.
  if (dx.Saving() && dx.ok() && (snap_ < 1 || snap_ > 100)) return dx.Fail(kSnapOutside, opt::Snap);
  dx.Int(opt::SnapX, snapX_, kXOffsetOutside);
  if (dx.Saving() && dx.ok() && (snapX_ < 0 || snapX_ > 19)) return dx.Fail(kXOffsetOutside, opt::SnapX);
  dx.Int(opt::SnapY, snapY_, kYOffsetOutside);
  if (dx.Saving() && dx.ok() && (snapY_ < 0 || snapY_ > 19)) return dx.Fail(kYOffsetOutside, opt::SnapY);
  dx.Check(opt::BriefList, briefList_)
      .Check(opt::LargeIcon, largeIcon_)
      .Check(opt::AutoScale, autoScale_)
      .Check(opt::AutoName, autoName_)
      .Check(opt::CompileOnSave, compile_)
      .Check(opt::CursorXor, curXor_)
      .Radio(opt::Com1, port_)
      .Radio(opt::Speed115200, speed_)
      .Check(opt::Card, card_)
      .Check(opt::Usb, usb_);
  // A number field that failed in Int skips its range check, so that failure is returned here.
  return dx.ok();
}

void CDlgOption::OnOK() {
  if (!UpdateData(true)) return;
  AppSettings& s = app_.settings;
  s.SnapOn = snapOn_;
  s.Snap = snap_;
  s.SnapX = snapX_;
  s.SnapY = snapY_;
  s.BriefList = briefList_;
  s.LargeIcon = largeIcon_;
  s.AutoScale = autoScale_;
  s.AutoName = autoName_;
  s.Compile = compile_;
  s.CurXor = curXor_;
  // A negative index means no button is chosen; the stored port or speed then stays.
  if (port_ >= 0) s.SerialPort = port_;
  if (speed_ >= 0) s.BaudRate = speed_;
  s.Flash = card_;
  s.Usb = usb_;
  EndDialog(plat::kIdOk);
}
