/*
 * Lets the user pick one library member by its picture. Choosing a class in the tree collects that
 * class's members into three parallel lists, sorts them and sets the layout, six small or two
 * large pictures. Scrolling moves the index of the first member shown, and the pictures are
 * refilled from the lists at that index. A click turns the slot back into a list index, stores the
 * name and ends the dialog with OK. Icon size and scaling come from the shared settings at
 * construction and are written back when the dialog goes, however it was closed.
 */
#include "editor/library/lib_select.h"

#include <algorithm>

#include "editor/app/app_settings.h"
#include "editor/projectdata/project.h"
#include "editor/common/code_page_text.h"
#include "editor/common/messages.h"
#include "editor/res/control_ids.h"
#include "editor/res/message_ids.h"
#include "editor/res/res_tables.h"
#include "editor/res/string_table.h"
#include "platform/base/codepage.h"
#include "platform/ui/backend.h"

namespace {

namespace sel = ctl::LibrarySelect;

// Runs parallel to kSmallIds in the header: entry k labels picture k, so both arrays must keep the
// same order.
constexpr plat::CtrlId kSmallLabels[6] = {sel::SmallLabel1, sel::SmallLabel2, sel::SmallLabel3,
                                          sel::SmallLabel4, sel::SmallLabel5, sel::SmallLabel6};
constexpr plat::CtrlId kLargeLabels[2] = {sel::LargeLabel1, sel::LargeLabel2};
constexpr uint32_t kExistMembers = msg::ExistMembers;
// First ids of caption runs; OnInitDialog adds kind_ % 3, so each needs three consecutive ids and
// kind 3 shares the caption of kind 0.
constexpr uint32_t kOpenCaptions = msg::OpenParts, kSelectCaptions = msg::SelectParts;

}  // namespace

// The info and placement pointers are kept, not copied, so what they point to must outlive the
// dialog; placement is written again in OnDestroy.
CDlgLibSelect::CDlgLibSelect(uint32_t kind, uint32_t mode, ScreenDisplayInfo* info, int categorySlot,
                             plat::Rect* placement, plat::Window* parent)
    : plat::Dialog(qxres::Dialog(ctl::dlg::LibrarySelect), parent),
      kind_(IndexKind(kind)),
      mode_(mode),
      info_(info),
      categorySlot_(categorySlot),
      placement_(placement) {
  const LibraryEnvironment& env = GetLibraryEnvironment();
  if (env.settings) {
    big_ = env.settings->LargeIcon != 0;
    autoScale_ = env.settings->AutoScale != 0;
  }
  On(sel::ClassTree, plat::Notify::SelChange, [this] { OnClassChanged(); });
  On(sel::Scroll, plat::Notify::Scroll, [this] { OnScroll(); });
  OnClicked(sel::BigIcons, [this] {
    big_ = Item(sel::BigIcons).check() != 0;
    SetTreeImages(Item(sel::ClassTree), big_);
  });
  OnClicked(sel::AutoScale, [this] {
    autoScale_ = Item(sel::AutoScale).check() != 0;
    // Only the set on display is updated and redrawn here. The other set receives the flag through
    // SetMember the next time FillButtons shows it.
    if (displayMode_ == 1)
      for (int k = 0; k < 6; ++k) {
        small_[static_cast<size_t>(k)].autoScale = autoScale_;
        ControlChanged(Item(kSmallIds[k]));
      }
    if (displayMode_ == 2)
      for (int k = 0; k < 2; ++k) {
        large_[static_cast<size_t>(k)].autoScale = autoScale_;
        ControlChanged(Item(kLargeIds[k]));
      }
  });
  for (int k = 0; k < 6; ++k) OnClicked(kSmallIds[k], [this, k] { Choose(1, k); });
  for (int k = 0; k < 2; ++k) OnClicked(kLargeIds[k], [this, k] { Choose(2, k); });
  // The window layer reports the pointer over the dialog's own surface as control 0.
  OnControlMouse(0, [this](plat::MouseAction action, plat::Point client) {
    if (action == plat::MouseAction::Move) OnDialogMouse(client);
  });
}

// AutoScale is stored here but LargeIcon in OnDestroy, so a dialog that is built and never opened
// still writes AutoScale back.
CDlgLibSelect::~CDlgLibSelect() {
  LibraryEnvironment& env = GetLibraryEnvironment();
  if (env.settings) env.settings->AutoScale = autoScale_ ? 1 : 0;
}

bool CDlgLibSelect::OnInitDialog() {
  plat::Dialog::OnInitDialog();
  for (int k = 0; k < 6; ++k) {
    small_[static_cast<size_t>(k)].AttachButton(*this, kSmallIds[k]);
    // The tips start empty; FillButtons replaces their text whenever the slots get other members.
    small_[static_cast<size_t>(k)].AddToolTipText("");
    small_[static_cast<size_t>(k)].SetToolTipDelay(250);
  }
  for (int k = 0; k < 2; ++k) {
    large_[static_cast<size_t>(k)].AttachButton(*this, kLargeIds[k]);
    large_[static_cast<size_t>(k)].AddToolTipText("");
    large_[static_cast<size_t>(k)].SetToolTipDelay(250);
  }
  Item(sel::BigIcons).SetCheck(big_);
  Item(sel::AutoScale).SetCheck(autoScale_);
  SetTreeImages(Item(sel::ClassTree), big_);
  Item(sel::ClassTree).SetIndent(10);
  if (mode_ <= 1) SetCaption(qxres::LoadString((mode_ == 0 ? kOpenCaptions : kSelectCaptions) + kind_ % 3));
  uint32_t select = 0;
  const LibraryEnvironment& env = GetLibraryEnvironment();
  // A category slot preselects a class for parts only; other kinds, slot -1 or no library pass
  // class 0.
  if (kind_ == kLibraryParts && categorySlot_ >= 0 && env.library())
    select = env.library()->GetCategorySlot(categorySlot_, kLibraryParts);
  // An empty rectangle means no placement is known yet, and the window stays where the template
  // puts it.
  if (placement_ && placement_->Width() > 0 && placement_->Height() > 0) MoveWindow(*placement_);
  Item(sel::Scroll).Enable(false);
  FillClassTree(Item(sel::ClassTree), kind_, select);
  return true;
}

// Rebuilds everything that depends on the selected class. Without a library the lists stay empty,
// so the pictures are cleared and the count shown is 0.
void CDlgLibSelect::OnClassChanged() {
  const uint32_t cls = SelectedClass(Item(sel::ClassTree));
  names_.clear();
  files_.clear();
  texts_.clear();
  if (const LibraryIndex* index = GetLibraryEnvironment().library()) {
    const int k = static_cast<int>(kind_);
    for (int i = 0; i < index->GetMemberCount(k); ++i) {
      const LibraryMember* m = index->GetMemberAt(i, k);
      if (!m || m->classNumber != cls) continue;
      names_.push_back(m->name);
      files_.push_back(index->MemberFileOf(*m));
      // Reads the file just pushed, so files_ must be extended before texts_.
      texts_.push_back(MemberComment(files_.back(), kind_));
    }
  }
  const size_t count = names_.size();
  // Sorts by name, ignoring case. The lists are swapped together because one index must name the
  // same member in all three.
  for (size_t i = 0; i + 1 < count; ++i)
    for (size_t j = i + 1; j < count; ++j)
      if (plat::CompareNoCase(names_[i], names_[j]) > 0) {
        std::swap(names_[i], names_[j]);
        std::swap(files_[i], files_[j]);
        std::swap(texts_[i], texts_[j]);
      }
  first_ = 0;
  // The lowest bit of the class number picks the layout: class 5 shows two large pictures, class 4
  // six small ones.
  displayMode_ = (cls & 1) ? 2 : 1;
  for (int k = 0; k < 6; ++k) {
    Item(kSmallIds[k]).Show(displayMode_ == 1);
    Item(kSmallLabels[k]).Show(displayMode_ == 1);
  }
  for (int k = 0; k < 2; ++k) {
    Item(kLargeIds[k]).Show(displayMode_ == 2);
    Item(kLargeLabels[k]).Show(displayMode_ == 2);
  }
  plat::Control& bar = Item(sel::Scroll);
  const int page = displayMode_ == 1 ? 6 : 2;
  bar.SetRange(0, static_cast<int>(count));
  bar.SetPage(page);
  bar.SetPosition(first_);
  // Six small members fit on one page and leave the bar disabled; a seventh enables it.
  bar.Enable(static_cast<int>(count) > page);
  FillButtons();
  Item(sel::ClassPath).SetText(FormatText(kExistMembers, static_cast<int>(count)));
}

void CDlgLibSelect::FillButtons() {
  // Before a class has been chosen displayMode_ is 0 and no slot is touched.
  const int slots = displayMode_ == 1 ? 6 : displayMode_ == 2 ? 2 : 0;
  for (int k = 0; k < slots; ++k) {
    CLibPreviewButton& b = displayMode_ == 1 ? small_[static_cast<size_t>(k)] : large_[static_cast<size_t>(k)];
    const plat::CtrlId id = displayMode_ == 1 ? kSmallIds[k] : kLargeIds[k];
    const plat::CtrlId label = displayMode_ == 1 ? kSmallLabels[k] : kLargeLabels[k];
    const size_t i = static_cast<size_t>(first_ + k);
    // Slots past the end are filled with empty texts so that no earlier member stays visible. With
    // 7 small members and first_ 6, slot 0 shows the last one and slots 1 to 5 are cleared.
    const bool has = i < names_.size();
    const std::string n = has ? names_[i] : "", f = has ? files_[i] : "", t = has ? texts_[i] : "";
    b.SetMember(displayMode_, n.c_str(), f.c_str(), t.c_str(), autoScale_, info_, this, sel::Comment);
    ControlChanged(Item(id));
    b.UpdateToolTipText(t.c_str());
    Item(label).SetText(ShownFileName(n));  // the member keeps its name in the code page
  }
}

void CDlgLibSelect::OnScroll() {
  if (displayMode_ != 1 && displayMode_ != 2) return;
  const int line = displayMode_ == 1 ? 2 : 1, page = displayMode_ == 1 ? 6 : 2;
  const int count = memberCount();
  int first = first_;
  const plat::NotifyInfo& n = notifyInfo();
  switch (n.scroll) {
    case plat::ScrollCode::LineUp:
      // A step that would pass either end is dropped, not shortened: from index 4, a page up of 6
      // stays at 4.
      if (first - line >= 0) first -= line;
      break;
    case plat::ScrollCode::LineDown:
      if (first + line < count) first += line;
      break;
    case plat::ScrollCode::PageUp:
      if (first - page >= 0) first -= page;
      break;
    case plat::ScrollCode::PageDown:
      if (first + page < count) first += page;
      break;
    // Rounds down to a whole line, so position 5 in the small layout gives 4.
    case plat::ScrollCode::ThumbPosition: first = (n.position / line) * line; break;
    case plat::ScrollCode::Top: first = 0; break;
    // Start of the last page: 13 small members give (12 / 6) * 6 = 12.
    case plat::ScrollCode::Bottom: first = count > 0 ? ((count - 1) / page) * page : 0; break;
    default: break;
  }
  // The bar shows the first index, except while its thumb is dragged: the thumb is the user's
  // until it is released.
  if (n.scroll != plat::ScrollCode::ThumbTrack) Item(sel::Scroll).SetPosition(first);
  if (first != first_) {
    first_ = first;
    FillButtons();
  }
}

// The page keys on a picture that has the keyboard ask what the bar's page and end requests
// ask: the pictures are reached from the keyboard, the bar is not.
bool CDlgLibSelect::OnKeyDown(plat::CtrlId focus, int virtualKey, bool shift, bool ctrl) {
  constexpr int kPrior = 0x21, kNext = 0x22, kEnd = 0x23, kHome = 0x24;
  if (shift || ctrl || (displayMode_ != 1 && displayMode_ != 2)) return false;
  const auto* ids = displayMode_ == 1 ? kSmallIds : kLargeIds;
  // Only a picture of the visible set takes the keys; with the focus elsewhere, such as in the
  // tree, they are left alone.
  if (std::find(ids, ids + (displayMode_ == 1 ? 6 : 2), focus) == ids + (displayMode_ == 1 ? 6 : 2)) return false;
  plat::ScrollCode code;
  switch (virtualKey) {
    case kPrior: code = plat::ScrollCode::PageUp; break;
    case kNext: code = plat::ScrollCode::PageDown; break;
    case kHome: code = plat::ScrollCode::Top; break;
    case kEnd: code = plat::ScrollCode::Bottom; break;
    default: return false;
  }
  UserScroll(sel::Scroll, code);
  return true;
}

// Ignores clicks from the hidden set and on slots without a member.
void CDlgLibSelect::Choose(uint32_t modeOfButton, int k) {
  if (modeOfButton != displayMode_) return;
  const int i = first_ + k;
  if (i >= memberCount()) return;
  // The stored name, not the label's converted text, so the caller can look the member up with it.
  chosenName = names_[static_cast<size_t>(i)];
  EndDialog(plat::kIdOk);
}

// The pointer over the dialog's surface: away from the pictures, the comment of the member last
// under it goes (the pictures show theirs while the pointer is over them).
void CDlgLibSelect::OnDialogMouse(plat::Point client) {
  const plat::CtrlId first = displayMode_ == 2 ? kLargeIds[0] : kSmallIds[0];
  const plat::CtrlId last = displayMode_ == 2 ? kLargeIds[1] : kSmallIds[5];
  // Control positions are in dialog units while the pointer is in pixels, so the corners are
  // converted before comparing.
  auto pixels = [](const plat::Rect& units) {
    const plat::Size tl = plat::CurrentUi().DialogUnitsToPixels(plat::Size{units.left, units.top});
    const plat::Size br = plat::CurrentUi().DialogUnitsToPixels(plat::Size{units.right, units.bottom});
    return plat::Rect{tl.cx, tl.cy, br.cx, br.cy};
  };
  const plat::Rect a = pixels(Item(first).pos()), b = pixels(Item(last).pos());
  // One box around the first and last picture. Gaps between pictures count as inside, so the
  // comment stays while the pointer crosses them.
  const plat::Rect spanned{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                           std::max(a.bottom, b.bottom)};
  const bool inside = client.x >= spanned.left && client.x < spanned.right && client.y >= spanned.top &&
                      client.y < spanned.bottom;
  if (!inside) Item(sel::Comment).SetText("");
}

// The tree's state and the window rectangle are read here, while the window still exists; the
// destructor would be too late.
void CDlgLibSelect::OnDestroy() {
  SaveClassTreeState(Item(sel::ClassTree), kind_);
  LibraryEnvironment& env = GetLibraryEnvironment();
  if (env.settings) env.settings->LargeIcon = big_ ? 1 : 0;
  if (placement_) *placement_ = windowRect();
}
