/*
 * Renders data files into small pictures and runs the dialog that offers them as rows to choose
 * from. A row's paint asks the list box for its thumbnail, which is rendered on first need through
 * RenderThumbnail and RenderContent and then cached. The dialog owns the name and path vectors and
 * the auto-scale value; the list box reads them through pointers, so they have to outlive its use
 * of them. Rows are added before the dialog opens, because the row count is taken when it
 * initialises. Content failures found while painting are collected and shown later from a timer.
 */
#include "editor/project/commands/screen_preview.h"

#include <algorithm>
#include <memory>
#include <new>

#include "editor/common/code_page_text.h"
#include "editor/common/messages.h"
#include "editor/render/library_members.h"
#include "editor/render/screen_render.h"
#include "editor/res/control_ids.h"
#include "editor/res/message_ids.h"
#include "editor/res/res_tables.h"
#include "editor/res/string_table.h"
#include "editor/view/screen_view.h"
#include "model/data_file.h"
#include "model/slot_table.h"
#include "platform/gdi/dc.h"
#include "platform/ui/backend.h"
#include "platform/ui/cursor.h"

namespace {

namespace pv = ctl::PreviewDialog;
constexpr uint32_t kReportTimer = 1;

constexpr uint32_t kPreviewFailed = msg::PreviewFailed;

// Works on any table with a count for which GetElementSlot has an overload; an index that yields
// no slot is skipped.
template <typename Table>
void DrawDrawings(plat::Dc& dc, ScreenDisplayInfo& info, Table& drawings) {
  for (int i = 0; i < drawings.count; ++i)
    if (const ElementSlot* s = GetElementSlot(drawings, i)) DrawDrawingSlot(dc, info, *s, nullptr);
}
void DrawParts(plat::Dc& dc, ScreenDisplayInfo& info, PartTable& parts) {
  for (int i = 0; i < parts.count; ++i)
    if (const PartSlot* s = GetPartSlot(parts, i)) DrawPartSlot(dc, info, *s, nullptr);
}

// Renders the content of the file by its kind into the DC: false when it cannot be read.
bool RenderContent(plat::Dc& dc, ScreenDisplayInfo& info, uint16_t kind, const std::string& name,
                   const std::string& path) {
  // Bitmaps are drawn through a temporary drawing element that refers to the file by name, not
  // from bytes loaded here. A name longer than 8 characters draws nothing but still returns true,
  // so its thumbnail stays in the background colour and no failure is reported.
  if (kind == kFileBitmap) {
    uint32_t w = 0, h = 0;
    if (!ReadBitmapFileSize(w, h, path)) return false;
    if (name.size() > 8) return true;
    // The box corners are inclusive: a 640 x 480 bitmap gives (0,0) to (639,479).
    const Rect16 box{{0, 0}, {static_cast<int16_t>(w - 1), static_cast<int16_t>(h - 1)}};
    ElementSlot slot;
    CopyDrawingRecord(slot, MakeBitmapDrawing(box, name, 0, 0));
    if (slot.Used()) DrawDrawingSlot(dc, info, slot, nullptr);
    // The slot's record is released by hand, whether or not it was drawn.
    FreeElementRecord(slot);
    return true;
  }
  auto bytes = LoadDataFile(path, false);
  if (!bytes) return false;
  switch (kind) {
    case kFileScreen: {
      auto data = std::make_unique<ScreenData>();
      if (!ReadScreenData(*data, *bytes, path)) return false;
      // A screen is shown in its own colours, as its window and the panel show it: its colour
      // numbers mean the entries of its own palette, which need not be the panel's.
      ScreenDisplayInfo own = info;
      // Only the depth and palette come from the file's header. The rest, such as the zoom set by
      // RenderThumbnail, stays as in the caller's info, which is not changed because own is a
      // copy.
      const ScreenDisplayInfo header = MakeScreenDisplayInfo(data->header, 100, RenderOptions{});
      own.colorBits = header.colorBits;
      own.palette = header.palette;
      const int colours = std::min(ColorCountOfDepth(own.colorBits), 256);
      plat::PalettePtr before = SelectScreenPalette(dc, own.palette.data(), colours);
      // Must follow the palette selection above, so that the elements are drawn with the palette
      // now in the DC.
      own.drawPalette = dc.palette();
      // Covers the panel's colour 0, which the thumbnail was filled with, by the screen's own
      // colour 0 over the area of the screen.
      dc.FillRect(plat::Rect{0, 0, data->header.Width(), data->header.Height()},
                  plat::Brush::MakeSolid(GetPaletteColor(own, 0)));
      // A screen's controls are not part of its preview.
      DrawDrawings(dc, own, data->drawings);
      DrawParts(dc, own, data->parts);
      if (before) dc.SelectPalette(before);
      return true;
    }
    case kFilePart: {
      auto data = std::make_unique<LibraryPartData>();
      if (!ReadLibraryPartData(*data, *bytes, path)) return false;
      PartInfo part;
      // Without part information the background stays as the caller filled it. The order of
      // drawing matters: texture first, then drawings, then controls on top.
      if (data->header.GetPartInfo(part)) {
        const Rect16 all{{0, 0}, {static_cast<int16_t>(data->header.Width() - 1), static_cast<int16_t>(data->header.Height() - 1)}};
        DrawBackgroundTexture(dc, info, part.backColor, part.backTexture, all);
      }
      DrawDrawings(dc, info, data->drawings);
      for (int i = 0; i < data->controls.count; ++i)
        if (const ElementSlot* s = GetElementSlot(data->controls, i)) DrawControlSlot(dc, info, *s, nullptr);
      return true;
    }
    case kFileGroup: {
      auto data = std::make_unique<PartListData>();
      if (!ReadPartListData(*data, *bytes, path)) return false;
      DrawParts(dc, info, data->parts);
      return true;
    }
    case kFileTexture: {
      auto data = std::make_unique<DrawingListData>();
      if (!ReadDrawingListData(*data, *bytes, path)) return false;
      DrawDrawings(dc, info, data->drawings);
      return true;
    }
    // A kind without a case here ends as invalid content.
    default: return false;
  }
}

}  // namespace

// Failure has two stages. When the size cannot be read, the status is kNoSize and the message text
// is painted into the picture itself; when the content cannot be read, the picture is blank and
// the message ids are returned for the caller to show. The info is changed during rendering and
// put back before returning.
Thumbnail RenderThumbnail(const std::string& name, const std::string& path, bool autoScale, ScreenDisplayInfo& info) {
  Thumbnail t;
  const plat::ColorRef background = GetPaletteColor(info, 0);
  t.picture = plat::Surface(kThumbnailWidth, kThumbnailHeight, background);
  const uint16_t kind = GetDataFileKind(path);
  uint32_t sw = 0, sh = 0;
  bool sized = false;
  // Relies on the kinds from kFileScreen to kFileTexture being one unbroken range of numbers.
  if (kind >= kFileScreen && kind <= kFileTexture) sized = ReadDataFileSize(sw, sh, path) != 0;
  else if (kind == kFileBitmap) sized = ReadBitmapFileSize(sw, sh, path) != 0;
  if (!sized) {
    t.status = Thumbnail::kNoSize;
    plat::Dc dc(&t.picture);
    dc.SetBkMode(plat::BkMode::Transparent);
    dc.SetTextColor(plat::kBlack);
    dc.TextOut(0, 0, qxres::LoadString(kPreviewFailed));
    return t;
  }

  // w and h are the size of the output inside the thumbnail; without auto scale they stay at the
  // full 128 x 96.
  int w = kThumbnailWidth, h = kThumbnailHeight;
  bool scaled = false;
  if (autoScale) {
    if (sw <= static_cast<uint32_t>(kThumbnailWidth) && sh <= static_cast<uint32_t>(kThumbnailHeight)) {
      w = static_cast<int>(sw);
      h = static_cast<int>(sh);
    } else {
      // Compares the aspect ratios by cross multiplication, in 64 bits so that large sizes do not
      // overflow. A 100 x 400 picture gives 51200 > 9600, so the height fills 96 and the width
      // becomes 100 * 96 / 400 = 24. A 640 x 480 picture gives 61440 on both sides and takes the
      // other branch, with height 480 * 128 / 640 = 96.
      if (uint64_t(sh) * kThumbnailWidth > uint64_t(sw) * kThumbnailHeight) {
        if (sh) w = static_cast<int>(uint64_t(sw) * kThumbnailHeight / sh);
      } else if (sw) {
        h = static_cast<int>(uint64_t(sh) * kThumbnailWidth / sw);
      }
      scaled = true;
    }
  }
  // The number of palette entries to select: 4 bits give 16, 8 bits and more give 256, and a depth
  // of 1 is a case of its own with 3.
  const int colours = info.colorBits == 1 ? 3 : 1 << std::clamp<int>(info.colorBits, 1, 8);
  plat::Dc mem(&t.picture);
  mem.SetMapMode(plat::MapMode::Anisotropic);
  plat::PalettePtr selected = SelectScreenPalette(mem, info.palette.data(), colours);
  if (scaled) {
    // The renderers keep drawing in the picture's own coordinates; the mapping shrinks them to the
    // output size.
    mem.SetWindowExt(plat::Point{static_cast<int>(sw), static_cast<int>(sh)});
    mem.SetViewportExt(plat::Point{std::max(w, 1), std::max(h, 1)});
  }
  mem.SetBkMode(plat::BkMode::Transparent);
  // The same info serves the other rows and the row painting, so zoom and palette are saved here
  // and restored below. Running out of memory is caught before the restore, so that path puts them
  // back too.
  const uint32_t oldZoom = info.zoom;
  plat::PalettePtr oldPalette = info.drawPalette;
  info.zoom = 100;
  info.drawPalette = mem.palette();
  bool ok = false;
  try {
    ok = RenderContent(mem, info, kind, name, path);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  info.drawPalette = oldPalette;
  info.zoom = oldZoom;
  mem.SelectPalette(selected);
  if (!ok) {
    // What was drawn before the failure goes: the thumbnail stays empty.
    t.picture = plat::Surface(kThumbnailWidth, kThumbnailHeight, background);
    t.status = Thumbnail::kContentInvalid;
    t.headline = kind == kFileScreen ? msg::E236 : kind == kFileBitmap ? msg::E224 : msg::E235;
    t.explanation = kind == kFileScreen ? msg::WhyScreenFile : kind == kFileBitmap ? msg::WhyBitmapFile : msg::WhyPartsFile;
    return t;
  }
  // Only the output size is copied to the list: dots that the mapping rounded beyond it stay in
  // the background colour.
  if (autoScale)
    for (int y = 0; y < kThumbnailHeight; ++y)
      for (int x = 0; x < kThumbnailWidth; ++x)
        if (x >= w || y >= h) t.picture.Set(x, y, background);
  t.status = Thumbnail::kRendered;
  return t;
}

// ---- The thumbnail list ----------------------------------------------------------------------

void CPreviewListBox::Attach(plat::Window& wnd, plat::CtrlId id) {
  wnd_ = &wnd;
  id_ = id;
  plat::Control& c = wnd.Item(id);
  c.SetItemHeight(kPreviewRowHeight);
  // The handler captures this object, so it must stay at its address for as long as the control
  // can draw.
  c.SetDrawHandler([this](plat::DrawItem& di) { DrawItem(di); });
}

// Nothing changes when a pointer is null. Rows are added only to an attached control, so Attach
// comes first.
bool CPreviewListBox::SetItems(const std::vector<std::string>* names, const std::vector<std::string>* paths,
                               const uint32_t* autoScale, ScreenDisplayInfo* info) {
  if (!names || !paths || !autoScale || !info) return false;
  names_ = names;
  paths_ = paths;
  autoScale_ = autoScale;
  info_ = info;
  // The shorter vector decides: 5 names and 4 paths make 4 rows. Entries appended later are not
  // seen until the next call.
  count_ = static_cast<int>(std::min(names->size(), paths->size()));
  thumbnails_.assign(static_cast<size_t>(count_), std::nullopt);
  reported_.assign(static_cast<size_t>(count_), false);
  if (wnd_) {
    plat::Control& c = wnd_->Item(id_);
    c.ResetContent();
    // The names are kept as stored; the list's rows carry them as the file system shows them.
    for (int i = 0; i < count_; ++i) c.AddString(ShownFileName((*names)[static_cast<size_t>(i)]));
  }
  return true;
}

bool CPreviewListBox::SelectIndex(int i) {
  if (!wnd_) return false;
  plat::Control& c = wnd_->Item(id_);
  if (i >= 0 && i < count_) return c.SetCurSel(i);
  c.SetCurSel(-1);
  return true;
}

// The record of reported rows is kept, so a broken file that is rendered again is not reported a
// second time.
void CPreviewListBox::ResetThumbnails() {
  thumbnails_.assign(static_cast<size_t>(count_), std::nullopt);
  // Touch the control so that the back end paints every row again.
  if (wnd_) wnd_->Item(id_).ModifyStyle(0, 0);
}

// The index must be in range, which DrawItem checks. The reference holds until the thumbnails are
// reset or set anew.
const Thumbnail& CPreviewListBox::ThumbnailOf(int index) {
  std::optional<Thumbnail>& slot = thumbnails_[static_cast<size_t>(index)];
  if (!slot) {
    plat::WaitCursor wait;
    slot = RenderThumbnail((*names_)[static_cast<size_t>(index)], (*paths_)[static_cast<size_t>(index)],
                           *autoScale_ != 0, *info_);
    // A file without a readable size is not reported, since its thumbnail already carries the
    // message.
    if (slot->status == Thumbnail::kContentInvalid && !reported_[static_cast<size_t>(index)]) {
      reported_[static_cast<size_t>(index)] = true;
      failed_.push_back(index);
      if (onFailure) onFailure();
    }
  }
  return *slot;
}

// Returns copies and empties the pending list before the caller shows anything, so failures found
// by a paint in the meantime start a new list.
std::vector<std::pair<std::string, Thumbnail>> CPreviewListBox::TakeFailures() {
  std::vector<std::pair<std::string, Thumbnail>> out;
  for (int i : failed_) out.emplace_back((*paths_)[static_cast<size_t>(i)], *thumbnails_[static_cast<size_t>(i)]);
  failed_.clear();
  return out;
}

void CPreviewListBox::DrawItem(plat::DrawItem& di) {
  if (!di.surface || !names_ || !paths_ || !info_ || di.item < 0 || di.item >= count_) return;
  plat::Dc dc(di.surface);
  const int L = 0, T = 0, R = di.surface->width(), B = di.surface->height();
  // A full draw paints everything; a selection change touches the frame alone, so the thumbnail is
  // not copied again.
  if (di.action & plat::kDrawEntire) {
    dc.FillRect(plat::Rect{L, T, R, B}, plat::Brush::MakeSolid(plat::kWhite));
    // A one-dot border in palette colour 0 around the thumbnail.
    dc.FillRect(plat::Rect{L + 2, T + 2, L + 132, T + 100}, plat::Brush::MakeSolid(GetPaletteColor(*info_, 0)));
    const Thumbnail& t = ThumbnailOf(di.item);
    // The picture starts at (3,3), inside the 130 x 98 box filled above, and is clipped to the
    // row's surface.
    for (int y = 0; y < kThumbnailHeight && T + 3 + y < B; ++y)
      for (int x = 0; x < kThumbnailWidth && L + 3 + x < R; ++x) di.surface->Set(L + 3 + x, T + 3 + y, t.picture.Get(x, y));
    dc.SetBkMode(plat::BkMode::Transparent);
    plat::ColorRef old = dc.SetTextColor(plat::kBlack);
    dc.TextOut(L + 133, T + 3, (*names_)[static_cast<size_t>(di.item)]);
    dc.SetTextColor(old);
  }
  // Losing the selection paints the frame white to erase the red one. A full draw of an unselected
  // row needs no frame, as its background is already white.
  const bool selected = (di.state & plat::kItemSelected) != 0;
  if (selected && (di.action & (plat::kDrawEntire | plat::kDrawSelect)))
    dc.FrameRect(plat::Rect{L, T, R, B}, plat::Brush::MakeSolid(plat::Rgb(255, 0, 0)));
  else if (!selected && (di.action & plat::kDrawSelect))
    dc.FrameRect(plat::Rect{L, T, R, B}, plat::Brush::MakeSolid(plat::kWhite));
}

// ---- The dialog ------------------------------------------------------------------------------

CDlgPreview::CDlgPreview(const char* title, const plat::Rect* placement, ScreenDisplayInfo* info,
                         uint32_t placementFlag, PreviewSettings settings, plat::Window* parent)
    : plat::Dialog(qxres::Dialog(ctl::dlg::PreviewDialog), parent),
      info_(info),
      placementFlag_(placementFlag),
      settings_(std::move(settings)) {
  // Replaces the default of 1 before the list or the check box reads it.
  if (settings_.load) autoScale = settings_.load();
  if (title) title_ = title;
  if (placement) placement_ = *placement;
  OnClicked(pv::AutoScale, [this] { OnAutoScale(); });
  On(pv::PreviewList, plat::Notify::SelChange, [this] { UpdateOkButton(); });
  On(pv::PreviewList, plat::Notify::DoubleClicked, [this] { OnOK(); });
}

CDlgPreview::~CDlgPreview() {
  // The setting is stored on destruction, so a changed check box is remembered after Cancel as
  // well as after OK.
  if (settings_.store) settings_.store(autoScale);
}

// Names and paths must stay the same length, as a row is an index into both. When memory runs out,
// both are cut back to the old length, the user is told and the result is -1.
int CDlgPreview::AddItem(const std::string& name, const std::string& path) {
  const size_t before = names_.size();
  try {
    names_.push_back(name);
    paths_.push_back(path);
  } catch (const std::bad_alloc&) {
    names_.resize(before);
    paths_.resize(std::min(paths_.size(), before));
    ShowOutOfMemory();
    return -1;
  }
  return static_cast<int>(before);
}

bool CDlgPreview::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  if (!title_.empty()) SetCaption(tmpl().caption + " " + title_);
  list_.Attach(*this, pv::PreviewList);
  // The callback runs inside a row's paint, so it merely starts a timer. Several failures in one
  // paint use the same timer id and are reported together.
  list_.onFailure = [this] { SetTimer(kReportTimer, 1); };
  list_.SetItems(&names_, &paths_, &autoScale, info_);
  if (initialSelection >= 0) {
    list_.SelectIndex(initialSelection);
    UpdateOkButton();
  }
  // Only the left, top and bottom of the placement are used; the dialog keeps its own width.
  if (placementFlag_ && placement_.bottom > placement_.top) {
    const plat::Rect& r = windowRect();
    const int d = (r.bottom - r.top) - (placement_.bottom - placement_.top);
    MoveWindow(plat::Rect{placement_.left, placement_.top, placement_.left + (r.right - r.left), placement_.bottom});
    // The check box and the buttons keep their distance from the bottom edge; the list takes up
    // the difference. Control positions are in dialog units, whose height in pixels follows the
    // dialog font (and with it the display's resolution).
    const int unitsPer8 = std::max(1, plat::CurrentUi().DialogUnitsToPixels(plat::Size{4, 8}).cy);
    // Turns the height difference from pixels into dialog units. A dialog 400 pixels high placed
    // at 300 has d = 100; with 16 pixels per 8 units, du is 50, and the controls move up by 50
    // units. A taller placement makes du negative and moves them down.
    const int du = d * 8 / unitsPer8;
    for (plat::CtrlId id : {pv::AutoScale, pv::OK, pv::Cancel}) {
      plat::Rect p = Item(id).pos();
      Item(id).SetPos(plat::Rect{p.left, p.top - du, p.right, p.bottom - du});
    }
    plat::Rect p = Item(pv::PreviewList).pos();
    // The list keeps a height of at least 10 units, however small the placement is.
    Item(pv::PreviewList).SetPos(plat::Rect{p.left, p.top, p.right, std::max(p.top + 10, p.bottom - du)});
  }
  return true;
}

bool CDlgPreview::DoDataExchange(plat::Exchange& dx) {
  int scale = static_cast<int>(autoScale);
  dx.Check(pv::AutoScale, scale).ListIndex(pv::PreviewList, selection);
  // A check state other than 0 or 1 leaves the setting as it was.
  if (dx.Saving() && (scale == 0 || scale == 1)) autoScale = static_cast<uint32_t>(scale);
  return dx.ok();
}

void CDlgPreview::UpdateOkButton() { Item(plat::kIdOk).Enable(Item(pv::PreviewList).curSel() >= 0); }

void CDlgPreview::OnOK() {
  // A double click calls this directly, past the disabled OK button, so the selection is checked
  // here too.
  if (Item(pv::PreviewList).curSel() < 0) return;
  plat::Dialog::OnOK();
}

void CDlgPreview::OnAutoScale() {
  int state = Item(pv::AutoScale).check();
  if (state != 0 && state != 1) return;
  // Set before the reset, because the repaint it causes reads the new value through the list's
  // pointer.
  autoScale = static_cast<uint32_t>(state);
  list_.ResetThumbnails();
}

void CDlgPreview::OnTimer(uint32_t id) {
  if (id != kReportTimer) return;
  // Stopped before the messages are shown; otherwise the timer would keep firing while a message
  // box is open.
  KillTimer(kReportTimer);
  ReportFailures();
}

void CDlgPreview::ReportFailures() {
  for (const auto& [path, t] : list_.TakeFailures()) ShowFileError(t.headline, path.c_str(), t.explanation);
}
