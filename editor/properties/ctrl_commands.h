#pragma once
// The screen editing view's commands that bring a control or a library member into a document
// through its property dialog: edit an existing control through the sheet of its type, prepare a
// new control of one of the control kinds (library parts only), and prepare a part or a group of
// parts of one of the fourteen part-library categories (screens only).
//
// The view (CQxView) implements ControlCommandView and calls:
//   - EditControlProperties(view, index) for "Change attribute" on each selected control and for
//     a double click or Enter on a control;
//   - RegisterControlCommands(view, target) once, so that the kinds' "Create/Control" and the
//     fourteen "Create/Parts" command ids reach PlaceNewControl and PlaceLibraryMember;
//   - after a prepared element was placed or the placement cancelled, it clears its Placement.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/doc/qx_doc.h"
#include "editor/elements/gdi_toolkit.h"
#include "editor/properties/ctrl_sheet.h"
#include "platform/ui/window.h"

// What the placement states take over from a prepared element.
struct Placement {
  int kind = 0;                    // 1 part record, 2 parts-group file, 3... a control (its row's placementKind)
  RecordBytes control;             // the prepared control record (2178 bytes); empty when none
  RecordBytes part;                // the prepared part record (file length + 42 bytes)
  std::string groupPath;           // the parts-group file
  Point16 size;                    // width and height of the element to place, in dots
  RingSector meterOutline;         // meter: its sector relative to its first point
  int16_t pointCount = 0;          // pipe: its points relative to the first
  std::vector<Point16> pipeOutline;
  struct Snap {
    bool on = false;
    int pitch = 0;
    int x = 0;
    int y = 0;
  } snap;                          // the view's own snap block: switches and aligned members
};

// The screen editing view, as the commands use it.
class ControlCommandView {
 public:
  virtual ~ControlCommandView() = default;
  virtual CQxDoc& Document() = 0;
  virtual const ScreenDisplayInfo& DisplayInfo() const = 0;
  virtual Placement& PreparedPlacement() = 0;
  // Repaints an area of the document (the old and the new bounds of an edited control).
  virtual void RepaintArea(const Rect16& area) = 0;
  // Points the view's snap at the placement's own snap block.
  virtual void SetSnapSource() = 0;
  // SetEditState(kEditSelect), BeginDrag, ChangeState(kEditPlaceWaiting): the placement states take over.
  virtual void BeginPlacement() = 0;
};

// What the commands need of the application and the library dialogs; the application sets it.
struct ControlCommandServices {
  // The "AutoName" setting as it stands now (Tool > Option changes it while windows are open);
  // on when not given.
  std::function<bool()> autoName;
  bool AutoName() const { return !autoName || autoName(); }
  int editionNumber = 1;      // 1 gives new controls the station "01", else "00"
  bool firstGeneration = false;  // the project's panel is 200-399
  // The part library browser (CDlgLibSelect, select mode) for a category: the member's name.
  std::function<std::optional<std::string>(const ScreenDisplayInfo&, int category)> selectPart;
  // "Property of arrangement parts" (CDlgArrangeProperty) in arrange mode for a prepared part
  // record; true for OK (the record then holds the dialog's values).
  std::function<bool(PartTable&, RecordBytes&, const ScreenDisplayInfo&)> arrangeProperty;
};
ControlCommandServices& GetControlCommandServices();

// The property sheet of a control type (its row's factory); nullptr for a type without one.
std::unique_ptr<CCtrlSheet> MakeControlSheet(uint16_t type, ControlTable* table, RecordBytes* record,
                                             const ScreenDisplayInfo* info, std::string title, uint32_t arrangeMode,
                                             int32_t restrictedMode, plat::Window* parent = nullptr, int firstPage = 0);

// The callers' protocol of a sheet over one control of a table: the record is copied out, the
// slot is marked as being edited while the sheet runs (so the name and overlap checks pass over
// it), and on OK the slot's record is replaced: by `replace` when given (a document's operation
// with its undo entry), else directly. restricted: the control lies inside an arrangement part
// ("Property of arrangement parts", which does not open the clock indicator). 1 when the record
// was replaced.
int EditControlInTable(ControlTable& table, int index, const ScreenDisplayInfo& info, bool restricted,
                       const std::function<void(RecordView)>& replace = {});
// 1 when the user confirmed the sheet and the control's record was replaced (one undo entry).
int EditControlProperties(ControlCommandView& view, int index);
void PlaceNewControl(ControlCommandView& view, uint16_t type);
void PlaceLibraryMember(ControlCommandView& view, int category);
// True when a library member's name marks an error-display part.
bool IsErrorPartName(std::string_view name, bool firstGeneration);

// The "Create/Parts" commands ("Create/Control" are the control kinds' rows, control_kind_rows.h).
struct PartCategoryCommand {
  plat::CtrlId command;
  int category;
};
extern const PartCategoryCommand kPartCategoryCommands[14];
void RegisterControlCommands(ControlCommandView& view, plat::CommandTarget& target);
