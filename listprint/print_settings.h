#pragma once
// The list printer's own settings file "Lumisto.ini" in the current folder: the text font, the
// text page's margins and line space, and how bitmaps are placed.
#include <string>

#include "listprint/print_device.h"

namespace lumisto {

struct PrintSettings {
  FontSpec font;
  int textLeftSpace = 25;    // mm
  int textTopSpace = 20;     // mm
  int textBottomSpace = 20;  // mm
  int textLineSpace = 0;     // mm
  int bitmapReverse = 1;     // 1: print bitmaps inverted
  int bitmapPosition = 1;    // 0 left, 1 centre, 2 right
  int bitmapTopSpace = 25;   // mm
  int bitmapScale = 100;     // per cent
  // Where documents go when no printer is chosen: one PDF file per printed file in this folder
  // (empty: not set up).
  std::string pdfFolder;
  friend bool operator==(const PrintSettings&, const PrintSettings&) = default;
};

// The settings file of the current folder.
std::string SettingsPathInCurrentFolder();
// The list printer's settings file: Lumisto.ini in the user's settings folder of the installed
// programs ($XDG_CONFIG_HOME/qx, made when missing) for an installed lumisto, else the one of
// the current folder.
std::string SettingsPath();
std::string SettingsPath(bool installed);

// "No printer found." with where the list printer looked: the print server's default printer and
// the PDF folder of the settings file at settingsPath.
std::string NoPrinterText(const std::string& settingsPath);

// Every value of the file, the default where a key (or the file) is missing.
PrintSettings LoadPrintSettings(const std::string& path);
// Writes the "Font" section; false when the file cannot be written.
bool SaveFontSettings(const std::string& path, const FontSpec& font);
// Writes the "Text" and "Bitmap" sections.
bool SavePageSettings(const std::string& path, const PrintSettings& settings);
}  // namespace lumisto
