#pragma once
// The application's lists of bitmap and texture library members that the renderers search by
// name, and the small builders of the temporary drawing records the control faces are made of.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/geometry.h"
#include "model/record_access.h"

struct MemberFile {
  std::string name;
  std::string path;
};

struct LibraryMemberList {
  std::vector<MemberFile> members;
  // When set, the list is a library index's: a name is looked up there at each search (the
  // member's file, empty for no member), so members added or removed since are seen at once.
  std::function<std::string(std::string_view name)> lookup;
};

// The file path of the member of that name (compared without regard to case); empty when the
// list is missing or does not hold the name.
std::string FindMemberPath(const LibraryMemberList* list, std::string_view name);

// Pen and fill of a temporary shape: pen colour, style, width, tile, fore colour, back colour.
struct ShapeStyle {
  uint16_t penColor = 0;
  uint16_t penStyle = 0;
  uint16_t penWidth = 1;
  uint16_t tile = 0;
  uint16_t fore = 0;
  uint16_t back = 0;
};

RecordBytes MakeLineDrawing(Point16 a, Point16 b, const ShapeStyle& s);
RecordBytes MakePolylineDrawing(const Point16* pts, int n, const ShapeStyle& s);
RecordBytes MakeRectDrawing(const Rect16& box, const ShapeStyle& s);
RecordBytes MakeEllipseDrawing(const Rect16& box, const ShapeStyle& s);
RecordBytes MakeArcDrawing(const RingSector& rs, const ShapeStyle& s);
RecordBytes MakeTextDrawing(Point16 anchor, std::string_view text, int xScale, int yScale, int direction,
                            uint16_t color, uint16_t backColor, uint16_t shadowColor);
RecordBytes MakeTextureDrawing(const Rect16& tile, std::string_view name, int reamX, int reamY, int gapX,
                               int gapY, int direction, int trace);
RecordBytes MakeBitmapDrawing(const Rect16& box, std::string_view name, int transparent, int colorMode);
