#pragma once
// Plain types of the window and dialog model: control ids and kinds, style bits, notification
// codes. Points and rectangles are those of the drawing layer.
#include <cstdint>

#include "platform/gdi/gdi_types.h"

namespace plat {

using CtrlId = uint32_t;

struct Size {
  int cx = 0;
  int cy = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

enum class CtrlKind : uint8_t {
  Static,       // a text label
  GroupBox,     // a frame with a title around other controls
  PushButton,
  CheckBox,
  RadioButton,
  Edit,
  RichEdit,
  ComboBox,
  ListBox,
  ListView,
  Spin,         // up-down control
  Slider,
  Picture,      // a bitmap or an owner-drawn picture
  TreeView,     // items in a hierarchy, with images
  ScrollBar,
  Progress,     // a bar that fills as work goes on
};

// Style bits. The window and edit bits keep the values the dialog tables of the programs use
// (an edit-limit table adds 0x2000 for digits-only fields); the others are this layer's own.
namespace style {
inline constexpr uint32_t kEditMultiLine = 0x0004;
inline constexpr uint32_t kEditAutoHScroll = 0x0080;
inline constexpr uint32_t kEditReadOnly = 0x0800;
inline constexpr uint32_t kEditNumber = 0x2000;     // digits only
inline constexpr uint32_t kTabStop = 0x00010000;
inline constexpr uint32_t kGroup = 0x00020000;      // starts a radio group
inline constexpr uint32_t kDefault = 0x00000001;    // push button: the default button
inline constexpr uint32_t kPushLike = 0x00001000;   // check box drawn as a push button
// Sorting has a bit of its own, apart from the combo-box kind bits, so a drop-down list keeps
// its items in the order they were added unless it also asks for sorting.
inline constexpr uint32_t kSort = 0x00000100;       // list and combo boxes: sorted items
inline constexpr uint32_t kDropDownList = 0x00000003;  // combo box: choose only, no typing
inline constexpr uint32_t kOwnerDraw = 0x00000010;  // list and combo boxes, pictures: drawn by the owner
inline constexpr uint32_t kReport = 0x00000001;     // list view: report (details) view
inline constexpr uint32_t kSmallIcon = 0x00000002;  // list view: small icons
inline constexpr uint32_t kIcon = 0x00000000;       // list view: big icons
inline constexpr uint32_t kListViewMask = 0x00000003;
inline constexpr uint32_t kShowSelAlways = 0x00000008;  // list view keeps its selection visible
inline constexpr uint32_t kSingleSel = 0x00000004;      // list view: one selected row at most
inline constexpr uint32_t kVertical = 0x00000002;       // slider, scroll bar
inline constexpr uint32_t kEditLabels = 0x00000200;     // list and tree views: labels edited in place
inline constexpr uint32_t kTreeLines = 0x00000400;      // tree view: lines and expand buttons
}  // namespace style

// Show commands.
inline constexpr int kSwHide = 0;
inline constexpr int kSwShow = 5;

// What a control reports to its window.
enum class Notify : uint8_t {
  Clicked,        // button pressed
  DoubleClicked,  // list item double-clicked (also buttons)
  Changed,        // edit text changed by the user
  SelChange,      // list, combo or list-view selection changed by the user
  DeltaPos,       // spin or slider position changed by the user
  SetFocus,
  KillFocus,
  // List and tree views; the details are in the window's notifyInfo().
  ColumnClick,     // a column heading clicked
  BeginDrag,       // the left button pressed on an item and moved
  BeginLabelEdit,  // an in-place edit is about to start; a result of 1 refuses it
  EndLabelEdit,    // an in-place edit ended; a result of 1 accepts the new text
  Scroll,          // scroll bar moved by the user
};

// Scroll-bar actions, as the bar reports them.
enum class ScrollCode : uint8_t { LineUp, LineDown, PageUp, PageDown, ThumbTrack, ThumbPosition, Top, Bottom, EndScroll };

// Tree items are named by handles; 0 is none (as a parent: the root).
using TreeItem = uint32_t;

// The result of a modal dialog that is still open.
inline constexpr int kStillOpen = -1;

}  // namespace plat
