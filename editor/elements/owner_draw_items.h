#pragma once
// The pictures of the owner-drawn colour, tile, line-style and arrow combo boxes and of the
// tile-colour and line-colour list boxes: each item is drawn with the pens and brushes that draw
// the screen, so that a choice looks in the list as it will on the screen. The list controls
// themselves call DrawOwnerDrawItem (or take MakeOwnerDrawHandler as their draw handler).
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "editor/elements/gdi_toolkit.h"
#include "platform/gdi/dc.h"
#include "platform/ui/control.h"

enum class OwnerDrawKind : uint8_t {
  Color,       // one item per colour of a colour table (item height 12)
  Tile,        // the 16 fill patterns (12)
  LineStyle,   // 6 or 4 pen styles (12)
  ArrowPos,    // 4 arrow positions (14)
  ArrowAngle,  // 3 arrow angles (14)
  TileColor,   // one item per (pattern, fill colour, back colour) entry (16)
  LineColor,   // 127 (colour, style, unused) entries (16)
};

// The tables a control draws from; they belong to the dialog that passes them.
struct OwnerDrawTables {
  const ColorRef* colors = nullptr;  // colour table
  int colorCount = 0;
  const uint16_t* entries = nullptr;  // three words per entry
  int entryCount = 0;
  int styleCount = 6;  // line styles listed: 6 (mode 0) or 4 (mode 1)
};

// One draw request: the item (-1 for none), the request's action bits and the item's state bits
// (plat::kDrawEntire / kDrawSelect, plat::kItemSelected / kItemDisabled), and the item rectangle
// (right and bottom exclusive).
struct OwnerDrawRequest {
  int item = -1;
  uint32_t action = plat::kDrawEntire;
  uint32_t state = 0;
  plat::Rect rect;
};

constexpr int kLineColorEntries = 127;

bool NeedsFullDraw(const OwnerDrawRequest& rq);
bool ShouldDrawSelection(const OwnerDrawRequest& rq);
bool ShouldEraseSelection(const OwnerDrawRequest& rq);
// A one-pixel frame round the item rectangle.
void FrameItem(plat::Dc& dc, const OwnerDrawRequest& rq, ColorRef color);
// Text at (x, y) in the colour with a transparent background; the context's settings are restored.
void DrawItemText(plat::Dc& dc, int x, int y, std::string_view text, ColorRef color);
ColorRef InvertColor(ColorRef c);
// The colour an item label is written in on a colour: each component 0 above 128, else 255.
ColorRef LabelColorOn(ColorRef c);
// The index a colour list selects for a wanted index: indexes at or above the count fold as a
// screen converted to the depth of that count would (3 and 16 colours); -1 for a negative index
// or one that no folding brings into range.
int FoldColorIndex(int index, int colorCount);

// The label an item shows ("???" for -1; empty where the item shows no text).
std::string OwnerDrawLabel(OwnerDrawKind kind, const OwnerDrawTables& tables, int item);

// Paints item rq.item of a control of the kind.
void DrawOwnerDrawItem(plat::Dc& dc, OwnerDrawKind kind, const OwnerDrawTables& tables, const OwnerDrawRequest& rq);

// A draw handler for an owner-drawn control of the platform layer; `tables` is read at every
// paint, so the dialog may change the tables it points at.
plat::Control::DrawHandler MakeOwnerDrawHandler(OwnerDrawKind kind, const OwnerDrawTables* tables);
