// The screen document's steps on its three element tables: selection queries,
// bounds, hit tests, rule checks and the changes. They record no undo entry: the editing
// operations (doc_operations.cpp) wrap them, each with its entry.
#include <algorithm>
#include <cstdlib>

#include "editor/common/messages.h"
#include "editor/doc/qx_doc.h"
#include "editor/res/string_table.h"
#include "model/control_record.h"
#include "model/drawing_record.h"
#include "model/part_content.h"
#include "model/reports.h"

namespace {

// Measured on each axis separately for handles, so a handle at (10,10) is hit from (8,8) to
// (12,12).
constexpr uint16_t kPickTolerance = 2;
// The most parts that a selection by group gives.
constexpr size_t kMaxGroupSelection = 1000;

bool Selected(const ElementSlot& s) { return (s.flags & kSlotSelected) != 0; }
bool SelectedPart(const PartSlot& s, bool excludeEdited) {
  return Selected(s) && !(excludeEdited && (s.flags & kSlotBeingEdited));
}

// Looks only at the first `count` slots, since the ones behind them are not part of the table.
template <typename Table, typename Pred>
int CountIf(const Table& t, Pred pred) {
  int n = 0;
  for (int i = 0; i < t.count; ++i) n += pred(t.slots[size_t(i)]) ? 1 : 0;
  return n;
}

// The exchange sort of a table by keys: swaps slots and keys together and records which former
// index each position holds.
template <typename Table>
bool SortByKeys(Table& t, std::vector<uint16_t>& perm, std::vector<uint16_t> keys) {
  // A key list of the wrong length is refused before the table or `perm` is touched.
  if (int(keys.size()) != t.count) return false;
  perm.resize(keys.size());
  for (size_t i = 0; i < perm.size(); ++i) perm[i] = uint16_t(i);
  for (size_t i = 0; i + 1 < keys.size(); ++i)
    for (size_t j = i + 1; j < keys.size(); ++j)
      if (keys[i] > keys[j]) {
        // The three lists must be swapped together. Keys {5,1,3} become {1,5,3}, then {1,3,5},
        // while `perm` goes from {0,1,2} to {1,0,2} and then {1,2,0}: position 0 now holds the
        // slot that was at 1. Equal keys may lose their relative order, so the key builders here
        // number each slot of a band differently.
        std::swap(t.slots[i], t.slots[j]);
        std::swap(keys[i], keys[j]);
        std::swap(perm[i], perm[j]);
      }
  return true;
}

// Keys of a front or back reorder of drawings or controls.
template <typename Table>
std::vector<uint16_t> TwoBandKeys(const Table& t, bool front) {
  // Each band is numbered upwards in table order, so the elements of a band keep their order among
  // themselves. With A, B and C of which B is selected, the front keys are 0, 32768, 1 and give A,
  // C, B; the back keys are 32768, 0, 32769 and give B, A, C. The bands stay apart as long as
  // neither holds more than 32768 elements.
  std::vector<uint16_t> keys(size_t(t.count));
  uint16_t low = 0, high = 32768;
  for (int i = 0; i < t.count; ++i) {
    bool sel = Selected(t.slots[size_t(i)]);
    keys[size_t(i)] = (sel == front) ? high++ : low++;
  }
  return keys;
}

}  // namespace

// ---- Selection queries ----

int CQxDoc::CountSelectedDrawings() const { return CountIf(content.drawings, Selected); }
int CQxDoc::CountSelectedControls() const { return CountIf(content.controls, Selected); }
int CQxDoc::CountSelectedParts(bool excludeEdited) const {
  return CountIf(content.parts, [&](const PartSlot& s) { return SelectedPart(s, excludeEdited); });
}
// `excludeEdited` concerns parts alone; selected drawings and controls count either way.
int CQxDoc::CountSelected(bool excludeEdited) const {
  return CountSelectedDrawings() + CountSelectedControls() + CountSelectedParts(excludeEdited);
}
bool CQxDoc::HasSelectedDrawing() const { return CountSelectedDrawings() > 0; }
bool CQxDoc::HasSelectedControl() const { return CountSelectedControls() > 0; }
bool CQxDoc::HasSelectedPart(bool excludeEdited) const { return CountSelectedParts(excludeEdited) > 0; }
bool CQxDoc::HasSelection(bool excludeEdited) const { return CountSelected(excludeEdited) > 0; }
bool CQxDoc::HasSelectedEditedPart() const {
  return CountIf(content.parts, [](const PartSlot& s) { return Selected(s) && (s.flags & kSlotBeingEdited); }) > 0;
}
bool CQxDoc::HasSelectedGroupPart() const {
  return CountIf(content.parts, [](const PartSlot& s) {
           uint16_t t = GetPartType(s);
           return Selected(s) && (t == kPartGroupHead || t == kPartGroupMember);
         }) > 0;
}
bool CQxDoc::HasSelectedTexture() const {
  return CountIf(content.drawings, [](const ElementSlot& s) { return Selected(s) && GetElementType(s) == kDrawTexture; }) > 0;
}
bool CQxDoc::HasSelectedPointEditable() const {
  bool d = CountIf(content.drawings,
                   [](const ElementSlot& s) { return Selected(s) && CanEditDrawingCorners(GetElementType(s)); }) > 0;
  bool c = CountIf(content.controls,
                   [](const ElementSlot& s) { return Selected(s) && CanEditControlCorners(GetElementType(s)); }) > 0;
  return d || c;
}
bool CQxDoc::HasSelectedAlignedItem() const {
  return CountIf(content.parts, [](const PartSlot& s) { return Selected(s) && IsPartAligned(s); }) > 0 ||
         CountIf(content.controls, [](const ElementSlot& s) { return Selected(s) && IsSwitchControl(s); }) > 0;
}

bool CQxDoc::GetSelectedIndexes(std::vector<uint16_t>& d, std::vector<uint16_t>& c, std::vector<uint16_t>& p,
                                bool excludeEdited) const {
  // The lists are refilled from scratch and come out in ascending table order. The result is true
  // even when all three are empty, so callers must look at the lists to learn whether anything is
  // selected.
  d.clear();
  c.clear();
  p.clear();
  for (int i = 0; i < content.drawings.count; ++i)
    if (Selected(content.drawings.slots[size_t(i)])) d.push_back(uint16_t(i));
  for (int i = 0; i < content.controls.count; ++i)
    if (Selected(content.controls.slots[size_t(i)])) c.push_back(uint16_t(i));
  for (int i = 0; i < content.parts.count; ++i)
    if (SelectedPart(content.parts.slots[size_t(i)], excludeEdited)) p.push_back(uint16_t(i));
  return true;
}

bool CQxDoc::GetSelectedPartIndexesByGroup(std::vector<uint16_t>& out, bool excludeEdited) const {
  out.clear();
  const PartTable& t = content.parts;
  // A selected head brings in the members that directly follow it, whether or not they are
  // selected or being edited: a head at 3 with members at 4 and 5 gives 3, 4, 5. The inner loop
  // advances the same `i`, so a selected member is not listed twice. A selected member whose head
  // is not selected is listed alone.
  for (int i = 0; i < t.count && out.size() < kMaxGroupSelection; ++i) {
    const PartSlot& s = t.slots[size_t(i)];
    if (!SelectedPart(s, excludeEdited)) continue;
    out.push_back(uint16_t(i));
    if (GetPartType(s) != kPartGroupHead) continue;
    uint16_t g = GetPartGroupNumber(s);
    while (i + 1 < t.count && GetPartType(t.slots[size_t(i + 1)]) == kPartGroupMember &&
           GetPartGroupNumber(t.slots[size_t(i + 1)]) == g && out.size() < kMaxGroupSelection) {
      ++i;
      out.push_back(uint16_t(i));
    }
  }
  return true;
}

bool CQxDoc::ListSelectedControlNames(std::string& out) const {
  out.clear();
  int n = 0;
  for (int i = 0; i < content.controls.count; ++i) {
    const ElementSlot& s = content.controls.slots[size_t(i)];
    if (!Selected(s)) continue;
    // Each name, the last one included, is followed by a comma and a space, and every eighth by a
    // line break too, which keeps a long list readable in a message.
    out += GetControlName(s) + ", ";
    if (++n % 8 == 0) out += "\n";
  }
  return n > 0;
}

// ---- Bounds and hit tests ----

bool CQxDoc::GetSelectionBounds(Rect16& out) const {
  // The union starts from the empty rectangle, not from a zero one, which would draw the point
  // (0,0) into the result. Elements that yield no bounds are passed over. `out` is written even
  // when the result is false, so a caller must check the result before using the box.
  Rect16 acc = EmptyBounds16(), r;
  for (int i = 0; i < content.drawings.count; ++i) {
    const ElementSlot& s = content.drawings.slots[size_t(i)];
    if (Selected(s) && GetDrawingBounds(s, r)) acc = UnionRect16(acc, r);
  }
  for (int i = 0; i < content.controls.count; ++i) {
    const ElementSlot& s = content.controls.slots[size_t(i)];
    if (Selected(s) && GetControlBounds(s, r)) acc = UnionRect16(acc, r);
  }
  for (int i = 0; i < content.parts.count; ++i) {
    const PartSlot& s = content.parts.slots[size_t(i)];
    if (Selected(s) && GetPartBounds(s, r)) acc = UnionRect16(acc, r);
  }
  out = acc;
  return HasArea16(acc);
}

bool CQxDoc::GetContentBounds(Rect16& out) const {
  // Works as GetSelectionBounds does, but takes in each element whether it is selected or not.
  Rect16 acc = EmptyBounds16(), r;
  for (int i = 0; i < content.drawings.count; ++i)
    if (GetDrawingBounds(content.drawings.slots[size_t(i)], r)) acc = UnionRect16(acc, r);
  for (int i = 0; i < content.controls.count; ++i)
    if (GetControlBounds(content.controls.slots[size_t(i)], r)) acc = UnionRect16(acc, r);
  for (int i = 0; i < content.parts.count; ++i)
    if (GetPartBounds(content.parts.slots[size_t(i)], r)) acc = UnionRect16(acc, r);
  out = acc;
  return HasArea16(acc);
}

bool CQxDoc::GetGroupBounds(Rect16& out, uint16_t group) const {
  Rect16 acc = EmptyBounds16(), r;
  // Parts are matched by number alone, so the head's own rectangle is included with those of its
  // members.
  for (int i = 0; i < content.parts.count; ++i) {
    const PartSlot& s = content.parts.slots[size_t(i)];
    if (GetPartGroupNumber(s) == group && GetPartBounds(s, r)) acc = UnionRect16(acc, r);
  }
  out = acc;
  return HasArea16(acc);
}

bool CQxDoc::FindPartAt(int& index, Point16 p) const {
  // The walk goes from the end because later slots lie on top: where two parts overlap, the one
  // with the higher index is found. `index` stays as it was when nothing is hit.
  for (int i = content.parts.count - 1; i >= 0; --i)
    if (HitTestPart(content.parts.slots[size_t(i)], PickPoint{p, kPickTolerance})) return index = i, true;
  return false;
}
bool CQxDoc::FindControlAt(int& index, Point16 p) const {
  for (int i = content.controls.count - 1; i >= 0; --i)
    if (HitTestControl(content.controls.slots[size_t(i)], PickPoint{p, kPickTolerance})) return index = i, true;
  return false;
}
bool CQxDoc::FindDrawingAt(int& index, Point16 p) const {
  for (int i = content.drawings.count - 1; i >= 0; --i)
    if (HitTestDrawing(content.drawings.slots[size_t(i)], PickPoint{p, kPickTolerance})) return index = i, true;
  return false;
}

namespace {

bool NearHandle(const HandleMark& h, Point16 p) {
  return std::abs(h.pos.x - p.x) <= kPickTolerance && std::abs(h.pos.y - p.y) <= kPickTolerance;
}

// The handle walk shared by the three tables.
template <typename Table, typename Handles, typename Label, typename Body>
bool FindHandle(const Table& t, int& index, int& hit, int& handle, Point16 p, bool excludeEdited, int maxHandles,
                Handles handles, Label label, Body body) {
  // The part callback is not told the limit, so the buffer has 8 marks to spare, and the number
  // reported is cut to `maxHandles` before the marks are read.
  std::vector<HandleMark> marks(size_t(maxHandles) + 8);
  for (int i = t.count - 1; i >= 0; --i) {
    const auto& s = t.slots[size_t(i)];
    if (!Selected(s) || (excludeEdited && (s.flags & kSlotBeingEdited))) continue;
    const int n = std::min(handles(s, marks.data(), maxHandles), maxHandles);
    // Handles are tried before label and body, because they lie on or near the body and could not
    // be grabbed otherwise. `hit` is then the mark's own code, and `handle` its position in the
    // list.
    for (int k = 0; k < n; ++k)
      if (NearHandle(marks[size_t(k)], p)) return index = i, hit = marks[size_t(k)].code, handle = k, true;
    const PickPoint pick{p, kPickTolerance};
    // A label gives 2 and a body 1, both with handle 0. An element is tested completely before the
    // one below it, so the body of an upper element wins over a handle of a lower one.
    if (label(s, pick)) return index = i, hit = 2, handle = 0, true;
    if (body(s, pick)) return index = i, hit = 1, handle = 0, true;
  }
  return false;
}

}  // namespace

// Parts are the only table with a label test, on the part's name; controls and drawings pass one
// that fails, so they cannot yield a hit of 2 by that route.
bool CQxDoc::FindPartHandleAt(int& index, int& hit, int& handle, Point16 p, bool excludeEdited) const {
  return FindHandle(
      content.parts, index, hit, handle, p, excludeEdited, 8,
      [](const PartSlot& s, HandleMark* out, int) { return GetPartHandles(s, out); },
      [](const PartSlot& s, const PickPoint& k) { return HitTestPartName(s, k) != 0; },
      [](const PartSlot& s, const PickPoint& k) { return HitTestPart(s, k) != 0; });
}
bool CQxDoc::FindControlHandleAt(int& index, int& hit, int& handle, Point16 p) const {
  return FindHandle(
      content.controls, index, hit, handle, p, false, 8,
      [](const ElementSlot& s, HandleMark* out, int n) { return GetControlHandles(s, out, n); },
      [](const ElementSlot&, const PickPoint&) { return false; },
      [](const ElementSlot& s, const PickPoint& k) { return HitTestControl(s, k) != 0; });
}
bool CQxDoc::FindDrawingHandleAt(int& index, int& hit, int& handle, Point16 p) const {
  return FindHandle(
      content.drawings, index, hit, handle, p, false, 50,
      [](const ElementSlot& s, HandleMark* out, int n) { return GetDrawingHandles(s, out, n); },
      [](const ElementSlot&, const PickPoint&) { return false; },
      [](const ElementSlot& s, const PickPoint& k) { return HitTestDrawing(s, k) != 0; });
}

int CQxDoc::FindNearestPoint(Point16& out, Point16 p, const Rect16& box) const {
  // The result is the squared distance, or -1 when no point lies in the box, in which case `out`
  // is left alone. From (10,10) to (13,14) it is 9 + 16 = 25, so a caller with a limit in units
  // must compare with the limit squared.
  int best = -1;
  Point16 pts[kMaxDrawingPoints + 8];
  auto consider = [&](int n) {
    for (int k = 0; k < std::min(n, kMaxDrawingPoints); ++k) {
      if (!PtInRect16(box, pts[k])) continue;
      const int dx = pts[k].x - p.x, dy = pts[k].y - p.y;
      const int d = dx * dx + dy * dy;
      // The `<=` lets a later point win a tie. As drawings are looked at first, then controls,
      // then parts, a part's point is preferred to an equally near one of a drawing.
      if (best < 0 || d <= best) best = d, out = pts[k];
    }
  };
  for (int i = 0; i < content.drawings.count; ++i) consider(GetDrawingPoints(content.drawings.slots[size_t(i)], pts, kMaxDrawingPoints));
  for (int i = 0; i < content.controls.count; ++i) consider(GetControlPoints(content.controls.slots[size_t(i)], pts, kMaxDrawingPoints));
  for (int i = 0; i < content.parts.count; ++i) consider(GetPartPoints(content.parts.slots[size_t(i)], pts, kMaxDrawingPoints));
  return best;
}

// ---- Rule checks ----

bool CQxDoc::FindOverlappingFixedParts(int& i, int& j) const {
  const PartTable& t = content.parts;
  // Each pair is looked at once, with `b` starting behind `a`, so the result always has i < j and
  // names the first such pair in table order. Removable parts may overlap freely and are skipped
  // on both sides.
  for (int a = 0; a < t.count; ++a) {
    Rect16 ra;
    if (IsPartRemovable(t.slots[size_t(a)]) || !GetPartBounds(t.slots[size_t(a)], ra)) continue;
    for (int b = a + 1; b < t.count; ++b) {
      Rect16 rb;
      if (IsPartRemovable(t.slots[size_t(b)]) || !GetPartBounds(t.slots[size_t(b)], rb)) continue;
      if (RectsOverlap16(ra, rb)) return i = a, j = b, true;
    }
  }
  return false;
}

bool CQxDoc::FindOverlappingSwitches(int& i, int& j) const {
  const ControlTable& t = content.controls;
  // As with the fixed parts, the first pair in table order is reported with i < j, and neither
  // index is set when the result is false.
  for (int a = 0; a < t.count; ++a) {
    if (!IsSwitchControl(t.slots[size_t(a)])) continue;
    for (int b = a + 1; b < t.count; ++b)
      if (IsSwitchControl(t.slots[size_t(b)]) && SwitchAreasOverlap(t.slots[size_t(a)], t.slots[size_t(b)].record))
        return i = a, j = b, true;
  }
  return false;
}

bool CQxDoc::AreSwitchesOnGrid(int pitch) const {
  bool any = false;
  // Whether there are switches at all has to be known before the pitch is judged: a document
  // without switches passes even with a pitch of 0.
  for (int i = 0; i < content.controls.count; ++i) any |= IsSwitchControl(content.controls.slots[size_t(i)]) != 0;
  if (!any) return true;
  // Without a grid no switch can lie on it (a pitch of 0 would divide by zero).
  if (pitch <= 0) return false;
  for (int i = 0; i < content.controls.count; ++i) {
    const ElementSlot& s = content.controls.slots[size_t(i)];
    if (!IsSwitchControl(s)) continue;
    Rect16 r;
    // A repeated control is measured by its whole bounds, any other by its slot extent. A switch
    // that yields no rectangle fails the check.
    if (IsControlRepeated(s) ? !GetControlBounds(s, r) : !GetControlSlotExtent(s, r)) return false;
    // Remainders of truncating division, as the grid of the parts uses them.
    if (r.tl.x % pitch != 0 || r.tl.y % pitch != 0) return false;
    // The bottom right corner is inclusive, so it must lie on the last unit of a cell. With a
    // pitch of 8, a switch from (16,8) to (31,15) passes: 16 and 8 leave 0, 31 and 15 leave 7. One
    // that ends at -1 fails, as -1 % 8 is -1 and not 7.
    if (r.br.x % pitch != pitch - 1 || r.br.y % pitch != pitch - 1) return false;
  }
  return true;
}

bool CQxDoc::IsGroupSelectionWhole() const {
  const PartTable& t = content.parts;
  // A group is read as a head and the unbroken run of members with its number behind it. The
  // selection must agree over the whole run: a selected head with one unselected member gives
  // false, and so does the reverse. Members that do not follow their head are not seen, so the
  // table must be kept in group order.
  for (int i = 0; i < t.count; ++i) {
    if (GetPartType(t.slots[size_t(i)]) != kPartGroupHead) continue;
    bool sel = Selected(t.slots[size_t(i)]);
    uint16_t g = GetPartGroupNumber(t.slots[size_t(i)]);
    for (int k = i + 1; k < t.count && GetPartType(t.slots[size_t(k)]) == kPartGroupMember &&
                        GetPartGroupNumber(t.slots[size_t(k)]) == g;
         ++k)
      if (Selected(t.slots[size_t(k)]) != sel) return false;
  }
  return true;
}

bool CQxDoc::AreGroupsInsideHeads() const {
  const PartTable& t = content.parts;
  for (int i = 0; i < t.count; ++i) {
    if (GetPartType(t.slots[size_t(i)]) != kPartGroupHead) continue;
    Rect16 head, r;
    GetPartBounds(t.slots[size_t(i)], head);
    uint16_t g = GetPartGroupNumber(t.slots[size_t(i)]);
    // Only the run directly behind the head is compared with it, and a member without bounds is
    // passed over.
    for (int k = i + 1; k < t.count && GetPartType(t.slots[size_t(k)]) == kPartGroupMember &&
                        GetPartGroupNumber(t.slots[size_t(k)]) == g;
         ++k)
      if (GetPartBounds(t.slots[size_t(k)], r) && !RectInRect16(head, r)) return false;
  }
  return true;
}

bool CQxDoc::HasFixedPart() const {
  return CountIf(content.parts, [](const PartSlot& s) { return !IsPartRemovable(s); }) > 0;
}

// ---- Changes ----

int CQxDoc::MoveSelected(Point16 offset) {
  for (int i = 0; i < content.parts.count; ++i)
    if (Selected(content.parts.slots[size_t(i)])) MovePart(content.parts.slots[size_t(i)], offset);
  for (int i = 0; i < content.controls.count; ++i)
    if (Selected(content.controls.slots[size_t(i)])) MoveControl(content.controls.slots[size_t(i)], offset);
  for (int i = 0; i < content.drawings.count; ++i)
    if (Selected(content.drawings.slots[size_t(i)])) MoveDrawing(content.drawings.slots[size_t(i)], offset);
  return 1;
}

int CQxDoc::DuplicateSelected(Point16 offset) {
  auto rename = [](const std::string& from, const std::string& to) {
    ReportInfoText("Because name was reused, rename " + from + " to " + to);
  };
  bool groupCopied = false;
  // The count is taken before the loop, so the copies appended during it are not copied again. The
  // loops for controls and drawings do the same.
  const int parts = content.parts.count;
  for (int i = 0; i < parts; ++i) {
    // A full table ends only its own loop: the copies made so far stay, and the following tables
    // are still worked through. A name that cannot be made or an append that adds nothing ends the
    // whole operation with 0.
    if (content.parts.count >= PartTable::kCapacity) {
      ReportWarning(kMsgE206);
      break;
    }
    PartSlot& s = content.parts.slots[size_t(i)];
    if (!Selected(s)) continue;
    uint16_t type = GetPartType(s);
    // The record is copied out first, so the append does not read from the table it is changing.
    RecordBytes rec = s.record;
    auto fresh = MakeUniquePartName(content.parts, type);
    if (!fresh) return 0;
    std::string old = GetPartName(s);
    const int before = content.parts.count;
    AppendPart(content.parts, rec);
    if (content.parts.count == before) return 0;
    PartSlot& copy = content.parts.slots[size_t(content.parts.count - 1)];
    // The copies start unselected and the originals keep their flags, so the selection is still on
    // the originals afterwards.
    copy.flags = 0;
    MovePart(copy, offset);
    SetPartName(copy, *fresh);
    rename(old, *fresh);
    groupCopied |= type == kPartGroupHead || type == kPartGroupMember;
  }
  // The copies still carry the group numbers of their originals, so without this step a copied
  // group and its source would count as one group.
  if (groupCopied) RenumberGroups();
  const int controls = content.controls.count;
  for (int i = 0; i < controls; ++i) {
    if (content.controls.count >= ControlTable::kCapacity) {
      ReportWarning(kMsgE206);
      break;
    }
    ElementSlot& s = content.controls.slots[size_t(i)];
    if (!Selected(s)) continue;
    auto fresh = MakeUniqueControlName(content.controls, GetElementType(s));
    if (!fresh) return 0;
    std::string old = GetControlName(s);
    RecordBytes rec = s.record;
    const int before = content.controls.count;
    AppendControl(content.controls, rec);
    if (content.controls.count == before) return 0;
    ElementSlot& copy = content.controls.slots[size_t(content.controls.count - 1)];
    copy.flags = 0;
    MoveControl(copy, offset);
    SetControlName(copy, *fresh);
    rename(old, *fresh);
  }
  const int drawings = content.drawings.count;
  for (int i = 0; i < drawings; ++i) {
    if (content.drawings.count >= DrawingTable::kCapacity) {
      ReportWarning(kMsgE206);
      break;
    }
    ElementSlot& s = content.drawings.slots[size_t(i)];
    if (!Selected(s)) continue;
    // Drawings are copied without a new name, so this loop reports no renaming.
    RecordBytes rec = s.record;
    const int before = content.drawings.count;
    AppendDrawing(content.drawings, rec);
    if (content.drawings.count == before) return 0;
    ElementSlot& copy = content.drawings.slots[size_t(content.drawings.count - 1)];
    copy.flags = 0;
    MoveDrawing(copy, offset);
  }
  return 1;
}

int CQxDoc::RemoveSelected() {
  RemoveSelectedDrawings(content.drawings);
  RemoveSelectedParts(content.parts);
  RemoveSelectedControls(content.controls);
  return 1;
}

namespace {
std::vector<uint16_t> PartBandKeys(const PartTable& t, bool front) {
  std::vector<uint16_t> keys(size_t(t.count));
  // Four bands of 16384 keys: fixed parts in the lower two, removable ones in the upper two, so a
  // reorder never lifts a fixed part above a removable one. To the front, fixed A, fixed selected
  // B, removable selected C and removable D get 0, 16384, 49152 and 32768, which gives A, B, D, C.
  uint16_t next[4] = {0, 16384, 32768, 49152};
  for (int i = 0; i < t.count; ++i) {
    const PartSlot& s = t.slots[size_t(i)];
    int band = IsPartRemovable(s) ? 2 : 0;
    if (Selected(s) == front) band += 1;
    keys[size_t(i)] = next[band]++;
  }
  return keys;
}
}  // namespace

bool CQxDoc::BringToFront(std::vector<uint16_t>& d, std::vector<uint16_t>& c, std::vector<uint16_t>& p) {
  // The three sorts are run before their results are combined, so a failure in one does not keep
  // the others from being done. `d`, `c` and `p` receive the former index of each position.
  bool a = SortDrawings(d, TwoBandKeys(content.drawings, true));
  bool b = SortControls(c, TwoBandKeys(content.controls, true));
  bool e = SortParts(p, PartBandKeys(content.parts, true));
  return a && b && e;
}

bool CQxDoc::SendToBack(std::vector<uint16_t>& d, std::vector<uint16_t>& c, std::vector<uint16_t>& p) {
  // With `front` false the unselected elements take the upper band, so the selected ones move to
  // the start of their table, where other elements cover them. Parts move only within the fixed or
  // the removable ones.
  bool a = SortDrawings(d, TwoBandKeys(content.drawings, false));
  bool b = SortControls(c, TwoBandKeys(content.controls, false));
  bool e = SortParts(p, PartBandKeys(content.parts, false));
  return a && b && e;
}

bool CQxDoc::SortPartsFixedFirst(std::vector<uint16_t>& perm) {
  // Both kinds keep their own order: removable, fixed, removable, fixed gets 32768, 0, 32769, 1,
  // so the two fixed parts come first, followed by the two removable ones.
  std::vector<uint16_t> keys(size_t(content.parts.count));
  uint16_t fixed = 0, removable = 32768;
  for (int i = 0; i < content.parts.count; ++i)
    keys[size_t(i)] = IsPartRemovable(content.parts.slots[size_t(i)]) ? removable++ : fixed++;
  return SortParts(perm, std::move(keys));
}

// Passing a permutation from an earlier sort as the keys reverses that sort, since each slot's key
// is then its former index. After {1,2,0}, the slots at positions 0, 1 and 2 go back to 1, 2 and
// 0. This holds only while no element has been added or removed in between.
bool CQxDoc::SortDrawings(std::vector<uint16_t>& perm, std::vector<uint16_t> keys) {
  return SortByKeys(content.drawings, perm, std::move(keys));
}
bool CQxDoc::SortControls(std::vector<uint16_t>& perm, std::vector<uint16_t> keys) {
  return SortByKeys(content.controls, perm, std::move(keys));
}
bool CQxDoc::SortParts(std::vector<uint16_t>& perm, std::vector<uint16_t> keys) {
  return SortByKeys(content.parts, perm, std::move(keys));
}

int CQxDoc::GroupSelectedParts(uint16_t group) {
  for (int i = 0; i < content.parts.count; ++i) {
    PartSlot& s = content.parts.slots[size_t(i)];
    // Every selected part becomes a member, a selected head too, so a new head must not be
    // selected when this runs. Members are also made removable, whatever they were before.
    if (!Selected(s)) continue;
    SetPartType(s, kPartGroupMember);
    SetPartGroupNumber(s, group);
    SetPartRemovable(s, 1);
  }
  return 1;
}

int CQxDoc::UngroupParts(uint16_t group) {
  for (int i = 0; i < content.parts.count; ++i) {
    PartSlot& s = content.parts.slots[size_t(i)];
    // The number alone decides, so the head also becomes a single part and stays in the table. The
    // removable mark is not restored to what it was before grouping. Single parts end with number
    // 0, so 0 is not usable as the number of a group.
    if (GetPartGroupNumber(s) != group) continue;
    SetPartType(s, kPartSingle);
    SetPartGroupNumber(s, 0);
  }
  return 1;
}

int CQxDoc::SetGroupStatus(uint16_t group, uint16_t status) {
  for (int i = 0; i < content.parts.count; ++i)
    if (GetPartGroupNumber(content.parts.slots[size_t(i)]) == group) SetPartStatus(content.parts.slots[size_t(i)], status);
  return 1;
}

int CQxDoc::FindGroupPart(uint16_t group) const {
  // Gives the lowest index with that number, which is the head as long as the head stands before
  // its members.
  for (int i = 0; i < content.parts.count; ++i)
    if (GetPartGroupNumber(content.parts.slots[size_t(i)]) == group) return i;
  return -1;
}

int CQxDoc::CountGroupMembers(uint16_t group) const {
  // The head carries the number too and is taken off: a head with three members counts 4 - 1 = 3.
  // A number that no part has gives -1, not 0.
  return CountIf(content.parts, [&](const PartSlot& s) { return GetPartGroupNumber(s) == group; }) - 1;
}

bool CQxDoc::GetGroupIndexes(std::vector<uint16_t>& out, uint16_t group) const {
  out.clear();
  for (int i = 0; i < content.parts.count; ++i)
    if (GetPartGroupNumber(content.parts.slots[size_t(i)]) == group) out.push_back(uint16_t(i));
  // The list includes the head, which CountGroupMembers leaves out, hence the 1 added.
  return int(out.size()) == CountGroupMembers(group) + 1;
}

void CQxDoc::RecountGroups() {
  for (int i = 0; i < content.parts.count; ++i) {
    PartSlot& s = content.parts.slots[size_t(i)];
    // The count stored in the head is not kept up to date by the grouping steps here, so this must
    // follow a change of members. It counts by number, so group numbers must be unique by then.
    if (GetPartType(s) == kPartGroupHead) SetGroupMemberCount(s, uint16_t(CountGroupMembers(GetPartGroupNumber(s))));
  }
}

void CQxDoc::RenumberGroups() {
  // Numbers are given anew from 1 in table order, and membership comes from position, not from the
  // old number: head 7, member 7, single, head 7, member 7 becomes 1, 1, single, 2, 2. The order
  // must therefore be right beforehand, because a member takes the number of the head before it.
  // Group numbers held outside the table are stale afterwards.
  uint16_t counter = 1;
  PartTable& t = content.parts;
  for (int i = 0; i < t.count; ++i) {
    if (GetPartType(t.slots[size_t(i)]) != kPartGroupHead) continue;
    SetPartGroupNumber(t.slots[size_t(i)], counter);
    while (i + 1 < t.count && GetPartType(t.slots[size_t(i + 1)]) == kPartGroupMember)
      SetPartGroupNumber(t.slots[size_t(++i)], counter);
    ++counter;
  }
}

int CQxDoc::ResizeSelected(const Rect16& oldBox, const Rect16& newBox, uint16_t hit, int pitch) {
  for (int i = 0; i < content.parts.count; ++i) {
    PartSlot& s = content.parts.slots[size_t(i)];
    // A part being edited keeps its size although it is selected. Note that the callees take the
    // new box before the old one, the reverse of this method's parameters.
    if (SelectedPart(s, true)) ResizePartRecord(s.record, newBox, oldBox, hit, pitch);
  }
  // Taken once before the loop, so each control is told whether it is resized alone or with
  // others.
  const bool oneControl = CountSelectedControls() == 1;
  for (int i = 0; i < content.controls.count; ++i) {
    ElementSlot& s = content.controls.slots[size_t(i)];
    if (Selected(s)) ResizeControl(s, newBox, oldBox, hit, oneControl, pitch);
  }
  const bool oneDrawing = CountSelectedDrawings() == 1;
  for (int i = 0; i < content.drawings.count; ++i) {
    ElementSlot& s = content.drawings.slots[size_t(i)];
    if (Selected(s)) ResizeDrawing(s, newBox, oldBox, hit, oneDrawing);
  }
  return 1;
}

int CQxDoc::RotateSelectedDrawings(Point16 centre, int turns) {
  for (int i = 0; i < content.drawings.count; ++i)
    if (Selected(content.drawings.slots[size_t(i)])) RotateDrawing(content.drawings.slots[size_t(i)], centre, turns);
  return 1;
}

int CQxDoc::MirrorSelectedDrawings(int16_t axis, int direction) {
  for (int i = 0; i < content.drawings.count; ++i)
    if (Selected(content.drawings.slots[size_t(i)])) MirrorDrawing(content.drawings.slots[size_t(i)], axis, direction);
  return 1;
}

bool CQxDoc::MakePartsRemovable() {
  // True only if at least one part was fixed before, which tells the caller whether the document
  // has changed.
  bool changed = false;
  for (int i = 0; i < content.parts.count; ++i) {
    PartSlot& s = content.parts.slots[size_t(i)];
    if (!IsPartRemovable(s)) {
      SetPartRemovable(s, 1);
      changed = true;
    }
  }
  return changed;
}

bool CQxDoc::HasPartWithContentOutside(uint16_t kind) const {
  for (int i = 0; i < content.parts.count; ++i)
    if (IsPartContentOutside(content.parts.slots[size_t(i)], kind)) return true;
  return false;
}

void CQxDoc::ConvertColorDepth(int depthCode) {
  ConvertDrawingColors(content.drawings, depthCode);
  ConvertControlColors(content.controls, depthCode);
  ConvertPartColors(content.parts, depthCode);
}

void CQxDoc::SetPartsColorDepth(uint16_t depthCode) {
  for (int i = 0; i < content.parts.count; ++i) SetPartColorDepth(content.parts.slots[size_t(i)], depthCode);
}

// ---- Copies for undo ----

bool CQxDoc::CopyDrawingAt(ElementCopy& out, int index) const {
  if (index < 0 || index >= content.drawings.count) return false;
  // The index is kept beside the slot, because the slot itself does not say where in the table it
  // stood. `out` is untouched when the index is out of range.
  out.slot = content.drawings.slots[size_t(index)];
  out.index = uint32_t(index);
  return true;
}
bool CQxDoc::CopyControlAt(ElementCopy& out, int index) const {
  if (index < 0 || index >= content.controls.count) return false;
  out.slot = content.controls.slots[size_t(index)];
  out.index = uint32_t(index);
  return true;
}
bool CQxDoc::CopyPartAt(PartCopy& out, int index) const {
  if (index < 0 || index >= content.parts.count) return false;
  out.slot = content.parts.slots[size_t(index)];
  out.index = uint32_t(index);
  return true;
}

bool CQxDoc::CopySelected(UndoPayload& copies, bool excludeEdited) const {
  std::vector<uint16_t> d, c, p;
  GetSelectedIndexes(d, c, p, excludeEdited);
  copies.drawings.clear();
  copies.controls.clear();
  copies.parts.clear();
  // The indexes come straight from the tables, so no copy can fail on its range and leave an empty
  // entry. The entries are in ascending index order, and what `copies` held for the three tables
  // before is dropped.
  for (uint16_t i : d) CopyDrawingAt(copies.drawings.emplace_back(), i);
  for (uint16_t i : c) CopyControlAt(copies.controls.emplace_back(), i);
  for (uint16_t i : p) CopyPartAt(copies.parts.emplace_back(), i);
  return true;
}
