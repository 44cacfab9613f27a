#pragma once
// The first stage of the first-generation path: a screen file (".PAD") becomes the intermediate
// ".PAC" in the work folder, little-endian for every model: its palette reduced to 16 panel
// colours, its drawings and its parts' controls turned into first-generation records and every
// arrangement part's embedded library part laid out as a section of its own. The same block
// writers produce the texture figure files of the download build.
#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "buildlib/screens/gen1_common.h"
#include "platform/base/bytes.h"

namespace kiltrum {

class BuildSession;

namespace screens {

// Blocks of the screen file in the order the writer reads them.
enum PacBlock : int { kPacDrawings = 1, kPacControls = 2, kPacParts = 3, kPacTemplates = 4, kPacProgram = 5 };

extern const std::array<uint16_t, 16> kDefaultPacPalette;

// From a 4-byte palette entry b0 b1 b2 b3: top bits of b1, b0, b2 in bits 8-11, 4-7, 0-3.
uint16_t PacColourWord(const uint8_t* entry);

// The part being written: its attribute payload with its size in place of the origin.
struct PacPartArea {
  bool active = false;
  uint16_t aligned = 0;
  uint16_t width = 0, height = 0;
  std::string texture;  // background texture, empty for none
  uint16_t colour = 0;  // background colour index, 0 for none
};

// A texture tile being ungrouped: where one copy of the texture file's drawings goes.
struct TextureTile {
  int32_t tw = 0, th = 0;  // texture size
  int32_t cw = 0, ch = 0;  // tile size
  int32_t ox = 0, oy = 0, ex = 0, ey = 0;
  int rotation = 0;
  bool stretch = false;
};

// Places one point of a texture file onto its tile (rotation first, then stretch or shift).
void TransformTexturePoint(const TextureTile& tile, int32_t& x, int32_t& y);
TextureTile SetupTextureTile(int32_t tw, int32_t th, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                             int32_t gx, int32_t gy, int column, int row, int rotation,
                             bool stretch);

class PacWriter {
 public:
  explicit PacWriter(BuildSession& session);

  // The whole first stage for screenName: 0 (also when a texture error deleted the PAC, the
  // status then being -1) or -1.
  int16_t MakePadToPac();

  // Reads a build file of a kind into pad (1 screen, 3 texture, 4 bitmap, 8 external-character
  // file) with its messages; 0 or -1.
  int16_t ReadKindFileToPad(int16_t kind, const char* name);
  // Appends the 90-byte header; with a title it is taken from the input's own header, which the
  // cursor then skips.
  void WriteSystemFileHeader(uint16_t kind, bool withTitle);
  int16_t ConvertPaletteToPac();
  // One block of the input at the cursor; 0 or -1.
  int16_t ConvertPadBlockToPac(int blockKind);
  // The drawing records of one drawings block (count elements between the cursor and end);
  // countAt is the output position of the block's count word.
  int16_t ConvertDrawingElementsPac(uint16_t count, size_t end, size_t countAt);
  // The control records of one controls block; 0 or -1 (EL001).
  int16_t ConvertControlsToPac(uint16_t count, size_t end);
  // The panel bitmap of a Windows bitmap file in pad (for the BTM file); 0 or -1 (EL041).
  int16_t ConvertBitmapPac();

  BuildSession& session;
  std::string screenName;  // upper-cased; the texture, bitmap or file name for the global files
  std::string partName;
  // The texture file's figures are converted (the figure work file): its element errors name it.
  bool textureFile = false;
  int16_t status = 0;
  plat::Bytes pad;
  size_t cursor = 0;
  plat::ByteWriter out{plat::Endian::Little};
  PacPartArea partArea;
  int16_t originX = 0, originY = 0;
  uint16_t partCount = 0;
  size_t partDataCursor = 0;

  // Sets status to 1 when it was 0 (a warning) or lowers it to the given failure.
  void Warn() {
    if (status == 0) status = 1;
  }
  void FailStatus(int16_t level = -1) {
    if (status > level) status = level;
  }

 private:
  int16_t CopyTemplateTableToPac(uint16_t count, size_t end);
  int16_t WritePartEntriesPac(size_t end);
  int16_t WritePartsSectionPac();
  int16_t WritePartHeaderPac(size_t recordEnd);
  void ReportDamaged();

  // Drawing conversion of one record (mode 0 from pad, mode 1 from a texture file with a tile).
  struct DrawingSource {
    std::span<const uint8_t> bytes;
    int mode = 0;
    const TextureTile* tile = nullptr;
    std::string texture;  // mode 1: the texture's name for the messages
  };
  // Converts one record at `at`; size receives its length. 0, or -1 for an undefined type.
  int16_t ConvertDrawing(const DrawingSource& src, size_t at, size_t end, size_t& size,
                         int16_t& countDelta);
  void UngroupTexture(const DrawingSource& src, size_t at, int mode, int16_t& countDelta);
  void DrawingWarning(const DrawingSource& src, const char* text);
  void BackgroundRectangle(int16_t& countDelta);
  uint16_t Colour(uint16_t c) const;
  void Point(const DrawingSource& src, int32_t x, int32_t y);
  void TransformPoint(const DrawingSource& src, int32_t& x, int32_t& y) const;

  // Control conversion of one record at the cursor; -1 for an undefined type.
  int16_t ConvertControl(size_t end);
};

}  // namespace screens
}  // namespace kiltrum
