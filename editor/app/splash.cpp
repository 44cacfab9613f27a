#include "editor/app/splash.h"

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
  plat::Size dlu = tmpl().size;
  if (bitmap && size.width > 0 && size.height > 0) {
    picture_ = std::make_shared<const plat::Surface>(std::move(*bitmap));
    // Dialog units of the bitmap's pixels plus a frame of 2 units on every side.
    int w = (size.width * 4 + 5) / 6, h = (size.height * 8 + 12) / 13;
    dlu = plat::Size{w + 4, h + 4};
    plat::Control& pic = Item(ctl::Splash::Picture);
    pic.SetPos(plat::Rect{2, 2, 2 + w, 2 + h});
    pic.SetBitmap(picture_);
    pic.Show(true);
  }
  // Centred on the parent, in pixels.
  plat::Size px = plat::CurrentUi().DialogUnitsToPixels(dlu);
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
