// The arrangement commands of the screen view: the drawing order, rotation and mirror of the
// selected drawings, the handle kind of point-editable elements, the arrow-key moves and the
// library area fitted to the content, with their update handlers. Grouping is in
// arrange_group.cpp. Each change records one undo entry, repaints and marks the document.
#include "editor/view/arrange_commands.h"

#include <algorithm>
#include <new>
#include <vector>

#include "editor/common/messages.h"
#include "editor/doc/doc_kinds.h"
#include "editor/doc/doc_messages.h"
#include "editor/doc/qx_doc.h"
#include "editor/res/command_ids.h"
#include "editor/view/arrange_internal.h"
#include "editor/view/screen_view.h"
#include "editor/view/view_command_sets.h"
#include "platform/ui/backend.h"
#include "platform/ui/child_frame.h"

// Created on the first call and returned by reference, so whoever fills it changes what later
// commands see.
ArrangeEnvironment& GetArrangeEnvironment() {
  static ArrangeEnvironment env;
  return env;
}

void CQxView::ChangeOrder(bool front) {
  if (!doc_ || !doc_->HasSelection()) return;
  CQxDoc& d = *doc_;
  // A group moves whole: its unselected parts join the selection (the repaint shows their marks).
  PartTable& parts = d.content.parts;
  // Two passes are needed: a group's unselected part may stand in the table before the selected
  // one that names the group.
  std::vector<uint16_t> groups;
  for (int i = 0; i < parts.count; ++i) {
    const PartSlot& s = parts.slots[size_t(i)];
    const uint16_t t = GetPartType(s);
    if ((s.flags & kSlotSelected) && (t == kPartGroupHead || t == kPartGroupMember))
      groups.push_back(GetPartGroupNumber(s));
  }
  for (int i = 0; i < parts.count; ++i) {
    PartSlot& s = parts.slots[size_t(i)];
    const uint16_t t = GetPartType(s);
    if (!(s.flags & kSlotSelected) && (t == kPartGroupHead || t == kPartGroupMember) &&
        std::find(groups.begin(), groups.end(), GetPartGroupNumber(s)) != groups.end())
      s.flags = uint16_t(s.flags | kSlotSelectedBox);
  }
  const Rect16 area = d.ReorderSelection(front);
  // An area without extent ends the command here, with no repaint and no modified mark.
  if (!HasArea(area)) return;
  RedrawScreenRect(d, area);
  d.modified = 1;
}

// Operations 1 to 3 turn the selection by 90, 180 and 270 degrees, 4 and 5 mirror it; the numbers
// come from the order of the table in RegisterArrangeCommands.
void CQxView::RotateOrMirror(int operation) {
  if (!doc_ || !doc_->HasSelection()) return;
  CQxDoc& d = *doc_;
  Rect16 before{};
  if (!d.GetSelectionBounds(before)) return;
  // The centre is taken from the bounds before the change, so the selection turns or mirrors about
  // its own middle.
  const Point16 centre = MidPoint16(before.tl, before.br);
  Rect16 area = before;
  switch (operation) {
    case 1:
    case 2:
    case 3: area = d.RotateSelection(centre, operation); break;
    case 4: area = d.MirrorSelection(centre.x, 1); break;
    case 5: area = d.MirrorSelection(centre.y, 0); break;
    default: break;
  }
  RedrawScreenRect(d, area);
  d.modified = 1;
}

// Switches each selected element whose corners can be edited between box handles and point
// handles. Each goes by its own flags, so a mixed selection swaps kinds and does not become
// uniform.
void CQxView::OnEditCorner() {
  if (!doc_ || !doc_->HasSelectedPointEditable()) return;
  auto other = [](uint16_t flags) {
    return uint16_t((flags & kSlotSelectedBox) ? kSlotSelectedPoints : kSlotSelectedBox);
  };
  const ControlTable& controls = doc_->content.controls;
  for (int i = controls.count - 1; i >= 0; --i) {
    const ElementSlot& s = controls.slots[size_t(i)];
    if ((s.flags & kSlotSelected) && CanEditControlCorners(GetElementType(s))) SelectControl(i, other(s.flags));
  }
  const DrawingTable& drawings = doc_->content.drawings;
  for (int i = drawings.count - 1; i >= 0; --i) {
    const ElementSlot& s = drawings.slots[size_t(i)];
    if ((s.flags & kSlotSelected) && CanEditDrawingCorners(GetElementType(s))) SelectDrawing(i, other(s.flags));
  }
}

// Moves the selection one step in the arrow's direction. The step is the cell pitch as soon as one
// aligned item is selected, else the snap distance when snapping is on, else 1 pixel. With
// snapping on at 5, Left gives the offset (-5, 0).
void CQxView::MoveSelectionByKey(int key) {
  if (!doc_) return;
  CQxDoc& d = *doc_;
  Rect16 before{};
  if (!d.GetSelectionBounds(before)) return;
  int step = 1;
  if (d.HasSelectedAlignedItem()) {
    step = displayInfo_.cellPitch;
  } else {
    const auto snap = SnapValues();
    if (snap[0]) step = snap[1];
  }
  // A pitch of 0 (from a damaged file) would move nothing.
  if (step < 1) return;
  Point16 offset{};
  switch (key) {
    case plat::vk::kLeft: offset = MakePoint16(-step, 0); break;
    case plat::vk::kRight: offset = MakePoint16(step, 0); break;
    case plat::vk::kUp: offset = MakePoint16(0, -step); break;
    case plat::vk::kDown: offset = MakePoint16(0, step); break;
    default: return;
  }
  Rect16 after = before;
  OffsetRect16(offset, after);
  const Rect16& area = displayInfo_.area;
  // A move over the edge is refused whole, not shortened: with a step of 20 and a left edge at 15,
  // the new edge would be -5 and nothing moves.
  if (after.tl.x < 0 || after.tl.y < 0 || after.br.x > area.br.x || after.br.y > area.br.y) return;
  d.MoveSelection(offset);
  // The union covers the old place as well, so no image of the selection stays behind there.
  RedrawScreenRect(d, UnionRect16(before, after));
  d.modified = 1;
}

// Fits the display area to the bounds of the content: A, S, Z and X move the top left, top right,
// bottom left and bottom right corner, D takes all four sides. Content without width or height is
// ignored.
void CQxView::FitAreaToContent(char letter) {
  if (!doc_) return;
  CQxDoc& d = *doc_;
  const ScreenData& c = d.content;
  if (c.drawings.count + c.controls.count + c.parts.count == 0) return;
  Rect16 r{};
  if (!d.GetContentBounds(r) || r.tl.x == r.br.x || r.tl.y == r.br.y) return;
  const Rect16 old = displayInfo_.area;
  Rect16 a = old;
  switch (letter) {
    case 'A': a.tl = r.tl; break;
    case 'S': a.br.x = r.br.x, a.tl.y = r.tl.y; break;
    case 'Z': a.tl.x = r.tl.x, a.br.y = r.br.y; break;
    case 'X': a.br = r.br; break;
    case 'D': a = r; break;
    default: return;
  }
  // One corner moved past the opposite one would turn the area inside out.
  if (a.tl.x > a.br.x || a.tl.y > a.br.y) {
    plat::MessageBeep(plat::kBeepExclamation);
    return;
  }
  d.modified = 1;
  if (a == old) return;
  // The view's area must change before FitParentToScreen, which sizes the window from it.
  displayInfo_.area = a;
  // The area that saving the library member uses.
  d.area = a;
  FitParentToScreen();
  Invalidate(false);
  // Undo and redo are both cleared once the area has changed.
  d.ClearUndo(false);
  d.ClearRedo(false);
}

void CQxView::FitParentToScreen() {
  UpdateScrollSizes();
  const int zoom = int(displayInfo_.zoom);
  const plat::Size client = clientSize();
  const Rect16& a = displayInfo_.area;
  // Goes on when the picture, with a margin of 9 at the current zoom, exceeds the client in at
  // least one direction. At 200 % a right edge of 639 gives (639 + 9) * 200 / 100 = 1296, so a
  // client width of 1295 still counts as enough.
  if (!(client.cx + 1 < (a.br.x + 9) * zoom / 100 || client.cy + 1 < (a.br.y + 9) * zoom / 100)) return;
  auto* frame = dynamic_cast<plat::ChildFrame*>(parent());
  // A maximized or minimized frame, or a view outside an MDI child frame, keeps its size.
  if (!frame || !frame->mdi() || frame->IsZoomed() || frame->IsIconic()) return;
  // Shrink only: an axis whose client is wider than the picture loses the difference.
  const plat::Size total = totalSize();
  plat::Rect r = frame->restoreRect();
  // With a client of 700 x 300 and a picture of 650 x 400, dx is 50 and dy is 0: the frame gets 50
  // narrower and keeps its height.
  const int dx = std::max(0, client.cx - total.cx), dy = std::max(0, client.cy - total.cy);
  if (dx == 0 && dy == 0) return;
  r.right -= dx;
  r.bottom -= dy;
  frame->mdi()->Move(*frame, r);
}

void RegisterArrangeCommands(CQxView& view) {
  view.OnCommand(cmd::MoveToFront, [&view] { view.ChangeOrder(true); });
  view.OnCommand(cmd::MoveToBack, [&view] { view.ChangeOrder(false); });
  // The position in this table plus one is the operation number RotateOrMirror switches on, so a
  // new order here needs the same change there.
  const uint32_t turns[] = {cmd::Rotate90, cmd::Rotate180, cmd::Rotate270, cmd::MirrorHorizontal, cmd::MirrorVertical};
  // The number is captured by value because op changes with each turn of the loop.
  for (int op = 1; op <= 5; ++op) view.OnCommand(turns[op - 1], [&view, op] { view.RotateOrMirror(op); });
  view.OnCommand(cmd::EditCorner, [&view] { view.OnEditCorner(); });
  view.OnCommand(cmd::GroupParts, [&view] { view.OnGroupParts(); });
  view.OnCommand(cmd::ReleasePartsGroup, [&view] { view.OnReleasePartsGroup(); });
}
