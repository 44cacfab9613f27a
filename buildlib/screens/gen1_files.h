#pragma once
// The project-wide files of a first-generation download build, written into the work folder:
// one FIG per used texture, one BTM per used bitmap, the external-character file FON, the text
// file CHR, the registration file SRV, the configuration file CFG and "EDIR.TMP". Each writer
// returns 0 when its file was written and -1 otherwise, leaving no partial file behind.
#include <array>
#include <cstdint>
#include <string>

#include "buildlib/screens/pad_palette.h"
#include "platform/base/bytes.h"

namespace kiltrum {

class BuildSession;

namespace screens {

using PanelPalette = std::array<PanelRgb, 16>;

class Gen1FileWriter {
 public:
  explicit Gen1FileWriter(BuildSession& session) : session(session) {}

  int16_t WriteFigFile(const char* textureName);
  int16_t WriteBtmFile(const char* bitmapName);
  int16_t WriteFonFile();
  int16_t WriteChrFile();
  int16_t WriteSrvFile();
  int16_t WriteCfgFile();
  int16_t WriteEdirFile();

  BuildSession& session;
  // 1 once a writer warned (WL101, WL106), -1 after a texture error inside a FIG.
  int16_t status = 0;
};

// The 16 colours of the screen that the bitmap pad assigns to a bitmap (ReadPadPalette).
PanelPalette GetPadPaletteRgb(const BuildSession& session, const std::string& bitmapName);

// Colour number of a colour: black or white on monochrome panels, else the nearest of the 16
// screen colours (the preferred number wins among exact matches, the later among other ties).
uint8_t NearestPanelColour(bool monochrome, const PanelPalette& palette, PanelRgb colour,
                           uint8_t preferred);

// Cuts a text (bytes up to its zero) after 19 full lines: lines end at CR, at column 80 and
// before a double-byte character that would pass column 80. True when the text was cut.
bool CropTextTo20Lines(std::string& text);

// The CFG folder path: "C:\AT\" and the last folder name of the project folder with its
// separator.
std::string CfgFolderPath(const std::string& projectFolder);

}  // namespace screens
}  // namespace kiltrum
