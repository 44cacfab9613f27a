#pragma once
// What every library dialog shares: the application's side of the library (the open project,
// the settings, the library folders, the icon lists and the tree states of the classes), the
// class tree and the member list with their row records and sorting.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/ui/window.h"

class Project;
struct AppSettings;
struct ScreenDisplayInfo;
class LibraryIndex;

// A group of parts: handled as parts by the library index; only the proposed extension differs.
inline constexpr uint32_t kLibraryGroup = 3;
inline uint32_t IndexKind(uint32_t requested) { return requested == kLibraryGroup ? 0 : requested; }

// What a class's tree item was when a tree last showed it. The states live only in memory.
struct ClassTreeMemory {
  plat::TreeItem item = 0;  // the item in the tree open now; 0 when none
  uint32_t state = 0;       // selected (0x0002) and expanded (0x0020) bits as last saved
};

// What the library dialogs need of the application. The application fills it at start (and when a
// project opens); tests fill it with a fixture.
struct LibraryEnvironment {
  Project* project = nullptr;
  AppSettings* settings = nullptr;
  std::string libraryFolder;  // the program's library folder "LIB/", ending with a separator
  const plat::ImageList* smallIcons = nullptr;
  const plat::ImageList* bigIcons = nullptr;
  plat::ColorRef dialogFace = plat::Rgb(239, 239, 239);  // the face of dialogs and buttons
  // The choosers of other areas used by the register-to-project dialog: a screen name of the
  // project folder and a text name; none when cancelled.
  std::function<std::optional<std::string>(plat::Window*)> chooseScreen;
  std::function<std::optional<std::string>(plat::Window*)> chooseText;
  // The display description of the active screen (the main frame's); null when none is open.
  std::function<const ScreenDisplayInfo*()> activeDisplayInfo;
  std::map<std::pair<uint32_t, uint32_t>, ClassTreeMemory> tree;  // by (kind, class number)

  LibraryIndex* library() const;
  // The library folder of a kind: "APT/", "TEX/" or "BMP/" below the library folder, or "APTM/",
  // "TEXM/" and "BMPM/" for a panel of one colour bit.
  std::string KindFolder(uint32_t kind) const;
  ClassTreeMemory& Memory(uint32_t kind, uint32_t number) { return tree[{kind, number}]; }
};

LibraryEnvironment& GetLibraryEnvironment();

// The data of one list row, as CompareTextItems and CompareItemNumbers read it: the name with its
// terminating zero in a 10-byte field, then three unsigned 32-bit values (little-endian). The
// member lists allocate one when the row is inserted and free it in FreeListItemData; there the
// first number is a texture's registration number.
struct MemberRowRecord {
  static constexpr size_t kSize = 22;
  uint8_t bytes[kSize] = {};
  std::string Name() const;
  // The name cut to `maxLength` bytes (9 at the most), the rest of its field zero.
  void SetName(std::string_view name, size_t maxLength = 9);
  uint32_t Number(int i = 0) const;
  void SetNumber(uint32_t n, int i = 0);
  uintptr_t data() const { return reinterpret_cast<uintptr_t>(bytes); }
};
inline MemberRowRecord* RowRecord(uintptr_t data) { return reinterpret_cast<MemberRowRecord*>(data); }

// Member-list sort flags per column: 0, 1, 1 at start.
struct MemberSortFlags {
  uint32_t flags[3] = {0, 1, 1};
};

// Column widths of a list view from its headings, in pixels.
int HeadingWidth(const std::string& text);

void SetTreeImages(plat::Control& tree, bool big);
void SetListImages(plat::Control& list, bool big);
// The one-icon list of the icon fields: the big or small icons for both of its views.
void SetIconFieldImages(plat::Control& list, bool big);
void InsertMemberColumns(plat::Control& list, int& baseWidth, bool big, uint32_t kind);
void FillClassTree(plat::Control& tree, uint32_t kind, uint32_t classToSelect);
void FillMemberList(plat::Control& list, uint32_t classNumber, uint32_t kind);
void FreeListItemData(plat::Control& list);
void SortMemberList(int column, plat::Control& list, MemberSortFlags& sort, uint32_t kind);
void SaveClassTreeState(plat::Control& tree, uint32_t kind);
// The "Name" column's width for the big-icon state.
void SetNameColumnWidth(plat::Control& list, int baseWidth, bool big);
// The member list's view for the simple-display state (small icons or report).
void ApplySimpleDisplay(plat::Control& list, bool simple);

// The comment a member row shows, as the member's file header holds it.
std::string MemberComment(const std::string& file, uint32_t kind);

// The selected class of a tree: its number, 0 when nothing (or a class-less item) is selected.
uint32_t SelectedClass(const plat::Control& tree);

// The first selected row of a list view, -1 when the list is empty or none is selected.
int FindSelectedListItem(const plat::Control& list);

// A string of the table formatted with one value.
std::string FormatText(uint32_t id, int value);
std::string FormatText(uint32_t id, const std::string& value);

// Shows the pair "E200: Invalid input value." and the text, and focuses the field.
void FailField(plat::Window& dlg, uint32_t textId, plat::CtrlId field);
