// Grouping the selected arrangement parts of a screen behind a new head part, and releasing
// them again, with the questions, messages and undo entries of both.
#include <string>
#include <vector>

#include "editor/common/messages.h"
#include "editor/doc/doc_group.h"
#include "editor/doc/doc_kinds.h"
#include "editor/doc/qx_doc.h"
#include "editor/res/message_ids.h"
#include "editor/res/string_table.h"
#include "editor/view/arrange_commands.h"
#include "editor/view/arrange_internal.h"
#include "editor/view/screen_view.h"
#include "platform/base/codepage.h"
#include "platform/ui/message_box.h"

namespace {

// The text with its "%s" replaced by the argument.
std::string Format1(const std::string& format, const std::string& arg) {
  // Replaces the first "%s" and leaves the rest as it is. The argument is inserted as plain text,
  // so a percent sign in a part's name has no effect; a format without "%s" comes back unchanged.
  const size_t at = format.find("%s");
  if (at == std::string::npos) return format;
  return format.substr(0, at) + arg + format.substr(at + 2);
}

bool IsGrouped(const PartSlot& s) {
  const uint16_t t = GetPartType(s);
  return t == kPartGroupHead || t == kPartGroupMember;
}

}  // namespace

// Asks for the new group's properties, builds its head record and then groups the selection behind
// it. The head is built before GroupSelection is called, so a cancelled dialog or a failed record
// ends the command with the selection still ungrouped.
void CQxView::OnGroupParts() {
  if (!doc_ || !IsScreenDocKind(uint16_t(doc_->kind)) || !doc_->HasSelectedPart()) return;
  CQxDoc& d = *doc_;
  PartTable& parts = d.content.parts;
  // The head takes a slot of its own, so a full table cannot take a group.
  if (parts.count >= PartTable::kCapacity) {
    ShowWarning(msg::E218, msg::WhyPartLimit);
    return;
  }
  // A part carries one group number, so a part that is already grouped has to be released first.
  if (d.HasSelectedGroupPart()) {
    ShowWarning(msg::E220, msg::WhyReleaseGroupFirst);
    return;
  }
  const ArrangeEnvironment& env = GetArrangeEnvironment();
  if (!env.groupPartsDialog) {
    ShowOutOfMemory();
    return;
  }
  std::string preset;
  // Without a free unique name the dialog opens with an empty one.
  if (env.autoName && env.autoName()) preset = MakeUniquePartName(parts, kPartGroupHead).value_or("");
  const std::optional<GroupPartsAnswer> answer = env.groupPartsDialog(parts, displayInfo_, preset);
  if (!answer) return;

  Rect16 box{};
  if (!GetGroupBox(d.content, answer->margins, box)) return;
  GroupHeadSpec spec;
  spec.name = answer->name;
  spec.comment = answer->comment;
  spec.status = uint16_t(answer->state);
  spec.removable = uint16_t(answer->removable);
  spec.texture = answer->texture;
  spec.backColor = uint16_t(answer->backColor);
  spec.copyDrawings = answer->copyBackground != 0;
  spec.fontDraw = uint16_t(env.fontDraw ? env.fontDraw() : 0);
  const uint16_t group = GetFreeGroupNumber(parts, 0);
  std::optional<RecordBytes> head;
  // Group number 0 means that none is free; the head then stays empty and ends in the same warning
  // as a record that could not be made.
  if (group != 0) head = MakeGroupHeadRecord(d.content, spec, box, group);
  if (!head) {
    ShowWarning(msg::E221, msg::WhyGroupingFailed);
    return;
  }

  if (d.GroupSelection(*head, group, spec.status) < 0) {
    ShowWarning(msg::E221, msg::WhyGroupingFailed);
    return;
  }

  // The marks are set anew by group number, so that the new head is selected together with its
  // members.
  ClearAllMarks();
  for (int i = 0; i < parts.count; ++i) {
    PartSlot& s = parts.slots[size_t(i)];
    if (IsGrouped(s) && GetPartGroupNumber(s) == group) s.flags = uint16_t(s.flags | kSlotSelectedBox);
  }
  RedrawScreenRect(d, box);
  d.modified = 1;
}

// Releases the selected groups, asking first where a head is handed to the callback, and then
// offers to delete the released head.
void CQxView::OnReleasePartsGroup() {
  if (!doc_ || !IsScreenDocKind(uint16_t(doc_->kind))) return;
  CQxDoc& d = *doc_;
  if (!d.HasSelectedGroupPart()) {
    ShowWarning(msg::E222, msg::WhySelectGroupFirst);
    return;
  }
  PartTable& parts = d.content.parts;
  Rect16 bounds{};
  // The bounds are taken while the selection is still as the user made it, and serve the repaint
  // after the release.
  if (!GetSelectedPartsBounds(parts, bounds)) return;

  bool headSelected = false;
  std::string headName;
  d.ReleaseSelectedGroups([&](const PartSlot& head) {
    headSelected = true;
    const std::string question = Format1(qxres::LoadString(arrange::kAskReleaseGroup), GetPartName(head));
    if (AskYesNoText(question.c_str()) != plat::kIdYes) return false;
    // Set only after a Yes, so that a refused release does not lead to the question about deleting
    // the parent.
    headName = GetPartName(head);
    return true;
  });
  RedrawScreenRect(d, bounds);
  d.modified = 1;

  if (!headSelected || headName.empty() || AskYesNo(arrange::kAskDeleteParent) != plat::kIdYes) return;
  // DeleteSelection works on what is marked, so the old marks go first and the head alone is
  // selected.
  ClearAllMarks();
  for (int i = 0; i < parts.count; ++i)
    if (plat::EqualsNoCase(GetPartName(parts.slots[size_t(i)]), headName)) {
      // The head is found again by its name, ignoring case, and the first match is taken.
      SelectPart(i);
      break;
    }
  DeleteSelection();
}
