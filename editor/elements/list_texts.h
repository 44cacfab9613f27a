#pragma once
// List texts of elements: the one-line text of every drawing, control and arrangement part, the
// display names of the control types, the words shared by the detailed listings and the detailed
// listing of an arrangement part.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "model/slot_table.h"

// Looks a text up by string-table id; nullptr when the table has no such id.
using StringLookup = std::function<const char*(uint32_t id)>;
// The editor's compiled-in string table.
const char* EditorString(uint32_t id);

// The 79 words of the detailed listings by index 1..79; loaded only when every word was found.
struct ListWordTable {
  bool loaded = false;
  std::array<std::string, 80> words;

  const std::string& Word(int index) const { return words[size_t(index)]; }
  // "No" or "Yes", "OFF" or "ON".
  const std::string& YesNo(int v) const { return words[v ? 2 : 1]; }
  const std::string& OnOff(int v) const { return words[v ? 9 : 8]; }
};

ListWordTable LoadListWords(const StringLookup& lookup = EditorString);

int LoadControlTypeName(uint16_t type, std::string& out, const StringLookup& lookup = EditorString);
int GetControlTypeName(const ElementSlot& slot, std::string& out);

// Mode 0: the one-line text; mode 1: the detailed listing, which is empty for a drawing.
int DescribeDrawingRecord(RecordView rec, std::string& out, int mode);
int DescribeDrawing(const ElementSlot& slot, std::string& out, int mode);
// Mode 0: the one-line text, switch-type corners given in grid cells of gridUnit dots; mode 1 the
// detailed listing, mode 2 the operation parameters.
int DescribeControlRecord(RecordView rec, std::string& out, int gridUnit, int mode);
int DescribeControl(const ElementSlot& slot, std::string& out, int gridUnit, int mode);
// Mode 0: the one-line text; mode 1: the detailed listing.
int DescribePartRecord(RecordView rec, std::string& out, int mode, const StringLookup& lookup = EditorString);
int DescribePart(const PartSlot& slot, std::string& out, int mode);

int WritePartDetail(const ListWordTable& words, std::string& out, RecordView rec,
                    const StringLookup& lookup = EditorString);
