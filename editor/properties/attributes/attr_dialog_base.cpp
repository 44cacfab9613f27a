#include "editor/properties/attributes/attr_dialog_base.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "editor/properties/attributes/attr_services.h"
#include "editor/res/res_tables.h"
#include "platform/ui/backend.h"

namespace {

// Panels whose window went away, waiting to be deleted.
std::vector<std::unique_ptr<CDlgDrawAttr>>& ClosedPanels() {
  static std::vector<std::unique_ptr<CDlgDrawAttr>> closed;
  return closed;
}

}  // namespace

int ColorCountOfBits(int colorBits) { return colorBits == 1 ? 3 : 1 << colorBits; }

int ClampedNumber(const std::string& text, int max) {
  const char* s = text.c_str();
  char* end = nullptr;
  long v = std::strtol(s, &end, 10);
  if (end == s || v < 1) return 1;
  return v > max ? max : static_cast<int>(v);
}

CDlgDrawAttr::CDlgDrawAttr(uint32_t modal, uint32_t templateId, plat::Window* parent)
    : plat::Dialog(qxres::Dialog(templateId), parent), modal_(modal) {}

CDlgDrawAttr::~CDlgDrawAttr() = default;

void CDlgDrawAttr::Setup(uint16_t type, const char* caption, const ColorRef* table, int count, DrawingDefaults& set,
                         bool hasFirstGenRules) {
  drawingType_ = type;
  if (caption) caption_ = caption;
  colorCount_ = count < 0 ? 0 : count > 256 ? 256 : count;
  if (table) {
    for (int i = 0; i < colorCount_; ++i) colors_[i] = table[i];
  }
  set_ = &set;
  firstGen_ = hasFirstGenRules && IsFirstGenerationPanel();
}

int CDlgDrawAttr::SetOwnerPointer(std::unique_ptr<CDlgDrawAttr>* owner) {
  if (modal_ || owner_) return 0;
  owner_ = owner;
  return 1;
}

bool CDlgDrawAttr::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  if (!caption_.empty()) SetCaption(caption_);
  InitControls();
  if (!modal_) {
    Item(plat::kIdOk).Show(false);
    Item(plat::kIdCancel).Show(false);
    PlacePanel();
  }
  ApplyEnabling();
  if (IsFirstGenerationPanel()) DisableFirstGenControls();
  initialised_ = true;
  return true;
}

// Cuts the button row off and takes the panel's place before its window shows (a window moved
// after it has shown may report its first place late, and that place would be kept): where the
// last panel stood, else at the dock's bottom-left corner; inside the screen, and above the
// dock's bottom when it stands in the dock (a taller panel where a shorter one was left).
void CDlgDrawAttr::PlacePanel() {
  plat::Rect r = windowRect();
  const int width = r.Width();
  // The window's frame above the client area, as the dialog was sized (borders and caption).
  const int top = r.Height() - clientSize().cy - 3;
  const plat::Rect& cancel = Item(plat::kIdCancel).pos();
  const int height = top + plat::CurrentUi().DialogUnitsToPixels(plat::Size{0, cancel.top}).cy;
  int left = r.left, y = r.top;
  const DrawingDefaults& d = *set_;
  const bool docked = !dock_.IsEmpty();
  if (d.windowRight != d.windowLeft) {
    left = d.windowLeft;
    y = d.windowTop;
    // A place over the main window stays clear of its bars: it moves into the work space.
    const bool overFrame = left < frame_.right && left + width > frame_.left && y < frame_.bottom &&
                           y + height > frame_.top;
    if (docked && overFrame) {
      left = std::max(std::min(left, dock_.right - width), dock_.left);
      y = std::max(std::min(y, dock_.bottom - height), dock_.top);
    }
  } else if (docked) {
    left = dock_.left;
    y = dock_.bottom - height;
  }
  plat::Size screen = plat::CurrentUi().ScreenClientArea();
  int bottom = screen.cy;
  if (docked && left >= dock_.left && left < dock_.right && y >= dock_.top && y < dock_.bottom)
    bottom = std::min(bottom, dock_.bottom);
  if (left + width > screen.cx) left = screen.cx - width;
  if (y + height > bottom) y = bottom - height;
  left = std::max(left, 0);
  y = std::max(y, 0);
  MoveWindow(plat::Rect{left, y, left + width, y + height});
}

void CDlgDrawAttr::OnOK() {
  if (!modal_) return;  // the panel has no OK: Enter does nothing there
  plat::Dialog::OnOK();
}

void CDlgDrawAttr::OnCancel() {
  if (!modal_ && owner_) {
    DestroyWindow();
    return;
  }
  plat::Dialog::OnCancel();
}

void CDlgDrawAttr::OnDestroy() {
  if (modal_) return;
  const plat::Rect& r = windowRect();
  set_->windowLeft = r.left;
  set_->windowTop = r.top;
  set_->windowRight = r.right;
  set_->windowBottom = r.bottom;
  initialised_ = false;
  if (owner_ && owner_->get() == this) {
    ClosedPanels().push_back(std::move(*owner_));
    owner_ = nullptr;
  }
}

void CDlgDrawAttr::DeleteClosedPanels() { ClosedPanels().clear(); }

void CDlgDrawAttr::Live(plat::CtrlId id, plat::Notify code, std::function<void()> h) {
  On(id, code, [this, h = std::move(h)] {
    if (initialised_) h();
  });
}

void CDlgDrawAttr::EnableIds(std::initializer_list<plat::CtrlId> ids, bool on) {
  for (plat::CtrlId id : ids) {
    if (plat::Control* c = Find(id)) c->Enable(on);
  }
}
