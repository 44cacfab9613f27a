#pragma once
// The screen editing view `CQxView`: shows one screen, library part or library texture at a zoom
// in its back buffer, painting only what is invalid, in the fixed order of layers (background,
// background texture, grid, drawings, controls, arrangement parts, grid, library area frame,
// selection marks). Input goes through the table of edit states.
#include <cstdint>
#include <string>

#include "editor/elements/gdi_toolkit.h"
#include "editor/view/edit_states.h"
#include "editor/view/screen_display_info.h"
#include "model/geometry.h"
#include "platform/ui/view.h"

class CQxDoc;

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
  void OnMouseMove(uint32_t flags, plat::Point p) override;
  void OnKeyPress(int virtualKey, int repeat, uint32_t keyFlags) override;
  void OnKeyRelease(int virtualKey, int repeat, uint32_t keyFlags) override;
  void OnTimer(uint32_t id) override;

  // What and how the view draws.
  ScreenDisplayInfo displayInfo;
  // The editing state (1 to 48) and what states 34 and 35 place.
  uint32_t EditState = 1;
  uint32_t PlacementKind = 0;
  plat::Point lastMousePoint;
  uint32_t shiftLatch = 0;
  uint32_t ctrlLatch = 0;
  uint32_t drawingSelection = 1;
  uint32_t controlSelection = 1;
  uint32_t partSelection = 1;

 private:
  void DrawBackgroundTexture(plat::Dc& dc, CQxDoc& doc);
  void DrawLibraryAreaFrame(plat::Dc& dc) const;

  CQxDoc* doc_ = nullptr;
};

// The background colour and texture of a library part over a rectangle: nothing when the record
// does not show part backgrounds; a colour index other than 0 fills the rectangle; a texture
// name of the library's texture members is drawn as one tile traced into the rectangle.
void DrawBackgroundTexture(plat::Dc& dc, const ScreenDisplayInfo& info, int colorIndex, const std::string& texture,
                           const Rect16& rect);
