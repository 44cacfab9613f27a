#pragma once
// The screen and library-member commands of the application: new, open and delete screen, and
// new and open library part or texture. Opening a file adapts it to the project's panel: more
// colours than the panel has can be reduced, another size can be changed, and a library part
// stored with a grid alignment is shifted onto the switch grid. The windows are the
// application's and the main frame's; the commands reach them through ScreenWindows.
#include <cstdint>
#include <optional>
#include <string>

#include "editor/elements/gdi_toolkit.h"
#include "model/geometry.h"
#include "platform/ui/window.h"

class CQxDoc;
class ProjectServices;

// What the commands need of the application and the main frame; the application implements it,
// tests fill it with a fake.
class ScreenWindows {
 public:
  virtual ~ScreenWindows() = default;
  // Opens a hidden editing window through the screen template (DocumentKind 1 screen, 2 library
  // part, 3 library texture); its document, or null when the window cannot be made.
  virtual CQxDoc* OpenEditWindow(const std::string& title, uint32_t bigIcon, const std::string& name,
                                 uint32_t documentKind) = 0;
  // Activates the window editing that name and kind: false when there is none.
  virtual bool ActivateEditFrame(const std::string& name, uint32_t documentKind) = 0;
  // Closes a window opened above (read failures and Cancel).
  virtual void CloseEditor(CQxDoc& doc) = 0;
  // Sets up the view of the document's window over the area with the panel palette, then shows
  // it: placed and grown (screens) or only fitted (library members), brought to the top.
  virtual void ShowEditWindow(CQxDoc& doc, const Rect16& area, bool placeAndGrow) = 0;
  // The library: whether one is open, the selection dialog of a kind (0 part, 1 texture; the
  // member's name after OK) and the file of a member.
  virtual bool HasLibrary() const = 0;
  virtual std::optional<std::string> SelectLibraryMember(int kind) = 0;
  virtual std::string MemberFile(const std::string& name, int kind) const = 0;
  // The main frame's display record for previews (palette, colour bits, views, library members).
  virtual ScreenDisplayInfo GetScreenDisplayInfo() = 0;
};

// The number of colours of a colour code: 3 for 1, else 2 to its power.
int ColorCountOfCode(int code);
// The colour code a screen, part or texture file takes on a panel of these colour bits: the
// panel's own, but at most 8, the deepest a file holds (256 palette entries). A panel of 65536
// colours shows its screens' 256.
int FileDepthOfPanel(int colorBits);
// The shift that puts an aligned library part onto the switch grid: (pitch - x) mod pitch, 0 for a
// pitch of 0.
int GridShift(int pitch, int offset);

class CScreenCommands {
 public:
  CScreenCommands(ProjectServices& app, ScreenWindows& windows);

  // Adds the commands and their update handlers to the target (the application's).
  void Register(plat::CommandTarget& target);

  void OnNewScreen();
  void OnOpenScreen();
  void OnDeleteScreen();
  void OnNewLibraryMember(int kind);   // 0 part, 1 texture
  void OnOpenLibraryMember(int kind);
  // Library kinds 0 part, 1 texture, 2 bitmap: a file added as a member, and the maintenance
  // dialog.
  void OnAddLibraryFile(int kind);
  void OnLibraryMaintenance(int kind);
  // Opens a screen file in a screen window (also the command line's screen request): the
  // document, or null when nothing was opened.
  CQxDoc* OpenScreenFile(const std::string& path, const std::string& name);

 private:
  bool MakeFreshHeader(CQxDoc& doc, uint16_t fileKind, uint16_t icon, bool withPalette);

  ProjectServices& app_;
  ScreenWindows& windows_;
};
