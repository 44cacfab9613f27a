/*
 * Passes texts and numbers on to whichever view it is given, looking up numbered texts in the
 * string table first.
 */
#include "loader/loader_view.h"

#include "loader/loader_strings.h"

namespace ferrandy {

void ShowStatus(LoaderView& v, int stringId) {
  std::string text = LoadLoaderString(stringId);
  // Only the first 99 bytes are shown; an unknown id clears the line.
  if (text.size() > 99) text.resize(99);
  v.SetItemText(kStatusLine, text);
}

void SetDlgItemNumber(LoaderView& v, int id, int32_t n) { v.SetItemText(id, std::to_string(n)); }

void SetDlgItemString(LoaderView& v, int id, const std::string& text) { v.SetItemText(id, text); }

void ShowFailure(LoaderView& v, bool diagnostics, const std::string& diagnosticText) {
  v.MessageBox(diagnostics ? diagnosticText : LoadLoaderString(787), kCaption, true);
}

}  // namespace ferrandy
