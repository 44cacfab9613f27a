#pragma once
// The view's commands that move content between a document and the libraries: a selected
// texture drawing expanded into its drawings, a library part's background texture expanded into
// drawings of the part, and the selected arrangement parts of a screen saved as a new library
// member. They change the document only through its tables and undo entries; the view tells them
// how to repaint through a small site.
#include <functional>

#include "model/geometry.h"

class CQxDoc;

// What the screen view gives these commands. The view's handlers are one line each:
//   void CQxView::OnExpandSelectedTexture() { ExpandSelectedTexture(*GetDocument(), librarySite_); }
// with librarySite_ filled at the view's creation (clearAllMarks = ClearAllMarks, repaint =
// invalidate the document rectangle mapped to the view, repaintAll = invalidate everything).
struct LibraryViewSite {
  std::function<void()> clearAllMarks;
  std::function<void(const Rect16&)> repaint;
  std::function<void()> repaintAll;
};

// Edit / Texture expansion / Selected texture (cmd::ExpandSelectedTexture): the selected texture drawing with the
// highest index is replaced by the drawings of its texture file, mapped onto its box. 1 when done.
int ExpandSelectedTexture(CQxDoc& doc, const LibraryViewSite& site);
// Edit / Texture expansion / Parts background texture (cmd::ExpandPartBackground): the library part's background
// texture becomes drawings of the part over its area. 1 when done.
int ExpandPartBackground(CQxDoc& doc, const LibraryViewSite& site);
// Library / Add parts through screen (cmd::AddPartsToLibrary): the selected parts of a screen become a library
// part (one single part) or a group of parts, registered in the library index. 1 when saved.
int AddPartsToLibrary(CQxDoc& doc, const LibraryViewSite& site);
