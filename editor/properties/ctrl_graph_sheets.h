#pragma once
// The property sheets of the indicators and graphs: number, character, clock and figure
// indicators, plot, bar, break line, band and circle. Their pages edit, besides the fields of the
// common record map, decimal values kept as 32-bit floats, choice, tile and line-style combos,
// rectangles in dots, and (bar, break line, band, circle) a table of one entry per bar, line or
// zone edited through an owner-drawn list; those records grow with their count and are stored
// in a fresh block after OK.
#include <array>

#include "editor/properties/ctrl_sheet.h"

// How a field beyond the common map moves between its control and the record.
enum class Extra : uint8_t {
  Float,     // f32 shown with "%f" in an edit, read back as a decimal number (a text that is
             // not one is refused, naming the field, as in every number field of the sheets)
  Choice,    // i16 index in a combo of a choice list (`list`)
  Tile,      // u16 tile 0..15 in a tile combo (another index selects tile 0)
  Style,     // u16 line style in a combo of the four styles (another index selects style 0)
  DotRect,   // four i16 in dots in the edits ctrl..ctrl+3, stored ordered
  Count,     // i16 count of entries; a loaded count is held within 0..127
  Unsigned,  // u16 number
  Width1,    // u16 the page always writes as 1 (no control)
};

struct ExtraField {
  plat::CtrlId ctrl;
  Extra kind;
  uint16_t offset;
  uint16_t list = 0;  // Choice: the choice list
};

// A table of three words per entry (bar, line, zone) after the record's fixed part, shown in an
// owner-drawn list; the combos edit the words of the list's selected entry.
struct EntryList {
  plat::CtrlId list;
  OwnerDrawKind listKind;  // TileColor or LineColor
  uint16_t countOffset;    // where the record keeps the number of entries
  uint16_t base;           // offset of entry 0 (6 bytes each)
  plat::CtrlId combos[3];  // word 0, 1, 2 (0: not edited)
  OwnerDrawKind comboKinds[3];
  bool widthOne;           // word 2 is a line width, always written as 1
};

// A spin bound in dots of the display (W, H its width and height): `add` plus the span's value.
enum class Span : uint8_t { Fixed, W, H, W8 /* W/8 */, H16 /* H/16 */, MaxWH, MinWH };
struct DotSpin {
  plat::CtrlId id;
  int lower;
  Span span;
  int add;
};

// A page of these sheets: the common page table and the fields, spins and entries beyond it.
struct GraphPageDef {
  PageDef page;
  Table<ExtraField> extras = {};
  Table<DotSpin> dotSpins = {};
  const EntryList* entries = nullptr;
};

// The most registered texts the project allows (CQxApp::GetTextNumberLimit: 0 without a project);
// the application sets it, tests too.
std::function<int()>& TextNumberLimit();

class CGraphPage : public CCtrlPage {
 public:
  static constexpr int kEntries = 127;
  CGraphPage(const GraphPageDef& def, CCtrlSheet& sheet);

  void Load(RecordView rec) override;
  void Store(RecordSpan rec) const override;
  bool OnInitDialog() override;
  bool DoDataExchange(plat::Exchange& dx) override;

  // The entry table: word w (0..2) of entry i.
  uint16_t Entry(int i, int w) const { return entries_[size_t(i * 3 + w)]; }
  int selectedEntry() const { return selected_; }
  // The list's selection became the selected entry; its words show in the combos.
  void OnSelectEntry();
  // Combo k's selection goes into the selected entry's word k.
  void OnEntryCombo(int k);

 protected:
  // A decimal text as the record keeps it.
  float FloatOf(plat::CtrlId id) const;

 private:
  const GraphPageDef& gdef_;
  std::array<uint16_t, kEntries * 3> entries_{};
  OwnerDrawTables entryTables_;
  OwnerDrawTables styleTables_;
  int selected_ = -1;
};

#define QX_GRAPH_SHEET(Name)                                                                                  \
  class Name : public CCtrlSheet {                                                                            \
   public:                                                                                                    \
    Name(ControlTable* table, RecordBytes* record, const ScreenDisplayInfo* info, std::string title,          \
         uint32_t arrangeMode, int32_t restrictedMode, plat::Window* parent = nullptr, int firstPage = 0);    \
                                                                                                              \
   protected:                                                                                                 \
    size_t RecordBlockSize() const override;                                                                  \
  };

// Number indicator (0x210): Attribute 201, Arrangement and color 200, Operation parameter 199.
QX_GRAPH_SHEET(CCtrlNUM)
// Character indicator (0x211): 204, 203, 202.
QX_GRAPH_SHEET(CCtrlSTR)
// Clock indicator (0x212): 207, 206.
QX_GRAPH_SHEET(CCtrlCLK)
// Figure indicator (0x213): 210, 209, 208.
QX_GRAPH_SHEET(CCtrlFIG)
// Plot (0x214): 213, 212, 211.
QX_GRAPH_SHEET(CCtrlPLT)
// Bar (0x215): 216, 215, 214; a 942-byte block after OK.
QX_GRAPH_SHEET(CCtrlBAR)
// Break line (0x216): 219, 218, 217; a 938-byte block after OK.
QX_GRAPH_SHEET(CCtrlLNE)
// Band (0x217): 222, 221, 220; an 862-byte block after OK.
QX_GRAPH_SHEET(CCtrlBLT)
// Circle (0x218): 225, 224, 223; an 862-byte block after OK.
QX_GRAPH_SHEET(CCtrlCIR)

#undef QX_GRAPH_SHEET

// The clock's "Browse(&B)..." list: list texts and the formats they stand for.
struct ClockFormat {
  uint32_t listText;
  uint32_t format;
};
extern const ClockFormat kClockFormats[8];
