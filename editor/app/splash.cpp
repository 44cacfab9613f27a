#include "editor/app/splash.h"

#include <algorithm>

#include "editor/app/qx_app.h"
#include "editor/common/bitmap_file.h"
#include "editor/common/dialogs/dialog_setup.h"
#include "editor/res/res_tables.h"
#include "platform/base/path.h"
#include "platform/gdi/dc.h"
#include "platform/ui/backend.h"

CDlgSplash::CDlgSplash(CQxApp& app, plat::Window* parent) : Dialog(qxres::Dialog(kTemplateId), parent), app_(app) {}

bool CDlgSplash::OnInitDialog() {
  Dialog::OnInitDialog();
  plat::Dc dc;
  BitmapSize size;
  std::optional<plat::Surface> bitmap;
  if (!app_.settings.OpeningBMP.empty()) {
    bitmap = LoadBitmapFile(dc, plat::ResolvePath(app_.systemFolder + app_.settings.OpeningBMP), &size);
  }
  // The window is frameless: without a picture it keeps its template's size; with one, its client
  // area is the picture, dot for dot.
  plat::Size px = plat::CurrentUi().DialogUnitsToPixels(tmpl().size);
  if (bitmap && size.width > 0 && size.height > 0) {
    picture_ = std::make_shared<const plat::Surface>(std::move(*bitmap));
    px = plat::Size{size.width, size.height};
    // Controls are placed in dialog units: the picture takes the fewest units that hold all its
    // dots, from the corner it is drawn from; the window cuts off the rest.
    const plat::Size unit = plat::CurrentUi().DialogUnitsToPixels(plat::Size{4, 8});
    const int w = (size.width * 4 + unit.cx - 1) / std::max(unit.cx, 1);
    const int h = (size.height * 8 + unit.cy - 1) / std::max(unit.cy, 1);
    plat::Control& pic = Item(ctl::Splash::Picture);
    pic.SetPos(plat::Rect{0, 0, w, h});
    pic.SetBitmap(picture_);
    pic.Show(true);
  }
  // Centred on the parent, in pixels.
  plat::Rect around = parent() ? parent()->windowRect() : plat::Rect{0, 0, 0, 0};
  int cx = (around.left + around.right) / 2, cy = (around.top + around.bottom) / 2;
  MoveWindow(plat::Rect{cx - px.cx / 2, cy - px.cy / 2, cx - px.cx / 2 + px.cx, cy - px.cy / 2 + px.cy});
  SetClientSize(px);
  timer_ = SetFreeTimer(*this, kShowMs);
  if (timer_ == 0) DestroyWindow();
  return true;
}

void CDlgSplash::OnTimer(uint32_t id) {
  if (id != timer_) return;
  KillTimer(timer_);
  timer_ = 0;
  DestroyWindow();
}

void CDlgSplash::OnDestroy() {
  if (timer_ != 0) KillTimer(timer_);
  timer_ = 0;
  if (created() && Find(ctl::Splash::Picture)) Item(ctl::Splash::Picture).SetBitmap(nullptr);
  picture_.reset();
  if (app_.splash == this) app_.splash = nullptr;
}
