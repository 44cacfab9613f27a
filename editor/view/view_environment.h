#pragma once
// What the screen windows need of the application and the main frame: the current panel, the
// display settings, the palettes, the library member lists, and a few services of the frame and
// of the program editors. The application fills it once a project is open; tests fill it with
// their fixtures.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "editor/render/library_members.h"
#include "platform/gdi/gdi_types.h"

class CQxView;
struct DrawingDefaults;

struct ViewPanel {
  int width = 640;
  int height = 480;
  int colorBits = 4;          // 2 to this power colours
  int cellPitch = 20;         // touch cells, dots
  std::string displayKind;    // "EL", "LCD", "STN" or "TFT"
};

// The display settings a view takes at set-up ("FontDrawTypeFace", "CtrlView", "PartView",
// "SwGrid", "BackTex", "ChildZoom", "ChildGauge", "ChildWnd") and the project's halftone colour.
struct ViewSettings {
  std::string fontFace = "Fixedsys";
  int controlView = 3;
  int partView = 3;
  int gridMode = 1;
  int showPartBackground = 1;
  int zoom = 100;
  int rulers = 1;          // rulers shown when above 0
  int maximizeChild = 0;   // child frames shown maximised
  int halftoneColor = 0;
  // The snap settings ("SnapOn", "Snap", "SnapX", "SnapY").
  int snapOn = 0;
  int snap = 20;
  int snapX = 0;
  int snapY = 0;
};

// A 256-entry colour table (0x00BBGGRR).
using PaletteTable = std::array<plat::ColorRef, 256>;

struct ViewEnvironment {
  ViewPanel panel;
  ViewSettings settings;
  // The application's snap settings (snap on, pitch, x offset, y offset), read at every use: the
  // "Option" dialog and the "Snapshot" command change them while screen windows are open. None:
  // the copies in `settings`.
  std::function<std::array<int32_t, 4>()> settingsSnap;
  // The application's palette of the current panel, and its standard palettes by index (0 EL,
  // 1 LCD, 4 STN/TFT, any other the colour palette).
  PaletteTable panelPalette{};
  std::function<PaletteTable(int index)> displayPaletteByIndex;
  const LibraryMemberList* bitmapMembers = nullptr;
  const LibraryMemberList* textureMembers = nullptr;
  // The project's halftone colour, read again at every paint; none: the settings' value.
  std::function<int()> halftoneColor;
  // The main frame's position pane is emptied; its reference text set.
  std::function<void()> clearPositionText;
  std::function<void(const std::string&)> setReferenceText;
  // The program editor whose frame a program text points at.
  std::function<bool(void* editor)> programEditorModified;
  std::function<bool(void* editor)> programEditorSaveIfModified;
  std::function<bool(void* editor)> programEditorClose;

  // The setting "CurXor": cross-hair cursors drawn inverting the screen.
  int curXor = 0;
  // The line kind of the current drawing attributes (4 and 5 give the wider cross-hairs).
  int drawingLineKind = 0;
  // The main frame's position pane (a converted mouse point) and status message (an empty text
  // resets it to "Ready").
  std::function<void(const std::string&)> setPositionText;
  std::function<void(const std::string&)> showStatusMessage;
  // The main frame's drawing attribute panel: shown for a drawing type, closed.
  // The panel of a drawing type, in the colours of the view that asks (its screen's own palette
  // and colour count).
  std::function<void(uint16_t type, const plat::ColorRef* palette, int colors)> showDrawingAttributePanel;
  std::function<void()> closeDrawingAttributePanel;
  // The view's context menu at a desktop point; its commands come back through the frame.
  std::function<void(CQxView& view, plat::Point screen)> showDrawMenu;
  // Runs a command of the context menu that the view does not handle itself (the arrangement,
  // attribute and program commands).
  std::function<void(CQxView& view, uint32_t command)> runViewCommand;
  // ---- Drawing tools ----
  // Whether the project's panel is of the first generation (panel codes 200 to 399): a texture
  // placed there is spread into plain drawings. None: a later generation.
  std::function<bool()> isPanelCode200to399;

  // ---- The control and attribute commands of the view (double click, "Change attribute") ----
  // The modal attribute dialog of a drawing type over a block of drawing defaults; true for OK.
  std::function<bool(uint16_t type, const std::string& title, const plat::ColorRef* palette, int colors,
                     DrawingDefaults& block)>
      runDrawingAttributes;
  // Whether the main frame's drawing attribute panel is open.
  std::function<bool()> drawingAttributePanelOpen;
  // Opens the contents editor of a part of the view's screen (its window, then the document's
  // link); false when it was refused or there is no such editor.
  std::function<bool(CQxView& view, int index)> openPartEditor;
  // Brings a part's open contents editor (the slot's editor pointer) to the top of the frame.
  std::function<void(void* editor)> activatePartEditor;
};

// The application's environment; the application and tests set it.
ViewEnvironment& GetViewEnvironment();

// The snap settings in force now: the application's, or the environment's copies.
std::array<int32_t, 4> SettingsSnap();
