#pragma once
// What the page printing needs of a printer: documents of pages in one orientation, two mapping
// modes with y growing upwards, a fixed-pitch font described by a logical-font record with its
// metrics, text written at the top left of its cell, and stretched bitmap copies.
#include <string>
#include <string_view>

#include "platform/gdi/surface.h"

namespace lumisto {

enum class Orientation { Portrait, Landscape };

// Logical units of a page: twips for text, 0.01 inch for bitmaps. x grows to the right, y
// upwards, and (0, 0) is the top left of the printable area, so everything on the page has y <= 0.
enum class MapMode { Twips, Hundredths };

// The logical-font record of the settings: height in twips (positive: the character cell,
// negative: the character itself), width (0: the face's own), weight (400 normal, 700 bold),
// italic flag and face name; always a fixed-pitch font.
struct FontSpec {
  int height = 220;
  int width = 0;
  int weight = 400;
  bool italic = false;
  std::string faceName = "MS Sans Serif";
  friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

struct TextMetrics {
  int height = 0;           // the character cell, logical units
  int ascent = 0;
  int externalLeading = 0;  // extra space the face asks for between lines
};

class PrintDevice {
 public:
  virtual ~PrintDevice() = default;

  // One document per printed file, named after the file's base name; fileName is the printed
  // file's name and extension, which a device that keeps each document as a file of its own names
  // it after, so that a listing and a screen picture of one name stay told apart. False when the
  // document cannot be started.
  virtual bool StartDoc(const std::string& name, const std::string& fileName, Orientation orientation) = 0;
  // Finishes the document and hands it to its destination; false when that fails.
  virtual bool EndDoc() = 0;
  // Drops the document that was started.
  virtual void AbortDoc() = 0;
  virtual bool StartPage() = 0;
  virtual bool EndPage() = 0;

  virtual void SetMapMode(MapMode mode) = 0;
  // The printable width and height in the current logical units, both positive.
  virtual int PageWidth() const = 0;
  virtual int PageHeight() const = 0;

  // Selects the font for the following text; false when no font can be made of it.
  virtual bool SelectFont(const FontSpec& font) = 0;
  // Back to the device's own font.
  virtual void SelectDefaultFont() = 0;
  virtual TextMetrics GetTextMetrics() = 0;
  // Writes text of the panel's code page with the top left of its first cell at (x, y).
  virtual void TextOut(int x, int y, std::string_view text) = 0;

  // Copies the bitmap stretched into the rectangle with top left (x, y), width w and height h
  // downwards; with invert each colour is replaced by its complement.
  virtual void StretchBitmap(int x, int y, int w, int h, const plat::Surface& bitmap, bool invert) = 0;
};

}  // namespace lumisto
