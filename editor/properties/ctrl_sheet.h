#pragma once
// The control property sheets: one modal sheet per control type, with up to three pages
// (Attribute, Arrangement and color, Operation parameter), that edits one control record held in
// the caller's buffer.
//
// The sheet copies the fields its pages edit out of the record before it opens (load) and, only
// when the user confirms it, clears the record to the type's size (its 8-byte head kept) and
// writes every field back (store); bytes no page edits are zero afterwards. Each page keeps the
// values of its fields between the two; a page the user never opened runs no exchange and no
// check, so its loaded values go back unchanged.
//
// Adding a sheet for another control type:
//   1. Its page templates in editor/res/dialogs_sheets.txt (control ids as the type's pages name
//      them).
//   2. A record map per page: a table of FieldMap rows (control, binding, record offset, size), in
//      the order the page exchanges its fields. Offsets are the record's named fields
//      (model/record_fields.h); the name, enable, station and device rows come from
//      ctrl_page_rules.h.
//   3. The page's set-up as tables in its PageDef: text limits, spin ranges (fixed or following
//      the display's grid or size), the ids greyed in restricted mode and on first-generation
//      panels, the "Enable(&P)" box with the ids it enables, and the buttons that open an input
//      routine for an edit.
//   4. Its checks: a page class derived from CCtrlPage that overrides Checks() (the common name,
//      ream and overlap checks are helpers here), and a sheet class derived from CCtrlSheet whose
//      constructor adds its pages.
//   5. Its kind's row, k<Name>Kind (control_kind_rows.h): the pages, the sheet's factory
//      MakeSheet<...>. A new kind's sheet class, pages and row may all sit in one file of its own,
//      file-local: the sheet is made through the row (MakeControlSheet).
// See ctrl_switch.cpp for the worked example.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/common/dialogs/dialog_setup.h"
#include "editor/common/dialogs/tip_controls.h"
#include "editor/elements/gdi_toolkit.h"
#include "editor/elements/owner_draw_items.h"
#include "editor/res/control_ids.h"
#include "editor/res/message_ids.h"
#include "model/slot_table.h"
#include "platform/ui/window.h"

// String ids of the sheets' texts.
namespace sheet_text {
inline constexpr uint32_t kArrangement = msg::Arrangement;      // OK button text in arrange mode
inline constexpr uint32_t kNameInvalid = msg::NameInvalid;
inline constexpr uint32_t kNameUsed = msg::NameHasAlreadyUsed;
inline constexpr uint32_t kReamX = msg::ReamXOutside;
inline constexpr uint32_t kReamY = msg::ReamYOutside;
inline constexpr uint32_t kSwitchOverlap = msg::SwitchAreaOverlapWithOther;
inline constexpr uint32_t kZoneNumber = msg::ZoneNumberOutside;
inline constexpr uint32_t kCharacterLamp = msg::CharacterLampInvalid;
inline constexpr uint32_t kTipTenKey = msg::InputValueFromTenKey;
inline constexpr uint32_t kTipKeyboard = msg::InputFromKeyboard;
inline constexpr uint32_t kUnstorable = msg::CharacterCannotStoredInProject;        // a character the code page lacks
// A number field whose text is not a number of its kind: refused, in every sheet and pane, with the
// field named by its label ("%s"); never read as 0.
inline constexpr uint32_t kWholeNumber = msg::EnterWholeNumberIn;       // a number field without a whole number
inline constexpr uint32_t kIntervalX = msg::IntervalXOutside;
inline constexpr uint32_t kIntervalY = msg::IntervalYOutside;
inline constexpr uint32_t kGridOutside = msg::ArrangementGridOutside;
inline constexpr uint32_t kDecimalNumber = msg::EnterNumberIn;     // a float field without a number a float holds
}  // namespace sheet_text

// How a page field moves between its control and the record.
enum class Bind : uint8_t {
  Text,      // zero-ended code-page text in a field of `size` bytes, at most `limit` bytes
  Int16,     // i16 in a number edit
  Int32,     // i32 in a number edit
  Flag,      // u16 word in a check box: any non-zero word loads ticked, stored 0 or 1
  Radio,     // i16 radio index; the control is the group's first button
  Color,     // u16 colour index in an owner-drawn colour combo
  Bits,      // u16 shown as sixteen '0'/'1' characters
  Cells,     // i16 dots shown in grid cells of the cell pitch (intervals): cells * u stored
  GridRect,  // four i16 (left, top, right, bottom) in the edits ctrl..ctrl+3, in grid cells
  Fixed,     // u16 the sheet always writes: `size` is the value (no control)
};

struct FieldMap {
  plat::CtrlId ctrl;
  Bind bind;
  uint16_t offset;
  uint16_t size = 0;   // Text: field bytes; Fixed: the value
  uint16_t limit = 0;  // Text: most bytes stored
};

// An upper (or lower) spin bound that may follow the display: with W and H its width and height
// in dots and u the cell pitch.
enum class Bound : uint8_t { Fixed, CellsX, CellsY, CellsArea /* (W/u-1)*(H/u-1) */ };
struct SpinRule {
  plat::CtrlId id;
  int lower;
  Bound upperKind;
  int upper;  // Fixed: the bound; otherwise added to it (W/u - 2 is CellsX, -2)
};

// Input routines a page's button opens for an edit.
enum class ButtonAction : uint8_t { Keyboard, TenKey, Texture, BitBrowse };
struct ButtonRule {
  plat::CtrlId button;
  ButtonAction action;
  plat::CtrlId edit;
};
// Opens the button's input routine for its edit (page_input.h).
void RunButtonRule(plat::Dialog& dlg, const ButtonRule& b);
// A keyboard or ten-key button of a page or pane: its picture and its tool tip.
std::unique_ptr<CTipButton> AttachInputButton(plat::Dialog& dlg, plat::CtrlId button, bool keyboard);

// The low 16 bits of a number, as a record's 16-bit word keeps it.
inline int16_t Low16(long v) { return static_cast<int16_t>(static_cast<uint16_t>(v & 0xFFFF)); }

template <typename T>
struct Table {
  const T* rows = nullptr;
  int count = 0;
  Table() = default;
  template <size_t N>
  constexpr Table(const T (&a)[N]) : rows(a), count(static_cast<int>(N)) {}
  const T* begin() const { return rows; }
  const T* end() const { return rows + count; }
};

// One page: its template, record map and set-up tables.
struct PageDef {
  uint32_t templateId;
  Table<FieldMap> fields = {};
  Table<EditLimit> limits = {};
  Table<SpinRule> spins = {};
  Table<uint32_t> restricted = {};      // greyed in restricted mode
  Table<uint32_t> firstGeneration = {}; // greyed for panels 200-399
  plat::CtrlId enableBox = 0;           // "Enable(&P)": enables the operation list while ticked
  Table<uint32_t> operation = {};
  Table<ButtonRule> buttons = {};
  Table<plat::CtrlId> colorCombos = {};
};

// What a sheet hands its pages.
struct SheetContext {
  ControlTable* table = nullptr;
  const ScreenDisplayInfo* info = nullptr;
  uint32_t arrangeMode = 0;
  bool restricted = false;
  OwnerDrawTables colors;  // the info's palette and its colour count
  int Pitch() const;       // the cell pitch u (1 when the display gives none)
  int Width() const;       // W: the info's right coordinate + 1
  int Height() const;
};

class CCtrlSheet;

// What the pages need of the rest of the editor; the application sets it, tests too.
struct SheetServices {
  // CQxApp::IsPanelCode200to399.
  std::function<bool()> firstGeneration = [] { return false; };
  // The texture library browser in select mode ("Select texture") for a display: the member's
  // name, or none when the user cancelled.
  std::function<std::optional<std::string>(const ScreenDisplayInfo&)> selectTexture;
  // The display of the active editing view (CMainFrame::GetScreenDisplayInfo); none without one.
  std::function<std::optional<ScreenDisplayInfo>()> activeDisplay;
};
SheetServices& GetSheetServices();

class CCtrlPage : public plat::PropertyPage {
 public:
  CCtrlPage(const PageDef& def, CCtrlSheet& sheet);

  // Record to values, values to record (a page with fields beyond its record map extends both).
  virtual void Load(RecordView rec);
  virtual void Store(RecordSpan rec) const;

  // The page's values by control id (numbers, radio indexes, check states, colour indexes; texts
  // in the code page).
  int& Num(plat::CtrlId id) { return nums_[id]; }
  int Num(plat::CtrlId id) const;
  std::string& Text(plat::CtrlId id) { return texts_[id]; }
  std::string Text(plat::CtrlId id) const;

  const PageDef& def() const { return def_; }
  CCtrlSheet& sheet() const { return sheet_; }
  const SheetContext& context() const;

  bool OnInitDialog() override;
  bool DoDataExchange(plat::Exchange& dx) override;

 protected:
  // The page's checks, run after its exchange when saving; false after a failed one.
  virtual bool Checks(plat::Exchange& dx) { return true; }
  // Common checks of the Attribute pages.
  bool CheckName(plat::Exchange& dx, plat::CtrlId nameEdit = ctl::SwitchAttribute::Name);
  bool CheckReams(plat::Exchange& dx);
  // Grid values: a rectangle's corners (ids id..id+3) in the screen's grid, X 0..W/u-1 and
  // Y 0..H/u-1 (when greyed in restricted mode, or without a display, within 16 bits of dots);
  // an interval's dots (cells * u) within 16 bits.
  bool CheckCells(plat::Exchange& dx, plat::CtrlId id, bool rectangle, uint32_t textId);
  // A 32-bit float of the record kept as the text shown: on saving the text must be a number
  // that a 32-bit float holds, else the exchange fails naming the field (kDecimalNumber).
  void ExchangeFloatText(plat::Exchange& dx, plat::CtrlId id);

 private:
  void ExchangeField(plat::Exchange& dx, const FieldMap& f);
  void EnableOperation();

  const PageDef& def_;
  CCtrlSheet& sheet_;
  std::map<plat::CtrlId, int> nums_;
  std::map<plat::CtrlId, std::string> texts_;
  std::vector<std::unique_ptr<CTipButton>> tips_;
};

class CCtrlSheet : public plat::PropertySheet {
 public:
  // record: the caller's record buffer (2178 bytes); the sheet writes it only when the user
  // confirms. arrangeMode 1: a new control not yet placed (OK reads "Arrangement", no overlap
  // test); restrictedMode non-zero: a control inside an arrangement part.
  CCtrlSheet(uint16_t type, ControlTable* table, RecordBytes* record, const ScreenDisplayInfo* info,
             std::string title, uint32_t arrangeMode, int32_t restrictedMode, plat::Window* parent,
             int firstPage);
  ~CCtrlSheet() override;

  // 0 without showing anything when the buffer is missing or holds another type; otherwise
  // kIdOk (record written) or kIdCancel (record untouched).
  int DoModal();
  // The two halves of DoModal, for a sheet shown modeless (screenshots, window tests): loading the
  // pages from the record and setting the OK text (false when the buffer does not hold a record
  // of the type), and writing the pages' values back after OK.
  bool LoadRecord();
  void StoreRecord();

  uint16_t type() const { return type_; }
  const SheetContext& context() const { return ctx_; }
  // The page with the template, or nullptr.
  CCtrlPage* PageOf(uint32_t templateId) const;
  CCtrlPage& Page(int i) const { return *pages_[static_cast<size_t>(i)]; }
  const RecordBytes* record() const { return record_; }

  // The switch-overlap test over a grid rectangle (cells) with its reams and intervals (cells):
  // true when the area, repetitions included, overlaps another switch of the table.
  bool SwitchAreaOverlaps(const int grid[4], int reamX, int intervalX, int reamY, int intervalY) const;

 protected:
  // After every page has stored its values: the words the record derives from them.
  virtual void AfterStore(RecordBytes& rec) {}

  // The block a record that grows with a count of entries is stored in after OK (room for the
  // largest count); the caller's buffer is replaced by a fresh block of that size, its head kept.
  // 0: the buffer is kept and cleared to the type's size.
  virtual size_t RecordBlockSize() const { return 0; }

  // For the constructors of the type's sheets, in page order.
  template <typename Page, typename Def = PageDef>
  Page& AddCtrlPage(const Def& def) {
    auto p = std::make_unique<Page>(def, *this);
    Page& ref = *p;
    pages_.push_back(std::move(p));
    AddPage(&ref);
    return ref;
  }

 private:
  uint16_t type_;
  RecordBytes* record_;
  SheetContext ctx_;
  std::vector<std::unique_ptr<CCtrlPage>> pages_;
};

// The constructor head of the sheet class `Name` of one control type: every sheet takes the same
// arguments and hands them on with its type.
#define QX_SHEET_BASE(Name, type)                                                                              \
  Name::Name(ControlTable* table, RecordBytes* record, const ScreenDisplayInfo* info, std::string title,      \
             uint32_t arrangeMode, int32_t restrictedMode, plat::Window* parent, int firstPage)               \
      : CCtrlSheet(type, table, record, info, std::move(title), arrangeMode, restrictedMode, parent, firstPage)

// The sheet factory of a control kind's row (control_kind_rows.h): MakeSheet<CCtrlXXX>.
using SheetFactory = std::unique_ptr<CCtrlSheet> (*)(ControlTable* table, RecordBytes* record,
                                                     const ScreenDisplayInfo* info, std::string title,
                                                     uint32_t arrangeMode, int32_t restrictedMode,
                                                     plat::Window* parent, int firstPage);
template <class Sheet>
std::unique_ptr<CCtrlSheet> MakeSheet(ControlTable* table, RecordBytes* record, const ScreenDisplayInfo* info,
                                      std::string title, uint32_t arrangeMode, int32_t restrictedMode,
                                      plat::Window* parent, int firstPage) {
  return std::make_unique<Sheet>(table, record, info, std::move(title), arrangeMode, restrictedMode, parent,
                                 firstPage);
}

// The grid rectangle of switch types stored as the inclusive dot rectangle of its ordered cells.
Rect16 GridToDots(const int grid[4], int u);

// A count read from a record for a page table of at most `rows` rows (counts from a file may lie).
int ClampedCount(RecordView rec, size_t offset, int rows = 127);
