#pragma once
// The screen editing view `CQxView`: shows one screen, library part or library texture at a zoom
// in its back buffer, painting only what is invalid, in the fixed order of layers (background,
// background texture, grid, drawings, controls, arrangement parts, grid, library area frame,
// selection marks). Input goes through the table of edit states, whose routines get the view and
// its tool families' state (`EditTools`).
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "editor/elements/gdi_toolkit.h"
#include "editor/view/edit_states.h"
#include "editor/view/edit_tools.h"
#include "editor/view/screen_display_info.h"
#include "model/geometry.h"
#include "model/record_access.h"
#include "platform/ui/view.h"

class CQxDoc;
class ViewCommandAdapter;

class CQxView : public plat::ScrollView {
 public:
  CQxView();
  ~CQxView() override;

  CQxDoc* GetDocument() const { return doc_; }
  void SetDocument(CQxDoc* doc) { doc_ = doc; }
  // The first view that shows the document, or nullptr.
  static CQxView* FirstViewOf(const CQxDoc* doc);

  // Fills the display record from the document and the environment, then the scroll sizes. A
  // part's contents editor passes the part's box and the screen view's palette.
  void SetupScreen(CQxDoc& doc, const Rect16* area = nullptr, const ColorRef* palette = nullptr);
  // Scroll sizes from the area, the touch-cell pitch and the zoom; the total is set only when it
  // changed.
  void UpdateScrollSizes();
  // Panel dots to pixels on a context whose origin already follows the scroll position.
  void PrepareScreenDC(plat::Dc& dc) const;
  // Paints a document (the whole screen, or the region of a rectangle in dots).
  void DrawScreen(plat::Dc& dc, CQxDoc& doc, const Rect16* rect);
  // Paints a region of a document, or of the view's own one, now.
  void RedrawScreenRect(CQxDoc& doc, const Rect16& rect);
  void RedrawOwnRect(const Rect16& rect);
  // The smallest rectangle holding both when they overlap (edges included), else each alone.
  void RedrawRectPair(CQxDoc& doc, const Rect16& first, const Rect16& second);
  // The desktop pixel of a point in panel dots.
  plat::Point ViewPointToScreen(Point16 p) const;

  // Registers the view's command sets on its own command target (once, when its frame is made).
  void RegisterCommands();

  // The hidden diagnostic box: what the view and its document hold.
  void ShowDebugProbe();

  // The client pixels that a rectangle of dots (inclusive) covers at the zoom and scroll position.
  plat::Rect DotsToClient(const Rect16& r) const;

  void OnDraw(plat::Dc& dc) override;

  // Input through the edit-state table.
  void OnLButtonDown(uint32_t flags, plat::Point p) override;
  void OnLButtonUp(uint32_t flags, plat::Point p) override;
  void OnLButtonDblClk(uint32_t flags, plat::Point p) override;
  void OnRButtonDown(uint32_t flags, plat::Point p) override;
  void OnRButtonUp(uint32_t flags, plat::Point p) override;
  void OnMouseMove(uint32_t flags, plat::Point p) override;
  void OnKeyPress(int virtualKey, int repeat, uint32_t keyFlags) override;
  void OnKeyRelease(int virtualKey, int repeat, uint32_t keyFlags) override;
  void OnSetFocus() override;
  void OnKillFocus() override;
  void OnTimer(uint32_t id) override;

  // ---- Coordinates and snap ----
  // A client point in panel dots: zoom, clamp to the screen, snap in the states that snap. False
  // only before the view is set up (zoom 0).
  bool ToScreenPoint(plat::Point client, Point16& out, bool noSnap = false) const;
  // The snap values: the settings' (SnapOn, Snap, SnapX, SnapY) or the view's own block.
  void UseSettingsSnap() { ownSnapInForce_ = false; }
  void UseOwnSnap(int32_t on, int32_t pitch, int32_t dx, int32_t dy);
  bool UsesOwnSnap() const { return ownSnapInForce_; }
  // Snap on, pitch, x offset, y offset in force.
  std::array<int32_t, 4> SnapValues() const;
  // The top-left point that keeps a box of w x h dots inside the screen.
  Point16 ClampBoxToScreen(Point16 p, int w, int h) const;

  // What and how the view draws (the frame sets the zoom and the grid on it).
  ScreenDisplayInfo& displayInfo() { return displayInfo_; }
  const ScreenDisplayInfo& displayInfo() const { return displayInfo_; }
  // The whole screen in dots.
  Rect16 ScreenRect() const {
    return Rect16{MakePoint16(0, 0), MakePoint16(displayInfo_.screenWidth - 1, displayInfo_.screenHeight - 1)};
  }

  // ---- States ----
  // The editing state; the table of edit states runs its routines.
  EditStateId editState() const { return editState_; }
  // The client point of the last mouse message (or of the last key move of the cursor).
  plat::Point lastMousePoint() const { return lastMousePoint_; }
  // Whether Shift and Ctrl are held (latched from the key messages, read again on focus).
  uint32_t shiftLatch() const { return shiftLatch_; }
  uint32_t ctrlLatch() const { return ctrlLatch_; }
  // The entry of commands and cancels. A figure, placement, scale or polygon under way is
  // abandoned first, as Esc abandons it (nothing is made); the selection states are left only
  // by their own release. The previous state.
  EditStateId SetEditState(EditStateId state);
  // The tools' own step (no attribute panel change). The previous state.
  EditStateId ChangeState(EditStateId state);

  // ---- Cursor and capture ----
  void UpdateCursor(Point16 p);
  int HitCursorCode(Point16 p) const;
  // A multi-click operation starts and ends. While it runs the pointer is held inside the view
  // (confined and captured) only as long as a mouse button is down: between the clicks it is
  // free, so that the tool bars and menus can be reached.
  void BeginDrag();
  void ReleaseDrag();
  // The cursor index last chosen (0 arrow ... 21 placement).
  int cursorIndex() const { return cursorIndex_; }

  // ---- Rubber bands (XOR on the back buffer; drawing twice removes) ----
  void XorLine(Point16 a, Point16 b, int style = 0, plat::ColorRef color = 0xFFFFFF);
  void XorRect(Point16 a, Point16 b, int style = 2, plat::ColorRef color = 0xFFFFFF);
  void XorEllipse(Point16 a, Point16 b, int style = 2, plat::ColorRef color = 0xFFFFFF);
  void XorPolyline(const Point16* pts, int n, bool closed, int style = 2, plat::ColorRef color = 0xFFFFFF);
  void XorCross(Point16 p);

  // ---- Selection ----
  int SelectDrawing(int index, uint16_t kind);
  int UnselectDrawing(int index);
  int SelectControl(int index, uint16_t kind);
  int UnselectControl(int index);
  int SelectPart(int index);
  int UnselectPart(int index);
  void ClearAllMarks();
  int ToggleDrawingMarks(int index);
  int ToggleControlMarks(int index);
  int TogglePartMarks(int index);
  int RedrawDrawing(int index);
  int RedrawControl(int index);
  int RedrawPart(int index);

  // ---- Click timer ----
  void StartClickTimer(uint32_t ms);
  void StopClickTimer();
  bool clickTimerRunning() const { return clickTimerRunning_ != 0; }

  // ---- Rubber bands of selecting, moving and pasting ----
  // The outlines of the selected elements of a document at an offset.
  void XorSelectionOutlines(Point16 offset, const CQxDoc& doc);
  // Dotted lines between the copies of a ream or the tiles of a texture: (nx, ny) copies of
  // w x h dots (inclusive) with gaps (gx, gy), inside the outline from tl to br.
  void XorResizeGrid(Point16 tl, Point16 br, int nx, int ny, int w, int h, int gx, int gy);
  // A control's move outline by its type; oneCopy shows a repeated control by one copy's box.
  void XorControlOutline(RecordView rec, Point16 offset, bool oneCopy);
  // The drawing menu at the mouse (a right click in select mode).
  void ShowDrawMenu();

  // ---- Keys ----
  void MoveCursorByKey(int key);
  void JumpToNearestPoint();

  // ---- Edit commands ----
  bool CanCut() const;
  bool CanCopy() const;
  bool CanPaste() const;
  bool CanDelete() const;
  bool CanSelectAll() const;
  bool CanUndo() const;
  bool CanRedo() const;
  void OnCut();
  void OnCopy();
  void OnPaste();
  void OnDelete();
  void OnSelectAll();
  void OnUndo();
  void OnRedo();
  void DeleteSelection();
  // The edit commands by id (cut, copy, paste, delete, select all, undo, redo): whether one is
  // offered now, and running it; false for another id.
  bool IsEditCommandEnabled(uint32_t id, bool& enabled) const;
  bool RunEditCommand(uint32_t id);

  // ---- Rubber bands of the drawing tools ----
  // An arc of the box between two corners (with its two radii when asked), a spline through n
  // points, a parallelogram of two diagonal corners and a third, and the box of a text at its
  // anchor.
  void XorArc(Point16 a, Point16 b, Point16 start, Point16 end, bool radii, int style = 0,
              plat::ColorRef color = 0xFFFFFF);
  void XorSpline(const Point16* pts, int n, int divisions, bool closed, int style = 0,
                 plat::ColorRef color = 0xFFFFFF);
  void XorParallelogram(Point16 p0, Point16 p1, Point16 p2, int style = 0, plat::ColorRef color = 0xFFFFFF);
  void XorTextBox(Point16 anchor, std::string_view text, int xScale, int yScale, int direction, int style = 0,
                  plat::ColorRef color = 0xFFFFFF);

  // The tool families' state: what a tool has in progress (the table of edit states hands it to
  // the state routines; tests read it).
  EditTools& tools() { return tools_; }
  const EditTools& tools() const { return tools_; }

  // ---- Arrangement commands (front and back, rotate and mirror, corner edit, key moves, library
  // area fit, group and release) ----
  void ChangeOrder(bool front);
  // 1, 2, 3: quarter turns clockwise; 4: horizontal mirror; 5: vertical mirror.
  void RotateOrMirror(int operation);
  void OnEditCorner();
  void OnGroupParts();
  void OnReleasePartsGroup();
  // One step of the selection by an arrow key (37 to 40).
  void MoveSelectionByKey(int key);
  // A library member's area set to the bounds of its elements by a letter: 'A' top-left corner,
  // 'S' top-right, 'Z' bottom-left, 'X' bottom-right, 'D' the whole area.
  void FitAreaToContent(char letter);
  // The scroll sizes from the area, and the child frame shrunk to them when the view is too
  // small for the area.
  void FitParentToScreen();

  // ---- Placing controls, parts and group files (the placement tool runs states 34 to 45, 47
  // and 48) ----
  // The control and attribute commands' view of this view; it holds the prepared placement.
  ViewCommandAdapter& CommandAdapter();
  // Appends the parts of a group-of-parts file moved by the origin; 1 when they were placed.
  int PlacePartGroupFile(Point16 origin, const std::string& path);
  // Stores a copy of a finished control or part record, selected, with its undo entry; the
  // index of the new element, -1 when it could not be stored.
  int AddControlRecord(RecordView rec);
  int AddPartRecord(RecordView rec);
  // Rubber bands of these states: the polygon of n corners inscribed in the ellipse of a box,
  // its first corner towards dir; a ring sector.
  void XorPolygon(Point16 a, Point16 b, Point16 dir, int n);
  void XorRingSector(const RingSector& rs);
  // The dotted diagonals of a part whose contents are being edited.
  int DrawPartCrossAt(int index);

  // ---- Tool, selection-filter, scale, list and display commands ----
  // Scroll sizes until the screen is set up.
  int OnCreate() override;
  // Repaints the whole client area of a screen, library part or texture.
  void OnRefresh();
  // Ask for a scale's or a polygon's properties, then start its tool.
  void OnLineScale();
  void OnCircularScale();
  void OnPolygon();
  // Selects elements from the document's list, then runs the chosen action on them.
  void OnListBrowse();
  // The document once more as a chosen display device shows it.
  void OnDisplayConfirmation();

 private:
  void DrawBackgroundTexture(plat::Dc& dc, CQxDoc& doc);
  void DrawLibraryAreaFrame(plat::Dc& dc) const;

  void RunMove();
  // Confines the pointer to the view and captures it; frees it again.
  void HoldPointer();
  void FreePointer();
  // A left press (single or double) at the client point: false when it is none of the view's, a
  // press from outside the client area while an operation runs; else the button is down there.
  bool TakePress(plat::Point p);

  std::shared_ptr<ViewCommandAdapter> commandAdapter_;
  ScreenDisplayInfo displayInfo_;
  EditTools tools_;
  EditStateId editState_ = kEditSelect;
  plat::Point lastMousePoint_;
  uint32_t shiftLatch_ = 0;
  uint32_t ctrlLatch_ = 0;
  CQxDoc* doc_ = nullptr;
  bool ownSnapInForce_ = false;
  std::array<int32_t, 4> ownSnap_{};
  uint32_t clickTimerId_ = 0;
  uint32_t clickTimerRunning_ = 0;
  int cursorIndex_ = 0;
  bool dragging_ = false;       // a multi-click operation runs (BeginDrag to ReleaseDrag)
  bool buttonDown_ = false;     // the left button is down on the view
  bool pointerHeld_ = false;    // the pointer is confined to the view and captured
  bool abandoning_ = false;     // SetEditState is cancelling the operation under way
  bool pressOutside_ = false;  // the left press came from outside the client area while dragging
};

// Shift constraints; each gives the point unchanged without the Shift latch.
Point16 ConstrainAxis(uint32_t shift, Point16 p, Point16 origin);
Point16 ConstrainSquare(uint32_t shift, Point16 p, Point16 origin);
Point16 ConstrainAspect(uint32_t shift, Point16 p, int handle, const Rect16& box);
// The first corner of a box rubber band: the press point, or with Ctrl its reflection.
Point16 CentreCorner(uint32_t ctrl, Point16 press, Point16 current);
// A box with the edges of a handle moved by an offset, kept one dot apart and on the screen.
Rect16 ResizeRectByHandle(const Rect16& box, int hit, Point16 offset, int screenWidth, int screenHeight);
// The cursor code of a hit code (body, name label, point handle, box handles).
int HandleToCursorCode(int hit);

// The background colour and texture of a library part over a rectangle: nothing when the record
// does not show part backgrounds; a colour index other than 0 fills the rectangle; a texture
// name of the library's texture members is drawn as one tile traced into the rectangle.
void DrawBackgroundTexture(plat::Dc& dc, const ScreenDisplayInfo& info, int colorIndex, const std::string& texture,
                           const Rect16& rect);
