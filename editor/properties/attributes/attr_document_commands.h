#pragma once
// The screen view's commands on a whole document: its property dialog (a screen's palette, a
// library member's saving area, a library part's background) and printing its picture and
// information text, handed to the list printer. The view gives what is its own through
// DocumentView; the commands work on its document.
#include <cstdint>
#include <string>

#include "editor/elements/gdi_toolkit.h"
#include "editor/common/dialogs/print_options.h"
#include "platform/gdi/surface.h"

class CQxDoc;

class DocumentView {
 public:
  virtual ~DocumentView() = default;
  virtual CQxDoc& Document() = 0;
  // The view's display record: palette, colour bits, area, cell pitch.
  virtual ScreenDisplayInfo& Display() = 0;
  // The current panel's screen size in dots.
  virtual plat::Size PanelSize() const = 0;
  // The library text (file name) of the document's member.
  virtual std::string MemberText() const { return {}; }
  // The application's log folder, ending with a separator.
  virtual std::string LogFolder() const = 0;
  virtual void FitParentToScreen() {}
  virtual void OnRefresh() {}
  // The whole document drawn at 100 percent into a picture of the area's size from (0, 0); false
  // when the picture cannot be made.
  virtual bool DrawDocument(plat::Surface& out) = 0;
  // Writes the list file and starts the list printer on it: above 0 when started.
  virtual int RunListPrinter(const std::string& listText) = 0;

  // The output paths of the last print, proposed again the next time.
  std::string imagePath;
  std::string textPath;
};

// The property command (done only while the document allows it: CQxDoc::IsCommandEnabled): the
// dialog of the document's kind; 1 when the document took the answer.
int ShowPropertyDialog(DocumentView& view, uint32_t command);
// The print command: the print options of the document's kind, the files, the list printer.
// Failures show E237; 1 when everything asked for was done (or cancelled).
int PrintDocument(DocumentView& view, uint32_t command);

// The picture of the document as a bitmap file with the screen's depth and palette: 1 written or
// nothing to write, 0 failed.
int WriteScreenImage(const std::string& path, const PrintOptions& options, DocumentView& view);
// The information text of the document with the sections chosen: true written or nothing to
// write, false failed (file errors are reported by the file class).
bool WriteInformationText(const std::string& path, const PrintOptions& options, DocumentView& view);
