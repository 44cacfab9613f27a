#pragma once
// The printer of the list printer, drawn with cairo: each document's pages are recorded while it is
// printed and, when it ends, written as PDF into one file for the whole run, into a file of its own
// in a folder, or handed to a CUPS printer. A document that is aborted leaves nothing behind.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "listprint/print_device.h"

namespace plat {
class PendingFile;
}

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace lumisto {

struct PaperSize {
  double width = 0;   // points, portrait
  double height = 0;
};
inline constexpr PaperSize kPaperA4{595.2756, 841.8898};
inline constexpr PaperSize kPaperLetter{612, 792};
// The unprintable margin taken along each edge of a page written as PDF: a quarter inch.
inline constexpr double kPdfMarginPt = 18;

enum class OutputKind {
  PdfFile,    // every document of the run into one PDF file
  PdfFolder,  // one PDF file per document, named after it, in a folder
  Printer,    // one print job per document on a CUPS printer
};

struct Destination {
  OutputKind kind = OutputKind::PdfFile;
  std::string target;  // file, folder or printer name
};

class CairoPrintDevice : public PrintDevice {
 public:
  CairoPrintDevice(Destination destination, PaperSize paper = kPaperA4);
  ~CairoPrintDevice() override;
  CairoPrintDevice(const CairoPrintDevice&) = delete;
  CairoPrintDevice& operator=(const CairoPrintDevice&) = delete;

  // Completes the output of a run into one PDF file; false when it cannot be written. Without a
  // single page nothing is written.
  bool Finish();
  // Why the last document or Finish failed.
  const std::string& error() const { return error_; }
  // Where each delivered document went (file path, or printer and job id).
  const std::vector<std::string>& delivered() const { return delivered_; }
  int pagesWritten() const { return pagesWritten_; }

  bool StartDoc(const std::string& name, const std::string& fileName, Orientation orientation) override;
  bool EndDoc() override;
  void AbortDoc() override;
  bool StartPage() override;
  bool EndPage() override;
  void SetMapMode(MapMode mode) override { mode_ = mode; }
  int PageWidth() const override;
  int PageHeight() const override;
  bool SelectFont(const FontSpec& font) override;
  void SelectDefaultFont() override;
  TextMetrics GetTextMetrics() override;
  void TextOut(int x, int y, std::string_view text) override;
  void StretchBitmap(int x, int y, int w, int h, const plat::Surface& bitmap, bool invert) override;

  struct Fonts;  // the faces in use, kept over documents

 private:
  double PointsPerUnit() const;
  double PaperWidthPt() const;  // the sheet as oriented
  double PaperHeightPt() const;
  double MarginPt() const;
  double PageWidthPt() const;  // the printable area
  double PageHeightPt() const;
  // Paints the recorded pages of the document into a PDF surface, one output page each.
  bool PaintPages(cairo_surface_t* pdf) const;
  bool WritePdf(const std::string& path, std::string* error);
  void DropPages();

  Destination dest_;
  PaperSize paper_;
  MapMode mode_ = MapMode::Twips;
  Orientation orientation_ = Orientation::Portrait;
  bool inDoc_ = false;
  std::string docName_;
  std::string fileName_;  // the printed file's name and extension
  struct Page;
  std::vector<Page> pages_;  // the pages of the current document
  bool pageOpen_ = false;
  std::unique_ptr<Fonts> fonts_;
  cairo_t* cr_ = nullptr;  // drawing on the open page
  cairo_surface_t* runSurface_ = nullptr;  // the PDF surface of a whole-run file
  std::unique_ptr<plat::PendingFile> runFile_;  // where runSurface_ writes
  std::set<std::string> usedNames_;
  std::vector<std::string> delivered_;
  std::string error_;
  int pagesWritten_ = 0;
};

// Family names of the fixed-pitch fonts of the system, sorted.
std::vector<std::string> FixedPitchFaces();

// Hands back the font configuration and cairo's caches, which otherwise live as long as the
// process; only when no device is left and nothing else in the process draws with cairo (a
// window toolkit does).
void ReleaseFontCaches();

}  // namespace lumisto
