#pragma once
// Groups of arrangement parts on a screen: the head record that a new group gets (a library-part
// image whose drawings are the group's background) and the steps that make the selected parts its
// members or release them again. The document's group operations record the undo entries; the
// view asks the questions.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/data_file.h"
#include "model/geometry.h"
#include "model/record_access.h"

class CQxDoc;

// What a new group is made of (the answers of the "Group parts" dialog and the settings).
struct GroupHeadSpec {
  std::string name;
  std::string comment;
  uint16_t status = 0;     // 0 general, 1 frozen, 2 halftone, 3 close
  uint16_t removable = 1;
  std::string texture;     // background texture name
  uint16_t backColor = 0;  // background colour index
  bool copyDrawings = false;  // the selected drawings of the screen become the background
  uint16_t fontDraw = 0;   // the setting "FontDraw"
};

// The group box: the bounds of the selected parts grown by the margins (left, top, right,
// bottom). False when no part is selected.
bool GetGroupBox(const ScreenData& screen, const int (&margins)[4], Rect16& box);

// The head record (type 0x301) of a new group with the box and group number: its image is a
// library part of the box's size with the screen's colour depth and cell pitch, the background
// texture and colour, and (by choice) the selected drawings relative to the box's top-left.
// None when a writer fails.
std::optional<RecordBytes> MakeGroupHeadRecord(const ScreenData& screen, const GroupHeadSpec& spec,
                                               const Rect16& box, uint16_t group);

// Appends the head and, only once it is in the table, makes every selected part a removable
// member with the group number; every part of the group then gets the head's status. The head's
// index, or -1 with the document unchanged when the head could not be appended (members never
// point at a missing head).
int AppendGroupHead(CQxDoc& doc, RecordView head, uint16_t group, uint16_t status);

// The keys that move the new head (at index head) and then the selected parts, in table order,
// behind every other part, which keeps its order.
std::vector<uint16_t> GroupOrderKeys(const CQxDoc& doc, int head);
