#pragma once
// The property sheets of the free control, slider, meter, lamp, pipe, number lamp, character lamp
// and large character lamp, on the framework of ctrl_sheet.h.
#include <functional>
#include <optional>
#include <string>

#include "editor/properties/ctrl_sheet.h"
#include "editor/res/message_ids.h"

// String ids of these sheets' checks.
namespace other_text {
inline constexpr uint32_t kRangeZero = msg::RangeInvalid0Range;          // "Range invalid. (0 range)"
inline constexpr uint32_t kNumberImage = msg::NumberImageOutside;
inline constexpr uint32_t kTextLength = msg::LengthDisplayCharacterOutside;
inline constexpr uint32_t kTextWidth = msg::HorizontalLengthDisplayCharacterOutside;
inline constexpr uint32_t kTextHeight = msg::VerticalLengthDisplayCharacterOutside;
inline constexpr uint32_t kPointerTexture = msg::NamePointerTextureNotInputted;
inline constexpr uint32_t kDiameters = msg::DiameterOutsideCircleSmallerThan;
inline constexpr uint32_t kStartAngle = msg::StartAngleOutside2;
inline constexpr uint32_t kEndAngle = msg::EndAngleOutside;
inline constexpr uint32_t kPassedPoints = msg::NumberPassedPointsOutside;
}  // namespace other_text

// What the slider sheet needs of the open project: the data file of a texture library member,
// none when the library holds no such texture. The application sets it; tests too.
struct OtherSheetServices {
  std::function<std::optional<std::string>(const std::string& textureName)> textureDataFile;
};
OtherSheetServices& GetOtherSheetServices();
class LibraryIndex;
// The lookup over a project's library: the text of the texture member (library kind 1), which
// names its data file. The index must outlive the lookup.
std::function<std::optional<std::string>(const std::string&)> TextureDataFileOf(const LibraryIndex& library);

// A number kept as text in the page (f32 range and image values: "%f" on loading, the decimal
// value of the text on storing). A text that is not a number a float holds is refused when the
// page is left or OK is pressed, naming the field (the rule of every number field of the sheets),
// so what is stored is always the number the user typed.
struct FloatField {
  plat::CtrlId ctrl;
  uint16_t offset;
};
// A choice combo filled from a choice list (AddChoiceItems) whose index the page keeps in Num().
struct ChoiceCombo {
  plat::CtrlId ctrl;
  uint32_t list;
};

// A text the page loads and stores itself: in the code page, cut to maxBytes (0: taken as it stands,
// for numbers).
struct TextField {
  plat::CtrlId ctrl;
  uint16_t maxBytes;
};

// A spin whose upper bound follows the screen in dots: (width or height) / divisor + add.
struct ScreenSpin {
  plat::CtrlId id;
  int lower;
  bool vertical;
  int divisor;
  int add;
};
// A spin over the screen's dots: 0 to the width - 1 (the height - 1 when vertical).
constexpr ScreenSpin DotSpin(plat::CtrlId id, bool vertical) {
  return {.id = id, .lower = 0, .vertical = vertical, .divisor = 1, .add = -1};
}

// A page with fields beyond the record map: float texts, free texts and choice combos.
class COtherPage : public CCtrlPage {
 public:
  struct Extras {
    Table<FloatField> floats;
    Table<ChoiceCombo> combos;
    Table<TextField> texts;
    Table<ScreenSpin> spins;
  };
  COtherPage(const PageDef& def, CCtrlSheet& sheet, Extras extras = {});

  void Load(RecordView rec) override;
  void Store(RecordSpan rec) const override;
  bool OnInitDialog() override;
  bool DoDataExchange(plat::Exchange& dx) override;

  // The decimal value of a text as the record's f32. The exchange lets only numbers through; a text
  // of a page never opened is the "%f" it was loaded as. 0 is what any other text would give.
  static float ParseFloat(const std::string& text);
  static std::string FormatFloat(float v);

 protected:
  // "Range invalid. (0 range)" when the two range texts give the same f32.
  bool CheckRange(plat::Exchange& dx, plat::CtrlId start, plat::CtrlId end);

 private:
  Extras extras_;
};

// Free control (0x219): Attribute 228, Arrangement and color 227, Operation parameter 226.
class CCtrlFRE : public CCtrlSheet {
 public:
  CCtrlFRE(ControlTable* table, RecordBytes* record, const ScreenDisplayInfo* info, std::string title,
           uint32_t arrangeMode, int32_t restrictedMode, plat::Window* parent = nullptr, int firstPage = 0);
};

// Slider (0x21A): Attribute 231, Arrangement and color 230, Operation parameter 229.
class CCtrlSLD : public CCtrlSheet {
 public:
  CCtrlSLD(ControlTable* table, RecordBytes* record, const ScreenDisplayInfo* info, std::string title,
           uint32_t arrangeMode, int32_t restrictedMode, plat::Window* parent = nullptr, int firstPage = 0);

 protected:
  // Keeps the pointer texture's size in the record (0, 0 when it cannot be read).
  void AfterStore(RecordBytes& rec) override;
};

// Meter (0x21B): Attribute 234, Arrangement and color 233, Operation parameter 232.
class CCtrlMTR : public CCtrlSheet {
 public:
  CCtrlMTR(ControlTable* table, RecordBytes* record, const ScreenDisplayInfo* info, std::string title,
           uint32_t arrangeMode, int32_t restrictedMode, plat::Window* parent = nullptr, int firstPage = 0);
};

// Lamp (0x21C): Attribute 237, Arrangement and color 236, Operation parameter 235.
class CCtrlLAM : public CCtrlSheet {
 public:
  CCtrlLAM(ControlTable* table, RecordBytes* record, const ScreenDisplayInfo* info, std::string title,
           uint32_t arrangeMode, int32_t restrictedMode, plat::Window* parent = nullptr, int firstPage = 0);
};

// Pipe (0x21D): Attribute 240, Arrangement and color 239, Operation parameter 238.
class CCtrlPIP : public CCtrlSheet {
 public:
  CCtrlPIP(ControlTable* table, RecordBytes* record, const ScreenDisplayInfo* info, std::string title,
           uint32_t arrangeMode, int32_t restrictedMode, plat::Window* parent = nullptr, int firstPage = 0);
};

// Number lamp (0x21E): Attribute 307, Arrangement and color 308, Operation parameter 309.
class CCtrlTNL : public CCtrlSheet {
 public:
  CCtrlTNL(ControlTable* table, RecordBytes* record, const ScreenDisplayInfo* info, std::string title,
           uint32_t arrangeMode, int32_t restrictedMode, plat::Window* parent = nullptr, int firstPage = 0);

 protected:
  void AfterStore(RecordBytes& rec) override;
};

// Character lamp (0x21F): Attribute 310, Arrangement and color 311, Operation parameter 312.
class CCtrlTSL : public CCtrlSheet {
 public:
  CCtrlTSL(ControlTable* table, RecordBytes* record, const ScreenDisplayInfo* info, std::string title,
           uint32_t arrangeMode, int32_t restrictedMode, plat::Window* parent = nullptr, int firstPage = 0);

 protected:
  void AfterStore(RecordBytes& rec) override;
};

// Large character lamp (0x220): Attribute 317 and the character lamp's pages 311 and 312.
class CCtrlTSB : public CCtrlSheet {
 public:
  CCtrlTSB(ControlTable* table, RecordBytes* record, const ScreenDisplayInfo* info, std::string title,
           uint32_t arrangeMode, int32_t restrictedMode, plat::Window* parent = nullptr, int firstPage = 0);

 protected:
  void AfterStore(RecordBytes& rec) override;
};

// The four lines of a character lamp's display characters as stored (lines after the fourth
// dropped). Unlike SplitCaptionLines it also splits a text too long for four 8-character lines, so
// such a record opens with its text and keeps it.
void SplitLampLines(std::string lines[4], std::string_view text);
